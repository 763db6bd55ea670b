#include <gtest/gtest.h>

#include "common/font.h"
#include "platform.h"

using platform_internal::kFontBitmap;

namespace {
int Ink(int code) {
  int n = 0;
  for (uint8_t row : kFontBitmap[code]) n += __builtin_popcount(row);
  return n;
}
}  // namespace

TEST(Font, EveryByteValueButTheBlanksDrawsSomething) {
  for (int code = 0; code < 256; ++code) {
    if (code == ' ' || code == 0xA0) {
      EXPECT_EQ(Ink(code), 0) << code;
    } else {
      EXPECT_GT(Ink(code), 0) << code;
    }
  }
  // Glyphs stay inside the 13-pixel line: the descender of "g" reaches the last rows, "A" does not.
  EXPECT_NE(kFontBitmap['g'][11] | kFontBitmap['g'][12], 0);
  EXPECT_EQ(kFontBitmap['A'][11] | kFontBitmap['A'][12], 0);
}

TEST(Font, MeasuresAreThoseOfTheFixedCell) {
  EXPECT_EQ(TextWidth(""), 0);
  EXPECT_EQ(TextWidth("Corvane"), 56);
  EXPECT_EQ(TextWidth(std::string("\xff\x01", 2)), 16);
  EXPECT_EQ(TextHeight("x"), 13);
  EXPECT_EQ(TextHeight(""), 13);
}
