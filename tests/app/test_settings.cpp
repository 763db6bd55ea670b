// The settings file: how lines read, how objects are written, and what happens to a file that
// cannot be read or written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <tuple>
#include <vector>

#include "app/ini_files.h"
#include "file_size_limit.h"
#include "headless.h"
#include "ordinary_user.h"
#include "settings_folder.h"

namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Entry = std::tuple<std::string, std::string, std::string>;  // section, key, value

class SettingsFile : public SettingsFolder {
 protected:
  // A test may leave the folder unwritable; it must still go.
  void TearDown() override {
    std::error_code ec;
    fs::permissions(folder_, fs::perms::owner_all, ec);
    SettingsFolder::TearDown();
  }
  std::string Path(const std::string& name = "corvane.ini") const { return folder_ + "/" + name; }
  void Write(const std::string& bytes, const std::string& name = "corvane.ini") const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name = "corvane.ini") const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  static std::vector<Entry> Entries(const TIni& ini) {
    std::vector<Entry> out;
    for (const auto& [section, keys] : ini.map)
      for (const auto& [key, value] : keys) out.emplace_back(section, key, value);
    return out;
  }
};

struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<Entry> expected;  // in the map's order
};

TEST_F(SettingsFile, LinesReadAsTheFormatSays) {
  const std::vector<LoadCase> cases = {
      {"keys before any section land in the section \"\"",
       "a=\"1\"\r\n[S]\r\nb=\"2\"\r\n",
       {{"", "a", "1"}, {"S", "b", "2"}}},
      {"key and value are trimmed; quotes are optional",
       "[S]\r\n  k  =  v  \r\nq=\"v\"\r\n",
       {{"S", "k", "v"}, {"S", "q", "v"}}},
      {"only the outermost pair of quotes goes", "[S]\r\nk=\"\"x\"\"\r\n", {{"S", "k", "\"x\""}}},
      {"a value of one quote character is empty", "[S]\r\nk=\"\r\n", {{"S", "k", ""}}},
      {"a quoted empty value is kept", "[S]\r\nk=\"\"\r\n", {{"S", "k", ""}}},
      {"the line splits at the first equals sign",
       "[Folders]\r\nCurrent=\"/m/a=b=c\"\r\n",
       {{"Folders", "Current", "/m/a=b=c"}}},
      {"blanks inside brackets belong to the section name",
       "[ UIScreen ]\r\nResolution=\"1\"\r\n",
       {{" UIScreen ", "Resolution", "1"}}},
      {"names are case-sensitive",
       "[uiscreen]\r\nresolution=\"1\"\r\n[UIScreen]\r\nResolution=\"3\"\r\n",
       {{"UIScreen", "Resolution", "3"}, {"uiscreen", "resolution", "1"}}},
      {"LF only reads as CR LF", "[S]\nk=\"v\"\n", {{"S", "k", "v"}}},
      {"trailing blanks and a missing last line end",
       "[S]  \r\n\tk=\"v\"  \t\r\n[T]\r\nz=1",
       {{"S", "k", "v"}, {"T", "z", "1"}}},
      {"comments, bare words, empty keys and empty values are skipped",
       "; c=1\r\n[S]\r\n;k=\"x\"\r\nword\r\n=v\r\nk=\r\nk2 = \r\n\r\n   \r\nok=\"1\"\r\n",
       {{"S", "ok", "1"}}},
      {"a later line replaces an earlier one", "[S]\r\nk=\"1\"\r\n[T]\r\n[S]\r\nk=\"2\"\r\n", {{"S", "k", "2"}}},
      {"\"[]\" is the section \"\"; a lone \"[\" is no section line",
       "[S]\r\n[]\r\na=1\r\n[\r\nb=2\r\n",
       {{"", "a", "1"}, {"", "b", "2"}}},
      {"a section line must end with \"]\"", "[S]\r\n[T] x\r\nk=1\r\n", {{"S", "k", "1"}}},
      {"a 0 byte ends a line; so does a CR alone",
       "[S]\r\na=1\0b=2\r\nc=3\r4=5\r\n"s,
       {{"S", "4", "5"}, {"S", "a", "1"}, {"S", "b", "2"}, {"S", "c", "3"}}},
      {"CR-only line ends (an old Mac editor)",
       "[UIScreen]\rResolution=\"4\"\r[UIColour]\rRed=\"9\"\r",
       {{"UIColour", "Red", "9"}, {"UIScreen", "Resolution", "4"}}},
      {"a UTF-8 byte-order mark before the first section is skipped",
       "\xEF\xBB\xBF[UIScreen]\r\nResolution=\"4\"\r\n",
       {{"UIScreen", "Resolution", "4"}}},
      {"a byte-order mark anywhere else is text", "[S]\r\n\xEF\xBB\xBFk=1\r\n", {{"S", "\xEF\xBB\xBFk", "1"}}},
      {"bytes above 127 pass unchanged", "[S]\r\nk=\"/home/\xc3\xa9t\xe9\"\r\n", {{"S", "k", "/home/\xc3\xa9t\xe9"}}},
      {"an empty file is an empty object", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(c.bytes);
    TIniRef ini = TIni::Load("corvane.ini");
    ASSERT_NE(ini, nullptr);
    EXPECT_EQ(Entries(*ini), c.expected);
  }
}

TEST_F(SettingsFile, SavesSectionsAndKeysInByteOrderWithCrLf) {
  TIni ini;
  ini.SetKey("b", "k", "1");
  ini.SetKey("UIScreen", "Resolution", "2");
  ini.SetKey("", "loose", "x");
  ini.SetKey("b", "K", "2");
  ini.SetKey("b", "a=b", "path=with \"quotes\"");
  ini.map["empty"];  // a section without keys is not written
  ASSERT_EQ(ini.Save("corvane.ini"), 1);
  EXPECT_EQ(Read(),
            "[]\r\nloose=\"x\"\r\n"
            "\r\n[UIScreen]\r\nResolution=\"2\"\r\n"
            "\r\n[b]\r\nK=\"2\"\r\na=b=\"path=with \"quotes\"\"\r\nk=\"1\"\r\n");
}

TEST_F(SettingsFile, ObjectWithoutKeysWritesAnEmptyFile) {
  Write("[Old]\r\nk=1\r\n");
  EXPECT_EQ(TIni::Create()->Save("corvane.ini"), 1);
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(SettingsFile, ValuesWithLineBreaksAreNotWritten) {
  TIni ini;
  ini.SetKey("S", "ok", "1");
  ini.SetKey("S", "cr", "a\rb");
  ini.SetKey("S", "lf", "a\nb");
  ini.SetKey("T", "only", "x\r\n[Injected]");
  ASSERT_EQ(ini.Save("corvane.ini"), 1);
  EXPECT_EQ(Read(), "[S]\r\nok=\"1\"\r\n");
}

TEST_F(SettingsFile, WhatIsSavedLoadsBackTheSame) {
  TIni ini;
  ini.SetKey("Folders", "Current", " /music/a=b/ voices ");  // the quotes keep outer blanks
  ini.SetKey("Folders", "CurrentSave", "/m/\xc3\xa9\xff");
  ini.SetKey("", "k", "");
  ini.SetKey("UIColour", "Red", "-5");
  ASSERT_EQ(ini.Save("corvane.ini"), 1);
  TIniRef back = TIni::Load("corvane.ini");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Entries(*back), Entries(ini));
}

// Every value the file says it holds reads back byte for byte: the quotes written around it keep the
// reader's trimming and its one pair of quotes away from what is inside. Line breaks it cannot hold.
TEST_F(SettingsFile, ValuesItHoldsReadBackExactly) {
  const std::vector<std::string> held = {
      "/m/q\"uo te ", "\"", "\"\"", "\"/m\"", "/m\"", "\" ", " ", "\t/m\t", ";m", "[m]", "m=\"n\"", "\x01\x7f\xff",
  };
  TIni ini;
  for (size_t k = 0; k < held.size(); ++k) {
    EXPECT_TRUE(IniHolds(held[k])) << held[k];
    ini.SetKey("Folders", "k" + std::to_string(k), held[k]);
  }
  ASSERT_EQ(ini.Save("corvane.ini"), 1);
  TIniRef back = TIni::Load("corvane.ini");
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(Entries(*back), Entries(ini));
  for (const std::string& broken : {"/m/a\n"s, "/m/a\r"s, "\n"s, "/m/a\0b"s}) EXPECT_FALSE(IniHolds(broken));
}

TEST_F(SettingsFile, MissingFileGivesNoObjectAndLeavesAnEmptyFile) {
  testing::internal::CaptureStdout();
  TIniRef ini = TIni::Load("corvane.ini");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "read ini\nread ini:bad\n");
  EXPECT_EQ(ini, nullptr);
  ASSERT_TRUE(fs::exists(Path()));
  EXPECT_EQ(fs::file_size(Path()), 0u);
}

