// The segment volume envelope workspace: copy and paste against the voice, the gain ramp, clip repair and
// smoothing, always computed from the untouched source copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/envelope.h"
#include "engine/sample.h"
#include "fresh_state.h"
#include "headless.h"

namespace {

// Offsets into SegmentVolumeClipPtr of three 128-entry blocks: the computed result, the untouched
// source copy and the backup.
constexpr int kResult = 0, kSource = 128, kBackup = 256;

class EnvelopeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SampleModuleInit();
    FreshEngineState();
    SampleCreate("Untitled", "Untitled", 6144);  // 48 segments
  }
  // Loads the source copy directly (the result is cleared so only computations fill it).
  static void Source(const std::vector<int>& values, int fill = 0) {
    for (int i = 0; i < 128; ++i) {
      // Entries past the end of values take fill, so Source({}, 1000) makes every source entry
      // 1000.
      SegmentVolumeClipPtr[kSource + i] = static_cast<int16_t>(i < static_cast<int>(values.size()) ? values[i] : fill);
      SegmentVolumeClipPtr[kResult + i] = 0;
    }
  }
  static int Result(int i) { return SegmentVolumeClipPtr[kResult + i]; }
};

TEST_F(EnvelopeTest, CopyAndPasteOnlyWholeSegmentsOfAFilledSlot) {
  // Each sample holds its own index minus 3000, so a copied value shows which sample it came from:
  // segment 3 spans samples 384 to 511.
  for (int i = 0; i < 6144; ++i) AudioPtr[0][i] = static_cast<int16_t>(i - 3000);
  SampleVolumeCopy(0, 3);
  for (int i = 0; i < 128; ++i) {
    ASSERT_EQ(SegmentVolumeClipPtr[kResult + i], 384 + i - 3000);
    ASSERT_EQ(SegmentVolumeClipPtr[kSource + i], 384 + i - 3000);
  }
  // Segment 47 spans samples 6016 to 6143, so the paste puts source entry 0 (384 - 3000) at 6016
  // and entry 127 at 6143, while sample 6015 of segment 46 keeps its own value.
  SampleVolumePaste(0, 47);  // the last whole segment
  EXPECT_EQ(AudioPtr[0][47 * 128], 384 - 3000);
  EXPECT_EQ(AudioPtr[0][6143], 511 - 3000);
  EXPECT_EQ(AudioPtr[0][46 * 128 + 127], 46 * 128 + 127 - 3000);

  // Outside the voice, or on an empty slot, nothing moves either way.
  std::vector<int16_t> before(SegmentVolumeClipPtr, SegmentVolumeClipPtr + 515);
  // Every one of these lies outside segments 0 to 47 of the 6144-sample voice.
  for (int seg : {-1, 48, 127, 1000}) {
    SampleVolumeCopy(0, seg);
    SampleVolumePaste(0, seg);
  }
  SampleVolumeCopy(5, 0);
  SampleVolumePaste(5, 0);
  SampleVolumeCopy(9, 0);
  EXPECT_TRUE(std::equal(before.begin(), before.end(), SegmentVolumeClipPtr));
  EXPECT_EQ(AudioPtr[0][0], -3000);
}

TEST_F(EnvelopeTest, ComputeRamp) {
  struct Case {
    const char* what;
    int start, end, cut, boost;
    int source;
    int want0, want64, want127;
  } cases[] = {
      {"all zero reproduces the copy", 0, 0, 0, 0, 1000, 1000, 1000, 1000},
      {"boost 100 doubles", 0, 0, 0, 100, 1000, 2000, 2000, 2000},
      {"boost 100 clamps", 0, 0, 0, 100, 20000, 32767, 32767, 32767},
      {"boost 100 clamps below", 0, 0, 0, 100, -20000, -32767, -32767, -32767},
      {"cut 100 silences", 0, 0, 100, 0, 1000, 0, 0, 0},
      {"ramp up from silence", -100, 0, 0, 0, 1280, 0, 640, 1270},
      {"ramp down to silence", 0, -100, 0, 0, 1280, 1280, 640, 10},
      {"ramp to double", 0, 100, 0, 0, 1280, 1280, 1920, 2550},
  };
  // The ramp's gain steps by i/128, not i/127, so entry 127 stops one step short of the end gain.
  // With start -100 the gains run 0, 64/128 and 127/128, giving 0, 640 and 1270 from 1280; with
  // end 100 they run 1, 1.5 and 1 + 127/128, giving 1280, 1920 and 2550.
  for (const Case& c : cases) {
    Source({}, c.source);
    SampleVolumeCompute(c.start, c.end, c.cut, c.boost);
    EXPECT_EQ(Result(0), c.want0) << c.what;
    EXPECT_EQ(Result(64), c.want64) << c.what;
    EXPECT_EQ(Result(127), c.want127) << c.what;
    // The computation reads the source copy and never writes to it.
    EXPECT_EQ(SegmentVolumeClipPtr[kSource + 5], c.source) << c.what;
  }
}

