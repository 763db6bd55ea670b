// A real window of Width x Height for the tests of one suite, opened once (under Xvfb); without an X
// server the tests skip. Each test starts with the drawing state at its defaults.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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

// Two frames of RGB rows compared as seen: a pixel that differs is a tie broken the other way when
// each frame has the other's colour of it within one pixel (a line end or an edge through a pixel
// centre, which the driver may settle either way in a target stored the other way up).
struct FrameDifference {
  int pixels = 0;       // pixels that differ
  int unexplained = 0;  // of them, not a tie broken the other way
};

inline FrameDifference CompareAsSeen(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int w, int h) {
  auto at = [w](int x, int y) { return (static_cast<size_t>(y) * w + x) * 3; };
  auto near = [&](const std::vector<uint8_t>& in, int x, int y, const uint8_t* colour) {
    for (int ny = std::max(0, y - 1); ny <= std::min(h - 1, y + 1); ny++)
      for (int nx = std::max(0, x - 1); nx <= std::min(w - 1, x + 1); nx++)
        if (std::equal(colour, colour + 3, &in[at(nx, ny)])) return true;
    return false;
  };
  FrameDifference d;
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const size_t i = at(x, y);
      if (std::equal(&a[i], &a[i] + 3, &b[i])) continue;
      ++d.pixels;
      if (!near(b, x, y, &a[i]) || !near(a, x, y, &b[i])) ++d.unexplained;
    }
  return d;
}
