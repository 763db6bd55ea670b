#include "app/ini_files.h"

#include <climits>
#include <vector>

#include "platform.h"

namespace {

std::string g_folderOverride;

// Leading and trailing characters with codes 0 to 32 go.
std::string Trim(const std::string& s) {
  size_t a = 0;
  size_t e = s.size();
  while (a < e && static_cast<unsigned char>(s[a]) <= 32) ++a;
  while (e > a && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(a, e - a);
}

// The whole file; a read error (or a file cut short while it is read) ends it where it stopped.
std::string ReadAll(const TStream& in) {
  std::string bytes;
  char chunk[4096];
  for (;;) {
    const int n = ReadBytes(in, chunk, sizeof chunk);
    if (n > 0) bytes.append(chunk, static_cast<size_t>(n));
    if (n < static_cast<int>(sizeof chunk) || StreamError(in)) break;
  }
  return bytes;
}

// Lines end at LF, at CR (CR alone is the line end of old Mac editors; the empty line a CR LF pair
// makes is skipped like any empty line) and at a 0 byte. A UTF-8 byte-order mark that an editor put
// before the first line is not part of it.
std::vector<std::string> Lines(const std::string& bytes) {
  const std::string bom = "\xEF\xBB\xBF";
  size_t start = bytes.compare(0, bom.size(), bom) == 0 ? bom.size() : 0;
  std::vector<std::string> lines;
  for (size_t i = start; i <= bytes.size(); ++i) {
    if (i == bytes.size() || bytes[i] == '\n' || bytes[i] == '\r' || bytes[i] == '\0') {
      lines.push_back(bytes.substr(start, i - start));
      start = i + 1;
    }
  }
  return lines;
}

}  // namespace

std::string IniFolder() {
  if (!g_folderOverride.empty()) return g_folderOverride;
  return ExtractDir(AppFile()) + "/../Resources/";
}

void IniSetFolder(const std::string& folder) { g_folderOverride = folder; }

// Anything else is safe inside the quotes: the reader trims outside them and takes off only the
// outermost pair, so blanks, "=" and quotes within a value come back as they were.
bool IniHolds(const std::string& value) { return value.find_first_of(std::string("\r\n\0", 3)) == std::string::npos; }

int IniToInt(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  if (value > INT_MAX) value = INT_MAX;
  return static_cast<int>(value);
}

int TIni::SetKey(const std::string& section, const std::string& key, const std::string& value) {
  map[section][key] = value;
  return 0;
}

std::string TIni::GetKey(const std::string& section, const std::string& key, const std::string& def) const {
  auto s = map.find(section);
  if (s == map.end()) return def;
  auto k = s->second.find(key);
  if (k == s->second.end()) return def;
  return k->second;
}

int TIni::ContainsKey(const std::string& key, const std::string& section) const {
  auto s = map.find(section);
  if (s == map.end()) return 0;
  return s->second.count(key) ? 1 : 0;
}

int TIni::Save(const std::string& name) const {
  TStream out = WriteStream(IniFolder() + name);
  if (!out) return 0;
  bool ok = true;
  bool first = true;
  for (const auto& [section, keys] : map) {
    if (!IniHolds(section)) continue;
    bool any = false;
    for (const auto& [key, value] : keys) any = any || (IniHolds(key) && IniHolds(value));
    if (!any) continue;
    if (!first) WriteLine(out, "");
    first = false;
    WriteLine(out, "[" + section + "]");
    for (const auto& [key, value] : keys) {
      if (IniHolds(key) && IniHolds(value)) WriteLine(out, key + "=\"" + value + "\"");
    }
  }
  if (StreamError(out)) ok = false;
  if (!CloseStream(out)) ok = false;
  return ok ? 1 : 0;
}

TIniRef TIni::Create() { return std::make_shared<TIni>(); }

TIniRef TIni::Load(const std::string& name) {
  const std::string path = IniFolder() + name;
  Print("read ini");
  TStream in = ReadStream(path);
  if (!in) {
    // A file that exists but cannot be read is the user's: leave it alone.
    if (FileType(path) == 0) Create()->Save(name);
    Print("read ini:bad");
    return nullptr;
  }
  Print("read ini:ok");
  TIniRef ini = Create();
  std::string section;
  for (const std::string& raw : Lines(ReadAll(in))) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == ';') continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      section = line.substr(1, line.size() - 2);
      continue;
    }
    // Split at the first "=" so a folder path holding "=" survives a restart.
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = Trim(line.substr(0, eq));
    std::string value = Trim(line.substr(eq + 1));
    if (key.empty() || value.empty()) continue;
    if (value.front() == '"' && value.back() == '"') {
      value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
    }
    ini->SetKey(section, key, value);
  }
  CloseStream(in);
  return ini;
}
