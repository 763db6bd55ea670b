/*
 * Handles the events of two pages that edit the same harmonic levels,
 * SampleHarmonics[voice][segment][harmonic]: the fader page works on one segment, and the envelope
 * page works on one harmonic across all segments. Each handler first offers the control to
 * SharedControl, which applies compute, automatic recompute, overflow mode, source and source
 * voice. It then marks the same choice on both pages, so the pages never disagree. Edits recompute
 * through SampleCompute only when UIAutoCompute is 1, and each handler ends with a redraw.
 */
#include "app/harmonic_pages.h"

#include <algorithm>

#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/song.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/page_ids.h"

namespace {

// Every ranged group below takes consecutive refs from its first ref, e.g. sources 110..115 and
// the copies from curves 140..155.
enum : int {
  RefEnvelopeEditor = 2,
  RefFirstHarmonicButton = 11,
  RefCompute = 101,
  RefAutoOff = 102,
  RefAutoOn = 103,
  RefZeroOne = 104,  // "Zero Segment" on the fader page, "Zero Envelope" on the envelope page
  RefZeroAll = 105,  // "Zero Faders", "Zero All"
  RefClipFit = 106,
  RefFirstSource = 110,
  RefFirstSourceVoice = 120,
  RefFirstFromFunction = 140,
  RefFirstToFunction = 160,
};
constexpr int UserCurves = 16;
constexpr int Sources = 6;

bool ValidIndex(int i) { return i >= 0 && i < UIControlCount; }

void Select(int index, int selected) {
  if (ValidIndex(index)) UIPageData[index].Selected = selected;
}

// Marks one of `count` neighbouring controls from the one with `firstRef` on `page`.
void Radio(int page, int firstRef, int count, int chosen) {
  // Relies on consecutive refs sitting at consecutive indices of UIPageData; a `chosen` outside
  // 0..count-1, such as -1, unmarks every one.
  int first = ControlFind(page, firstRef);
  if (first < 0) return;
  for (int k = 0; k < count; k++) Select(first + k, k == chosen ? 1 : 0);
}

int OtherPage(int page) { return page == HarmonicPage ? EnvelopePage : HarmonicPage; }

bool ValidVoice() { return SampleCurrentVoice >= 0 && SampleCurrentVoice < SampleVoices; }
bool ValidSegment() { return UICurrentSegment >= 0 && UICurrentSegment < SampleSegments; }
// Harmonics are numbered from 1, so slot 0 of each segment is never touched by these pages.
bool ValidHarmonic() { return SampleCurrentHarmonic >= 1 && SampleCurrentHarmonic <= SampleHarmonicCount; }

int Level(int value) { return std::clamp(value, 0, 255); }

void ComputeSegment() {
  if (ValidVoice() && ValidSegment())
    SampleCompute(SampleCurrentVoice, UICurrentSegment, SampleSource, SampleSourceVoice);
}

void ComputeAll() {
  if (!ValidVoice()) return;
  // Recomputes every segment of the current voice with the current source settings, which the
  // envelope page needs because one of its edits spans all segments.
  for (int s = 0; s < SampleSegments; s++) SampleCompute(SampleCurrentVoice, s, SampleSource, SampleSourceVoice);
}

// "Off" and "On" of automatic recomputation, on both pages.
void SetAutoCompute(int on) {
  UIAutoCompute = on;
  for (int page : {HarmonicPage, EnvelopePage}) {
    int off = ControlFind(page, RefAutoOff);
    if (off < 0) continue;
    Select(off, on ? 0 : 1);
    // The On button is marked only when it directly follows Off, so a page laid out otherwise
    // keeps just its Off mark.
    if (ValidIndex(off + 1) && UIPageData[off + 1].Ref == RefAutoOn) Select(off + 1, on ? 1 : 0);
  }
}

// The controls both pages carry. True when `ref` was one of them. Changing the source, the source
// voice or the overflow mode recomputes nothing: the user hears the change at the next compute.
bool SharedControl(int page, int ref) {
  switch (ref) {
    case RefCompute:
      if (page == HarmonicPage) {
        ComputeSegment();
      } else {
        ComputeAll();
      }
      return true;
    case RefAutoOff:
    case RefAutoOn: SetAutoCompute(ref == RefAutoOn ? 1 : 0); return true;
    default: break;
  }
  // Refs 106..108 map to SampleClip 0..2; e.g. ref 107 gives mode 1 on both pages.
  if (ref >= RefClipFit && ref < RefClipFit + 3) {
    SampleClip = ref - RefClipFit;
    Radio(page, RefClipFit, 3, SampleClip);
    Radio(OtherPage(page), RefClipFit, 3, SampleClip);
    return true;
  }
  if (ref >= RefFirstSource && ref < RefFirstSource + Sources) {
    UISwitchSource(ref - RefFirstSource, SampleSourceVoice);
    return true;
  }
  if (ref >= RefFirstSourceVoice && ref < RefFirstSourceVoice + SampleVoices) {
    UISwitchSource(SampleSource, ref - RefFirstSourceVoice);
    return true;
  }
  return false;
}

}  // namespace

