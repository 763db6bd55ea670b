/*
 * These tests feed a flat list of numbers and strings to ControlSetupItems and check the control
 * table it builds in UIPageData, UIControlCount and the per-page index arrays. Items writes that
 * list: a page marker and number, then control records that each carry a fixed core and a
 * kind-specific tail, then an end marker. The fixture resets the data and control modules in a
 * fixed order before setting an 800 x 600 window, because each rectangle comes from the window
 * size divided by the grid step. Later groups check the lookups ControlFind, ControlCheck and
 * ControlGet on a hand-made page, then the program's own table built by ControlSetup.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <map>

#include "screen/controls.h"
#include "screen/data.h"
#include "screen/gui_items.h"
#include "screen/layout.h"

namespace {

// Builds the item list in order with chained calls, so a test reads like the record layout it
// encodes.
struct Items {
  std::vector<GuiItem> list;
  // A numeric item: the flag is false and only the int is used.
  Items& n(int v) {
    list.push_back(GuiItem{false, v, {}});
    return *this;
  }
  // A string item: the flag is true and the number stays 0.
  Items& s(const char* t) {
    list.push_back(GuiItem{true, 0, t});
    return *this;
  }
  // A page starts with GuiPageMarker followed by its page number; every control after it belongs
  // to that page until the next marker.
  Items& page(int p) { return n(GuiPageMarker).n(p); }
  // A control record: kind, Ref, grid (columns, x, width / rows, y, height), enabled, selected.
  Items& core(int kind, int ref, std::initializer_list<int> grid, int enabled = 1, int selected = 0) {
    n(kind).n(ref);
    for (int g : grid) n(g);
    return n(enabled).n(selected);
  }
  // ControlSetupItems stops at GuiEndMarker, so anything appended after end() is never read.
  Items& end() { return n(GuiEndMarker); }
};

class Controls : public ::testing::Test {
 protected:
  // Data and control modules are reset before the window size is set, so each test starts from an
  // empty table at 800 x 600.
  void SetUp() override {
    DataModuleInit();
    DataSetup();
    ControlsModuleInit();
    UIWidth = 800;
    UIHeight = 600;
  }
};

TEST_F(Controls, CoreFieldsAndRectangles) {
  Items t;
  // Grid {80, 3, 24, 39, 20, 13}: 800 / 80 = 10 pixels per column gives X 30 and Width 240; 600 /
  // 39 = 15 pixels per row gives Y 300 and Height 195.
  t.page(1).core(GuiImage, 0, {80, 3, 24, 39, 20, 13}).s("corvane.png");
  t.core(GuiButton, 7, {40, 2, 50, 32, 1, 30}, 0, 1).s("Big");
  t.end();
  ControlSetupItems(t.list);
  ASSERT_EQ(UIControlCount, 2);
  const TControl& img = UIPageData[0];
  EXPECT_EQ(img.X, 30);
  EXPECT_EQ(img.Width, 240);
  EXPECT_EQ(img.Y, 300);  // 600 / 39 = 15.38 cut to 15
  EXPECT_EQ(img.Height, 195);
  // Thumb sizes come out as 25 here although 240 / 20 = 12 and 195 / 20 = 9, so the smaller
  // quotient gives way to 25.
  EXPECT_EQ(img.thumbX, 25);
  EXPECT_EQ(img.thumbY, 25);
  EXPECT_EQ(img.Text, "corvane.png");
  EXPECT_EQ(img.ControlRef, 0);
  EXPECT_EQ(img.PageRef, 1);
  EXPECT_EQ(img.CallPage, 0);
  EXPECT_EQ(img.Page, 0);
  EXPECT_EQ(img.Enabled, 1);
  EXPECT_EQ(img.n_Min, -1);
  EXPECT_EQ(img.n_Max, -1);
  EXPECT_EQ(img.XStep, 80);
  EXPECT_EQ(img.YSize, 13);
  const TControl& b = UIPageData[1];
  // Grid {40, 2, 50, 32, 1, 30}: 800 / 40 = 20 gives Width 1000; 600 / 32 = 18 gives Height 540,
  // whose thumb is 540 / 20 = 27.
  EXPECT_EQ(b.Width, 1000);
  EXPECT_EQ(b.thumbX, 50);  // Width div 20 beats 25
  EXPECT_EQ(b.Height, 540);
  EXPECT_EQ(b.thumbY, 27);
  EXPECT_EQ(b.Enabled, 0);
  EXPECT_EQ(b.Selected, 1);
  EXPECT_EQ(b.Ref, 7);
}

TEST_F(Controls, RectanglesAtEveryTestedSize) {
  Items t;
  // The second record, {40, 7, 3, 32, 5, 2}, at 800 x 600 gives 20 * 7 = 140, 20 * 3 = 60, 18 * 5
  // = 90 and 18 * 2 = 36.
  t.page(1).core(GuiButton, 0, {80, 5, 24, 39, 20, 13}).s("");
  t.core(GuiButton, 0, {40, 7, 3, 32, 5, 2}).s("");
  t.end();
  struct Case {
    int w, h;
    int x0, w0, y0, h0, x1, w1, y1, h1;
  } cases[] = {
      {800, 600, 50, 240, 300, 195, 140, 60, 90, 36},
      // 1152 / 80 = 14.4 held as a float sits just below 14.4: 5 columns give 71, not 72.
      {1152, 720, 71, 345, 360, 234, 201, 86, 110, 44},
      {1680, 1050, 105, 504, 520, 338, 294, 126, 160, 64},
  };
  for (const Case& c : cases) {
    UIWidth = c.w;
    UIHeight = c.h;
    // The same item list is read again at each size, so every case starts from a freshly built
    // table.
    ControlSetupItems(t.list);
    const TControl& a = UIPageData[0];
    const TControl& b = UIPageData[1];
    EXPECT_EQ(a.X, c.x0) << c.w;
    EXPECT_EQ(a.Width, c.w0) << c.w;
    EXPECT_EQ(a.Y, c.y0) << c.w;
    EXPECT_EQ(a.Height, c.h0) << c.w;
    EXPECT_EQ(b.X, c.x1) << c.w;
    EXPECT_EQ(b.Width, c.w1) << c.w;
    EXPECT_EQ(b.Y, c.y1) << c.w;
    EXPECT_EQ(b.Height, c.h1) << c.w;
  }
}

TEST_F(Controls, ResizeMovesControlsButKeepsThumbValues) {
  Items t;
  // The two numbers after the core are the channel strip's tail; the test below expects them as
  // thumbX 2 and thumbY 5.
  t.page(27).core(GuiChannelVolume, 3, {40, 4, 1, 32, 10, 10}).n(2).n(5).s("Ch");
  t.page(35).core(GuiFolder, 1, {40, 1, 38, 32, 4, 20}).core(GuiButton, 2, {40, 1, 2, 32, 2, 1}).s("Up");
  t.end();
  ControlSetupItems(t.list);
  // Index 1 is the folder; its thumbY is taken at 800 x 600 to prove that the resize leaves it
  // alone.
  const int faderThumb = UIPageData[1].thumbY;
  UIWidth = 1680;
  UIHeight = 1050;
  // ControlUISetup recomputes rectangles from the stored grid at 1680 x 1050: 1680 / 40 = 42 gives
  // 42 * 4 = 168 and 42 * 38 = 1596, and 1050 / 32 = 32 gives 320.
  ControlUISetup();
  const TControl& strip = UIPageData[0];
  EXPECT_EQ(strip.X, 168);
  EXPECT_EQ(strip.Y, 320);
  EXPECT_EQ(strip.Height, 320);
  EXPECT_EQ(strip.thumbX, 2);  // bank
  EXPECT_EQ(strip.thumbY, 5);  // strip
  const TControl& folder = UIPageData[1];
  EXPECT_EQ(folder.thumbX, 2);  // companion control
  // Only the rectangles change on resize; thumb values read or set at setup stay as they were.
  EXPECT_EQ(folder.thumbY, faderThumb);
  EXPECT_EQ(folder.Width, 1596);
}

TEST_F(Controls, ZeroGridStepDoesNotBreakTheTable) {
  Items t;
  // Column and row steps of 0 would divide by zero if used directly; the test only requires that
  // the record is still stored and survives a relayout.
  t.page(1).core(GuiButton, 0, {0, 3, 2, 0, 1, 1}).s("x").end();
  ControlSetupItems(t.list);
  EXPECT_EQ(UIControlCount, 1);
  ControlUISetup();
  EXPECT_EQ(UIPageData[0].Text, "x");
}

// Each reader takes its own tail and sets its own values; the record after it must still line up.
TEST_F(Controls, ReadersTakeTheirTails) {
  Items t;
  t.page(1);
  // Each kind reads a different number of tail items; if any reader took one too many or too few,
  // every later record would be misaligned and the ControlRef check at the end would fail.
  t.core(GuiUIButton, 80, {46, 1, 2, 12, 2, 1}).s("F1").s("Main").s("").n(4).n(3);
  t.core(GuiButtonRepeat, 1, {40, 1, 2, 32, 1, 1}).s("<<");
  t.core(GuiFlatButton, 2, {40, 1, 2, 32, 1, 1}).s("M").n(10).n(20).n(30);
  t.core(GuiColButton, 3, {40, 1, 2, 32, 1, 1}).n(255).n(128).n(0);
  t.core(GuiVolumeMeter, 4, {40, 1, 2, 32, 1, 1}).n(10).n(90).n(40).s("Vol");
  t.core(GuiChannelPan, 5, {40, 1, 2, 32, 1, 1}).n(1).n(6).n(50);
  t.core(GuiChannelPanInput, 6, {40, 1, 2, 32, 1, 1}).n(3).n(7).n(60);
  t.core(GuiHFader, 7, {40, 1, 2, 32, 1, 1}).n(0).n(255).n(128);
  t.core(GuiTrueFader, 8, {40, 1, 2, 32, 1, 1}).n(0).n(100).n(70).s("fader.png");
  t.core(GuiHFaderBlank, 9, {40, 1, 2, 32, 1, 1}).n(5).n(15).n(6);
  t.core(GuiBarFader, 10, {40, 1, 2, 32, 1, 1}).n(0).n(255).n(9).s("1");
  t.core(GuiPattern, 11, {40, 1, 2, 32, 1, 1}).n(4).n(16).n(2).n(0).n(0);
  t.core(GuiWaveTrue, 12, {40, 1, 2, 32, 1, 1}).n(-1).n(-1);
  t.core(GuiLoopFind, 13, {40, 1, 2, 32, 1, 1});
  t.core(GuiWaveTrue3d, 14, {40, 0, 40, 32, 0, 20});
  t.core(GuiWave3dRange, 15, {40, 1, 2, 32, 1, 1});
  t.core(GuiWave2dButton, 16, {40, 1, 2, 32, 1, 1}).n(77);
  t.core(GuiWave2dDraw, 17, {40, 1, 2, 32, 1, 1}).n(0);
  t.core(GuiBox3d, 18, {40, 1, 2, 32, 1, 1}).n(1).n(2).n(3).n(4);
  t.core(GuiFunctionInput, 19, {40, 1, 2, 32, 1, 1}).n(0).n(16).n(1);
  t.core(GuiChannelAlloc, 20, {40, 1, 2, 32, 1, 1}).n(-1);
  t.core(GuiPianoButton, 21, {40, 1, 2, 32, 1, 1}).n(36);
  t.core(GuiMasterVolume, 22, {40, 1, 2, 32, 1, 1}).n(0).n(0).s("");
  t.core(GuiBox, 23, {40, 1, 2, 32, 1, 1}).n(0);
  t.end();
  // 24 records in, 24 controls out, one per core record.
  ControlSetupItems(t.list);
  ASSERT_EQ(UIControlCount, 24);
  const TControl* c = UIPageData;
  EXPECT_EQ(c[0].DetailText, "Main");
  EXPECT_EQ(c[0].n_Pos, 4);
  EXPECT_EQ(c[0].n_Min, 3);
  EXPECT_EQ(c[1].Rescan, 1);
  EXPECT_EQ(c[2].BCol, 30);
  EXPECT_EQ(c[3].GCol, 128);
  // VolumeMeter tail 10, 90, 40 gives n_Range 90 - 10 = 80; HFaderBlank 5, 15, 6 likewise gives
  // 10.
  EXPECT_EQ(c[4].n_Range, 80);
  EXPECT_EQ(c[4].Text, "Vol");
  EXPECT_EQ(c[5].thumbY, 6);
  EXPECT_EQ(c[5].n_Range, 0);  // -1 - -1
  EXPECT_EQ(c[6].Rescan, 1);
  EXPECT_EQ(c[6].n_Pos, 60);
  EXPECT_EQ(c[7].RCol, 1);
  EXPECT_EQ(c[7].n_Range, 255);
  EXPECT_EQ(c[7].Rescan, 1);
  EXPECT_EQ(c[8].Text, "fader.png");
  EXPECT_EQ(c[9].RCol, 0);
  EXPECT_EQ(c[9].n_Range, 10);
  EXPECT_EQ(c[10].Text, "1");
  EXPECT_EQ(c[10].RCol, 0);
  EXPECT_EQ(c[11].n_Max, 16);
  EXPECT_EQ(c[11].thumbX, 0);
  EXPECT_EQ(c[11].thumbY, 0);
  EXPECT_EQ(c[12].thumbX, 0);
  EXPECT_EQ(c[12].Rescan, 1);
  EXPECT_EQ(c[13].n_Min, 0);
  EXPECT_EQ(c[13].thumbY, 0);
  // GuiWaveTrue3d with grid {40, 0, 40, 32, 0, 20} is 800 wide and 18 * 20 = 360 high; its n_Min
  // and n_Max are half of each, 400 and 180.
  EXPECT_EQ(c[14].n_Min, 400);
  EXPECT_EQ(c[14].n_Max, 180);
  EXPECT_EQ(c[15].n_Max, -1);
  EXPECT_EQ(c[16].n_Pos, 77);
  EXPECT_EQ(c[17].Rescan, 1);
  EXPECT_EQ(c[18].n_Pos, 4);
  EXPECT_EQ(c[19].thumbY, 16);
  EXPECT_EQ(c[19].Rescan, 1);
  EXPECT_EQ(c[20].thumbX, 21);
  EXPECT_EQ(c[20].n_Pos, -1);
  EXPECT_EQ(c[21].n_Min, 36);
  EXPECT_EQ(c[21].thumbX, 22);
  EXPECT_EQ(c[22].n_Max, 100);
  EXPECT_EQ(c[22].n_Range, 100);
  EXPECT_EQ(c[23].Ref, 23);
  // ControlRef is the control's index in the table, so this also confirms that no record was
  // skipped or split.
  for (int i = 0; i < UIControlCount; i++) EXPECT_EQ(c[i].ControlRef, i);
}

TEST_F(Controls, UnknownValuesBetweenRecordsArePassedOver) {
  Items t;
  // 6, 117 and 5000 follow the page number but start no record the reader knows, so they are
  // passed over until GuiButton.
  t.page(1).n(6).n(117).n(5000).core(GuiButton, 9, {40, 1, 2, 32, 1, 1}).s("b").end();
  // This record sits after GuiEndMarker and must not be counted.
  t.core(GuiButton, 1, {40, 1, 2, 32, 1, 1}).s("after the end");
  ControlSetupItems(t.list);
  ASSERT_EQ(UIControlCount, 1);
  EXPECT_EQ(UIPageData[0].Ref, 9);
}

TEST_F(Controls, PageIndexAndPagesWithoutEntry) {
  Items t;
  t.page(16).core(GuiButton, 1, {40, 1, 2, 32, 1, 1}).s("a").core(GuiButton, 2, {40, 1, 2, 32, 1, 1}).s("b");
  t.page(17).page(18).core(GuiButton, 3, {40, 1, 2, 32, 1, 1}).s("c");
  t.page(35).core(GuiButton, 4, {40, 1, 2, 32, 1, 1}).s("d").end();
  ControlSetupItems(t.list);
  // UIPageStart is a page's first index and UIPageEnd its control count minus one.
  EXPECT_EQ(UIPageStart[16], 0);
  EXPECT_EQ(UIPageEnd[16], 1);
  EXPECT_EQ(UIPageStart[17], 2);
  // An empty page that has a marker gets the next free index as its start and -1 as its end.
  EXPECT_EQ(UIPageEnd[17], -1);
  EXPECT_EQ(UIPageStart[18], 2);
  EXPECT_EQ(UIPageEnd[18], 0);
  EXPECT_EQ(UIPageStart[35], 3);
  EXPECT_EQ(UIPageEnd[35], 0);
  // A page with no marker at all keeps -1 in both arrays.
  EXPECT_EQ(UIPageStart[20], -1);
  EXPECT_EQ(UIPageEnd[20], -1);
  // The keyboard page is in no entry and takes Song / Song from the page read before it.
  EXPECT_EQ(UIPageData[2].CallPage, 7);
  EXPECT_EQ(UIPageData[2].Page, 2);
  EXPECT_EQ(UIPageReverse[18], 0);
  EXPECT_EQ(UIPageReverse[16], 7);
  // The save page is File / Save.
  EXPECT_EQ(UIPageData[3].CallPage, 1);
  EXPECT_EQ(UIPageData[3].Page, 2);
  EXPECT_EQ(UIPageReverse[35], 1);
  // UICurrentControlPage ends as the last page number read.
  EXPECT_EQ(UICurrentControlPage, 35);
}

class Lookups : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    Items t;
    // Page 2: a button, a title drawn over it, a disabled button over a second button, a lone
    // disabled button, and a second button sharing Ref 5.
    t.page(2);
    t.core(GuiButton, 5, {40, 0, 10, 30, 0, 10}).s("under title");       // 0: (0,0) 200x200
    t.core(GuiTextVCenter, 0, {40, 5, 2, 30, 5, 2}).s("title");          // 1: (100,100) 40x40
    t.core(GuiButton, 6, {40, 20, 10, 30, 0, 10}).s("under disabled");   // 2: (400,0)
    t.core(GuiButton, 7, {40, 20, 10, 30, 0, 10}, 0).s("disabled");      // 3: same place
    t.core(GuiButton, 8, {40, 30, 5, 30, 20, 5}, 0).s("lone disabled");  // 4: (600,400)
    t.core(GuiButton, 5, {40, 0, 1, 30, 25, 1}).s("second Ref 5");       // 5
    t.core(GuiTextVCenter, 0, {40, 10, 2, 30, 20, 2}).s("title first");  // 6: (200,400) 40x40
    t.core(GuiButton, 9, {40, 10, 2, 30, 20, 2}).s("over title");        // 7: same place
    t.page(17).end();
    // At 800 x 600 with 40 columns and 30 rows each grid unit is 20 x 20 pixels, which gives the
    // rectangles noted beside each record.
    ControlSetupItems(t.list);
  }
};

TEST_F(Lookups, ControlFindTakesTheFirstMatch) {
  // Controls 0 and 5 both carry Ref 5; the lookup returns the lower index.
  EXPECT_EQ(ControlFind(2, 5), 0);
  EXPECT_EQ(ControlFind(2, 9), 7);
  EXPECT_EQ(ControlFind(2, 99), -1);
  EXPECT_EQ(ControlFind(17, 0), -1);  // a page without controls
  EXPECT_EQ(ControlFind(3, 0), -1);   // a page without a marker
  EXPECT_EQ(ControlFind(0, 5), -1);
  EXPECT_EQ(ControlFind(-1, 5), -1);
  EXPECT_EQ(ControlFind(99, 5), -1);
  EXPECT_EQ(ControlFind(1000000, 5), -1);
}

TEST_F(Lookups, HitTestIncludesRightAndBottomEdge) {
  const TControl& b = UIPageData[2];
  struct Case {
    int x, y, expect;
  } cases[] = {
      {b.X, b.Y, 2},
      {b.X + b.Width, b.Y + b.Height, 2},
      {b.X + b.Width + 1, b.Y, -1},
      {b.X, b.Y + b.Height + 1, -1},
      {b.X - 1, b.Y, -1},
  };
  // Both the right edge X + Width and the bottom edge Y + Height count as inside; one pixel beyond
  // either, or left of X, misses.
  for (const Case& c : cases) EXPECT_EQ(ControlCheck(c.x, c.y, 2), c.expect) << c.x << "," << c.y;
  // A title is display-only and answers -2, apart from a disabled control's -1 and a miss.
  EXPECT_EQ(ControlCheck(110, 110, 1), -2);  // display-only
  EXPECT_EQ(ControlCheck(600, 400, 4), -1);  // disabled
  EXPECT_EQ(ControlCheck(0, 0, -1), -1);
  EXPECT_EQ(ControlCheck(0, 0, UIControlCount), -1);
}

TEST_F(Lookups, ControlGetSearchesFromTheTop) {
  struct Case {
    const char* what;
    int x, y, expect;
  } cases[] = {
      {"plain button", 10, 10, 0},
      {"title defined after the button shields it", 110, 110, -1},
      {"disabled button lets the one beneath answer", 450, 50, 2},
      {"disabled button over nothing", 610, 410, -1},
      {"button defined after the title", 210, 410, 7},
      {"nothing there", 780, 580, -1},
  };
  for (const Case& c : cases) {
    // UICurrentControl is set to a dummy value first so that each case shows ControlGet writing
    // its result there, -1 included.
    UICurrentControl = 42;
    EXPECT_EQ(ControlGet(c.x, c.y, 2), c.expect) << c.what;
    EXPECT_EQ(UICurrentControl, c.expect) << c.what;
  }
  // Invalid page numbers, and page 17 which has no controls, always find nothing and clear
  // UICurrentControl.
  for (int page : {-1, 0, 17, 99}) {
    UICurrentControl = 42;
    EXPECT_EQ(ControlGet(10, 10, page), -1) << page;
    EXPECT_EQ(UICurrentControl, -1) << page;
  }
}

// ---- the program's own table ----------------------------------------------------------------------

class ProgramTable : public Controls {
 protected:
  void SetUp() override {
    Controls::SetUp();
    // Without the program's table there is nothing to check, so every ProgramTable test is skipped
    // rather than failed.
    if (GuiTableItems().empty()) GTEST_SKIP() << "GUI definition table not transcribed yet";
    ControlSetup();
  }
};

TEST_F(ProgramTable, PageIndex) {
  // pages[p] holds {control count, first index} for page p; row 0 is never checked.
  EXPECT_EQ(UIControlCount, 1040);
  // page: number of controls, first index
  const int pages[36][2] = {
      {0, 0},     {13, 0},   {21, 13},  {8, 34},   {2, 42},   {14, 44},   {9, 58},   {2, 67},   {5, 69},
      {73, 74},   {73, 147}, {6, 220},  {75, 226}, {8, 301},  {49, 309},  {31, 358}, {18, 389}, {0, 407},
      {42, 407},  {4, 449},  {23, 453}, {54, 476}, {16, 530}, {8, 546},   {8, 554},  {7, 562},  {16, 569},
      {166, 585}, {64, 751}, {5, 815},  {7, 820},  {39, 827}, {111, 866}, {0, 977},  {46, 977}, {17, 1023},
  };
  for (int p = 1; p <= 35; p++) {
    EXPECT_EQ(UIPageStart[p], pages[p][1]) << p;
    // A page with 0 controls expects UIPageEnd -1, matching the empty-page rule above.
    EXPECT_EQ(UIPageEnd[p], pages[p][0] - 1) << p;
  }
  for (int i = 0; i < UIControlCount; i++) ASSERT_EQ(UIPageData[i].ControlRef, i);
}

TEST_F(ProgramTable, KindCounts) {
  std::map<int, int> counts;
  // Counts are keyed by the raw kind value in Control, so a reader that miscounted its tail would
  // shift these totals.
  for (int i = 0; i < UIControlCount; i++) counts[UIPageData[i].Control]++;
  const std::map<int, int> expected = {
      {0, 2},     {1, 1},    {2, 1},   {3, 2},   {4, 17},  {5, 2},     {7, 35},   {8, 39},   {9, 63},   {10, 2},
      {11, 6},    {12, 1},   {13, 1},  {14, 4},  {15, 1},  {16, 17},   {17, 6},   {18, 5},   {19, 53},  {20, 3},
      {21, 14},   {22, 1},   {24, 1},  {25, 1},  {26, 1},  {101, 407}, {102, 6},  {103, 19}, {104, 16}, {105, 2},
      {106, 128}, {107, 48}, {108, 1}, {109, 1}, {110, 1}, {111, 1},   {112, 1},  {113, 1},  {114, 3},  {115, 1},
      {116, 2},   {118, 1},  {119, 1}, {120, 2}, {121, 2}, {122, 2},   {123, 2},  {124, 1},  {125, 40}, {126, 32},
      {127, 9},   {128, 1},  {129, 8}, {130, 3}, {131, 1}, {132, 2},   {133, 16},
  };
  EXPECT_EQ(counts, expected);
}

TEST_F(ProgramTable, FixedPagesAndOwners) {
  const TControl& image = UIPageData[0];
  EXPECT_EQ(image.Control, GuiImage);
  EXPECT_EQ(image.PageRef, 1);
  EXPECT_EQ(image.CallPage, 0);
  EXPECT_EQ(image.Page, 0);
  EXPECT_EQ(image.X, 30);
  EXPECT_EQ(image.Y, 300);
  EXPECT_EQ(image.Width, 240);
  EXPECT_EQ(image.Height, 195);
  EXPECT_EQ(UIPageData[8].Enabled, 0);  // "Page F7...... "
  EXPECT_EQ(UIPageData[8].Text, "Page F7...... ");
  // Keyboard page: takes Song / Song, the last page-table page read before it; the space bar.
  const int kb = UIPageStart[18];
  EXPECT_EQ(UIPageData[kb].CallPage, 7);
  EXPECT_EQ(UIPageData[kb].Page, 2);
  EXPECT_EQ(UIPageData[kb].Control, GuiInputLine);
  const int space = ControlFind(18, 32);
  ASSERT_GE(space, 0);
  EXPECT_EQ(UIPageData[space].Text, "");
  // Save page: File / Save.
  EXPECT_EQ(UIPageData[UIPageStart[35]].CallPage, 1);
  EXPECT_EQ(UIPageData[UIPageStart[35]].Page, 2);
  // Two controls of page 28 carry Ref 61; the lookup gives the first.
  const int first = ControlFind(28, 61);
  ASSERT_GE(first, 0);
  int count = 0;
  // A page spans UIPageStart to UIPageStart + UIPageEnd inclusive.
  for (int i = UIPageStart[28]; i <= UIPageStart[28] + UIPageEnd[28]; i++) {
    if (UIPageData[i].Ref == 61) {
      if (count == 0) {
        EXPECT_EQ(i, first);
      }
      count++;
    }
  }
  EXPECT_EQ(count, 2);
}

TEST_F(ProgramTable, KeyboardHelpHasNothingToPress) {
  // Every control on page 21 is hit at its centre, and none may answer ControlGet.
  for (int i = UIPageStart[21]; i <= UIPageStart[21] + UIPageEnd[21]; i++) {
    const TControl& c = UIPageData[i];
    EXPECT_EQ(ControlGet(c.X + c.Width / 2, c.Y + c.Height / 2, 21), -1) << i;
  }
}

TEST_F(ProgramTable, EveryControlFollowsTheNewWindowSize) {
  UIWidth = 1680;
  UIHeight = 1050;
  ControlUISetup();
  for (int i = 0; i < UIControlCount; i++) {
    const TControl& c = UIPageData[i];
    // The column step is computed as a float, as the setup does; at 1680 with XStep 80 this is 21,
    // so the image gets 21 * 3 = 63 and 21 * 24 = 504.
    float u = static_cast<float>(1680.0 / c.XStep);
    int v = 1050 / c.YStep;
    ASSERT_EQ(c.X, static_cast<int>(static_cast<double>(u) * c.XPos)) << i;
    ASSERT_EQ(c.Y, v * c.YPos) << i;
    ASSERT_EQ(c.Height, v * c.YSize) << i;
  }
  EXPECT_EQ(UIPageData[0].X, 63);
  EXPECT_EQ(UIPageData[0].Width, 504);
}

}  // namespace
