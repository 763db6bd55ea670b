/*
 * Holds the five interface colours for the whole run; Set stores channels unchecked, Modify shifts
 * and clamps them, and UISetWindowColor builds three shades from one base by those two steps.
 */
#include "screen/color.h"

#include <algorithm>

#include "platform.h"

TColor UICol;
TColor UIColLo;
TColor UIColMed;
TColor UIColHi;
TColor UIColLerp;

namespace {
// Wide arithmetic: a hand-edited settings file can hold channel values near the int limits.
int Clamp255(long long v) { return static_cast<int>(std::clamp<long long>(v, 0, 255)); }
}  // namespace

int TColor::Set(int red, int green, int blue) {
  r = red;
  g = green;
  b = blue;
  return 0;
}

int TColor::Modify(int delta) {
  r = Clamp255(static_cast<long long>(r) + delta);
  g = Clamp255(static_cast<long long>(g) + delta);
  b = Clamp255(static_cast<long long>(b) + delta);
  return 0;
}

int TColor::SetFG() const {
  SetColor(r, g, b);
  return 0;
}

int TColor::SetCLS() const {
  SetClsColor(r, g, b);
  return 0;
}

int UISetWindowColor(int r, int g, int b) {
  UICol.Set(r, g, b);
  UIColLo.Set(r, g, b);
  UIColMed.Set(r, g, b);
  UIColHi.Set(r, g, b);
  // A base channel of 100 gives Lo 0 (clamped from -60), Med 20 and Hi 140.
  UIColLo.Modify(-160);
  UIColMed.Modify(-80);
  UIColHi.Modify(40);
  return 0;
}
