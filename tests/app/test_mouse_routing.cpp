// Presses and drags through the whole program: the menu rows, the title bar, the bottom keyboard and
// the page area, with the dispatch to the page handlers behind them.
#include <fstream>
#include <vector>

#include "app/dispatch.h"
#include "app/events.h"
#include "app/page_switching.h"
#include "engine/sequencer_playback.h"
#include "program_run.h"
#include "screen/color.h"
#include "screen/control_input.h"

namespace {

constexpr int Numpad1 = 97;

// ---- menu rows ----------------------------------------------------------------------------------

struct MenuCase {
  const char* name;
  int column;  // -1: the left margin; 10: right of the last column
  int row;
  int page, sub, flips;
};
void PrintTo(const MenuCase& c, std::ostream* os) { *os << c.name; }

class MenuRows : public ProgramRun, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuRows, PressChoosesPageOrSubPage) {
  const MenuCase& c = GetParam();
  Start({});
  const int x = c.column < 0 ? 3 : UIWidthIndent + c.column * UIWidth10 + (c.column > 9 ? 2 : UIWidth10 / 2);
  ASSERT_LT(x, UIWidth);
  const int flips = FlipsOf([&] { Click(x, UIRowStart + 5 + c.row * UIRowHeight); });
  EXPECT_EQ(UICurrentPage, c.page);
  EXPECT_EQ(UISubPages[UICurrentPage], c.sub);
  EXPECT_EQ(flips, c.flips);
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MenuRows,
    ::testing::Values(MenuCase{"LeftMarginIsColumn0", -1, 0, 0, 0, 1}, MenuCase{"File", 1, 0, 1, 0, 1},
                      MenuCase{"Help", 9, 0, 9, 0, 1}, MenuCase{"EmptySeventhColumn", 6, 0, 0, 0, 0},
                      MenuCase{"RightOfTheLastColumn", 10, 0, 0, 0, 0}, MenuCase{"SubPageColours", 1, 1, 0, 1, 1},
                      MenuCase{"SubPageMarginIsFirst", -1, 1, 0, 0, 1}, MenuCase{"EmptySubPage", 5, 1, 0, 0, 0},
                      MenuCase{"SubPageRightOfTheLastColumn", 10, 1, 0, 0, 0}));

// ---- title bar --------------------------------------------------------------------------------

class TitleBar : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    Start([] { MakeVoice(0, 44100); });  // the slider is drawn for a voice; the geometry is now known
  }
  int SliderEnd() const { return UIVoiceX - 40 - UIVoiceHeight; }
};

TEST_F(TitleBar, VoiceButtonsChooseTheVoice) {
  for (int k = 0; k < 8; k++) {
    const int x = UIVoiceX + (k % 4) * UIVoiceWidth + UIVoiceWidth / 2;
    const int y = UIVoiceY + (k / 4) * UIVoiceHeight + UIVoiceHeight / 2;
    EXPECT_EQ(FlipsOf([&] { Click(x, y); }), 1);
    EXPECT_EQ(SampleCurrentVoice, k);
  }
}

TEST_F(TitleBar, VoiceSelectorOutsideTheButtonsKeepsTheVoiceAndRedraws) {
  Stage([] { Key(Numpad1 + 5); });
  for (auto [x, y] : {std::pair{UIVoiceX + 4 * UIVoiceWidth, UIVoiceY + 2},
                      std::pair{UIVoiceX + 2, UIVoiceY + 2 * UIVoiceHeight + 1}}) {
    ASSERT_LT(x, UIWidth);
    ASSERT_LE(y, UIPageYStart);
    EXPECT_EQ(FlipsOf([&] { Click(x, y); }), 1);
    EXPECT_EQ(SampleCurrentVoice, 5);
  }
}

TEST_F(TitleBar, SegmentButtonsStopAtTheEnds) {
  const int down = UIVoiceX - 38;  // "<"
  const int up = UIVoiceX - 30;    // ">"
  EXPECT_EQ(FlipsOf([&] { Click(down, 50); }), 1);
  EXPECT_EQ(UICurrentSegment, 0);
  Stage([&] {
    Click(up, 50);
    Click(up, 50);
    Click(down, 50);
  });
  EXPECT_EQ(UICurrentSegment, 1);
  UICurrentSegment = 127;
  EXPECT_EQ(FlipsOf([&] { Click(up, 50); }), 1);
  EXPECT_EQ(UICurrentSegment, 127);
}

