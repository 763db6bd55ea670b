// The settings file: an ini-style text file of sections holding string keys and string values,
// read once at start and written back at exit.
#pragma once

#include <map>
#include <memory>
#include <string>

class TIni;
using TIniRef = std::shared_ptr<TIni>;

class TIni {
 public:
  // Section name -> (key -> value). Both levels are ordered byte by byte, so names are
  // case-sensitive and upper-case letters sort before lower-case ones. "" is a valid section.
  std::map<std::string, std::map<std::string, std::string>> map;

  int SetKey(const std::string& section, const std::string& key, const std::string& value);
  std::string GetKey(const std::string& section, const std::string& key, const std::string& def) const;
  int ContainsKey(const std::string& key, const std::string& section) const;
  // Writes the settings under `name` in the settings folder, sections and keys in ascending order,
  // CR LF line ends. Returns 1 when the whole file reached the disk, else 0 (the old file is kept).
  int Save(const std::string& name) const;

  static TIniRef Create();
  // Reads `name` from the settings folder. Returns nullptr when it cannot be opened; when no such
  // file exists an empty one is created so the user can find where the settings live.
  static TIniRef Load(const std::string& name);
};

// The folder the settings file lives in: the executable's folder + "/../Resources/".
std::string IniFolder();
// Tests point the settings folder elsewhere; "" goes back to the folder beside the executable.
void IniSetFolder(const std::string& folder);

// True when `value`, saved, reads back the same: it holds no line break and no 0 byte, each of which
// ends a line when the file is read. Save leaves out an entry whose section, key or value holds one.
bool IniHolds(const std::string& value);

// A stored number as an integer: optional blanks and sign, then the leading decimal digits
// (saturated to the int range); 0 when the text does not begin with a number. Never fails.
int IniToInt(const std::string& text);
