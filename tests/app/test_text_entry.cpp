// The modal text entry through the whole program: a name field on the save page opens the on-screen
// keyboard, text is typed with both keyboards, and Enter hands it back to the page's handler.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/page_switching.h"
#include "engine/song.h"
#include "program_run.h"
#include "screen/control_input.h"

namespace {

constexpr int SavePage = 35, NameRef = 160, KeyboardPage = 18;
constexpr int F1 = 112, Enter = 13, Esc = 27, Backspace = 8, Space = 32, Minus = 189;

struct HandBack {
  int control, inputActive;
  std::string text;
};
std::vector<HandBack> handBacks;
int otherCalls = 0;

// Stands in for the save page's handler: takes the text when it is handed back, as every page does.
int SavePageProbe(int control, int, int) {
  if (UIInputActive == 4) {
    handBacks.push_back({control, UIInputActive, UIInputText});
    UIInputActive = 0;
  } else {
    otherCalls++;
  }
  return 0;
}

class TextEntry : public ProgramRun {
 protected:
  int field_ = -1;
  void SetUp() override {
    ProgramRun::SetUp();
    handBacks.clear();
    otherCalls = 0;
  }
  // Shows the save page with the probe as its handler and presses the name field.
  void OpenField() {
    PESetPageHandler(SavePage, SavePageProbe);
    field_ = Find(SavePage, NameRef);
    GoTo(SavePage);
    ClickControl(field_);
  }
  static void ClickKey(int ref) { ClickControl(Find(KeyboardPage, ref)); }
  static int Overlays() {
    int n = 0;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Rect && d.alpha > 0.69f && d.alpha < 0.71f && d.x2 == UIWidth &&
          d.y2 == UIHeight)
        n++;
    return n;
  }
  void ExpectHandedBack(const std::string& text) {
    ASSERT_EQ(handBacks.size(), 1u);
    EXPECT_EQ(handBacks[0].control, field_);
    EXPECT_EQ(handBacks[0].text, text);
    EXPECT_EQ(UIPageData[field_].Text, text);
    EXPECT_EQ(UIInputActive, 0);
    EXPECT_EQ(otherCalls, 0);
  }
};

TEST_F(TextEntry, TypedNameReachesItsField) {
  Start([&] {
    OpenField();
    Keys({65, 66, 49, Space, Minus, 90, Enter});
  });
  ExpectHandedBack("AB1 -Z");
  EXPECT_EQ(ShownPage(), SavePage);
}

TEST_F(TextEntry, BothKeyboardsTypeIntoOneEntry) {
  Start([&] {
    OpenField();
    ClickKey(81);          // "Q"
    ClickControl(field_);  // the page underneath takes no presses now
    Key(87);               // W
    ClickKey(8);           // "del"
    Key(69);               // E
    ClickKey(32);          // space bar
    ClickKey(189);         // "-"
    ClickKey(48);          // "0"
    ClickKey(13);          // "< OK >"
  });
  ExpectHandedBack("QE -0");
}

TEST_F(TextEntry, OverlayIsDrawnOnTheFirstTwoStepsOnly) {
  Start([&] {
    OpenField();
    Keys({65, 66, 67});
  });
  EXPECT_EQ(UIInputActive, 3);
  EXPECT_EQ(Overlays(), 2);
  EXPECT_EQ(UIPageData[Find(KeyboardPage, 0)].Text, ">ABC_");
}

TEST_F(TextEntry, EmptyEntryHandsBackNone) {
  Start([&] {
    OpenField();
    Keys({Backspace, Backspace, Enter});
  });
  ExpectHandedBack("< None >");
}

TEST_F(TextEntry, ReopeningContinuesWithTheName) {
  Start([&] {
    OpenField();
    Keys({65, Enter});
  });
  Stage([&] {
    GoTo(SavePage);
    ClickControl(field_);
    Keys({Backspace, Backspace, Backspace, 66, Enter});
  });
  ASSERT_EQ(handBacks.size(), 2u);
  EXPECT_EQ(handBacks[1].text, "B");
}

class DropText : public TextEntry, public ::testing::WithParamInterface<bool> {};

TEST_P(DropText, EscAndCancelLeaveTheField) {
  const bool onScreen = GetParam();
  Start([&] {
    OpenField();
    Keys({65, 66});
    if (onScreen) {
      ClickKey(27);  // "< CANCEL >"
    } else {
      Key(Esc);
    }
  });
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_EQ(UIInputText, ">_");
  EXPECT_EQ(UIPageData[field_].Text, "< None >");
  EXPECT_TRUE(handBacks.empty());
  EXPECT_EQ(ShownPage(), SavePage);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, DropText, ::testing::Values(false, true));

// Every key goes to the entry: page keys and numpad digits type nothing, digits and letters are typed.
TEST_F(TextEntry, PageVoiceAndNoteKeysAreTypedOrIgnored) {
  Start([&] {
    OpenField();
    Keys({F1, 81, 80, 49, 50, 97, 98, 219, 221, 188, 186, 37, 38, Enter});
  });
  ExpectHandedBack("QP12");
  EXPECT_EQ(UICurrentPage, Where(SavePage).first);
  EXPECT_EQ(SampleCurrentVoice, 0);
  EXPECT_EQ(SampleOctave, 3);
}

