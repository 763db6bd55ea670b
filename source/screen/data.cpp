/*
 * Defines the page table and the interface state globals, and fills them in. DataModuleInit sets
 * the key labels and sample format names, empties the page table, clears every focus and gives the
 * file list 100 empty entries. DataSetup then sets the default shades and reads the page table
 * back from the item list that PageTableItems builds, in the order it was written. UIStateReset
 * puts the remaining globals back to their start values before calling DataModuleInit.
 * ShownSubPage and ShownControlPage turn out-of-range navigation state into index 0, so their
 * table lookups stay in bounds.
 */
#include "screen/data.h"

#include "platform.h"
#include "screen/color.h"
#include "screen/gui_items.h"

std::string UIPageMain[10];
std::string UIPageSub[10][10];
int UIPageRef[10][10];

std::string UIFunction[10];
std::string UISubFunc[10];
std::string SampleFormat[7];

int UICurrentPage = 0;
int UISubPages[10] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
int UICurrentControlPage = -1;
int UIPageControl[10][10];
int UIPageReverse[100];

int AppQuit = 0;
int UIScreenRes = 1;
int UI3dRes = 30;
int UI3dZoom = 100;
int UIDisplayType = 1;
int UIClickTime = 0;
int UIPrevClickTime = 0;
int UIControlTrigger = 0;
int UICurrentSegment = 0;
int UIVoiceX = 0;
int UIVoiceY = 0;
int UIVoiceWidth = 0;
int UIVoiceHeight = 0;
int UIAutoCompute = 1;
int UILoopCrossFade = 200;
int UILoopStart = 0;
int UILoopEnd = 0;
int UILoopActive = 0;
std::string UICurrentDir;
std::string UICurrentSaveDir;
std::string UILoadedDir;
int UICurrentFile = -1;
int UIFileCount = 0;
int UIFileStart = 0;
int UIFileEnd = 0;
int UIFileCol = 0;
std::vector<std::string> UIFileName;
std::vector<long long> UIFileSize;
std::vector<int> UIFileType;

namespace {

GuiItem S(const char* text) { return GuiItem{true, 0, text}; }
GuiItem I(int number) { return GuiItem{false, number, {}}; }
// Filler pair for an unused sub-page slot: an empty name and control page 0, which is what
// UIPageRef holds where there is no sub-page.
GuiItem None[2] = {S(""), I(0)};

// The page table as items: per main page its name, then ten (sub-page name, control page) pairs.
// The save page is reached as File / Save (F2, then 3): without it no voice could be written.
const std::vector<GuiItem>& PageTableItems() {
  // The static local is built by the lambda on the first call only; later calls return the same
  // vector.
  static const std::vector<GuiItem> items = [] {
    struct Main {
      const char* name;
      std::vector<std::pair<const char*, int>> subs;
    };
    // Entry 6 has an empty name and no sub-pages, so all ten of its slots are filled with None.
    const Main table[10] = {
        {"Home", {{"Index", 1}, {"Colours", 2}, {"Screen", 3}}},
        {"File", {{"Create", 11}, {"Open", 5}, {"Save", 35}}},
        {"Faders", {{"Harmonic", 12}, {"Envelope", 32}, {"Function", 31}}},
        {"Display",
         {{"Wave 2d", 4},
          {"Wave 3d 1", 25},
          {"Wave 3d 2", 30},
          {"Segment 2d", 7},
          {"Segment 3d", 8},
          {"Sg 0-64", 9},
          {"Sg 64-127", 10}}},
        {"Segment",
         {{"Tools", 20},
          {"Merge", 13},
          {"Duplicate", 23},
          {"Reverse", 24},
          {"Repair", 26},
          {"Volume", 22},
          {"Draw", 29}}},
        {"Voice", {{"Tools", 28}, {"Loop", 34}, {"Repair", 33}, {"Alloc", 19}}},
        {"", {}},
        {"Song", {{"Pattern", 14}, {"Sequence", 15}, {"Song", 16}, {"Volume", 27}}},
        {"Preview", {{"Play", 6}}},
        {"Help", {{"Keyboard", 21}}},
    };
    std::vector<GuiItem> out;
    for (const Main& m : table) {
      out.push_back(S(m.name));
      // Every main page writes exactly ten pairs, giving 10 × 21 = 210 items, which is the count
      // DataSetup reads.
      for (size_t j = 0; j < 10; j++) {
        if (j < m.subs.size()) {
          out.push_back(S(m.subs[j].first));
          out.push_back(I(m.subs[j].second));
        } else {
          out.push_back(None[0]);
          out.push_back(None[1]);
        }
      }
    }
    return out;
  }();
  return items;
}

}  // namespace

