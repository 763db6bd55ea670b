// Keyboard markers, the voice list and the key-allocation grid on the headless draw list.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/sample.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/piano_views.h"
#include "screen/ui_draw.h"
#include "view_fixture.h"

using headless::DrawCall;

namespace {

class PianoViews : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    SampleOctave = 3;
  }

  // A strip of 560 x 62 at (0, 0): octaves 70 wide, white keys 10 wide, black keys 39 high, so the
  // white-key markers sit at y 49 and the black-key ones at y 29, squares of side 9.
  static TControl Keyboard(int kind, int pos, int min = -1) {
    TControl c;
    c.Control = kind;
    c.Width = 560;
    c.Height = 62;
    c.n_Pos = pos;
    c.n_Min = min;
    return c;
  }
  static bool Red(const DrawCall& d) { return d.r == 255 && d.g == 0 && d.b == 0; }
  // The red squares drawn, as (x, y).
  static std::vector<std::pair<float, float>> RedSquares() {
    std::vector<std::pair<float, float>> out;
    for (const DrawCall& d : headless::DrawCalls())
      if (d.kind == DrawCall::Rect && Red(d)) {
        EXPECT_FLOAT_EQ(d.x2, 9.0f);
        EXPECT_FLOAT_EQ(d.y2, 9.0f);
        out.emplace_back(d.x, d.y);
      }
    return out;
  }
  static int FirstIndex(const std::function<bool(const DrawCall&)>& pred) {
    const auto& calls = headless::DrawCalls();
    for (size_t i = 0; i < calls.size(); i++)
      if (pred(calls[i])) return static_cast<int>(i);
    return -1;
  }
  static std::vector<DrawCall> Texts() {
    std::vector<DrawCall> out;
    for (const DrawCall& d : headless::DrawCalls())
      if (d.kind == DrawCall::Text) out.push_back(d);
    return out;
  }
};

struct MarkerCase {
  int note;
  float x, y;
};

TEST_F(PianoViews, PatternKeyboardMarksTheNoteOnItsKey) {
  const MarkerCase cases[] = {
      {0, 1, 49},     // C of octave 0
      {1, 6, 29},     // the first black key, half a white key to the right, in the black-key zone
      {4, 21, 49},    // E
      {5, 31, 49},    // F: no black key between E and F
      {6, 36, 29},    // F sharp
      {11, 61, 49},   // B
      {12, 71, 49},   // C of octave 1
      {94, 546, 29},  // the last black key
      {95, 551, 49},  // the last white key
  };
  for (const MarkerCase& mc : cases) {
    headless::ClearDrawCalls();
    TControl c = Keyboard(GuiPianoKeys, mc.note);
    UIDrawControl(c);
    auto squares = RedSquares();
    ASSERT_EQ(squares.size(), 1u) << mc.note;
    EXPECT_FLOAT_EQ(squares[0].first, mc.x) << mc.note;
    EXPECT_FLOAT_EQ(squares[0].second, mc.y) << mc.note;
  }
}

TEST_F(PianoViews, NotesOffTheStripHaveNoMarker) {
  for (int note : {-1, 96, 107, 255}) {
    headless::ClearDrawCalls();
    TControl keys = Keyboard(GuiPianoKeys, note);
    UIDrawControl(keys);
    TControl chooser = Keyboard(GuiPianoButton, note, note);
    UIDrawControl(chooser);
    EXPECT_TRUE(RedSquares().empty()) << note;
    EXPECT_EQ(FirstIndex([](const DrawCall& d) { return Red(d); }), -1) << note;
  }
}

TEST_F(PianoViews, KeyboardShadesTheCurrentOctave) {
  TControl c = Keyboard(GuiPianoKeys, -1);
  UIDrawControl(c);
  int shade = FirstIndex([](const DrawCall& d) { return d.kind == DrawCall::Rect && d.r == 180 && d.g == 180; });
  ASSERT_GE(shade, 0);
  EXPECT_FLOAT_EQ(headless::DrawCalls()[shade].x, 3 * 70.0f);
}

// The chooser fills the picked note and outlines the chosen column's note: under the square on a
// white key, over it on a black one; the same key gets both.
TEST_F(PianoViews, NoteChooserOutlinesUnderWhiteAndOverBlackKeys) {
  struct Case {
    int pos, min;
    bool outlineFirst;
    float ox, oy;
  } cases[] = {{7, 0, true, 1, 49}, {7, 1, false, 6, 29}, {13, 13, false, 76, 29}, {14, 14, true, 81, 49}};
  for (const Case& tc : cases) {
    headless::ClearDrawCalls();
    TControl c = Keyboard(GuiPianoButton, tc.pos, tc.min);
    UIDrawControl(c);
    int fill = FirstIndex([](const DrawCall& d) { return d.kind == DrawCall::Rect && Red(d); });
    int line = FirstIndex([](const DrawCall& d) { return d.kind == DrawCall::Line && Red(d); });
    ASSERT_GE(fill, 0) << tc.pos;
    ASSERT_GE(line, 0) << tc.pos;
    EXPECT_EQ(line < fill, tc.outlineFirst) << tc.pos << " " << tc.min;
    const DrawCall& top = headless::DrawCalls()[line];
    EXPECT_FLOAT_EQ(top.x, tc.ox);
    EXPECT_FLOAT_EQ(top.y, tc.oy);
    EXPECT_FLOAT_EQ(top.x2, tc.ox + 9);  // side truncated to 9
  }
}

