#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <seccomp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <ucontext.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <vector>

#include "file_size_limit.h"
#include "ordinary_user.h"
#include "platform.h"
#include "streams_fixture.h"

namespace {

TEST_F(StreamsTest, ReadsLittleEndianAndStopsSafelyAtTheEnd) {
  Put("f", std::string("\x01\x02\x03\x04\xfe\xff\x7f", 7));
  TStream s = ReadStream(Path("f"));
  ASSERT_TRUE(s);
  EXPECT_EQ(StreamSize(s), 7);
  EXPECT_EQ(ReadInt(s), 0x04030201);
  EXPECT_EQ(ReadShort(s), 0xfffe);
  EXPECT_EQ(StreamError(s), 0);
  EXPECT_EQ(Eof(s), 0);
  // One byte left: the int gets it and zeros beyond, and the error flag is set.
  EXPECT_EQ(ReadInt(s), 0x7f);
  EXPECT_EQ(StreamError(s), 1);
  EXPECT_EQ(Eof(s), 1);
  EXPECT_EQ(ReadByte(s), 0);
  EXPECT_EQ(ReadShort(s), 0);
  EXPECT_EQ(ReadString(s, 100), "");
  EXPECT_EQ(ReadLine(s), "");

  SeekStream(s, 5);
  EXPECT_EQ(StreamPos(s), 5);
  char buf[6] = {9, 9, 9, 9, 9, 9};
  EXPECT_EQ(ReadBytes(s, buf, 6), 2);
  EXPECT_EQ(std::string(buf, 6), std::string("\xff\x7f\0\0\0\0", 6));
  SeekStream(s, 0);
  EXPECT_EQ(ReadString(s, 1000000), std::string("\x01\x02\x03\x04\xfe\xff\x7f", 7));
  EXPECT_EQ(ReadInt(s), 0);
  EXPECT_EQ(CloseStream(s), 1);
  EXPECT_EQ(ReadByte(s), 0);  // closed: still safe

  const TStream none;
  EXPECT_EQ(ReadInt(none), 0);
  EXPECT_EQ(WriteInt(none, 1), 0);
  EXPECT_EQ(Eof(none), 1);
  EXPECT_EQ(CloseStream(none), 0);
}

TEST_F(StreamsTest, ReadLineEndsAtLineFeedOrZeroAndDropsCarriageReturns) {
  static const char kText[] = "[UIScreen]\r\nResolution=\"2\"\r\na\0b\nlast";
  Put("f", std::string(kText, sizeof kText - 1));
  TStream s = ReadStream(Path("f"));
  ASSERT_TRUE(s);
  EXPECT_EQ(ReadLine(s), "[UIScreen]");
  EXPECT_EQ(ReadLine(s), "Resolution=\"2\"");
  EXPECT_EQ(ReadLine(s), "a");
  EXPECT_EQ(ReadLine(s), "b");
  EXPECT_EQ(Eof(s), 0);
  EXPECT_EQ(ReadLine(s), "last");
  EXPECT_EQ(Eof(s), 1);
  EXPECT_EQ(StreamError(s), 0);
}

TEST_F(StreamsTest, WritesLittleEndianValuesAndLines) {
  TStream s = WriteStream(Path("out"));
  ASSERT_TRUE(s);
  EXPECT_EQ(WriteString(s, "RIFF"), 4);
  EXPECT_EQ(WriteInt(s, -2), 4);
  EXPECT_EQ(WriteShort(s, 0x1234), 2);
  EXPECT_EQ(WriteByte(s, 0x1ff), 1);
  EXPECT_EQ(WriteLine(s, "k=\"v\""), 7);
  const char raw[3] = {0, 1, 2};
  EXPECT_EQ(WriteBytes(s, raw, 3), 3);
  EXPECT_EQ(StreamSize(s), 21);
  EXPECT_EQ(CloseStream(s), 1);
  EXPECT_EQ(CloseStream(s), 0);  // already closed
  EXPECT_EQ(Get("out"), std::string("RIFF\xfe\xff\xff\xff\x34\x12\xff"
                                    "k=\"v\"\r\n\x00\x01\x02",
                                    21));
  EXPECT_EQ(Entries(), 1);  // no temporary file left behind
}

TEST_F(StreamsTest, BanksMoveBytesBetweenMemoryAndStreams) {
  int16_t words[3] = {1, -1, 0x0203};
  TBank view = CreateStaticBank(words, sizeof words);
  EXPECT_EQ(BankSize(view), 6);
  EXPECT_EQ(BankBuf(view), static_cast<void*>(words));
  TStream w = WriteStream(Path("bank"));
  EXPECT_EQ(WriteBank(view, w, 2, 100), 4);  // clamped to the bank
  EXPECT_EQ(CloseStream(w), 1);
  EXPECT_EQ(Get("bank"), std::string("\xff\xff\x03\x02", 4));

  TBank b = CreateBank(8);
  TStream r = ReadStream(Path("bank"));
  EXPECT_EQ(ReadBank(b, r, 1, 7), 4);
  const auto* p = static_cast<const uint8_t*>(BankBuf(b));
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[1], 0xff);
  EXPECT_EQ(p[4], 0x02);
  EXPECT_EQ(p[5], 0);
  EXPECT_EQ(ReadBank(b, r, 9, 1), 0);
  EXPECT_FALSE(CreateBank(-1));
}

