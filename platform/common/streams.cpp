// Byte streams over files, little-endian. Reading past the end returns zeros and sets the error flag.
// A write stream writes a new file beside its target and puts it in the target's place only when every
// write, the flush, the sync and the close succeeded; a failed save never destroys the file that was
// there. Where no new file can be made (a folder closed to new files) nothing is written: the target
// is never written in place, since a write that fails there (a full disk, the file-size limit) has
// already destroyed the old contents, and writing them back would meet the same full disk or limit.
//
// A save works on handles from its first look to the rename: it walks the path one name at a time,
// following symbolic links itself (its folders' links too) by the system's rule for links in sticky,
// world-writable folders, whatever the machine's setting, and keeps a handle to the folder it arrives
// in and to the file it finds there. The new file is made, named and renamed relative to that folder,
// and takes its owner, mode and attributes from that file. A name swapped for a link or another
// folder meanwhile sends nothing elsewhere and lends the file nothing of another's: the voice lands in
// the folder the save looked at, or the save is refused. By the same rule, a file found in such a
// folder that neither the saver nor the folder's owner owns is not replaced: the save is refused.
//
// The new file has no name while it is written and synced (O_TMPFILE): a save killed then leaves
// nothing behind. It is named only when complete, with a temporary name cut to fit the folder's name
// length, and renamed onto the target at once. Where the file system makes no unnamed files, the
// temporary name is given at the start instead. Either way the writer holds a lock on its file and
// marks it with an attribute of its own (kUnfinished) before it can be seen by name, and the next save
// of the same file removes only marked, unlocked files of its temporary names: what a killed save
// left, never a user's own file of such a name nor the file of a save still running. The mark yields
// to the old file's own attributes where they share too little room.
//
// The replacement keeps the old file's owner, group, mode, access ACL and extended attributes as far
// as the saver may give them; where the group cannot be kept, the saver's group gets no more than
// others had. A new file gets what a plain create with mode 0666 gets (the umask or the folder's
// default ACL).
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform.h"
#include "streams_internal.h"

struct TStreamObj {
  std::FILE* file = nullptr;
  bool writing = false;
  bool error = false;
  bool unnamed = false;  // write streams: the file has no name until it is complete
  int dir = -1;          // write streams: a handle to the folder the file goes into
  int old = -1;          // write streams: a handle (O_PATH) to the file it replaces, -1 for a new file
  std::string name;      // write streams: the name it goes under in that folder
  std::string prefix;    // write streams: the temporary names' start, cut to fit the folder
  std::string temp;      // write streams: the file's temporary name in the folder, once it has one
  int lock = -1;         // write streams: holds the file's lock (and the file) until it is in place
  long long size = 0;    // read streams: the file's size at open, from the fstat of its handle
  std::string path;      // read streams: the path it was opened by
  int failure = 0;       // write streams: the errno of the first write that failed

  ~TStreamObj();
  int Close();
};

