// The file list: the cached folder listing (order, hidden names, growth, folders and what is neither
// file nor folder, sizes past the int range) and the painter's rows and published geometry at the
// smallest and the largest window.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "headless.h"
#include "large_files.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/file_browser.h"
#include "screen/layout.h"

namespace fs = std::filesystem;
using headless::DrawCall;

namespace {

class FileBrowser : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleSetup();
    DataModuleInit();
    UISetWindow(800, 600);
    DataSetup();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColMed (0,175,0)
    UILoadedDir = "";
    UICurrentFile = -1;
    UIFileStart = UIFileEnd = UIFileCol = 0;
    char tmpl[] = "/tmp/corvane_browser_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
    DataModuleInit();
    UICurrentDir.clear();
    UICurrentSaveDir.clear();
    UILoadedDir.clear();
    SampleFile.clear();
    UICurrentFile = -1;
    UIFileCount = UIFileStart = UIFileEnd = UIFileCol = 0;
  }
  void File(const std::string& name, size_t bytes) {
    std::ofstream out(dir_ + "/" + name, std::ios::binary);
    out << std::string(bytes, 'x');
  }
  void Files(int count) {
    char name[32];
    for (int i = 0; i < count; i++) {
      std::snprintf(name, sizeof name, "f%03d.wav", i);
      File(name, 10 + i);
    }
  }
  // The folder list of the open page laid out for a window of `w` x `h` (grid 10 x 32 columns and
  // rows: 10 columns wide from 0, 21 rows high from row 6).
  static TControl List(int w, int h, int page = 5) {
    TControl c;
    c.PageRef = page;
    c.Control = GuiFolder;
    c.Ref = 21;
    c.ControlRef = 100;
    const float u = static_cast<float>(w) / 10.0f;
    const int v = h / 32;
    c.X = 0;
    c.Width = static_cast<int>(u * 10);
    c.Y = v * 6;
    c.Height = v * 21;
    return c;
  }
  static std::vector<DrawCall> Texts() {
    std::vector<DrawCall> t;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == DrawCall::Text) t.push_back(d);
    return t;
  }
  static std::vector<std::string> Names() {
    return std::vector<std::string>(UIFileName.begin(), UIFileName.begin() + UIFileCount);
  }
  std::string dir_;
};

