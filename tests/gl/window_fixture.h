// A real window of Width x Height for the tests of one suite, opened once (under Xvfb); without an X
// server the tests skip. Each test starts with the drawing state at its defaults.
#pragma once

#include <gtest/gtest.h>

#include "platform.h"

template <int Width, int Height>
class WindowFixture : public ::testing::Test {
 protected:
  static constexpr int kW = Width, kH = Height;

  static void SetUpTestSuite() {
    AppTitle = "gl test";
    open_ = Graphics(kW, kH) == 1;
  }
  static void TearDownTestSuite() { EndGraphics(); }

  void SetUp() override {
    if (!open_) GTEST_SKIP() << "no window: run under an X server";
    SetBlend(3);
    SetAlpha(1.0f);
    SetLineWidth(1.0f);
    SetScale(1.0f, 1.0f);
    SetClsColor(0, 0, 0);
    Cls();
  }

  static inline bool open_ = false;
};
