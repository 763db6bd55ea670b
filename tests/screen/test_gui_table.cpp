// The interface definition table: its parser, its read cursor and the table's own figures.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "screen/gui_items.h"

// This is the raw table text with its byte count. It is parsed directly below to show that it
// gives as many items as GuiTableItems holds.
extern const char GuiTableText[];
extern const std::size_t GuiTableTextSize;

namespace {

// Passes the string's bytes and length to GuiParseItems; error may be null.
std::vector<GuiItem> Parse(const std::string& text, std::string* error = nullptr) {
  return GuiParseItems(text.data(), text.size(), error);
}

// The items of control number `index` of the program's table, starting with its kind.
GuiItemCursor ControlCursor(const GuiTableSummary& s, int index) {
  // The cursor starts on the control's first item, its kind, so ReadCore reads the fixed fields in
  // order from there.
  GuiItemCursor cur;
  cur.pos = s.controlStart.at(static_cast<std::size_t>(index));
  return cur;
}

// These are the ten integers that open every control record, in the order ReadCore reads them:
// kind and ref, then step, position and size for x, the same three for y, and the enabled and
// selected flags.
struct Core {
  int kind, ref, xStep, xPos, xSize, yStep, yPos, ySize, enabled, selected;
};

Core ReadCore(GuiItemCursor& cur) {
  Core c{};
  c.kind = cur.ReadInt();
  c.ref = cur.ReadInt();
  c.xStep = cur.ReadInt();
  c.xPos = cur.ReadInt();
  c.xSize = cur.ReadInt();
  c.yStep = cur.ReadInt();
  c.yPos = cur.ReadInt();
  c.ySize = cur.ReadInt();
  c.enabled = cur.ReadInt();
  c.selected = cur.ReadInt();
  return c;
}

// The table is counted once in a function-local static, and every test below shares that one
// summary.
const GuiTableSummary& Table() {
  static const GuiTableSummary s = GuiTableCount(GuiTableItems());
  return s;
}

}  // namespace

TEST(GuiItemParser, ReadsIntegersStringsCommentsAndEscapes) {
  std::string error = "unset";
  auto items = Parse(
      "888, 1  # page one\n"
      "101,-7 ,\"a \\\"b\\\" c\\\\\",\t\"# not a comment\"\r\n"
      "\"\" 2147483647 -2147483648 999",
      &error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(items.size(), 10u);
  EXPECT_FALSE(items[0].isString);
  EXPECT_EQ(items[0].number, 888);
  EXPECT_EQ(items[3].number, -7);
  EXPECT_TRUE(items[4].isString);
  EXPECT_EQ(items[4].text, "a \"b\" c\\");
  EXPECT_EQ(items[5].text, "# not a comment");
  EXPECT_TRUE(items[6].isString);
  EXPECT_EQ(items[6].text, "");
  EXPECT_EQ(items[7].number, 2147483647);
  EXPECT_EQ(items[8].number, -2147483647 - 1);
  EXPECT_EQ(items[9].number, 999);
}

TEST(GuiItemParser, StopsAtMalformedTextWithTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"1, 2\n\"open", "line 2"},       {"1\n2\n3x", "line 3"},   {"1, -", "line 1"}, {"1, 2147483648", "line 1"},
      {"\"bad \\n escape\"", "line 1"}, {"\"a\"\"b\"", "line 1"}, {"1; 2", "line 1"}, {"\"line\nbreak\"", "line 1"},
  };
  for (const auto& [text, where] : cases) {
    std::string error;
    Parse(text, &error);
    EXPECT_NE(error.find(where), std::string::npos) << text << " -> " << error;
  }
  std::string error;
  // Parsing stops at the ? and keeps 5 and 6.
  auto items = Parse("5, 6, ?", &error);
  EXPECT_EQ(items.size(), 2u);  // what came before the fault is kept
}

TEST(GuiItemCursor, ConvertsBetweenItemTypes) {
  // A float read of 42 gives 42.0. An int read of a string takes its leading digits, so "17
  // apples" gives 17 and "x" gives 0. A string read of 5 gives "5".
  auto items = Parse("42 -3 \"17 apples\" \"x\" 5 \"fader.png\"");
  GuiItemCursor cur(items);
  EXPECT_EQ(cur.ReadFloat(), 42.0f);
  EXPECT_EQ(cur.ReadInt(), -3);
  EXPECT_EQ(cur.ReadInt(), 17);
  EXPECT_EQ(cur.ReadInt(), 0);
  EXPECT_EQ(cur.ReadString(), "5");
  EXPECT_EQ(cur.ReadString(), "fader.png");
  EXPECT_TRUE(cur.AtEnd());
  // Reads past the end give 0, 0.0 and "" and leave pos at the item count.
  EXPECT_EQ(cur.ReadInt(), 0);
  EXPECT_EQ(cur.ReadFloat(), 0.0f);
  EXPECT_EQ(cur.ReadString(), "");
  EXPECT_EQ(cur.pos, items.size());
}

