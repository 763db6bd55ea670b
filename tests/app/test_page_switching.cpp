/*
 * Checks page switching, sub-page memory, redraw, the title bar, and the screen and colour
 * handlers against the headless backend, which records text, rectangle and line draws, flips and
 * window openings. Every test starts from the Pages fixture: modules initialised, data, voices and
 * controls set up, screen size 1, green interface colour, page 0, no current control and voice 0.
 * Results are read from the UI globals (UICurrentPage, UISubPages, UICurrentControlPage,
 * UIPageData) and from the recorded calls. Tests that expect nothing to happen take a flip count
 * first and compare it afterwards.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "engine/sample.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"

namespace {

// Window, page table and control table as start-up leaves them, at 800 x 600 with no voice loaded.
class Pages : public ::testing::Test {
 protected:
  // Draw calls are cleared last, so whatever the setup drew is invisible to Drew and DrewPrefix.
  void SetUp() override {
    headless::Reset();
    SampleModuleInit();
    DataModuleInit();
    ControlsModuleInit();
    UISetScreen(1);
    DataSetup();
    SampleSetup();
    ControlSetup();
    UIResetScreen(1);
    UISetWindowColor(0, 255, 0);
    UICurrentPage = 0;
    UIMenuShown = 0;
    UICurrentControl = -1;
    SampleCurrentVoice = 0;
    headless::ClearDrawCalls();
  }

  // Needs the whole text of one draw call to match, at any position on screen.
  static bool Drew(const std::string& text) {
    for (const auto& c : headless::DrawCalls())
      if (c.kind == headless::DrawCall::Text && c.text == text) return true;
    return false;
  }
  // rfind with position 0 only matches at the start, so this is a starts-with test for labels
  // whose value follows the dots.
  static bool DrewPrefix(const std::string& prefix) {
    for (const auto& c : headless::DrawCalls())
      if (c.kind == headless::DrawCall::Text && c.text.rfind(prefix, 0) == 0) return true;
    return false;
  }
};

// Page 6 has no page behind it: switching there draws nothing and flips nothing. The out-of-range
// numbers -1 and 10 leave page 0 current too.
TEST_F(Pages, EmptyMainPageChangesNothing) {
  UISwitchPage(0);
  headless::ClearDrawCalls();
  int flips = headless::FlipCount();
  UISwitchPage(6);
  EXPECT_EQ(UICurrentPage, 0);
  EXPECT_TRUE(headless::DrawCalls().empty());
  EXPECT_EQ(headless::FlipCount(), flips);
  UISwitchPage(-1);
  UISwitchPage(10);
  EXPECT_EQ(UICurrentPage, 0);
}

TEST_F(Pages, SubPageWithoutNameKeepsTheRememberedOne) {
  UISwitchPage(3);
  UISwitchSubPage(3, 4, 1);
  EXPECT_EQ(UISubPages[3], 4);
  int flips = headless::FlipCount();
  UISwitchSubPage(3, 8, 1);
  UISwitchSubPage(3, 10, 1);  // a press right of the last menu column
  EXPECT_EQ(UISubPages[3], 4);
  EXPECT_EQ(headless::FlipCount(), flips);
  // Control page 8 is the one sub-page 4 of main page 3 selected; the nameless presses did not
  // change it.
  EXPECT_EQ(UICurrentControlPage, 8);
}

TEST_F(Pages, MainPageReopensAtItsLastSubPage) {
  UISwitchPage(3);
  EXPECT_EQ(UISubPages[3], 0);  // never shown: the first sub-page
  UISwitchSubPage(3, 4, 1);     // Display / Segment 3d
  UISwitchPage(0);
  EXPECT_EQ(UICurrentControlPage, 1);
  UISwitchPage(3);
  EXPECT_EQ(UICurrentPage, 3);
  EXPECT_EQ(UIPrevPage, 0);
  EXPECT_EQ(UISubPages[3], 4);
  EXPECT_EQ(UICurrentControlPage, 8);
}

// Main page 1 is never switched to here, yet its first sub-page is drawn, showing control page 11.
TEST_F(Pages, SubPageMinusOneShowsTheFirst) {
  UISwitchSubPage(1, -1, 0);
  EXPECT_EQ(UISubPages[1], 0);
  EXPECT_EQ(UICurrentControlPage, 11);
  EXPECT_GE(headless::FlipCount(), 1);
}

// Sub-page index 2 counts from 0, so it is File's third sub-page, control page 35.
TEST_F(Pages, SavePageIsFileThree) {
  UISwitchPage(1);
  UISwitchSubPage(1, 2, 1);
  EXPECT_EQ(UICurrentControlPage, 35);
  EXPECT_TRUE(DrewPrefix("***  File : Save  ***"));
}

TEST_F(Pages, CurrentPageIsSetAfterDrawing) {
  UISwitchPage(7);
  // The title bar was drawn for the new page, but UICurrentPage changed only afterwards.
  EXPECT_TRUE(Drew("***  Song : Pattern  ***"));
  EXPECT_TRUE(Drew("Page: F8,1"));
  EXPECT_EQ(UICurrentPage, 7);
  EXPECT_EQ(UIPrevPage, 0);
}

TEST_F(Pages, TitleBarWithoutVoice) {
  UISwitchPage(0);
  EXPECT_TRUE(Drew("CORVANE"));
  EXPECT_TRUE(Drew("***  Home : Index  ***"));
  EXPECT_TRUE(Drew("Voice...1"));
  EXPECT_FALSE(DrewPrefix("Sample....."));
  EXPECT_FALSE(DrewPrefix("Segment...."));
  // Voice selector geometry: "Page: F1,1" is 10 characters of 8 pixels.
  EXPECT_EQ(UIVoiceX, 800 - (80 + 5));
  EXPECT_EQ(UIVoiceY, 31);
  // Integer division: 85 / 4 gives 21.
  EXPECT_EQ(UIVoiceWidth, 85 / 4);
  EXPECT_EQ(UIVoiceHeight, 15);
  // The title band in the dark shade and the line under the title bar in the interface colour.
  bool band = false, line = false;
  for (const auto& c : headless::DrawCalls()) {
    // The band spans the full 800-pixel width from y 15 to 45. The flags only need one matching
    // call among all the draws.
    if (c.kind == headless::DrawCall::Rect && c.x == 0 && c.y == 15 && c.x2 == 800 && c.y2 == 45)
      band = band || (c.r == 0 && c.g == 95 && c.b == 0);
    if (c.kind == headless::DrawCall::Line && c.y == 61 && c.y2 == 61 && c.x == 0 && c.x2 == 800)
      line = line || (c.r == 0 && c.g == 255 && c.b == 0);
  }
  EXPECT_TRUE(band);
  EXPECT_TRUE(line);
}

// Voice 8 is past the eight slots numbered 0 to 7, so the label gets no digit and no sample line.
TEST_F(Pages, TitleBarShowsNoVoiceForANumberOutsideTheSlots) {
  SampleCurrentVoice = 8;
  UISwitchPage(0);
  EXPECT_TRUE(Drew("Voice..."));
  EXPECT_FALSE(Drew("Voice...9"));
  EXPECT_FALSE(DrewPrefix("Sample....."));
  // None of the eight voice buttons is selected: no button face in the interface colour.
  for (const auto& c : headless::DrawCalls()) {
    // Only rectangles inside the selector's two rows, from UIVoiceY down two voice heights and
    // right of UIVoiceX, are checked.
    if (c.kind == headless::DrawCall::Rect && c.y >= UIVoiceY && c.y < UIVoiceY + 2 * UIVoiceHeight &&
        c.x >= UIVoiceX) {
      EXPECT_FALSE(c.r == 0 && c.g == 255 && c.b == 0) << c.x << "," << c.y;
    }
  }
  SampleCurrentVoice = 0;
}

TEST_F(Pages, TitleBarWithVoice) {
  // The voice number is shown counting from 1: SampleCurrentVoice 2 is drawn as "Voice...3".
  SampleCurrentVoice = 2;
  SampleCreate("Test", "Test", 6144);
  UICurrentSegment = 17;
  UISwitchPage(0);
  EXPECT_TRUE(Drew("Voice...3"));
  EXPECT_TRUE(Drew("Length.....12288"));
  EXPECT_TRUE(Drew("Format.....Mono-le 16bit"));
  EXPECT_TRUE(Drew("Segment....17"));
  EXPECT_TRUE(DrewPrefix("Sample....."));
}

TEST_F(Pages, BottomKeyboardReplacesTheMenuRows) {
  // With the bottom keyboard shown, its buttons take the menu rows and the Octave label is not
  // drawn. With it hidden, the reverse holds.
  UIMenuShown = 1;
  UISwitchPage(0);
  EXPECT_TRUE(Drew("Activate Menu"));
  EXPECT_TRUE(Drew("Oct Up"));
  EXPECT_TRUE(Drew("Oct Down"));
  EXPECT_FALSE(Drew("Home"));
  EXPECT_FALSE(DrewPrefix("Octave......"));
  UIMenuShown = 0;
  headless::ClearDrawCalls();
  UISwitchPage(0);
  EXPECT_TRUE(Drew("Home"));
  EXPECT_TRUE(Drew("Colours"));
  EXPECT_TRUE(DrewPrefix("Octave......"));
  EXPECT_FALSE(Drew("Oct Up"));
}

// A current control alone is not enough: with no page yet shown, UIRedraw presents no frame.
TEST_F(Pages, RedrawBeforeAnyPageWasShownDrawsNothing) {
  int flips = headless::FlipCount();
  UICurrentControl = UIPageStart[5];
  UIRedraw();
  EXPECT_EQ(headless::FlipCount(), flips);
}

TEST_F(Pages, RedrawShowsTheMainPageOfTheCurrentControlPage) {
  UISwitchPage(5);
  UISwitchSubPage(5, 1, 1);
  int flips = headless::FlipCount();
  UICurrentControl = -1;
  UIRedraw();  // no current control: the page on screen is still drawn again
  EXPECT_EQ(headless::FlipCount(), flips + 1);
  EXPECT_EQ(UICurrentPage, 5);
  EXPECT_EQ(UICurrentControlPage, 34);
  // With a control inside control page 34, the redraw keeps that control page and still presents
  // exactly one frame.
  UICurrentControl = UIPageStart[34];
  UIRedraw();
  EXPECT_EQ(headless::FlipCount(), flips + 2);
  EXPECT_EQ(UICurrentControlPage, 34);
}

TEST_F(Pages, AllocationPageNoteChooserFollowsTheKeyColumn) {
  int alloc = ControlFind(19, 31);
  // At least 1, so that alloc - 1 is a valid index of the note chooser just before it.
  ASSERT_GE(alloc, 1);
  // The chooser takes the note stored for the key column in n_Pos: column 40 holds 52, and its
  // n_Min becomes 40.
  SampleChannelNote[0][40] = 52;
  UIPageData[alloc].n_Pos = 40;
  UISwitchPage(0);
  EXPECT_EQ(UIPageData[alloc - 1].n_Pos, 52);
  EXPECT_EQ(UIPageData[alloc - 1].n_Min, 40);
}

// ---- screen and colour pages ---------------------------------------------------------------------

TEST_F(Pages, ScreenPageReopensTheWindowAndMovesEveryControl) {
  UISwitchPage(0);
  UISwitchSubPage(0, 2, 1);
  const int opened = headless::GraphicsOpenCount();
  // Ref 7 on control page 3 is the 1680 x 1050 size button.
  int button = ControlFind(3, 7);
  ASSERT_GE(button, 0);
  UICurrentControl = button;
  PEventsScreen(button);
  EXPECT_EQ(headless::GraphicsOpenCount(), opened + 1);
  EXPECT_EQ(headless::WindowWidth(), 1680);
  EXPECT_EQ(headless::WindowHeight(), 1050);
  EXPECT_EQ(UIScreenRes, 7);
  // Both values sit on the 21-pixel grid: 63 is 3 columns and 504 is 24 columns.
  EXPECT_EQ(UIPageData[0].X, 63);  // Home image: 80-column grid at 21 pixels
  EXPECT_EQ(UIPageData[0].Width, 504);
  for (int ref = 1; ref <= 7; ref++) EXPECT_EQ(UIPageData[ControlFind(3, ref)].Selected, ref == 7 ? 1 : 0);
  EXPECT_EQ(UICurrentPage, 0);
  EXPECT_EQ(UICurrentControlPage, 3);
  // The same size again still closes and reopens the window.
  PEventsScreen(button);
  EXPECT_EQ(headless::GraphicsOpenCount(), opened + 2);
}

TEST_F(Pages, ResetScreenMovesTheSelection) {
  UIResetScreen(3);
  EXPECT_EQ(UIScreenRes, 3);
  for (int ref = 1; ref <= 7; ref++) EXPECT_EQ(UIPageData[ControlFind(3, ref)].Selected, ref == 3 ? 1 : 0);
  // Ref 9 has no size button, so both UIScreenRes and the selection stay on 3.
  UIResetScreen(9);  // no such size: nothing changes
  EXPECT_EQ(UIScreenRes, 3);
  UISetScreen(0);
  EXPECT_EQ(headless::WindowWidth(), 800);
}

TEST_F(Pages, ColourSwatchesAndFaders) {
  UISwitchSubPage(0, 1, 1);
  UICurrentPage = 0;
  const int red = ControlFind(2, 20);
  const int preview = ControlFind(2, 30);
  ASSERT_GE(red, 0);
  ASSERT_GE(preview, 0);

  // The swatch sets all three faders at once; the two controls after the red fader hold green and
  // blue, as the checks show.
  const int swatch = ControlFind(2, 8);  // orange
  UICurrentControl = swatch;
  int flips = headless::FlipCount();
  PEventsColor(swatch);
  EXPECT_EQ(UIPageData[red].n_Pos, 255);
  EXPECT_EQ(UIPageData[red + 1].n_Pos, 128);
  EXPECT_EQ(UIPageData[red + 2].n_Pos, 0);
  EXPECT_EQ(UICol.g, 128);
  // Each shade is derived from the chosen colour per channel: red 255 gives a low shade of 95 and
  // green 128 a high shade of 168.
  EXPECT_EQ(UIColLo.r, 95);
  EXPECT_EQ(UIColHi.g, 168);
  EXPECT_EQ(UIPageData[preview].RCol, 255);
  EXPECT_EQ(UIPageData[preview].GCol, 128);
  EXPECT_EQ(UIPageData[preview].BCol, 0);
  EXPECT_EQ(headless::FlipCount(), flips + 1);

  // A fader changes its own channel only.
  UIPageData[red + 2].n_Pos = 200;
  UICurrentControl = red + 2;
  PEventsColor(red + 2);
  EXPECT_EQ(UIPageData[red].n_Pos, 255);
  EXPECT_EQ(UIPageData[red + 1].n_Pos, 128);
  EXPECT_EQ(UICol.b, 200);
  // Blue 200 gives a medium shade of 120, and the preview follows the new blue while red and green
  // keep the swatch's values.
  EXPECT_EQ(UIColMed.b, 120);
  EXPECT_EQ(UIPageData[preview].BCol, 200);
  EXPECT_EQ(UICurrentControlPage, 2);
}

}  // namespace
