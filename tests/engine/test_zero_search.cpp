// The range guard of the voice tools and the zero-sample search of the loop page, on small voices.
#include <gtest/gtest.h>

#include <vector>

#include "engine/sample.h"
#include "engine/zero_search.h"
#include "headless.h"

namespace {

class ZeroSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleModuleInit();
    SampleSetup();
  }
  // Slot 0 holds exactly `values`.
  static void Voice(const std::vector<int>& values) {
    SampleCurrentVoice = 0;
    SampleCreate("t", "t", static_cast<int>(values.size()));
    for (size_t i = 0; i < values.size(); ++i) AudioPtr[0][i] = static_cast<int16_t>(values[i]);
  }
};

TEST_F(ZeroSearchTest, RangeGuard) {
  Voice(std::vector<int>(100, 0));
  struct Case {
    int first, last, valid;
  } cases[] = {
      {0, 99, 1},  {0, 0, 1},     {99, 99, 1}, {10, 20, 1},  // inside, both ends inclusive
      {-1, -1, 0}, {-1, 50, 0},                              // no selection, or a start before the voice
      {0, 100, 0}, {100, 100, 0},                            // past the last sample
      {20, 10, 0},                                           // ends crossed
  };
  for (const Case& c : cases) EXPECT_EQ(SampleRangeValid(0, c.first, c.last), c.valid) << c.first << ".." << c.last;
  EXPECT_EQ(SampleRangeValid(1, 0, 0), 0) << "empty slot";
  EXPECT_EQ(SampleRangeValid(-1, 0, 0), 0);
  EXPECT_EQ(SampleRangeValid(8, 0, 0), 0);
}

TEST_F(ZeroSearchTest, FindsAZeroRightAfterAPositiveSample) {
  //            0  1  2   3  4  5  6  7  8  9
  Voice({5, 0, -3, 0, 0, 4, 0, 7, 0, 2});
  struct Case {
    int from, to, hit;
  } cases[] = {
      {2, 9, 6},              // 3 follows a negative, 4 a zero: passed over
      {7, 9, 8},  {9, 0, 8},  // downwards: 8 is examined right after 9 (value 2)
      {6, 0, 4},              // 6 examined first (before = 0: no hit), then 5 (4), then 4 (0 after 4)
      {3, 0, -1},             // downwards 1 follows 2 (-3): passed over
      {0, 1, 1},              // upwards 1 follows 0 (5)
      {1, 1, -1},             // the first sample examined is never a hit
  };
  for (const Case& c : cases) EXPECT_EQ(SampleZeroSearch(0, c.from, c.to), c.hit) << c.from << ".." << c.to;
}

TEST_F(ZeroSearchTest, PositionZeroIsNoHit) {
  Voice({0, 3, 3});
  EXPECT_EQ(SampleZeroSearch(0, 2, 0), -1);
}

TEST_F(ZeroSearchTest, TheWorkedBackwardSearch) {
  std::vector<int> v(40, 1);
  v[20] = 0;
  v[21] = 4;
  Voice(v);
  EXPECT_EQ(SampleZeroSearch(0, 21, 0), 20);
}

TEST_F(ZeroSearchTest, ReadsNothingOutsideTheVoice) {
  Voice({3, 0, 3});
  EXPECT_EQ(SampleZeroSearch(0, -5, 10), 1);
  EXPECT_EQ(SampleZeroSearch(0, 50, 60), -1);
  EXPECT_EQ(SampleZeroSearch(0, -3, -1), -1);
  EXPECT_EQ(SampleZeroSearch(2, 0, 10), -1) << "empty slot";
}

// A stereo voice is searched frame by frame in its first channel, up to its last frame: the hit is the
// frame the loop will start or end on. Its second channel, zero after positive in every other word,
// is never taken for a hit.
TEST_F(ZeroSearchTest, AStereoVoiceIsSearchedByFramesInItsFirstChannel) {
  SampleCurrentVoice = 0;
  SampleCreate("t", "t", 1);
  Sample[0] = CreateAudioSample(1000, 48000, SF_STEREO16LE);
  AudioPtr[0] = Sample[0]->samples;
  for (int f = 0; f < 1000; ++f) {
    AudioPtr[0][2 * f] = static_cast<int16_t>(f == 300 || f == 999 ? 0 : 100);
    AudioPtr[0][2 * f + 1] = 0;
  }
  struct Case {
    int from, to, hit;
  } cases[] = {{0, 999, 300}, {998, 0, 300}, {301, 999, 999}, {301, 998, -1}};
  for (const Case& c : cases) EXPECT_EQ(SampleZeroSearch(0, c.from, c.to), c.hit) << c.from << ".." << c.to;
}

}  // namespace