TEST(GuiTableWalker, FlagsTablesThatBreakTheRecordFormat) {
  // 888 opens a page with its number and 999 ends the table. These cases break the format in turn:
  // a kind-101 record has 7 where its text belongs, a table has no 999, page 1 comes after page 2,
  // heads 6 and 117 are not known, a control comes before any page, and an item comes after 999.
  const std::pair<const char*, const char*> cases[] = {
      {"888 1 101 0 40 1 1 32 1 1 1 0 7 999", "wants a string"},  // button without text
      {"888 1 9 0 40 1 1 32 1 1 1 0 \"t\"", "no end marker"},
      {"888 2 888 1 999", "does not follow"},
      {"888 1 6 999", "unknown record head"},  // there is no kind 6
      {"888 1 117 999", "unknown record head"},
      {"101 0 40 1 1 32 1 1 1 0 \"x\" 999", "before the first page"},
      {"888 1 999 5", "after the end marker"},
  };
  for (const auto& [text, what] : cases) {
    auto s = GuiTableCount(Parse(text));
    EXPECT_FALSE(s.ok) << text;
    EXPECT_NE(s.error.find(what), std::string::npos) << text << " -> " << s.error;
  }
  // Page 3 has one kind-9 control, page 4 is empty, and page 5 has one kind-7 control. pageFirst
  // is the global index of a page's first control and pageLast is its control count less one. So
  // empty page 4 gets first 1 and last -1.
  auto s = GuiTableCount(Parse("888 3 9 0 40 1 1 32 1 1 1 0 \"t\" 888 4 888 5 7 0 1 0 1 32 4 1 1 1 6 999"));
  EXPECT_TRUE(s.ok) << s.error;
  EXPECT_EQ(s.controls, 2);
  EXPECT_EQ(s.pageFirst[4], 1);
  EXPECT_EQ(s.pageLast[4], -1);
  EXPECT_EQ(s.pageFirst[5], 1);
  EXPECT_EQ(s.pageLast[5], 0);
}

TEST(GuiTable, ParsesWholeAndHoldsItsItemCounts) {
  std::string error;
  // The table must parse without error and end on 999. Its 12205 items are 11393 integers plus 812
  // strings, and they form 1040 control records.
  auto items = GuiParseItems(GuiTableText, GuiTableTextSize, &error);
  EXPECT_EQ(error, "");
  const GuiTableSummary& s = Table();
  ASSERT_TRUE(s.ok) << s.error;
  EXPECT_TRUE(s.ended);
  EXPECT_EQ(GuiTableItems().size(), 12205u);
  EXPECT_EQ(items.size(), GuiTableItems().size());
  EXPECT_EQ(s.integers, 11393);
  EXPECT_EQ(s.strings, 812);
  EXPECT_EQ(s.controls, 1040);
}

TEST(GuiTable, EveryPageHasItsCountAndFirstIndex) {
  struct PageFigure {
    int page, count, first;
  };
  const PageFigure pages[] = {
      {1, 13, 0},    {2, 21, 13},   {3, 8, 34},    {4, 2, 42},     {5, 14, 44},   {6, 9, 58},     {7, 2, 67},
      {8, 5, 69},    {9, 73, 74},   {10, 73, 147}, {11, 6, 220},   {12, 75, 226}, {13, 8, 301},   {14, 49, 309},
      {15, 31, 358}, {16, 18, 389}, {17, 0, 407},  {18, 42, 407},  {19, 4, 449},  {20, 23, 453},  {21, 54, 476},
      {22, 16, 530}, {23, 8, 546},  {24, 8, 554},  {25, 7, 562},   {26, 16, 569}, {27, 166, 585}, {28, 64, 751},
      {29, 5, 815},  {30, 7, 820},  {31, 39, 827}, {32, 111, 866}, {33, 0, 977},  {34, 46, 977},  {35, 17, 1023},
  };
  // Each page's first index is the previous page's first index plus its count, for example 42 + 2
  // = 44 for page 5. Pages come in the order 1 to 35.
  const GuiTableSummary& s = Table();
  std::vector<int> order;
  for (const auto& p : pages) {
    order.push_back(p.page);
    ASSERT_EQ(s.pageFirst.count(p.page), 1u) << "page " << p.page;
    EXPECT_EQ(s.pageFirst.at(p.page), p.first) << "page " << p.page;
    EXPECT_EQ(s.pageLast.at(p.page), p.count - 1) << "page " << p.page;
  }
  EXPECT_EQ(s.pageOrder, order);
  // The two empty pages: start where the next page starts, end -1.
  EXPECT_EQ(s.pageFirst.at(17), 407);
  EXPECT_EQ(s.pageLast.at(17), -1);
  EXPECT_EQ(s.pageFirst.at(33), 977);
  EXPECT_EQ(s.pageLast.at(33), -1);
}

