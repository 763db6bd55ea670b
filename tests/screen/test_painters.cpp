// Painters and page painting on the headless backend: the recorded calls that carry meaning (thumb
// positions, value texts, meter bands, shading triangles) and the drawing state every painter leaves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "in_child.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/ui_draw.h"

using headless::DrawCall;

namespace {

// The picture files are read from this Resources folder, two levels above the test data.
const std::string kResources = std::string(CORVANE_TEST_DATA) + "/../../Resources/";

class Painters : public ::testing::Test {
 protected:
  // Each test gets an 800 x 600 green window and page 0, sub-page 0 with no control focused. Voice
  // 0 has no name. There is also no knob image or knob file name held, so image loading always
  // starts fresh.
  void SetUp() override {
    headless::Reset();
    DataModuleInit();
    ControlsModuleInit();
    UISetWindow(800, 600);
    DataSetup();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColLo (0,95,0), UIColMed (0,175,0), UIColHi (40,255,40)
    UICurrentPage = 0;
    UISubPages[0] = 0;
    UIPageControl[0][0] = -1;
    SampleCurrentVoice = 0;
    SampleName[0] = "";
    UIFaderImage = nullptr;
    UIFaderImageFile = "";
    headless::ClearDrawCalls();
  }

  // A control with a plain rectangle and a 0..100 range at 50.
  static TControl Make(int kind) {
    // thumbX and thumbY serve as the thumb size of faders and, for the mixer strips, as the bank
    // and channel to read. RCol to BCol is the colour that kinds such as GuiColButton fill with.
    TControl c;
    c.Control = kind;
    c.X = 100;
    c.Y = 100;
    c.Width = 80;
    c.Height = 120;
    c.thumbX = 25;
    c.thumbY = 25;
    c.n_Min = 0;
    c.n_Max = 100;
    c.n_Pos = 50;
    c.n_Range = 100;
    c.Text = std::string("A");
    c.Enabled = 1;
    c.RCol = 1;
    c.GCol = 2;
    c.BCol = 3;
    return c;
  }

  // Puts the controls on control page 5 (table entries 0..) and paints the page.
  static void PaintPage(const std::vector<TControl>& controls) {
    // Entry i also gets ControlRef i. The page then spans entries 0 to size - 1, so an empty list
    // gives an end of -1.
    for (size_t i = 0; i < controls.size(); i++) {
      UIPageData[i] = controls[i];
      UIPageData[i].ControlRef = static_cast<int>(i);
    }
    UIPageStart[5] = 0;
    UIPageEnd[5] = static_cast<int>(controls.size()) - 1;
    headless::ClearDrawCalls();
    UIDrawPage(5);
  }

