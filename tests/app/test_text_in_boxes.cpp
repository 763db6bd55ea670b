// Text painted on a boxed control stays inside its box at the smallest window (800 x 600): button
// labels, text fields with long names, the on-screen keyboard's edit line while typing, and the
// labels of the two menu rows. Longer text is cut to the glyphs that fit.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "program_run.h"
#include "screen/control_input.h"
#include "screen/page_ids.h"
#include "screen/ui_draw.h"

namespace {

constexpr int NameRef = 160;  // the save page's name field

struct Box {
  int x, y, w, h;
};

// Every glyph cell of `d` (8 x 13 pixels at scale 1) lies within [x, x + w] x [y, y + h], the box a
// control's outline covers.
bool Inside(const headless::DrawCall& d, const Box& b) {
  const float right = d.x + 8.0f * d.scaleX * static_cast<float>(d.text.size());
  const float bottom = d.y + 13.0f * d.scaleY;
  return d.x >= b.x && d.y >= b.y && right <= b.x + b.w && bottom <= b.y + b.h;
}

std::vector<headless::DrawCall> Texts() {
  std::vector<headless::DrawCall> out;
  for (const auto& d : headless::DrawCalls())
    if (d.kind == headless::DrawCall::Text && !d.text.empty()) out.push_back(d);
  return out;
}

std::string Describe(const headless::DrawCall& d) {
  return "\"" + d.text + "\" at " + std::to_string(d.x) + "," + std::to_string(d.y) + " scale " +
         std::to_string(d.scaleX);
}

class TextInBoxes : public ProgramRun {};

TEST_F(TextInBoxes, LabelsAndNamesOfBoxedControlsStayInsideAt800x600) {
  Start(nullptr, 1);
  ASSERT_EQ(UIWidth, 800);
  const std::string longName(300, 'W');
  int boxed = 0;
  for (int i = 0; i < UIControlCount; i++) {
    const int kind = UIPageData[i].Control;
    if (kind != GuiButton && kind != GuiButtonRepeat && kind != GuiInputLine && kind != GuiTextInput &&
        kind != GuiUIButton && kind != GuiFlatButton)
      continue;
    boxed++;
    for (const std::string& text : {UIPageData[i].Text, longName}) {
      TControl c = UIPageData[i];
      c.Text = text;
      c.DetailText.clear();  // a key cap's callout is drawn beside it on purpose
      headless::ClearDrawCalls();
      UIDrawControl(c);
      for (const auto& d : Texts())
        EXPECT_TRUE(Inside(d, {c.X, c.Y, c.Width, c.Height}))
            << "control " << i << " (kind " << kind << ", Ref " << c.Ref << ", " << c.X << "," << c.Y << " " << c.Width
            << "x" << c.Height << "): " << Describe(d);
    }
  }
  EXPECT_GT(boxed, 100);

  // A label that fits is drawn whole; one that does not keeps its start, centred.
  const int normalize = Find(SegmentToolsPage, 5);
  ASSERT_EQ(UIPageData[normalize].Text, "Normalize Segment");
  headless::ClearDrawCalls();
  UIDrawControl(UIPageData[normalize]);
  ASSERT_FALSE(Texts().empty());
  EXPECT_EQ(Texts()[0].text, "Normalize Segm");
}

TEST_F(TextInBoxes, MenuRowLabelsStayInsideTheirButtonsAt800x600) {
  Start(nullptr, 1);
  const int bw = UIWidth10 - 4, bh = UIRowHeight - 4;
  std::vector<std::string> labels(std::begin(UIPageMain), std::end(UIPageMain));
  for (const auto& row : UIPageSub) labels.insert(labels.end(), std::begin(row), std::end(row));
  labels.push_back(std::string(40, 'M'));
  for (const std::string& label : labels) {
    for (int selected : {0, 1}) {
      headless::ClearDrawCalls();
      UIDrawPageButton(1, 9, "0", label, selected);
      const Box box{UIWidthIndent + 9 * UIWidth10 + 2, UIRowStart + UIRowHeight, bw, bh};
      for (const auto& d : Texts()) EXPECT_TRUE(Inside(d, box)) << Describe(d);
    }
  }
  // Labels of nine glyphs move left and stay whole; longer ones lose their end.
  for (const auto& [label, shown] :
       {std::pair{"Wave 3d 1", "Wave 3d 1"}, std::pair{"Segment 2d", "Segment 2"}, std::pair{"Home", "Home"}}) {
    headless::ClearDrawCalls();
    UIDrawPageButton(1, 0, "1", label, 0);
    ASSERT_EQ(Texts().size(), 3u);
    EXPECT_EQ(Texts()[2].text, shown);
  }
}

// The save page's name field pressed and 300 letters typed: after every key the edit line shows the
// end of the text inside its box, the entry stops at 255 letters, and the field shows the start of
// the accepted name inside its own box.
TEST_F(TextInBoxes, TypedNameStaysInsideTheEditLineAndItsField) {
  static std::string handedBack;
  const TPageHandler old = PESetPageHandler(SavePage, [](int, int, int) {
    if (UIInputActive == 4) handedBack = UIInputText;
    UIInputActive = 0;
    return 0;
  });
  handedBack.clear();
  Start(nullptr, 1);
  const int field = Find(SavePage, NameRef);
  const int line = Find(OnScreenKeyboardPage, KeyboardEditLineRef);
  Stage([&] {
    GoTo(SavePage);
    ClickControl(field);
  });
  ASSERT_NE(UIInputActive, 0) << "the entry did not open";
  const TControl& edit = UIPageData[line];
  std::string typed;
  for (int k = 0; k < 300; k++) {
    const char letter = static_cast<char>('A' + k % 26);
    if (typed.size() < 255) typed += letter;
    headless::ClearDrawCalls();
    Stage([&] { Key(letter); });
    bool shown = false;
    for (const auto& d : Texts()) {
      if (d.text.back() != '_') continue;  // the edit line ends with its cursor
      shown = true;
      EXPECT_TRUE(Inside(d, {edit.X, edit.Y, edit.Width, edit.Height})) << "key " << k << ": " << Describe(d);
      const std::string end = (">" + typed + "_").substr((">" + typed + "_").size() - d.text.size());
      EXPECT_EQ(d.text, end) << "key " << k;
    }
    EXPECT_TRUE(shown) << "key " << k;
    if (HasFailure()) break;
  }
  EXPECT_EQ(UIInputText, ">" + typed + "_");
  EXPECT_EQ(typed.size(), 255u);

  headless::ClearDrawCalls();
  Stage([] { Key(KeyEnter); });
  EXPECT_EQ(handedBack, typed);
  const TControl& f = UIPageData[field];
  EXPECT_EQ(f.Text, typed);
  bool drawn = false;
  for (const auto& d : Texts()) {
    if (d.text.compare(0, 3, "ABC") != 0) continue;
    drawn = true;
    EXPECT_TRUE(Inside(d, {f.X, f.Y, f.Width, f.Height})) << Describe(d);
  }
  EXPECT_TRUE(drawn);
  PESetPageHandler(SavePage, old);
}

}  // namespace