TEST(GuiTable, EveryKindHasItsCountOnItsPages) {
  struct KindFigure {
    int kind, count;
    std::vector<int> pages;
  };
  const KindFigure kinds[] = {
      {0, 2, {25, 30}},
      {1, 1, {1}},
      {2, 1, {2}},
      {3, 2, {4, 6}},
      {4, 17, {6, 7, 12, 13, 20, 22, 23, 24, 26, 29}},
      {5, 2, {8, 32}},
      {7, 35, {5, 6, 8, 14, 15, 16, 27, 35}},
      {8, 39, {1, 8, 13, 20, 22, 23, 24, 25, 26, 27, 28, 30, 31, 32, 34}},
      {9, 63, {5, 9, 10, 12, 14, 15, 16, 28, 31, 32, 34, 35}},
      {10, 2, {12, 32}},
      {11, 6, {13, 20, 22, 23, 24, 26}},
      {12, 1, {1}},
      {13, 1, {14}},
      {14, 4, {22, 26}},
      {15, 1, {19}},
      {16, 17, {1, 2, 3, 6, 11, 20, 21, 22}},
      {17, 6, {4, 19, 25, 28, 30, 34}},
      {18, 5, {7, 9, 10, 26, 29}},
      {19, 53, {21}},
      {20, 3, {27}},
      {21, 14, {27}},
      {22, 1, {27}},
      {23, 0, {}},
      {24, 1, {32}},
      {25, 1, {34}},
      {26, 1, {34}},
      {101, 407, {3, 5, 6, 8, 11, 12, 13, 14, 15, 16, 18, 20, 22, 23, 24, 26, 27, 28, 29, 31, 32, 34, 35}},
      {102, 6, {22, 26}},
      {103, 19, {2, 14, 15, 16, 20, 25, 30, 34}},
      {104, 16, {2}},
      {105, 2, {5, 35}},
      {106, 128, {9, 10}},
      {107, 48, {12}},
      {108, 1, {14}},
      {109, 1, {19}},
      {110, 1, {14}},
      {111, 1, {16}},
      {112, 1, {15}},
      {113, 1, {15}},
      {114, 3, {14, 15, 35}},
      {115, 1, {18}},
      {116, 2, {6}},
      {118, 1, {19}},
      {119, 1, {25}},
      {120, 2, {28, 34}},
      {121, 2, {28, 34}},
      {122, 2, {28, 34}},
      {123, 2, {28, 34}},
      {124, 1, {29}},
      {125, 40, {27}},
      {126, 32, {27}},
      {127, 9, {27}},
      {128, 1, {30}},
      {129, 8, {27}},
      {130, 3, {28, 31, 32}},
      {131, 1, {31}},
      {132, 2, {14, 31}},
      {133, 16, {27}},
  };
  const GuiTableSummary& s = Table();
  std::map<int, std::vector<int>> pagesOfKind;
  // A kind's page list only adds a page when it differs from the last one listed. Since controls
  // run page after page, each page appears once.
  for (int i = 0; i < s.controls; ++i) {
    int kind = GuiTableItems()[s.controlStart[i]].number;
    auto& list = pagesOfKind[kind];
    if (list.empty() || list.back() != s.controlPage[i]) list.push_back(s.controlPage[i]);
  }
  int total = 0;
  for (const auto& k : kinds) {
    // A kind missing from kindCount counts as 0.
    int count = s.kindCount.count(k.kind) ? s.kindCount.at(k.kind) : 0;
    EXPECT_EQ(count, k.count) << "kind " << k.kind;
    EXPECT_EQ(pagesOfKind[k.kind], k.pages) << "kind " << k.kind;
    total += k.count;
  }
  // The counts add up to every control. kindCount has one key per kind actually found, so kind 23,
  // with none, is absent.
  EXPECT_EQ(total, 1040);
  EXPECT_EQ(s.kindCount.size(), std::size(kinds) - 1);  // all kinds but the unused 23
}

