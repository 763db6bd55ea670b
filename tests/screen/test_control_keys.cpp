// Arrows and Enter on the focused control: faders, the row of bar faders, the pattern cursor with its
// wrap and the step it sounds, the file list, how the focus is taken, and that it never crosses to a
// page that is not on screen. Also the loading of the harmonic faders from the current segment.
#include <gtest/gtest.h>

#include "interface_fixture.h"

namespace {

class ControlKeys : public InterfaceFixture {
 protected:
  // A 100 x 100 control at the origin with the range lo..hi at pos.
  int Add(int page, int kind, int ref, int lo = -1, int hi = -1, int pos = 0) {
    int i = AppendControl(page, kind, ref);
    TControl& c = UIPageData[i];
    c.Width = 100;
    c.Height = 100;
    c.n_Min = lo;
    c.n_Max = hi;
    c.n_Pos = pos;
    c.n_Range = hi - lo;
    return i;
  }
  int& Focus() { return UIPageControl[7][0]; }
  // The key road: the focused control gets the key through ControlAction(-1, -1, key).
  int Key(int key) { return ControlAction(-1, -1, key); }
};

TEST_F(ControlKeys, FadersStepByOneWithinTheirRange) {
  struct Case {
    const char* what;
    int kind, pos, key, want, ret;
  } cases[] = {
      {"v up", GuiVFader, 10, 38, 11, 1},
      {"v up at max", GuiTrueFader, 20, 38, 20, 1},
      {"v down at min", GuiVFaderBlank, 0, 40, 0, 1},
      {"v left", GuiVFader, 10, 37, 10, 1},
      {"v enter", GuiVFader, 10, 13, 10, 1},
      {"h right", GuiHFader, 10, 39, 11, 1},
      {"h right at max", GuiHFaderBlank, 20, 39, 20, 1},
      {"h left at min", GuiHFader, 0, 37, 0, 1},
      {"h down", GuiHFader, 10, 40, 10, 1},
      {"other key", GuiHFader, 10, 65, 10, 0},
  };
  for (const Case& k : cases) {
    ControlsModuleInit();
    UICurrentControlPage = 22;
    int f = Add(22, k.kind, 1, 0, 20, k.pos);
    UICurrentControl = f;
    EXPECT_EQ(Key(k.key), k.ret) << k.what;
    EXPECT_EQ(UIPageData[f].n_Pos, k.want) << k.what;
    EXPECT_EQ(Focus(), f) << k.what;
  }
}

TEST_F(ControlKeys, PressOnAFocusableControlTakesTheFocusWithoutDispatch) {
  UICurrentControlPage = 22;
  int f = Add(22, GuiVFader, 1, 0, 20, 5);
  UICurrentControl = f;
  EXPECT_EQ(ControlKeyAction(-1), 0);
  EXPECT_EQ(Focus(), f);
  EXPECT_EQ(UIPageData[f].n_Pos, 5);
}

TEST_F(ControlKeys, ButtonPressKeepsTheFocusAndArrowsStillActOnIt) {
  UICurrentControlPage = 22;
  int f = Add(22, GuiVFader, 1, 0, 20, 5);
  int b = Add(22, GuiButton, 2);
  UICurrentControl = f;
  ControlKeyAction(-1);
  UICurrentControl = b;
  EXPECT_EQ(ControlAction(0, 0, -1), 1);  // the button itself is dispatched
  EXPECT_EQ(Focus(), f);
  EXPECT_EQ(Key(38), 1);
  EXPECT_EQ(UIPageData[f].n_Pos, 6);
}

TEST_F(ControlKeys, NoCurrentControlMeansNoKeyActs) {
  UICurrentControlPage = 22;
  int f = Add(22, GuiVFader, 1, 0, 20, 5);
  Focus() = f;
  UICurrentControl = -1;
  EXPECT_EQ(Key(38), 0);
  EXPECT_EQ(UIPageData[f].n_Pos, 5);
}

TEST_F(ControlKeys, FocusNeverCrossesToAPageNotOnScreen) {
  // A fader pressed on page 22; then page 14 is shown, and the fader is still the current control.
  int hidden = Add(22, GuiVFader, 1, 0, 20, 5);
  int shown = Add(14, GuiHFader, 2, 0, 20, 5);
  UICurrentControlPage = 14;
  UICurrentControl = hidden;
  EXPECT_EQ(Key(38), 0);
  EXPECT_EQ(Focus(), -1);
  EXPECT_EQ(UIPageData[hidden].n_Pos, 5);

  // A focus slot that still names the hidden page's control is not used either.
  Focus() = hidden;
  EXPECT_EQ(Key(38), 0);
  EXPECT_EQ(UIPageData[hidden].n_Pos, 5);

  // Once a control of the page on screen is pressed, keys act on it.
  UICurrentControl = shown;
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(Focus(), shown);
  EXPECT_EQ(UIPageData[shown].n_Pos, 6);
  EXPECT_EQ(UIPageData[hidden].n_Pos, 5);
}

TEST_F(ControlKeys, BarFaderRowPassesTheFocusOnlyToBarFadersOfTheSamePage) {
  UICurrentControlPage = 12;
  Add(12, GuiTextVCenter, 0);
  int first = Add(12, GuiBarFader, 1, 0, 255, 0);
  int second = Add(12, GuiBarFader, 2, 0, 255, 255);
  int otherPage = Add(13, GuiBarFader, 1, 0, 255, 0);
  UICurrentControl = first;
  EXPECT_EQ(Key(37), 1);  // the control before is a text
  EXPECT_EQ(Focus(), first);
  EXPECT_EQ(UICurrentControl, first);
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(Focus(), second);
  EXPECT_EQ(UICurrentControl, second);
  EXPECT_EQ(Key(38), 1);  // at n_Max already
  EXPECT_EQ(UIPageData[second].n_Pos, 255);
  EXPECT_EQ(Key(39), 1);  // the next bar fader lives on another page
  EXPECT_EQ(Focus(), second);
  EXPECT_EQ(UICurrentControl, second);
  EXPECT_NE(UICurrentControl, otherPage);
  EXPECT_EQ(Key(40), 1);
  EXPECT_EQ(UIPageData[second].n_Pos, 254);
}

class PatternCursor : public ControlKeys {
 protected:
  int grid = -1, note = -1, display = -1;
  void SetUp() override {
    ControlKeys::SetUp();
    UICurrentControlPage = 14;
    grid = Add(14, GuiPattern, 120, 4, 4, 0);  // 16 steps
    note = Add(14, GuiButton, 124);
    display = Add(14, GuiPianoKeys, 30, -1, -1, -1);
    UIPageData[grid].thumbX = 0;
    UIPageData[grid].thumbY = 0;
    UICurrentControl = grid;
    SongPattern = 0;
  }
  TControl& G() { return UIPageData[grid]; }
};

TEST_F(PatternCursor, ArrowsWrapAtTheEndsOfStepsAndTracks) {
  struct Case {
    int x, y, key, wantX, wantY;
  } cases[] = {
      {15, 2, 39, 0, 2}, {0, 2, 37, 15, 2}, {5, 0, 38, 5, 7}, {5, 7, 40, 5, 0},
      {5, 3, 39, 6, 3},  {5, 3, 37, 4, 3},  {5, 3, 38, 5, 2}, {5, 3, 40, 5, 4},
  };
  for (const Case& k : cases) {
    G().thumbX = k.x;
    G().thumbY = k.y;
    EXPECT_EQ(Key(k.key), 1);
    EXPECT_EQ(G().thumbX, k.wantX) << k.x << "," << k.y << " key " << k.key;
    EXPECT_EQ(G().thumbY, k.wantY) << k.x << "," << k.y << " key " << k.key;
  }
}

TEST_F(PatternCursor, CursorLeftPastAShrunkStepCountComesBackInside) {
  G().thumbX = 40;  // the pattern had 64 steps; now 16
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(G().thumbX, 0);
  G().thumbX = 40;
  EXPECT_EQ(Key(37), 1);
  EXPECT_EQ(G().thumbX, 15);
  G().thumbX = 40;
  G().n_Min = 2;
  G().n_Max = 2;
  EXPECT_EQ(Key(13), 1);
  EXPECT_EQ(G().thumbX, 3);
}

TEST_F(PatternCursor, MovingShowsTheNoteUnderTheCursorAndSoundsTheStep) {
  SampleCurrentVoice = 0;
  SampleCreate("v", "v", 8192);
  SongNote[0][1][0] = 45;
  SongVolume[0][1][0] = 255;
  SongVoice[0][1] = 0;
  G().thumbX = 15;
  G().thumbY = 1;
  headless::ClearChannelCalls();
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(UIPageData[display].n_Pos, 45);
  int cues = 0;
  for (const auto& c : headless::ChannelCalls()) cues += c.kind == headless::ChannelCall::Cue;
  EXPECT_EQ(cues, 1);

  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(UIPageData[display].n_Pos, 255);  // empty cell
}

TEST_F(PatternCursor, EnterTriggersTheNoteButton) {
  EXPECT_EQ(Key(13), 1);
  EXPECT_EQ(UICurrentControl, note);
  EXPECT_EQ(UIControlTrigger, 1);
}

TEST_F(PatternCursor, EnterWithoutANoteButtonTriggersNothing) {
  UIPageData[note].Ref = 0;
  UIPageData[display].Ref = 0;
  EXPECT_EQ(Key(13), 1);
  EXPECT_EQ(UICurrentControl, grid);
  EXPECT_EQ(UIControlTrigger, 0);
}

class FileListKeys : public ControlKeys {
 protected:
  int list = -1, open = -1;
  void SetUp() override {
    ControlKeys::SetUp();
    UICurrentControlPage = 5;
    list = Add(5, GuiFolder, 1, 0, 3, 0);
    open = Add(5, GuiButton, 2);
    UIPageData[list].thumbX = open;
    UIFileName[0] = "a.wav";
    UIFileName[1] = "b.wav";
    UIFileName[2] = "c.wav";
    UIFileCount = 3;
    UIFileCol = 2;
    UIFileStart = 0;
    UIFileEnd = 3;
    UICurrentDir = "/in";
    SampleSaveFile = "kept";
    UICurrentControl = list;
  }
};

TEST_F(FileListKeys, UpAtTheFirstAndDownAtTheLastChangeNothing) {
  UICurrentFile = 0;
  EXPECT_EQ(Key(38), 1);
  EXPECT_EQ(UICurrentFile, 0);
  UICurrentFile = 2;
  EXPECT_EQ(Key(40), 1);
  EXPECT_EQ(UICurrentFile, 2);
  EXPECT_EQ(SampleFile, "/in/c.wav");
}

TEST_F(FileListKeys, MovesSetTheOpenPathOnly) {
  UICurrentFile = 0;
  EXPECT_EQ(Key(40), 1);
  EXPECT_EQ(UICurrentFile, 1);
  EXPECT_EQ(SampleFile, "/in/b.wav");
  EXPECT_EQ(SampleSaveFile, "kept");
  EXPECT_EQ(Key(37), 1);  // one column back would be -1
  EXPECT_EQ(UICurrentFile, 1);
  UICurrentFile = 0;
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(UICurrentFile, 2);
}

TEST_F(FileListKeys, ColumnMovesBeforeTheListIsDrawnStayPut) {
  UIFileCol = -1;
  UICurrentFile = 1;
  EXPECT_EQ(Key(39), 1);
  EXPECT_EQ(UICurrentFile, 1);
  EXPECT_EQ(Key(37), 1);
  EXPECT_EQ(UICurrentFile, 1);
}

// Ten entries in columns of 3, two columns visible (entries UIFileStart .. UIFileEnd - 1): moves
// that leave the visible part scroll by a whole column.
TEST_F(FileListKeys, MovesScrollByWholeColumns) {
  struct Case {
    int cur, start, key, wantCur, wantStart;
  } cases[] = {
      {5, 0, 40, 6, 3},  // Down onto the first hidden entry
      {4, 0, 40, 5, 0},  // Down inside
      {3, 3, 38, 2, 0},  // Up above the first visible entry
      {1, 0, 39, 4, 3},  // Right into the last visible column
      {2, 0, 39, 5, 0},  // Right from the last row of the first column: no scroll
      {4, 0, 39, 5, 0},  // Right past the visible end stops at its last entry
      {3, 3, 37, 0, 0},  // Left out of the visible part
  };
  for (int n = 0; n < 10; n++) UIFileName[n] = std::string(1, static_cast<char>('a' + n));
  for (const Case& k : cases) {
    UIPageData[list].n_Max = 10;
    UIFileCount = 10;
    UIFileCol = 3;
    UIFileStart = k.start;
    UIFileEnd = 6;
    UICurrentFile = k.cur;
    EXPECT_EQ(Key(k.key), 1);
    EXPECT_EQ(UICurrentFile, k.wantCur) << k.cur << " key " << k.key;
    EXPECT_EQ(UIFileStart, k.wantStart) << k.cur << " key " << k.key;
    EXPECT_EQ(SampleFile, "/in/" + UIFileName[k.wantCur]);
  }
}

TEST_F(FileListKeys, EnterTriggersTheCompanionButton) {
  UICurrentFile = 1;
  EXPECT_EQ(Key(13), 1);
  EXPECT_EQ(UICurrentControl, open);
  EXPECT_EQ(UIControlTrigger, 1);
}

class HarmonicFaders : public ControlKeys {};

TEST_F(HarmonicFaders, LoadTheCurrentVoiceAndSegment) {
  Add(12, GuiTextVCenter, 0);
  int faders[49] = {};
  for (int h = 1; h <= 48; h++) faders[h] = Add(12, GuiBarFader, h, 0, 255, 0);
  int view = Add(12, GuiWave2d, 130, -1, -1, 0);
  SampleCurrentVoice = 6;
  UICurrentSegment = 127;
  SampleHarmonics[6][127][1] = 11;
  SampleHarmonics[6][127][48] = 255;
  SampleHarmonics[6][126][2] = 99;  // another segment
  SampleHarmonics[5][127][2] = 98;  // another voice
  EXPECT_EQ(UIChangeHarmonics(), 0);
  EXPECT_EQ(UIPageData[faders[1]].n_Pos, 11);
  EXPECT_EQ(UIPageData[faders[2]].n_Pos, 0);
  EXPECT_EQ(UIPageData[faders[48]].n_Pos, 255);
  EXPECT_EQ(UIPageData[view].n_Pos, 127);
}

TEST_F(HarmonicFaders, WithoutThePageNothingIsTouched) {
  int other = Add(13, GuiBarFader, 1, 0, 255, 7);
  EXPECT_EQ(UIChangeHarmonics(), 0);
  EXPECT_EQ(UIPageData[other].n_Pos, 7);
}

}  // namespace
