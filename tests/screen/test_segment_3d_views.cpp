// The oblique segment stack on the headless draw list: the guards that leave the outline alone, the
// exact points of a known sample, the colour of each row, a short voice, the range dimming and the
// band the filled style's curtain covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/sample.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/segment_3d_views.h"
#include "screen/ui_draw.h"
#include "view_fixture.h"

using headless::DrawCall;

namespace {

class Segment3d : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    UIDisplayType = 1;
  }
  void TearDown() override {
    ViewFixture::TearDown();
    UIDisplayType = 1;
  }
  // A silent voice of `frames` frames in slot 0.
  static void MakeVoice(int frames) {
    SampleCreate("test", "test", frames);
    std::fill_n(AudioPtr[0], frames, int16_t{0});
  }
  // 258 x 62 at (10, 20): points 1 pixel apart, rows rising 0.15625 per point, 3276 sample units a
  // pixel, row 0's right end at (267, 51).
  static TControl View(int kind) {
    TControl c;
    c.Control = kind;
    c.X = 10;
    c.Y = 20;
    c.Width = 258;
    c.Height = 62;
    c.n_Min = -1;
    c.n_Max = -1;
    return c;
  }
  static bool Black(const DrawCall& d) { return d.r == 0 && d.g == 0 && d.b == 0; }
  static bool Outline(const DrawCall& d) { return d.r == 0 && d.g == 95 && d.b == 0 && d.lineWidth == 1; }
  // The lines of the curves: neither the black curtain nor the outline (the first four lines).
  static std::vector<DrawCall> CurveLines() {
    auto lines = Lines();
    std::vector<DrawCall> out;
    for (size_t i = 4; i < lines.size(); i++)
      if (!Black(lines[i])) out.push_back(lines[i]);
    return out;
  }
};

TEST_F(Segment3d, GuardsLeaveTheOutlineOnly) {
  struct Case {
    const char* name;
    int frames;  // 0: empty slot
    int height;
    int type;
  } cases[] = {{"empty slot", 0, 62, 1},
               {"empty slot filled", 0, 62, 2},
               {"5 pixels high", 16384, 5, 2},
               {"no height", 16384, 0, 1}};
  for (const Case& tc : cases) {
    SampleSetup();
    if (tc.frames > 0) MakeVoice(tc.frames);
    UIDisplayType = tc.type;
    for (int kind : {GuiWave3d, GuiWave3dRange}) {
      headless::ClearDrawCalls();
      TControl c = View(kind);
      c.Height = tc.height;
      UIDrawControl(c);
      auto lines = Lines();
      ASSERT_EQ(lines.size(), 4u) << tc.name;
      for (const DrawCall& d : lines) EXPECT_TRUE(Outline(d)) << tc.name;
      EXPECT_FLOAT_EQ(lines[0].x, 10) << tc.name;
      EXPECT_FLOAT_EQ(lines[0].x2, 10 + 257) << tc.name;
    }
  }
}

// Sample 100 of segment 5 (row 122) lifted by two pixels lands at point 27 of its row.
TEST_F(Segment3d, KnownSampleLandsOnItsPoint) {
  MakeVoice(16384);
  AudioPtr[0][5 * 128 + 100] = 2 * 3276;
  TControl c = View(GuiWave3d);
  UIDrawControl(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 128u * 127u);
  // Row 122, line i ends at point i + 1: the line to point 27 is the row's 27th.
  const DrawCall& to = lines[122 * 127 + 26];
  EXPECT_FLOAT_EQ(to.x2, 267 - 122 - 27);
  EXPECT_FLOAT_EQ(to.y2, 20 + 122 + 31 - 0.15625f * 27 - 2);
  const DrawCall& from = lines[122 * 127 + 27];
  EXPECT_FLOAT_EQ(from.x, 118);
  EXPECT_FLOAT_EQ(from.y, to.y2);
  // Row 0 (segment 127) begins at the right end and rises to the left.
  EXPECT_FLOAT_EQ(lines[0].x, 267);
  EXPECT_FLOAT_EQ(lines[0].y, 51);
  EXPECT_FLOAT_EQ(lines[126].x2, 267 - 127);
  EXPECT_FLOAT_EQ(lines[126].y2, 51 - 0.15625f * 127);
}

