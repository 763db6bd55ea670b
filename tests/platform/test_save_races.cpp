// What another user can do to a save while it runs: exchange a name it walks through, or the file it
// replaces, with a link, at any step. The save runs in a child process whose every file system call
// waits for a watcher (seccomp user notification); at the chosen call the test exchanges the names
// (renameat2 RENAME_EXCHANGE, in one step as an attacker would) and then lets the call go on. Each case
// is run with the exchange at every call the save makes in turn.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "ordinary_user.h"
#include "paused_calls.h"
#include "platform.h"
#include "streams_fixture.h"

namespace {

// The calls through which a save looks at names and files, or changes them.
constexpr const char* kWatchedCalls[] = {
    "open",      "openat",     "openat2",      "stat",      "lstat",     "newfstatat", "fstat",      "statx",
    "readlink",  "readlinkat", "link",         "linkat",    "rename",    "renameat",   "renameat2",  "unlink",
    "unlinkat",  "chown",      "fchown",       "fchownat",  "chmod",     "fchmod",     "fchmodat",   "access",
    "faccessat", "faccessat2", "getxattr",     "lgetxattr", "fgetxattr", "listxattr",  "llistxattr", "flistxattr",
    "setxattr",  "fsetxattr",  "fremovexattr", "fsync",     "flock",     "getdents64", "statfs",     "fstatfs",
};

struct SaveRun {
  bool ran = false;    // the child was set up and reported
  bool saved = false;  // WriteStream and CloseStream both succeeded
  int calls = 0;       // the watched calls the save made
};

// Saves "new" to `path` in a child process (as the ordinary user where `asUser`), and calls `swap` here
// (as root, for whichever user the test plays) while the save waits at its watched call number `at`
// (none for -1).
SaveRun SaveWithSwapAt(const std::string& path, int at, const std::function<void()>& swap, bool asUser) {
  const pausedcalls::Run run = pausedcalls::RunPausedAt(
      {std::begin(kWatchedCalls), std::end(kWatchedCalls)}, at, [asUser] { return !asUser || ordinaryuser::Become(); },
      [&path]() -> long long {
        TStream s = WriteStream(path);
        WriteString(s, "new");
        return s && CloseStream(s) == 1 ? 1 : 0;
      },
      swap);
  return {run.ran && !run.hung, run.result == 1, run.calls};
}

void Exchange(const std::string& a, const std::string& b) {
  ASSERT_EQ(renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE), 0) << std::strerror(errno);
}

