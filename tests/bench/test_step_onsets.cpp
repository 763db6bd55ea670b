// How the sequencer benchmark judges the onsets it recorded, on onset lists made up here: a stall of
// the audio driver shifts every later onset for good, and must cost only the onsets heard in its window.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "bench/step_onsets.h"

namespace {

using steponsets::JudgeOnsets;
using steponsets::Stall;

constexpr double kPeriod = 15000.0 / 130;  // ms per step at 130 BPM

// `steps` onsets on the grid, those from step `from` on heard `shift` ms later.
std::vector<double> Onsets(int steps, int from = 0, double shift = 0) {
  std::vector<double> t;
  for (int k = 0; k < steps; k++) t.push_back(1000 + k * kPeriod + (k >= from ? shift : 0));
  return t;
}

// A stall of 117 ms just after step 300 of 1,000: steps 301 on are heard 117 ms late. The four heard
// in the stall and the 500 ms after it are left out; every other onset lies on its neighbours' grid,
// and the period is the grid's. One grid through all the onsets would put most of them tens of
// milliseconds off.
TEST(StepOnsets, AStallCostsOnlyTheOnsetsInItsWindow) {
  const std::vector<double> heard = Onsets(1000, 301, 117);
  const double at = heard[300] + 10;
  const steponsets::Judgement j = JudgeOnsets(heard, {Stall{at, at + 117}}, 500);
  EXPECT_EQ(j.leftOut, 4);
  EXPECT_EQ(j.tooFewNeighbours, 0);
  ASSERT_EQ(j.offGrid.size(), 996u);
  EXPECT_LT(*std::max_element(j.offGrid.begin(), j.offGrid.end()), 1e-6);
  EXPECT_NEAR(j.period, kPeriod, 1e-9);
}

// One onset 5 ms late among onsets on the grid: it is 5 ms off its neighbours' grid, and it is the
// worst; each neighbour, whose grid it bends a little, stays well under that.
TEST(StepOnsets, ALateOnsetIsMeasuredAgainstItsNeighbours) {
  std::vector<double> heard = Onsets(100);
  heard[50] += 5;
  const steponsets::Judgement j = JudgeOnsets(heard, {}, 500);
  ASSERT_EQ(j.offGrid.size(), 100u);
  EXPECT_NEAR(j.offGrid[50], 5.0, 1e-9);
  for (int k = 0; k < 100; k++) {
    if (k != 50) {
      EXPECT_LT(j.offGrid[k], 1.0) << k;
    }
  }
}

// Onsets between two stalls close together keep fewer than eight neighbours, and so does every onset
// of a list of five: they are counted, not judged. Too short a list judges nothing, and no list at all is no failure.
TEST(StepOnsets, OnsetsWithTooFewNeighboursAreCountedNotJudged) {
  const std::vector<double> heard = Onsets(100);
  const std::vector<Stall> stalls = {{heard[40] - 0.5, heard[44] + 0.5}, {heard[50] - 0.5, heard[54] + 0.5}};
  const struct {
    const char* name;
    std::vector<double> heard;
    std::vector<Stall> stalls;
    int leftOut, tooFew, judged;
    double period;
  } cases[] = {
      {"steps 45 to 49 between two stalls", heard, stalls, 10, 5, 85, kPeriod},
      {"five onsets", Onsets(5), {}, 0, 5, 0, kPeriod},
      {"no onsets", {}, {}, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const steponsets::Judgement j = JudgeOnsets(c.heard, c.stalls, 0);
    EXPECT_EQ(j.leftOut, c.leftOut);
    EXPECT_EQ(j.tooFewNeighbours, c.tooFew);
    EXPECT_EQ(static_cast<int>(j.offGrid.size()), c.judged);
    EXPECT_NEAR(j.period, c.period, 1e-9);
  }
}

}  // namespace