TEST_F(Segment3d, RowsRampFromBackToFrontAndTheCurrentSegmentIsRed) {
  MakeVoice(16384);
  UICurrentSegment = 10;  // row 117
  TControl c = View(GuiWave3d);
  UIDrawControl(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 128u * 127u);
  auto colour = [&lines](int row) {
    const DrawCall& d = lines[row * 127];
    return std::vector<int>{d.r, d.g, d.b};
  };
  EXPECT_EQ(colour(0), (std::vector<int>{0, 95, 0}));       // the back row in UIColLo
  EXPECT_EQ(colour(127), (std::vector<int>{40, 255, 40}));  // the front row in UIColHi
  EXPECT_EQ(colour(64), (std::vector<int>{20, 175, 20}));   // 64 / 127 of the way: truncated
  EXPECT_EQ(colour(117), (std::vector<int>{255, 0, 0}));
}

// 48 segments: rows 80 to 127 only; in the filled style every row still gets its flat curtain.
TEST_F(Segment3d, ShortVoiceDrawsItsOwnRowsAndEveryCurtain) {
  MakeVoice(6144);
  TControl c = View(GuiWave3d);
  UIDrawControl(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 48u * 127u);
  EXPECT_FLOAT_EQ(lines[0].x, 267 - 80);  // the first row drawn is row 80

  headless::ClearDrawCalls();
  UIDisplayType = 2;
  UIDrawControl(c);
  EXPECT_EQ(CurveLines().size(), 48u * 127u);
  int curtain = 0;
  for (const DrawCall& d : headless::DrawCalls()) curtain += d.kind == DrawCall::Quad && Black(d) ? 1 : 0;
  EXPECT_EQ(curtain, 128 * 127);
}

// A voice ending inside a segment: the lines to points past its end are left out.
TEST_F(Segment3d, PartialLastSegmentShowsItsExistingPart) {
  MakeVoice(128 * 3 + 50);  // segment 3 holds samples 0..49: points 78..127 of row 124
  TControl c = View(GuiWave3d);
  UIDrawControl(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 3u * 127u + 50u);
  EXPECT_FLOAT_EQ(lines[0].x2, 267 - 124 - 78);
}

TEST_F(Segment3d, UnknownDisplayTypeDrawsAsNormal) {
  MakeVoice(16384);
  for (int type : {0, 3, -1}) {
    headless::ClearDrawCalls();
    UIDisplayType = type;
    TControl c = View(GuiWave3d);
    UIDrawControl(c);
    for (const DrawCall& d : Lines()) ASSERT_FALSE(Black(d)) << type;
  }
}

TEST_F(Segment3d, RangeViewDimsSegmentsOutsideTheRun) {
  MakeVoice(16384);
  UICurrentSegment = 9;
  TControl c = View(GuiWave3dRange);
  c.n_Min = 5;
  c.n_Max = 5;
  UIDrawControl(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 128u * 127u);
  for (int r = 0; r < 128; r++) {
    const DrawCall& d = lines[r * 127];
    const int s = 127 - r;
    if (s == 9) {
      EXPECT_EQ(d.r, 255) << s;
    } else if (s == 5) {
      EXPECT_EQ(d.g, 95 + (255 - 95) * r / 127) << s;  // the ramp colour of row 122
    } else {
      EXPECT_EQ(d.g, 95) << s;
      EXPECT_EQ(d.r, 0) << s;
    }
  }
  for (const DrawCall& d : Lines()) EXPECT_FALSE(Black(d));  // no curtain, whatever the display type
}