bool IsLink(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

class SaveRaces : public StreamsTest {
 protected:
  void SetUp() override {
    StreamsTest::SetUp();
    if (geteuid() != 0) GTEST_SKIP() << "files of other users need root to make";
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    // Whether this system lets a save be watched call by call.
    const SaveRun probe = SaveWithSwapAt(
        Path("probe.wav"), -1, [] {}, false);
    if (!probe.ran) GTEST_SKIP() << "this system cannot pause a save at its calls (seccomp user notification)";
    ASSERT_TRUE(probe.saved);
    ASSERT_GT(probe.calls, 5);
    ASSERT_EQ(unlink(Path("probe.wav").c_str()), 0);
  }
  // Runs the save of `path` with `swap` at each of its calls in turn, then `check` and `reset`; the
  // number of calls a save makes untouched bounds the steps (and a few more, for a save that goes
  // another way after the swap).
  void AtEveryStep(const std::string& path, bool asUser, const std::function<void()>& swap,
                   const std::function<void(int at, const SaveRun&)>& check, const std::function<void()>& reset) {
    const SaveRun plain = SaveWithSwapAt(
        path, -1, [] {}, asUser);
    ASSERT_TRUE(plain.ran);
    check(-1, plain);
    reset();
    for (int at = 0; at < plain.calls + 4; ++at) {
      SCOPED_TRACE("exchanged at call " + std::to_string(at));
      const SaveRun run = SaveWithSwapAt(path, at, swap, asUser);
      ASSERT_TRUE(run.ran);
      check(at, run);
      reset();
      if (HasFailure()) return;
    }
  }
};

// A folder on the save's path exchanged with a link to a folder the attacker may not write: in a
// shared sticky folder, the attacker owns a folder "proj" and a link "projlink" to a private folder of
// the saver's (root's own, or the ordinary saver's own). Whenever the names are exchanged, the voice
// lands in the folder "proj" was when the save looked, or the save is refused; the private folder keeps
// its file and gains nothing.
TEST_F(SaveRaces, AFolderExchangedForALinkAtAnyStepSendsNothingElsewhere) {
  const ordinaryuser::Ids user = ordinaryuser::User();
  const passwd* pw = getpwnam("daemon");
  const uid_t daemon = pw ? pw->pw_uid : 1;
  struct Case {
    const char* what;
    bool asUser;     // the saver: the ordinary user; else root
    uid_t attacker;  // owns "proj" and the link
    uid_t privateOwner;
  } cases[] = {
      {"root saving into the ordinary user's folder", false, user.uid, 0},
      {"the ordinary user saving into another user's folder", true, daemon, user.uid},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shared = Path("shared"), mine = Path("mine");
    ASSERT_EQ(mkdir(shared.c_str(), 01777), 0);
    ASSERT_EQ(chmod(shared.c_str(), 01777), 0);
    ASSERT_EQ(mkdir((shared + "/proj").c_str(), 0777), 0);
    ASSERT_EQ(chmod((shared + "/proj").c_str(), 0777), 0);
    ASSERT_EQ(chown((shared + "/proj").c_str(), c.attacker, 0), 0);
    ASSERT_EQ(symlink(mine.c_str(), (shared + "/projlink").c_str()), 0);
    ASSERT_EQ(lchown((shared + "/projlink").c_str(), c.attacker, 0), 0);
    ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
    ASSERT_EQ(chown(mine.c_str(), c.privateOwner, 0), 0);
    Put("mine/voice.wav", "private");
    ASSERT_EQ(chown(Path("mine/voice.wav").c_str(), c.privateOwner, 0), 0);
    ASSERT_EQ(chmod(Path("mine/voice.wav").c_str(), 0600), 0);

    AtEveryStep(
        shared + "/proj/voice.wav", c.asUser, [&] { Exchange(shared + "/proj", shared + "/projlink"); },
        [&](int at, const SaveRun& run) {
          EXPECT_EQ(Get("mine/voice.wav"), "private");
          EXPECT_EQ(NamesIn(mine), std::vector<std::string>{"voice.wav"});
          // The folder the save looked at, under whichever name it has now.
          const std::string proj = shared + (IsLink(shared + "/proj") ? "/projlink" : "/proj");
          const std::vector<std::string> inProj = NamesIn(proj);
          if (at < 0) {
            EXPECT_TRUE(run.saved);
          }
          EXPECT_EQ(inProj, run.saved ? std::vector<std::string>{"voice.wav"} : std::vector<std::string>{});
          if (run.saved) {
            EXPECT_EQ(Get(proj.substr(dir.size() + 1) + "/voice.wav"), "new");
          }
          EXPECT_EQ(NamesIn(shared), (std::vector<std::string>{"proj", "projlink"}));
        },
        [&] {
          if (IsLink(shared + "/proj")) Exchange(shared + "/proj", shared + "/projlink");
          unlink((shared + "/proj/voice.wav").c_str());
        });
    ASSERT_EQ(std::system(("rm -rf '" + shared + "' '" + mine + "'").c_str()), 0);
  }
}

// The file a save replaces exchanged with a link to root's set-user-id program: the new file never
// takes that file's owner or mode, and the program is never written, where the rule forbids following
// the link (a shared sticky folder). In a folder the attacker owns the rule lets root follow his link:
// there the save either replaces the program in place, as a save through any link does, keeping its
// owner and mode, or replaces his file with one that has his file's owner and mode.
TEST_F(SaveRaces, AFileExchangedForALinkAtAnyStepLendsTheNewFileNothing) {
  const ordinaryuser::Ids user = ordinaryuser::User();
  struct Case {
    const char* what;
    uid_t folderOwner;
    mode_t folderMode;
    bool linkFollowed;  // by the rule, where the exchange comes before the save looks
  } cases[] = {
      {"in a shared sticky folder", 0, 01777, false},
      {"in a folder the attacker owns", user.uid, 0755, true},
  };
  ASSERT_EQ(mkdir(Path("bin").c_str(), 0755), 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = Path("folder"), program = Path("bin/program");
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(chown(folder.c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(chmod(folder.c_str(), c.folderMode), 0);
    const auto restore = [&] {
      // The names first: a write through one still a link would reach the program.
      for (const char* name : {"/x.wav", "/xlink"}) unlink((folder + name).c_str());
      Put("bin/program", "root's");
      ASSERT_EQ(chmod(program.c_str(), 04755), 0);
      Put("folder/x.wav", "his");
      ASSERT_EQ(chown((folder + "/x.wav").c_str(), user.uid, user.gid), 0);
      ASSERT_EQ(chmod((folder + "/x.wav").c_str(), 0644), 0);
      ASSERT_EQ(symlink(program.c_str(), (folder + "/xlink").c_str()), 0);
      ASSERT_EQ(lchown((folder + "/xlink").c_str(), user.uid, user.gid), 0);
    };
    restore();
    AtEveryStep(
        folder + "/x.wav", false, [&] { Exchange(folder + "/x.wav", folder + "/xlink"); },
        [&](int, const SaveRun& run) {
          struct stat st;
          ASSERT_EQ(stat(program.c_str(), &st), 0);
          EXPECT_EQ(st.st_uid, 0u);
          EXPECT_EQ(st.st_mode & 07777, 04755u);
          const bool programWritten = Get("bin/program") == "new";
          EXPECT_TRUE(!programWritten || c.linkFollowed) << "the program was written through a forbidden link";
          EXPECT_EQ(NamesIn(Path("bin")), std::vector<std::string>{"program"});
          EXPECT_EQ(NamesIn(folder), (std::vector<std::string>{"x.wav", "xlink"}));
          // Whatever regular file holds the voice in the folder is his, with his file's mode.
          for (const char* name : {"/x.wav", "/xlink"}) {
            ASSERT_EQ(lstat((folder + name).c_str(), &st), 0);
            if (!S_ISREG(st.st_mode) || Get(std::string("folder") + name) != "new") continue;
            EXPECT_EQ(st.st_uid, user.uid) << name;
            EXPECT_EQ(st.st_mode & 07777, 0644u) << name << " is " << std::oct << (st.st_mode & 07777);
          }
          EXPECT_EQ(run.saved, programWritten || Get("folder/x.wav") == "new" || Get("folder/xlink") == "new");
        },
        restore);
    ASSERT_EQ(std::system(("rm -rf '" + folder + "'").c_str()), 0);
  }
}

}  // namespace
