/*
 * Checks the menu tables that DataSetup fills: the ten main pages with their key labels, the
 * sub-page names and the control page each one opens, and the initial file, format and window
 * state. It also checks that running DataSetup again puts focus and colours back and reads the
 * same tables.
 */
#include <gtest/gtest.h>

#include "screen/color.h"
#include "screen/data.h"

namespace {

class PageTable : public ::testing::Test {
 protected:
  void SetUp() override {
    // DataModuleInit runs before DataSetup, which fills every array read below.
    DataModuleInit();
    DataSetup();
  }
};

TEST_F(PageTable, MainPagesAndKeyLabels) {
  const char* names[10] = {"Home", "File", "Faders", "Display", "Segment", "Voice", "", "Song", "Preview", "Help"};
  const char* keys[10] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "P", "Q"};
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(UIPageMain[i], names[i]) << i;
    EXPECT_EQ(UIFunction[i], keys[i]) << i;
  }
  EXPECT_EQ(UISubFunc[0], "1");
  EXPECT_EQ(UISubFunc[9], "0");
}

TEST_F(PageTable, F7SlotIsEmpty) {
  // Slot 6, the F7 key, has no sub-pages: every name is empty and every page number is 0.
  for (int j = 0; j < 10; j++) {
    EXPECT_EQ(UIPageSub[6][j], "") << j;
    EXPECT_EQ(UIPageRef[6][j], 0) << j;
  }
}

TEST_F(PageTable, SubPageEntries) {
  // Each entry gives a main slot, a sub slot, the name shown and the control page it opens. An
  // empty name pairs with page 0.
  struct Entry {
    int i, j;
    const char* name;
    int page;
  } entries[] = {
      {0, 0, "Index", 1},     {0, 2, "Screen", 3},    {1, 0, "Create", 11},    {1, 1, "Open", 5},
      {1, 2, "Save", 35},     {2, 1, "Envelope", 32}, {3, 6, "Sg 64-127", 10}, {4, 6, "Draw", 29},
      {5, 2, "Repair", 33},   {5, 3, "Alloc", 19},    {7, 3, "Volume", 27},    {8, 0, "Play", 6},
      {9, 0, "Keyboard", 21}, {9, 1, "", 0},          {3, 7, "", 0},           {1, 3, "", 0},
  };
  for (const Entry& e : entries) {
    EXPECT_EQ(UIPageSub[e.i][e.j], e.name) << e.i << "," << e.j;
    EXPECT_EQ(UIPageRef[e.i][e.j], e.page) << e.i << "," << e.j;
  }
}

TEST_F(PageTable, PagesNoEntryShows) {
  // No menu entry opens control page 17 or 18.
  for (int i = 0; i < 10; i++)
    for (int j = 0; j < 10; j++) {
      EXPECT_NE(UIPageRef[i][j], 17);
      EXPECT_NE(UIPageRef[i][j], 18);
    }
}

TEST_F(PageTable, SetupResetsFocusAndShades) {
  // A focus entry, which is -1 when none, and the interface colour are changed first, to show that
  // DataSetup resets them. It also sets the window colour to green with its three shades.
  UIPageControl[3][4] = 17;
  UIPageControl[6][9] = 2;
  UICol.Set(1, 2, 3);
  DataSetup();
  for (int i = 0; i < 10; i++)
    for (int j = 0; j < 10; j++) EXPECT_EQ(UIPageControl[i][j], -1);
  EXPECT_EQ(UIPageRef[5][2], 33);  // a second run reads the same table
  EXPECT_EQ(UICol.r, 0);
  EXPECT_EQ(UICol.g, 255);
  EXPECT_EQ(UIColLo.g, 128);
  EXPECT_EQ(UIColMed.r, 64);
  EXPECT_EQ(UIColHi.b, 128);
}

TEST_F(PageTable, InitialState) {
  // Slot 0 of the format names is empty, and every sub-page starts at -1, with no file chosen.
  EXPECT_EQ(SampleFormat[0], "");
  EXPECT_EQ(SampleFormat[2], "Mono-le 16bit");
  EXPECT_EQ(SampleFormat[6], "Stereo-be 16bit");
  for (int p : UISubPages) EXPECT_EQ(p, -1);
  EXPECT_EQ(UIFileName.size(), 100u);
  EXPECT_EQ(UIFileSize.size(), 100u);
  EXPECT_EQ(UICurrentFile, -1);
  EXPECT_EQ(UIScreenRes, 1);
  EXPECT_EQ(UILoopCrossFade, 200);
}

}  // namespace