namespace {

// Marks a file as a save's own until it is in place: the next save removes only such files.
constexpr char kUnfinished[] = "user.corvane.unfinished";
constexpr char kAccessAcl[] = "system.posix_acl_access";

std::string& WriteErrorText() {
  static std::string text;
  return text;
}

// Records why a write stream failed and hands back `result`.
template <class T>
T Failed(int err, T result) {
  WriteErrorText() = std::strerror(err != 0 ? err : EIO);
  return result;
}

// A file descriptor closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { Reset(); }
  int get() const { return fd_; }
  void Reset(int fd = -1) {
    if (fd_ >= 0) {
      const int err = errno;
      close(fd_);
      errno = err;
    }
    fd_ = fd;
  }
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// The name of the file behind a descriptor, for the calls that take only names.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The system's rule for what is found in sticky, world-writable folders such as /tmp: a link there is
// followed, and a file there is replaced, only by its owner, or where its owner owns the folder it was
// found in. Otherwise another user could plant a link that makes the saver create or replace a file of
// the link's choosing, or a file whose owner and mode the replacement would keep: root's voice in a
// file of theirs, set-user-id if they liked. The system applies it only where it is switched on
// (fs.protected_symlinks, fs.protected_regular), and a rename goes around the second.
bool MayUse(const struct stat& found, int folder) {
  if (found.st_uid == geteuid()) return true;
  struct stat f;
  if (fstat(folder, &f) != 0) return false;
  if ((f.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return f.st_uid == found.st_uid;
}

// Where a save of `path` puts its file: a handle to the folder, the name in it, and a handle to the
// file found under that name (-1 where there is none yet), with what it was when found.
struct Place {
  Fd dir;
  std::string name;
  Fd file;
  struct stat st = {};
};

// Walks `path` one name at a time, each looked up in the handle of the folder before it and never
// through a link, so that what is found is what is used. Links are followed here, one at a time and
// by the rule above against the folder they were found in, as the kernel resolves a path: relative to
// their folder, ".." the physical parent, at most 40 links (ELOOP). A link at the end that leads
// nowhere gives the place its save creates, so saving through a link keeps the link. False (errno
// set) where the path cannot be saved to: missing or no folder part-way, a folder at the end (EISDIR),
// a link the rule forbids (EACCES).
bool Walk(const std::string& path, Place& at) {
  std::vector<std::string> todo;  // the names still to walk, the next one last
  const auto push = [&todo](const std::string& p) {
    std::vector<std::string> names;
    for (size_t from = 0; from <= p.size();) {
      const size_t slash = std::min(p.find('/', from), p.size());
      if (slash > from) names.push_back(p.substr(from, slash - from));
      from = slash + 1;
    }
    todo.insert(todo.end(), names.rbegin(), names.rend());
  };
  Fd folder(open(path[0] == '/' ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (folder.get() < 0) return false;
  push(path);
  int links = 0;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      folder.Reset(openat(folder.get(), "..", O_PATH | O_DIRECTORY | O_CLOEXEC));
      if (folder.get() < 0) return false;
      continue;
    }
    Fd found(openat(folder.get(), name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
    struct stat st;
    if (found.get() < 0) {
      if (errno != ENOENT || !todo.empty()) return false;
      at.dir.Reset(folder.Release());
      at.name = name;
      return true;
    }
    if (fstat(found.get(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) {
      if (++links > 40) {
        errno = ELOOP;
        return false;
      }
      if (!MayUse(st, folder.get())) {
        errno = EACCES;
        return false;
      }
      // Read from the handle: the link whose owner was checked, whatever the name holds now.
      std::vector<char> to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
      const ssize_t n = readlinkat(found.get(), "", to.data(), to.size());
      if (n < 0) return false;
      if (n == 0) {
        errno = ENOENT;
        return false;
      }
      if (static_cast<size_t>(n) >= to.size()) {  // it grew: a different link now, never the one checked
        errno = EAGAIN;
        return false;
      }
      const std::string target(to.data(), static_cast<size_t>(n));
      if (target[0] == '/') {
        folder.Reset(open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
        if (folder.get() < 0) return false;
      }
      push(target);
      continue;
    }
    if (todo.empty()) {
      if (S_ISDIR(st.st_mode)) break;
      at.dir.Reset(folder.Release());
      at.name = name;
      at.file.Reset(found.Release());
      at.st = st;
      return true;
    }
    if (!S_ISDIR(st.st_mode)) {
      errno = ENOTDIR;
      return false;
    }
    folder.Reset(found.Release());
  }
  errno = EISDIR;  // the path ends in a folder
  return false;
}

constexpr char kNameChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// Six characters of the temporary names' alphabet, picked at random.
std::string TempSuffix() {
  unsigned char r[6] = {};
  if (getrandom(r, sizeof r, 0) != static_cast<ssize_t>(sizeof r)) {
    static unsigned n = 0;
    const unsigned long long v =
        (static_cast<unsigned long long>(getpid()) << 20) ^ ++n ^ reinterpret_cast<uintptr_t>(&n);
    for (int i = 0; i < 6; ++i) r[i] = static_cast<unsigned char>(v >> (i * 7));
  }
  std::string s(6, 'A');
  for (int i = 0; i < 6; ++i) s[static_cast<size_t>(i)] = kNameChars[r[i] % (sizeof kNameChars - 1)];
  return s;
}

bool IsTempSuffix(const char* s) {
  for (int i = 0; i < 6; ++i)
    if (s[i] == '\0' || std::strchr(kNameChars, s[i]) == nullptr) return false;
  return s[6] == '\0';
}

// Removes what killed saves of this target left in the folder `dir`: only regular files of exactly the
// temporary names' pattern (`prefix` + six characters) with one name, that carry the writer's mark and
// that no writer holds locked (a running save keeps its lock; a killed one's went with it).
void RemoveLeftovers(int dir, const std::string& prefix) {
  DIR* d = fdopendir(openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || !IsTempSuffix(e->d_name + prefix.size()))
      continue;
    struct stat named, opened;
    if (fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1)
      continue;
    // A leftover has the mode of the file it was to replace, which the saver may write but not read.
    Fd fd(openat(dir, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) fd.Reset(openat(dir, e->d_name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0) continue;
    // Still the same file once locked: not one renamed into place meanwhile and another made under the name.
    if (fstat(fd.get(), &opened) == 0 && SameFile(opened, named) && fgetxattr(fd.get(), kUnfinished, nullptr, 0) >= 0 &&
        flock(fd.get(), LOCK_EX | LOCK_NB) == 0 && fstatat(dir, e->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        SameFile(named, opened))
      unlinkat(dir, e->d_name, 0);
  }
  closedir(d);
}

// Fills `out` with what `read(buffer, size)` gives, the size first asked with no buffer, and asks again
// where it grew in between; false where it fails.
template <class Read>
bool ReadSized(std::vector<char>& out, Read read) {
  for (int tries = 0; tries < 4; ++tries) {
    const ssize_t size = read(nullptr, 0);
    if (size < 0) return false;
    out.resize(static_cast<size_t>(size));
    const ssize_t got = read(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<size_t>(got));
      return true;
    }
    if (errno != ERANGE) return false;
  }
  return false;
}

// The extended attributes of the file behind an O_PATH handle, which the attribute calls do not take:
// read through its name in /proc, or where there is none, through a descriptor opened anew on its
// folder and name that is checked to be the same file.
class Attributes {
 public:
  Attributes(int file, int dir, const std::string& name) {
    struct stat want, got;
    if (fstat(file, &want) != 0) return;
    path_ = ProcPath(file);
    if (stat(path_.c_str(), &got) == 0 && SameFile(got, want)) return;
    path_.clear();
    for (int how : {O_RDONLY, O_WRONLY}) {
      fd_.Reset(openat(dir, name.c_str(), how | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
      if (fd_.get() >= 0 && fstat(fd_.get(), &got) == 0 && SameFile(got, want)) return;
      fd_.Reset();
    }
  }
  // The names, each ending in '\0'.
  std::vector<char> Names() const {
    std::vector<char> names;
    if (!ReadSized(names, [&](char* to, size_t size) {
          return !path_.empty() ? listxattr(path_.c_str(), to, size) : flistxattr(fd_.get(), to, size);
        }))
      names.clear();
    return names;
  }
  // The value of `name`; false where the file has none or it cannot be read.
  bool Get(const char* name, std::vector<char>& value) const {
    return ReadSized(value, [&](char* to, size_t size) {
      return !path_.empty() ? getxattr(path_.c_str(), name, to, size) : fgetxattr(fd_.get(), name, to, size);
    });
  }

 private:
  std::string path_;
  Fd fd_;
};

constexpr unsigned kAclGroupObj = 0x04, kAclMask = 0x10;

// Calls `entry(tag, permissions)` for each entry of an access ACL as the kernel stores it (a version,
// then entries of a 16-bit tag, 16-bit permissions and an id, little-endian), the permissions' low
// byte handed by reference; false for a value that is no such ACL.
template <class Acl, class Entry>
bool ForEachAclEntry(Acl& acl, Entry entry) {
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0) return false;
  for (size_t at = 4; at < acl.size(); at += 8)
    entry(static_cast<unsigned>(static_cast<unsigned char>(acl[at]) | (static_cast<unsigned char>(acl[at + 1]) << 8)),
          acl[at + 2]);
  return true;
}

// The permission bits an access ACL gives the owning group: its group entry within the mask. -1 for a
// value that is no such ACL.
int OwningGroupBits(const std::vector<char>& acl) {
  int group = -1, mask = 7;
  const bool isAcl = ForEachAclEntry(acl, [&](unsigned tag, char perm) {
    if (tag == kAclGroupObj) group = perm & 7;
    if (tag == kAclMask) mask = perm & 7;
  });
  return !isAcl || group < 0 ? -1 : group & mask;
}

// Limits the owning-group entry of an access ACL to the permission bits `bits`.
void LimitOwningGroup(std::vector<char>& acl, unsigned bits) {
  ForEachAclEntry(acl, [&](unsigned tag, char& perm) {
    if (tag == kAclGroupObj) perm = static_cast<char>(static_cast<unsigned char>(perm) & (~7u | bits));
  });
}

// Gives the complete new file `fd` the owner, group, mode, access ACL and extended attributes of the
// file it replaces (the handle `old`, found as `name` in the folder `dir`). A new file keeps what its
// creation gave it. Root may keep any owner; others may keep the group when it is one of theirs, else
// the file is theirs. Set-user-id and set-group-id are kept only with the owner or group they were
// for, and a group the file could not keep was "others" to the old file: the group it gets has no more
// than others had. The order matters: a change of owner clears those bits and may drop security
// attributes, so it comes first; the ACL's mask is the mode's group bits, so the ACL comes after the
// mode. Until the ACL is in place the group bits are those of the ACL's owning-group entry, so where
// it cannot be kept no one gains access.
void KeepOwnerModeAndAttributes(int fd, int old, int dir, const std::string& name) {
  struct stat was, now;
  if (old < 0 || fstat(old, &was) != 0) return;
  if (fchown(fd, was.st_uid, was.st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), was.st_gid);
  if (fstat(fd, &now) != 0) return;  // keeps the file's private creation mode
  const bool groupKept = now.st_gid == was.st_gid;
  const mode_t others = was.st_mode & S_IRWXO;
  mode_t mode = was.st_mode & 07777;
  if (now.st_uid != was.st_uid) mode &= ~S_ISUID;
  if (!groupKept) mode = (mode & ~(S_ISGID | S_IRWXG)) | (mode & S_IRWXG & (others << 3));
  const Attributes from(old, dir, name);
  const std::vector<char> names = from.Names();
  std::vector<char> acl;
  const bool hasAcl = from.Get(kAccessAcl, acl);
  if (hasAcl && !groupKept) LimitOwningGroup(acl, others);
  const int groupBits = hasAcl ? OwningGroupBits(acl) : -1;
  if (hasAcl) mode = (mode & ~S_IRWXG) | (groupBits >= 0 ? static_cast<mode_t>(groupBits) << 3 : 0);
  // A file that had no ACL gets none from its folder's default ACL either; gone first, it takes no
  // room from the attributes that follow.
  if (!hasAcl) fremovexattr(fd, kAccessAcl);
  fchmod(fd, mode);
  // The mark would take room the old file's own attributes may need (on ext4 they share one block):
  // it goes while they are copied, and comes back after where there is room for it.
  fremovexattr(fd, kUnfinished);
  std::vector<char> value;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* attribute = names.data() + at;
    if (std::strcmp(attribute, kUnfinished) == 0) continue;
    if (std::strcmp(attribute, kAccessAcl) == 0)
      value = acl;
    else if (!from.Get(attribute, value))
      continue;
    fsetxattr(fd, attribute, value.data(), value.size(), 0);  // what the saver may not set stays behind
  }
}

// Whether the unnamed file `fd` can be given a name: through /proc, or directly where the saver may.
bool CanName(int fd) {
  struct stat a, b;
  return (stat(ProcPath(fd).c_str(), &a) == 0 && fstat(fd, &b) == 0 && SameFile(a, b)) || geteuid() == 0;
}

// Gives the unnamed file `fd` a free temporary name in the folder `dir`; the name, or "" (errno set).
std::string GiveName(int fd, int dir, const std::string& prefix) {
  const std::string self = ProcPath(fd);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = prefix + TempSuffix();
    if (linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno == ENOENT && linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0) return name;
    if (errno != EEXIST) return "";
  }
  errno = EEXIST;
  return "";
}

size_t Read(const TStream& s, void* buffer, size_t count) {
  if (count == 0) return 0;
  if (!s || !s->file || s->writing) {
    std::memset(buffer, 0, count);
    if (s) s->error = true;
    return 0;
  }
  const size_t got = std::fread(buffer, 1, count, s->file);
  if (got < count) {
    std::memset(static_cast<char*>(buffer) + got, 0, count - got);
    s->error = true;
  }
  return got;
}

size_t Write(const TStream& s, const void* buffer, size_t count) {
  if (!s) return 0;
  if (!s->file || !s->writing) {
    s->error = true;
    return 0;
  }
  if (count == 0) return 0;
  const size_t put = std::fwrite(buffer, 1, count, s->file);
  if (put < count) {
    if (!s->error) s->failure = errno;
    s->error = true;
  }
  return put;
}

}  // namespace

TStreamObj::~TStreamObj() {
  // A stream dropped without CloseStream still saves what was written, unless something failed.
  if (file) Close();
}

int TStreamObj::Close() {
  if (!file) return 0;
  std::FILE* f = file;
  file = nullptr;
  if (!writing) {
    std::fclose(f);
    return 1;
  }
  bool ok = !error;
  int err = failure;
  auto fail = [&] {
    if (ok) err = errno;
    ok = false;
  };
  if (std::fflush(f) != 0 || std::ferror(f)) fail();
  if (ok && fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS) fail();
  if (std::fclose(f) != 0) fail();
  // Owner and mode only now: a named file that a kill during the sync leaves is the saver's own.
  if (ok) {
    KeepOwnerModeAndAttributes(lock, old, dir, name);
    // Marked again (or, unnamed, first) only now that the old file's attributes have had their room;
    // where the mark finds none, a kill in the moment before the rename leaves an unmarked file, which
    // no save removes.
    fsetxattr(lock, kUnfinished, "", 0, 0);
  }
  if (ok && unnamed) {
    temp = GiveName(lock, dir, prefix);
    if (temp.empty()) fail();
  }
  if (ok && renameat(dir, temp.c_str(), dir, name.c_str()) != 0) fail();
  if (!ok && !temp.empty()) unlinkat(dir, temp.c_str(), 0);
  // After the rename, so that until then a kill leaves a file the next save knows as a leftover.
  if (ok) fremovexattr(lock, kUnfinished);
  temp.clear();
  for (int* fd : {&lock, &dir, &old}) {
    if (*fd >= 0) close(*fd);
    *fd = -1;
  }
  if (!ok) {
    error = true;
    return Failed(err, 0);
  }
  WriteErrorText().clear();
  return 1;
}

TStream ReadStream(const std::string& path) {
  // Non-blocking open and a type check on the handle, so a pipe or device named like a file (or swapped
  // in for one at any moment) cannot hang the program: whatever is read of the file is read through
  // this one handle, and is the regular file checked here.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return nullptr;
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  std::FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return nullptr;
  }
  auto s = std::make_shared<TStreamObj>();
  s->file = f;
  s->size = st.st_size;
  s->path = path;
  return s;
}

int StreamDescriptor(const TStream& s) { return s && s->file && !s->writing ? fileno(s->file) : -1; }

const std::string& StreamOpenedAs(const TStream& s) {
  static const std::string none;
  return s && !s->writing ? s->path : none;
}

TStream WriteStream(const std::string& path) {
  WriteErrorText().clear();
  if (path.empty()) return Failed(ENOENT, TStream());
  Place at;
  if (!Walk(path, at)) return Failed(errno, TStream());
  const bool exists = at.file.get() >= 0;
  if (exists && !S_ISREG(at.st.st_mode)) {
    // Never write through to a pipe or device.
    WriteErrorText() = "Not a regular file";
    return nullptr;
  }
  // Judged on the file found, whose owner and mode the replacement would take.
  if (exists && !MayUse(at.st, at.dir.get())) return Failed(EACCES, TStream());
  // A write-protected file stays protected: replacing it through its folder would bypass that. Asked
  // of the file found, through its name in /proc; of its name in the folder where there is no /proc.
  if (exists && access(ProcPath(at.file.get()).c_str(), W_OK) != 0 &&
      (errno != ENOENT || faccessat(at.dir.get(), at.name.c_str(), W_OK, AT_SYMLINK_NOFOLLOW) != 0))
    return Failed(errno, TStream());

  // A name the folder cannot hold is refused before anything is written.
  const long max = fpathconf(at.dir.get(), _PC_NAME_MAX);
  const size_t nameMax = max > 0 ? static_cast<size_t>(max) : 255;
  if (at.name.size() > nameMax) return Failed(ENAMETOOLONG, TStream());
  const size_t suffix = std::strlen(".tmp.XXXXXX");
  const size_t room = nameMax > suffix + 1 ? nameMax - suffix - 1 : 0;
  std::string prefix = ".";
  prefix.append(at.name, 0, room).append(".tmp.");
  // Before this save adds its own, so the space a killed save of this file took is there again.
  RemoveLeftovers(at.dir.get(), prefix);

  // Mode 0666 as any new file: the umask or the folder's default ACL decides, and a replaced file's
  // mode is given when complete. An unnamed file can be read only through this process meanwhile.
  int fd = openat(at.dir.get(), ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
  const bool unnamed = fd >= 0 && CanName(fd);
  if (fd >= 0 && !unnamed) close(fd);
  std::string temp;
  if (!unnamed) {
    // Only a file system that makes no unnamed files (or a system without /proc) gets a named one.
    if (fd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return Failed(errno, TStream());
    // Private while written when it replaces a file; as any new file otherwise.
    const mode_t mode = exists ? 0600 : 0666;
    fd = -1;
    for (int tries = 0; tries < 100 && fd < 0; ++tries) {
      temp = prefix + TempSuffix();
      fd = openat(at.dir.get(), temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failed(errno, TStream());
  }
  // The lock, and for a named file the mark, come before another save can see the file by name, or at
  // once after, where only the mark then tells the next save that the file is a save's own; the lock
  // then tells it that this save is still running. An unnamed file is marked when it is named. The
  // lock belongs to the open file, which a second descriptor keeps open past the stream's close until
  // the rename. Where the file system takes no locks or no attributes of users, leftovers there are
  // never removed.
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* f = lock >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    const int err = errno;
    close(fd);
    if (!temp.empty()) unlinkat(at.dir.get(), temp.c_str(), 0);
    if (lock >= 0) close(lock);
    return Failed(err, TStream());
  }
  flock(lock, LOCK_EX | LOCK_NB);
  auto s = std::make_shared<TStreamObj>();
  if (!unnamed) fsetxattr(lock, kUnfinished, "", 0, 0);
  s->file = f;
  s->writing = true;
  s->unnamed = unnamed;
  s->dir = at.dir.Release();
  s->old = at.file.Release();
  s->name = at.name;
  s->prefix = prefix;
  s->temp = temp;
  s->lock = lock;
  return s;
}

const std::string& StreamWriteError() { return WriteErrorText(); }

TStream ReadFile(const std::string& path) { return ReadStream(path); }
TStream WriteFile(const std::string& path) { return WriteStream(path); }

int ReadByte(const TStream& s) {
  unsigned char b[1];
  Read(s, b, 1);
  return b[0];
}

int ReadShort(const TStream& s) {
  unsigned char b[2];
  Read(s, b, 2);
  return b[0] | (b[1] << 8);
}

int ReadInt(const TStream& s) {
  unsigned char b[4];
  Read(s, b, 4);
  const uint32_t v = uint32_t{b[0]} | (uint32_t{b[1]} << 8) | (uint32_t{b[2]} << 16) | (uint32_t{b[3]} << 24);
  return static_cast<int32_t>(v);
}

std::string ReadString(const TStream& s, int length) {
  if (length <= 0) return "";
  std::string out;
  // Read in pieces so a corrupt length field costs no more memory than the file holds.
  char buf[4096];
  int left = length;
  while (left > 0) {
    const size_t want = static_cast<size_t>(left < 4096 ? left : 4096);
    const size_t got = Read(s, buf, want);
    out.append(buf, got);
    if (got < want) break;
    left -= static_cast<int>(want);
  }
  return out;
}

int ReadBytes(const TStream& s, void* buffer, int count) {
  if (count <= 0 || buffer == nullptr) return 0;
  return static_cast<int>(Read(s, buffer, static_cast<size_t>(count)));
}

std::string ReadLine(const TStream& s) {
  std::string line;
  if (!s || !s->file || s->writing) {
    if (s) s->error = true;
    return line;
  }
  int c = std::fgetc(s->file);
  if (c == EOF) {
    s->error = true;
    return line;
  }
  while (c != EOF && c != '\n' && c != 0) {
    if (c != '\r') line.push_back(static_cast<char>(c));
    c = std::fgetc(s->file);
  }
  return line;
}

int WriteByte(const TStream& s, int value) {
  const unsigned char b[1] = {static_cast<unsigned char>(value)};
  return static_cast<int>(Write(s, b, 1));
}

int WriteShort(const TStream& s, int value) {
  const unsigned char b[2] = {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8)};
  return static_cast<int>(Write(s, b, 2));
}

int WriteInt(const TStream& s, int value) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char b[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                              static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 24)};
  return static_cast<int>(Write(s, b, 4));
}

int WriteString(const TStream& s, const std::string& text) {
  return static_cast<int>(Write(s, text.data(), text.size()));
}

int WriteBytes(const TStream& s, const void* buffer, int count) {
  if (count <= 0 || buffer == nullptr) return 0;
  return static_cast<int>(Write(s, buffer, static_cast<size_t>(count)));
}

int WriteLine(const TStream& s, const std::string& line) {
  const std::string withEnd = line + "\r\n";
  return static_cast<int>(Write(s, withEnd.data(), withEnd.size()));
}

int SeekStream(const TStream& s, long long position) {
  if (!s || !s->file) return 0;
  if (position < 0 || fseeko(s->file, static_cast<off_t>(position), SEEK_SET) != 0) {
    s->error = true;
    const long long at = StreamPos(s);
    return static_cast<int>(at > INT_MAX ? INT_MAX : at);
  }
  return static_cast<int>(position > INT_MAX ? INT_MAX : position);
}

long long StreamPos(const TStream& s) {
  if (!s || !s->file) return 0;
  const off_t p = ftello(s->file);
  return p < 0 ? 0 : static_cast<long long>(p);
}

long long StreamSize(const TStream& s) {
  if (!s || !s->file) return 0;
  if (!s->writing) return s->size;
  if (std::fflush(s->file) != 0) s->error = true;
  struct stat st;
  if (fstat(fileno(s->file), &st) != 0) return 0;
  return static_cast<long long>(st.st_size);
}

int Eof(const TStream& s) {
  if (!s || !s->file) return 1;
  if (s->writing) return 1;
  return StreamPos(s) >= s->size ? 1 : 0;
}

int StreamError(const TStream& s) { return (!s || s->error) ? 1 : 0; }

int CloseStream(const TStream& s) {
  if (!s) return 0;
  return s->Close();
}

int CloseFile(const TStream& s) { return CloseStream(s); }
