// The built-in bitmap font: 256 glyphs of 8 by 13 pixels, one byte per row, most significant bit left.
#pragma once

#include <cstdint>

namespace platform_internal {

constexpr int kFontAdvance = 8;
constexpr int kFontLineHeight = 13;
constexpr int kFontGlyphs = 256;

extern const uint8_t kFontBitmap[kFontGlyphs][kFontLineHeight];

}  // namespace platform_internal