int UISwitchSource(int source, int sourceVoice) {
  if (source < 0 || source >= Sources) return 0;
  // Sources 4 and 5 take their sound from a voice, so only they need a valid source voice.
  const bool voiceSource = source >= 4;
  if (voiceSource && (sourceVoice < 0 || sourceVoice >= SampleVoices)) return 0;
  SampleSource = source;
  if (voiceSource) SampleSourceVoice = sourceVoice;
  for (int page : {HarmonicPage, EnvelopePage}) {
    Radio(page, RefFirstSource, Sources, source);
    // With a non-voice source, -1 unmarks every voice button while SampleSourceVoice keeps its old
    // value.
    Radio(page, RefFirstSourceVoice, SampleVoices, voiceSource ? sourceVoice : -1);
  }
  return 0;
}

int PEventsHarmFaders(int control) {
  if (!ValidIndex(control)) return 0;
  TControl& c = UIPageData[control];
  const int ref = c.Ref;
  // Non-shared controls need a valid voice and segment; otherwise the press only redraws.
  if (!SharedControl(HarmonicPage, ref) && ValidVoice() && ValidSegment()) {
    const int v = SampleCurrentVoice;
    const int s = UICurrentSegment;
    // Fader refs equal harmonic numbers, so the fader with ref 5 sets harmonic 5 of the current
    // segment.
    if (ref >= 1 && ref <= SampleHarmonicCount) {
      SampleHarmonics[v][s][ref] = Level(c.n_Pos);
      if (UIAutoCompute == 1) ComputeSegment();
    } else if (ref == RefZeroOne) {
      SampleSegmentZero(v, s);
    } else if (ref == RefZeroAll) {
      SampleHarmonicSegmentClear(v, s);
      // Resets the fader positions so the page shows the cleared segment, not the old levels.
      for (int h = 1; h <= SampleHarmonicCount; h++) {
        int f = ControlFind(HarmonicPage, h);
        if (f >= 0) UIPageData[f].n_Pos = 0;
      }
    }
  }
  UIRedraw();
  return 0;
}

int PEventsHarmEnvelopes(int control) {
  if (!ValidIndex(control)) return 0;
  const int ref = UIPageData[control].Ref;
  if (!SharedControl(EnvelopePage, ref) && ValidVoice()) {
    const int v = SampleCurrentVoice;
    if (ref == RefEnvelopeEditor) {
      // The editor writes levels itself, so only the recompute is left to do here.
      if (UIAutoCompute == 1) ComputeAll();
    } else if (ref >= RefFirstHarmonicButton && ref < RefFirstHarmonicButton + SampleHarmonicCount) {
      // Button refs 11 onward map to harmonics 1 onward; e.g. ref 20 selects harmonic 10 and marks
      // button index 9.
      SampleCurrentHarmonic = ref - (RefFirstHarmonicButton - 1);
      Radio(EnvelopePage, RefFirstHarmonicButton, SampleHarmonicCount, SampleCurrentHarmonic - 1);
      int first = ControlFind(EnvelopePage, RefFirstHarmonicButton);
      // The control just before the first harmonic button is given the harmonic number as its
      // thumbY.
      if (ValidIndex(first - 1)) UIPageData[first - 1].thumbY = SampleCurrentHarmonic;
    } else if (ref == RefZeroOne) {
      if (ValidHarmonic())
        for (int s = 0; s < SampleSegments; s++) SampleHarmonics[v][s][SampleCurrentHarmonic] = 0;
      if (UIAutoCompute == 1) ComputeAll();
    } else if (ref == RefZeroAll) {
      for (int s = 0; s < SampleSegments; s++)
        for (int h = 1; h <= SampleHarmonicCount; h++) SampleHarmonics[v][s][h] = 0;
      if (UIAutoCompute == 1) ComputeAll();
    } else if (ref >= RefFirstFromFunction && ref < RefFirstFromFunction + UserCurves && ValidHarmonic()) {
      // A curve point outside 0..1 (drawn by hand or scaled) must not become a level outside 0..255.
      const float* curve = SongFunction[ref - RefFirstFromFunction];
      // Point s becomes the level of segment s; e.g. 1.2 gives 306, which Level caps at 255.
      for (int s = 0; s < SampleSegments; s++)
        SampleHarmonics[v][s][SampleCurrentHarmonic] = Level(UITrunc(curve[s] * 255.0f));
    } else if (ref >= RefFirstToFunction && ref < RefFirstToFunction + UserCurves && ValidHarmonic()) {
      float* curve = SongFunction[ref - RefFirstToFunction];
      // The reverse copy divides by 255, so level 255 becomes 1.0. It changes no levels and so
      // triggers no recompute.
      for (int s = 0; s < SampleSegments; s++)
        curve[s] = static_cast<float>(SampleHarmonics[v][s][SampleCurrentHarmonic]) / 255.0f;
    }
  }
  UIRedraw();
  return 0;
}
