#include "screen/file_browser.h"

#include <algorithm>
#include <cstdio>

#include "engine/sample.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/page_ids.h"
#include "screen/ui_draw.h"

namespace {

constexpr int RowStep = 14;
constexpr int ColumnStep = 260;
constexpr int ColumnWidth = 254;
constexpr int RowChars = 30;
constexpr int NameChars = 19;
// A column narrower than this many characters shows nothing useful: it is not started.
constexpr int MinColumnChars = 6;

// Size field of a row: 6 characters, "." filled on the left. Sizes of 7 digits and more are given in
// the smallest unit (of 1024) that keeps them to 5 digits, rounded down, instead of losing their last
// digits to the row's width: 976k, 190M, 3072M, 97G.
std::string SizeField(long long size) {
  char text[32];
  if (size < 1000000) {
    std::snprintf(text, sizeof text, "%lld", size);
  } else {
    static const char units[] = "kMGTPE";
    int unit = 0;
    long long value = size / 1024;
    for (; value >= 100000 && units[unit + 1] != '\0'; unit++) value /= 1024;
    std::snprintf(text, sizeof text, "%lld%c", value, units[unit]);
  }
  std::string field = text;
  return std::string(6 - std::min<size_t>(6, field.size()), '.') + field;
}

int EntryType(int index) { return index >= 0 && index < static_cast<int>(UIFileType.size()) ? UIFileType[index] : 0; }

}  // namespace

int UIGetDir(const std::string& dir) {
  if (dir == UILoadedDir) return 0;
  UICurrentFile = -1;
  // The open and save lists share this listing: a new folder is shown from its top, so a short
  // folder after a scrolled long one is not drawn empty.
  UIFileStart = 0;
  TDir d = ReadDir(dir);
  UILoadedDir = dir;
  UIFileCount = 0;
  if (!d) return 0;
  int n = 0;
  for (std::string name = NextFile(d); !name.empty(); name = NextFile(d)) {
    if (name[0] == '.') continue;
    if (n >= static_cast<int>(UIFileName.size())) {
      UIFileName.resize(n + 100);
      UIFileSize.resize(n + 100);
      UIFileType.resize(n + 100);
    }
    const std::string path = dir + "/" + name;
    const int type = FileType(path);
    UIFileName[n] = name;
    UIFileSize[n] = type == 1 ? std::max(FileSize(path), 0LL) : 0;
    UIFileType[n] = type;
    n++;
  }
  CloseDir(d);
  UIFileCount = n;
  return 0;
}

std::string UIFolderRow(int index) {
  if (index < 0 || index >= static_cast<int>(UIFileName.size())) return "";
  char number[16];
  std::snprintf(number, sizeof number, "%4d ", index);
  std::string name = UIFileName[index].substr(0, NameChars);
  name += std::string(NameChars - name.size(), '.');
  const long long size = index < static_cast<int>(UIFileSize.size()) ? UIFileSize[index] : 0;
  // Only a folder is "<dir>"; an entry that is neither file nor folder has no size to show.
  const int type = EntryType(index);
  return number + name + (type == 2 ? ".<dir>" : type == 1 ? SizeField(size) : ".....?");
}

std::string UIFolderOf(const TControl& c) {
  if (!c.Text.empty()) return c.Text;
  std::string& pageDir = c.PageRef == SavePage ? UICurrentSaveDir : UICurrentDir;
  if (pageDir.empty()) pageDir = CurrentDir();
  return pageDir;
}

int UIDrawFolder(TControl& c) {
  SetColor(0, 0, 0);
  DrawRect(c.X, c.Y, c.Width - 1, c.Height);
  UICol.SetFG();
  UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);

  c.Text = UIFolderOf(c);
  UIGetDir(c.Text);
  if (UIFileStart < 0 || UIFileStart > UIFileEnd - 1) UIFileStart = 0;

  int i = UIFileStart;
  UIFileEnd = UIFileCount;
  const int top = c.Y + 4;
  const int right = c.X + c.Width - 4;
  int x = c.X + 4;
  int deepest = top;
  c.n_Min = 0;
  c.n_Max = UIFileCount;

  // An empty listing has no selection, so no name from another folder can be opened.
  if (UIFileCount > 0) {
    UICurrentFile = std::clamp(UICurrentFile, 0, UIFileCount - 1);
    if (c.PageRef != SavePage) SampleFile = c.Text + "/" + UIFileName[UICurrentFile];
  } else {
    UICurrentFile = -1;
    if (c.PageRef != SavePage) SampleFile = "";
  }

  const bool focused = UIControlFocused(c) != 0;
  while (i < UIFileCount && x <= right) {
    int width = ColumnWidth;
    int chars = RowChars;
    if (x + ColumnWidth - 2 > right) {
      width = right - (x - 2);
      chars = width / 8;
    }
    if (chars < MinColumnChars) break;
    int y = top;
    while (i < UIFileCount) {
      const bool folder = EntryType(i) == 2;
      UICol.SetFG();
      bool dark = false;
      if (i == UICurrentFile) {
        if (focused) {
          DrawRect(x - 2, y - 1, width, 16);
          dark = true;
        } else {
          UIDrawBox(x - 2, y - 1, width, 16);
        }
      }
      if (folder)
        UIColMed.SetFG();
      else if (dark)
        SetColor(0, 0, 0);
      DrawText(UIFolderRow(i).substr(0, chars), x, y);
      y += RowStep;
      i++;
      if (y > c.Y + c.Height - 18) break;
    }
    deepest = std::max(deepest, y);
    x += ColumnStep;
  }
  if (i < UIFileCount) UIFileEnd = i;
  UIFileCol = (deepest - top) / RowStep;
  return 0;
}
