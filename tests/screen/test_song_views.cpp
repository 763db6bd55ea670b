// The pattern grid, the sequence positions, the lanes of a position and the song list on the headless
// draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/song.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/song_views.h"

using headless::DrawCall;

namespace {

class SongViews : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SongModuleInit();
    SongSetup();
    DataModuleInit();
    DataSetup();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColLo (0,95,0), UIColMed (0,175,0)
    UICurrentPage = 7;
    UISubPages[7] = 0;
    UIPageControl[7][0] = -1;
    SongPattern = SongSequence = SongSequenceStep = SongSequencePattern = SongSequencePlayhead = 0;
    SongSongLength = 8;
    SongSongPlayhead = 0;
    SongPlaying = 0;
    headless::ClearDrawCalls();
  }
  // The page painter leaves the interface colour set before each control; the unfocused cursor
  // outline is drawn in it.
  static void Paint(TControl& c) {
    UICol.SetFG();
    UIDrawPattern(c);
  }
  void TearDown() override {
    SongSetup();
    SongSongLength = 8;
    SongSequence = 0;
  }
  // A 4 x 4 pattern grid 329 pixels wide (20 per step) and 176 high (20 per track).
  static TControl Grid() {
    TControl c;
    c.Control = 108;
    c.ControlRef = 5;
    c.X = 10;
    c.Y = 50;
    c.Width = 329;
    c.Height = 176;
    c.n_Min = 4;
    c.n_Max = 4;
    return c;
  }
  static TControl Box(int kind, int w, int h) {
    TControl c;
    c.Control = kind;
    c.X = 10;
    c.Y = 50;
    c.Width = w;
    c.Height = h;
    return c;
  }
  static std::vector<DrawCall> Calls(DrawCall::Kind kind) {
    std::vector<DrawCall> out;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == kind) out.push_back(d);
    return out;
  }
  static std::vector<std::string> Texts() {
    std::vector<std::string> out;
    for (const auto& d : Calls(DrawCall::Text)) out.push_back(d.text);
    return out;
  }
  static std::vector<DrawCall> Orange() {
    std::vector<DrawCall> out;
    for (const auto& d : Calls(DrawCall::Line))
      if (d.r == 255 && d.g == 100 && d.b == 0) out.push_back(d);
    return out;
  }
  // Filled rectangles in the middle shade: the volume bars of the grid.
  static std::vector<DrawCall> MedRects() {
    std::vector<DrawCall> out;
    for (const auto& d : Calls(DrawCall::Rect))
      if (d.g == 175) out.push_back(d);
    return out;
  }
};

TEST_F(SongViews, EmptyCellDrawsNothingWhateverItsVolumeAndPan) {
  TControl c = Grid();
  SongVolume[0][2][3] = 12;
  SongPan[0][2][3] = 80;
  Paint(c);
  EXPECT_TRUE(Orange().empty());
  EXPECT_TRUE(MedRects().empty());
}

// Volume 0 gives a bar of no height; 255 fills rh - 15 pixels from the box top; the pan tick sits half
// a box from the centre at -100 and +100.
TEST_F(SongViews, NoteShowsItsVolumeBarAndPanTick) {
  struct Case {
    int volume, pan;
    float barTop, barHeight, tickOffset;
  };
  // rh = 20, cw = 20, off = 12 - 4 = 8, bw = 12, half = 6, co = 14; track 1 at ry = 70, step 2 at sx = 40.
  for (Case k : {Case{255, -100, 78, 5, -6}, Case{0, 100, 83, 0, 6}, Case{255, 0, 78, 5, 0}}) {
    headless::ClearDrawCalls();
    SongSetNote(0, 1, 2, 60, static_cast<uint8_t>(k.volume), k.pan);
    TControl c = Grid();
    Paint(c);
    auto bars = MedRects();
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_FLOAT_EQ(bars[0].x, 10 + 8 + 1 + 40);
    EXPECT_FLOAT_EQ(bars[0].y, k.barTop);
    EXPECT_FLOAT_EQ(bars[0].y2, k.barHeight);
    auto ticks = Orange();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_FLOAT_EQ(ticks[0].x, 10 + 14 + 40 + k.tickOffset);
    EXPECT_FLOAT_EQ(ticks[0].y, 70 + 20 - 20);
  }
}

// The step count is held to 1..64 and boxes keep a width of at least one pixel, whatever the grid's
// time values and size; cells past the steps drawn are not read.
TEST_F(SongViews, GridStepCountAndBoxWidthAreHeld) {
  for (int s = 0; s < 64; s++) SongSetNote(0, 0, s, 60, 255, 0);
  struct Case {
    int nMin, nMax, width;
    size_t notes;
  };
  for (Case k : {Case{0, 4, 329, 1}, Case{9, 9, 329, 64}, Case{-3, 5, 329, 1}, Case{8, 8, 40, 64}}) {
    headless::ClearDrawCalls();
    TControl c = Grid();
    c.n_Min = k.nMin;
    c.n_Max = k.nMax;
    c.Width = k.width;
    Paint(c);
    EXPECT_EQ(Orange().size(), k.notes) << k.nMin << "x" << k.nMax;
    for (const auto& d : Calls(DrawCall::Rect)) EXPECT_GE(d.x2, 0.0f);
  }
}

