/*
 * Implements the shared drawing primitives on the platform's line, rectangle and colour calls,
 * with immediate-mode OpenGL for the shaded fill. Text fitting measures ever shorter pieces of a
 * string until one fits, keeping either its start or its end. The bevel, frame and keyboard
 * routines set their own colours and leave the last one in force, while the 3d frame resets alpha
 * and line width to 1 before returning.
 */
#include "screen/graphics.h"

#include <climits>
#include <cmath>

int UITrunc(double v) {
  // NaN is tested first because every comparison with NaN is false and casting it to int is
  // undefined; in range, 3.9 gives 3 and -3.9 gives -3.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

namespace {

// Drops one character at a time from the end and measures the rest, so empty text, or a first
// glyph wider than `width`, gives 0.
size_t GlyphsThatFit(const std::string& text, int width) {
  size_t n = text.size();
  while (n > 0 && TextWidth(text.substr(0, n)) > width) --n;
  return n;
}

}  // namespace

std::string UITextFit(const std::string& text, int width) { return text.substr(0, GlyphsThatFit(text, width)); }

std::string UITextFitEnd(const std::string& text, int width) {
  // When n characters fit, starting at size - n keeps the last n; when none fit, substr(size)
  // yields "".
  return text.substr(text.size() - GlyphsThatFit(text, width));
}

int UIDrawBox(int x, int y, int w, int h) {
  DrawLine(x, y, x + w, y, 1);
  DrawLine(x + w, y, x + w, y + h, 1);
  DrawLine(x + w, y + h, x, y + h, 1);
  DrawLine(x, y + h, x, y, 1);
  return 0;
}

namespace {

// Raised and sunken boxes differ only in which grey lights the top and left edges.
void DrawBevel(int x, int y, int w, int h, int topLeftGrey, int bottomRightGrey) {
  SetColor(topLeftGrey, topLeftGrey, topLeftGrey);
  DrawLine(x, y, x + w, y);
  DrawLine(x, y + h, x, y);
  SetColor(bottomRightGrey, bottomRightGrey, bottomRightGrey);
  DrawLine(x + w, y, x + w, y + h);
  DrawLine(x + w, y + h, x, y + h);
}

}  // namespace

int UIDrawBoxHilight(int x, int y, int w, int h) {
  DrawBevel(x, y, w, h, 255, 0);
  return 0;
}

int UIDrawBoxLolight(int x, int y, int w, int h) {
  DrawBevel(x, y, w, h, 0, 255);
  return 0;
}

int UIDraw3dFrame(int x, int y, int w, int h, int /*style*/) {
  // The frame is drawn one pixel inside the given box on every side.
  const int fx = x + 1, fy = y + 1, fw = w - 2, fh = h - 2;
  SetAlpha(0.3f);
  SetLineWidth(2.0f);
  SetColor(255, 255, 255);
  DrawLine(fx + fw, fy, fx + fw, fy + fh);
  DrawLine(fx + fw, fy + fh, fx, fy + fh);
  SetColor(0, 0, 0);
  DrawLine(fx, fy + fh, fx, fy);
  DrawLine(fx, fy, fx + fw, fy);
  SetLineWidth(1.0f);
  SetAlpha(1.0f);
  return 0;
}

int UIDraw2dWaveBox(int x, int y, int w, int h, const TColor& col) {
  SetColor(0, 0, 0);
  DrawRect(x, y, w, h);
  col.SetFG();
  UIDrawBox(x, y, w, h);
  DrawLine(x, y + h / 2, x + w, y + h / 2);
  return 0;
}

int UIDrawRect(int x, int y, int w, int h) {
  DrawRect(x, y, w, h);
  // The colour bytes are signed: 128 and 255 arrive as -128 and -1, i.e. black, so the overlay only
  // darkens, from alpha 0 along the top edge to 30/127 along the bottom.
  const signed char top = static_cast<signed char>(128);
  const signed char bottom = static_cast<signed char>(255);
  glBegin(GL_TRIANGLES);
  glColor4b(top, top, top, 0);
  glVertex2i(x, y);
  glColor4b(top, top, top, 0);
  glVertex2i(x + w, y);
  glColor4b(bottom, bottom, bottom, 30);
  glVertex2i(x + w, y + h);
  glColor4b(bottom, bottom, bottom, 30);
  glVertex2i(x + w, y + h);
  glColor4b(bottom, bottom, bottom, 30);
  glVertex2i(x, y + h);
  glColor4b(top, top, top, 0);
  glVertex2i(x, y);
  glEnd();
  return 0;
}

int UIDrawPianoRaw(int x, int y, int w, int h, int octave) {
  // Each of the eight octaves is an eighth of the width and each white key a seventh of that: w =
  // 560 gives 70 and 10.
  const float ow = w / 8.0f;
  const float kw = ow / 7.0f;
  // The single-precision factor, as the keyboard press test uses, so drawn and pressed keys agree.
  const int bh = UITrunc(static_cast<float>(h - 2) * 0.66666f);
  SetColor(0, 0, 0);
  UIDrawBox(x, y, w, h - 1);
  SetColor(240, 240, 220);
  DrawRect(x, y, w - 1, h - 2);
  SetColor(180, 180, 160);
  DrawRect(x + octave * ow, y, ow, h - 2);
  SetColor(20, 20, 0);
  for (int o = 0; o < 8; o++) {
    for (int k = 0; k < 7; k++) {
      const float bx = x + o * ow + (k + 1) * kw;
      // The divider after the very last white key would fall on x + w, the strip's right edge, so
      // it is skipped.
      if (!(o == 7 && k == 6)) DrawLine(bx, y, bx, y + h - 2);
      // A black key starts a quarter key left of the divider and is two thirds of a key wide; the
      // third and seventh white keys of an octave have none after them.
      if (k != 2 && k != 6) DrawRect(bx - kw / 4.0f, y, kw / 1.5f, bh);
    }
  }
  SetColor(240, 240, 220);
  // A cream line over the bottom outline beneath the shaded octave leaves that octave open at the
  // bottom.
  DrawLine(x + octave * ow, y + h - 1, x + (octave + 1) * ow, y + h - 1);
  return 0;
}

float Lerp(float a, float b, float t) { return a + (b - a) * t; }
