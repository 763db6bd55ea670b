/*
 * Holds one drawing state for the whole program: the setters clamp colours and alpha before
 * storing them, and the backends read the stored values when they draw. ResetDrawState puts every
 * field back to its default.
 */
#include "draw_state.h"

#include <string>

#include "font.h"
#include "platform.h"

namespace platform_internal {

// A function-local static, built on the first call and shared by every caller after that.
DrawState& Draw() {
  static DrawState state;
  return state;
}

void ResetDrawState() { Draw() = DrawState(); }

}  // namespace platform_internal

using platform_internal::Draw;

// Pins a colour channel to 0..255, so 300 becomes 255 and -5 becomes 0.
static int Clamp255(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

void SetClsColor(int r, int g, int b) {
  Draw().clsR = Clamp255(r);
  Draw().clsG = Clamp255(g);
  Draw().clsB = Clamp255(b);
}

void SetColor(int r, int g, int b) {
  Draw().r = Clamp255(r);
  Draw().g = Clamp255(g);
  Draw().b = Clamp255(b);
}

void GetColor(int& r, int& g, int& b) {
  r = Draw().r;
  g = Draw().g;
  b = Draw().b;
}

void SetAlpha(float alpha) { Draw().alpha = alpha < 0.0f ? 0.0f : (alpha > 1.0f ? 1.0f : alpha); }
float GetAlpha() { return Draw().alpha; }
void SetBlend(int mode) { Draw().blend = mode; }
void SetLineWidth(float width) { Draw().lineWidth = width; }
float GetLineWidth() { return Draw().lineWidth; }

void SetScale(float sx, float sy) {
  Draw().scaleX = sx;
  Draw().scaleY = sy;
}

void GetScale(float& sx, float& sy) {
  sx = Draw().scaleX;
  sy = Draw().scaleY;
}

// Measures are those of the font at scale 1: callers that draw scaled text scale the measure themselves.
int TextWidth(const std::string& text) { return static_cast<int>(text.size()) * platform_internal::kFontAdvance; }
// Every text is one line high, whatever it holds.
int TextHeight(const std::string&) { return platform_internal::kFontLineHeight; }
