// A fresh temporary folder that the settings file is read from and written to, with the headless
// platform and every module's state as a fresh start leaves them; the folder and everything in it go
// again when the test ends.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/ini_files.h"
#include "fresh_state.h"
#include "headless.h"

class SettingsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    FreshInterfaceState();
    char tmpl[] = "/tmp/corvane_test_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    folder_ = tmpl;
    IniSetFolder(folder_ + "/");
  }
  void TearDown() override {
    IniSetFolder("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string folder_;
};
