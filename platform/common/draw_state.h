// Drawing state shared by both backends: colour, alpha, blend, line width, text scale, clear colour.
// The public setters live in draw_state.cpp; each backend reads the state when it draws.
#pragma once

namespace platform_internal {

struct DrawState {
  int r = 255, g = 255, b = 255;
  float alpha = 1.0f;
  int blend = 1;  // 1 solid, 3 alpha
  float lineWidth = 1.0f;
  float scaleX = 1.0f, scaleY = 1.0f;
  int clsR = 0, clsG = 0, clsB = 0;
};

DrawState& Draw();
void ResetDrawState();

// Raw triangles: glBegin/glColor4b/glVertex2i/glEnd of the API land here. They are defined by the
// backend; the forwarding functions live in a file that never sees the real GL headers, whose
// glColor4b has the same parameter types and would clash.
void RawBegin(int mode);
void RawColor(signed char r, signed char g, signed char b, signed char a);
void RawVertex(int x, int y);
void RawEnd();

}  // namespace platform_internal
