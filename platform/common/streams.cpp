// Byte streams over files, little-endian. Reading past the end returns zeros and sets the error flag.
// A write stream writes a new file beside its target and puts it in the target's place only when every
// write, the flush, the sync and the close succeeded; a failed save never destroys the file that was
// there. Where no new file can be made (a folder closed to new files) nothing is written: the target
// is never written in place, since a write that fails there (a full disk, the file-size limit) has
// already destroyed the old contents, and writing them back would meet the same full disk or limit.
//
// The new file has no name while it is written and synced (O_TMPFILE): a save killed then leaves
// nothing behind. It is named only when complete, with a temporary name cut to fit the folder's name
// length, and renamed onto the target at once. Where the file system makes no unnamed files, the
// temporary name is given at the start instead. Either way the writer holds a lock on its file and
// marks it with an attribute of its own (kUnfinished) before it has a name or right after, and the
// next save of the same file removes only marked, unlocked files of its temporary names: what a killed
// save left, never a user's own file of such a name nor the file of a save still running.
//
// The replacement keeps the old file's owner, group, mode, access ACL and extended attributes as far
// as the saver may give them; a new file gets what a plain create with mode 0666 gets (the umask or
// the folder's default ACL). A save follows symbolic links itself, one at a time and its folders' links
// too, so it applies the system's rule for links in sticky, world-writable folders itself as well,
// whatever the machine's setting.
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

