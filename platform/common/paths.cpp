// Path helpers. Paths use "/" only; the extension is what follows the last dot of the last path
// component, unless that dot begins the name (".hidden" has none).
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

#include "platform.h"

namespace {

// Index where the last path component begins.
size_t NameStart(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? 0 : slash + 1;
}

// Index of the dot that begins the extension, or npos.
size_t ExtDot(const std::string& path) {
  const size_t start = NameStart(path);
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= start) return std::string::npos;
  return dot;
}

}  // namespace

std::string CurrentDir() {
  std::vector<char> buf(PATH_MAX);
  for (;;) {
    if (getcwd(buf.data(), buf.size())) return buf.data();
    if (errno != ERANGE || buf.size() > (1u << 20)) return "";
    buf.resize(buf.size() * 2);
  }
}

std::string ExtractDir(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string ExtractExt(const std::string& path) {
  const size_t dot = ExtDot(path);
  return dot == std::string::npos ? "" : path.substr(dot + 1);
}

std::string StripDir(const std::string& path) { return path.substr(NameStart(path)); }

std::string StripExt(const std::string& path) {
  const size_t dot = ExtDot(path);
  return dot == std::string::npos ? path : path.substr(0, dot);
}

std::string StripAll(const std::string& path) { return StripExt(StripDir(path)); }
