// The fixture of the save's tests: a folder of its own under /tmp, removed after each test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform.h"

// Each test gets a fresh folder from mkdtemp in SetUp, and TearDown removes the whole folder
// through the shell, so no file outlives the test that made it.
class StreamsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/corvane_streams_XXXXXX";
    // ASSERT here ends the test at once when no folder can be made, before any helper builds a
    // path on an empty dir.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = tmpl;
  }
  void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }

  std::string Path(const std::string& name) const { return dir + "/" + name; }
  void Put(const std::string& name, const std::string& bytes) const {
    // The stream is a temporary, closed and flushed at the end of the statement, so the bytes are
    // on disk before Put returns.
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // An empty name from NextFile ends the listing, and the two dot entries counted with the others
  // are then taken off.
  int Entries() const {
    TDir d = ReadDir(dir);
    int n = 0;
    while (!NextFile(d).empty()) ++n;
    return n - 2;  // "." and ".."
  }
  std::vector<std::string> Names() const { return NamesIn(dir); }
  // The entries of `folder`, sorted, without "." and "..".
  static std::vector<std::string> NamesIn(const std::string& folder) {
    TDir d = ReadDir(folder);
    std::vector<std::string> names;
    for (std::string n = NextFile(d); !n.empty(); n = NextFile(d))
      if (n != "." && n != "..") names.push_back(n);
    std::sort(names.begin(), names.end());
    return names;
  }
  static bool Save(const std::string& path, const std::string& bytes) {
    TStream s = WriteStream(path);
    WriteString(s, bytes);
    // Success is judged only by CloseStream's result; nothing WriteString returns is checked.
    return CloseStream(s) == 1;
  }

  std::string dir;
};