TEST_F(TitleBar, SliderMapsItsWidthOntoTheSegmentsAndFollowsADrag) {
  Stage([&] { Click(350, 50); });
  EXPECT_EQ(UICurrentSegment, 0);
  Stage([&] { Click(SliderEnd() - 1, 50); });
  EXPECT_EQ(UICurrentSegment, 127);
  const int mid = 350 + (SliderEnd() - 350) / 2;
  Stage([&] { Click(mid, 50); });
  EXPECT_NEAR(UICurrentSegment, 64, 1);
  // Dragging along it changes the segment; leaving it and releasing keeps the last one.
  std::vector<int> seen;
  Stage([&] {
    headless::PushMouseDown(360, 50);
    headless::PushMouseMove(400, 50);
  });
  seen.push_back(UICurrentSegment);
  Stage([&] {
    headless::PushMouseMove(450, 50);
    headless::PushMouseMove(450, UIPageYStart + 200);
    headless::PushMouseMove(SliderEnd() + 30, 40);
    headless::PushMouseUp(SliderEnd() + 30, 40);
  });
  seen.push_back(UICurrentSegment);
  EXPECT_LT(seen[0], seen[1]);
  EXPECT_GT(seen[0], 0);
  // A move with the button up changes nothing.
  Stage([&] { headless::PushMouseMove(360, 50); });
  EXPECT_EQ(UICurrentSegment, seen[1]);
}

TEST_F(TitleBar, MenuToggleSwapsMenuRowsAndBottomKeyboard) {
  Stage([] { Click(100, 50); });
  EXPECT_EQ(UIMenuShown, 1);
  Stage([] { Click(210, 20); });
  EXPECT_EQ(UIMenuShown, 0);
  Stage([] { Click(211, 20); });  // the rest of the title bar
  EXPECT_EQ(UIMenuShown, 0);
}

// Every title-bar region at its first and last pixel, and the line between the title bar and the page.
struct RegionCase {
  const char* name;
  int xFrom;  // 0: x is absolute; 1: from UIVoiceX; 2: from the slider's end, UIVoiceX - 40 - UIVoiceHeight
  int dx;
  int yFrom;  // 0: y is absolute; 1: from UIVoiceY; 2: from UIPageYStart
  int dy;
  int voice, segment, menu, flips;  // afterwards, from voice 5, segment 5 and the menu rows shown
};
void PrintTo(const RegionCase& c, std::ostream* os) { *os << c.name; }

class Regions : public TitleBar, public ::testing::WithParamInterface<RegionCase> {};

TEST_P(Regions, PressActsOnlyInsideItsRegion) {
  const RegionCase& c = GetParam();
  const int xs[3] = {0, UIVoiceX, SliderEnd()};
  const int ys[3] = {0, UIVoiceY, UIPageYStart};
  ASSERT_EQ(UIVoiceY, 31);
  ASSERT_GT(SliderEnd(), 400);
  SampleCurrentVoice = 5;
  UICurrentSegment = 5;
  const int flips = FlipsOf([&] { Click(xs[c.xFrom] + c.dx, ys[c.yFrom] + c.dy); });
  EXPECT_EQ(SampleCurrentVoice, c.voice);
  EXPECT_EQ(UICurrentSegment, c.segment);
  EXPECT_EQ(UIMenuShown, c.menu);
  EXPECT_EQ(flips, c.flips);
}