TEST_F(SongViews, FocusedGridFillsTheCursorColumn) {
  TControl c = Grid();
  c.thumbX = 2;
  c.thumbY = 1;
  auto cursorColumn = [] {
    for (const auto& d : Calls(DrawCall::Rect))
      if (d.g == 95 && d.x == 10 + 40 + 4 && d.y == 50 && d.x2 == 20 && d.y2 == 160) return true;
    return false;
  };
  Paint(c);
  EXPECT_FALSE(cursorColumn());
  UIPageControl[7][0] = c.ControlRef;
  headless::ClearDrawCalls();
  Paint(c);
  EXPECT_TRUE(cursorColumn());
}

TEST_F(SongViews, SequenceCellsStopAtTheLengthAndAreLabelledByPosition) {
  TControl c = Box(113, 400, 200);
  SongSequencePosition[0][3][1] = 2;
  SongPatternName[2] = "LONGNAME12";
  UIDrawSequences(c);
  std::vector<std::string> expected;
  for (int p = 0; p <= 15; p++) {
    expected.push_back(std::to_string(p) + ":");
    if (p == 3) expected.push_back("LONGNAME");
  }
  EXPECT_EQ(Texts(), expected);
  SongSequenceLength[0] = 31;
  headless::ClearDrawCalls();
  UIDrawSequences(c);
  EXPECT_EQ(Texts().back(), "31:");
}

// Pattern, sequence and song-entry numbers outside their tables show as empty.
TEST_F(SongViews, NumbersOutsideTheirTablesShowAsEmpty) {
  SongSequencePosition[0][0][0] = 40;
  TControl seq = Box(113, 400, 200);
  UIDrawSequences(seq);
  for (const auto& t : Texts()) EXPECT_EQ(t.back(), ':') << t;
  SongSequence = 77;
  headless::ClearDrawCalls();
  UIDrawSequences(seq);
  EXPECT_TRUE(Texts().empty());
  TControl lanes = Box(112, 300, 400);
  headless::ClearDrawCalls();
  UIDrawSongPattern(lanes);
  EXPECT_EQ(Texts(), (std::vector<std::string>{"Add", "-A-", "Add", "-B-", "Add", "-C-", "Add", "-D-"}));
  SongSongSteps[0] = 99;
  TControl song = Box(111, 300, 90);
  headless::ClearDrawCalls();
  UIDrawSong(song);
  EXPECT_EQ(Texts()[0], "---");
}

TEST_F(SongViews, LanesShowTheirPatternsAndMutes) {
  SongSequencePosition[0][0][1] = 3;
  SongPatternName[3] = "DRUMS";
  SongSequencePosition[0][0][2] = 4;
  SongSetNote(3, 0, 0, 60, 255, 0);
  SongSetNote(3, 1, 0, 60, 255, 0);
  SongSequenceMute[0][0][1][1] = 1;
  TControl c = Box(112, 300, 400);
  UIDrawSongPattern(c);
  auto texts = Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-B-p:3 DRUMS"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-C-Pattern:4"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "-D-"), texts.end());
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "-"), 1) << "one muted track";
  EXPECT_EQ(std::count(texts.begin(), texts.end(), "M"), 15);
  int mutedLines = 0;
  for (const auto& d : Calls(DrawCall::Rect)) mutedLines += d.y2 == 1.0f ? 1 : 0;
  EXPECT_EQ(mutedLines, 1);
}

TEST_F(SongViews, SongListRowsAndPlayingSuffix) {
  SongSongSteps[0] = 2;
  SongSequenceName[2] = "INTRO";
  SongSongLength = 0;
  TControl c = Box(111, 300, 90);
  UIDrawSong(c);
  auto bars = Calls(DrawCall::Rect);
  ASSERT_EQ(bars.size(), 1u);
  EXPECT_FLOAT_EQ(bars[0].y2, 88);  // one row the control's full height
  EXPECT_EQ(Texts(), std::vector<std::string>{"Seq:2, INTRO"});
  SongPlaying = 4;
  SongSongSequenceStep = 3;
  headless::ClearDrawCalls();
  UIDrawSong(c);
  EXPECT_EQ(Texts(), std::vector<std::string>{"Seq:2, INTRO,  playing 3 of 15"});
  // A length above the table is held to its 32 rows.
  SongSongLength = 200;
  SongPlaying = 0;
  headless::ClearDrawCalls();
  UIDrawSong(c);
  EXPECT_EQ(Texts().size(), 32u);
}

}  // namespace