TEST_F(SettingsFile, ReadableFilePrintsOk) {
  Write("[S]\r\nk=1\r\n");
  testing::internal::CaptureStdout();
  TIniRef ini = TIni::Load("corvane.ini");
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "read ini\nread ini:ok\n");
  ASSERT_NE(ini, nullptr);
}

TEST_F(SettingsFile, UnreadableFileIsLeftUntouched) {
  Write("[UIScreen]\r\nResolution=\"5\"\r\n");
  ordinaryuser::Give(folder_);
  ordinaryuser::Give(Path());
  ASSERT_EQ(chmod(Path().c_str(), 0200), 0);  // it could be written, but it is not replaced
  AsOrdinaryUser([&] {
    testing::internal::CaptureStdout();
    EXPECT_EQ(TIni::Load("corvane.ini"), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read ini\nread ini:bad\n");
  });
  chmod(Path().c_str(), 0600);
  EXPECT_EQ(Read(), "[UIScreen]\r\nResolution=\"5\"\r\n");
}

// The same for root: a folder or a pipe under the settings file's name is not replaced by an empty
// file, and reading it neither hangs nor fails the program.
TEST_F(SettingsFile, FolderOrPipeUnderTheNameIsLeftAlone) {
  ASSERT_TRUE(fs::create_directory(Path("folder.ini")));
  ASSERT_EQ(mkfifo(Path("pipe.ini").c_str(), 0600), 0);
  for (const char* name : {"folder.ini", "pipe.ini"}) {
    SCOPED_TRACE(name);
    testing::internal::CaptureStdout();
    EXPECT_EQ(TIni::Load(name), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "read ini\nread ini:bad\n");
  }
  EXPECT_TRUE(fs::is_directory(Path("folder.ini")));
  EXPECT_TRUE(fs::is_empty(Path("folder.ini")));
  EXPECT_TRUE(fs::is_fifo(Path("pipe.ini")));
}

TEST_F(SettingsFile, SaveIntoAMissingFolderFails) {
  IniSetFolder(folder_ + "/no/such/folder/");
  TIni ini;
  ini.SetKey("S", "k", "v");
  EXPECT_EQ(ini.Save("corvane.ini"), 0);
  EXPECT_FALSE(fs::exists(folder_ + "/no"));
}

// A folder closed to new files takes no settings file: the old one stays as it was, whether it is
// write-protected or not. Written in place, a save that fails (here at the file-size limit, as on a
// full disk) would leave it cut short.
TEST_F(SettingsFile, FailedSaveKeepsTheOldFile) {
  const std::string old = "[UIScreen]\r\nResolution=\"5\"\r\n";
  Write(old);
  ordinaryuser::Give(folder_);
  ordinaryuser::Give(Path());
  TIni ini;
  for (int k = 0; k < 100; ++k) ini.SetKey("S", "key" + std::to_string(k), std::string(40, 'v'));
  struct Case {
    const char* what;
    mode_t mode;
    rlim_t limit;  // bytes a file may grow to; 0 for no limit
  } cases[] = {
      {"a write-protected file", 0400, 0},
      {"a writable file", 0600, 0},
      {"a writable file, failing at the size limit", 0600, 16},
  };
  ASSERT_EQ(chmod(folder_.c_str(), 0500), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(Path().c_str(), c.mode), 0);
    AsOrdinaryUser([&] {
      const FileSizeLimit limit(c.limit);
      ASSERT_TRUE(limit.Set());
      EXPECT_EQ(ini.Save("corvane.ini"), 0);
    });
    EXPECT_EQ(Read(), old);
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"corvane.ini"});
  }
}

