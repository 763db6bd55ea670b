// The loop page: starting the audition, its buffer at each crossfade, rebuilding it on a range or
// crossfade change, storing a crossfade chosen before any loop, stopping it, and its going on outside
// the page. The offline mix shows the loop repeating with the buffer's length.
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/file_pages.h"
#include "app/loop_page.h"
#include "engine/voice_files.h"
#include "screen/file_browser.h"
#include "voice_pages.h"

namespace {

constexpr int Loop = VoiceLoopPage;
constexpr int StartLoop = 30;
constexpr int Accept = 36;
constexpr int Reject = 37;

class LoopPage : public VoicePages {
 protected:
  static std::vector<int> CueFrames() {
    std::vector<int> f;
    for (const auto& c : headless::ChannelCalls())
      if (c.kind == headless::ChannelCall::Cue) f.push_back(c.sampleFrames);
    return f;
  }
  static int LoopFrames() { return SampleLoop ? SampleLoop->length : -1; }
  // Opens the page on a voice of `frames` samples and starts the loop first..last.
  void Playing(int frames, int first, int last) {
    Open(Loop, frames);
    Select(Loop, first, last);
    Do(Loop, StartLoop);
    ASSERT_EQ(UILoopActive, 1);
  }
  static void SetFader(int value) {
    Stage([&] {
      UIPageData[Find(Loop, 38)].n_Pos = value;  // what a drag on the fader leaves
      PEventsVoiceLoop(Find(Loop, 38));
    });
  }
};

TEST_F(LoopPage, CrossfadeFramesAreOneShortOnWholePercentages) {
  struct Case {
    int length, crossfade, frames;
  } cases[] = {{1000, 200, 199}, {1000, 500, 499}, {1000, 0, 0}, {100, 200, 19}, {10, 500, 4}};
  for (const Case& c : cases) EXPECT_EQ(PEventsLoopCrossFadeFrames(c.length, c.crossfade), c.frames);
}

TEST_F(LoopPage, StartLoopPlaysTheBufferAtEachCrossfade) {
  struct Case {
    int length, crossfade, frames;
  } cases[] = {{1000, 200, 801}, {1000, 500, 501}, {1000, 0, 1000}, {100, 200, 81}, {10, 200, 9}};
  for (const Case& c : cases) {
    Open(Loop, 2000);
    UILoopCrossFade = c.crossfade;
    Select(Loop, 500, 500 + c.length);
    Do(Loop, StartLoop);
    EXPECT_EQ(UILoopActive, 1);
    EXPECT_EQ(UILoopStart, 500);
    EXPECT_EQ(UILoopEnd, 500 + c.length);
    EXPECT_EQ(LoopFrames(), c.frames) << c.length << " at " << c.crossfade;
    EXPECT_EQ(CueFrames(), std::vector<int>{c.frames});
    EXPECT_EQ(headless::PlayingChannels(), 1);
    EXPECT_EQ(UIPageData[Find(Loop, 12)].Selected, 1);
  }
}

TEST_F(LoopPage, StartLoopIsRefusedWithoutARangeOfTenOrWhilePlaying) {
  Open(Loop, 1000);
  Select(Loop, 100, 109);
  EXPECT_EQ(FlipsOf([] { Press(Loop, StartLoop); }), 0);
  EXPECT_EQ(UILoopActive, 0);
  Select(Loop, -1, 50);
  Do(Loop, StartLoop);
  Select(Loop, 900, 1000);  // one past the last sample
  Do(Loop, StartLoop);
  EXPECT_EQ(UILoopActive, 0);
  EXPECT_TRUE(CueFrames().empty());
  Select(Loop, 100, 110);
  Do(Loop, StartLoop);
  Do(Loop, StartLoop);
  EXPECT_EQ(CueFrames().size(), 1u);
}

// "Start Loop" with no memory for the loop's buffer, for its sound or for its channel: nothing plays
// and the page does not show a loop playing; the title bar and standard error say why. With memory
// back the same press plays it.
TEST_F(LoopPage, ALoopWithoutMemoryDoesNotPlayAndSaysSo) {
  const struct {
    const char* what;
    void (*refuse)(int);
  } cases[] = {{"buffer", headless::RefuseAudioSamples},
               {"sound", headless::RefuseSounds},
               {"channel", headless::RefuseChannels}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Open(Loop, 2000);
    Select(Loop, 500, 1500);
    headless::ClearDrawCalls();
    c.refuse(1);
    testing::internal::CaptureStderr();
    Do(Loop, StartLoop);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Corvane did not play the loop: Not enough memory\n");
    EXPECT_EQ(UILoopActive, 0);
    EXPECT_EQ(headless::PlayingChannels(), 0);
    bool said = false;
    for (const auto& d : headless::DrawCalls())
      said |= d.kind == headless::DrawCall::Text && d.text == "Not enough memory";
    EXPECT_TRUE(said);
    Do(Loop, StartLoop);
    EXPECT_EQ(UILoopActive, 1);
    EXPECT_EQ(headless::PlayingChannels(), 1);
  }
}

TEST_F(LoopPage, TheMixRepeatsWithTheBufferLength) {
  Playing(2000, 300, 1300);  // 801 frames at 20%
  std::vector<int16_t> mix = headless::MixFrames(3 * 801);
  ASSERT_EQ(mix.size(), 2u * 3 * 801);
  int differing = 0;
  for (int f = 0; f < 2 * 801; f++) differing += mix[2 * f] != mix[2 * (f + 801)] ? 1 : 0;
  EXPECT_EQ(differing, 0);
  // ... and not with a shorter period.
  int shorter = 0;
  for (int f = 0; f < 801; f++) shorter += mix[2 * f] != mix[2 * (f + 400)] ? 1 : 0;
  EXPECT_GT(shorter, 0);
}

// A voice opened from a file keeps its own rate and channels, and so does its loop: the buffer of L
// frames repeats every L x 44100 / rate frames of the mix, each channel as itself. 80 frames at 8000 Hz
// are 441 frames of the mix, 160 frames at 48000 Hz are 147.
TEST_F(LoopPage, AVoiceOfItsOwnRateAndChannelsLoopsAtItsOwnPitch) {
  struct Case {
    int hertz, format, loop, period;
  } cases[] = {{8000, SF_MONO16LE, 80, 441}, {48000, SF_STEREO16LE, 160, 147}};
  for (const Case& c : cases) {
    Open(Loop, 1000);
    TAudioSample voice = CreateAudioSample(1000, c.hertz, c.format);
    const int ch = voice->Channels();
    // Unlike ramps per channel: a period or a channel out of place shows at once.
    for (int i = 0; i < 1000; i++) {
      voice->samples[ch * i] = static_cast<int16_t>((i * 397) % 20000 - 10000);
      if (ch == 2) voice->samples[ch * i + 1] = static_cast<int16_t>(6000 - (i * 131) % 12000);
    }
    Sample[0] = voice;
    AudioPtr[0] = voice->samples;
    UILoopCrossFade = 0;
    Select(Loop, 200, 200 + c.loop);
    Do(Loop, StartLoop);
    ASSERT_EQ(UILoopActive, 1) << c.hertz;
    ASSERT_EQ(LoopFrames(), c.loop) << c.hertz;
    EXPECT_EQ(SampleLoop->hertz, c.hertz);
    EXPECT_EQ(SampleLoop->format, c.format);
    for (int j = 0; j + 1 < c.loop; j++)
      for (int k = 0; k < ch; k++)
        ASSERT_EQ(SampleLoopPtr[ch * j + k], voice->samples[ch * (200 + j) + k]) << c.hertz << " frame " << j;
    const headless::ChannelCall& cue = headless::ChannelCalls().front();
    EXPECT_EQ(cue.sampleHertz, c.hertz);
    EXPECT_EQ(cue.sampleFormat, c.format);

    // The mix repeats with the period the rate gives (to a step of the interpolation), and not with
    // one a frame shorter; a stereo loop sounds its two channels apart.
    std::vector<int16_t> mix = headless::MixFrames(4 * c.period);
    auto repeatsEvery = [&](int period) {
      for (int f = 0; f < 2 * 2 * c.period; f++)
        if (std::abs(mix[f] - mix[f + 2 * period]) > 2) return false;
      return true;
    };
    EXPECT_TRUE(repeatsEvery(c.period)) << c.hertz;
    EXPECT_FALSE(repeatsEvery(c.period - 1)) << c.hertz;
    int apart = 0;
    for (int f = 0; f < c.period; f++) apart += mix[2 * f] != mix[2 * f + 1] ? 1 : 0;
    EXPECT_EQ(apart > 0, ch == 2) << c.hertz;
  }
}

TEST_F(LoopPage, CrossfadeChangesRebuildThePlayingLoop) {
  Playing(2000, 0, 1000);
  Stage([] { ClickControl(Find(Loop, 31)); });  // "0%"
  EXPECT_EQ(UILoopCrossFade, 0);
  EXPECT_EQ(LoopFrames(), 1000);
  SetFader(500);
  EXPECT_EQ(LoopFrames(), 501);
  EXPECT_EQ(UIPageData[Find(Loop, 41)].n_Pos, 500);
  EXPECT_EQ(UIPageData[Find(Loop, 38)].n_Pos, 500);
  Do(Loop, 39);  // "<"
  EXPECT_EQ(UILoopCrossFade, 499);
  EXPECT_EQ(CueFrames(), (std::vector<int>{801, 1000, 501, 1000 - PEventsLoopCrossFadeFrames(1000, 499)}));
  EXPECT_EQ(headless::PlayingChannels(), 1);
  EXPECT_EQ(UILoopActive, 1);
}

TEST_F(LoopPage, TheFadeButtonsMarkTheirChoiceAndSetTheirValues) {
  Open(Loop, 1000);
  const int first = Find(Loop, 31);
  const int values[] = {0, 200, 300, 400, 500};
  for (int k : {4, 0, 2, 3, 1}) {
    Stage([&] { ClickControl(first + k); });
    EXPECT_EQ(UILoopCrossFade, values[k]);
    for (int j = 0; j < 5; j++) EXPECT_EQ(UIPageData[first + j].Selected, j == k ? 1 : 0);
  }
}

TEST_F(LoopPage, ACrossfadeChosenBeforeAnyLoopIsStoredAndStartsNothing) {
  Open(Loop, 1000);
  Stage([] { ClickControl(Find(Loop, 31)); });  // "0%" before any loop
  EXPECT_EQ(UILoopCrossFade, 0);
  EXPECT_EQ(UIPageData[Find(Loop, 38)].n_Pos, 0);
  EXPECT_EQ(UIPageData[Find(Loop, 41)].n_Pos, 0);
  EXPECT_TRUE(CueFrames().empty());
  EXPECT_EQ(SampleLoop, nullptr);
  EXPECT_EQ(UILoopActive, 0);
  Select(Loop, 0, 500);
  Do(Loop, StartLoop);
  EXPECT_EQ(LoopFrames(), 500);
}

// After the first audition a crossfade change while idle plays the stored loop again, from the
// current voice, with the new crossfade; the range shown on the page is not asked.
TEST_F(LoopPage, AfterTheFirstAuditionACrossfadeChangePlaysTheStoredLoopAgain) {
  Playing(2000, 300, 1300);
  Do(Loop, Accept);
  Select(Loop, 0, 50);
  Stage([] { ClickControl(Find(Loop, 31)); });  // "0%": the whole loop
  EXPECT_EQ(UILoopActive, 1);
  EXPECT_EQ(UILoopStart, 300);
  EXPECT_EQ(UILoopEnd, 1300);
  EXPECT_EQ(LoopFrames(), 1000);
  EXPECT_EQ(headless::PlayingChannels(), 1);
  std::vector<int16_t> mix = headless::MixFrames(2 * 1000 + 10);
  for (int f = 0; f < 1000; f++) ASSERT_EQ(mix[2 * f], mix[2 * (f + 1000)]) << f;

  Do(Loop, Reject);
  SetFader(500);  // the fader, and "<" after it
  EXPECT_EQ(LoopFrames(), 501);
  Do(Loop, Reject);
  Do(Loop, 39);
  EXPECT_EQ(UILoopCrossFade, 499);
  EXPECT_EQ(UILoopActive, 1);
  EXPECT_EQ(CueFrames(), (std::vector<int>{801, 1000, 501, 1000 - PEventsLoopCrossFadeFrames(1000, 499)}));
  EXPECT_EQ(headless::PlayingChannels(), 1);
}

// Loop points that are no range of the current voice (a shorter voice chosen since) are not rebuilt:
// nothing plays, playing before or not, and the crossfade is stored all the same.
TEST_F(LoopPage, NoRebuildFromLoopPointsOutsideTheCurrentVoice) {
  for (bool wasPlaying : {false, true}) {
    Playing(2000, 1000, 1999);
    if (!wasPlaying) Do(Loop, Reject);
    const TAudioSample before = SampleLoop;
    Stage([] {
      MakeVoice(1, 500);
      Key(98);  // numpad 2: slot 1
    });
    SetFader(0);
    EXPECT_EQ(SampleLoop, before) << wasPlaying;
    EXPECT_EQ(UILoopCrossFade, 0);
    EXPECT_EQ(UILoopActive, 0);
    EXPECT_EQ(headless::PlayingChannels(), 0);
    EXPECT_EQ(CueFrames().size(), 1u);
  }
}

TEST_F(LoopPage, ARangeChangeRestartsTheLoopOrStopsItForGood) {
  Playing(2000, 0, 1000);
  Stage([] {
    Press(Loop, 15);  // "End"
    Press(Loop, 23);  // "<": the end moves to 999
  });
  EXPECT_EQ(UILoopEnd, 999);
  EXPECT_EQ(LoopFrames(), 999 - PEventsLoopCrossFadeFrames(999, 200));
  EXPECT_EQ(headless::PlayingChannels(), 1);
  // Down to last - first = 10: the sound stops and the loop no longer counts as playing ...
  Select(Loop, 0, 11);
  Do(Loop, 23);
  EXPECT_EQ(headless::PlayingChannels(), 0);
  EXPECT_EQ(UILoopActive, 0);
  // ... so "Start Loop" works again on it.
  Do(Loop, StartLoop);
  EXPECT_EQ(UILoopActive, 1);
  EXPECT_EQ(LoopFrames(), 10 - PEventsLoopCrossFadeFrames(10, 200));
}

TEST_F(LoopPage, AcceptAndRejectStopTheLoop) {
  for (int ref : {Accept, Reject}) {
    Playing(1000, 0, 500);
    Do(Loop, ref);
    EXPECT_EQ(UILoopActive, 0);
    EXPECT_EQ(headless::PlayingChannels(), 0);
    EXPECT_EQ(Length(), 1000) << "the voice is never changed";
    Do(Loop, ref);  // with no loop: only the flag
    EXPECT_EQ(UILoopActive, 0);
  }
}

// The audition plays a buffer of its own: it goes on, unchanged, whatever page is shown and whatever
// becomes of the voices, until "Accept Loop" or "Reject Loop".
TEST_F(LoopPage, TheLoopGoesOnAcrossPagesAndVoiceChangesUntilAcceptOrReject) {
  const std::string file = folder_ + "/loop_load.wav";
  struct Case {
    const char* what;
    std::function<void()> script;
  } cases[] = {
      {"another page", [] { Key(112); }},         // F1
      {"another voice by key", [] { Key(99); }},  // numpad 3
      {"another voice in the title bar", [] { Click(UIVoiceX + UIVoiceWidth + 2, UIVoiceY + 2); }},
      {"a new voice", [] { PEventsFileCreate(ControlFind(11, 5)); }},  // "48 segments 12kb"
      {"a loaded voice",
       [&] {
         SampleFile = file;
         UICurrentFile = 0;
         UIFileCount = 1;
         PEventsFileLoad(ControlFind(5, 1));  // "Open File"
       }},
      {"a copy to another slot",
       [] {
         GoTo(VoiceToolsPage);
         Select(VoiceToolsPage, 0, 99);
         ClickControl(Find(VoiceToolsPage, 43));  // "Copy Range to Voice" "4"
       }},
      {"the whole voice deleted",
       [] {
         GoTo(VoiceToolsPage);
         Select(VoiceToolsPage, 0, 999);
         ClickControl(Find(VoiceToolsPage, 31));  // "Delete Range"
       }},
  };
  Open(Loop, 1000);
  ASSERT_NE(SampleSaveWav(file), 0);
  for (const Case& c : cases) {
    Playing(1000, 0, 500);  // 401 frames at 20%
    Stage(c.script);
    EXPECT_EQ(UILoopActive, 1) << c.what;
    EXPECT_EQ(headless::PlayingChannels(), 1) << c.what;
    std::vector<int16_t> mix = headless::MixFrames(2 * 401);
    for (int f = 0; f < 401; f++) ASSERT_EQ(mix[2 * f], mix[2 * (f + 401)]) << c.what << " frame " << f;
    EXPECT_NE(mix[0], mix[2 * 200]) << c.what;
    // Back on the loop page it is still the one playing, and "Accept Loop" ends it.
    Stage([] { GoTo(Loop); });
    EXPECT_EQ(headless::PlayingChannels(), 1) << c.what;
    EXPECT_EQ(CueFrames().size(), 1u) << c.what;
    Do(Loop, Accept);
    EXPECT_EQ(headless::PlayingChannels(), 0) << c.what;
    EXPECT_EQ(UILoopActive, 0) << c.what;
  }
}

TEST_F(LoopPage, FadeNudgesAtTheirLimitsDoNothing) {
  Open(Loop, 1000);
  UILoopCrossFade = 0;
  EXPECT_EQ(FlipsOf([] { Press(Loop, 39); }), 0);
  UILoopCrossFade = 500;
  EXPECT_EQ(FlipsOf([] { Press(Loop, 40); }), 0);
  EXPECT_EQ(UILoopCrossFade, 500);
}

TEST_F(LoopPage, RepairPageOnlyRedraws) {
  Open(33, 1000);
  EXPECT_EQ(ShownPage(), 33);
}

}  // namespace