TEST(GuiTable, GridValuesAreWholeColumnsAndRowsAndFlagsAreBits) {
  const GuiTableSummary& s = Table();
  // Every control's six grid numbers lie in 0 to 80, both steps are above 0, and both flags are 0
  // or 1.
  for (int i = 0; i < s.controls; ++i) {
    GuiItemCursor cur = ControlCursor(s, i);
    Core c = ReadCore(cur);
    for (int v : {c.xStep, c.xPos, c.xSize, c.yStep, c.yPos, c.ySize}) {
      EXPECT_GE(v, 0) << "control " << i;
      EXPECT_LE(v, 80) << "control " << i;
    }
    EXPECT_GT(c.xStep, 0) << "control " << i;
    EXPECT_GT(c.yStep, 0) << "control " << i;
    EXPECT_TRUE(c.enabled == 0 || c.enabled == 1) << "control " << i;
    EXPECT_TRUE(c.selected == 0 || c.selected == 1) << "control " << i;
  }
}

TEST(GuiTable, RecordsTheHandlersAndPaintersRelyOn) {
  // These checks pin controls that other code finds by index or offset. Page 1 is controls 0 to
  // 12, page 18 starts at 407, page 14 at 309, page 28 at 751 and page 35 at 1023, so each check
  // reads a control at a fixed place within its page.
  const GuiTableSummary& s = Table();
  // The title image opens the table.
  {
    GuiItemCursor cur = ControlCursor(s, 0);
    Core c = ReadCore(cur);
    EXPECT_EQ(c.kind, 1);
    EXPECT_EQ(c.xStep, 80);
    EXPECT_EQ(c.xPos, 3);
    EXPECT_EQ(c.xSize, 24);
    EXPECT_EQ(c.yStep, 39);
    EXPECT_EQ(c.yPos, 20);
    EXPECT_EQ(c.ySize, 13);
    EXPECT_EQ(cur.ReadString(), "corvane.png");
  }
  // Every knob fader names the knob image, every text field starts on "< None >".
  for (int i = 0; i < s.controls; ++i) {
    GuiItemCursor cur = ControlCursor(s, i);
    Core c = ReadCore(cur);
    if (c.kind == 127) {
      // A kind-127 record has three items between its ten fixed fields and the image name.
      cur.pos += 3;
      EXPECT_EQ(cur.ReadString(), "fader.png");
    } else if (c.kind == 114) {
      EXPECT_EQ(cur.ReadString(), "< None >");
    }
  }
  // Home index: only the F7 line is dimmed.
  for (int i = 0; i < 13; ++i) {
    GuiItemCursor cur = ControlCursor(s, i);
    EXPECT_EQ(ReadCore(cur).enabled, i == 8 ? 0 : 1) << "control " << i;
  }
  // On-screen keyboard: the edit line, then the space bar has Ref 32 and no text.
  {
    GuiItemCursor cur = ControlCursor(s, 407);
    Core c = ReadCore(cur);
    EXPECT_EQ(c.kind, 115);
    EXPECT_EQ(cur.ReadString(), ">_");
    int spaces = 0;
    // Controls 408 to 448 are the rest of the keyboard page, 42 controls from 407.
    for (int i = 408; i < 449; ++i) {
      GuiItemCursor k = ControlCursor(s, i);
      if (ReadCore(k).ref == 32) {
        ++spaces;
        EXPECT_EQ(k.ReadString(), "");
      }
    }
    EXPECT_EQ(spaces, 1);
  }
  // Pattern page: the note display sits 18 controls after the note grid.
  {
    GuiItemCursor grid = ControlCursor(s, 309 + 5);
    Core g = ReadCore(grid);
    EXPECT_EQ(g.kind, 108);
    EXPECT_EQ(g.ref, 120);
    GuiItemCursor keys = ControlCursor(s, 309 + 5 + 18);
    Core k = ReadCore(keys);
    EXPECT_EQ(k.kind, 13);
    EXPECT_EQ(k.ref, 30);
    // The kind-13 record has -1 as its first item after the ten fixed fields.
    EXPECT_EQ(keys.ReadInt(), -1);
  }
  // Voice tools page: "10" and "11" of the function choice share Ref 61.
  {
    std::vector<int> at;
    for (int i = 751; i < 815; ++i) {
      GuiItemCursor cur = ControlCursor(s, i);
      if (ReadCore(cur).ref == 61) at.push_back(i - 751);
    }
    EXPECT_EQ(at, (std::vector<int>{56, 57}));
  }
  // Save page: the third format button starts disabled.
  {
    GuiItemCursor cur = ControlCursor(s, 1023 + 13);
    Core c = ReadCore(cur);
    EXPECT_EQ(c.ref, 5);
    EXPECT_EQ(c.enabled, 0);
    EXPECT_EQ(cur.ReadString(), ".Aif");
  }
}
