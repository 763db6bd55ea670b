// Keys through the whole program: page, sub-page, voice and octave keys, note keys, and arrows and
// Enter on the focused control of the page on screen.
#include <vector>

#include <array>

#include "app/dispatch.h"
#include "app/events.h"
#include "program_run.h"
#include "screen/color.h"
#include "screen/control_input.h"

namespace {

constexpr int F1 = 112, F2 = 113, F4 = 115, F7 = 118, F8 = 119, KeyP = 80, KeyQ = 81;
constexpr int Esc = 27, Enter = 13, Left = 37, Up = 38, Right = 39, Down = 40, Backspace = 8;
constexpr int Numpad1 = 97;

struct KeyCase {
  const char* name;
  std::vector<int> keys;
  int page, sub;    // main page shown afterwards and its sub-page
  int voice;        // SampleCurrentVoice afterwards
  int octaveDelta;  // SampleOctave afterwards minus before
  int flips;        // frames presented by the keys (-1: not checked)
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyTable : public ProgramRun, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTable, KeyLeavesTheProgramOnPageVoiceAndOctave) {
  const KeyCase& c = GetParam();
  Start({});
  const int octave = SampleOctave;
  const int flips = headless::FlipCount();
  Stage([&] {
    for (int k : c.keys) Key(k);
  });
  EXPECT_EQ(UICurrentPage, c.page);
  EXPECT_EQ(UISubPages[UICurrentPage], c.sub);
  EXPECT_EQ(SampleCurrentVoice, c.voice);
  EXPECT_EQ(SampleOctave - octave, c.octaveDelta);
  if (c.flips >= 0) {
    EXPECT_EQ(headless::FlipCount() - flips, c.flips);
  }
  EXPECT_EQ(UIInputActive, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTable,
    ::testing::Values(KeyCase{"F1_Home", {F1}, 0, 0, 0, 0, 1}, KeyCase{"F2_File", {F2}, 1, 0, 0, 0, 1},
                      KeyCase{"F8_Song", {F8}, 7, 0, 0, 0, 1}, KeyCase{"P_Preview", {KeyP}, 8, 0, 0, 0, 1},
                      KeyCase{"Q_Help", {KeyQ}, 9, 0, 0, 0, 1}, KeyCase{"F7_ShowsNothing", {F7}, 0, 0, 0, 0, 0},
                      KeyCase{"F4_3_SubPage", {F4, 51}, 3, 2, 0, 0, 2},
                      KeyCase{"Digit0_FirstSubPage", {F4, 51, 48}, 3, 0, 0, 0, 3},
                      KeyCase{"SubPageRemembered", {F4, 51, F1, F4}, 3, 2, 0, 0, 4},
                      KeyCase{"EmptySubPageSlotChangesNothing", {F2, 57}, 1, 0, 0, 0, 1},
                      KeyCase{"Numpad1_Voice0", {Numpad1 + 3, Numpad1}, 0, 0, 0, 0, 2},
                      KeyCase{"Numpad8_Voice7", {Numpad1 + 7}, 0, 0, 7, 0, 1},
                      KeyCase{"Numpad0And9_Nothing", {96, 105}, 0, 0, 0, 0, 0},
                      // The letters A to H (65..72) are no voice keys: some play notes, none changes the voice.
                      KeyCase{"LettersAtoH_NoVoice", {65, 66, 67, 68, 69, 70, 71, 72}, 0, 0, 0, 0, -1},
                      KeyCase{"OctaveUp", {221}, 0, 0, 0, 1, 1}, KeyCase{"OctaveDown", {219, 219}, 0, 0, 0, -2, 2},
                      KeyCase{"OctaveTop", {221, 221, 221, 221, 221, 221, 221, 221, 221}, 0, 0, 0, 4, 9},
                      KeyCase{"OctaveBottom", {219, 219, 219, 219, 219}, 0, 0, 0, -3, 5},
                      KeyCase{"Esc_Nothing", {Esc}, 0, 0, 0, 0, 0},
                      KeyCase{"ArrowsWithoutFocus_Nothing", {Left, Up, Right, Down, Enter}, 0, 0, 0, 0, 0},
                      KeyCase{"OtherKeys_Nothing", {9, 16, 32, 46, 120, 123, 65}, 0, 0, 0, 0, 0}));

TEST_F(KeyTable, NoteKeysPlayTheTwoPianoRowsFromTheCurrentOctave) {
  const std::vector<int> keys = {90, 83, 88, 68, 67, 86, 71, 66, 72, 78, 74, 77, 188, 76, 190, 186, 191};
  Start([&] {
    MakeVoice(0, 44100);
    for (int k : keys) Key(k);
  });
  std::vector<float> rates = Rates();
  ASSERT_EQ(rates.size(), keys.size());
  for (size_t n = 0; n < keys.size(); n++) EXPECT_FLOAT_EQ(rates[n], SampleGetNote(static_cast<int>(n))) << n;
}

TEST_F(KeyTable, BackspaceHeldSilencesOnlyN) {
  Start([&] {
    MakeVoice(0, 44100);
    headless::SetKeyState(Backspace, true);
    Keys({78, 90, 74});  // N, Z, J
  });
  std::vector<float> rates = Rates();
  ASSERT_EQ(rates.size(), 2u);
  EXPECT_FLOAT_EQ(rates[0], SampleGetNote(0));
  EXPECT_FLOAT_EQ(rates[1], SampleGetNote(10));
}

// The colour page's red fader (horizontal) takes the focus when pressed; arrows then step it and the page applies
// the colour. The focus belongs to that sub-page only.
class Focus : public ProgramRun {
 protected:
  int red_ = -1;
  void PressRed() {
    red_ = Find(2, 20);
    const TControl& c = UIPageData[red_];
    GoTo(2);
    Click(c.X + c.Width / 2, c.Y + c.Height / 2);
  }
};

TEST_F(Focus, ArrowsStepTheFocusedFaderAndReachThePage) {
  int pressed = 0;
  Start([&] { PressRed(); });
  pressed = UIPageData[red_].n_Pos;
  ASSERT_GT(pressed, 2);
  ASSERT_LT(pressed, 250);
  Stage([&] {
    GoTo(2);
    Keys({Right, Right, Right, Left, Up});
  });
  EXPECT_EQ(UIPageData[red_].n_Pos, pressed + 2);
  EXPECT_EQ(UICol.r, pressed + 2);
}

TEST_F(Focus, NeverCrossesPages) {
  Start([&] { PressRed(); });
  const int pressed = UIPageData[red_].n_Pos;
  // Home / Index is shown now, the fader is still the current control.
  Stage([&] { Keys({49, Right, Right, Left, Enter}); });
  EXPECT_EQ(UIPageData[red_].n_Pos, pressed);
  EXPECT_EQ(UICurrentControl, red_);
  // Back on the colour page the focus is where it was.
  Stage([&] { Keys({50, Right}); });
  EXPECT_EQ(UIPageData[red_].n_Pos, pressed + 1);
}

TEST_F(Focus, PressOnEmptyPageAreaLeavesArrowsWithoutEffect) {
  Start([&] { PressRed(); });
  const int pressed = UIPageData[red_].n_Pos;
  Stage([&] {
    GoTo(2);
    Click(UIWidth - 3, UIRowStart - 3);  // bottom right corner of the page area: no control
    Keys({Right, Right});
  });
  EXPECT_EQ(UICurrentControl, -1);
  EXPECT_EQ(UIPageData[red_].n_Pos, pressed);
}

// Enter on the note grid of the pattern page moves the action to its "Note" button, which is
// dispatched with its own position.
TEST_F(Focus, EnterOnThePatternGridDispatchesTheNoteButton) {
  static std::vector<std::array<int, 3>> calls;
  calls.clear();
  Start([&] {
    PESetPageHandler(14, [](int control, int x, int y) {
      calls.push_back({control, x, y});
      return 0;
    });
    GoTo(14);
    ClickControl(Find(14, 120));
    Key(Enter);
  });
  const int grid = Find(14, 120);
  const int note = Find(14, 124);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0][0], grid);
  EXPECT_EQ(calls[1][0], note);
  EXPECT_EQ(calls[1][1], UIPageData[note].X);
  EXPECT_EQ(calls[1][2], UIPageData[note].Y);
  EXPECT_EQ(UIControlTrigger, 0);
}

}  // namespace
