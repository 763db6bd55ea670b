#include "app/voice_tools_page.h"

#include <algorithm>

#include "app/page_switching.h"
#include "app/voice_range.h"
#include "engine/curve_tools.h"
#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/song.h"
#include "engine/voice_tools.h"
#include "engine/zero_search.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

constexpr int RefNormalizeRange = 30;
constexpr int RefDeleteRange = 31;
constexpr int RefReverseRange = 32;
constexpr int RefFadeIn = 33;
constexpr int RefFadeOut = 34;
constexpr int RefNormalizeVoice = 35;
constexpr int RefCopyToSlot = 40;  // "1" .. "8": Refs 40 .. 47
constexpr int RefCurveEditor = 50;
constexpr int RefFromVoice = 51;
constexpr int RefCurveFirst = 52;  // the twelve "Function:" buttons start here
constexpr int CurveButtons = 12;
constexpr int RefVoiceVolume = 63;
constexpr int RefRangeVolume = 64;
constexpr int RefRangeNormalize = 65;
constexpr int RefVoiceNormalize = 66;
constexpr int RefReverseVoice = 80;
constexpr int RefCopy = 81;
constexpr int RefReverseCopy = 82;

// The curve buttons are one run in the table; two of them share a Ref, so a button's curve is its
// place in the run. -1 when `control` is not one of them.
int CurveButton(int control) {
  int first = ControlFind(VoiceToolsPage, RefCurveFirst);
  if (first < 0 || control < first || control >= first + CurveButtons) return -1;
  return control - first;
}

void ChooseCurve(int control, int curve) {
  int first = control - curve;
  for (int k = 0; k < CurveButtons && first + k < UIControlCount; k++) {
    UIPageData[first + k].Selected = k == curve ? 1 : 0;
  }
  SongFunctionVoice = curve;
  int editor = ControlFind(VoiceToolsPage, RefCurveEditor);
  if (editor >= 0) UIPageData[editor].thumbY = curve;
}

// Copies the range into slot d, which becomes the voice being edited when something was copied there
// (or when it is the current slot already, which the copy leaves as it is).
void CopyToSlot(int d, int first, int last) {
  const int v = SampleCurrentVoice;
  if (d != v) {
    if (SampleRangeValid(v, first, last) == 0) return;
    const TAudioSample before = Sample[d];
    SampleVoiceCopy(d, v, first, last + 1);
    if (Sample[d] == before) return;
  }
  SampleCurrentVoice = d;
  UIChangeHarmonics();
  UISwitchPage(UICurrentPage);
}

// Appends the range (reversed or not) to the voice; the appended copy becomes the selection.
void CopyToEnd(int first, int last, int reversed) {
  const int v = SampleCurrentVoice;
  if (SampleRangeValid(v, first, last) == 0) return;
  const int before = VoiceSampleCount(v);
  SampleVoiceExtend(v, first, last + 1, reversed);
  const int after = VoiceSampleCount(v);
  if (after <= before) return;
  PEventsVoiceResetStartEnd(VoiceToolsPage, 1, 1);
  PEventsSetStartEnd(VoiceToolsPage, before, after - 1);
}

void DeleteRange(int first, int last) {
  const int v = SampleCurrentVoice;
  if (SampleRangeValid(v, first, last) == 0) return;
  SampleVoiceDelete(v, first, last + 1);
  PEventsVoiceResetStartEnd(VoiceToolsPage, 1, 1);
  PEventsSetStartEnd(VoiceToolsPage, -1, -1);
}

}  // namespace

int PEventsFunctionFromVoice(int voice, int func) {
  if (func < 0 || func >= SongFunctions) return 0;
  const int count = VoiceSampleCount(voice);
  if (count <= 0 || SampleOk[voice] == 0) return 0;
  const int16_t* data = AudioPtr[voice];
  for (int k = 0; k < SampleSegments && SampleSegmentSize * k + SampleSegmentSize - 1 < count; k++) {
    int hi = 0, lo = 0;
    for (int i = SampleSegmentSize * k; i < SampleSegmentSize * (k + 1); i++) {
      hi = std::max<int>(hi, data[i]);
      lo = std::min<int>(lo, data[i]);
    }
    const int peak = std::max(hi, -lo);
    // -32768 has no positive twin: its point would rise above the top of the curve.
    SongFunction[func][k] = std::min(static_cast<float>(peak) / 32767.0f, 1.0f);
  }
  return 0;
}

int PEventsVoiceTools(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  if (PEventsVoiceAllTools(control) == 1) {
    UIRedraw();
    return 0;
  }
  int first, last;
  PEventsEffectiveRange(VoiceToolsPage, first, last);
  const int v = SampleCurrentVoice;
  const int length = VoiceSampleCount(v);
  // Whole-voice tools need a voice; range tools need a range of it.
  const bool voice = length > 0 && SampleOk[v] != 0;
  const bool range = SampleRangeValid(v, first, last) != 0;
  const int ref = UIPageData[control].Ref;
  const int curve = CurveButton(control);

  if (curve >= 0) {
    ChooseCurve(control, curve);
  } else if (ref >= RefCopyToSlot && ref < RefCopyToSlot + SampleVoices) {
    CopyToSlot(ref - RefCopyToSlot, first, last);
  } else {
    switch (ref) {
      case RefNormalizeRange:
        if (range) SampleRangeNormalize(v, first, last);
        break;
      case RefNormalizeVoice:
        if (voice) SampleRangeNormalize(v, 0, length - 1);
        break;
      case RefDeleteRange: DeleteRange(first, last); break;
      case RefReverseVoice:
        if (voice) SampleVoiceReverse(v, 0, length - 1);
        break;
      case RefReverseRange:
        if (range) SampleVoiceReverse(v, first, last);
        break;
      case RefFadeIn:
        if (range) SampleVoiceFadeIn(v, first, last);
        break;
      case RefFadeOut:
        if (range) SampleVoiceFadeOut(v, first, last);
        break;
      case RefCopy:
      case RefReverseCopy: CopyToEnd(first, last, ref == RefReverseCopy ? 1 : 0); break;
      case RefFromVoice: PEventsFunctionFromVoice(v, SongFunctionVoice); break;
      case RefRangeVolume:
        if (range) SongVoiceVolumeFunction(v, SongFunctionVoice, first, last);
        break;
      case RefVoiceVolume:
        if (voice) SongVoiceVolumeFunction(v, SongFunctionVoice, 0, length - 1);
        break;
      case RefRangeNormalize:
        if (range) SongVoiceNormalizeFunction(v, SongFunctionVoice, first, last);
        break;
      case RefVoiceNormalize:
        if (voice) SongVoiceNormalizeFunction(v, SongFunctionVoice, 0, length - 1);
        break;
      default: break;
    }
  }
  UIRedraw();
  return 0;
}