INSTANTIATE_TEST_SUITE_P(TitleBar, Regions,
                         ::testing::Values(RegionCase{"VoiceSelectorFirstPixel", 1, 0, 1, 0, 0, 5, 0, 1},
                                           RegionCase{"LeftOfTheVoiceSelector", 1, -1, 1, 0, 5, 5, 0, 0},
                                           RegionCase{"AboveTheVoiceSelector", 1, 0, 1, -1, 5, 5, 0, 0},
                                           RegionCase{"VoiceSelectorLastLine", 1, 0, 2, 0, 5, 5, 0, 1},
                                           RegionCase{"PageAreaFirstLine", 1, 0, 2, 1, 5, 5, 0, 0},
                                           RegionCase{"LeftOfTheSlider", 0, 349, 1, 0, 5, 5, 0, 0},
                                           RegionCase{"SliderFirstPixel", 0, 350, 1, 0, 5, 0, 0, 1},
                                           RegionCase{"AboveTheSlider", 0, 350, 1, -1, 5, 5, 0, 0},
                                           RegionCase{"SliderLastPixel", 2, -1, 1, 0, 5, 127, 0, 1},
                                           RegionCase{"DownFirstPixel", 2, 0, 1, 0, 5, 4, 0, 1},
                                           RegionCase{"DownLastPixel", 1, -36, 1, 0, 5, 4, 0, 1},
                                           RegionCase{"UpFirstPixel", 1, -35, 1, 0, 5, 6, 0, 1},
                                           RegionCase{"UpLastPixel", 1, -21, 2, 0, 5, 6, 0, 1},
                                           RegionCase{"RightOfUp", 1, -20, 1, 0, 5, 5, 0, 0},
                                           RegionCase{"MenuToggleLastColumn", 0, 210, 0, 0, 5, 5, 1, 1},
                                           RegionCase{"MenuToggleLastLine", 0, 0, 2, 0, 5, 5, 1, 1},
                                           RegionCase{"RightOfTheMenuToggle", 0, 211, 0, 0, 5, 5, 0, 0}));

// The page area ends at UIRowStart - 1; the menu rows are UIRowHeight pixels each.
TEST_F(ProgramRun, MenuRowsStartAtUIRowStart) {
  Start({});
  const int x = UIWidthIndent + UIWidth10 + 5;  // second column: File, and the Colours sub-page
  Stage([&] { Click(x, UIRowStart - 1); });
  EXPECT_EQ(UICurrentPage, 0);
  EXPECT_EQ(UISubPages[0], 0);
  Stage([&] { Click(x, UIRowStart + UIRowHeight); });
  EXPECT_EQ(UICurrentPage, 0);
  EXPECT_EQ(UISubPages[0], 1);
  Stage([&] { Click(x, UIRowStart + UIRowHeight - 1); });
  EXPECT_EQ(UICurrentPage, 1);
  Stage([&] { Click(UIWidthIndent + 5, UIRowStart); });
  EXPECT_EQ(UICurrentPage, 0);
}

// ---- bottom keyboard ------------------------------------------------------------------------------

struct PianoCase {
  int x, y, note;
};

TEST(PianoKey, WhiteAndBlackBandsOfAnEightOctaveStrip) {
  // Octaves 70 pixels wide, keys 10; the black band is above y = Int(58 * 0.66666) = 38.
  const PianoCase cases[] = {
      {5, 50, 0},  {15, 50, 2},  {65, 50, 11}, {75, 50, 12}, {215, 38, 36}, {559, 59, 95}, {560, 50, 96},
      {0, 10, 1},  {17, 10, 1},  {18, 10, 3},  {37, 10, 3},  {38, 10, 6},   {47, 10, 6},   {48, 10, 8},
      {57, 10, 8}, {58, 10, 10}, {67, 10, 10}, {68, 10, 11}, {69, 37, 11},  {70, 37, 13},  {559, 0, 95},
  };
  for (const PianoCase& c : cases) EXPECT_EQ(EventGetPianoKey(c.x, c.y, 0, 560, 60), c.note) << c.x << "," << c.y;
  // Octaves of 80 pixels: the black band's sum is rounded as written, so x 100 is still C sharp of
  // octave 1 and x 580 C sharp of octave 7 (summed the other way round both reach the next key).
  EXPECT_EQ(EventGetPianoKey(100, 10, 0, 640, 60), 13);
  EXPECT_EQ(EventGetPianoKey(580, 10, 0, 640, 60), 85);
  // The strip's own top moves the band split.
  EXPECT_EQ(EventGetPianoKey(5, 500 + 38, 500, 560, 60), 0);
  EXPECT_EQ(EventGetPianoKey(5, 500 + 37, 500, 560, 60), 1);
}