  static std::vector<DrawCall> Of(DrawCall::Kind kind) {
    std::vector<DrawCall> out;
    for (const auto& c : headless::DrawCalls())
      if (c.kind == kind) out.push_back(c);
    return out;
  }
  // Returns the nth exact match, counting from 0, or null. The pointer is into the draw list and
  // only holds until that list is cleared.
  static const DrawCall* FindText(const std::string& text, int nth = 0) {
    for (const auto& c : headless::DrawCalls())
      if (c.kind == DrawCall::Text && c.text == text && nth-- == 0) return &c;
    return nullptr;
  }
  // Only red, green and blue are compared; alpha is not.
  static bool Is(const DrawCall& c, int r, int g, int b) { return c.r == r && c.g == g && c.b == b; }
  static void ExpectStateRestored(const std::string& what) {
    float sx = 0, sy = 0;
    GetScale(sx, sy);
    EXPECT_FLOAT_EQ(GetAlpha(), 1.0f) << what;
    EXPECT_FLOAT_EQ(GetLineWidth(), 1.0f) << what;
    EXPECT_FLOAT_EQ(sx, 1.0f) << what;
    EXPECT_FLOAT_EQ(sy, 1.0f) << what;
  }
};

// ---- every kind with a painter ---------------------------------------------------------------------

TEST_F(Painters, EveryPainterDrawsAndLeavesAlphaLineWidthAndScaleAtOne) {
  struct Case {
    int kind;
    int style;  // n_Pos or n_Min where the kind reads a style
  };
  const Case cases[] = {{GuiPlainText, 0},
                        {GuiImage, 0},
                        {GuiColBox, 0},
                        {GuiBox, 1},
                        {GuiBox, 2},
                        {GuiBox, 5},
                        {GuiBox, 6},
                        {GuiBox, 7},
                        {GuiBox, 8},
                        {GuiButtonText, 0},
                        {GuiTextVCenter, 0},
                        {GuiPianoRaw, 0},
                        {GuiVolumeMeter, 0},
                        {GuiBigText, 0},
                        {GuiBigTextVoice, 0},
                        {GuiBigTextSegment, 0},
                        {GuiUIButton, 0},
                        {GuiUIButton, 3},
                        {GuiBox3d, 0},
                        {GuiFaderNumbers, 0},
                        {GuiFaderNumbers, 2},
                        {GuiMasterVolume, 0},
                        {GuiButton, 0},
                        {GuiVFader, 0},
                        {GuiHFader, 0},
                        {GuiColButton, 0},
                        {GuiBarFader, 0},
                        {GuiVoiceBox, 0},
                        {GuiTextInput, 0},
                        {GuiInputLine, 0},
                        {GuiButtonRepeat, 0},
                        {GuiChannelVolume, 0},
                        {GuiChannelPan, 0},
                        {GuiTrueFader, 0},
                        {GuiChannelPanInput, 0},
                        {GuiVFaderBlank, 0},
                        {GuiHFaderBlank, 0},
                        {GuiFlatButton, 0}};
  for (const Case& k : cases) {
    // Bit 0 of variant sets Selected and bit 1 disables the control. Variant 1 is also the one
    // that is focused.
    for (int variant = 0; variant < 4; variant++) {
      TControl c = Make(k.kind);
      c.Selected = variant & 1;
      c.Enabled = (variant & 2) ? 0 : 1;
      if (k.kind == GuiUIButton) {
        // GuiUIButton reads its style from n_Min and its callout position from n_Pos. 6 is one of
        // those positions.
        c.n_Min = k.style;
        c.DetailText = "Esc";
        c.n_Pos = 6;
      } else {
        c.n_Pos = k.kind == GuiBox || k.kind == GuiFaderNumbers ? k.style : c.n_Pos;
      }
      if (k.kind == GuiImage) c.Text = kResources + "corvane.png";
      if (k.kind == GuiTrueFader) c.Text = kResources + "fader.png";
      UIPageControl[0][0] = variant == 1 ? 0 : -1;  // focused in one variant
      PaintPage({c});
      const std::string what = "kind " + std::to_string(k.kind) + " style " + std::to_string(k.style) + " variant " +
                               std::to_string(variant);
      // UIDrawPage first clears the page area with one call, so a painter must add at least one
      // more.
      EXPECT_GT(headless::DrawCalls().size(), 1u) << what;  // more than the page-area clear
      ExpectStateRestored(what);
    }
  }
}

// ---- faders ----------------------------------------------------------------------------------------------

TEST_F(Painters, VerticalFaderThumbRunsFromTopAtMaxToBottomAtMinWithItsValueOnIt) {
  struct Case {
    int pos, off;
  } cases[] = {{100, 0}, {0, 95}, {50, 47}};  // off = Int((120 - 25) / 100 * (100 - pos))
  for (const Case& k : cases) {
    headless::ClearDrawCalls();
    UIDrawGuiVFader(100, 100, 80, 120, 25, 0, 100, 100, k.pos, 0, 1, UIColLo, UICol);
    const auto rects = Of(DrawCall::Rect);
    const DrawCall* thumb = nullptr;
    // The thumb is the rectangle in UIColLo, (0, 95, 0), that spans the fader's full width of 80.
    for (const auto& c : rects)
      if (Is(c, 0, 95, 0) && c.x2 == 80) thumb = &c;
    ASSERT_NE(thumb, nullptr) << k.pos;
    EXPECT_FLOAT_EQ(thumb->y, 100 + k.off) << k.pos;
    EXPECT_FLOAT_EQ(thumb->y2, 25);
    const std::string value = std::to_string(k.pos);
    const DrawCall* text = FindText(value);
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(Is(*text, 0, 255, 0));
    EXPECT_FLOAT_EQ(text->x, 140 - TextWidth(value) / 2);
    // The value is centred on the thumb, whose middle is at top + 12 for a thumb of 25, less half
    // the text height, then 3 pixels lower.
    EXPECT_FLOAT_EQ(text->y, 100 + k.off + 12 - TextHeight(value) / 2 + 3);
    // The lit slot starts at the thumb's top edge.
    bool lit = false;
    for (const auto& c : Of(DrawCall::Rect))
      if (c.alpha == 0.5f && c.y == 101 + k.off && c.y2 == 120 - k.off - 1) lit = true;
    EXPECT_TRUE(lit) << k.pos;
  }
  // A blank fader shows its value but no lit slot; a focused one has three outlines round its thumb.
  headless::ClearDrawCalls();
  UIDrawGuiVFader(100, 100, 80, 120, 25, 0, 100, 100, 30, 1, 0, UIColLo, UICol);
  for (const auto& c : Of(DrawCall::Rect)) EXPECT_NE(c.alpha, 0.5f);
  EXPECT_NE(FindText("30"), nullptr);
  int green = 0;
  for (const auto& c : Of(DrawCall::Line))
    if (Is(c, 0, 255, 0) && c.alpha == 1.0f) green++;
  // The full-alpha green lines are the fader's own outline of four plus eight more, twelve in all.
  EXPECT_EQ(green, 12);
}

TEST_F(Painters, HorizontalFaderThumbFromTheLeftAndValueCentredOnTheWholeFader) {
  UIDrawGuiHFader(10, 50, 200, 30, 25, 0, 100, 100, 40, 0, 1, UIColLo, UICol);
  const auto rects = Of(DrawCall::Rect);
  const DrawCall* thumb = nullptr;
  for (const auto& c : rects)
    if (Is(c, 0, 95, 0)) thumb = &c;
  ASSERT_NE(thumb, nullptr);
  // The travel is 200 - 25 = 175, so the thumb is 70 pixels in. The lit bar stops 2 short of that,
  // at 68.
  EXPECT_FLOAT_EQ(thumb->x, 10 + 70);  // Int(175 / 100 * 40)
  EXPECT_FLOAT_EQ(thumb->y, 50);
  EXPECT_FLOAT_EQ(thumb->x2, 25);
  EXPECT_FLOAT_EQ(thumb->y2, 30);
  const DrawCall* shadow = FindText("40", 0);
  const DrawCall* face = FindText("40", 1);
  ASSERT_TRUE(shadow && face);
  EXPECT_TRUE(Is(*shadow, 0, 0, 0));
  EXPECT_TRUE(Is(*face, 0, 255, 0));
  // "40" is 16 pixels wide, so it is centred at 10 + 100 - 8. The black shadow is drawn first, one
  // pixel below the face.
  EXPECT_FLOAT_EQ(shadow->x, 10 + 100 - 8);
  EXPECT_FLOAT_EQ(shadow->y, 50 + 15 - 5);
  EXPECT_FLOAT_EQ(face->y, 50 + 15 - 6);
  bool lit = false;
  for (const auto& c : Of(DrawCall::Rect))
    if (c.alpha == 0.5f) {
      lit = true;
      EXPECT_FLOAT_EQ(c.x2, 68);  // to the thumb
    }
  EXPECT_TRUE(lit);

  headless::ClearDrawCalls();
  TControl blank = Make(GuiHFaderBlank);
  blank.RCol = 0;
  UIDrawControl(blank);
  for (const auto& c : Of(DrawCall::Rect)) EXPECT_NE(c.alpha, 0.5f);
  EXPECT_NE(FindText("50"), nullptr);
}

TEST_F(Painters, FaderValuesFarOutsideTheirRangeStayDrawable) {
  struct Case {
    int nMin, nMax, nPos;
  } cases[] = {{0, 0, 5}, {0, 0, 0}, {0, 100, 2000000000}, {0, 100, -2000000000}, {-5, 5, 0}};
  for (const Case& k : cases) {
    headless::ClearDrawCalls();
    UIDrawGuiVFader(100, 100, 80, 120, 25, k.nMin, k.nMax, k.nMax - k.nMin, k.nPos, 1, 1, UIColLo, UICol);
    UIDrawGuiHFader(100, 100, 120, 30, 25, k.nMin, k.nMax, k.nMax - k.nMin, k.nPos, 1, 1, UIColLo, UICol);
    UIDrawGuiTrueFader(10, 20, 20, 200, k.nMin, k.nMax, k.nMax - k.nMin, k.nPos, 1, "no-such-knob.png", UIColLo, UICol);
    for (const auto& c : headless::DrawCalls()) {
      for (float v : {c.x, c.y, c.x2, c.y2}) {
        ASSERT_TRUE(std::isfinite(v)) << k.nMin << ".." << k.nMax << " at " << k.nPos;
        // Every coordinate must be finite and under 1e8 in size, even for a zero range.
        EXPECT_LT(std::fabs(v), 1e8f) << k.nMin << ".." << k.nMax << " at " << k.nPos;
      }
    }
  }
}

TEST_F(Painters, ImageFaderLoadsItsKnobOnceAndKeepsItWhenANameFails) {
  const std::string knob = kResources + "fader.png";
  // off = Int((200 - 40) / 100 * (100 - 50)) = 80; the knob is 2w high.
  UIDrawGuiTrueFader(10, 20, 20, 200, 0, 100, 100, 50, 0, knob, UIColLo, UICol);
  auto images = Of(DrawCall::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_FLOAT_EQ(images[0].x, 10);
  EXPECT_FLOAT_EQ(images[0].y, 100);
  EXPECT_FLOAT_EQ(images[0].x2, 20);
  EXPECT_FLOAT_EQ(images[0].y2, 40);
  EXPECT_TRUE(Is(images[0], 255, 255, 255));
  EXPECT_EQ(UIFaderImageFile, knob);
  // The same file name reuses the loaded image. A name that fails to load still becomes the held
  // name, but the old image is kept.
  TImage first = UIFaderImage;
  UIDrawGuiTrueFader(10, 20, 20, 200, 0, 100, 100, 50, 0, knob, UIColLo, UICol);
  EXPECT_EQ(UIFaderImage, first);

  UIDrawGuiTrueFader(10, 20, 20, 200, 0, 100, 100, 50, 0, "no-such-knob.png", UIColLo, UICol);
  EXPECT_EQ(UIFaderImage, first);
  EXPECT_EQ(UIFaderImageFile, "no-such-knob.png");
}

TEST_F(Painters, ImageFaderWithoutAKnobStillDrawsSlotAndFocus) {
  // Without a knob there is no image call, yet the slot is filled and the focus shows as eight
  // green lines at alpha 0.6.
  UIDrawGuiTrueFader(10, 20, 20, 200, 0, 100, 100, 50, 1, "no-such-knob.png", UIColLo, UICol);
  EXPECT_TRUE(Of(DrawCall::Image).empty());
  int focusLines = 0;
  for (const auto& c : Of(DrawCall::Line))
    if (c.alpha == 0.6f && Is(c, 0, 255, 0)) focusLines++;
  EXPECT_EQ(focusLines, 8);
  EXPECT_FALSE(Of(DrawCall::Rect).empty());
}

TEST_F(Painters, BarFaderHasALevelLineAndScanLinesBelowIt) {
  // step = (268 - 13) / 255 = 1, so level 100 sits at 12 + 155.
  UIDrawGuiBarFader(0, 0, 20, 268, 25, 0, 255, 100, "", 0, UIColLo, UIColMed, UICol);
  EXPECT_TRUE(Of(DrawCall::Text).empty());
  int scan = 0;
  bool level = false;
  for (const auto& c : Of(DrawCall::Line)) {
    if (Is(c, 0, 175, 0)) {
      scan++;
      EXPECT_GE(c.y, 168);
      EXPECT_FLOAT_EQ(c.x, 3);
      EXPECT_FLOAT_EQ(c.x2, 14);
    }
    if (Is(c, 0, 255, 0) && c.y == 167 && c.x2 == 18) level = true;
  }
  EXPECT_EQ(scan, 50);  // 266, 264 ... 168
  EXPECT_TRUE(level);
}

// ---- meter ----------------------------------------------------------------------------------------------

TEST_F(Painters, MeterIsGreenToEightyOrangeToEightyEightAndRedAbove) {
  // h = 113 gives one pixel per value unit: value v has its line at y 12 + 100 - v.
  struct Case {
    // The level is the topmost red line, at y 112 - v. For example, value 80 leaves 40 green lines
    // below it and puts the red line at 32.
    int value, green, orange, red, topRed;
  } cases[] = {
      {0, 0, 0, 1, 112},  {79, 39, 0, 1, 33}, {80, 40, 0, 1, 32},
      {88, 40, 4, 1, 24}, {89, 40, 5, 1, 23}, {100, 40, 4, 7, 12},
  };
  for (const Case& k : cases) {
    headless::ClearDrawCalls();
    UIDrawGuiVolumeMeter(10, 0, 20, 113, 12, 0, 100, k.value, "L", 0, UICol, UIColLo);
    // Where lines overlap, the map keeps only the last one drawn at each y, which is the one
    // shown.
    std::map<int, DrawCall> visible;  // the last line drawn at each y wins
    for (const auto& c : Of(DrawCall::Line))
      if (c.x == 14 && c.x2 == 25) visible[static_cast<int>(c.y)] = c;
    int green = 0, orange = 0, red = 0, topRed = 1000;
    for (const auto& [y, c] : visible) {
      if (Is(c, 0, 240, 0))
        green++;
      else if (Is(c, 255, 200, 0))
        orange++;
      else if (Is(c, 255, 50, 50)) {
        red++;
        topRed = std::min(topRed, y);
      }
    }
    EXPECT_EQ(green, k.green) << k.value;
    EXPECT_EQ(orange, k.orange) << k.value;
    EXPECT_EQ(red, k.red) << k.value;
    EXPECT_EQ(topRed, k.topRed) << k.value;
  }
}

TEST_F(Painters, MeterValueFarAboveTheRangeStaysInsideTheBar) {
  // A value far past the maximum is held at the top: no line goes above y 12, and there are fewer
  // than 120 lines.
  UIDrawGuiVolumeMeter(10, 0, 20, 113, 12, 0, 100, 2000000000, "", 0, UICol, UIColLo);
  const auto lines = Of(DrawCall::Line);
  EXPECT_LT(lines.size(), 120u);
  for (const auto& c : lines) EXPECT_GE(c.y, 12);
}

TEST_F(Painters, ChannelAndMasterMetersShowTheMixerLevels) {
  // The channel strip reads SongChannelVolume[thumbX][thumbY]. A volume of 0.5 is level 50 on the
  // 0 to 100 meter, so its line sits at 100 + 12 + 50. The master volume of 1.0 puts its line at
  // the top, 112.
  SongChannelVolume[1][2] = 0.5f;
  SongMasterVolume = 1.0f;
  TControl strip = Make(GuiChannelVolume);
  strip.Height = 113;
  strip.thumbX = 1;
  strip.thumbY = 2;
  UIDrawControl(strip);
  bool red50 = false;
  for (const auto& c : Of(DrawCall::Line))
    if (Is(c, 255, 50, 50) && c.y == 100 + 12 + 50) red50 = true;
  EXPECT_TRUE(red50);

  headless::ClearDrawCalls();
  strip.thumbX = 7;  // no such bank: shows an empty meter instead of reading past the array
  UIDrawControl(strip);
  EXPECT_FALSE(Of(DrawCall::Line).empty());

  headless::ClearDrawCalls();
  TControl master = Make(GuiMasterVolume);
  master.Height = 113;
  UIDrawControl(master);
  bool red100 = false;
  for (const auto& c : Of(DrawCall::Line))
    if (Is(c, 255, 50, 50) && c.y == 100 + 12) red100 = true;
  EXPECT_TRUE(red100);
  // The mixer levels are globals, so they are set back to 0 here.
  SongChannelVolume[1][2] = 0;
  SongMasterVolume = 0;
}

// ---- buttons ---------------------------------------------------------------------------------------------

TEST_F(Painters, PushButtonFaceAndShadowedLabel) {
  // An unselected button has a UIColLo face 58 wide, that is width less 2, with six shading
  // vertices over it. Its label is drawn twice: black one pixel lower, then UICol. "Go" is 16
  // wide, so it starts at 10 + 22.
  UIDrawGuiButton(10, 10, 60, 20, "Go", 0, 0, UIColLo, UICol, UIColHi);
  auto rects = Of(DrawCall::Rect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_TRUE(Is(rects[0], 0, 95, 0));
  EXPECT_FLOAT_EQ(rects[0].x2, 58);
  EXPECT_EQ(Of(DrawCall::TriVertex).size(), 6u);
  const DrawCall* a = FindText("Go", 0);
  const DrawCall* b = FindText("Go", 1);
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(Is(*a, 0, 0, 0));
  EXPECT_FLOAT_EQ(a->x, 10 + (60 - 16) / 2);
  EXPECT_FLOAT_EQ(a->y, 16);
  EXPECT_TRUE(Is(*b, 0, 255, 0));
  EXPECT_FLOAT_EQ(b->y, 15);

  headless::ClearDrawCalls();
  // Selecting the button turns the face UICol and 59 wide, and the label becomes UIColHi over a
  // black shadow.
  UIDrawGuiButton(10, 10, 60, 20, "Go", 1, 0, UIColLo, UICol, UIColHi);
  rects = Of(DrawCall::Rect);
  EXPECT_TRUE(Is(rects[0], 0, 255, 0));
  EXPECT_FLOAT_EQ(rects[0].x2, 59);
  EXPECT_TRUE(Is(*FindText("Go", 0), 40, 255, 40));
  EXPECT_TRUE(Is(*FindText("Go", 1), 0, 0, 0));

  // Large text: drawn once at scale 2, its left edge at the centre minus the unscaled width.
  headless::ClearDrawCalls();
  UIDrawGuiButton(10, 10, 60, 20, "Go", 0, 1, UIColLo, UICol, UIColHi);
  ASSERT_EQ(Of(DrawCall::Text).size(), 1u);
  const DrawCall* big = FindText("Go");
  EXPECT_FLOAT_EQ(big->x, 10 + 30 - 16);
  EXPECT_FLOAT_EQ(big->y, 15);
  EXPECT_FLOAT_EQ(big->scaleX, 2.0f);
  EXPECT_TRUE(Is(*big, 0, 255, 0));
}

TEST_F(Painters, FlatButtonShadesItsFaceOnlyWhenSelected) {
  // The arguments here are selected 1 and colour (200, 0, 0). The face's inner width is 38, and
  // each half of 19 gets two triangles: the left over 11 to 30, the right over 31 to 49. The outer
  // columns are dark at alpha 30 and the middle ones clear.
  UIDrawGuiFlatButton(10, 10, 40, 20, "M", 1, 200, 0, 0);
  const auto colours = Of(DrawCall::TriColor);
  const auto verts = Of(DrawCall::TriVertex);
  ASSERT_EQ(verts.size(), 12u);
  // Inner face 11..49 by 11..29, half = 19: sides black at alpha 30, middle columns clear.
  const int xs[12] = {11, 30, 30, 30, 11, 11, 31, 49, 49, 49, 31, 31};
  for (int i = 0; i < 12; i++) {
    EXPECT_FLOAT_EQ(verts[i].x, xs[i]) << i;
    const bool side = xs[i] == 11 || xs[i] == 49;
    EXPECT_EQ(colours[i].r, side ? -128 : -1) << i;
    EXPECT_EQ(colours[i].a, side ? 30 : 0) << i;
  }
  EXPECT_TRUE(Is(Of(DrawCall::Rect)[0], 200, 0, 0));
  const DrawCall* shadow = FindText("M", 0);
  const DrawCall* label = FindText("M", 1);
  EXPECT_FLOAT_EQ(shadow->alpha, 0.5f);
  EXPECT_FLOAT_EQ(label->alpha, 0.7f);
  EXPECT_FLOAT_EQ(label->y, 11 + 9 - 6);

  headless::ClearDrawCalls();
  // An unselected flat button draws neither the face rectangle nor its triangles.
  UIDrawGuiFlatButton(10, 10, 40, 20, "M", 0, 200, 0, 0);
  EXPECT_TRUE(Of(DrawCall::TriBegin).empty());
  EXPECT_TRUE(Of(DrawCall::Rect).empty());
}

// ---- page painting ---------------------------------------------------------------------------------------

TEST_F(Painters, EmptyOrUnknownPageOnlyClearsThePageArea) {
  UIPageStart[17] = 0;
  UIPageEnd[17] = -1;
  // Page 17 is set up as empty. Pages 40, 0, -3, 99 and 1000 have no entry in the table. For each
  // of them the current control page becomes -1, and only the grey page area below the top bar, of
  // height 600 - 126, is drawn.
  for (int page : {17, 40, 0, -3, 99, 1000}) {
    headless::ClearDrawCalls();
    UICurrentControlPage = 4;
    UIDrawPage(page);
    EXPECT_EQ(UICurrentControlPage, -1) << page;
    const auto& calls = headless::DrawCalls();
    ASSERT_EQ(calls.size(), 1u) << page;
    EXPECT_TRUE(Is(calls[0], 25, 25, 25));
    EXPECT_FLOAT_EQ(calls[0].y, 62);
    EXPECT_FLOAT_EQ(calls[0].x2, 800);
    EXPECT_FLOAT_EQ(calls[0].y2, 600 - 126);
  }
}

TEST_F(Painters, DisabledControlIsDimmedAndTheNextIsNot) {
  TControl off = Make(GuiButton);
  off.Enabled = 0;
  off.Text = "off";
  TControl on = Make(GuiButton);
  on.Text = "on";
  PaintPage({off, on});
  EXPECT_EQ(UICurrentControlPage, 5);
  // The dimming applies only to the disabled control and is not carried over to the one after it.
  EXPECT_FLOAT_EQ(FindText("off")->alpha, 0.5f);
  EXPECT_FLOAT_EQ(FindText("on")->alpha, 1.0f);
}

TEST_F(Painters, PlainTextTakesTheColourThePreviousPainterLeft) {
  // Plain text sets no colour of its own. After an unselected colour box it is black, and alone it
  // is the UICol set by the page painter.
  TControl swatch = Make(GuiColBox);  // unselected: leaves black
  TControl text = Make(GuiPlainText);
  text.Text = "plain";
  text.X = 7;
  text.Y = 9;
  PaintPage({swatch, text});
  const DrawCall* t = FindText("plain");
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(Is(*t, 0, 0, 0));
  EXPECT_FLOAT_EQ(t->x, 7);
  EXPECT_FLOAT_EQ(t->y, 9);
  PaintPage({text});  // first on its page: the interface colour set by the page painter
  EXPECT_TRUE(Is(*FindText("plain"), 0, 255, 0));
}

TEST_F(Painters, FocusedFaderOfTheCurrentSubPageGetsTheExtraOutlines) {
  TControl fader = Make(GuiVFader);
  auto outlines = [&] {
    int n = 0;
    for (const auto& c : Of(DrawCall::Line))
      if (Is(c, 0, 255, 0) && c.alpha == 1.0f) n++;
    return n;
  };
  // The focus is read from UIPageControl for the current page and sub-page, both 0 here. A value
  // of 0 points to the first control, which adds eight outline lines to its four.
  UIPageControl[0][0] = -1;
  PaintPage({fader});
  EXPECT_EQ(outlines(), 4);
  UIPageControl[0][0] = 0;
  PaintPage({fader});
  EXPECT_EQ(outlines(), 12);
}

// ---- text, panels, strips ------------------------------------------------------------------------------

TEST_F(Painters, TitlesRewriteTheirTextAndDrawItAtDoubleHeight) {
  TControl voice = Make(GuiBigTextVoice);
  // The control is changed in place: its Text becomes the title. It shows "---" while the voice
  // has no name, and again when the current voice index is 9. Drawn at scale (1, 2), the title
  // sits at 100 + 60 - 6, the middle of the control less 6.
  UIDrawControl(voice);
  EXPECT_EQ(voice.Text, "Voice: ---");
  const DrawCall* t = FindText("Voice: ---");
  ASSERT_NE(t, nullptr);
  EXPECT_FLOAT_EQ(t->scaleX, 1.0f);
  EXPECT_FLOAT_EQ(t->scaleY, 2.0f);
  EXPECT_FLOAT_EQ(t->y, 100 + 60 - 6);
  SampleName[0] = "Bass";
  UIDrawControl(voice);
  EXPECT_EQ(voice.Text, "Voice: Bass");
  SampleCurrentVoice = 9;  // not a voice slot
  UIDrawControl(voice);
  EXPECT_EQ(voice.Text, "Voice: ---");

  TControl segment = Make(GuiBigTextSegment);
  // UICurrentSegment is global and is set back to 0 after this check.
  UICurrentSegment = 17;
  UIDrawControl(segment);
  EXPECT_EQ(segment.Text, "Segment: 17");
  UICurrentSegment = 0;
}

TEST_F(Painters, KeyCapFacesByStyleAndCallouts) {
  // Style 1 gives a cream face with a dark label. Callout position 2 puts the detail below, at y +
  // 1.5 h, centred with half of "Quit"'s width of 32. A UIColLo leader line joins them, from 232
  // to 246.5.
  TControl cap = Make(GuiUIButton);
  cap.X = 200, cap.Y = 200, cap.Width = 40, cap.Height = 31;
  cap.Text = "Q";
  cap.n_Min = 1;
  cap.DetailText = "Quit";
  cap.n_Pos = 2;  // below
  UIDrawControl(cap);
  EXPECT_TRUE(Is(Of(DrawCall::Rect)[0], 240, 240, 220));
  EXPECT_TRUE(Is(*FindText("Q"), 10, 10, 10));
  const DrawCall* detail = FindText("Quit");
  ASSERT_NE(detail, nullptr);
  EXPECT_FLOAT_EQ(detail->x, 200 + 20 - 16);
  EXPECT_FLOAT_EQ(detail->y, 200 + 1.5f * 31);
  const DrawCall leader = Of(DrawCall::Line).back();
  EXPECT_TRUE(Is(leader, 0, 95, 0));
  EXPECT_FLOAT_EQ(leader.y, 232);
  EXPECT_FLOAT_EQ(leader.y2, 246.5f);

  // Style 5: only the frame, in whatever colour is current; an unknown callout position: none.
  headless::ClearDrawCalls();
  SetColor(9, 8, 7);
  cap.n_Min = 5;
  cap.n_Pos = 9;
  UIDrawControl(cap);
  const auto& calls = headless::DrawCalls();
  ASSERT_EQ(calls.size(), 4u);
  for (const auto& c : calls) EXPECT_TRUE(Is(c, 9, 8, 7));
}

TEST_F(Painters, PanelStylesAndTheirColours) {
  TControl box = Make(GuiBox);
  box.n_Pos = 7;
  // Style 7 sets the control's colour to UIColLo, so it follows the window colour: a red window
  // gives (95, 0, 0). Style 8 gives a colour whose parts add up to 30.
  UIDrawControl(box);
  EXPECT_EQ(box.RCol, 0);
  EXPECT_EQ(box.GCol, 95);
  UISetWindowColor(255, 0, 0);
  headless::ClearDrawCalls();
  UIDrawControl(box);
  EXPECT_EQ(box.RCol, 95);
  EXPECT_TRUE(Is(Of(DrawCall::Rect)[0], 95, 0, 0));
  box.n_Pos = 8;
  UIDrawControl(box);
  EXPECT_EQ(box.RCol + box.GCol + box.BCol, 30);
  headless::ClearDrawCalls();
  box.n_Pos = 4;  // no such style
  UIDrawControl(box);
  EXPECT_TRUE(headless::DrawCalls().empty());
}

TEST_F(Painters, PanControlBarRunsFromTheCentreToThePosition) {
  // The half width is 39, so the centre is at 139. Position 0 draws a zero-width bar at the centre
  // with the marker line there. Position -100 runs the bar 39 pixels left from the centre and
  // moves the marker to 100.
  TControl pan = Make(GuiChannelPanInput);  // half = 39, centre 139
  pan.n_Pos = 0;
  UIDrawControl(pan);
  auto rects = Of(DrawCall::Rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_FLOAT_EQ(rects[1].x, 139);
  EXPECT_FLOAT_EQ(rects[1].x2, 0);
  EXPECT_FLOAT_EQ(Of(DrawCall::Line).back().x, 139);

  headless::ClearDrawCalls();
  pan.n_Pos = -100;
  UIDrawControl(pan);
  rects = Of(DrawCall::Rect);
  EXPECT_FLOAT_EQ(rects[1].x, 100);
  EXPECT_FLOAT_EQ(rects[1].x2, 39);
  EXPECT_FLOAT_EQ(Of(DrawCall::Line).back().x, 100);

  headless::ClearDrawCalls();
  SongChannelPan[0][3] = 50;
  // The display reads SongChannelPan[thumbX][thumbY]. With half 38, a pan of 50 puts the marker at
  // 100 + 38 + 19.
  TControl shown = Make(GuiChannelPan);  // half = 38
  shown.thumbX = 0;
  shown.thumbY = 3;
  UIDrawControl(shown);
  EXPECT_FLOAT_EQ(Of(DrawCall::Line).back().x, 100 + 38 + 19);
  SongChannelPan[0][3] = 0;
}

TEST_F(Painters, VoiceChooserMarksEachTracksVoiceAndNamesIt) {
  SongPattern = 0;
  // Track 0 uses voice 2, so its mark is the cell at 100 + 2 * 20 and its label reads "3". Track
  // 1's voice 200 is outside the voice slots: it gets no mark and shows "---" in the second row,
  // at 100 + 40 + 24. The six other tracks use voice 0.
  SongVoice[0][0] = 2;
  SongVoice[0][1] = 200;  // not a voice slot
  SampleName[2] = "Choir";
  TControl box = Make(GuiVoiceBox);
  box.Width = 160;
  box.Height = 336;  // rows of 40, cells of 20
  UIDrawControl(box);
  auto rects = Of(DrawCall::Rect);
  ASSERT_EQ(rects.size(), 1u + 6);  // track 0 and the six other tracks on voice 0
  EXPECT_FLOAT_EQ(rects[0].x, 140);
  EXPECT_FLOAT_EQ(rects[0].y, 100);
  EXPECT_FLOAT_EQ(rects[0].x2, 20);
  EXPECT_TRUE(Is(*FindText("3"), 0, 0, 0));
  EXPECT_NE(FindText("V..Choir"), nullptr);
  const DrawCall* none = FindText("---");
  ASSERT_NE(none, nullptr);
  EXPECT_FLOAT_EQ(none->y, 100 + 40 + 24);
  // The pattern, voice and name arrays are shared, so they are cleared after this check.
  SongVoice[0][0] = 0;
  SongVoice[0][1] = 0;
  SampleName[2] = "";
}

TEST_F(Painters, FaderScaleMarks) {
  TControl scale = Make(GuiFaderNumbers);
  // With style 1, eight labels are drawn, each a number right-aligned in two places followed by a
  // dash, at alpha 0.4. Style 3 draws nothing.
  scale.Height = 90;  // step 10
  scale.n_Pos = 1;
  UIDrawControl(scale);
  const auto texts = Of(DrawCall::Text);
  ASSERT_EQ(texts.size(), 8u);
  EXPECT_EQ(texts[0].text, " 0-");
  EXPECT_EQ(texts[5].text, "30-");
  EXPECT_FLOAT_EQ(texts[5].y, 85 + 55);
  EXPECT_FLOAT_EQ(texts[0].x, 100 + (80 - 24) / 2 + 2);
  EXPECT_FLOAT_EQ(texts[0].alpha, 0.4f);
  headless::ClearDrawCalls();
  scale.n_Pos = 3;
  UIDrawControl(scale);
  EXPECT_TRUE(headless::DrawCalls().empty());
}

TEST_F(Painters, TitleImageIsDrawnStretchedInTheCurrentColourOrNotAtAll) {
  TControl image = Make(GuiImage);
  image.Text = kResources + "corvane.png";
  SetColor(0, 255, 0);
  // The image is stretched to the control's 80 x 120 and tinted with the current colour. If the
  // file cannot be loaded, nothing is drawn.
  UIDrawControl(image);
  auto images = Of(DrawCall::Image);
  ASSERT_EQ(images.size(), 1u);
  EXPECT_FLOAT_EQ(images[0].x2, 80);
  EXPECT_FLOAT_EQ(images[0].y2, 120);
  EXPECT_TRUE(Is(images[0], 0, 255, 0));
  headless::ClearDrawCalls();
  image.Text = "missing.png";
  UIDrawControl(image);
  EXPECT_TRUE(headless::DrawCalls().empty());
}

// The pictures are looked up in the working folder first. Pipes of their names there (planted in
// /tmp, or unpacked from an archive) are passed over like missing files: the title and the knob come
// from the program's own folder, and the draw never waits on a pipe.
TEST_F(Painters, PipesNamedLikeThePicturesInTheWorkingFolderArePassedOver) {
  namespace fs = std::filesystem;
  // The process id is added to the folder name so that runs at the same time don't share it.
  const fs::path work = fs::temp_directory_path() / ("corvane_pictures_" + std::to_string(::getpid()));
  fs::create_directories(work);
  // Each name is made a named pipe with mkfifo. Opening a pipe for reading waits until some
  // process opens it for writing.
  for (const char* name : {"corvane.png", "fader.png"}) ASSERT_EQ(mkfifo((work / name).c_str(), 0600), 0) << name;
  // The body runs through inchild::Finishes, whose result says whether it finished. A draw stuck
  // on a pipe would make it false.
  const auto finished = inchild::Finishes([&] {
    ASSERT_EQ(chdir(work.c_str()), 0);
    TControl image = Make(GuiImage);
    image.Text = "corvane.png";
    UIDrawControl(image);
    EXPECT_EQ(Of(DrawCall::Image).size(), 1u);
    headless::ClearDrawCalls();
    UIDrawGuiTrueFader(10, 20, 20, 200, 0, 100, 100, 50, 0, "fader.png", UIColLo, UICol);
    EXPECT_EQ(Of(DrawCall::Image).size(), 1u);
    EXPECT_TRUE(UIFaderImage);
  });
  // The folder is removed before the result is checked, so it goes even when the draw did not
  // finish.
  fs::remove_all(work);
  EXPECT_TRUE(finished);
}

TEST_F(Painters, SwatchFrameIsWhiteThreeDeepWhenSelected) {
  TControl swatch = Make(GuiColButton);
  // An unselected swatch is filled with the control's colour, (1, 2, 3), inside frame lines that
  // start white and turn black from the fifth on. A selected one draws every frame line white.
  UIDrawControl(swatch);
  auto lines = Of(DrawCall::Line);
  ASSERT_EQ(lines.size(), 12u);
  EXPECT_TRUE(Is(lines[0], 255, 255, 255));
  EXPECT_TRUE(Is(lines[4], 0, 0, 0));
  EXPECT_TRUE(Is(Of(DrawCall::Rect)[0], 1, 2, 3));
  headless::ClearDrawCalls();
  swatch.Selected = 1;
  UIDrawControl(swatch);
  for (const auto& c : Of(DrawCall::Line)) EXPECT_TRUE(Is(c, 255, 255, 255));
}

TEST_F(Painters, PageButtonsOfTheMenuRows) {
  // An empty name draws nothing at all.
  UIDrawPageButton(0, 6, "F7", "", 0);
  EXPECT_TRUE(headless::DrawCalls().empty());
  // 800 wide: columns of 78 from x 10; row 1 at 540 + 30.
  UIDrawPageButton(1, 2, "3", "Tools", 1);
  const auto rects = Of(DrawCall::Rect);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_FLOAT_EQ(rects[0].x, 10 + 2 * 78 + 2);
  EXPECT_FLOAT_EQ(rects[0].y, 570);
  EXPECT_FLOAT_EQ(rects[0].x2, 74);
  EXPECT_FLOAT_EQ(rects[0].y2, 26);
  EXPECT_TRUE(Is(rects[0], 0, 255, 0));
  // The key label is drawn at scale 0.9 in UIColMed. The name is drawn twice, in UIColHi and then
  // in UIColLo, the second at 570 + 10.
  EXPECT_FLOAT_EQ(FindText("3")->scaleX, 0.9f);
  EXPECT_TRUE(Is(*FindText("3"), 0, 175, 0));
  EXPECT_TRUE(Is(*FindText("Tools", 0), 40, 255, 40));
  EXPECT_TRUE(Is(*FindText("Tools", 1), 0, 95, 0));
  EXPECT_FLOAT_EQ(FindText("Tools", 1)->y, 580);
}

}  // namespace

namespace {

// Every control page of the program's table, at the smallest and the largest window.
TEST(PaintersOnTheProgramTable, EveryPagePaintsAndLeavesTheStateAtOne) {
  // Every control page of the program's table, 1 to 35, is painted at both window sizes, and after
  // each page alpha, line width and scale must be 1 and every coordinate finite.
  for (int size : {0, 1}) {
    headless::Reset();
    SampleModuleInit();
    SongModuleInit();
    DataModuleInit();
    ControlsModuleInit();
    if (size == 0)
      UISetWindow(800, 600);
    else
      UISetWindow(1680, 1050);
    DataSetup();
    SampleSetup();
    SongSetup();
    ControlSetup();
    UISetWindowColor(0, 255, 0);
    // The harmonic page shows the stored levels each time it is drawn, whatever its faders held.
    SampleCurrentVoice = 1;
    UICurrentSegment = 9;
    SampleHarmonics[1][9][5] = 77;
    const int fader = ControlFind(12, 5);
    // A negative result would mean ControlFind found no such control, and the index would then be
    // out of the table.
    ASSERT_GE(fader, 0);
    UIPageData[fader].n_Pos = 3;
    for (int page = 1; page <= 35; page++) {
      headless::ClearDrawCalls();
      UIDrawPage(page);
      if (page == 12) {
        EXPECT_EQ(UIPageData[fader].n_Pos, 77);
      }
      const bool hasControls = UIPageEnd[page] >= 0;
      // A page with controls becomes the current control page, and an empty one leaves it at -1.
      EXPECT_EQ(UICurrentControlPage, hasControls ? page : -1) << page;
      float sx = 0, sy = 0;
      GetScale(sx, sy);
      EXPECT_FLOAT_EQ(GetAlpha(), 1.0f) << page;
      EXPECT_FLOAT_EQ(GetLineWidth(), 1.0f) << page;
      EXPECT_FLOAT_EQ(sx, 1.0f) << page;
      EXPECT_FLOAT_EQ(sy, 1.0f) << page;
      for (const auto& c : headless::DrawCalls()) {
        EXPECT_TRUE(std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.x2) && std::isfinite(c.y2))
            << "page " << page;
      }
    }
    // The stored level, voice and segment are globals, so they are reset before the next size or
    // suite.
    SampleHarmonics[1][9][5] = 0;
    SampleCurrentVoice = 0;
    UICurrentSegment = 0;
  }
}

}  // namespace