struct TStreamObj {
  std::FILE* file = nullptr;
  bool writing = false;
  bool error = false;
  bool unnamed = false;  // write streams: the file has no name until it is complete
  std::string target;    // the file a write stream replaces
  std::string dir;       // write streams: the target's folder ("" for the current one)
  std::string prefix;    // write streams: the temporary names' start, cut to fit the folder
  std::string temp;      // write streams: the file's temporary name, once it has one
  int lock = -1;         // write streams: holds the file's lock (and the file) until it is in place
  long long size = 0;    // read streams: the file's size at open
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

// The longest file name the folder takes.
size_t NameMax(const std::string& dir) {
  const long max = pathconf(dir.empty() ? "." : dir.c_str(), _PC_NAME_MAX);
  return max > 0 ? static_cast<size_t>(max) : 255;
}

// The folder holding `path`, with its slash ("" for the current folder).
std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The system's rule for links in sticky, world-writable folders such as /tmp: such a link is followed
// only by its owner, or where its owner owns the folder. Otherwise another user could plant a link
// there that makes the saver create or replace a file of the link's choosing.
bool MayFollow(const std::string& link, const struct stat& st) {
  if (st.st_uid == geteuid()) return true;
  const std::string dir = FolderOf(link);
  struct stat folder;
  if (stat(dir.empty() ? "." : dir.c_str(), &folder) != 0) return false;
  if ((folder.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  return folder.st_uid == st.st_uid;
}

// The path `path` names with every link on the way followed, its folders' links too, so saving
// through a link keeps the link; also a link that leads nowhere, whose save creates the file it names.
// Each link is checked by the rule above before it is followed, as the kernel would check it while
// resolving the path. Empty (errno ELOOP) past 40 links, as the kernel counts, and (errno EACCES) for
// a link the rule does not let the saver follow. A name that is missing or no folder part-way is left
// as it stands, for the save to fail on.
std::string ResolveLink(const std::string& path) {
  std::vector<std::string> todo;  // the names still to walk, the next one last
  const auto push = [&todo](const std::string& p) {
    std::vector<std::string> names;
    for (size_t at = 0; at <= p.size();) {
      const size_t slash = std::min(p.find('/', at), p.size());
      if (slash > at) names.push_back(p.substr(at, slash - at));
      at = slash + 1;
    }
    todo.insert(todo.end(), names.rbegin(), names.rend());
  };
  const auto under = [](const std::string& folder, const std::string& name) {
    return folder.empty() ? name : folder.back() == '/' ? folder + name : folder + "/" + name;
  };
  std::string done = path[0] == '/' ? "/" : "";  // walked so far, free of links ("" is the current folder)
  push(path);
  int links = 0;
  while (!todo.empty()) {
    const std::string name = todo.back();
    todo.pop_back();
    if (name == ".") continue;
    if (name == "..") {
      // `done` holds no links, so its parent is the folder above it.
      const size_t slash = done.rfind('/');
      if (done.empty() || done == ".." || (done.size() >= 3 && done.compare(done.size() - 3, 3, "/..") == 0))
        done = under(done, "..");
      else if (done != "/")
        done = slash == std::string::npos ? "" : slash == 0 ? "/" : done.substr(0, slash);
      continue;
    }
    const std::string next = under(done, name);
    struct stat st;
    const bool found = lstat(next.c_str(), &st) == 0;
    if (!found || !S_ISLNK(st.st_mode)) {
      done = next;
      if (todo.empty() || (found && S_ISDIR(st.st_mode))) continue;
      // Missing or not a folder part-way: the rest stays as it stands, for the save to fail on.
      for (auto it = todo.rbegin(); it != todo.rend(); ++it) done = under(done, *it);
      return done;
    }
    if (++links > 40) {
      errno = ELOOP;
      return "";
    }
    if (!MayFollow(next, st)) {
      errno = EACCES;
      return "";
    }
    std::vector<char> to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(next.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) {  // changed under us: the save's own opens decide
      done = next;
      continue;
    }
    const std::string target(to.data(), static_cast<size_t>(n));
    if (target[0] == '/') done.assign(1, '/');  // (assigning the literal trips a false -Wrestrict in GCC 12 at -O3)
    push(target);
  }
  return done.empty() ? "." : done;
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

// Removes what killed saves of this target left in `dir`: only regular files of exactly the temporary
// names' pattern (`prefix` + six characters) with one name, that carry the writer's mark and that no
// writer holds locked (a running save keeps its lock; a killed one's went with it).
void RemoveLeftovers(const std::string& dir, const std::string& prefix) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || !IsTempSuffix(e->d_name + prefix.size()))
      continue;
    const std::string path = dir + e->d_name;
    struct stat named, opened;
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_nlink != 1) continue;
    // A leftover has the mode of the file it was to replace, which the saver may write but not read.
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Still the same file once locked: not one renamed into place meanwhile and another made under the name.
    if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        fgetxattr(fd, kUnfinished, nullptr, 0) >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino)
      unlink(path.c_str());
    close(fd);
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

// The value of attribute `name` of the file at `path` (not following a last link); false where it has none.
bool GetAttribute(const std::string& path, const char* name, std::vector<char>& value) {
  return ReadSized(value, [&](char* to, size_t size) { return lgetxattr(path.c_str(), name, to, size); });
}

// The names of the attributes of the file at `path`, each ending in '\0'.
std::vector<char> AttributeNames(const std::string& path) {
  std::vector<char> names;
  if (!ReadSized(names, [&](char* to, size_t size) { return llistxattr(path.c_str(), to, size); })) names.clear();
  return names;
}

// The permission bits an access ACL (as the kernel stores it: a version, then entries of a tag, the
// permissions and an id, little-endian) gives the owning group: its group entry within the mask.
// -1 for a value that is no such ACL.
int OwningGroupBits(const std::vector<char>& acl) {
  const auto u16 = [&](size_t at) {
    return static_cast<unsigned>(static_cast<unsigned char>(acl[at]) | (static_cast<unsigned char>(acl[at + 1]) << 8));
  };
  if (acl.size() < 4 || (acl.size() - 4) % 8 != 0) return -1;
  int group = -1, mask = 7;
  for (size_t at = 4; at < acl.size(); at += 8) {
    const unsigned tag = u16(at), perm = u16(at + 2) & 7;
    if (tag == 0x04) group = static_cast<int>(perm);  // ACL_GROUP_OBJ
    if (tag == 0x10) mask = static_cast<int>(perm);   // ACL_MASK
  }
  return group < 0 ? -1 : group & mask;
}

// Gives the complete new file the owner, group, mode, access ACL and extended attributes of the file
// it replaces (`old`, at `target`). A new file keeps what its creation gave it. Root may keep any
// owner; others may keep the group when it is one of theirs, else the file is theirs. Set-user-id and
// set-group-id are kept only with the owner or group they were for. The order matters: a change of
// owner clears those bits and may drop security attributes, so it comes first; the ACL's mask is the
// mode's group bits, so the ACL comes after the mode. Until the ACL is in place the group bits are
// those of the ACL's owning-group entry, so where it cannot be kept no one gains access.
void KeepOwnerModeAndAttributes(int fd, const struct stat* old, const std::string& target) {
  if (!old) return;
  if (fchown(fd, old->st_uid, old->st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  struct stat now;
  if (fstat(fd, &now) != 0) return;  // keeps the file's private creation mode
  mode_t mode = old->st_mode & 07777;
  if (now.st_uid != old->st_uid) mode &= ~S_ISUID;
  if (now.st_gid != old->st_gid) mode &= ~S_ISGID;
  const std::vector<char> names = AttributeNames(target);
  std::vector<char> acl;
  const bool hasAcl = GetAttribute(target, kAccessAcl, acl);
  const int groupBits = hasAcl ? OwningGroupBits(acl) : -1;
  if (hasAcl) mode = (mode & ~S_IRWXG) | (groupBits >= 0 ? static_cast<mode_t>(groupBits) << 3 : 0);
  fchmod(fd, mode);
  std::vector<char> value;
  for (size_t at = 0; at < names.size(); at += std::strlen(names.data() + at) + 1) {
    const char* name = names.data() + at;
    if (std::strcmp(name, kUnfinished) == 0 || !GetAttribute(target, name, value)) continue;
    fsetxattr(fd, name, value.data(), value.size(), 0);  // what the saver may not set stays behind
  }
  // A file that had no ACL gets none from its folder's default ACL either.
  if (!hasAcl) fremovexattr(fd, kAccessAcl);
}

// Whether the unnamed file `fd` can be given a name: through /proc, or directly where the saver may.
bool CanName(int fd) {
  struct stat a, b;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return (stat(self.c_str(), &a) == 0 && fstat(fd, &b) == 0 && a.st_ino == b.st_ino && a.st_dev == b.st_dev) ||
         geteuid() == 0;
}

// Gives the unnamed file `fd` a free temporary name in `dir`; the name, or "" (errno set).
std::string GiveName(int fd, const std::string& dir, const std::string& prefix) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int tries = 0; tries < 100; ++tries) {
    const std::string name = dir + prefix + TempSuffix();
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return name;
    if (errno == ENOENT && linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return name;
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
    struct stat old;
    KeepOwnerModeAndAttributes(lock, stat(target.c_str(), &old) == 0 ? &old : nullptr, target);
  }
  if (ok && unnamed) {
    temp = GiveName(lock, dir, prefix);
    if (temp.empty()) fail();
  }
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) fail();
  if (!ok && !temp.empty()) unlink(temp.c_str());
  // After the rename, so that until then a kill leaves a file the next save knows as a leftover.
  if (ok) fremovexattr(lock, kUnfinished);
  temp.clear();
  close(lock);
  lock = -1;
  if (!ok) {
    error = true;
    return Failed(err, 0);
  }
  WriteErrorText().clear();
  return 1;
}

TStream ReadStream(const std::string& path) {
  // Non-blocking open and a type check, so a pipe or device named like a file cannot hang the program.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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
  return s;
}

TStream WriteStream(const std::string& path) {
  WriteErrorText().clear();
  if (path.empty()) return Failed(ENOENT, TStream());
  const std::string target = ResolveLink(path);
  if (target.empty()) return Failed(errno, TStream());
  struct stat st;
  const bool exists = stat(target.c_str(), &st) == 0;
  if (exists && S_ISDIR(st.st_mode)) return Failed(EISDIR, TStream());
  if (exists && !S_ISREG(st.st_mode)) {
    // Never write through to a pipe or device.
    WriteErrorText() = "Not a regular file";
    return nullptr;
  }
  // A write-protected file stays protected: replacing it through its folder would bypass that.
  if (exists && access(target.c_str(), W_OK) != 0) return Failed(errno, TStream());

  const std::string dir = FolderOf(target);
  const std::string base = target.substr(dir.size());
  // A name the folder cannot hold is refused before anything is written.
  const size_t nameMax = NameMax(dir);
  if (base.size() > nameMax) return Failed(ENAMETOOLONG, TStream());
  const size_t suffix = std::strlen(".tmp.XXXXXX");
  const size_t room = nameMax > suffix + 1 ? nameMax - suffix - 1 : 0;
  std::string prefix = ".";
  prefix.append(base, 0, room).append(".tmp.");
  // Before this save adds its own, so the space a killed save of this file took is there again.
  RemoveLeftovers(dir, prefix);

  // Mode 0666 as any new file: the umask or the folder's default ACL decides, and a replaced file's
  // mode is given when complete. An unnamed file can be read only through this process meanwhile.
  int fd = open(dir.empty() ? "." : dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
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
      temp = dir + prefix + TempSuffix();
      fd = open(temp.c_str(), O_CREAT | O_EXCL | O_RDWR | O_NOFOLLOW | O_CLOEXEC, mode);
      if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) return Failed(errno, TStream());
  }
  // The lock and the mark come before another save can see the file by name, or at once after, where
  // only the mark then tells the next save that the file is a save's own; the lock then tells it that
  // this save is still running. The lock belongs to the open file, which a second descriptor keeps
  // open past the stream's close until the rename. Where the file system takes no locks or no
  // attributes of users, leftovers there are never removed.
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  std::FILE* f = lock >= 0 ? fdopen(fd, "wb") : nullptr;
  if (!f) {
    const int err = errno;
    close(fd);
    if (!temp.empty()) unlink(temp.c_str());
    if (lock >= 0) close(lock);
    return Failed(err, TStream());
  }
  flock(lock, LOCK_EX | LOCK_NB);
  fsetxattr(lock, kUnfinished, "", 0, 0);
  auto s = std::make_shared<TStreamObj>();
  s->file = f;
  s->writing = true;
  s->unnamed = unnamed;
  s->target = target;
  s->dir = dir;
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
