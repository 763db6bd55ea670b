// Whole-voice tools: zero, extend, copy to a slot, fades, reverse and delete, over small voices, with the
// voice's own rate and channels kept and every range cut to the voice.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "headless.h"

namespace {

// Each test starts with slots 0 to 7 emptied and slot 0 holding a 6144-sample ramp, so a sample's
// value names its own position.
class VoiceToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleModuleInit();
    SampleSetup();
    // Clearing the pointers after SampleSetup leaves every slot but 0 empty, which the empty-slot
    // cases on slots 4, 5 and 6 rely on.
    for (int v = 0; v < 8; ++v) {
      Sample[v] = nullptr;
      AudioPtr[v] = nullptr;
    }
    Ramp(0, 6144);
  }
  // Slot v holds `length` samples valued 0, 1, 2, ...
  static void Ramp(int v, int length) {
    // SampleCreate fills the current slot, so that slot is chosen first; the lengths used here
    // stay below 32768, so each value fits int16_t unchanged.
    SampleCurrentVoice = v;
    SampleCreate("Untitled", "Untitled", length);
    for (int i = 0; i < length; ++i) AudioPtr[v][i] = static_cast<int16_t>(i);
  }
  // Only the first values.size() samples change and the ramp behind them stays, which is why cases
  // compare only the leading samples.
  static void Fill(int v, const std::vector<int>& values) {
    for (size_t i = 0; i < values.size(); ++i) AudioPtr[v][i] = static_cast<int16_t>(values[i]);
  }
  static std::vector<int> First(int v, int n) { return std::vector<int>(AudioPtr[v], AudioPtr[v] + n); }
  // -1 marks an empty slot, a length no voice has.
  static int Length(int v) { return Sample[v] ? Sample[v]->length : -1; }
};

// Extending by 0..128 appends samples 0 to 127 after the end, end exclusive: 6144 + 128 = 6272;
// with the reverse flag set the appended block runs 127 down to 0.
TEST_F(VoiceToolsTest, ExtendAppendsForwardsOrReversed) {
  SampleVoiceExtend(0, 0, 128, 0);
  ASSERT_EQ(Length(0), 6272);
  // The buffer is replaced, so AudioPtr must follow it.
  EXPECT_EQ(AudioPtr[0], Sample[0]->samples);
  EXPECT_EQ(AudioPtr[0][6143], 6143);
  EXPECT_EQ(AudioPtr[0][6144], 0);
  EXPECT_EQ(AudioPtr[0][6271], 127);

  Ramp(0, 6144);
  SampleVoiceExtend(0, 0, 128, 1);
  ASSERT_EQ(Length(0), 6272);
  EXPECT_EQ(AudioPtr[0][6144], 127);
  EXPECT_EQ(AudioPtr[0][6271], 0);

  Ramp(0, 6144);
  // 6100..9000 shrinks to 6100..6144, 44 samples: 6144 + 44 = 6188, the last of them 6143.
  SampleVoiceExtend(0, 6100, 9000, 0);  // cut at the voice's end
  ASSERT_EQ(Length(0), 6188);
  EXPECT_EQ(AudioPtr[0][6187], 6143);
}

// Copying 100..200 from slot 1 takes samples 100 to 199, end exclusive; the destination's
// harmonics, set before the copy, stay 200.
TEST_F(VoiceToolsTest, CopyMakesANewUntitledVoice) {
  Ramp(1, 6144);
  SampleHarmonics[3][5][7] = 200;
  SampleVoiceCopy(3, 1, 100, 200);
  ASSERT_EQ(Length(3), 100);
  EXPECT_EQ(AudioPtr[3], Sample[3]->samples);
  EXPECT_EQ(AudioPtr[3][0], 100);
  EXPECT_EQ(AudioPtr[3][99], 199);
  EXPECT_EQ(SampleOk[3], 1);
  EXPECT_EQ(SampleName[3], "Untitled");
  EXPECT_EQ(SampleFilename[3], "");
  EXPECT_EQ(SampleHarmonics[3][5][7], 200);

  // None of these four may change anything: the same source and destination, an empty source, an
  // empty range, and slot 8 past the last.
  SampleVoiceCopy(1, 1, 0, 50);  // onto itself
  SampleVoiceCopy(4, 6, 0, 50);  // from an empty slot
  SampleVoiceCopy(4, 1, 50, 50);
  SampleVoiceCopy(8, 1, 0, 50);
  EXPECT_EQ(Length(1), 6144);
  EXPECT_EQ(SampleOk[4], 0);
}

