// The OpenGL side of the SDL backend: an off-screen canvas the program draws into, batched
// primitives and the copy of the canvas to the window. This header sees neither the API (whose
// glColor4b clashes with the real one) nor the GL headers.
#pragma once

#include <cstdint>
#include <vector>

namespace gl_render {

struct Color {
  uint8_t r, g, b, a;
};

// Sets up the canvas and the glyph texture for a new context of the given size; false on failure.
bool Init(int width, int height);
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
// One glyph of the font, its cell stretched to the given rectangle.
void Glyph(int code, float x0, float y0, float x1, float y1, Color c, int blend);
// A texture stretched to a rectangle.
void Image(unsigned texture, float x0, float y0, float x1, float y1, Color c, int blend);

unsigned UploadTexture(const uint8_t* rgba, int width, int height);
void DeleteTexture(unsigned texture);

void Flush();
// Draw calls sent to GL since the window opened (batches flushed and raw triangle runs): what the
// benchmark reports per frame.
long DrawCalls();
// The canvas as RGB rows from the top, for checks that compare what was drawn pixel by pixel.
bool ReadCanvas(std::vector<uint8_t>& rgb, int& width, int& height);
void Clear(int r, int g, int b);
// Clears the window's back buffer itself, leaving the canvas alone.
void ClearWindow(int r, int g, int b);
// The frame of a bare SDL/OpenGL program: the window cleared and swapped, no canvas. The benchmark's
// baseline; defined with the window.
void BareWindowFrame();
// Copies the canvas to the window's back buffer (of the given drawable size).
void Present(int drawableWidth, int drawableHeight);

// The immediate-mode calls of the API: GL_TRIANGLES are batched, other modes go straight to GL.
void RawBegin(int mode, int blend);
void RawColor(signed char r, signed char g, signed char b, signed char a);
void RawVertex(int x, int y);
void RawEnd();

}  // namespace gl_render
