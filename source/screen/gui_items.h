// The GUI definition table as a stream of typed items.
//
// The table lives in gui_table.txt, embedded into the program as text. It is parsed once into a
// flat list of items (signed 32-bit integers and strings) and read front to back through a
// cursor, record by record, by the control set-up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct GuiItem {
  bool isString = false;
  int32_t number = 0;
  std::string text;
};

// Record markers of the table.
constexpr int GuiPageMarker = 888;
constexpr int GuiEndMarker = 999;

// Parses table text: items are separated by commas and/or whitespace; integers are decimal,
// optionally negative; strings stand in double quotes with \" and \\ escapes; '#' starts a
// comment up to the end of the line. On malformed text the parse stops, `error` (when given)
// receives a message with the line number, and the items read so far are returned.
std::vector<GuiItem> GuiParseItems(const char* text, std::size_t size, std::string* error = nullptr);

// The program's own table, parsed on first use and kept for the whole run.
const std::vector<GuiItem>& GuiTableItems();

// Read cursor over an item list. Each read takes the next item and converts it to the type asked
// for: an integer read as a float gives the same value, an integer read as a string its decimal
// text, a string read as a number its leading decimal number (0 if none). Reading past the end
// gives 0 or "" and leaves the cursor at the end.
struct GuiItemCursor {
  const std::vector<GuiItem>* items = &GuiTableItems();
  std::size_t pos = 0;

  GuiItemCursor() = default;
  explicit GuiItemCursor(const std::vector<GuiItem>& list) : items(&list) {}

  bool AtEnd() const { return pos >= items->size(); }
  int ReadInt();
  float ReadFloat();
  std::string ReadString();
};

// The items that follow the nine core items of a control record of the given kind, one letter per
// item: 'i' an integer, 's' a string ("" when the kind has no tail). Returns nullptr when `kind`
// is not a control kind (0 to 5, 7 to 26, 101 to 116, 118 to 133).
const char* GuiKindTail(int kind);

// What a walk over a table finds, record by record, without building any control.
struct GuiTableSummary {
  bool ok = true;     // every record had the item types its kind asks for
  std::string error;  // first problem found, with the item index
  int integers = 0;   // items in the list
  int strings = 0;
  int controls = 0;                       // control records before the end marker
  bool ended = false;                     // the end marker was reached
  std::map<int, int> kindCount;           // kind -> number of controls
  std::map<int, int> pageFirst;           // control page -> index of its first control
  std::map<int, int> pageLast;            // control page -> number of its controls minus 1
  std::vector<int> pageOrder;             // control pages in the order of their markers
  std::vector<std::size_t> controlStart;  // per control: index of its kind item
  std::vector<int> controlPage;           // per control: the control page it belongs to
};

// Walks `items` the way the control set-up does (page markers, control records with their
// tails, the end marker) and counts what it finds; page starts and ends follow the set-up's rules.
GuiTableSummary GuiTableCount(const std::vector<GuiItem>& items);
