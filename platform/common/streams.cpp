// Byte streams over files, little-endian. Reading past the end returns zeros and sets the error flag.
// A write stream goes to a temporary file beside its target and replaces the target only when every
// write, the flush and the close succeeded; a failed save never destroys the file that was there.
// Where no temporary file can be made (a folder closed to new files) nothing is written: the target
// is never written in place, since a write that fails there (a full disk, the file-size limit) has
// already destroyed the old contents, and writing them back would meet the same full disk or limit.
// The temporary file's name is cut to fit the folder's name length, so every name the folder takes
// can be saved. The replacement keeps the old file's owner, group and mode as far as the saver may
// give them. A writer holds a lock on its temporary file until it is in place, so the temporary files
// of a save that was killed (unlocked) can be told from those of a save still running, and the next
// save of the same file removes them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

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
  std::string target;  // the file a write stream replaces
  std::string temp;    // where a write stream writes until it is closed
  int lock = -1;       // write streams: holds the temporary file's lock until it is renamed or removed
  long long size = 0;  // read streams: the file's size at open
  int failure = 0;     // write streams: the errno of the first write that failed

  ~TStreamObj();
  int Close();
};

namespace {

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

mode_t CurrentUmask() {
  const mode_t m = umask(0);
  umask(m);
  return m;
}

// Follows a chain of links to the name at its end, so saving through a link keeps the link; also a
// link that leads nowhere, whose save creates the file it names. Empty (errno ELOOP) for a loop.
std::string ResolveLink(const std::string& path) {
  std::string p = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (lstat(p.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return p;
    std::vector<char> to(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
    const ssize_t n = readlink(p.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<size_t>(n) >= to.size()) return p;  // changed under us: stat decides
    const std::string next(to.data(), static_cast<size_t>(n));
    const size_t slash = p.rfind('/');
    p = next[0] == '/' || slash == std::string::npos ? next : p.substr(0, slash + 1) + next;
  }
  errno = ELOOP;
  return "";
}

// What mkostemp puts in place of "XXXXXX".
bool IsTempSuffix(const char* s) {
  for (int i = 0; i < 6; ++i)
    if (!(('A' <= s[i] && s[i] <= 'Z') || ('a' <= s[i] && s[i] <= 'z') || ('0' <= s[i] && s[i] <= '9'))) return false;
  return s[6] == '\0';
}

// Removes the temporary files that killed saves of this target left in `dir`: only names of exactly
// the writer's pattern (`prefix` + six mkstemp characters), only regular files of this user, and only
// those no writer holds locked (a running save keeps its lock; a killed one's went with it).
void RemoveLeftovers(const std::string& dir, const std::string& prefix) {
  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return;
  while (const dirent* e = readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0 || !IsTempSuffix(e->d_name + prefix.size()))
      continue;
    const std::string path = dir + e->d_name;
    struct stat named, opened;
    if (lstat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode) || named.st_uid != geteuid()) continue;
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    // Still the same file once locked: not one renamed into place meanwhile and another made under the name.
    if (fstat(fd, &opened) == 0 && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino &&
        flock(fd, LOCK_EX | LOCK_NB) == 0 && lstat(path.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino)
      unlink(path.c_str());
    close(fd);
  }
  closedir(d);
}

// Gives the finished temporary file the owner, group and mode of the file it replaces (`old`), or a
// new file's mode. Root may keep any owner; others may keep the group when it is one of theirs, else
// the file is theirs. Set-user-id and set-group-id are kept only with the owner or group they were
// for. The mode comes last: changing the owner clears those bits.
void KeepOwnerAndMode(int fd, const struct stat* old) {
  if (!old) {
    fchmod(fd, 0666 & ~CurrentUmask());
    return;
  }
  if (fchown(fd, old->st_uid, old->st_gid) != 0) fchown(fd, static_cast<uid_t>(-1), old->st_gid);
  struct stat now;
  if (fstat(fd, &now) != 0) return;  // keeps mkstemp's 0600
  mode_t mode = old->st_mode & 07777;
  if (now.st_uid != old->st_uid) mode &= ~S_ISUID;
  if (now.st_gid != old->st_gid) mode &= ~S_ISGID;
  fchmod(fd, mode);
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
  if (ok) {
    struct stat old;
    KeepOwnerAndMode(fileno(f), stat(target.c_str(), &old) == 0 ? &old : nullptr);
  }
  if (ok && fsync(fileno(f)) != 0 && errno != EINVAL && errno != EROFS) fail();
  if (std::fclose(f) != 0) fail();
  if (ok && std::rename(temp.c_str(), target.c_str()) != 0) fail();
  if (!ok) unlink(temp.c_str());
  temp.clear();
  if (lock >= 0) close(lock);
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

  const size_t slash = target.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  // A name the folder cannot hold is refused before anything is written.
  const size_t nameMax = NameMax(dir);
  if (base.size() > nameMax) return Failed(ENAMETOOLONG, TStream());
  const size_t suffix = std::strlen(".tmp.XXXXXX");
  const size_t room = nameMax > suffix + 1 ? nameMax - suffix - 1 : 0;
  const std::string prefix = "." + base.substr(0, room) + ".tmp.";
  // Before this save adds its own, so the space a killed save of this file took is there again.
  RemoveLeftovers(dir, prefix);
  std::string tmpl = dir + prefix + "XXXXXX";
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) return Failed(errno, TStream());
  const std::string temp = name.data();
  // The lock belongs to the open file, which a second descriptor keeps open past the stream's close
  // until the rename. Where the file system takes no locks, leftovers there are simply never removed.
  const int lock = fcntl(fd, F_DUPFD_CLOEXEC, 0);
  if (lock >= 0) flock(lock, LOCK_EX | LOCK_NB);
  std::FILE* f = fdopen(fd, "wb");
  if (!f) {
    const int err = errno;
    close(fd);
    unlink(temp.c_str());
    if (lock >= 0) close(lock);
    return Failed(err, TStream());
  }
  auto s = std::make_shared<TStreamObj>();
  s->file = f;
  s->writing = true;
  s->target = target;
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
    return static_cast<int>(StreamPos(s));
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
