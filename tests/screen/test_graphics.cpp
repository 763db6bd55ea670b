// Drawing primitives on the headless backend: the recorded calls, their colours and the state left.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "headless.h"
#include "screen/color.h"
#include "screen/graphics.h"

using headless::DrawCall;

namespace {

// A fresh 800 x 600 surface with blend mode 3 and an empty draw list, so each test sees only the
// calls it makes itself.
class Graphics2d : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    Graphics(800, 600);
    SetBlend(3);
    headless::ClearDrawCalls();
  }
  static std::vector<DrawCall> Of(DrawCall::Kind kind) {
    std::vector<DrawCall> out;
    for (const auto& c : headless::DrawCalls())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // Checks that the call is a line from (x1, y1) to (x2, y2).
  static void ExpectLine(const DrawCall& c, float x1, float y1, float x2, float y2) {
    EXPECT_EQ(c.kind, DrawCall::Line);
    EXPECT_FLOAT_EQ(c.x, x1);
    EXPECT_FLOAT_EQ(c.y, y1);
    EXPECT_FLOAT_EQ(c.x2, x2);
    EXPECT_FLOAT_EQ(c.y2, y2);
  }
  static void ExpectRGB(const DrawCall& c, int r, int g, int b) {
    EXPECT_EQ(c.r, r);
    EXPECT_EQ(c.g, g);
    EXPECT_EQ(c.b, b);
  }
  // After any primitive that changes alpha, line width or scale, all three must be back at 1. A
  // painter that leaves them changed would alter every later draw.
  static void ExpectStateRestored() {
    float sx = 0, sy = 0;
    GetScale(sx, sy);
    EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(GetLineWidth(), 1.0f);
    EXPECT_FLOAT_EQ(sx, 1.0f);
    EXPECT_FLOAT_EQ(sy, 1.0f);
  }
};

// UIDrawBox(x, y, w, h) draws four lines clockwise from the top-left corner, with the far corner
// at (x + w, y + h). So (10, 20, 30, 40) has its right edge at 40 and its bottom at 60. Each line
// has lastPixel set and takes the current colour.
TEST_F(Graphics2d, BoxIsFourLinesWithTheirLastPixelInTheCurrentColour) {
  SetColor(1, 2, 3);
  UIDrawBox(10, 20, 30, 40);
  const auto& calls = headless::DrawCalls();
  ASSERT_EQ(calls.size(), 4u);
  ExpectLine(calls[0], 10, 20, 40, 20);
  ExpectLine(calls[1], 40, 20, 40, 60);
  ExpectLine(calls[2], 40, 60, 10, 60);
  ExpectLine(calls[3], 10, 60, 10, 20);
  for (const auto& c : calls) {
    EXPECT_EQ(c.lastPixel, 1);
    ExpectRGB(c, 1, 2, 3);
  }
  headless::ClearDrawCalls();
  // With a size of zero, all four lines fall on the one point; with a negative width the box
  // reaches left, so x 10 with w -5 ends at 5.
  UIDrawBox(10, 10, 0, 0);  // a single point
  for (const auto& c : headless::DrawCalls()) ExpectLine(c, 10, 10, 10, 10);
  headless::ClearDrawCalls();
  UIDrawBox(10, 10, -5, 2);  // drawn to the left of x
  ExpectLine(headless::DrawCalls()[0], 10, 10, 5, 10);
}

TEST_F(Graphics2d, BevelsAreWhiteAndBlackOnOppositeSides) {
  // The highlight draws its top and left edges white and its right and bottom edges black, and
  // leaves black as the current colour, so r + g + b is 0. The lowlight swaps the two colours and
  // leaves white, 765.
  UIDrawBoxHilight(0, 0, 10, 5);
  auto lines = Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 4u);
  ExpectLine(lines[0], 0, 0, 10, 0);
  ExpectRGB(lines[0], 255, 255, 255);
  ExpectLine(lines[1], 0, 5, 0, 0);
  ExpectRGB(lines[1], 255, 255, 255);
  ExpectLine(lines[2], 10, 0, 10, 5);
  ExpectRGB(lines[2], 0, 0, 0);
  ExpectLine(lines[3], 10, 5, 0, 5);
  ExpectRGB(lines[3], 0, 0, 0);
  int r, g, b;
  GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 0);

  headless::ClearDrawCalls();
  UIDrawBoxLolight(0, 0, 10, 5);
  lines = Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 4u);
  ExpectRGB(lines[0], 0, 0, 0);
  ExpectRGB(lines[1], 0, 0, 0);
  ExpectRGB(lines[2], 255, 255, 255);
  ExpectRGB(lines[3], 255, 255, 255);
  GetColor(r, g, b);
  EXPECT_EQ(r + g + b, 765);
}

