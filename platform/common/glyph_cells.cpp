#include "glyph_cells.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "font.h"

namespace platform_internal {

InkBand TextRows(const std::string& text) {
  unsigned rows = 0;
  for (unsigned char code : text)
    for (int r = 0; r < kFontLineHeight; r++)
      if (kFontBitmap[code][r]) rows |= 1u << r;
  if (!rows) return {};
  return {__builtin_ctz(rows), 32 - __builtin_clz(rows)};
}

InkBand GlyphColumns(unsigned char code) {
  unsigned columns = 0;
  for (uint8_t bits : kFontBitmap[code]) columns |= bits;
  if (!columns) return {};
  // Column 0 is the most significant of the row's bits.
  return {__builtin_clz(columns) - (32 - kFontAdvance), kFontAdvance - __builtin_ctz(columns)};
}

namespace {

// The first pixel whose centre lies at or after v.
int FirstCentre(float v) {
  const float c = std::ceil(std::clamp(v, -1e6f, 1e6f) - 0.5f);
  return static_cast<int>(c);
}

}  // namespace

GlyphAxis PlaceGlyphAxis(float from, float to, int cell, InkBand ink) {
  GlyphAxis a;
  a.pixel = FirstCentre(from);
  a.pixels = FirstCentre(to) - a.pixel;
  if (a.pixels <= 0) return a;
  a.texel = 0;
  a.texels = cell;
  if (a.pixels < cell && ink.hi - ink.lo <= a.pixels) {
    // One to one: the window of texels nearest the cell's start that holds the ink.
    a.texel = std::max(0, ink.hi - a.pixels);
    a.texels = a.pixels;
  }
  // Pixel p samples texel + (p + 0.5) * texels / pixels: a whole texel or off one by a multiple of
  // 1 / (2 pixels).
  a.bias = 0.25f / static_cast<float>(a.pixels);
  return a;
}

}  // namespace platform_internal
