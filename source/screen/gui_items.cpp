/*
 * Parses the embedded table text into a flat list of integer and string items and reads it through
 * a cursor that converts each item to the type asked for. The kind table gives each control kind
 * the item types of its record tail, and GuiTableCount walks the list with those shapes to count
 * records, pages and kinds and to report the first mismatch.
 */
#include "screen/gui_items.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "screen/control_kinds.h"

extern const char GuiTableText[];
extern const std::size_t GuiTableTextSize;

namespace {

bool IsSeparator(char c) {
  return c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string LineError(int line, const std::string& what) { return "line " + std::to_string(line) + ": " + what; }

// Leading decimal number of a text, 0 when it has none; out-of-range values saturate.
int32_t NumberOfText(const std::string& s) {
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}

}  // namespace

std::vector<GuiItem> GuiParseItems(const char* text, std::size_t size, std::string* error) {
  std::vector<GuiItem> items;
  int line = 1;
  std::size_t i = 0;
  // Records the current line in the message and returns the items parsed so far.
  auto fail = [&](const std::string& what) {
    if (error) *error = LineError(line, what);
    return items;
  };
  // Cleared up front so that a parse that succeeds leaves the message empty.
  if (error) error->clear();
  while (i < size) {
    char c = text[i];
    // Tested before IsSeparator, which also accepts '\n', so that every newline advances the line
    // count.
    if (c == '\n') {
      ++line;
      ++i;
    } else if (IsSeparator(c)) {
      ++i;
    } else if (c == '#') {
      while (i < size && text[i] != '\n') ++i;
    } else if (c == '"') {
      GuiItem item;
      item.isString = true;
      ++i;
      bool closed = false;
      while (i < size) {
        char d = text[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        // A string may not span lines.
        if (d == '\n') return fail("string runs past the end of the line");
        if (d == '\\') {
          if (i >= size || (text[i] != '"' && text[i] != '\\')) return fail("unknown escape in string");
          d = text[i++];
        }
        item.text += d;
      }
      if (!closed) return fail("unterminated string");
      // "ab"5 fails here, while "ab"# or "ab", are accepted.
      if (i < size && !IsSeparator(text[i]) && text[i] != '#') return fail("string not followed by a separator");
      items.push_back(std::move(item));
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      std::size_t start = i;
      if (c == '-') ++i;
      std::size_t digits = i;
      while (i < size && text[i] >= '0' && text[i] <= '9') ++i;
      // A lone '-' or '-x' has no digits.
      if (i == digits) return fail("'-' without digits");
      if (i < size && !IsSeparator(text[i]) && text[i] != '#') return fail("unexpected character after a number");
      long long v = std::strtoll(std::string(text + start, i - start).c_str(), nullptr, 10);
      // The digit count also rejects zero-padded numbers: 00000000001 has eleven digits and fails
      // although its value is 1; -2147483648 passes.
      if (i - digits > 10 || v > INT32_MAX || v < INT32_MIN) return fail("integer out of 32-bit range");
      GuiItem item;
      item.number = static_cast<int32_t>(v);
      items.push_back(std::move(item));
    } else {
      return fail(std::string("unexpected character '") + c + "'");
    }
  }
  return items;
}

const std::vector<GuiItem>& GuiTableItems() {
  // Built once on first use with no error output, so a malformed table yields only the items
  // before the fault.
  static const std::vector<GuiItem> items = GuiParseItems(GuiTableText, GuiTableTextSize);
  return items;
}

int GuiItemCursor::ReadInt() {
  // At the end the cursor does not move.
  if (AtEnd()) return 0;
  const GuiItem& item = (*items)[pos++];
  // A string item such as "12abc" reads as 12.
  return item.isString ? NumberOfText(item.text) : item.number;
}

float GuiItemCursor::ReadFloat() {
  if (AtEnd()) return 0.0f;
  const GuiItem& item = (*items)[pos++];
  if (item.isString) return std::strtof(item.text.c_str(), nullptr);
  return static_cast<float>(item.number);
}

std::string GuiItemCursor::ReadString() {
  if (AtEnd()) return std::string();
  const GuiItem& item = (*items)[pos++];
  return item.isString ? item.text : std::to_string(item.number);
}

const char* GuiKindTail(int kind) {
  // The row's tail names the field each item fills; here only its type matters.
  static const auto types = [] {
    std::map<int, std::string> t;
    for (int k = 0; k < 200; k++) {
      const TControlKind* row = ControlKindOf(k);
      if (row == nullptr) continue;
      std::string& letters = t[k];
      for (const char* item = row->tail; *item != '\0'; ++item) {
        // Tail letters t, d and h become string items and every other letter an integer: a tail
        // "xt" gives "is".
        letters += std::strchr("tdh", *item) != nullptr ? 's' : 'i';
      }
    }
    return t;
  }();
  auto found = types.find(kind);
  // The map is static and unchanged after it is built, so the returned pointer stays valid.
  return found == types.end() ? nullptr : found->second.c_str();
}

GuiTableSummary GuiTableCount(const std::vector<GuiItem>& items) {
  GuiTableSummary s;
  // Counts every item, including any after the end marker.
  for (const GuiItem& item : items) (item.isString ? s.strings : s.integers)++;

  auto problem = [&](std::size_t at, const std::string& what) {
    // Only the first problem is kept; the walk usually goes on, and later problems leave the
    // message unchanged.
    if (s.ok) {
      s.ok = false;
      s.error = "item " + std::to_string(at) + ": " + what;
    }
  };
  int current = -1;
  auto closePage = [&] {
    // Stores the control count minus 1: a page starting at control 10 and closed when 14 controls
    // exist gets 3 (controls 10..13).
    if (current >= 0) s.pageLast[current] = s.controls - s.pageFirst[current] - 1;
  };

  std::size_t pos = 0;
  while (pos < items.size()) {
    const std::size_t at = pos;
    const GuiItem& head = items[pos++];
    if (head.isString) {
      problem(at, "string where a record should begin: \"" + head.text + "\"");
      continue;
    }
    const int k = head.number;
    if (k == GuiPageMarker) {
      if (pos >= items.size() || items[pos].isString) {
        problem(at, "page marker without a page number");
        break;
      }
      int p = items[pos++].number;
      if (p < 1 || p > 98) problem(at, "page number out of range: " + std::to_string(p));
      if (current != -1 && p <= current)
        problem(at, "page " + std::to_string(p) + " does not follow page " + std::to_string(current));
      // Set even when the page number is out of range or out of order; the previous page is closed
      // only when the new number is higher.
      s.pageFirst[p] = s.controls;
      if (p > current && current != -1) closePage();
      current = p;
      s.pageOrder.push_back(p);
      continue;
    }
    if (k == GuiEndMarker) {
      closePage();
      s.ended = true;
      // The position reported is the first item past the marker.
      if (pos != items.size()) problem(pos, "items after the end marker");
      break;
    }
    const char* tail = GuiKindTail(k);
    if (!tail) {
      problem(at, "unknown record head " + std::to_string(k));
      continue;
    }
    // The control is still counted, with page -1.
    if (current == -1) problem(at, "control before the first page marker");
    // Nine core integers come first, then the tail: a tail "si" gives eleven items after the kind.
    std::string shape = std::string("iiiiiiiii") + tail;
    if (pos + shape.size() > items.size()) {
      problem(at, "control record of kind " + std::to_string(k) + " runs past the end");
      break;
    }
    for (std::size_t j = 0; j < shape.size(); ++j) {
      bool wantString = shape[j] == 's';
      // Each mismatched item is checked, yet the record is still counted and skipped by its full
      // shape.
      if (items[pos + j].isString != wantString)
        problem(pos + j, std::string(wantString ? "integer" : "string") + " where kind " + std::to_string(k) +
                             " wants " + (wantString ? "a string" : "an integer"));
    }
    pos += shape.size();
    s.controlStart.push_back(at);
    s.controlPage.push_back(current);
    s.kindCount[k]++;
    s.controls++;
  }
  // These final checks report the list's size as the item position.
  if (!s.ended) problem(items.size(), "no end marker");
  if (s.controls > 1500) problem(items.size(), "more than 1500 controls");
  return s;
}