// A write that fails half-way (here: the file-size limit, which holds for root too) is a failed save:
// 0, the old file as it was, and no half-written file left beside it.
TEST_F(SettingsFile, WriteErrorKeepsTheOldFile) {
  Write("[UIScreen]\r\nResolution=\"5\"\r\n");
  TIni ini;
  for (int k = 0; k < 100; ++k) ini.SetKey("S", "key" + std::to_string(k), std::string(40, 'v'));
  int saved = -1;
  {
    const FileSizeLimit limit(64);
    ASSERT_TRUE(limit.Set());
    saved = ini.Save("corvane.ini");
  }
  EXPECT_EQ(saved, 0);
  EXPECT_EQ(Read(), "[UIScreen]\r\nResolution=\"5\"\r\n");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"corvane.ini"});
}

TEST_F(SettingsFile, GetKeyFallsBackToTheDefault) {
  TIni ini;
  ini.SetKey("S", "k", "v");
  EXPECT_EQ(ini.GetKey("S", "k", "d"), "v");
  EXPECT_EQ(ini.GetKey("S", "K", "d"), "d");
  EXPECT_EQ(ini.GetKey("T", "k", "d"), "d");
  EXPECT_EQ(ini.ContainsKey("k", "S"), 1);
  EXPECT_EQ(ini.ContainsKey("S", "k"), 0);
}

TEST(SettingsNumbers, LeadingDigitsElseZero) {
  const std::vector<std::pair<std::string, int>> cases = {
      {"2", 2},
      {"7", 7},
      {" 3", 3},
      {"-3", -3},
      {"+4", 4},
      {"12abc", 12},
      {"2.9", 2},
      {"abc", 0},
      {"", 0},
      {"-", 0},
      {"0x10", 0},
      {"007", 7},
      {"99999999999", INT_MAX},
      {"-99999999999", INT_MIN},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(IniToInt(text), value) << '"' << text << '"';
}

}  // namespace