TEST_F(PianoViews, VoiceListOfEmptySlotsShowsNumbersAndDashes) {
  TControl c;
  c.Control = GuiVoiceList;
  c.X = 10;
  c.Y = 20;
  c.Width = 100;
  c.Height = 100;  // rows of 12.5
  UIDrawControl(c);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 16u);
  for (int i = 0; i < 8; i++) {
    const DrawCall& number = texts[2 * i];
    const DrawCall& name = texts[2 * i + 1];
    EXPECT_EQ(number.text, std::to_string(i + 1));
    EXPECT_FLOAT_EQ(number.x, 19);
    EXPECT_FLOAT_EQ(number.y, 20 + i * 12.5f + 4);
    EXPECT_EQ(number.g, 175);  // UIColMed
    EXPECT_EQ(name.text, "---");
    EXPECT_FLOAT_EQ(name.x, 40);
    EXPECT_EQ(name.g, 255);  // UICol
  }
}

TEST_F(PianoViews, VoiceListNamesTheSlotsThatHoldAVoice) {
  SampleCurrentVoice = 2;
  SampleCreate("Bell", "Bell", 6144);
  TControl c;
  c.Control = GuiVoiceList;
  c.Width = 100;
  c.Height = 80;
  UIDrawControl(c);
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 16u);
  EXPECT_EQ(texts[5].text, SampleName[2]);
  EXPECT_NE(texts[5].text, "---");
  EXPECT_EQ(texts[3].text, "---");
}

class AllocGrid : public PianoViews {
 protected:
  // 768 x 160 at (8, 40): columns 8 wide, rows 20 high.
  static TControl Grid(int pos) {
    TControl c;
    c.Control = GuiChannelAlloc;
    c.X = 8;
    c.Y = 40;
    c.Width = 768;
    c.Height = 160;
    c.n_Pos = pos;
    return c;
  }
  static std::vector<DrawCall> Cells() {
    std::vector<DrawCall> out;
    for (const DrawCall& d : headless::DrawCalls())
      if (d.kind == DrawCall::Rect) out.push_back(d);
    return out;
  }
};

TEST_F(AllocGrid, IdentityMapIsOneBandInTheCurrentVoicesRow) {
  SampleCurrentVoice = 3;
  TControl c = Grid(10);
  UIDrawControl(c);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 96u);
  for (int n = 0; n < 96; n++) {
    EXPECT_FLOAT_EQ(cells[n].x, 8 + 8 * n) << n;
    EXPECT_FLOAT_EQ(cells[n].y, 40 + 3 * 20) << n;
    EXPECT_FLOAT_EQ(cells[n].x2, 8);
    EXPECT_FLOAT_EQ(cells[n].y2, 20);
    EXPECT_EQ(cells[n].g, n == 10 ? 255 : 175) << n;  // the picked column in UICol
  }
  // 96 column lines and eight row outlines of four lines each, in UIColLo.
  int lines = 0;
  for (const DrawCall& d : headless::DrawCalls())
    if (d.kind == DrawCall::Line) {
      lines++;
      EXPECT_EQ(d.g, 95);
    }
  EXPECT_EQ(lines, 96 + 8 * 4);
}

TEST_F(AllocGrid, AColumnShowsTheRowOfTheVoiceThatPlaysIt) {
  SampleChannelVoice[0][20] = 7;
  SampleChannelVoice[0][21] = 200;  // no such slot: no cell, nothing below the grid
  TControl c = Grid(-1);
  UIDrawControl(c);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 95u);
  EXPECT_FLOAT_EQ(cells[20].y, 40 + 7 * 20);
  EXPECT_FLOAT_EQ(cells[21].x, 8 + 8 * 22);
  for (const DrawCall& d : cells) {
    EXPECT_LE(d.y + d.y2, 200);
    EXPECT_EQ(d.g, 175);
  }
}

TEST_F(AllocGrid, PaintersLeaveAlphaAndLineWidthAlone) {
  TControl grid = Grid(3);
  TControl keys = Keyboard(GuiPianoButton, 3, 4);
  TControl list = Grid(0);
  list.Control = GuiVoiceList;
  for (TControl* c : {&grid, &keys, &list}) {
    UIDrawControl(*c);
    EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
    EXPECT_FLOAT_EQ(GetLineWidth(), 1.0f);
  }
}

}  // namespace
