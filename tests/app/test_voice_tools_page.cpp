// The voice tools page: every tool on the range shown (ends inclusive), nothing on a range that is no
// range of the voice or on an empty slot, the copies and what they select, the curve buttons, and the
// curve made from the voice.
#include <algorithm>
#include <string>
#include <vector>

#include "voice_pages.h"

namespace {

constexpr int Tools = VoiceToolsPage;

class VoiceToolsPageTest : public VoicePages {};

std::vector<int> Count(int from, int n) {
  std::vector<int> v(n);
  for (int i = 0; i < n; i++) v[i] = from + i;
  return v;
}

TEST_F(VoiceToolsPageTest, DeleteRemovesExactlyTheSamplesShownAndClearsTheSelection) {
  Open(Tools, 1000);
  PEventsSetStartEnd(Tools, 90, 210);
  PEventsSetSubStartEnd(Tools, 10, 11);  // effective 100..199
  Do(Tools, 31);
  EXPECT_EQ(Length(), 900);
  EXPECT_EQ(Samples(0, 98, 4), (std::vector<int>{98, 99, 200, 201}));
  for (const Range& r : Ranges(Tools)) EXPECT_EQ(r, (Range{-1, -1, 0, 0}));
}

TEST_F(VoiceToolsPageTest, WholeVoiceThenDeleteEmptiesTheSlot) {
  Open(Tools, 1000);
  Do(Tools, 10);  // "<>"
  Do(Tools, 31);
  EXPECT_EQ(SampleOk[0], 0);
  EXPECT_EQ(Sample[0], nullptr);
}

TEST_F(VoiceToolsPageTest, RangeToolsActOnTheInclusiveRange) {
  Open(Tools, 1000);
  std::fill(AudioPtr[0], AudioPtr[0] + 1000, int16_t{1000});
  Select(Tools, 100, 199);
  Do(Tools, 30);  // "Normalize Range"
  EXPECT_EQ(AudioPtr[0][99], 1000);
  EXPECT_GE(AudioPtr[0][100], 32766);
  EXPECT_GE(AudioPtr[0][199], 32766);
  EXPECT_EQ(AudioPtr[0][200], 1000);

  Open(Tools, 1000);
  Select(Tools, 100, 199);
  Do(Tools, 32);  // "Reverse Range"
  EXPECT_EQ(Samples(0, 99, 3), (std::vector<int>{99, 199, 198}));
  EXPECT_EQ(Samples(0, 198, 3), (std::vector<int>{101, 100, 200}));

  Open(Tools, 1000);
  Select(Tools, 100, 199);
  Do(Tools, 33);  // "Fade in Range (<)": silent at the first sample shown
  EXPECT_EQ(AudioPtr[0][99], 99);
  EXPECT_EQ(AudioPtr[0][100], 0);
  EXPECT_GE(AudioPtr[0][199], 198);
  Do(Tools, 34);  // "Fade out Range (>)": silent at the last
  EXPECT_EQ(AudioPtr[0][199], 0);
  EXPECT_EQ(AudioPtr[0][200], 200);
}

TEST_F(VoiceToolsPageTest, NoToolActsOnARangeOutsideTheVoice) {
  struct Sel {
    int nMin, nMax, trimStart, trimEnd;
  } sels[] = {
      {-1, -1, 0, 0},     // no selection
      {-1, 50, 0, 0},     // a start before the voice (it used to be clipped to 0)
      {900, 1200, 0, 0},  // past the end
      {100, 200, 80, 50}  // trims crossed
  };
  for (const Sel& s : sels) {
    for (int ref : {30, 31, 32, 33, 34, 42, 64, 65, 81, 82}) {
      Open(Tools, 1000);
      PEventsSetStartEnd(Tools, s.nMin, s.nMax);
      PEventsSetSubStartEnd(Tools, s.trimStart, s.trimEnd);
      Do(Tools, ref);
      EXPECT_EQ(Length(), 1000) << "Ref " << ref;
      EXPECT_EQ(Samples(0, 0, 1000), Count(0, 1000)) << "Ref " << ref << " " << s.nMin << ".." << s.nMax;
      EXPECT_EQ(SampleCurrentVoice, 0) << "Ref " << ref;
      EXPECT_EQ(Sample[2], nullptr) << "Ref " << ref;
    }
  }
}

TEST_F(VoiceToolsPageTest, WholeVoiceToolsDoNothingOnAnEmptySlot) {
  Open(Tools, 0);
  for (int i = 0; i < 128; i++) SongFunction[0][i] = 0.25f;
  for (int ref : {35, 80, 63, 66, 81, 82, 51}) Do(Tools, ref);
  EXPECT_EQ(Sample[0], nullptr);
  EXPECT_FLOAT_EQ(SongFunction[0][0], 0.25f);
}

TEST_F(VoiceToolsPageTest, WholeVoiceTools) {
  Open(Tools, 1000);
  Do(Tools, 80);  // "Reverse Voice"
  EXPECT_EQ(Samples(0, 0, 2), (std::vector<int>{999, 998}));
  EXPECT_EQ(AudioPtr[0][999], 0);
  Do(Tools, 35);  // "Normalize Voice"
  EXPECT_EQ(AudioPtr[0][0], 32767);
  for (int i = 0; i < 128; i++) SongFunction[0][i] = 0.5f;
  Do(Tools, 63);  // "Voice Volume" with curve 0
  EXPECT_EQ(AudioPtr[0][0], 16383);
}

TEST_F(VoiceToolsPageTest, CopyAppendsTheRangeAndSelectsTheCopy) {
  for (int ref : {81, 82}) {
    Open(Tools, 1000);
    PEventsSetStartEnd(Tools, 90, 210);
    PEventsSetSubStartEnd(Tools, 10, 11);  // effective 100..199
    Do(Tools, ref);
    ASSERT_EQ(Length(), 1100) << "Ref " << ref;
    std::vector<int> copy = Count(100, 100);
    if (ref == 82) std::reverse(copy.begin(), copy.end());
    EXPECT_EQ(Samples(0, 1000, 100), copy);
    for (const Range& r : Ranges(Tools)) EXPECT_EQ(r, (Range{1000, 1099, 0, 0})) << "Ref " << ref;
  }
}

TEST_F(VoiceToolsPageTest, CopyToSlotMakesTheCopyTheCurrentVoice) {
  Open(Tools, 1000);
  Select(Tools, 100, 199);
  Do(Tools, 42);  // "3"
  EXPECT_EQ(SampleCurrentVoice, 2);
  ASSERT_EQ(Length(2), 100);
  EXPECT_EQ(Samples(2, 0, 100), Count(100, 100));
  EXPECT_EQ(Length(0), 1000);
}

TEST_F(VoiceToolsPageTest, CopyToTheCurrentSlotSwitchesButChangesNothing) {
  Open(Tools, 1000);
  Select(Tools, 100, 199);
  const int flips = FlipsOf([] { Press(Tools, 40); });  // "1", the current slot
  EXPECT_GT(flips, 0);
  EXPECT_EQ(SampleCurrentVoice, 0);
  EXPECT_EQ(Length(0), 1000);
  EXPECT_EQ(Samples(0, 0, 1000), Count(0, 1000));
}

// A tool with no memory for what it needs, while a note of the voice sounds: a fade stops the note and
// happens; a copy onto the end, which needs a new buffer, says why in the title bar and on standard
// error, and the next press takes the message away.
TEST_F(VoiceToolsPageTest, AToolWithoutMemoryHappensOrSaysWhyInTheTitleBarAndOnStandardError) {
  auto titleShows = [](const std::string& text) {
    for (const auto& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Text && d.text == text && d.y == 1) return true;
    return false;
  };
  auto pressRefused = [&](int ref) {
    headless::ClearDrawCalls();
    headless::RefuseAudioSamples(1);
    testing::internal::CaptureStderr();
    Stage([ref] { Press(Tools, ref); });
    headless::RefuseAudioSamples(0);
    return testing::internal::GetCapturedStderr();
  };
  Open(Tools, 1000);
  Select(Tools, 100, 199);
  Stage([] { Key(KeyN); });
  ASSERT_EQ(headless::PlayingChannels(), 1);

  EXPECT_EQ(pressRefused(34), "");  // "Fade out Range (>)"
  EXPECT_EQ(AudioPtr[0][199], 0);
  EXPECT_EQ(AudioPtr[0][200], 200);
  EXPECT_EQ(headless::PlayingChannels(), 0);
  EXPECT_FALSE(titleShows("Not enough memory"));

  EXPECT_EQ(pressRefused(81), "Corvane did not edit the voice: Not enough memory\n");  // "Copy"
  EXPECT_EQ(Length(), 1000);
  EXPECT_TRUE(titleShows("Not enough memory"));

  headless::ClearDrawCalls();
  Do(Tools, 81);
  EXPECT_EQ(Length(), 1100);
  EXPECT_FALSE(titleShows("Not enough memory"));
}

TEST_F(VoiceToolsPageTest, EachCurveButtonChoosesItsOwnCurve) {
  Open(Tools, 1000);
  const int first = Find(Tools, 52);
  const int editor = Find(Tools, 50);
  for (int k : {10, 11, 9, 0}) {  // "11" shares its Ref with "10"
    Stage([&] { ClickControl(first + k); });
    EXPECT_EQ(SongFunctionVoice, k);
    EXPECT_EQ(UIPageData[editor].thumbY, k);
    for (int j = 0; j < 12; j++) EXPECT_EQ(UIPageData[first + j].Selected, j == k ? 1 : 0) << k << " " << j;
  }
}

TEST_F(VoiceToolsPageTest, TheCurveEditorDrawsIntoTheChosenCurve) {
  Open(Tools, 1000);
  Stage([] { ClickControl(ControlFind(Tools, 52) + 4); });
  for (int i = 0; i < 128; i++) SongFunction[4][i] = 0.0f;
  const int before = headless::FlipCount();
  Stage([] { ClickControl(Find(Tools, 50)); });
  EXPECT_GT(headless::FlipCount(), before);
  int changed = 0;
  for (int i = 0; i < 128; i++) changed += SongFunction[4][i] != 0.0f ? 1 : 0;
  EXPECT_GT(changed, 0);
  EXPECT_EQ(Length(), 1000);
}

TEST_F(VoiceToolsPageTest, FunctionFromVoice) {
  Open(Tools, 6144);  // 48 whole segments
  std::fill(AudioPtr[0], AudioPtr[0] + 6144, int16_t{0});
  AudioPtr[0][5] = 16384;
  AudioPtr[0][128 + 7] = -16384;
  AudioPtr[0][256 + 1] = -32768;
  for (int i = 0; i < 128; i++) SongFunction[3][i] = 0.75f;
  Stage([] { ClickControl(ControlFind(Tools, 52) + 3); });
  Do(Tools, 51);
  EXPECT_FLOAT_EQ(SongFunction[3][0], 16384.0f / 32767.0f);
  EXPECT_FLOAT_EQ(SongFunction[3][1], 16384.0f / 32767.0f);
  EXPECT_FLOAT_EQ(SongFunction[3][2], 1.0f) << "a sample of -32768 gives at most 1.0";
  EXPECT_FLOAT_EQ(SongFunction[3][47], 0.0f);
  EXPECT_FLOAT_EQ(SongFunction[3][48], 0.75f);
  EXPECT_FLOAT_EQ(SongFunction[3][127], 0.75f);
}

TEST_F(VoiceToolsPageTest, CurveToolsOnTheRangeOnly) {
  Open(Tools, 1000);
  std::fill(AudioPtr[0], AudioPtr[0] + 1000, int16_t{1000});
  for (int i = 0; i < 128; i++) SongFunction[0][i] = 0.5f;
  Select(Tools, 100, 199);
  Do(Tools, 64);  // "Range Volume"
  EXPECT_EQ(Samples(0, 99, 3), (std::vector<int>{1000, 500, 500}));
  EXPECT_EQ(Samples(0, 198, 3), (std::vector<int>{500, 500, 1000}));
  Do(Tools, 65);  // "Range Normalize": the curve's top becomes 1.0, so a flat curve changes nothing
  EXPECT_EQ(AudioPtr[0][150], 500);
  SongFunction[0][1] = 0.25f;  // samples 128..255
  Do(Tools, 66);               // "Voice Normalize"
  EXPECT_EQ(AudioPtr[0][150], 250);
  EXPECT_EQ(AudioPtr[0][50], 1000);
}

}  // namespace
