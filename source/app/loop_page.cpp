#include "app/loop_page.h"

#include "app/page_switching.h"
#include "app/voice_range.h"
#include "engine/curve_tools.h"
#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "engine/zero_search.h"
#include "platform.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

constexpr int RefZoomHandles = 12;
constexpr int RefStartLoop = 30;
constexpr int RefFadeFirst = 31;  // "0%"; then "20%" .. "50%" up to Ref 35
constexpr int RefFadeLast = 35;
constexpr int RefAccept = 36;
constexpr int RefReject = 37;
constexpr int RefFader = 38;
constexpr int RefFadeDown = 39;
constexpr int RefFadeUp = 40;
constexpr int RefCrossfadeView = 41;

constexpr int MaxCrossFade = 500;
// Shorter loops than this many samples (last - first) are not started.
constexpr int MinLoop = 10;

// Makes the loop buffer for the stored loop points and fills it from the current voice. The buffer has
// the voice's own rate and format, so the loop sounds at the voice's pitch and keeps its channels apart.
// False (and nothing made) when those points are not a range of the current voice.
bool BuildLoop() {
  const int v = SampleCurrentVoice;
  if (SampleRangeValid(v, UILoopStart, UILoopEnd) == 0 || !VoiceFrameView(v)) return false;
  const int length = UILoopEnd - UILoopStart;
  const int frames = length - PEventsLoopCrossFadeFrames(length, UILoopCrossFade);
  const long long before = AudioMemoryShortfalls();
  TAudioSample loop = CreateAudioSample(frames, Sample[v]->hertz, Sample[v]->format);
  if (!loop) {
    SampleShortOfMemory(before, "play the loop");
    return false;
  }
  SampleLoop = loop;
  SampleLoopPtr = loop->samples;
  SongLoopCrossfade(v, UILoopStart, UILoopEnd, UILoopCrossFade);
  return true;
}

void PlayLoop() {
  const long long before = AudioMemoryShortfalls();
  SoundLoop = LoadSound(SampleLoop, 1);
  ChannelLoop = PlaySound(SoundLoop);
  // A loop that got no memory to sound is not shown as playing.
  if (SampleShortOfMemory(before, "play the loop")) {
    PEventsVoiceLoopStop();
    return;
  }
  UILoopActive = 1;
}

// Stops the sound, rebuilds the buffer from the stored points and plays it again; a loop that can no
// longer be built stays stopped and is no longer counted as playing.
void RestartLoop() {
  PEventsVoiceLoopStop();
  if (BuildLoop()) PlayLoop();
}

// "Start Loop", and a range change while the loop plays: the effective range becomes the loop.
void StartLoop(int first, int last) {
  int handles = ControlFind(VoiceLoopPage, RefZoomHandles);
  if (handles >= 0) UIPageData[handles].Selected = 1;
  UILoopStart = first;
  UILoopEnd = last;
  RestartLoop();
}

void SetPos(int ref, int value) {
  int i = ControlFind(VoiceLoopPage, ref);
  if (i >= 0) UIPageData[i].n_Pos = value;
}

}  // namespace

int PEventsLoopCrossFadeFrames(int length, int crossfade) {
  // The percentage factor is a single-precision 0.01, so a whole percentage comes out one frame short.
  const double frames = crossfade / 10.0 * length * static_cast<double>(0.01f);
  return static_cast<int>(frames);
}

int PEventsVoiceLoopStop() {
  if (ChannelLoop) StopChannel(ChannelLoop);
  ChannelLoop = nullptr;
  UILoopActive = 0;
  return 0;
}

int PEventsVoiceAlterCrossFade(int value) {
  if (value < 0) value = 0;
  if (value > MaxCrossFade) value = MaxCrossFade;
  if (value == UILoopCrossFade) return 0;
  UILoopCrossFade = value;
  SetPos(RefZoomHandles, value);
  SetPos(RefCrossfadeView, value);
  SetPos(RefFader, value);
  // Before the first audition there are no loop points to rebuild from: the choice waits for "Start Loop".
  if (SampleLoop) RestartLoop();
  return 0;
}

int PEventsVoiceRepair(int /*control*/) {
  UIRedraw();
  return 0;
}

int PEventsVoiceLoop(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  if (PEventsVoiceAllTools(control) == 1) {
    if (UILoopActive != 0) {
      int first, last;
      PEventsEffectiveRange(VoiceLoopPage, first, last);
      PEventsVoiceLoopStop();
      if (last - first > MinLoop && SampleRangeValid(SampleCurrentVoice, first, last) != 0) StartLoop(first, last);
    }
    UIRedraw();
    return 0;
  }
  const TControl& c = UIPageData[control];
  const int ref = c.Ref;
  if (ref == RefStartLoop) {
    int first, last;
    PEventsEffectiveRange(VoiceLoopPage, first, last);
    if (last - first < MinLoop || UILoopActive != 0 || SampleRangeValid(SampleCurrentVoice, first, last) == 0) return 0;
    StartLoop(first, last);
  } else if (ref >= RefFadeFirst && ref <= RefFadeLast) {
    int first = ControlFind(VoiceLoopPage, RefFadeFirst);
    for (int k = 0; first >= 0 && k <= RefFadeLast - RefFadeFirst && first + k < UIControlCount; k++) {
      UIPageData[first + k].Selected = first + k == control ? 1 : 0;
    }
    PEventsVoiceAlterCrossFade(ref == RefFadeFirst ? 0 : ((ref - 32) * 10 + 20) * 10);
  } else if (ref == RefFader) {
    PEventsVoiceAlterCrossFade(c.n_Pos);
  } else if (ref == RefFadeDown) {
    if (UILoopCrossFade <= 0) return 0;
    PEventsVoiceAlterCrossFade(UILoopCrossFade - 1);
  } else if (ref == RefFadeUp) {
    if (UILoopCrossFade >= MaxCrossFade) return 0;
    PEventsVoiceAlterCrossFade(UILoopCrossFade + 1);
  } else if (ref == RefAccept || ref == RefReject) {
    PEventsVoiceLoopStop();
  }
  UIRedraw();
  return 0;
}