// Under each line of a row the filled style's curtain covers the band from 0.5 to 24.5 pixels below
// it (in the pixel-centre terms of lines; half a pixel lower in the pixel-edge terms of filled shapes),
// before the row's own curve is drawn over it. Where the next row's curtain, which comes later, starts
// lower within that band across the same width, this one ends on the very edge where that one starts:
// the band stays covered, without a pixel filled twice. Rows and curves are drawn in layers.
TEST_F(Segment3d, CurtainCoversTheBandBelowEachLine) {
  MakeVoice(16384);
  AudioPtr[0][127 * 128 + 120] = -9000;  // a dip in the back row, below where row 1 lies
  UIDisplayType = 2;
  TControl c = View(GuiWave3d);
  UIDrawControl(c);
  const auto& calls = headless::DrawCalls();
  // The quads and curve lines of the back row (row 0) and of row 1, in drawing order.
  std::vector<DrawCall> quads[2], curve[2];
  int row = -1;
  bool inCurve = true;
  for (size_t i = 4; i < calls.size(); i++) {
    const DrawCall& d = calls[i];
    if (d.kind == DrawCall::Quad) {
      if (inCurve) ++row;
      inCurve = false;
      if (row < 2) quads[row].push_back(d);
    } else if (d.kind == DrawCall::Line && !Black(d)) {
      inCurve = true;
      if (row >= 0 && row < 2) curve[row].push_back(d);
    }
  }
  ASSERT_EQ(quads[0].size(), 127u);
  ASSERT_EQ(curve[0].size(), 127u);
  ASSERT_EQ(quads[1].size(), 127u);
  EXPECT_EQ(calls.front().kind, DrawCall::Line);
  int layersBegin = 0, layersEnd = 0;
  for (const DrawCall& d : calls) {
    layersBegin += d.kind == DrawCall::LayersBegin ? 1 : 0;
    layersEnd += d.kind == DrawCall::LayersEnd ? 1 : 0;
  }
  EXPECT_EQ(layersBegin, 1);
  EXPECT_EQ(layersEnd, 1);
  EXPECT_EQ(calls.back().kind, DrawCall::LayersEnd);

  int shortened = 0;
  for (int i = 0; i < 127; i++) {
    const DrawCall& l = curve[0][i];
    const DrawCall& q = quads[0][i];
    EXPECT_TRUE(Black(q));
    EXPECT_FLOAT_EQ(q.x, l.x + 0.5f);
    EXPECT_FLOAT_EQ(q.x2, l.x2 + 0.5f);
    EXPECT_FLOAT_EQ(q.x3, l.x2 + 0.5f);
    EXPECT_FLOAT_EQ(q.x4, l.x + 0.5f);
    EXPECT_FLOAT_EQ(q.y - (l.y + 0.5f), CurtainTop) << i;
    EXPECT_FLOAT_EQ(q.y2 - (l.y2 + 0.5f), CurtainTop) << i;
    if (q.y3 - (l.y2 + 0.5f) == CurtainBottom && q.y4 - (l.y + 0.5f) == CurtainBottom) continue;
    // Shortened: it ends where row 1's curtain under the same width begins, and that lies in its band.
    ++shortened;
    ASSERT_GE(i, 1) << "the row's first line has no curtain in front of it";
    const DrawCall& next = quads[1][i - 1];
    EXPECT_EQ(next.x, q.x) << i;
    EXPECT_EQ(next.x2, q.x2) << i;
    EXPECT_EQ(q.y4, next.y) << i;
    EXPECT_EQ(q.y3, next.y2) << i;
    EXPECT_GE(next.y, q.y) << i;
    EXPECT_GE(next.y2, q.y2) << i;
    EXPECT_LE(next.y - (l.y + 0.5f), CurtainBottom) << i;
    EXPECT_LE(next.y2 - (l.y2 + 0.5f), CurtainBottom) << i;
  }
  // A silent row lies a pixel above the next one: all its curtains but the first end on the next one's
  // top, except the two on either side of the dip.
  EXPECT_EQ(shortened, 124);
  EXPECT_FLOAT_EQ(curve[0][0].x, 267);
  EXPECT_FLOAT_EQ(GetLineWidth(), 1.0f);
  EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
}

}  // namespace
