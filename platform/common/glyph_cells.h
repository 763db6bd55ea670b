// Where the glyphs of a text land on the window's pixels, worked out on pixel centres so that the
// rasteriser never meets a sample exactly on a texel edge, where it may pick either texel. A pixel is
// the glyph's when its centre lies in the glyph's cell, left and top edges included. Filled from the
// texture by nearest samples, a cell of as many pixels as the font has texels, or a whole multiple of
// them, shows each texel whole and equally often. A cell of fewer pixels (text below scale 1) shows
// the texels of the ink one to one and leaves out blank margin only (of the glyph across, of the whole
// text down), so no row or column of a glyph is lost as long as the ink fits.
#pragma once

#include <string>

namespace platform_internal {

// The texels of the font cells a text inks, along one axis: [lo, hi), empty when lo >= hi.
struct InkBand {
  int lo = 0, hi = 0;
};
// The rows any glyph of `text` sets: one band for the text keeps its glyphs on one line.
InkBand TextRows(const std::string& text);
// The columns glyph `code` sets.
InkBand GlyphColumns(unsigned char code);

// One glyph along one axis: pixels [pixel, pixel + pixels) show texels [texel, texel + texels) of the
// cell, stretched. `bias` (in texels) is added to both ends of the texel range: it keeps every
// pixel's sample clear of a texel edge, by a quarter of the spacing between samples.
struct GlyphAxis {
  int pixel = 0, pixels = 0;
  int texel = 0, texels = 0;
  float bias = 0.0f;
};
// A cell of `cell` texels from `from` to `to` (window pixels, from < to) for a text that inks `ink`.
GlyphAxis PlaceGlyphAxis(float from, float to, int cell, InkBand ink);

}  // namespace platform_internal
