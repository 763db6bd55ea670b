// File kinds, sizes and folder listings.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform.h"

struct TDirObj {
  std::vector<std::string> names;  // sorted byte-wise
  size_t next = 0;
};

int FileType(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
  if (S_ISDIR(st.st_mode)) return 2;
  // Pipes, sockets and devices are not files a user can open as voices or settings.
  return S_ISREG(st.st_mode) ? 1 : 0;
}

long long FileSize(const std::string& path) {
  struct stat st;
  if (path.empty() || stat(path.c_str(), &st) != 0) return -1;
  return S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : 0;
}

// A file time as one number for telling stamps apart, not for reading as a date: a time past the
// year 2262 (a tmpfs takes any) wraps around instead of overflowing.
namespace {
long long StampNs(const struct timespec& t) {
  return static_cast<long long>(static_cast<unsigned long long>(t.tv_sec) * 1000000000ULL +
                                static_cast<unsigned long long>(t.tv_nsec));
}
}  // namespace

TFileStamp FileStamp(const std::string& path) {
  struct stat st;
  TFileStamp stamp;
  if (path.empty() || stat(path.c_str(), &st) != 0) return stamp;
  stamp.size = S_ISREG(st.st_mode) ? static_cast<long long>(st.st_size) : 0;
  stamp.modified = StampNs(st.st_mtim);
  stamp.changed = StampNs(st.st_ctim);
  stamp.device = static_cast<unsigned long long>(st.st_dev);
  stamp.inode = static_cast<unsigned long long>(st.st_ino);
  return stamp;
}

TDir ReadDir(const std::string& path) {
  DIR* d = opendir(path.empty() ? "." : path.c_str());
  if (!d) return nullptr;
  auto dir = std::make_shared<TDirObj>();
  while (dirent* e = readdir(d)) dir->names.emplace_back(e->d_name);
  closedir(d);
  // std::string compares as unsigned bytes, whatever the locale says.
  std::sort(dir->names.begin(), dir->names.end());
  return dir;
}

std::string NextFile(const TDir& dir) {
  if (!dir || dir->next >= dir->names.size()) return "";
  return dir->names[dir->next++];
}

void CloseDir(const TDir& dir) {
  if (!dir) return;
  dir->names.clear();
  dir->next = 0;
}