int DataModuleInit() {
  Print("Data Setup");
  // The colour objects themselves live with the colour module.
  const char* functions[10] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "P", "Q"};
  const char* subFunctions[10] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "0"};
  for (int i = 0; i < 10; i++) {
    UIFunction[i] = functions[i];
    UISubFunc[i] = subFunctions[i];
    // -1 marks a main page whose sub-pages were never shown; ShownSubPage treats it as sub-page 0.
    UISubPages[i] = -1;
    UIPageMain[i] = "";
    for (int j = 0; j < 10; j++) {
      UIPageSub[i][j] = "";
      UIPageRef[i][j] = 0;
      UIPageControl[i][j] = -1;
    }
  }
  for (int& p : UIPageReverse) p = 0;
  // UIGetDir grows these three vectors by 100 whenever a folder holds more entries.
  UIFileName.assign(100, std::string());
  UIFileSize.assign(100, 0);
  UIFileType.assign(100, 0);
  // Code 0 has no name; codes 1 to 6 are the named formats.
  const char* formats[7] = {
      "", "Mono 8bit", "Mono-le 16bit", "Mono-be 16bit", "Stereo 8bit", "Stereo-le 16bit", "Stereo-be 16bit"};
  for (int i = 0; i < 7; i++) SampleFormat[i] = formats[i];
  return 0;
}

int UIStateReset() {
  UICurrentPage = 0;
  UICurrentControlPage = -1;
  AppQuit = 0;
  UIScreenRes = 1;
  UI3dRes = 30;
  UI3dZoom = 100;
  UIDisplayType = 1;
  UIClickTime = 0;
  UIPrevClickTime = 0;
  UIControlTrigger = 0;
  UICurrentSegment = 0;
  UIVoiceX = UIVoiceY = UIVoiceWidth = UIVoiceHeight = 0;
  UIAutoCompute = 1;
  UILoopCrossFade = 200;
  UILoopStart = UILoopEnd = UILoopActive = 0;
  UICurrentDir.clear();
  UICurrentSaveDir.clear();
  UILoadedDir.clear();
  UICurrentFile = -1;
  UIFileCount = UIFileStart = UIFileEnd = UIFileCol = 0;
  // Called last, so the labels, the page table and the file vectors are reset too; the page table
  // stays empty until DataSetup runs again.
  return DataModuleInit();
}

int DataSetup() {
  UICol.Set(0, 255, 0);
  UIColLo.Set(0, 128, 0);
  UIColMed.Set(64, 128, 64);
  UIColHi.Set(128, 255, 128);
  GuiItemCursor cursor(PageTableItems());
  for (int i = 0; i < 10; i++) {
    UIPageMain[i] = cursor.ReadString();
    for (int j = 0; j < 10; j++) {
      UIPageSub[i][j] = cursor.ReadString();
      UIPageRef[i][j] = cursor.ReadInt();
      // Rebuilding the table also drops the focused control of every sub-page.
      UIPageControl[i][j] = -1;
    }
  }
  return 0;
}

int DataDestroy() { return 0; }

int ShownSubPage() {
  if (UICurrentPage < 0 || UICurrentPage > 9) return 0;
  const int sub = UISubPages[UICurrentPage];
  // Example: UISubPages[3] = -1 gives 0, while 4 gives 4.
  return (sub < 0 || sub > 9) ? 0 : sub;
}

int ShownControlPage() {
  if (UICurrentPage < 0 || UICurrentPage > 9) return 0;
  // Example: main page 1 on sub-page 2 gives control page 35, the File / Save entry.
  return UIPageRef[UICurrentPage][ShownSubPage()];
}