// Positions count frames, so in a stereo voice frame f sits in words 2f and 2f+1.
TEST_F(VoiceToolsTest, LengthChangesKeepRateAndChannels) {
  // A 22050 Hz stereo voice as a file could bring: left = i, right = -i.
  Sample[2] = CreateAudioSample(1000, 22050, SF_STEREO16LE);
  AudioPtr[2] = Sample[2]->samples;
  SampleSet("stereo.wav", 2);
  for (int i = 0; i < 1000; ++i) {
    AudioPtr[2][2 * i] = static_cast<int16_t>(i);
    AudioPtr[2][2 * i + 1] = static_cast<int16_t>(-i);
  }
  // 10..20 reversed appends frames 19 down to 10, so frame 1000 holds 19 and -19 and the length
  // becomes 1010.
  SampleVoiceExtend(2, 10, 20, 1);
  ASSERT_EQ(Length(2), 1010);
  EXPECT_EQ(Sample[2]->hertz, 22050);
  EXPECT_EQ(Sample[2]->format, SF_STEREO16LE);
  EXPECT_EQ(AudioPtr[2][2 * 1000], 19);
  EXPECT_EQ(AudioPtr[2][2 * 1000 + 1], -19);

  SampleVoiceCopy(5, 2, 500, 600);
  ASSERT_EQ(Length(5), 100);
  EXPECT_EQ(Sample[5]->hertz, 22050);
  EXPECT_EQ(Sample[5]->format, SF_STEREO16LE);
  EXPECT_EQ(AudioPtr[5][0], 500);
  EXPECT_EQ(AudioPtr[5][1], -500);

  // Removing frames 0 to 9 of the 1010 leaves 1000, beginning with old frame 10.
  SampleVoiceDelete(2, 0, 10);
  ASSERT_EQ(Length(2), 1000);
  EXPECT_EQ(Sample[2]->hertz, 22050);
  EXPECT_EQ(AudioPtr[2][0], 10);
  EXPECT_EQ(AudioPtr[2][1], -10);

  // Reverse takes its end inclusive: 0..1 swaps the first two frames, both channels together.
  SampleVoiceReverse(2, 0, 1);
  EXPECT_EQ(AudioPtr[2][0], 11);
  EXPECT_EQ(AudioPtr[2][1], -11);
  EXPECT_EQ(AudioPtr[2][2], 10);
  EXPECT_EQ(AudioPtr[2][3], -10);
}

TEST_F(VoiceToolsTest, FadesAndReverse) {
  // Fades scale sample i by (i - from) / (to - from) with `to` inclusive. For example, fade in
  // over 0..4 gives 1000 × 1/4 = 250 at index 1, and full scale gives -32768 × 1/2 = -16384; fade
  // out uses one minus that factor.
  struct Case {
    const char* what;
    int (*tool)(int, int, int);
    std::vector<int> before;
    int from, to;
    std::vector<int> after;
  } cases[] = {
      {"fade in", SampleVoiceFadeIn, {1000, 1000, 1000, 1000, 1000, 1000}, 0, 4, {0, 250, 500, 750, 1000, 1000}},
      {"fade out",
       SampleVoiceFadeOut,
       {-1000, -1000, -1000, -1000, -1000, -1000},
       0,
       4,
       {-1000, -750, -500, -250, 0, -1000}},
      {"fade in of full scale", SampleVoiceFadeIn, {-32768, -32768, 32767}, 0, 2, {0, -16384, 32767}},
      {"fade over three", SampleVoiceFadeIn, {3000, 3000, 3000, 3000}, 0, 3, {0, 1000, 2000, 3000}},
      {"reverse even", SampleVoiceReverse, {1, 2, 3, 4, 5}, 0, 3, {4, 3, 2, 1, 5}},
      {"reverse odd", SampleVoiceReverse, {1, 2, 3, 4, 5}, 0, 4, {5, 4, 3, 2, 1}},
      {"reverse inner", SampleVoiceReverse, {1, 2, 3, 4, 5}, 1, 3, {1, 4, 3, 2, 5}},
      {"from not below to", SampleVoiceFadeIn, {7, 7, 7}, 2, 2, {7, 7, 7}},
      {"no selection", SampleVoiceReverse, {1, 2, 3}, -1, -1, {1, 2, 3}},
  };
  // Each case starts from a fresh ramp so no case sees another's result; fades and reverse share
  // the signature int(int, int, int).
  for (const Case& c : cases) {
    Ramp(0, 6144);
    Fill(0, c.before);
    c.tool(0, c.from, c.to);
    EXPECT_EQ(First(0, static_cast<int>(c.after.size())), c.after) << c.what;
  }
}

