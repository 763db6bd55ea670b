/*
 * Checks the platform's path and file calls: splitting a path into folder, name and extension, the
 * program's path and the current folder, file kinds, sizes and sorted listings, file stamps for
 * far-future times, RuntimeError's exit, and Sin and Cos taking degrees. Listings and stamps are
 * checked against files made in temporary folders.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <vector>

#include "large_files.h"
#include "platform.h"

namespace {

// One path and what each splitter must return for it, in field order: ExtractDir, ExtractExt,
// StripDir, StripExt, StripAll.
struct PathCase {
  const char* path;
  const char* dir;
  const char* ext;
  const char* name;
  const char* noExt;
  const char* all;
};

TEST(Paths, SplitsPathsIntoFolderNameAndExtension) {
  const PathCase cases[] = {
      {"/home/u/voices/bass.wav", "/home/u/voices", "wav", "bass.wav", "/home/u/voices/bass", "bass"},
      {"bass.WAV", "", "WAV", "bass.WAV", "bass", "bass"},
      {"a.b/c", "a.b", "", "c", "a.b/c", "c"},
      {"a.b/c.tar.gz", "a.b", "gz", "c.tar.gz", "a.b/c.tar", "c.tar"},
      {"/x", "/", "", "x", "/x", "x"},
      {"dir/", "dir", "", "", "dir/", ""},
      {"dir/.hidden", "dir", "", ".hidden", "dir/.hidden", ".hidden"},
      {"dir/name.", "dir", "", "name.", "dir/name", "name"},
      {"/usr/bin/../Resources/fader.png", "/usr/bin/../Resources", "png", "fader.png", "/usr/bin/../Resources/fader",
       "fader"},
      {"", "", "", "", "", ""},
  };
  // A trailing dot gives no extension but is still stripped, and a leading dot belongs to the
  // name.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(ExtractDir(c.path), c.dir);
    EXPECT_EQ(ExtractExt(c.path), c.ext);
    EXPECT_EQ(StripDir(c.path), c.name);
    EXPECT_EQ(StripExt(c.path), c.noExt);
    EXPECT_EQ(StripAll(c.path), c.all);
  }
}

// Holds only while the test binary is named platform_tests.
TEST(Paths, ProgramAndCurrentFolder) {
  EXPECT_EQ(StripDir(AppFile()), "platform_tests");
  EXPECT_EQ(AppFile().front(), '/');
  char buf[4096];
  ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
  EXPECT_EQ(CurrentDir(), buf);
}

TEST(Files, KindsSizesAndSortedListings) {
  char tmpl[] = "/tmp/corvane_files_XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  // Each file holds five bytes, the size FileSize must report.
  for (const char* name : {"b.wav", "B.wav", "a", "\xc3\xa9t\xc3\xa9.wav", "_x"})
    std::ofstream(dir + "/" + name) << "12345";
  mkdir((dir + "/sub").c_str(), 0755);
  // Link targets are relative to the folder: one names a folder, one a file, and one nothing.
  ASSERT_EQ(symlink("sub", (dir + "/linkdir").c_str()), 0);
  ASSERT_EQ(symlink("a", (dir + "/linkfile").c_str()), 0);
  ASSERT_EQ(symlink("gone", (dir + "/dangling").c_str()), 0);

  // FileType follows links: 1 for a file, 2 for a folder, 0 for a path that is missing, dangling
  // or empty.
  EXPECT_EQ(FileType(dir + "/a"), 1);
  EXPECT_EQ(FileType(dir + "/sub"), 2);
  EXPECT_EQ(FileType(dir + "/linkdir"), 2);
  EXPECT_EQ(FileType(dir + "/linkfile"), 1);
  EXPECT_EQ(FileType(dir + "/dangling"), 0);
  EXPECT_EQ(FileType(dir + "/missing"), 0);
  EXPECT_EQ(FileType(""), 0);
  EXPECT_EQ(FileSize(dir + "/a"), 5);
  EXPECT_EQ(FileSize(dir + "/missing"), -1);

  TDir d = ReadDir(dir);
  ASSERT_TRUE(d);
  std::vector<std::string> names;
  // NextFile gives an empty string once the listing is done, which ends the loop.
  for (std::string n = NextFile(d); !n.empty(); n = NextFile(d)) names.push_back(n);
  // The listing keeps . and .. and sorts by byte value: upper case before the underscore, the
  // underscore before lower case, and the name with bytes past ASCII last.
  const std::vector<std::string> expected = {
      ".", "..", "B.wav", "_x", "a", "b.wav", "dangling", "linkdir", "linkfile", "sub", "\xc3\xa9t\xc3\xa9.wav"};
  EXPECT_EQ(names, expected);
  EXPECT_EQ(NextFile(d), "");
  CloseDir(d);
  // A closed handle still answers NextFile with an empty string.
  EXPECT_EQ(NextFile(d), "");
  EXPECT_FALSE(ReadDir(dir + "/missing"));
  // ReadDir refuses a plain file as well as a missing path.
  EXPECT_FALSE(ReadDir(dir + "/a"));
  std::system(("rm -rf '" + dir + "'").c_str());
}

// A file's times are any a file system takes (a tmpfs takes centuries past 2262, where nanoseconds
// since 1970 no longer fit 64 bits): each still gives its own stamp, and none overflows.
TEST(Files, StampsTellApartTimesFarInTheFuture) {
  largefiles::LargestSizesFolder dir;
  // An empty path means no tmpfs folder could be made.
  if (dir.path.empty()) GTEST_SKIP() << "no tmpfs at /dev/shm";
  const std::string path = dir.path + "/voice.wav";
  std::ofstream(path) << "12345";
  const struct timespec times[] = {{20000000000, 0}, {20000000000, 1}, {9000000000000, 0}, {9223372036, 854775807}};
  std::vector<TFileStamp> stamps;
  for (const struct timespec& t : times) {
    const struct timespec both[2] = {t, t};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), both, 0), 0) << t.tv_sec;
    stamps.push_back(FileStamp(path));
    // Reading the same time again must give an equal stamp.
    EXPECT_EQ(FileStamp(path), stamps.back()) << t.tv_sec;
    // The picture cache keys by the same time.
    EXPECT_FALSE(LoadPixmapPNG(path)) << t.tv_sec;
  }
  // Every pair of stamps must differ, even the two set a nanosecond apart.
  for (size_t i = 0; i < stamps.size(); i++)
    for (size_t j = i + 1; j < stamps.size(); j++) EXPECT_NE(stamps[i].modified, stamps[j].modified) << i << " " << j;
}

TEST(Program, RuntimeErrorEndsTheProgramWithItsMessage) {
  // The message must reach the output and the exit code must be 1.
  EXPECT_EXIT(RuntimeError("file not found"), ::testing::ExitedWithCode(1), "file not found");
}

TEST(Program, SineAndCosineTakeDegrees) {
  EXPECT_DOUBLE_EQ(Sin(90), 1.0);
  EXPECT_NEAR(Sin(30), 0.5, 1e-15);
  EXPECT_NEAR(Cos(180), -1.0, 1e-15);
  EXPECT_NEAR(Cos(90), 0.0, 1e-15);
}

}  // namespace
