// The rotatable 3-D views on the headless draw list: projected points at known angles (a plain wave
// seen from the front, curves collapsed to lines stacked by depth seen from the side), the spacing and
// zoom, the guards, the end of the voice and the stride through a long voice.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "engine/sample.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/ui_draw.h"
#include "screen/voice_3d_views.h"
#include "view_fixture.h"

using headless::DrawCall;

namespace {

class Voice3d : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    UICurrentSegment = 127;
    UI3dRes = 30;    // depth step 1/4
    UI3dZoom = 100;  // 10 pixels a unit
  }
  void TearDown() override {
    ViewFixture::TearDown();
    UI3dRes = 30;
    UI3dZoom = 100;
  }
  static void MakeVoice(int frames, int value = 0) {
    SampleCreate("test", "test", frames);
    std::fill_n(AudioPtr[0], frames, static_cast<int16_t>(value));
  }
  // 800 x 160 at (0, 0), centre (400, 80). Yaw 90 is a click at x 400; pitch 90 at y 60, pitch 0 at
  // the bottom edge (y 160).
  static TControl View(int kind, int clickY) {
    TControl c;
    c.Control = kind;
    c.Width = 800;
    c.Height = 160;
    c.n_Min = 400;
    c.n_Max = clickY;
    return c;
  }
};

TEST_F(Voice3d, GuardsDrawNothing) {
  struct Case {
    const char* name;
    int frames, width, height;
  } cases[] = {{"empty slot", 0, 800, 160},
               {"no width", 16384, 0, 160},
               {"no height", 16384, 800, 0},
               {"negative width", 16384, -5, 160}};
  for (const Case& tc : cases) {
    SampleSetup();
    if (tc.frames > 0) MakeVoice(tc.frames, 1000);
    for (int kind : {GuiWaveTrue3d, GuiWaveTrue3dCircle}) {
      headless::ClearDrawCalls();
      TControl c = View(kind, 60);
      c.Width = tc.width;
      c.Height = tc.height;
      c.n_Min = tc.width / 2;
      c.n_Max = tc.height / 2;
      UIDrawControl(c);
      EXPECT_TRUE(headless::DrawCalls().empty()) << tc.name;
      EXPECT_FLOAT_EQ(GetAlpha(), 1.0f) << tc.name;
    }
  }
}

// Yaw 90, pitch 90: every curve is the plain wave, sample position across and positive values up,
// all curves on top of one another.
TEST_F(Voice3d, FromTheFrontEveryCurveIsThePlainWave) {
  MakeVoice(256);
  AudioPtr[0][10] = 6000;        // two units up
  AudioPtr[0][128 + 10] = 6000;  // the same point of the second curve
  TControl c = View(GuiWaveTrue3d, 60);
  UIDrawControl(c);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 127u + 126u);
  for (int curve : {0, 1}) {
    const DrawCall& to10 = lines[curve * 127 + 9];  // drawn from point 10 back to point 9
    EXPECT_FLOAT_EQ(to10.x, 196) << curve;          // 400 + (10 - 63) / 2.6 * 10
    EXPECT_FLOAT_EQ(to10.y, 60) << curve;           // 80 - 2 * 10
    EXPECT_FLOAT_EQ(to10.x2, 192) << curve;         // 400 + (9 - 63) / 2.6 * 10
    EXPECT_FLOAT_EQ(to10.y2, 80) << curve;
  }
}

struct DepthCase {
  int spacing;
  int y0, y3;  // y of the first and the last of four curves
};

// Yaw 90, pitch 0: each curve collapses to a horizontal line, later curves higher; the spacing fader
// sets the depth step 10 / (70 - spacing), held to the fader's 10..50.
TEST_F(Voice3d, FromTheSideCurvesAreLinesStackedByDepth) {
  const DepthCase cases[] = {
      {30, 85, 77},               // steps of 1/4: depths -1/2 and +1/4
      {50, 90, 75},               // steps of 1/2
      {10, 83, 78},               // steps of 1/6
      {70, 90, 75},               // past the fader: as 50
      {90, 90, 75}, {0, 83, 78},  // below it: as 10
  };
  MakeVoice(512, 5000);
  for (const DepthCase& dc : cases) {
    headless::ClearDrawCalls();
    UI3dRes = dc.spacing;
    TControl c = View(GuiWaveTrue3d, 160);
    UIDrawControl(c);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 4u * 127u - 1u) << dc.spacing;
    // Every point of a curve but its last shares the curve's depth.
    for (int j = 0; j < 126; j++) {
      EXPECT_FLOAT_EQ(lines[j].y, dc.y0) << dc.spacing << " point " << j;
      EXPECT_FLOAT_EQ(lines[3 * 127 + std::min(j, 124)].y2, dc.y3) << dc.spacing << " point " << j;
    }
  }
}