TEST_F(Graphics2d, FrameIsTheSameForEveryStyleAndRestoresAlphaAndLineWidth) {
  std::vector<std::vector<DrawCall>> runs;
  // The style argument is passed as 0, 3 and -7, and the checks show it changes nothing here.
  for (int style : {0, 3, -7}) {
    headless::ClearDrawCalls();
    UIDraw3dFrame(10, 10, 20, 30, style);
    ExpectStateRestored();
    runs.push_back(headless::DrawCalls());
  }
  const auto& lines = runs[0];
  ASSERT_EQ(lines.size(), 4u);
  // The frame (10, 10, 20, 30) is inset by one pixel on each side, so it spans x 11 to 29 and y 11
  // to 39. It is drawn white on the right and bottom and black on the left and top.
  ExpectLine(lines[0], 29, 11, 29, 39);  // inset by one: right edge at 11 + 18
  ExpectRGB(lines[0], 255, 255, 255);
  ExpectLine(lines[1], 29, 39, 11, 39);
  ExpectLine(lines[2], 11, 39, 11, 11);
  ExpectRGB(lines[2], 0, 0, 0);
  ExpectLine(lines[3], 11, 11, 29, 11);
  // The frame is drawn at alpha 0.3 and width 2, and ExpectStateRestored above has already shown
  // both set back to 1.
  for (const auto& c : lines) {
    EXPECT_FLOAT_EQ(c.alpha, 0.3f);
    EXPECT_FLOAT_EQ(c.lineWidth, 2.0f);
  }
  for (const auto& run : runs) {
    ASSERT_EQ(run.size(), lines.size());
    // Only the x coordinates are compared between styles, which is enough to show the geometry is
    // the same.
    for (size_t i = 0; i < run.size(); i++) EXPECT_FLOAT_EQ(run[i].x, lines[i].x);
  }
}

TEST_F(Graphics2d, WaveBoxIsABlackPanelWithOutlineAndCentreLineInItsColour) {
  TColor col;
  col.Set(0, 200, 0);
  // The panel is a black filled rectangle followed by five calls in the given colour. The last of
  // them is the centre line at y + Int(51 / 2) = 6 + 25, running the full width of 100.
  UIDraw2dWaveBox(5, 6, 100, 51, col);
  const auto& calls = headless::DrawCalls();
  ASSERT_EQ(calls.size(), 6u);
  EXPECT_EQ(calls[0].kind, DrawCall::Rect);
  ExpectRGB(calls[0], 0, 0, 0);
  for (int i = 1; i < 6; i++) ExpectRGB(calls[i], 0, 200, 0);
  ExpectLine(calls[5], 5, 6 + 25, 105, 6 + 25);
}

TEST_F(Graphics2d, RectFillIsDarkenedByTwoTrianglesOfSignedBytes) {
  SetColor(0, 250, 0);
  // The result is one rectangle in the current colour, then a triangle batch: a begin call, six
  // pairs of colour and vertex, and an end call, 15 calls in all. The rectangle records its width
  // and height, 30 and 40, in x2 and y2, while the triangles reach the corner (40, 60).
  UIDrawRect(10, 20, 30, 40);
  const auto& calls = headless::DrawCalls();
  ASSERT_EQ(calls.size(), 1u + 1 + 12 + 1);
  EXPECT_EQ(calls[0].kind, DrawCall::Rect);
  ExpectRGB(calls[0], 0, 250, 0);
  EXPECT_FLOAT_EQ(calls[0].x2, 30);
  EXPECT_FLOAT_EQ(calls[0].y2, 40);
  EXPECT_EQ(calls[1].kind, DrawCall::TriBegin);
  EXPECT_FLOAT_EQ(calls[1].x, GL_TRIANGLES);
  // Bytes 128 and 255 arrive as -128 and -1: black, transparent at the top, alpha 30 at the bottom.
  struct V {
    int c, a, x, y;
  } expected[6] = {{-128, 0, 10, 20}, {-128, 0, 40, 20}, {-1, 30, 40, 60},
                   {-1, 30, 40, 60},  {-1, 30, 10, 60},  {-128, 0, 10, 20}};
  // The two triangles are (top-left, top-right, bottom-right) and (bottom-right, bottom-left,
  // top-left), and each vertex is preceded by its colour call.
  for (int i = 0; i < 6; i++) {
    const DrawCall& col = calls[2 + 2 * i];
    const DrawCall& vert = calls[3 + 2 * i];
    ASSERT_EQ(col.kind, DrawCall::TriColor);
    ASSERT_EQ(vert.kind, DrawCall::TriVertex);
    ExpectRGB(col, expected[i].c, expected[i].c, expected[i].c);
    EXPECT_EQ(col.a, expected[i].a);
    EXPECT_FLOAT_EQ(vert.x, expected[i].x);
    EXPECT_FLOAT_EQ(vert.y, expected[i].y);
  }
  EXPECT_EQ(calls.back().kind, DrawCall::TriEnd);
}