class BottomKeyboard : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    Start([] {
      MakeVoice(0, 44100);
      Click(100, 50);
    });
    ASSERT_EQ(UIMenuShown, 1);
  }
  int Width() const { return UIWidth - 24 - UIWidth10; }
  int WhiteY() const { return UIRowStart + 2 * UIRowHeight - 5; }
};

TEST_F(BottomKeyboard, PressPlaysTheAbsoluteNoteAtFullVolume) {
  const float octaveWidth = Width() / 8.0f;
  const int x = static_cast<int>(4 * octaveWidth + 2);  // the C of octave 4
  headless::ClearChannelCalls();
  Stage([&] { Click(x, WhiteY()); });
  ASSERT_EQ(Rates().size(), 1u);
  EXPECT_FLOAT_EQ(Rates()[0], SampleNotes[4][0]);
  for (const auto& c : headless::ChannelCalls())
    if (c.kind == headless::ChannelCall::Volume) {
      EXPECT_FLOAT_EQ(c.value, SampleMasterVolume);
    }
}

TEST_F(BottomKeyboard, DragPlaysEveryMoveButNotOverTheOctaveColumn) {
  headless::ClearChannelCalls();
  Stage([&] {
    headless::PushMouseDown(10, WhiteY());
    headless::PushMouseMove(11, WhiteY());  // the same key again
    headless::PushMouseMove(60, WhiteY());
    headless::PushMouseMove(UIWidth - 5, WhiteY());  // octave column
    headless::PushMouseUp(UIWidth - 5, WhiteY());
    headless::PushMouseMove(200, WhiteY());  // button up
  });
  EXPECT_EQ(Cues(), 3);
  EXPECT_EQ(SampleOctave, 3);
}

TEST_F(BottomKeyboard, LastColumnChangesTheOctaveAndPlaysNothing) {
  headless::ClearChannelCalls();
  Stage([&] {
    Click(UIWidth - 5, UIRowStart + 5);
    Click(UIWidth - 5, UIRowStart + 5);
    Click(UIWidth - 24 - UIWidth10 + 1, UIRowStart + UIRowHeight + 5);
  });
  EXPECT_EQ(SampleOctave, 4);
  EXPECT_EQ(Cues(), 0);
  // The column's left boundary line still belongs to the keyboard.
  Stage([&] { Click(UIWidth - 24 - UIWidth10, UIRowStart + UIRowHeight + 5); });
  EXPECT_EQ(SampleOctave, 4);
  EXPECT_EQ(Cues(), 1);
}

// On the pattern page the key is entered at the grid cursor with the page's volume and pan; the
// cursor stays.
TEST_F(BottomKeyboard, PatternPageRecordsAtTheCursor) {
  const int grid = Find(14, 120);
  Stage([&] {
    GoTo(14);
    UIPageData[grid].thumbX = 5;
    UIPageData[grid].thumbY = 2;
    SampleVolume = 200;
    SamplePan = -40;
    Click(static_cast<int>(2 * Width() / 8.0f + 2), WhiteY());  // C of octave 2
  });
  EXPECT_EQ(SongNote[SongPattern][2][5], 24);
  EXPECT_EQ(SongVolume[SongPattern][2][5], 200);
  EXPECT_EQ(SongPan[SongPattern][2][5], -40);
  EXPECT_EQ(UIPageData[grid].thumbX, 5);
  EXPECT_EQ(UIPageData[grid].thumbY, 2);
  EXPECT_EQ(UIPageData[grid + 18].Ref, 30);
  EXPECT_EQ(UIPageData[grid + 18].n_Pos, 24);
}

// ---- page area and dispatch -------------------------------------------------------------------------