TEST_F(FileBrowser, ListsInByteOrderWithoutHiddenNamesAndFoldersAtSizeZero) {
  File("b.wav", 10);
  File("B.aif", 3);
  File(".hidden", 5);
  File("empty", 0);
  fs::create_directory(dir_ + "/sub");
  fs::create_directory(dir_ + "/.git");
  UIGetDir(dir_);
  EXPECT_EQ(Names(), (std::vector<std::string>{"B.aif", "b.wav", "empty", "sub"}));
  EXPECT_EQ(std::vector<long long>(UIFileSize.begin(), UIFileSize.begin() + 4),
            (std::vector<long long>{3, 10, 0, 0}));
  EXPECT_EQ(std::vector<int>(UIFileType.begin(), UIFileType.begin() + 4), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(UILoadedDir, dir_);
  EXPECT_EQ(UICurrentFile, -1);
}

TEST_F(FileBrowser, OnlyHiddenNamesOrAMissingFolderListNothing) {
  File(".a", 1);
  File(".b", 1);
  UIGetDir(dir_);
  EXPECT_EQ(UIFileCount, 0);
  UIGetDir(dir_ + "/missing");
  EXPECT_EQ(UIFileCount, 0);
  EXPECT_EQ(UILoadedDir, dir_ + "/missing");
}

TEST_F(FileBrowser, TheHundredAndFirstEntryGrowsTheArraysByAHundred) {
  Files(101);
  UIGetDir(dir_);
  EXPECT_EQ(UIFileCount, 101);
  EXPECT_EQ(UIFileName.size(), 200u);
  EXPECT_EQ(UIFileSize.size(), 200u);
  EXPECT_EQ(UIFileName[0], "f000.wav");
  EXPECT_EQ(UIFileName[99], "f099.wav");
  EXPECT_EQ(UIFileName[100], "f100.wav");
  EXPECT_EQ(UIFileSize[100], 110);
  EXPECT_EQ(UIFileType.size(), 200u);
  EXPECT_EQ(UIFileType[100], 1);
}

// Only a folder, or a link to one, is "<dir>" in the folder colour. An empty file is a file of 0 bytes;
// pipes, sockets and links that lead nowhere or round in a circle are neither, and show no size.
TEST_F(FileBrowser, OnlyFoldersAreShownAsFolders) {
  File("empty", 0);
  File("file", 12);
  fs::create_directory(dir_ + "/folder");
  ASSERT_EQ(mkfifo((dir_ + "/pipe").c_str(), 0644), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  const std::string sockPath = dir_ + "/socket";
  ASSERT_LT(sockPath.size(), sizeof addr.sun_path);
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", sockPath.c_str());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  close(sock);
  fs::create_symlink(dir_ + "/nowhere", dir_ + "/to_nowhere");
  fs::create_symlink(dir_ + "/to_self", dir_ + "/to_self");
  fs::create_symlink(dir_ + "/folder", dir_ + "/to_folder");
  fs::create_symlink(dir_ + "/file", dir_ + "/to_file");
  UIGetDir(dir_);
  std::map<std::string, std::string> rows;
  for (int i = 0; i < UIFileCount; i++) rows[UIFileName[i]] = UIFolderRow(i).substr(5);
  const std::map<std::string, std::string> want = {
      {"empty", "empty...................0"},     {"file", "file...................12"},
      {"folder", "folder..............<dir>"},    {"pipe", "pipe....................?"},
      {"socket", "socket..................?"},    {"to_file", "to_file................12"},
      {"to_folder", "to_folder...........<dir>"}, {"to_nowhere", "to_nowhere..............?"},
      {"to_self", "to_self.................?"},
  };
  EXPECT_EQ(rows, want);

  // Drawn: the folder colour for the two folder rows only.
  UICurrentDir = dir_;
  TControl c = List(800, 600);
  UIDrawFolder(c);
  std::set<std::string> dim;
  for (const DrawCall& d : Texts())
    if (d.g == 175 && d.text.size() > 24) dim.insert(d.text.substr(5, 19));
  EXPECT_EQ(dim, (std::set<std::string>{"folder.............", "to_folder.........."}));
}

// The listing is kept per folder name: a new file shows only after the cache is cleared, and a read
// starts with no selection and the list at its top.
TEST_F(FileBrowser, CachedPerFolderUntilCleared) {
  File("a.wav", 1);
  UIGetDir(dir_);
  File("b.wav", 1);
  UICurrentFile = 0;
  UIFileStart = 40;
  UIGetDir(dir_);
  EXPECT_EQ(UIFileCount, 1);
  EXPECT_EQ(UICurrentFile, 0);
  UILoadedDir = "";
  UIGetDir(dir_);
  EXPECT_EQ(UIFileCount, 2);
  EXPECT_EQ(UICurrentFile, -1);
  EXPECT_EQ(UIFileStart, 0);
}

TEST_F(FileBrowser, RowTexts) {
  const struct {
    std::string name;
    long long size;
    const char* row;
  } cases[] = {
      {"exactly19characters", 5, "   0 exactly19characters.....5"},
      {"twenty_characters_xx", 999999, "   1 twenty_characters_x999999"},
      {"short", 1000000, "   2 short................976k"},
      {"mid", 1234567, "   3 mid.................1205k"},
      {"big", 200000000, "   4 big..................190M"},
      {"empty", 0, "   5 empty...................0"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_ + "/" + c.name).close();
    fs::resize_file(dir_ + "/" + c.name, static_cast<uintmax_t>(c.size));
  }
  fs::create_directory(dir_ + "/zfolder");
  UIGetDir(dir_);
  ASSERT_EQ(UIFileCount, 7);
  for (int i = 0; i < 7; i++) {
    const std::string row = UIFolderRow(i);
    EXPECT_EQ(row.size(), 30u) << row;
  }
  std::map<std::string, std::string> rows;
  for (int i = 0; i < 7; i++) rows[UIFileName[i]] = UIFolderRow(i).substr(5);
  for (const auto& c : cases) EXPECT_EQ(rows[c.name], std::string(c.row).substr(5)) << c.name;
  EXPECT_EQ(rows["zfolder"], "zfolder.............<dir>");
  EXPECT_EQ(UIFolderRow(-1), "");
}

struct SizeCase {
  const char* name;  // in the listing's order
  long long size;
  const char* field;  // the row's last six characters
};

// The folder just listed holds exactly `cases`, each kept at its size and shown with its field.
void ExpectSizeRows(const SizeCase* cases, size_t count) {
  ASSERT_EQ(UIFileCount, static_cast<int>(count));
  for (int i = 0; i < UIFileCount; i++) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(UIFileName[i], cases[i].name);
    EXPECT_EQ(UIFileSize[i], cases[i].size);
    const std::string row = UIFolderRow(i);
    ASSERT_EQ(row.size(), 30u) << row;
    EXPECT_EQ(row.substr(24), cases[i].field) << row;
  }
}

// Sizes around and past the int range and 32 bits (sparse files) are listed as they are, in the unit
// that keeps them to five digits: a 3 GiB file once showed as 2047M, the int range's end.
TEST_F(FileBrowser, SizesPastTheIntRangeShowTheirOwnNumber) {
  const SizeCase cases[] = {
      {"a_2g_less_one", (1LL << 31) - 1, ".2047M"}, {"b_2g", 1LL << 31, ".2048M"},
      {"c_3g", 3LL << 30, ".3072M"},                {"d_4g_less_one", (1LL << 32) - 1, ".4095M"},
      {"e_4g", 1LL << 32, ".4096M"},                {"f_4g_and_one", (1LL << 32) + 1, ".4096M"},
      {"g_99999m", 99999LL << 20, "99999M"},        {"h_100000m", 100000LL << 20, "...97G"},
      {"i_1t", 1LL << 40, ".1024G"},
  };
  for (const auto& c : cases) {
    std::ofstream(dir_ + "/" + c.name).close();
    fs::resize_file(dir_ + "/" + c.name, static_cast<uintmax_t>(c.size));
  }
  UIGetDir(dir_);
  ExpectSizeRows(cases, std::size(cases));
}

// On up to the largest size a file can have, 2^63 - 1 bytes (sparse, on tmpfs, which takes every
// size): each is kept as it is and shown in the unit that keeps it to five digits, never past "P".
TEST_F(FileBrowser, SizesUpToTheLargestShowTheirOwnNumber) {
  const largefiles::LargestSizesFolder folder;
  const std::string& top = folder.path;
  if (top.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  const long long most = largefiles::LargestFileBytes;
  const SizeCase cases[] = {
      {"a_16t", 1LL << 44, "16384G"}, {"b_97t", 100000LL << 30, "...97T"},        {"c_1p", 1LL << 50, ".1024T"},
      {"d_1e", 1LL << 60, ".1024P"},  {"e_top_less_1024", most - 1023, ".8191P"}, {"f_top", most, ".8191P"},
  };
  for (const auto& c : cases) ASSERT_TRUE(largefiles::SparseFile(top + "/" + c.name, {}, c.size)) << c.name;
  UIGetDir(top);
  ExpectSizeRows(cases, std::size(cases));
}

struct GeometryCase {
  int w, h, files;
  int columns, rows, end, lastChars;
};

TEST_F(FileBrowser, GeometryAtTheSmallestAndLargestWindow) {
  // 800 x 600: three whole columns; a fourth would be 14 pixels (1 character) wide and is not started.
  // 1680 x 1050: six whole columns and a seventh narrowed to 114 pixels, 14 characters.
  for (GeometryCase g : {GeometryCase{800, 600, 100, 3, 26, 78, 30}, GeometryCase{1680, 1050, 400, 7, 47, 329, 14}}) {
    SCOPED_TRACE(g.w);
    fs::remove_all(dir_);
    fs::create_directory(dir_);
    Files(g.files);
    UILoadedDir = "";
    TControl c = List(g.w, g.h);
    c.Text = dir_;
    headless::ClearDrawCalls();
    UIDrawFolder(c);
    EXPECT_EQ(UIFileCol, g.rows);
    EXPECT_EQ(UIFileEnd, g.end);
    EXPECT_EQ(c.n_Min, 0);
    EXPECT_EQ(c.n_Max, g.files);
    const auto texts = Texts();
    ASSERT_EQ(static_cast<int>(texts.size()), g.end);
    std::set<float> xs;
    for (const auto& t : texts) xs.insert(t.x);
    EXPECT_EQ(static_cast<int>(xs.size()), g.columns);
    EXPECT_EQ(texts.front().x, 4);
    EXPECT_EQ(texts.front().y, c.Y + 4);
    EXPECT_EQ(texts[1].y, c.Y + 18);
    EXPECT_EQ(texts[g.rows].x, 264);
    EXPECT_EQ(static_cast<int>(texts.back().text.size()), g.lastChars);
    // The selection is the first entry, and the open page's file is its path in the listed folder.
    EXPECT_EQ(UICurrentFile, 0);
    EXPECT_EQ(SampleFile, dir_ + "/f000.wav");
  }
}

TEST_F(FileBrowser, SelectionBarWhenFocusedOutlineOtherwiseFoldersInTheMiddleShade) {
  File("a.wav", 4);
  fs::create_directory(dir_ + "/sub");
  TControl c = List(800, 600);
  c.Text = dir_;
  UICurrentPage = 1;
  UISubPages[1] = 1;
  UIDrawFolder(c);  // reads the folder, which starts without a selection
  for (bool focused : {false, true}) {
    SCOPED_TRACE(focused);
    UIPageControl[1][1] = focused ? c.ControlRef : -1;
    UICurrentFile = 1;  // the folder
    headless::ClearDrawCalls();
    UIDrawFolder(c);
    int bars = 0, outlines = 0;
    for (const auto& d : headless::DrawCalls()) {
      if (d.kind == DrawCall::Rect && d.y == c.Y + 4 + 14 - 1 && d.y2 == 16) bars++;
      if (d.kind == DrawCall::Line && d.y == c.Y + 4 + 14 - 1 && d.x == 2) outlines++;
    }
    EXPECT_EQ(bars, focused ? 1 : 0);
    EXPECT_EQ(outlines > 0, !focused);
    const auto texts = Texts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].g, 255);  // a file in the interface colour
    EXPECT_EQ(texts[1].g, 175);  // a folder in the middle shade, on the bar too
  }
}