// Zoom 40: a full-scale sample on the circle lies about 65.5 pixels from the centre.
TEST_F(Voice3d, CircleOfAFullScaleCurveAtZoom40) {
  MakeVoice(128, 32767);
  UI3dZoom = 40;
  TControl c = View(GuiWaveTrue3dCircle, 60);
  UIDrawControl(c);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 126u);  // the voice's last sample gets no line
  float nearest = 1e9f, farthest = 0;
  for (const DrawCall& d : lines) {
    const float r = std::hypot(d.x - 400, d.y - 80);
    nearest = std::min(nearest, r);
    farthest = std::max(farthest, r);
  }
  EXPECT_LE(farthest, 65.54f + 1.5f);
  EXPECT_GE(nearest, 65.54f - 1.5f);
  // A quarter turn in: point 32 lies at 91.4 degrees, just left of straight down.
  EXPECT_FLOAT_EQ(lines[31].x, 398);
  EXPECT_FLOAT_EQ(lines[31].y, 145);
}

TEST_F(Voice3d, ShortLastCurveEndsWithTheVoice) {
  MakeVoice(200, 100);
  TControl c = View(GuiWaveTrue3d, 60);
  UIDrawControl(c);
  EXPECT_EQ(Lines().size(), 127u + 70u);  // second curve: points 1..71, the last sample without a line
}

TEST_F(Voice3d, CurvesRampFromDarkToBrightWithTheCurrentSegmentRed) {
  MakeVoice(512, 100);
  UICurrentSegment = 2;
  TControl c = View(GuiWaveTrue3d, 60);
  UIDrawControl(c);
  auto lines = Lines();
  ASSERT_EQ(lines.size(), 4u * 127u - 1u);
  auto rgb = [](const DrawCall& d) { return std::vector<int>{d.r, d.g, d.b}; };
  EXPECT_EQ(rgb(lines[0]), (std::vector<int>{0, 95, 0}));
  EXPECT_EQ(rgb(lines[127]), (std::vector<int>{10, 135, 10}));  // a quarter of the way
  EXPECT_EQ(rgb(lines[2 * 127]), (std::vector<int>{255, 0, 0}));
  for (const DrawCall& d : lines) EXPECT_FLOAT_EQ(d.alpha, 0.7f);
  EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
}

// A long loaded file: at most 512 curves, laid out in depth as a voice of that many curves.
TEST_F(Voice3d, LongVoiceStridesThroughAtMost512Curves) {
  auto extent = [](int frames) {
    headless::ClearDrawCalls();
    MakeVoice(frames, 100);
    TControl c = View(GuiWaveTrue3d, 2000);
    c.Height = 2000;  // tall enough for the whole depth: centre at y 1000
    UIDrawControl(c);
    auto lines = Lines();
    float top = 1e9f, bottom = -1e9f;
    for (const DrawCall& d : lines) {
      top = std::min(top, d.y);
      bottom = std::max(bottom, d.y);
    }
    return std::vector<float>{static_cast<float>(lines.size()), top, bottom};
  };
  const auto reference = extent(65536);
  EXPECT_EQ(reference[0], 512 * 127 - 1);
  const auto doubled = extent(131072);
  EXPECT_EQ(doubled[0], 512 * 127);
  EXPECT_EQ(doubled[2], reference[2]);
  // The top differs by the one depth step of the last curve's end, drawn only where it is not the
  // voice's last sample.
  EXPECT_NEAR(doubled[1], reference[1], 3.0f);  // 2.5 pixels and the truncation
  const auto odd = extent(65536 + 300);         // 515 curves: every second one, the last cut short
  EXPECT_EQ(odd[0], 257 * 127 + 42);
}

// Whatever the angle, nothing is drawn outside the view: a line reaching past it is cut at its edge.
TEST_F(Voice3d, LinesStayInsideTheView) {
  MakeVoice(65536, 20000);
  for (int kind : {GuiWaveTrue3d, GuiWaveTrue3dCircle}) {
    for (int click : {0, 60, 120, 160}) {
      headless::ClearDrawCalls();
      TControl c = View(kind, click);
      c.X = 30;
      c.Y = 50;
      c.n_Min = 150;
      UIDrawControl(c);
      auto lines = Lines();
      ASSERT_FALSE(lines.empty());
      for (const DrawCall& d : lines) {
        for (auto [x, y] : {std::pair{d.x, d.y}, std::pair{d.x2, d.y2}}) {
          ASSERT_GE(x, 30.0f);
          ASSERT_LE(x, 30.0f + 799.0f);
          ASSERT_GE(y, 50.0f);
          ASSERT_LE(y, 50.0f + 159.0f);
        }
      }
    }
  }
}

// A line leaving the view keeps its direction up to the edge.
TEST_F(Voice3d, ALineLeavingTheViewIsCutAtTheEdge) {
  MakeVoice(16384, 0);
  AudioPtr[0][10] = 32767;  // far above a 40-pixel view at zoom 10: 109 pixels up
  TControl c = View(GuiWaveTrue3d, 15);
  c.Height = 40;
  c.n_Max = 15;  // pitch 90: the plain wave, centre row 20
  UIDrawControl(c);
  auto lines = Lines();
  // Point 10 of the first curve is cut away: the lines to and from it end on the top edge.
  const DrawCall& from10 = lines[9];  // point 10 back to point 9
  const DrawCall& to10 = lines[10];   // point 11 back to point 10
  EXPECT_FLOAT_EQ(from10.y, 0);
  EXPECT_FLOAT_EQ(to10.y2, 0);
  EXPECT_GT(from10.x, 192);
  EXPECT_LT(from10.x, 196);
}

}  // namespace
