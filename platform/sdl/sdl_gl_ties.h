// The pixels at exact ties. The window stores its rows from the top; the off-screen canvas the
// program drew into before stored them from the bottom, as GL counts them. The rasteriser breaks a tie
// (a line end exactly on a pixel centre, a sample exactly between two texels) by rules written in the
// stored order, so at a tie the window's pixel can differ from the canvas's. These moves put the
// window's primitive off the tie, on the side the canvas took, so the picture stays the one users know.
#pragma once

namespace gl_render::ties {

// The size of the window: where the canvas of that size put each vertex.
void SetCanvas(int width, int height);
// Off for drawing the canvas's own picture (the layers' target, the tests' reference); on by default.
void SetOn(bool on);
bool On();

// A line from (x0, y0) to (x1, y1), one pixel wide, in GL's terms (pixel centres at .5): where the
// window would light other pixels than the canvas did, its ends move (by less than a pixel, along the
// band the canvas filled) so that it lights the canvas's; where no such ends are found it stays as it
// was. Nothing when the canvas lit no pixel of it: it need not be drawn.
enum class Placed { Line, Nothing };
Placed PlaceLine(float& x0, float& y0, float& x1, float& y1);

// A cell of cellW x cellH texels of a texW x texH texture (coordinates u0..u1, v0..v1) stretched over
// the rectangle x0..x1, y0..y1 and sampled nearest: where a pixel samples exactly on a texel edge, the
// coordinates move by a sliver of a texel so that the window samples the texel the canvas did.
void PlaceGlyph(float x0, float y0, float x1, float y1, float& u0, float& v0, float& u1, float& v1, int texW, int texH,
                int cellW, int cellH);

}  // namespace gl_render::ties