TEST_F(TextEntry, MenuRowPressEndsTheEntryAndShowsItsPage) {
  Start([&] {
    OpenField();
    Key(65);
    Click(UIWidthIndent + 2, UIRowStart + 5);  // F1 column
  });
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_EQ(UICurrentPage, 0);
  EXPECT_TRUE(handBacks.empty());
  EXPECT_EQ(UIPageData[field_].Text, "< None >");
}

// Right of the tenth column lies no page: the press ends the entry and reaches no eleventh column.
class RightOfTheMenu : public TextEntry, public ::testing::WithParamInterface<int> {};

TEST_P(RightOfTheMenu, PressOnlyEndsTheEntry) {
  const int row = GetParam();
  Start([&] {
    OpenField();
    Key(65);
    const int right = UIWidthIndent + 10 * UIWidth10 + 2;
    ASSERT_LT(right, UIWidth);
    Click(right, UIRowStart + 5 + row * UIRowHeight);
    Key(66);  // no longer typed
  });
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_EQ(ShownPage(), SavePage);
  EXPECT_TRUE(handBacks.empty());
  EXPECT_EQ(UIPageData[field_].Text, "< None >");
  EXPECT_EQ(UIPageData[Find(KeyboardPage, 0)].Text, ">A_");
  // The page is shown again without the dimming and the keyboard: the last frame ends with the page.
  const auto& calls = headless::DrawCalls();
  int lastOverlay = -1, lastFlip = -1;
  for (int i = 0; i < static_cast<int>(calls.size()); i++) {
    if (calls[i].kind == headless::DrawCall::Flip) lastFlip = i;
    if (calls[i].kind == headless::DrawCall::Rect && calls[i].alpha < 0.9f && calls[i].x2 == UIWidth) lastOverlay = i;
  }
  EXPECT_GT(lastFlip, lastOverlay);
  int framesAfterOverlay = 0;
  for (int i = lastOverlay + 1; i < static_cast<int>(calls.size()); i++)
    framesAfterOverlay += calls[i].kind == headless::DrawCall::Flip ? 1 : 0;
  EXPECT_EQ(framesAfterOverlay, 2);  // the keyboard with "A" typed, then the page alone
}

INSTANTIATE_TEST_SUITE_P(Rows, RightOfTheMenu, ::testing::Values(0, 1));

// While the entry is up the title bar and the bottom keyboard do nothing: they would redraw the window
// over the keyboard that still takes every key.
TEST_F(TextEntry, TitleBarAndBottomKeyboardAreIgnoredWhileTheEntryIsUp) {
  Start({});  // publishes the title bar geometry
  Stage([&] {
    MakeVoice(0, 44100);
    MakeVoice(3, 44100);
    Click(100, 50);  // menu toggle: the bottom keyboard replaces the menu rows
    OpenField();
    Click(UIVoiceX + 3 * UIVoiceWidth + 2, UIVoiceY + 2);  // voice 4
    Click(UIVoiceX - 60, 50);                              // segment slider
    Click(100, 50);                                        // menu toggle
    Click(100, UIRowStart + 45);                           // a key of the bottom keyboard
    headless::PushMouseDown(150, UIRowStart + 45);
    headless::PushMouseMove(250, UIRowStart + 45);  // glissando
    headless::PushMouseUp(250, UIRowStart + 45);
    Click(UIWidth - 10, UIRowStart + 5);  // "Oct Up"
    Keys({65, Enter});
  });
  ExpectHandedBack("A");
  EXPECT_EQ(SampleCurrentVoice, 0);
  EXPECT_EQ(UICurrentSegment, 0);
  EXPECT_EQ(UIMenuShown, 1);
  EXPECT_EQ(SampleOctave, 3);
  EXPECT_EQ(Cues(), 0);
}

// During playback a name field does not open the entry; the press must not store the edit line's
// prompt and cursor as the name.
TEST_F(TextEntry, NameFieldDuringPlaybackStoresNothing) {
  Start([&] {
    PESetPageHandler(SavePage, SavePageProbe);
    field_ = Find(SavePage, NameRef);
    GoTo(SavePage);
  });
  // Showing a page away from the song pages stops playback, so it is set only once the page is up.
  SongPlaying = 1;
  Stage([&] {
    ClickControl(field_);
    Keys({65, Enter});
  });
  SongPlaying = 0;
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_TRUE(handBacks.empty());
  EXPECT_EQ(otherCalls, 0);
  EXPECT_EQ(UIPageData[field_].Text, "< None >");
}

// A page that takes no text back (no handler) must not leave the entry half open.
TEST_F(TextEntry, HandBackToAPageWithoutHandlerEndsTheEntry) {
  Start([&] {
    PESetPageHandler(SavePage, nullptr);
    field_ = Find(SavePage, NameRef);
    GoTo(SavePage);
    ClickControl(field_);
    Keys({65, Enter});
  });
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_EQ(UIPageData[field_].Text, "A");
}

}  // namespace