// A save that fails part-way (here the disk "fills up" through the file-size limit) must leave the
// previous file exactly as it was and report the failure.
TEST_F(StreamsTest, FailedSaveLeavesTheOldFileIntact) {
  Put("voice.wav", "old contents");
  chmod(Path("voice.wav").c_str(), 0640);

  TStream s = WriteStream(Path("voice.wav"));
  ASSERT_TRUE(s);
  int closed = -1;
  {
    const FileSizeLimit limit(1000);
    ASSERT_TRUE(limit.Set());
    WriteString(s, std::string(64 * 1024, 'x'));
    closed = CloseStream(s);
  }
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(StreamError(s), 1);
  EXPECT_EQ(StreamWriteError(), "File too large");
  EXPECT_EQ(Get("voice.wav"), "old contents");
  EXPECT_EQ(Entries(), 1);

  // A good save replaces it and keeps the file's permissions.
  s = WriteStream(Path("voice.wav"));
  WriteString(s, "new");
  EXPECT_EQ(Get("voice.wav"), "old contents");  // nothing visible before the close
  EXPECT_EQ(CloseStream(s), 1);
  EXPECT_EQ(StreamWriteError(), "");
  EXPECT_EQ(Get("voice.wav"), "new");
  struct stat st;
  ASSERT_EQ(stat(Path("voice.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(), 1);
}

// Every name the folder takes can be saved under, also where "." + name + a suffix would not fit: the
// temporary file's name is cut to the folder's limit. A longer name writes nothing and says why.
TEST_F(StreamsTest, EveryLegalNameCanBeSavedAndALongerOneSaysWhy) {
  const long max = pathconf(dir.c_str(), _PC_NAME_MAX);
  ASSERT_GT(max, 20);
  for (long length : {1L, max - 16, max - 12, max - 11, max - 4, max - 1, max}) {
    const std::string name(static_cast<size_t>(length), 'n');
    TStream s = WriteStream(Path(name));
    ASSERT_TRUE(s) << length;
    EXPECT_EQ(StreamWriteError(), "");
    WriteString(s, "voice");
    EXPECT_EQ(CloseStream(s), 1) << length;
    EXPECT_EQ(Get(name), "voice") << length;
    ASSERT_EQ(unlink(Path(name).c_str()), 0);
    EXPECT_EQ(Entries(), 0) << "no temporary file left behind at " << length;
  }
  EXPECT_FALSE(WriteStream(Path(std::string(static_cast<size_t>(max) + 1, 'n'))));
  EXPECT_EQ(StreamWriteError(), "File name too long");
  EXPECT_EQ(Entries(), 0);
}

// Each way a save can write nothing has its own words, and a good save clears them.
TEST_F(StreamsTest, AFailedOpenSaysWhy) {
  mkdir(Path("folder").c_str(), 0755);
  mkfifo(Path("pipe").c_str(), 0644);
  Put("file", "x");
  struct Case {
    std::string path, why;
  } cases[] = {
      {Path("no such folder/x.wav"), "No such file or directory"},
      {Path("file/x.wav"), "Not a directory"},
      {Path("folder"), "Is a directory"},
      {Path("pipe"), "Not a regular file"},
      {"", "No such file or directory"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(WriteStream(c.path)) << c.path;
    EXPECT_EQ(StreamWriteError(), c.why) << c.path;
  }
  TStream s = WriteStream(Path("good"));
  EXPECT_EQ(StreamWriteError(), "");
  EXPECT_EQ(CloseStream(s), 1);
  EXPECT_EQ(StreamWriteError(), "");
}

TEST_F(StreamsTest, ReadingFromAWriteStreamFailsTheSave) {
  Put("ini", "keep");
  TStream s = WriteStream(Path("ini"));
  WriteString(s, "partial");
  EXPECT_EQ(ReadByte(s), 0);
  EXPECT_EQ(CloseStream(s), 0);
  EXPECT_EQ(Get("ini"), "keep");
}

TEST_F(StreamsTest, StreamDroppedWithoutCloseStillSaves) {
  {
    TStream s = WriteStream(Path("f"));
    WriteString(s, "abc");
  }
  EXPECT_EQ(Get("f"), "abc");
}

TEST_F(StreamsTest, SavingThroughALinkReplacesTheFileItNames) {
  Put("real", "old");
  ASSERT_EQ(symlink("real", Path("link").c_str()), 0);
  TStream s = WriteStream(Path("link"));
  WriteString(s, "new");
  EXPECT_EQ(CloseStream(s), 1);
  char target[64] = {};
  EXPECT_GT(readlink(Path("link").c_str(), target, sizeof target - 1), 0);
  EXPECT_STREQ(target, "real");
  EXPECT_EQ(Get("real"), "new");
}

// A folder closed to new files keeps every file in it as it was: a save there is refused before
// anything is written, also over a file the user may write, whose old contents a write in place would
// lose when it fails (here at the file-size limit, as on a full disk). A write-protected file is
// refused in any folder.
TEST_F(StreamsTest, AFolderClosedToNewFilesKeepsItsFiles) {
  ASSERT_EQ(mkdir(Path("closed").c_str(), 0755), 0);
  std::string old(44144, '\0');
  for (size_t i = 0; i < old.size(); ++i) old[i] = static_cast<char>(i * 7 + i / 251);
  Put("closed/k.wav", old);
  Put("locked", "keep");
  for (const char* name : {"", "closed", "closed/k.wav", "locked"}) ordinaryuser::Give(Path(name));
  ASSERT_EQ(chmod(Path("closed").c_str(), 0555), 0);
  ASSERT_EQ(chmod(Path("locked").c_str(), 0444), 0);
  AsOrdinaryUser([&] {
    struct Case {
      const char* what;
      std::string name;
      rlim_t limit;  // bytes a file may grow to; 0 for no limit
    } cases[] = {
        {"over a writable file, failing at the size limit", "closed/k.wav", 8192},
        {"over a writable file", "closed/k.wav", 0},
        {"a new file", "closed/new.wav", 0},
        {"over a write-protected file", "locked", 0},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      TStream s;
      std::string why;
      {
        const FileSizeLimit limit(c.limit);
        ASSERT_TRUE(limit.Set());
        s = WriteStream(Path(c.name));
        why = StreamWriteError();
        if (s) {
          WriteString(s, std::string(32812, 'n'));
          CloseStream(s);
        }
      }
      EXPECT_FALSE(s) << "a stream was opened";
      EXPECT_EQ(why, "Permission denied");
      EXPECT_TRUE(Get("closed/k.wav") == old) << "k.wav is " << Get("closed/k.wav").size() << " bytes";
      EXPECT_EQ(Get("locked"), "keep");
      TDir d = ReadDir(Path("closed"));
      std::vector<std::string> names;
      for (std::string n = NextFile(d); !n.empty(); n = NextFile(d))
        if (n != "." && n != "..") names.push_back(n);
      EXPECT_EQ(names, std::vector<std::string>{"k.wav"});
    }
  });
  chmod(Path("closed").c_str(), 0755);
}

TEST_F(StreamsTest, OpeningWhatIsNotAFileGivesNull) {
  EXPECT_FALSE(ReadStream(Path("missing")));
  EXPECT_FALSE(ReadStream(dir));
  EXPECT_FALSE(WriteStream(dir));
  EXPECT_FALSE(WriteStream(Path("no/such/folder/f")));
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(ReadStream(Path("fifo")));  // would block for ever if opened
  EXPECT_FALSE(WriteStream(Path("fifo")));
}

// The group of a folder shared by its members: "users", which the ordinary user is not in by default.
gid_t SharedGroup() {
  const group* g = getgrnam("users");
  return g ? g->gr_gid : 100;
}

// A save replaces the file with a new one, which gets the old one's owner, group and mode as far as
// the saver may give them: root always; an ordinary user keeps the group where it is one of theirs,
// else the saver's group gets no more than others had. Set-user-id and set-group-id stay only with the
// owner or group they were for.
TEST_F(StreamsTest, AReplacedFileKeepsItsOwnerGroupAndModeWhereTheSaverMay) {
  ASSERT_EQ(geteuid(), 0u) << "giving files to other users needs root";
  const ordinaryuser::Ids nobody = ordinaryuser::User();
  const gid_t users = SharedGroup();
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("shared").c_str(), 0700), 0);
  ASSERT_EQ(chown(Path("shared").c_str(), 0, users), 0);
  ASSERT_EQ(chmod(Path("shared").c_str(), 0775), 0);
  struct Case {
    const char* what;
    bool ordinary;  // saved by the ordinary user, a member of the shared group; else by root
    uid_t uid;
    gid_t gid;
    mode_t mode;
    uid_t savedUid;
    gid_t savedGid;
    mode_t savedMode;
  } cases[] = {
      {"root over nobody's private file", false, nobody.uid, nobody.gid, 0600, nobody.uid, nobody.gid, 0600},
      {"root over a file of another group", false, 0, users, 0640, 0, users, 0640},
      {"root over nobody's set-user-id file", false, nobody.uid, nobody.gid, 04755, nobody.uid, nobody.gid, 04755},
      {"root over a set-group-id file", false, nobody.uid, users, 02750, nobody.uid, users, 02750},
      {"a colleague's file in the shared group", true, 0, users, 0664, nobody.uid, users, 0664},
      {"a colleague's set-id file in the shared group", true, 0, users, 06775, nobody.uid, users, 02775},
      {"a colleague's set-id file of a group not the saver's", true, 0, 0, 06777, nobody.uid, nobody.gid, 0777},
      // The saver's group were "others" to the old file: they may now do no more than others could.
      {"root's file that others may write and only its group read", true, 0, 0, 0662, nobody.uid, nobody.gid, 0622},
      {"the saver's own set-id file of a group not theirs", true, nobody.uid, 0, 06755, nobody.uid, nobody.gid, 04755},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = Path("shared/voice.wav");
    Put("shared/voice.wav", "old");
    ASSERT_EQ(chown(path.c_str(), c.uid, c.gid), 0);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
    if (c.ordinary)
      AsOrdinaryUser([&] { EXPECT_TRUE(Save(path, "new")) << StreamWriteError(); }, {users});
    else
      EXPECT_TRUE(Save(path, "new")) << StreamWriteError();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(Get("shared/voice.wav"), "new");
    EXPECT_EQ(st.st_uid, c.savedUid);
    EXPECT_EQ(st.st_gid, c.savedGid);
    EXPECT_EQ(st.st_mode & 07777, c.savedMode) << std::oct << (st.st_mode & 07777);
    ASSERT_EQ(unlink(path.c_str()), 0);
  }

  // A new file is the saver's, with the mode the umask leaves.
  const mode_t old = umask(027);
  EXPECT_TRUE(Save(Path("new.wav"), "new"));
  umask(old);
  struct stat st;
  ASSERT_EQ(stat(Path("new.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

// In a sticky folder that everyone may write, a file that neither the saver nor the folder's owner owns
// was planted there by another user: replaced, it would keep its owner and mode with the saver's voice
// in it. Such a save is refused and leaves the file and the folder as they were, whatever the machine's
// own setting for such files; every other owner and folder saves as before.
TEST_F(StreamsTest, AFilePlantedInASharedStickyFolderIsNotReplaced) {
  ASSERT_EQ(geteuid(), 0u) << "files of other users need root to make";
  const ordinaryuser::Ids nobody = ordinaryuser::User();
  const uid_t root = 0;
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, fileOwner;
    mode_t fileMode;
    bool asNobody;  // the saver; else root
    bool saved;
  } cases[] = {
      {"root over nobody's open file in root's shared sticky folder", 01777, root, nobody.uid, 0666, false, false},
      {"root over nobody's set-user-id file there", 01777, root, nobody.uid, 04777, false, false},
      {"root over nobody's file in nobody's own shared sticky folder", 01777, nobody.uid, nobody.uid, 0666, false, true},
      {"root over nobody's file in a shared folder that is not sticky", 0777, root, nobody.uid, 0666, false, true},
      {"root over nobody's file in a sticky folder only its owner writes", 01755, root, nobody.uid, 0666, false, true},
      {"root over its own file in a shared sticky folder", 01777, root, root, 0644, false, true},
      {"nobody over nobody's own file in root's shared sticky folder", 01777, root, nobody.uid, 0644, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mkdir(Path("shared").c_str(), 0700), 0);
    ASSERT_EQ(chown(Path("shared").c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(chmod(Path("shared").c_str(), c.folderMode), 0);
    const std::string path = Path("shared/voice.wav");
    Put("shared/voice.wav", "old");
    ASSERT_EQ(chown(path.c_str(), c.fileOwner, 0), 0);
    ASSERT_EQ(chmod(path.c_str(), c.fileMode), 0);
    const auto save = [&] {
      EXPECT_EQ(Save(path, "new"), c.saved);
      EXPECT_EQ(StreamWriteError(), c.saved ? "" : "Permission denied");
    };
    if (c.asNobody)
      AsOrdinaryUser(save);
    else
      save();
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(Get("shared/voice.wav"), c.saved ? "new" : "old");
    EXPECT_EQ(st.st_uid, c.fileOwner);
    EXPECT_EQ(st.st_mode & 07777, c.fileMode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(NamesIn(Path("shared")), std::vector<std::string>{"voice.wav"}) << "nothing is left beside it";
    EXPECT_EQ(std::system(("rm -rf '" + Path("shared") + "'").c_str()), 0);
  }
}

// A save through a symbolic link replaces the file at the end of its chain and keeps the links, also
// where that file does not exist yet (the save creates it) and for the owner and mode of what it
// names (a settings file linked to a user's own file). A loop of links writes nothing and says why.
TEST_F(StreamsTest, ALinkEvenOneLeadingNowhereIsSavedThrough) {
  ASSERT_EQ(mkdir(Path("sub").c_str(), 0755), 0);
  Put("users.ini", "old");
  ordinaryuser::Give(Path("users.ini"));
  ASSERT_EQ(chmod(Path("users.ini").c_str(), 0600), 0);
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it names
    std::string saved;                                       // the file the save writes
  } cases[] = {
      {"a link that leads nowhere", {{"dangling", "missing"}}, "missing"},
      {"a chain ending nowhere, relative to each link's folder",
       {{"first", "sub/second"}, {"sub/second", "../made"}},
       "made"},
      {"an absolute link that leads nowhere", {{"absolute", Path("sub/new")}}, "sub/new"},
      {"a link to another user's private file", {{"corvane.ini", "users.ini"}}, "users.ini"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, to] : c.links) ASSERT_EQ(symlink(to.c_str(), Path(name).c_str()), 0) << name;
    EXPECT_TRUE(Save(Path(c.links.front().first), "new")) << StreamWriteError();
    EXPECT_EQ(Get(c.saved), "new");
    for (const auto& [name, to] : c.links) {
      char read[256] = {};
      EXPECT_GT(readlink(Path(name).c_str(), read, sizeof read - 1), 0) << name << " is no longer a link";
      EXPECT_EQ(read, to);
    }
  }
  struct stat st;
  ASSERT_EQ(stat(Path("users.ini").c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, ordinaryuser::User().uid);
  EXPECT_EQ(st.st_mode & 07777, 0600u);

  ASSERT_EQ(symlink("loop2", Path("loop1").c_str()), 0);
  ASSERT_EQ(symlink("loop1", Path("loop2").c_str()), 0);
  const std::vector<std::string> before = Names();
  EXPECT_FALSE(WriteStream(Path("loop1")));
  EXPECT_EQ(StreamWriteError(), "Too many levels of symbolic links");
  EXPECT_EQ(Names(), before);
}

// What the system does to a save part-way, set up in a child process before it saves: a file system
// that makes no unnamed files, one that takes no attributes, a kill during the final sync or just
// before the rename, and a pause after the temporary file is made and before it is locked (where a
// second save may run).
enum Fault : unsigned {
  kNoUnnamedFiles = 1,
  kNoAttributes = 2,
  kKilledInSync = 4,
  kKilledAtRename = 8,
  kPausedBeforeLock = 16,
};

int gPauseReady = -1, gPauseGo = -1;

// The pause: tells the test, waits for it, and goes on as if the lock was taken.
void PauseAtLock(int, siginfo_t*, void* context) {
  char b = 'p';
  (void)!write(gPauseReady, &b, 1);
  (void)!read(gPauseGo, &b, 1);
#if defined(__x86_64__)
  static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RAX] = 0;
#endif
}

// Sets up `faults` in this (child) process; whether it could. A pause reports on `ready` and waits
// for `go` to close.
bool SetUpFaults(unsigned faults, int ready = -1, int go = -1) {
  if (faults == 0) return true;
  scmp_filter_ctx ctx = seccomp_init(SCMP_ACT_ALLOW);
  if (!ctx) return false;
  bool ok = true;
  const auto rule = [&](uint32_t action, int call, std::vector<scmp_arg_cmp> args = {}) {
    ok = ok && seccomp_rule_add_array(ctx, action, call, static_cast<unsigned>(args.size()), args.data()) == 0;
  };
  if (faults & kNoUnnamedFiles) {
    rule(SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(openat), {SCMP_A2(SCMP_CMP_MASKED_EQ, __O_TMPFILE, __O_TMPFILE)});
    rule(SCMP_ACT_ERRNO(EOPNOTSUPP), SCMP_SYS(open), {SCMP_A1(SCMP_CMP_MASKED_EQ, __O_TMPFILE, __O_TMPFILE)});
  }
  if (faults & kNoAttributes)
    for (int call : {SCMP_SYS(fsetxattr), SCMP_SYS(setxattr), SCMP_SYS(lsetxattr)})
      rule(SCMP_ACT_ERRNO(EOPNOTSUPP), call);
  if (faults & kKilledInSync)
    for (int call : {SCMP_SYS(fsync), SCMP_SYS(fdatasync)}) rule(SCMP_ACT_KILL_PROCESS, call);
  if (faults & kKilledAtRename)
    for (int call : {SCMP_SYS(rename), SCMP_SYS(renameat), SCMP_SYS(renameat2)}) rule(SCMP_ACT_KILL_PROCESS, call);
  if (faults & kPausedBeforeLock) {
    gPauseReady = ready;
    gPauseGo = go;
    struct sigaction sa = {};
    sa.sa_sigaction = PauseAtLock;
    sa.sa_flags = SA_SIGINFO;
    ok = ok && sigaction(SIGSYS, &sa, nullptr) == 0;
    rule(SCMP_ACT_TRAP, SCMP_SYS(flock));
  }
  ok = ok && seccomp_load(ctx) == 0;
  seccomp_release(ctx);
  return ok;
}

// Runs `body` in a child process with `faults` set up; whether it ended well (a failed expectation in
// it is printed there).
bool InChild(unsigned faults, const std::function<void()>& body) {
  std::fflush(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (!SetUpFaults(faults))
      ADD_FAILURE() << "the faults could not be set up";
    else
      body();
    std::fflush(nullptr);
    std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A save running in another process: it has written `bytes` into its file and waits for `Finish` (or
// to be killed) before it closes the stream; with kPausedBeforeLock it waits instead where it would
// lock its file, and goes on at `Finish`.
class SaveInChild {
 public:
  SaveInChild(const std::string& path, const std::string& bytes, unsigned faults = 0) {
    int ready[2], go[2];
    if (pipe(ready) != 0 || pipe(go) != 0) return;
    std::fflush(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(go[1]);
      signal(SIGPIPE, SIG_IGN);
      if (!SetUpFaults(faults, ready[1], go[0])) std::_Exit(2);
      TStream s = WriteStream(path);
      WriteString(s, bytes);
      char b = 0;
      const bool told = (faults & kPausedBeforeLock) != 0 || write(ready[1], &b, 1) == 1;
      (void)!read(go[0], &b, 1);
      std::_Exit(told && CloseStream(s) == 1 ? 0 : 1);
    }
    close(ready[1]);
    close(go[0]);
    go_ = go[1];
    char b;
    started_ = pid_ > 0 && read(ready[0], &b, 1) == 1;
    close(ready[0]);
  }
  bool Started() const { return started_; }
  // Lets the save close its stream; whether it ended well.
  bool Finish() {
    close(go_);
    int status = 0;
    return waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(go_);
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1;
  bool started_ = false;
};

// Where the file system makes no unnamed files, a save killed part-way keeps the old file but leaves
// its named temporary file. The next save of that file removes it, and nothing else: not the
// temporary file of a save still running, nor anything of another shape or type, nor a user's own
// file of just such a name, which a save did not make.
TEST_F(StreamsTest, TheNextSaveOfAFileRemovesWhatAKilledSaveOfItLeft) {
  Put("voice.wav", "old");
  SaveInChild killed(Path("voice.wav"), std::string(8 << 20, 'k'), kNoUnnamedFiles);
  ASSERT_TRUE(killed.Started());
  killed.Kill();
  std::vector<std::string> names = Names();
  ASSERT_EQ(names.size(), 2u);
  const std::string leftover = names[0];
  EXPECT_EQ(leftover.rfind(".voice.wav.tmp.", 0), 0u) << leftover;
  EXPECT_GT(std::ifstream(Path(leftover), std::ios::binary | std::ios::ate).tellg(), 1 << 20);
  EXPECT_EQ(Get("voice.wav"), "old");

  for (const char* name :
       {".voice.wav.tmp.Ab1", ".voice.wav.tmp.Ab1Cd2E", ".voice.wav.tmp.Ab-Cd2", "voice.wav.tmp.Ab1Cd2",
        ".other.wav.tmp.Ab1Cd2", ".voice.wav.tmp.Nobody", ".voice.wav.tmp.AbC123"})
    Put(name, "by hand");
  ordinaryuser::Give(Path(".voice.wav.tmp.Nobody"));
  ASSERT_EQ(mkdir(Path(".voice.wav.tmp.Folder").c_str(), 0700), 0);
  Put("linked", "by hand");
  ASSERT_EQ(symlink("linked", Path(".voice.wav.tmp.Linked").c_str()), 0);
  names = Names();
  names.erase(std::find(names.begin(), names.end(), leftover));
  const std::vector<std::string> kept = names;

  // The next save removes the leftover as it starts.
  SaveInChild running(Path("voice.wav"), "running", kNoUnnamedFiles);
  ASSERT_TRUE(running.Started());
  names = Names();
  ASSERT_EQ(names.size(), kept.size() + 1);
  std::vector<std::string> withRunning;
  std::set_difference(names.begin(), names.end(), kept.begin(), kept.end(), std::back_inserter(withRunning));
  ASSERT_EQ(withRunning.size(), 1u) << "the leftover is still there";
  EXPECT_NE(withRunning[0], leftover);

  // One more while that save runs keeps its temporary file.
  EXPECT_TRUE(Save(Path("voice.wav"), "new"));
  EXPECT_EQ(Get("voice.wav"), "new");
  EXPECT_EQ(Names(), names);
  EXPECT_EQ(Get("linked"), "by hand");

  EXPECT_TRUE(running.Finish());
  EXPECT_EQ(Get("voice.wav"), "running");
  EXPECT_EQ(Names(), kept);
}

// A save killed at any point, where the file system makes unnamed files and where it does not, keeps
// the old file, and once the next save of that file is done nothing of it is left: also where root
// saved another user's file and was killed during the final sync. Files of users that merely have the
// temporary names' shape stay, whoever they belong to.
TEST_F(StreamsTest, ASaveKilledAtAnyPointLeavesNothingOnceTheNextSaveIsDone) {
  ASSERT_EQ(geteuid(), 0u) << "saving another user's file needs root";
  const ordinaryuser::Ids nobody = ordinaryuser::User();
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  struct Case {
    const char* what;
    unsigned faults;
    bool killedWhileWriting;  // else by the faults, as it closes the stream
    bool leavesNothing;       // even before the next save
  } cases[] = {
      {"unnamed, killed while writing", 0, true, true},
      {"unnamed, killed during the sync", kKilledInSync, false, true},
      {"unnamed, killed just before the rename", kKilledAtRename, false, false},
      {"named, killed while writing", kNoUnnamedFiles, true, false},
      {"named, killed during the sync", kNoUnnamedFiles | kKilledInSync, false, false},
      {"named, killed just before the rename", kNoUnnamedFiles | kKilledAtRename, false, false},
  };
  const std::vector<std::string> users = {".voice.wav.tmp.AbC123", ".voice.wav.tmp.XyZ789", "voice.wav"};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("voice.wav", "old");
    ASSERT_EQ(chown(Path("voice.wav").c_str(), nobody.uid, nobody.gid), 0);
    ASSERT_EQ(chmod(Path("voice.wav").c_str(), 0640), 0);
    Put(users[0], "nobody's own");
    ordinaryuser::Give(Path(users[0]));
    Put(users[1], "root's own");
    {
      SaveInChild save(Path("voice.wav"), std::string(8 << 20, 'k'), c.faults);
      ASSERT_TRUE(save.Started());
      if (c.killedWhileWriting)
        save.Kill();
      else
        EXPECT_FALSE(save.Finish()) << "the save was not killed";
    }
    EXPECT_EQ(Get("voice.wav"), "old");
    if (c.leavesNothing) {
      EXPECT_EQ(Names(), users);
    }
    EXPECT_TRUE(Save(Path("voice.wav"), "new")) << StreamWriteError();
    EXPECT_EQ(Names(), users);
    EXPECT_EQ(Get("voice.wav"), "new");
    EXPECT_EQ(Get(users[0]), "nobody's own");
    EXPECT_EQ(Get(users[1]), "root's own");
    struct stat st;
    ASSERT_EQ(stat(Path("voice.wav").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody.uid);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_LT(getxattr(Path("voice.wav").c_str(), "user.corvane.unfinished", nullptr, 0), 0) << "still marked";
    for (const std::string& name : Names()) ASSERT_EQ(unlink(Path(name).c_str()), 0);
  }
}

// Two saves of one file at once: the second runs while the first has made its file and not yet locked
// it. Both succeed, and the file is the whole of the last one to finish.
TEST_F(StreamsTest, TwoSavesAtOnceBothSucceed) {
#if !defined(__x86_64__)
  GTEST_SKIP() << "the pause at the lock resumes the save on x86-64 only";
#endif
  for (unsigned faults : {0u, unsigned{kNoUnnamedFiles}}) {
    SCOPED_TRACE(faults ? "named" : "unnamed");
    Put("voice.wav", "old");
    SaveInChild first(Path("voice.wav"), "first", faults | kPausedBeforeLock);
    ASSERT_TRUE(first.Started());
    EXPECT_TRUE(Save(Path("voice.wav"), "second")) << StreamWriteError();
    EXPECT_EQ(Get("voice.wav"), "second");
    EXPECT_TRUE(first.Finish()) << "the first save failed";
    EXPECT_EQ(Get("voice.wav"), "first");
    EXPECT_EQ(Names(), std::vector<std::string>{"voice.wav"});
  }
}

// The system's rule for links in sticky, world-writable folders (such as /tmp), applied to each link of
// a save's chain whatever the machine's own setting: such a link is followed only by its owner or where
// its owner owns the folder. A link the rule forbids writes nothing anywhere and says why.
TEST_F(StreamsTest, ALinkInASharedStickyFolderIsFollowedOnlyAsTheSystemsRuleAllows) {
  ASSERT_EQ(geteuid(), 0u) << "links of other users need root to make";
  const ordinaryuser::Ids nobody = ordinaryuser::User();
  const uid_t root = 0;
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  struct Case {
    const char* what;
    mode_t folderMode;
    uid_t folderOwner, linkOwner;
    bool asNobody;  // the saver; else root
    bool followed;
  } cases[] = {
      {"nobody's link in root's sticky, world-writable folder", 01777, root, nobody.uid, false, false},
      {"nobody's link in a sticky folder that only its owner writes", 01755, root, nobody.uid, false, true},
      {"nobody's link in a world-writable folder that is not sticky", 0777, root, nobody.uid, false, true},
      {"nobody's link in a sticky, world-writable folder of nobody's", 01777, nobody.uid, nobody.uid, false, true},
      {"root's own link in a sticky, world-writable folder of nobody's", 01777, nobody.uid, root, false, true},
      {"root's link in root's sticky, world-writable folder, followed by nobody", 01777, root, root, true, true},
      {"nobody's own link, followed by nobody", 01777, root, nobody.uid, true, true},
  };
  ASSERT_EQ(mkdir(Path("private").c_str(), 0755), 0);
  ordinaryuser::Give(Path("private"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(mkdir(Path("shared").c_str(), 0700), 0);
    ASSERT_EQ(chown(Path("shared").c_str(), c.folderOwner, 0), 0);
    ASSERT_EQ(chmod(Path("shared").c_str(), c.folderMode), 0);
    Put("private/existing.conf", "old");
    ordinaryuser::Give(Path("private/existing.conf"));
    struct Link {
      std::string name, to;
    } links[] = {{"shared/voice.wav", Path("private/created.conf")}, {"shared/other.wav", "../private/existing.conf"}};
    for (const Link& l : links) {
      ASSERT_EQ(symlink(l.to.c_str(), Path(l.name).c_str()), 0);
      ASSERT_EQ(lchown(Path(l.name).c_str(), c.linkOwner, 0), 0);
    }
    const auto saves = [&] {
      for (const Link& l : links) {
        TStream s = WriteStream(Path(l.name));
        EXPECT_EQ(s != nullptr, c.followed) << l.name;
        EXPECT_EQ(StreamWriteError(), c.followed ? "" : "Permission denied") << l.name;
        WriteString(s, "new");
        CloseStream(s);
      }
    };
    if (c.asNobody)
      AsOrdinaryUser(saves);
    else
      saves();
    EXPECT_EQ(Get("private/existing.conf"), c.followed ? "new" : "old");
    EXPECT_EQ(access(Path("private/created.conf").c_str(), F_OK) == 0, c.followed);
    TDir d = ReadDir(Path("shared"));
    int entries = 0;
    while (!NextFile(d).empty()) ++entries;
    EXPECT_EQ(entries, 4) << "the shared folder holds more than its two links";
    EXPECT_EQ(std::system(("rm -rf '" + Path("shared") + "' '" + Path("private") + "'/*").c_str()), 0);
  }

  // A chain is checked link by link: root's own link leads on to one nobody planted.
  ASSERT_EQ(mkdir(Path("shared").c_str(), 01777), 0);
  ASSERT_EQ(chmod(Path("shared").c_str(), 01777), 0);
  ASSERT_EQ(symlink("shared/planted", Path("mine").c_str()), 0);
  ASSERT_EQ(symlink(Path("private/created.conf").c_str(), Path("shared/planted").c_str()), 0);
  ASSERT_EQ(lchown(Path("shared/planted").c_str(), nobody.uid, nobody.gid), 0);
  EXPECT_FALSE(WriteStream(Path("mine")));
  EXPECT_EQ(StreamWriteError(), "Permission denied");
  EXPECT_NE(access(Path("private/created.conf").c_str(), F_OK), 0);

  // A folder on the way is a link too: the rule holds for it, named in the path or reached through
  // another link, as the kernel checks every link it follows.
  struct FolderCase {
    const char* what;
    mode_t folderMode;
    uid_t linkOwner;
    const char* save;  // the name saved, under the test's folder
    bool followed;
  } folderCases[] = {
      {"nobody's folder link in the path", 01777, nobody.uid, "shared/into/voice.wav", false},
      {"root's own link through nobody's folder link", 01777, nobody.uid, "through", false},
      {"nobody's folder link, then up and down again", 01777, nobody.uid, "shared/into/../private/voice.wav", false},
      {"root's own folder link in the path", 01777, root, "shared/into/voice.wav", true},
      {"nobody's folder link in a folder that is not sticky", 0777, nobody.uid, "shared/into/voice.wav", true},
      {"root's own link through a folder link the rule allows", 0777, nobody.uid, "through", true},
  };
  ASSERT_EQ(symlink("shared/into/voice.wav", Path("through").c_str()), 0);
  for (const FolderCase& c : folderCases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(chmod(Path("shared").c_str(), c.folderMode), 0);
    ASSERT_EQ(symlink(Path("private").c_str(), Path("shared/into").c_str()), 0);
    ASSERT_EQ(lchown(Path("shared/into").c_str(), c.linkOwner, 0), 0);
    TStream s = WriteStream(Path(c.save));
    EXPECT_EQ(s != nullptr, c.followed);
    EXPECT_EQ(StreamWriteError(), c.followed ? "" : "Permission denied");
    WriteString(s, "new");
    EXPECT_EQ(CloseStream(s), c.followed ? 1 : 0);
    EXPECT_EQ(access(Path("private/voice.wav").c_str(), F_OK) == 0, c.followed);
    struct stat st;
    EXPECT_TRUE(lstat(Path("shared/into").c_str(), &st) == 0 && S_ISLNK(st.st_mode)) << "the link stays";
    ASSERT_EQ(unlink(Path("shared/into").c_str()), 0);
    unlink(Path("private/voice.wav").c_str());
  }
}

// An access ACL as the kernel stores it: entries of a tag, permissions and an id (ids only for named
// users and groups).
std::string Acl(std::initializer_list<std::array<uint32_t, 3>> entries) {
  std::string v("\x02\0\0\0", 4);
  for (const auto& [tag, perm, id] : entries)
    for (uint32_t x : {tag | (perm << 16), id})
      for (int i = 0; i < 4; ++i) v.push_back(static_cast<char>(x >> (8 * i)));
  return v;
}
constexpr uint32_t kUndefined = 0xffffffff;
std::string GetAttr(const std::string& path, const char* name) {
  char value[512];
  const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
  return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

// A replaced file keeps its access ACL and its other extended attributes, saved by root or by its
// owner; where the ACL cannot be kept, the group gets no more than it had (the ACL's owning-group
// entry, not its mask). A file that had no ACL gets none from the folder's default ACL, and a new file
// gets what a plain create gets there: the default ACL, within mode 0666.
TEST_F(StreamsTest, AReplacedFileKeepsItsAclAndAttributes) {
  ASSERT_EQ(geteuid(), 0u) << "giving files to other users needs root";
  const ordinaryuser::Ids nobody = ordinaryuser::User();
  const passwd* pw = getpwnam("daemon");
  const uint32_t daemon = pw ? pw->pw_uid : 1;
  const std::string acl =
      Acl({{1, 6, kUndefined}, {2, 6, daemon}, {4, 4, kUndefined}, {0x10, 6, kUndefined}, {0x20, 0, kUndefined}});
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  ASSERT_EQ(mkdir(Path("voices").c_str(), 0777), 0);
  ASSERT_EQ(chmod(Path("voices").c_str(), 0777), 0);
  const std::string path = Path("voices/voice.wav");
  Put("voices/voice.wav", "old");
  if (setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0 ||
      setxattr(path.c_str(), "user.comment", "take 3", 6, 0) != 0)
    GTEST_SKIP() << "this file system takes no ACLs or attributes of users: " << std::strerror(errno);
  // Where the saver cannot keep the group, its owning-group entry gets no more than others had.
  const std::string aclOfNoGroup =
      Acl({{1, 6, kUndefined}, {2, 6, daemon}, {4, 0, kUndefined}, {0x10, 6, kUndefined}, {0x20, 0, kUndefined}});
  const gid_t users = SharedGroup();
  struct Case {
    const char* what;
    bool asNobody;
    std::vector<gid_t> groups;  // the saver's, where not root
    unsigned faults;
    const std::string* acl;  // the ACL saved, or none where it is not kept
    gid_t group;
    mode_t mode;
  } cases[] = {
      {"by root", false, {}, 0, &acl, users, 0660},
      {"by its owner", true, {users}, 0, &acl, users, 0660},
      {"by its owner, not in its group", true, {}, 0, &aclOfNoGroup, nobody.gid, 0660},
      {"by root where the file system takes no attributes", false, {}, kNoAttributes, nullptr, users, 0640},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Put("voices/voice.wav", "old");
    ASSERT_EQ(chown(path.c_str(), nobody.uid, users), 0);
    ASSERT_EQ(chmod(path.c_str(), 0660), 0);
    ASSERT_EQ(setxattr(path.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0), 0);
    ASSERT_EQ(setxattr(path.c_str(), "user.comment", "take 3", 6, 0), 0);
    const auto save = [&] { EXPECT_TRUE(Save(path, "new")) << StreamWriteError(); };
    if (c.asNobody)
      AsOrdinaryUser(save, c.groups);
    else
      EXPECT_TRUE(InChild(c.faults, save));
    struct stat st;
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(Get("voices/voice.wav"), "new");
    EXPECT_EQ(st.st_uid, nobody.uid);
    EXPECT_EQ(st.st_gid, c.group);
    EXPECT_EQ(st.st_mode & 07777, c.mode) << std::oct << (st.st_mode & 07777);
    EXPECT_EQ(GetAttr(path, "system.posix_acl_access"), c.acl ? *c.acl : "(none)");
    EXPECT_EQ(GetAttr(path, "user.comment"), c.acl ? "take 3" : "(none)");
  }

  // The folder's default ACL: a file that had no ACL keeps having none, a new file gets it.
  ASSERT_EQ(setxattr(Path("voices").c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0);
  Put("voices/plain.wav", "old");
  ASSERT_EQ(chmod(Path("voices/plain.wav").c_str(), 0600), 0);
  ASSERT_EQ(removexattr(Path("voices/plain.wav").c_str(), "system.posix_acl_access"), 0);
  const mode_t umaskWas = umask(022);
  EXPECT_TRUE(Save(Path("voices/plain.wav"), "new"));
  EXPECT_TRUE(Save(Path("voices/new.wav"), "new"));
  umask(umaskWas);
  struct stat st;
  ASSERT_EQ(stat(Path("voices/plain.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(GetAttr(Path("voices/plain.wav"), "system.posix_acl_access"), "(none)");
  ASSERT_EQ(stat(Path("voices/new.wav").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u) << std::oct << (st.st_mode & 07777);
  EXPECT_EQ(GetAttr(Path("voices/new.wav"), "system.posix_acl_access"), acl);
}

// A file system of its own, small, where the test may make one: ext4 of 1 KiB blocks in a file,
// mounted on a loop device. Unmounted when it goes.
class SmallExt4 {
 public:
  explicit SmallExt4(const std::string& at) : image_(at + ".img"), folder_(at) {
    mounted_ = mkdir(folder_.c_str(), 0755) == 0 &&
               std::system(("truncate -s 4M '" + image_ + "' && mkfs.ext4 -q -F -b 1024 '" + image_ +
                            "' >/dev/null 2>&1 && mount -o loop '" + image_ + "' '" + folder_ + "' 2>/dev/null")
                               .c_str()) == 0;
  }
  ~SmallExt4() {
    if (mounted_) std::system(("umount '" + folder_ + "'").c_str());
    unlink(image_.c_str());
  }
  bool Mounted() const { return mounted_; }

 private:
  std::string image_, folder_;
  bool mounted_ = false;
};

// Gives the file at `path` attributes until even the smallest finds no room: first of `value` bytes,
// then of none. Their names and values; none where the file system sets no limit below 64 KiB.
std::vector<std::pair<std::string, std::string>> FillAttributes(const std::string& path, size_t value) {
  std::vector<std::pair<std::string, std::string>> given;
  size_t bytes = 0;
  for (size_t size : {value, size_t{0}}) {
    for (;;) {
      const std::string name = "user.a" + std::to_string(given.size());
      const std::string v(size, static_cast<char>('a' + given.size() % 26));
      if (setxattr(path.c_str(), name.c_str(), v.data(), v.size(), XATTR_CREATE) != 0) break;
      given.emplace_back(name, v);
      bytes += name.size() + v.size();
      if (bytes > (64 << 10)) return {};
    }
    if (errno != ENOSPC && errno != E2BIG) return {};
  }
  return given;
}

// A file whose attribute space is full (on ext4 all of a file's attributes share one block) keeps
// every one of them when saved: the save's own mark on the new file never takes the room of one,
// whether the file is unnamed while written or named from the start, saved by root or its owner.
TEST_F(StreamsTest, AFileWhoseAttributeSpaceIsFullKeepsEveryAttribute) {
  ASSERT_EQ(geteuid(), 0u) << "a file system of its own needs root to mount";
  ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
  const SmallExt4 small(Path("small"));
  struct Place {
    const char* what;
    std::string folder;
  };
  std::vector<Place> places = {{"this folder's file system", dir}};
  if (small.Mounted()) places.push_back({"ext4 of 1 KiB blocks", Path("small")});
  struct Case {
    const char* what;
    bool asOwner;
    unsigned faults;
  } cases[] = {
      {"unnamed, by root", false, 0},
      {"named, by root", false, kNoUnnamedFiles},
      {"unnamed, by its owner", true, 0},
  };
  int filled = 0;
  for (const Place& place : places) {
    SCOPED_TRACE(place.what);
    ASSERT_EQ(chmod(place.folder.c_str(), 0777), 0);
    const std::string path = place.folder + "/voice.wav";
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      unlink(path.c_str());
      std::ofstream(path) << "old";
      ordinaryuser::Give(path);
      const auto given = FillAttributes(path, 100);
      if (given.empty()) break;  // no limit here
      ++filled;
      const auto save = [&] { EXPECT_TRUE(Save(path, "new")) << StreamWriteError(); };
      if (c.asOwner)
        AsOrdinaryUser(save);
      else
        EXPECT_TRUE(InChild(c.faults, save));
      std::ifstream in(path);
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "new");
      int kept = 0;
      for (const auto& [name, value] : given) kept += GetAttr(path, name.c_str()) == value;
      EXPECT_EQ(kept, static_cast<int>(given.size()));
      EXPECT_LT(getxattr(path.c_str(), "user.corvane.unfinished", nullptr, 0), 0) << "still marked";
    }
    unlink(path.c_str());
  }
  if (filled == 0) GTEST_SKIP() << "no file system here limits a file's attributes";
}

}  // namespace