TEST_F(ProgramRun, PressesOnTheHomeAndHelpPagesChangeNothing) {
  Start({});
  for (int page : {1, 21}) {
    const int flips = FlipsOf([&] {
      GoTo(page);
      for (int i = UIPageStart[page]; i <= UIPageStart[page] + UIPageEnd[page]; i++) {
        const TControl& c = UIPageData[i];
        const int y = c.Y + c.Height / 2;
        if (y > UIPageYStart && y < UIRowStart) Click(c.X + c.Width / 2, y);
      }
      Click(UIWidth / 2, UIPageYStart + 1);
      Click(UIWidth - 1, UIRowStart - 1);
    });
    EXPECT_EQ(flips, 2) << page;  // the two page keys only
  }
}

// A drag acts on whatever control lies under the pointer: sweeping down across the colour faders at
// their right ends sets each to its top value in turn, and the page applies the colour.
TEST_F(ProgramRun, DragSweepsAcrossFadersThatFollowDrags) {
  int red = -1;
  Start([&] {
    red = Find(2, 20);
    GoTo(2);
    const TControl& r = UIPageData[red];
    const int x = r.X + r.Width - 1;
    headless::PushMouseDown(x, r.Y + r.Height / 2);
    for (int k = 1; k <= 2; k++) headless::PushMouseMove(x, UIPageData[red + k].Y + UIPageData[red + k].Height / 2);
    headless::PushMouseUp(x, UIPageData[red + 2].Y);
  });
  for (int k = 0; k < 3; k++) EXPECT_EQ(UIPageData[red + k].n_Pos, 255) << k;
  EXPECT_EQ(UICol.r, 255);
  EXPECT_EQ(UICol.g, 255);
  EXPECT_EQ(UICol.b, 255);
}

std::vector<int> calls;
int CallProbe(int control, int, int) {
  calls.push_back(control);
  return 0;
}
// A handler that keeps asking for another round.
int LoopingProbe(int control, int, int) {
  calls.push_back(control);
  UICurrentControl = control;
  UIControlTrigger = 1;
  return 0;
}

TEST_F(ProgramRun, RepeatedDispatchEndsEvenIfAHandlerKeepsTriggering) {
  calls.clear();
  Start([&] {
    MakeVoice(0, 44100);
    PESetPageHandler(6, LoopingProbe);
    GoTo(6);
    ClickControl(Find(6, 1));
    Key(Numpad1 + 2);  // the program goes on
  });
  EXPECT_GE(calls.size(), 2u);
  EXPECT_LE(calls.size(), 8u);
  EXPECT_EQ(UIControlTrigger, 0);
  EXPECT_EQ(SampleCurrentVoice, 2);
}

// A double click in the file list hands the press on to the "Open File" button after it, which is
// dispatched in place of the list.
class DoubleClick : public ProgramRun, public ::testing::WithParamInterface<int> {};

TEST_P(DoubleClick, WithinTheTimeOpens) {
  const int gap = GetParam();
  const std::string dir = folder_ + "/voices";
  std::filesystem::create_directory(dir);
  for (const char* name : {"a.wav", "b.wav"}) std::ofstream(dir + "/" + name) << "x";
  calls.clear();
  int list = -1;
  auto press = [&] {
    PESetPageHandler(5, CallProbe);
    list = Find(5, 21);
    GoTo(5);
    // The list geometry the browser sets when it draws the folder.
    if (UIFileCol < 1) {
      UIFileName = {"a.wav", "b.wav"};
      UIFileCount = 2;
      UIFileCol = 10;
      UIFileStart = 0;
      UIFileEnd = 2;
    }
    Click(UIPageData[list].X + 20, UIPageData[list].Y + 8);
  };
  headless::SetClock(1000);
  Start(press, 1, "[Folders]\r\nCurrent=\"" + dir + "\"\r\n");
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], list);
  headless::AdvanceClock(gap);
  calls.clear();
  Stage(press);
  // The button is handled instead of the list.
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], gap < 190 ? list + 1 : list);
  EXPECT_EQ(UIPageData[list + 1].Text, "Open File");
  EXPECT_EQ(UIControlTrigger, 0);
}

INSTANTIATE_TEST_SUITE_P(Gaps, DoubleClick, ::testing::Values(150, 189, 190, 400));

}  // namespace
