// Shared by the tests of the voice tools and loop pages: the program on the headless backend with the
// loop state of an earlier test cleared, and short ways to press a control by Ref, to set a selection
// and to read the range every range control holds.
#pragma once

#include <vector>

#include "app/voice_range.h"
#include "engine/song.h"
#include "program_run.h"

// The selection and trims one range control holds.
struct Range {
  int nMin, nMax, trimStart, trimEnd;
  bool operator==(const Range&) const = default;
};

class VoicePages : public ProgramRun {
 protected:
  // No loop, no channel, the crossfade and endpoint as at start.
  static void ResetLoop() {
    headless::ResetAudio();
    headless::ClearChannelCalls();
    UILoopActive = 0;
    UILoopStart = UILoopEnd = 0;
    UILoopCrossFade = 200;
    SampleLoop = nullptr;
    SampleLoopPtr = nullptr;
    SoundLoop = nullptr;
    ChannelLoop = nullptr;
    SampleEndpoint = 0;
    SongFunctionVoice = 0;
    UICurrentSegment = 0;
  }
  // Starts on control page `page` with a voice of `frames` samples counting up from 0 in slot 0 (none for
  // 0 frames) and every other slot empty.
  void Open(int page, int frames) {
    ResetLoop();
    Start([&] {
      for (int v = 0; v < SampleVoices; v++) {
        Sample[v] = nullptr;
        AudioPtr[v] = nullptr;
        SampleOk[v] = 0;
      }
      if (frames > 0) MakeVoice(0, frames);
      SampleCurrentVoice = 0;
      GoTo(page);
    });
  }
  static void Press(int page, int ref) { ClickControl(Find(page, ref)); }
  // Presses `ref` in a stage of its own.
  static void Do(int page, int ref) {
    Stage([&] { Press(page, ref); });
  }
  // The selection first..last with trims at 0, as the range controls would hold it.
  static void Select(int page, int first, int last) {
    PEventsSetStartEnd(page, first, last);
    PEventsVoiceResetStartEnd(page, 1, 1);
  }
  // The selection and trims of every range control of `page`, in table order (whole-voice ones with
  // their trims as they are).
  static std::vector<Range> Ranges(int page) {
    std::vector<Range> r;
    for (int i = UIPageStart[page]; i <= UIPageStart[page] + UIPageEnd[page]; i++) {
      const TControl& c = UIPageData[i];
      if ((c.Control >= GuiWaveSelect && c.Control <= GuiWaveMainHandles) || c.Control == GuiLoopFind)
        r.push_back({c.n_Min, c.n_Max, c.thumbX, c.thumbY});
    }
    return r;
  }
  // The effective range of `page`.
  static std::pair<int, int> Effective(int page) {
    int first, last;
    PEventsEffectiveRange(page, first, last);
    return {first, last};
  }
  static int Length(int voice = 0) { return Sample[voice] ? Sample[voice]->length : 0; }
  static std::vector<int> Samples(int voice, int from, int n) {
    return std::vector<int>(AudioPtr[voice] + from, AudioPtr[voice] + from + n);
  }
};