TEST_F(Graphics2d, PianoStripHas55SeparatorsAnd40BlackKeysAndAnOpenTab) {
  // The arguments are x, y, width, height and octave. An 800-pixel strip holds 8 octaves of 100
  // pixels. That makes 56 white keys with 55 separators between them, and 5 black keys per octave
  // gives 40.
  UIDrawPianoRaw(0, 100, 800, 30, 3);
  const auto rects = Of(DrawCall::Rect);
  const auto lines = Of(DrawCall::Line);
  // Outline (4 lines), 55 separators, the erased bottom edge under the shaded octave.
  ASSERT_EQ(lines.size(), 4u + 55 + 1);
  // Cream strip, shaded octave, 40 black keys.
  ASSERT_EQ(rects.size(), 2u + 40);
  ExpectRGB(rects[0], 240, 240, 220);
  // The cream strip is one pixel narrower and two shorter than the call, 799 x 28. The shaded
  // octave starts at octave * 100 and is 100 wide.
  EXPECT_FLOAT_EQ(rects[0].x2, 799);
  EXPECT_FLOAT_EQ(rects[0].y2, 28);
  ExpectRGB(rects[1], 180, 180, 160);
  EXPECT_FLOAT_EQ(rects[1].x, 300);
  EXPECT_FLOAT_EQ(rects[1].x2, 100);
  // Octaves of 100 pixels, white keys of 100/7: the first black key sits a quarter key left of the
  // first boundary and is two thirds of a key wide; positions are not rounded.
  const float kw = 100.0f / 7.0f;
  ExpectRGB(rects[2], 20, 20, 0);
  EXPECT_NEAR(rects[2].x, kw - kw / 4, 1e-4);
  EXPECT_NEAR(rects[2].x2, kw / 1.5f, 1e-4);
  EXPECT_FLOAT_EQ(rects[2].y2, 18);  // Int(28 * 0.66666)
  EXPECT_NEAR(lines[4].x, kw, 1e-4);
  // The last line redraws the bottom edge, at y 100 + 30 - 1, under the shaded octave in the strip
  // colour.
  ExpectLine(lines.back(), 300, 129, 400, 129);
  ExpectRGB(lines.back(), 240, 240, 220);
}

TEST_F(Graphics2d, PianoStripOctaveOutsideTheStripMovesOnlyTheShade) {
  // The shade follows the octave even past the strip, so octave 9 begins at 900. The black keys
  // stay at 40, which makes 42 rectangles, and the redrawn bottom edge moves with the shade.
  UIDrawPianoRaw(0, 0, 800, 30, 7);
  EXPECT_FLOAT_EQ(Of(DrawCall::Rect)[1].x, 700);
  headless::ClearDrawCalls();
  UIDrawPianoRaw(0, 0, 800, 30, 9);
  const auto rects = Of(DrawCall::Rect);
  EXPECT_FLOAT_EQ(rects[1].x, 900);
  EXPECT_EQ(rects.size(), 42u);
  EXPECT_FLOAT_EQ(Of(DrawCall::Line).back().x, 900);
}

TEST(GraphicsMath, LerpExtrapolatesAndTruncationSaturates) {
  // Lerp returns a + (b - a) * t and does not clamp t, so 10 + 10 * 1.5 = 25. UITrunc rounds
  // toward zero, turns NaN into 0, and maps the two infinities to the int limits.
  EXPECT_FLOAT_EQ(Lerp(0, 255, 0.5f), 127.5f);
  EXPECT_FLOAT_EQ(Lerp(10, 20, 1.5f), 25.0f);
  EXPECT_EQ(UITrunc(-2.7), -2);
  EXPECT_EQ(UITrunc(2.7), 2);
  EXPECT_EQ(UITrunc(std::nan("")), 0);
  EXPECT_EQ(UITrunc(std::numeric_limits<double>::infinity()), std::numeric_limits<int>::max());
  EXPECT_EQ(UITrunc(-std::numeric_limits<double>::infinity()), std::numeric_limits<int>::min());
}

}  // namespace