TEST_F(EnvelopeTest, RepairClip) {
  struct Case {
    const char* what;
    std::vector<int> source;  // rest 0
    float strength;
    std::vector<int> want;  // first results
  } cases[] = {
      {"no clipping halves, truncating", {-3, 3, 1001, -1001, 32766}, 0, {-1, 1, 500, -500, 16383}},
      {"single clipped sample", {100, 32767, 100}, 0, {50, 16383, 50}},
      {"run of five follows both slopes",
       {30000, 32767, 32767, 32767, 32767, 32767, 31000},
       0,
       {15000, 16383, 17075, 16825, 16383, 16383, 15500}},
      {"negative run", {-30000, -32767, -32767, -32767, -31000}, 0, {-15000, -16383, -16383, -16383, -15500}},
      {"strength scales rebuilt samples and clamps",
       {30000, 32767, 32767, 32767, 32767, 32767, 31000},
       200,
       {15000, 32766, 32767, 32767, 32766, 16383, 15500}},
      {"run at the start", {32767, 32767, 32767, 20000}, 0, {16383, 16383, 16383, 10000}},
  };
  for (const Case& c : cases) {
    // Halving truncates toward zero, so -3 gives -1. Entries past the listed ones are 0.
    Source(c.source);
    SampleVolumeRepairClip(c.strength);
    for (size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(Result(static_cast<int>(i)), c.want[i]) << c.what << " [" << i << "]";
    EXPECT_EQ(SegmentVolumeClipPtr[kSource + 1], static_cast<int16_t>(c.source[1])) << c.what;
  }
}

TEST_F(EnvelopeTest, ClippedRunReachingTheEndHasAFlatRightSlope) {
  std::vector<int> v(128, 0);
  v[124] = 30000;
  v[125] = v[126] = v[127] = 32767;
  Source(v);
  // The search returns the last index of the run of equal values starting at the given index. The
  // run of 32767 from 125 stops at the array's end (127). The zeros from 120 stop at 123. The lone
  // 30000 at 124 returns 124.
  EXPECT_EQ(SampleVolumeFindLast(125, 32767), 127);
  EXPECT_EQ(SampleVolumeFindLast(120, 0), 123);
  EXPECT_EQ(SampleVolumeFindLast(124, 30000), 124);
  SampleVolumeRepairClip(0);
  EXPECT_EQ(Result(124), 15000);
  EXPECT_EQ(Result(125), 16383);
  EXPECT_EQ(Result(126), 16383);
  EXPECT_EQ(Result(127), 16383);
}

TEST_F(EnvelopeTest, Smoothing) {
  std::vector<int> spike(128, 0);
  spike[64] = 1000;
  spike[0] = 100;
  spike[1] = 300;
  struct Case {
    const char* what;
    float amount;
    int passes;
    std::vector<std::pair<int, int>> want;  // index, value
  } cases[] = {
      {"amount 0 keeps the copy", 0, 0, {{0, 100}, {1, 300}, {64, 1000}}},
      {"one pass of neighbour means", 200, 0, {{0, 200}, {1, 50}, {2, 150}, {63, 500}, {64, 0}, {65, 500}}},
      {"passes 1 smooths twice", 200, 1, {{62, 250}, {63, 0}, {64, 500}, {65, 0}, {66, 250}}},
      {"half amount blends", 100, 0, {{63, 250}, {64, 500}, {65, 250}}},
      {"negative passes still make one pass", 200, -3, {{63, 500}, {64, 0}}},
  };
  for (const Case& c : cases) {
    // With amount 200 each entry becomes the mean of its two neighbours: entry 64 becomes (0 + 0)
    // / 2 = 0 and entry 63 becomes (0 + 1000) / 2 = 500. Amount 100 blends that mean half and half
    // with the entry, so entry 64 gives (1000 + 0) / 2 = 500. A second pass turns entry 64 into
    // (500 + 500) / 2 = 500.
    Source(spike);
    SampleVolumeRepairSmooth(c.amount, c.passes);
    for (auto [i, v] : c.want) EXPECT_EQ(Result(i), v) << c.what << " [" << i << "]";
    // Every case starts from the same spike, so smoothing must leave all 128 source entries as
    // they were.
    for (int i = 0; i < 128; ++i) ASSERT_EQ(SegmentVolumeClipPtr[kSource + i], spike[i]) << c.what;
  }
  EXPECT_EQ(SegmentVolumeClipPtr[kBackup + 64], 1000);
  Source(spike);
  EXPECT_EQ(SampleVolumeSmooth(0, 127, 0), 200);  // the first sample is its own left neighbour
  EXPECT_EQ(SampleVolumeSmooth(0, 127, 127), 0);
  // Entry 127 is its own right neighbour, so its mean is (0 + 0) / 2 = 0. Entry 65 gives (1000 +
  // 0) / 2 = 500.
  EXPECT_EQ(SampleVolumeSmooth(0, 127, 65), 500);
}

}  // namespace
