// Presses and drags on each control kind: the value a position gives, the ends of every range, presses
// on the right and bottom boundary lines of grids, drags far outside a control, and the engine state
// the press writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "interface_fixture.h"

namespace {

constexpr int OX = 100;  // every test control sits at (100, 50), so local positions must be used
constexpr int OY = 50;

class ControlMouse : public InterfaceFixture {
 protected:
  void SetUp() override {
    InterfaceFixture::SetUp();
    UICurrentControlPage = 14;
    UIInputActive = 0;
  }

  // Appends a w x h control at (OX, OY) to `page` (pages in ascending order) and returns its index.
  int Add(int page, int kind, int ref, int w, int h) {
    int i = AppendControl(page, kind, ref);
    TControl& c = UIPageData[i];
    c.X = OX;
    c.Y = OY;
    c.Width = w;
    c.Height = h;
    c.thumbX = std::max(w / 20, 25);
    c.thumbY = std::max(h / 20, 25);
    return i;
  }
  int Fader(int kind, int w, int h, int lo, int hi) {
    int i = Add(14, kind, 1, w, h);
    TControl& c = UIPageData[i];
    c.n_Min = lo;
    c.n_Max = hi;
    c.n_Pos = lo;
    c.n_Range = hi - lo;
    return i;
  }
  // A press at local position (lx, ly) on control i.
  int Press(int i, int lx, int ly) {
    UICurrentControl = i;
    return ControlAction(OX + lx, OY + ly, -1);
  }
};

TEST_F(ControlMouse, FadersGiveTheirEndsAtTheEdgesAndStayInRangeWhenDraggedBeyond) {
  struct Case {
    const char* what;
    int kind, w, h, lo, hi, lx, ly, want;
  } cases[] = {
      // vertical, Height 200, thumb 25: top zone includes ly = 12, bottom zone is ly > 188
      {"v top edge", GuiVFader, 40, 200, 0, 255, 5, 0, 255},
      {"v top zone end", GuiVFader, 40, 200, 0, 255, 5, 12, 255},
      {"v bottom edge line", GuiVFader, 40, 200, 0, 255, 5, 200, 0},
      {"v just above bottom zone would give -1", GuiVFader, 40, 200, 0, 255, 5, 188, 0},
      {"v middle", GuiVFader, 40, 200, 0, 255, 5, 100, 126},
      {"v drag far above", GuiTrueFader, 40, 200, 0, 255, 5, -900, 255},
      {"v drag far below", GuiVFaderBlank, 40, 200, 0, 255, 5, 900, 0},
      // horizontal, Width 200, thumb 25: left zone is lx < 12
      {"h left zone", GuiHFader, 200, 20, -100, 100, 11, 5, -100},
      {"h first computed", GuiHFader, 200, 20, -100, 100, 13, 5, -98},
      {"h just left of right zone would give 101", GuiHFader, 200, 20, -100, 100, 188, 5, 100},
      {"h byte range would give 256", GuiHFader, 200, 20, 0, 255, 188, 5, 255},
      {"h right edge line", GuiHFaderBlank, 200, 20, 0, 255, 200, 5, 255},
      {"h drag far left", GuiHFaderBlank, 200, 20, -100, 100, -5000, 5, -100},
      // bar fader, Height 100 over 0..255
      {"bar top", GuiBarFader, 20, 100, 0, 255, 5, 0, 255},
      {"bar bottom edge line", GuiBarFader, 20, 100, 0, 255, 5, 100, 0},
      {"bar drag below", GuiBarFader, 20, 100, 0, 255, 5, 400, 0},
  };
  for (const Case& k : cases) {
    ControlsModuleInit();
    int i = Fader(k.kind, k.w, k.h, k.lo, k.hi);
    UIPageData[i].n_Pos = k.lo == 0 ? 77 : 3;  // anything but the answer
    EXPECT_EQ(Press(i, k.lx, k.ly), 1) << k.what;
    EXPECT_EQ(UIPageData[i].n_Pos, k.want) << k.what;
  }
}

TEST_F(ControlMouse, BarFaderPressOnItsOwnValueIsNotDispatched) {
  int i = Fader(GuiBarFader, 20, 100, 0, 255);
  UIPageData[i].n_Pos = 255;
  EXPECT_EQ(Press(i, 5, 0), 0);
  EXPECT_EQ(Press(i, 5, -300), 0);  // a drag above clamps to the value it already has
  EXPECT_EQ(Press(i, 5, 100), 1);
  EXPECT_EQ(UIPageData[i].n_Pos, 0);
}

TEST_F(ControlMouse, PanInputRunsFromMinusToPlusHundred) {
  int i = Add(27, GuiChannelPanInput, 1, 200, 20);
  struct {
    int lx, want;
  } cases[] = {{0, -100}, {100, 0}, {200, 100}, {-400, -100}, {900, 100}};
  for (auto k : cases) {
    Press(i, k.lx, 5);
    EXPECT_EQ(UIPageData[i].n_Pos, k.want) << k.lx;
  }
}

TEST_F(ControlMouse, CurveEditorEditsFunctionPointsInsideItsGridOnly) {
  // Width 188 and Height 168 give one pixel per point: col = lx - 40, row = 148 - ly.
  int i = Add(31, GuiFunctionInput, 1, 188, 168);
  UIPageData[i].thumbX = 0;
  UIPageData[i].thumbY = 3;
  SongFunction[3][0] = 0.5f;
  EXPECT_EQ(Press(i, 40, 148), 1);
  EXPECT_EQ(SongFunction[3][0], 0.0f);
  EXPECT_EQ(Press(i, 40, 148), 0);  // same value again: nothing to dispatch
  EXPECT_EQ(Press(i, 40 + 127, 21), 1);
  EXPECT_EQ(SongFunction[3][127], 1.0f);

  SongFunction[3][0] = 0.25f;
  float col20 = SongFunction[3][20];
  EXPECT_EQ(Press(i, 39, 100), 1);   // left margin, just outside point 0
  EXPECT_EQ(Press(i, 60, 149), 1);   // bottom margin
  EXPECT_EQ(Press(i, 60, 20), 1);    // row 128, above the grid
  EXPECT_EQ(Press(i, 168, 100), 1);  // column 128
  EXPECT_EQ(Press(i, -500, -500), 1);
  EXPECT_EQ(SongFunction[3][0], 0.25f);
  EXPECT_EQ(SongFunction[3][20], col20);
}

TEST_F(ControlMouse, CurveEditorInHarmonicModeWritesTheCurrentHarmonicAcrossSegments) {
  int i = Add(32, GuiFunctionInput, 1, 188, 168);
  UIPageData[i].thumbX = 1;
  SampleCurrentVoice = 2;
  SampleCurrentHarmonic = 48;
  EXPECT_EQ(Press(i, 40 + 5, 148 - 100), 1);
  EXPECT_EQ(SampleHarmonics[2][5][48], 200);
  EXPECT_EQ(Press(i, 40 + 5, 148 - 100), 0);
  EXPECT_EQ(Press(i, 40 + 127, 21), 1);
  EXPECT_EQ(SampleHarmonics[2][127][48], 254);
}

// In a drag, the curve editor sets each column between the last place and the new one from the
// straight line between them: with one pixel per point, from point 10 at row 20 to point 50 at row 60
// every point k between gets row k + 10.
TEST_F(ControlMouse, CurveEditorStrokeSetsEveryPointOnTheLineBetweenTwoPlaces) {
  int i = Add(31, GuiFunctionInput, 1, 188, 168);  // col = lx - 40, row = 148 - ly
  UIPageData[i].thumbX = 0;
  UIPageData[i].thumbY = 3;
  for (int dir : {1, -1}) {
    std::fill(SongFunction[3], SongFunction[3] + 128, -1.0f);
    const int from = dir == 1 ? 10 : 50, to = dir == 1 ? 50 : 10;
    ControlStrokeAt(OX + 40 + from, OY + 148 - (from + 10), i);
    EXPECT_EQ(Press(i, 40 + to, 148 - (to + 10)), 1);
    for (int k = 11; k <= 49; k++) EXPECT_EQ(SongFunction[3][k], static_cast<float>(k + 10) / 127.0f) << k;
    EXPECT_EQ(SongFunction[3][to], static_cast<float>(to + 10) / 127.0f);
    EXPECT_EQ(SongFunction[3][9], -1.0f);
    EXPECT_EQ(SongFunction[3][51], -1.0f);
    // The same stroke again changes nothing: nothing to dispatch.
    ControlStrokeAt(OX + 40 + from, OY + 148 - (from + 10), i);
    EXPECT_EQ(Press(i, 40 + to, 148 - (to + 10)), 0);
  }
  // Straight down: the one column under the pointer.
  std::fill(SongFunction[3], SongFunction[3] + 128, -1.0f);
  ControlStrokeAt(OX + 40 + 30, OY + 20, i);
  Press(i, 40 + 30, 140);
  int set = 0;
  for (float v : SongFunction[3]) set += v != -1.0f ? 1 : 0;
  EXPECT_EQ(set, 1);
  // Without a drag under way a press sets its own point only.
  ControlStrokeEnd();
  std::fill(SongFunction[3], SongFunction[3] + 128, -1.0f);
  Press(i, 40 + 90, 100);
  set = 0;
  for (float v : SongFunction[3]) set += v != -1.0f ? 1 : 0;
  EXPECT_EQ(set, 1);
}

// Only where the line between two places runs inside the control: a stroke coming in from far above
// the segment drawing sets nothing where the line still passes above it.
TEST_F(ControlMouse, SegmentDrawingStrokeSetsColumnsWhereTheLineIsInsideOnly) {
  int i = Add(29, GuiWave2dDraw, 1, 256, 200);  // 2 pixels per column
  std::fill(SegmentVolumeClipPtr, SegmentVolumeClipPtr + 128, int16_t{-32768});
  // From (0, -200) to (200, 100): the line enters the top edge at x 133.3, inside column 66.
  ControlStrokeAt(OX, OY - 200, -1);
  Press(i, 200, 100);
  for (int k = 0; k <= 66; k++) EXPECT_EQ(SegmentVolumeClipPtr[k], -32768) << k;
  for (int k = 67; k <= 100; k++) EXPECT_NE(SegmentVolumeClipPtr[k], -32768) << k;
  for (int k = 68; k <= 100; k++) EXPECT_LT(SegmentVolumeClipPtr[k], SegmentVolumeClipPtr[k - 1]) << k;
  EXPECT_EQ(SegmentVolumeClipPtr[100], 0);
  EXPECT_EQ(SegmentVolumeClipPtr[101], -32768);
}

// A drag that leaves a drawing control sets its columns up to the edge it crossed, and only on the page
// on screen.
TEST_F(ControlMouse, LeavingADrawingControlSetsItsColumnsToTheEdge) {
  int i = Add(19, GuiChannelAlloc, 1, 192, 80);  // 2 pixels per column, 10 per row
  SampleCurrentVoice = 3;
  std::fill(SampleChannelVoice[3], SampleChannelVoice[3] + 96, uint8_t{200});
  ControlStrokeAt(OX + 21, OY + 45, i);  // column 10, row 4
  EXPECT_EQ(ControlStrokeLeave(OX + 400, OY + 45), 0) << "another page is on screen";
  EXPECT_EQ(SampleChannelVoice[3][50], 200);
  UICurrentControlPage = 19;
  EXPECT_EQ(ControlStrokeLeave(OX + 400, OY + 45), 1);
  for (int k = 11; k <= 95; k++) EXPECT_EQ(SampleChannelVoice[3][k], 4) << k;
  EXPECT_EQ(SampleChannelVoice[3][10], 200) << "the column of the last place was set then";
  ControlStrokeAt(OX + 21, OY + 45, -1);  // not over the map: nothing to leave
  EXPECT_EQ(ControlStrokeLeave(OX - 100, OY + 45), 0);
  EXPECT_EQ(SampleChannelVoice[3][0], 200);
}

TEST_F(ControlMouse, SegmentDrawingStoresClampedSamples) {
  int i = Add(29, GuiWave2dDraw, 1, 256, 200);
  int16_t past = SegmentVolumeClipPtr[128];
  struct {
    int lx, ly, col, want;
  } cases[] = {{0, 0, 0, 32767},      {2, 100, 1, 0},        {255, 200, 127, -32767},
               {256, 50, 127, 16383}, {-30, -400, 0, 32767}, {4000, 4000, 127, -32767}};
  for (auto k : cases) {
    Press(i, k.lx, k.ly);
    EXPECT_EQ(SegmentVolumeClipPtr[k.col], k.want) << k.lx << "," << k.ly;
  }
  EXPECT_EQ(SegmentVolumeClipPtr[128], past);  // never written past the segment
}

TEST_F(ControlMouse, WholeVoiceViewsPickSamplesInsideTheVoice) {
  SampleCurrentVoice = 1;
  SampleCreate("v", "v", 6144);
  int i = Add(28, GuiWaveSelect, 2, 103, 40);  // 100 pixels of 61 samples each
  UIPageData[i].n_Min = UIPageData[i].n_Max = -1;
  SampleEndpoint = 0;
  Press(i, 50, 5);
  EXPECT_EQ(UIPageData[i].n_Min, 3050);
  SampleEndpoint = 1;
  Press(i, 103, 5);  // right edge line: 6283 is past the last sample
  EXPECT_EQ(UIPageData[i].n_Max, 6143);
  Press(i, 9000, 5);  // drag beyond
  EXPECT_EQ(UIPageData[i].n_Max, 6143);
  EXPECT_EQ(UIPageData[i].n_Min, 3050);

  // An empty slot ignores the press.
  SampleCurrentVoice = 5;
  int j = Add(28, GuiWaveMainHandles, 1, 103, 40);
  UIPageData[j].n_Min = UIPageData[j].n_Max = -1;
  EXPECT_EQ(Press(j, 50, 5), 1);
  EXPECT_EQ(UIPageData[j].n_Max, -1);
}

TEST_F(ControlMouse, ZoomedViewsTrimInsideTheSelection) {
  int i = Add(28, GuiWaveHandles, 12, 103, 40);
  TControl& c = UIPageData[i];
  c.n_Min = 1000;
  c.n_Max = 2000;
  c.thumbX = c.thumbY = 0;
  SampleEndpoint = 0;
  Press(i, 50, 5);
  EXPECT_EQ(c.thumbX, 500);
  Press(i, 103, 5);  // would be 1030, past the selection
  EXPECT_EQ(c.thumbX, 1000);
  SampleEndpoint = 1;
  Press(i, 103, 5);
  EXPECT_EQ(c.thumbY, 0);  // not -30
  Press(i, 25, 5);
  EXPECT_EQ(c.thumbY, 750);
  c.n_Min = c.n_Max = -1;  // no selection: no trim
  Press(i, 60, 5);
  EXPECT_EQ(c.thumbY, 0);
}

TEST_F(ControlMouse, RotationInputTakesThePositionInsideTheView) {
  int i = Add(25, GuiWaveTrue3d, 1, 300, 200);
  Press(i, 120, 80);
  EXPECT_EQ(UIPageData[i].n_Min, 120);
  EXPECT_EQ(UIPageData[i].n_Max, 80);
  Press(i, -50, 500);
  EXPECT_EQ(UIPageData[i].n_Min, 0);
  EXPECT_EQ(UIPageData[i].n_Max, 200);
}

TEST_F(ControlMouse, NoteChooserMapsWhiteAndBlackKeys) {
  // Width 560: octaves of 70 pixels, white keys of 10; Height 92: black-key zone above ly 59.
  int i = Add(19, GuiPianoButton, 1, 560, 92);
  struct {
    int lx, ly, want;
  } cases[] = {
      {211, 80, 36},  // first white key of octave 3
      {211, 10, 37},  // black zone near the left edge of octave 3: C sharp
      {245, 80, 41},  // F of octave 3
      {0, 91, 0},     // bottom left corner
      {560, 80, 95},  // right edge line: the last key, not octave 8
      {560, 0, 95},   // right edge line in the black zone: the last black key
      {-200, 10, 1},  // dragged off the left end
  };
  for (auto k : cases) {
    Press(i, k.lx, k.ly);
    EXPECT_EQ(UIPageData[i].n_Pos, k.want) << k.lx << "," << k.ly;
  }
  // Width 640: the black-key sum is rounded in its written order, which keeps lx 100 on C sharp.
  int wide = Add(19, GuiPianoButton, 2, 640, 92);
  Press(wide, 100, 10);
  EXPECT_EQ(UIPageData[wide].n_Pos, 13);
}

TEST_F(ControlMouse, KeyAllocationMapStaysInsideItsColumnsAndRows) {
  int i = Add(19, GuiChannelAlloc, 1, 192, 80);  // 2 pixels per column, 10 per row
  SampleCurrentVoice = 3;
  uint8_t past = SampleChannelVoice[3][96];
  Press(i, 11, 45);
  EXPECT_EQ(SampleChannelVoice[3][5], 4);
  EXPECT_EQ(UIPageData[i].n_Pos, 5);
  Press(i, 192, 80);  // right and bottom edge lines: column 96, row 8
  EXPECT_EQ(UIPageData[i].n_Pos, 95);
  EXPECT_EQ(SampleChannelVoice[3][95], 7);
  EXPECT_EQ(SampleChannelVoice[3][96], past);
  Press(i, -40, -40);
  EXPECT_EQ(UIPageData[i].n_Pos, 0);
  EXPECT_EQ(SampleChannelVoice[3][0], 0);
}

TEST_F(ControlMouse, SequencerGridsKeepEdgePressesInsideTheirCells) {
  // Pattern grid of 4 x 4 steps: columns of 10 pixels, rows of 10.
  int grid = Add(14, GuiPattern, 120, 169, 96);
  UIPageData[grid].n_Min = 4;
  UIPageData[grid].n_Max = 4;
  Press(grid, 25, 35);
  EXPECT_EQ(UIPageData[grid].thumbX, 2);
  EXPECT_EQ(UIPageData[grid].thumbY, 3);
  Press(grid, 169, 96);
  EXPECT_EQ(UIPageData[grid].thumbX, 15);
  EXPECT_EQ(UIPageData[grid].thumbY, 7);

  // Voice box: 8 tracks of 10 pixels by 8 voices of 10 pixels.
  int box = Add(14, GuiVoiceBox, 140, 80, 96);
  SongPattern = 15;
  Press(box, 25, 35);
  EXPECT_EQ(SongVoice[15][3], 2);
  Press(box, 80, 96);  // track 9 and voice 8 computed
  EXPECT_EQ(SongVoice[15][7], 7);

  // Song list with four steps of 25 pixels.
  int song = Add(16, GuiSong, 1, 100, 100);
  SongSongLength = 3;
  Press(song, 5, 30);
  EXPECT_EQ(SongSongPlayhead, 1);
  Press(song, 5, 100);
  EXPECT_EQ(SongSongPlayhead, 3);

  // Step box: 4 rows of 8 positions.
  int steps = Add(15, GuiSequences, 30, 80, 40);
  Press(steps, 35, 25);
  EXPECT_EQ(UIPageData[steps].n_Pos, 8 * 2 + 3);
  Press(steps, 80, 40);  // row 4, column 8 computed
  EXPECT_EQ(UIPageData[steps].n_Pos, 31);
}

class SequenceLanes : public ControlMouse {
 protected:
  int lanes = -1, chooser = -1, stepBox = -1;
  void SetUp() override {
    ControlMouse::SetUp();
    UICurrentControlPage = 15;
    stepBox = Add(15, GuiSequences, 30, 80, 40);
    chooser = Add(15, GuiHFader, 22, 100, 20);
    lanes = Add(15, GuiSongPattern, 31, 200, 400);  // lanes of 100: 20 header + 8 tracks of 10
    SongSequence = 4;
  }
};

TEST_F(SequenceLanes, MiddleOfALaneSelectsItWithoutATrack) {
  Press(lanes, 100, 150);
  EXPECT_EQ(SongSequencePattern, 1);
  EXPECT_EQ(SongSequenceMuteVoice, -1);
}

TEST_F(SequenceLanes, TrackStripPicksATrackAndTheBottomEdgeStaysOnTheLastOne) {
  Press(lanes, 10, 100 + 20 + 35);
  EXPECT_EQ(SongSequencePattern, 1);
  EXPECT_EQ(SongSequenceMuteVoice, 3);
  Press(lanes, 10, 400);  // lane 4 and track 8 computed
  EXPECT_EQ(SongSequencePattern, 3);
  EXPECT_EQ(SongSequenceMuteVoice, 7);
}

TEST_F(SequenceLanes, HeaderEndPlacesThePatternAndClearsTheMutes) {
  UIPageData[chooser].n_Pos = 9;
  UIPageData[stepBox].n_Pos = 6;
  SongSequenceMute[4][6][2][5] = 1;
  Press(lanes, 190, 205);
  EXPECT_EQ(SongSequencePosition[4][6][2], 9);
  EXPECT_EQ(SongSequenceMute[4][6][2][5], 0);
}

TEST_F(SequenceLanes, HeaderEndWithAStepPastTheSequenceWritesNothing) {
  UIPageData[chooser].n_Pos = 9;
  UIPageData[stepBox].n_Pos = 32;
  Press(lanes, 190, 205);
  for (int s = 0; s < SongSequencePositions; s++) EXPECT_EQ(SongSequencePosition[4][s][2], SongEmpty) << s;
  // Without the choosers on the page there is nothing to place.
  UIPageData[chooser].Ref = 0;
  UIPageData[stepBox].n_Pos = 6;
  Press(lanes, 190, 205);
  EXPECT_EQ(SongSequencePosition[4][6][2], SongEmpty);
}

class FileListPress : public ControlMouse {
 protected:
  int list = -1, open = -1;
  void SetUp() override {
    ControlMouse::SetUp();
    UICurrentControlPage = 5;
    list = Add(5, GuiFolder, 1, 800, 60);
    open = Add(5, GuiButton, 2, 50, 20);
    UIPageData[list].thumbX = open;
    const char* names[] = {"a.wav", "b.wav", "c.wav", "d.wav", "e.wav"};
    for (int n = 0; n < 5; n++) UIFileName[n] = names[n];
    UIFileCount = 5;
    UIFileCol = 3;
    UIFileStart = 0;
    UIFileEnd = 5;
    UICurrentFile = -1;
    UICurrentDir = "/in";
    UICurrentSaveDir = "/out";
    UIPrevClickTime = 0;
    UIClickTime = 1000;
  }
  static int RowY(int row) { return 4 + 14 * row + 3; }
};

TEST_F(FileListPress, PressSelectsTheEntryForOpenAndSave) {
  EXPECT_EQ(Press(list, 10, RowY(1)), 1);
  EXPECT_EQ(UICurrentFile, 1);
  EXPECT_EQ(SampleFile, "/in/b.wav");
  EXPECT_EQ(SampleSaveFile, "/out/b.wav");
  EXPECT_EQ(UICurrentControl, list);
  EXPECT_EQ(UIControlTrigger, 0);
}

TEST_F(FileListPress, DoubleClickUnder190MillisecondsTriggersTheCompanion) {
  UIPrevClickTime = 1000;
  UIClickTime = 1150;
  Press(list, 10, RowY(0));
  EXPECT_EQ(UICurrentControl, open);
  EXPECT_EQ(UIControlTrigger, 1);

  UIControlTrigger = 0;
  UIClickTime = 1190;
  Press(list, 10, RowY(0));
  EXPECT_EQ(UICurrentControl, list);
  EXPECT_EQ(UIControlTrigger, 0);
}

TEST_F(FileListPress, PressesOutsideTheEntriesChangeNothing) {
  UICurrentFile = 2;
  Press(list, 10, RowY(3));  // below the last row of column 0: not entry 3 of column 1
  EXPECT_EQ(UICurrentFile, 2);
  Press(list, 270 * 2, RowY(0));  // column 2 holds nothing
  EXPECT_EQ(UICurrentFile, 2);
  UIFileCol = -1;  // a list not drawn since its folder changed
  Press(list, 10, RowY(0));
  EXPECT_EQ(UICurrentFile, 2);
}

TEST_F(ControlMouse, TextFieldOpensTheEntryUnlessPlaybackRuns) {
  int i = Add(14, GuiTextInput, 160, 200, 20);
  UIPageData[i].Text = "< None >";
  Press(i, 5, 5);
  EXPECT_EQ(UIInputText, ">_");
  EXPECT_EQ(UIInputActive, 1);
  EXPECT_EQ(UIInputCallControl, i);
  EXPECT_EQ(UIInputCallPage, 14);
  EXPECT_EQ(UIInputRedrawPage, 7);

  UIInputActive = 0;
  UIInputCallControl = -1;
  UIPageData[i].Text = "Bass";
  SongPlaying = 1;
  Press(i, 5, 5);
  EXPECT_EQ(UIInputText, ">Bass_");
  EXPECT_EQ(UIInputActive, 0);
  EXPECT_EQ(UIInputCallControl, i);
  SongPlaying = 0;

  UIInputActive = 4;  // text just handed back: the press must not reopen the entry
  UIInputText = ">Lead_";
  Press(i, 5, 5);
  EXPECT_EQ(UIInputActive, 4);
  EXPECT_EQ(UIInputText, ">Lead_");
}

TEST_F(ControlMouse, NoCurrentControlOrAKeyIsNoPress) {
  int box = Add(14, GuiVoiceBox, 140, 80, 96);
  SongPattern = 0;
  SongVoice[0][0] = 4;
  UICurrentControl = -1;
  EXPECT_EQ(ControlAction(OX + 5, OY + 5, -1), 0);
  UICurrentControl = UIControlCount;
  EXPECT_EQ(ControlAction(OX + 5, OY + 5, -1), 0);
  // An arrow with no focused control must not act as a press at (-1, -1) on the current control.
  UICurrentControl = box;
  EXPECT_EQ(ControlAction(-1, -1, 38), 0);
  EXPECT_EQ(SongVoice[0][0], 4);
}

TEST_F(ControlMouse, ButtonsAreDispatchedUnchanged) {
  int i = Add(14, GuiButton, 3, 40, 20);
  UIPageData[i].n_Pos = 7;
  EXPECT_EQ(Press(i, 5, 5), 1);
  EXPECT_EQ(UIPageData[i].n_Pos, 7);
}

TEST_F(ControlMouse, ZeroSizedControlsNeverDivideByZero) {
  int kinds[] = {GuiVFader,     GuiHFader,   GuiBarFader,    GuiChannelPanInput, GuiFunctionInput,
                 GuiWave2dDraw, GuiWaveTrue, GuiPianoButton, GuiChannelAlloc,    GuiPattern,
                 GuiVoiceBox,   GuiSong,     GuiSequences,   GuiSongPattern};
  for (int k : kinds) {
    ControlsModuleInit();
    int i = Add(14, k, 1, 0, 0);
    UIPageData[i].n_Min = 0;
    UIPageData[i].n_Max = 0;
    UIPageData[i].n_Range = 0;
    Press(i, 3, 3);
    Press(i, INT_MAX / 2, INT_MIN / 2);
  }
  SUCCEED();
}

}  // namespace