// An empty folder has no selection: nothing left over from another folder can be opened. Drawn after
// a long folder scrolled far down, a short one is shown from its top.
TEST_F(FileBrowser, EmptyFolderHasNoSelectionAndAShortFolderIsShownFromItsTop) {
  Files(200);
  TControl c = List(800, 600);
  c.Text = dir_;
  UIDrawFolder(c);
  for (int step = 0; step < 3; step++) {  // scrolled by whole columns, as the keys do
    UIFileStart += 26;
    UIDrawFolder(c);
  }
  ASSERT_EQ(UIFileStart, 78);
  fs::create_directory(dir_ + "/short");
  std::ofstream(dir_ + "/short/one.wav") << "x";
  c.Text = dir_ + "/short";
  headless::ClearDrawCalls();
  UIDrawFolder(c);
  EXPECT_EQ(UIFileStart, 0);
  EXPECT_EQ(Texts().size(), 1u);
  fs::create_directory(dir_ + "/none");
  c.Text = dir_ + "/none";
  UIDrawFolder(c);
  EXPECT_EQ(UICurrentFile, -1);
  EXPECT_EQ(SampleFile, "");
}

// A list without a folder shows its page's own folder: the save folder on the save page, never the
// open page's, and the process's folder when the page has none.
TEST_F(FileBrowser, EmptyTextFallsBackToThePagesOwnFolder) {
  UICurrentDir = "/open";
  UICurrentSaveDir = dir_;
  TControl save = List(800, 600, 35);
  UIDrawFolder(save);
  EXPECT_EQ(save.Text, dir_);
  TControl open = List(800, 600, 5);
  EXPECT_EQ(UIFolderOf(open), "/open");
  UICurrentDir = "";
  EXPECT_EQ(UIFolderOf(open), CurrentDir());
  EXPECT_EQ(UICurrentDir, CurrentDir());
}

}  // namespace

namespace {

// A box lower than 36 pixels holds one row per column; a selection past the listing becomes its last
// entry.
TEST_F(FileBrowser, LowBoxHoldsOneRowAndASelectionPastTheEndBecomesTheLast) {
  Files(3);
  TControl c = List(800, 600);
  c.Text = dir_;
  c.Height = 30;
  UIDrawFolder(c);
  EXPECT_EQ(UIFileCol, 1);
  EXPECT_EQ(UIFileEnd, 3);  // three columns of one row
  UICurrentFile = 500;
  UIDrawFolder(c);
  EXPECT_EQ(UICurrentFile, 2);
  EXPECT_EQ(SampleFile, dir_ + "/f002.wav");
}

}  // namespace
