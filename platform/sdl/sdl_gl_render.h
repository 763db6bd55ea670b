// The OpenGL side of the SDL backend: primitives batched by GL state and drawn straight into the
// window's back buffer, which the swap presents. This header sees neither the API (whose glColor4b
// clashes with the real one) nor the GL headers.
#pragma once

#include <cstdint>
#include <vector>

namespace gl_render {

struct Color {
  uint8_t r, g, b, a;
};

// Sets up drawing into the current context's window of the given size (its drawable may be taller:
// the picture sits at its top) and the glyph texture; false on failure.
bool Init(int width, int height, int drawableHeight);
// Frees what Init made; call while the context is still current.
void Shutdown();

// Filled rectangle [x0, x1) x [y0, y1) in window pixels.
void Rect(float x0, float y0, float x1, float y1, Color c, int blend);
// The pixels [x0, x1) x [y0, y1) of a span one pixel wide or high (a 1-pixel axis line, a plot):
// it joins whichever batch is open, so lines and rectangles that alternate do not flush.
void PixelSpan(int x0, int y0, int x1, int y1, Color c, int blend);
// A filled triangle, GL's fill rule (pixel centres inside, top-left edges).
void Triangle(float x0, float y0, float x1, float y1, float x2, float y2, Color c, int blend);
// A line between pixel centres; the end pixel is not drawn (the caller adds it if wanted).
void Line(float x0, float y0, float x1, float y1, float width, Color c, int blend);
// One glyph of the font: texels [u0, u1) x [v0, v1) of its cell (in texels of the cell) stretched over
// the pixels [x0, x1) x [y0, y1).
void Glyph(int code, int x0, int y0, int x1, int y1, float u0, float v0, float u1, float v1, Color c, int blend);
// A texture stretched to a rectangle.
void Image(unsigned texture, float x0, float y0, float x1, float y1, Color c, int blend);

// Painter's order kept by depth instead of by draw calls: between BeginLayers and EndLayers every
// change from one kind of primitive to another starts a layer above the last, and opaque primitives
// stay in one open batch per kind until EndLayers, so shapes that alternate (a curtain, then the
// curve over it, row after row) take a draw call per kind, not per change, and one more that lays
// what they covered into the window. Anything blended or cut out ends the layers and is drawn in
// order; where the driver offers no target with a depth buffer, everything is.
void BeginLayers();
void EndLayers();

unsigned UploadTexture(const uint8_t* rgba, int width, int height);
void DeleteTexture(unsigned texture);

void Flush();
// Draw calls sent to GL since the window opened (batches flushed and raw triangle runs), and the
// lines among the primitives: what the benchmark reports per frame.
long DrawCalls();
long LinesDrawn();
// The picture in the back buffer as RGB rows from the top: the frame being drawn, or after a Flip
// the one presented.
bool ReadFrame(std::vector<uint8_t>& rgb, int& width, int& height);
// Clears the whole back buffer.
void Clear(int r, int g, int b);

// The program draws each frame over the one it presented last. A driver that swaps by copying (Mesa's
// software renderer) leaves that frame in the back buffer; one that flips hands back an older buffer,
// and then the frame is copied aside before each swap and back after it. Which of the two holds is
// told once per window (SetKeepsFrame); the copy is the slow path only such drivers take.
void SetKeepsFrame(bool keeps);
bool KeepsFrame();
// True when the pixel at the window's top left holds this colour: the probe of a swap.
bool TopLeftIs(int r, int g, int b);
// Before and after the swap: flushes what is batched, and where the driver does not keep the frame
// copies it aside and back.
void Present();
void Presented();
// The frame of a bare SDL/OpenGL program: the window cleared and swapped. The benchmark's baseline;
// defined with the window.
void BareWindowFrame();

// The immediate-mode calls of the API: GL_TRIANGLES are batched, other modes go straight to GL.
void RawBegin(int mode, int blend);
void RawColor(signed char r, signed char g, signed char b, signed char a);
void RawVertex(int x, int y);
void RawEnd();

}  // namespace gl_render
