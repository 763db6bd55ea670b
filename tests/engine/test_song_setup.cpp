// Sequencer data after start-up: module initialisation, pattern/sequence/song/mixer defaults and the seven
// built-in function curves.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"

namespace {

// The captured output shows the voice module's set-up printed before the song module's, and the
// second call to SongModuleInit adds nothing, so initialisation runs once however often it is
// called.
TEST(SongModule, InitRunsTheVoiceModuleFirstAndPrintsOnce) {
  testing::internal::CaptureStdout();
  SongModuleInit();
  SongModuleInit();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "sample Setup\nsong Setup\n");
}

// Each test sees the state left by SongSetup alone: the engine is reset and both modules are set
// up, then stray values are written and SongSetup runs again.
class SongSetupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SongModuleInit();
    SampleSetup();
    // Leave traces that set-up must overwrite.
    SongNote[3][2][10] = 40;
    // Each trace sits in a table that a later test checks, so a SongSetup that skipped any of
    // these tables would fail there.
    SongSequencePosition[5][7][2] = 3;
    SongSequenceMute[5][7][2][4] = 1;
    SongChannelVolume[2][3] = 0.8f;
    SongFunction[4][9] = 0.5f;
    SongSetup();
  }
};

// Only the product of notes and beats is fixed at 16, not how it splits; by default track t of
// every pattern plays voice t.
TEST_F(SongSetupTest, PatternsAreEmptySixteenStepsWithTrackVoices) {
  for (int p = 0; p < SongPatterns; ++p) {
    EXPECT_EQ(SongNotes[p] * SongBeats[p], 16);
    EXPECT_EQ(SongPatternName[p], "< None >");
    for (int t = 0; t < SongTracks; ++t) {
      EXPECT_EQ(SongVoice[p][t], t);
      for (int s = 0; s < SongPatternSteps; ++s) {
        // ASSERT_EQ in the innermost loops stops at the first bad step instead of flooding the log
        // with thousands of failures.
        ASSERT_EQ(SongNote[p][t][s], 255);
        ASSERT_EQ(SongVolume[p][t][s], 255);
        ASSERT_EQ(SongPan[p][t][s], 0);
      }
    }
  }
  EXPECT_EQ(SongPattern, 0);
  EXPECT_EQ(SongStep, 1);
}

// Every sequence position and song step holds 255, the same value an empty pattern step holds.
TEST_F(SongSetupTest, SequencesAndSongAreEmpty) {
  for (int q = 0; q < SongSequences; ++q) {
    EXPECT_EQ(SongSequenceLength[q], 15);
    EXPECT_EQ(SongSequenceName[q], "< None >");
    for (int pos = 0; pos < SongSequencePositions; ++pos) {
      for (int lane = 0; lane < SongLanes; ++lane) {
        ASSERT_EQ(SongSequencePosition[q][pos][lane], 255);
        for (int t = 0; t < SongTracks; ++t) ASSERT_EQ(SongSequenceMute[q][pos][lane][t], 0);
      }
    }
  }
  for (int k = 0; k < SongSongStepCount; ++k) EXPECT_EQ(SongSongSteps[k], 255);
  EXPECT_EQ(SongSongLength, 8);
  EXPECT_EQ(SongBpm, 130);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_FALSE(SongTimer);
}

// SongChannelMasterSoloMute is 1.0 on every strip, while SongChannelVolume was set to 0.8 in SetUp
// and must read 0.0 again.
TEST_F(SongSetupTest, MixerChannelsAtFaderSeventyAudibleAndMetersZero) {
  for (int b = 0; b < SongBanks; ++b) {
    for (int c = 0; c < SongStrips; ++c) {
      EXPECT_EQ(SongChannelMasterVolume[b][c], 70.0f);
      EXPECT_EQ(SongChannelMasterPan[b][c], 0.0f);
      EXPECT_EQ(SongChannelMasterMute[b][c], 0);
      EXPECT_EQ(SongChannelMasterSolo[b][c], 0);
      EXPECT_EQ(SongChannelMasterSoloMute[b][c], 1.0f);
      EXPECT_EQ(SongChannelVolume[b][c], 0.0f);
    }
  }
  EXPECT_EQ(SongChannelSolo, 255);
}

TEST_F(SongSetupTest, BuiltInCurves) {
  // A reference with the array's bounds in its type keeps the cases below short.
  const float(&F)[SongFunctions][SongFunctionPoints] = SongFunction;
  struct Case {
    int row, i;
    float want;
    float tolerance;
  } cases[] = {
      {16, 0, 0.0f, 0},
      {16, 127, 0.0f, 0},
      {17, 0, 0.0f, 0},
      {17, 127, 1.0f, 0},
      {18, 0, 1.0f, 0},
      {18, 1, 0.9375f, 0},
      {18, 127, 0.000276f, 2e-6f},
      {19, 0, 0.0f, 0},
      {19, 63, 1.0f, 0},
      {19, 64, 1.0f, 0},
      {19, 127, 0.0f, 0},
      {20, 0, 0.0f, 1e-3f},
      {20, 63, 1.0f, 1e-3f},
      {20, 127, 0.0f, 2e-3f},
      {21, 0, 0.0f, 0},
      {21, 64, 1.0f, 1e-4f},
      {21, 127, 0.005f, 1e-3f},
      {22, 0, 0.00006f, 2e-5f},
      {22, 127, 0.9999f, 1e-4f},
  };
  for (const Case& c : cases) {
    // A tolerance of zero asks for exact equality; the other points are checked only to the given
    // distance.
    if (c.tolerance == 0) {
      EXPECT_EQ(F[c.row][c.i], c.want) << "row " << c.row << " point " << c.i;
    } else {
      EXPECT_NEAR(F[c.row][c.i], c.want, c.tolerance) << "row " << c.row << " point " << c.i;
    }
  }
  // The exact arithmetic: single-precision angle steps, double-precision sine, stored as float.
  EXPECT_EQ(F[20][10], static_cast<float>(1.0 - (Sin(42 * static_cast<double>(2.83f)) + 1.0) * 0.5));
  EXPECT_EQ(F[22][10], static_cast<float>(1.0 - (Sin(73 * static_cast<double>(1.415f)) + 1.0) * 0.5));
  // The S-curve starts just before the crest of its sine, so it dips once before rising.
  for (int i = 1; i < SongFunctionPoints; ++i) {
    EXPECT_LT(F[18][i], F[18][i - 1]);
    // The guard exempts the step from point 0 to point 1 of row 22, where the curve dips.
    if (i >= 2) {
      EXPECT_GT(F[22][i], F[22][i - 1]);
    }
  }
  for (int i = 0; i < SongFunctionPoints; ++i) {
    EXPECT_EQ(F[23][i], 0.0f);
    // Row 4 was set to 0.5 in SetUp, so this shows that SongSetup clears the rows beyond the
    // built-in ones as well.
    EXPECT_EQ(F[4][i], 0.0f);
    EXPECT_EQ(SongFunctionCopy[i], 0.0f);
  }
}

}  // namespace