TEST_F(VoiceToolsTest, FadesAndReverseStopAtTheVoiceEnd) {
  Ramp(0, 200);
  // 100000 is cut to the last sample, 199, so 190..199 turns over and 189 stays.
  SampleVoiceReverse(0, 190, 100000);
  EXPECT_EQ(AudioPtr[0][190], 199);
  EXPECT_EQ(AudioPtr[0][199], 190);
  EXPECT_EQ(AudioPtr[0][189], 189);

  Ramp(0, 200);
  SampleVoiceFadeOut(0, 100, 300);  // the ramp of 100..300, written where the voice is
  EXPECT_EQ(AudioPtr[0][100], 100);
  // The step is 1/200 for the whole 100..300 range and index 199 is 99 steps in: 199 × 0.505 is
  // about 100.5, truncated to an integer.
  EXPECT_EQ(AudioPtr[0][199], static_cast<int>(199 * (1.0 - 99 * static_cast<double>(1.0f / 200))));
  Ramp(0, 200);
  // The ramp spans 150 steps from -100, so only indices 0 to 50 change; 50 reaches the full factor
  // and 51 is left alone.
  SampleVoiceFadeIn(0, -100, 50);
  EXPECT_EQ(AudioPtr[0][0], 0);
  EXPECT_EQ(AudioPtr[0][50], 50);
  EXPECT_EQ(AudioPtr[0][51], 51);
  // A range starting far before the voice: the ramp is nearly over where the voice begins.
  Ramp(0, 200);
  SampleVoiceFadeOut(0, INT_MIN, 10);
  // Samples 0 to 10 are at most 10, and a factor this close to zero truncates them all to 0; 11
  // lies past the range.
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(AudioPtr[0][i], 0) << i;
  EXPECT_EQ(AudioPtr[0][11], 11);
}

TEST_F(VoiceToolsTest, Delete) {
  // Each row holds the range, the expected length, an index to read with its expected value, and
  // the expected last sample. -5..10 clips to 0..10 and leaves 10 at index 0, 10..100000 keeps
  // only 0 to 9, and crossed ends or a start at the voice end change nothing.
  struct Case {
    int from, to, length;
    int at10, wantAt10, wantLast;
  } cases[] = {
      {10, 20, 6134, 10, 20, 6143}, {10, 100000, 10, 9, 9, 9},        {-5, 10, 6134, 0, 10, 6143},
      {20, 10, 6144, 10, 10, 6143}, {6144, 7000, 6144, 10, 10, 6143},
  };
  for (const Case& c : cases) {
    Ramp(0, 6144);
    SampleVoiceDelete(0, c.from, c.to);
    ASSERT_EQ(Length(0), c.length) << c.from << ".." << c.to;
    EXPECT_EQ(AudioPtr[0][c.at10], c.wantAt10) << c.from << ".." << c.to;
    EXPECT_EQ(AudioPtr[0][c.length - 1], c.wantLast) << c.from << ".." << c.to;
    // Deleting keeps the voice's rate, 44100 for the voices SampleCreate makes here.
    EXPECT_EQ(Sample[0]->hertz, 44100);
  }
  // Deleting everything empties the slot.
  Ramp(0, 6144);
  SampleVoiceDelete(0, 0, 6144);
  EXPECT_EQ(SampleOk[0], 0);
  EXPECT_FALSE(Sample[0]);
  EXPECT_EQ(AudioPtr[0], nullptr);
  // On the emptied slot both tools must return without touching anything.
  SampleVoiceDelete(0, 0, 10);
  SampleVoiceFadeIn(0, 0, 10);
}

TEST_F(VoiceToolsTest, ZeroAndEmptySlots) {
  SampleVoiceZero(0);
  for (int i = 0; i < 6144; ++i) ASSERT_EQ(AudioPtr[0][i], 0);
  // These are a slot below range, an empty one and one past the last. Every tool must do nothing,
  // and extending must not bring slot 5 to life.
  for (int v : {-1, 5, 8}) {
    SampleVoiceZero(v);
    SampleVoiceExtend(v, 0, 10, 0);
    SampleVoiceFadeIn(v, 0, 10);
    SampleVoiceFadeOut(v, 0, 10);
    SampleVoiceReverse(v, 0, 10);
    SampleVoiceDelete(v, 0, 10);
  }
  EXPECT_EQ(SampleOk[5], 0);
  EXPECT_FALSE(Sample[5]);
}

}  // namespace
