#include "app/preview_page.h"

#include <algorithm>

#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/sequencer_playback.h"
#include "engine/song.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

constexpr int RefPlayVoice = 1;
constexpr int RefPlayVoiceTuned = 2;
constexpr int RefPlaySegment = 3;
constexpr int RefPlaySegmentTuned = 4;

bool HasVoice() {
  return SampleCurrentVoice >= 0 && SampleCurrentVoice < SampleVoices && Sample[SampleCurrentVoice] != nullptr;
}

// The tuning buttons span two octaves above the sound's own pitch: rate 0 at the left edge, 4 at the right.
float TunedRate(const TControl& c, int x) {
  if (c.Width <= 0) return 0.0f;
  return 4.0f / static_cast<float>(c.Width) * static_cast<float>(x - c.X);
}

int NoteDisplay(int grid) {
  int d = grid + PatternNoteDisplayOffset;
  if (d < UIControlCount && UIPageData[d].PageRef == PatternPage && UIPageData[d].Ref == PatternNoteDisplayRef)
    return d;
  return ControlFind(PatternPage, PatternNoteDisplayRef);
}

}  // namespace

int PEventsLoadSegment() {
  if (!HasVoice() || !SampleSegment || SegmentPtr == nullptr) return 0;
  const TAudioSample& voice = Sample[SampleCurrentVoice];
  if (UICurrentSegment < 0 || UICurrentSegment >= SampleSegments) return 0;
  const int base = SampleSegmentSize * UICurrentSegment;
  // Segments end where the voice's frames do, as everywhere else they are edited; a stereo voice's
  // later words are no segments of their own.
  if (voice->length < base + SampleSegmentSize || voice->format == SF_MONO8 || voice->format == SF_STEREO8) return 0;
  int16_t* loop = SampleWritable(SampleSegment);
  if (loop == nullptr) return 0;
  const int16_t* src = voice->samples + base;
  for (int k = 0; k < 8; k++) std::copy(src, src + SampleSegmentSize, loop + SampleSegmentSize * k);
  return 1;
}

int PEventsPlaySound(const TAudioSample& sample, float rate) {
  const long long before = AudioMemoryShortfalls();
  TSound sound = LoadSound(sample, 0);
  TChannel channel = sound ? CueSound(sound, nullptr) : nullptr;
  if (!channel) {
    SampleShortOfMemory(before, "play the note");
    return 0;
  }
  SetChannelRate(channel, rate);
  ResumeChannel(channel);
  return 0;
}

int PEventsPlay(int control, int x, int /*y*/) {
  if (!HasVoice() || control < 0 || control >= UIControlCount) return 0;
  const TControl& c = UIPageData[control];
  switch (c.Ref) {
    case RefPlayVoice: SamplePlayNote(PreviewPage, 0, 255, 0); break;
    case RefPlayVoiceTuned: {
      // Rate 0 is silence and a rate below it means nothing: no channel is started for either.
      float rate = TunedRate(c, x);
      if (rate > 0.0f) PEventsPlaySound(Sample[SampleCurrentVoice], rate);
      break;
    }
    case RefPlaySegment:
      if (PEventsLoadSegment() == 1) PEventsPlaySound(SampleSegment, 0.5f);
      break;
    case RefPlaySegmentTuned: {
      float rate = TunedRate(c, x);
      if (rate > 0.0f && PEventsLoadSegment() == 1) PEventsPlaySound(SampleSegment, rate);
      break;
    }
    default: break;
  }
  return 0;
}

int PEventsPlayNote(int page, int note) {
  if (page != PatternPage) {
    SamplePlayNote(page, note, SampleVolume, 0);
    return 0;
  }
  int grid = ControlFind(PatternPage, PatternNoteGridRef);
  if (grid < 0) return 0;
  TControl& g = UIPageData[grid];
  const int steps = std::clamp(g.n_Min * g.n_Max, 1, static_cast<int>(SongPatternSteps));
  // A cursor left beyond the steps shown (the pattern was shortened) starts again at the first step.
  if (g.thumbX < 0 || g.thumbX >= steps) g.thumbX = 0;
  if (g.thumbY < 0 || g.thumbY >= SongTracks) g.thumbY = 0;

  SongPlayVoice(g.thumbY, note, 0);
  const int absolute = note + 12 * SampleOctave;
  if (absolute >= 0 && absolute < SampleNoteCount) {
    SongSetNote(SongPattern, g.thumbY, g.thumbX, absolute, SampleVolume, SamplePan);
    int display = NoteDisplay(grid);
    if (display >= 0) UIPageData[display].n_Pos = absolute;
  }
  g.thumbX += SongStep;
  if (g.thumbX >= steps || g.thumbX < 0) g.thumbX = 0;
  UISwitchPage(UICurrentPage);
  return 0;
}
