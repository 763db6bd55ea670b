/*
 * Derives the global layout values from the window size, then opens the window through the
 * platform calls.
 */
#include "screen/layout.h"

#include "platform.h"

int UIWidth = 0;
int UIHeight = 0;
int UIWidthIndent = 10;
int UIRowHeight = 30;
int UIWidth10 = 0;
int UIRowStart = 0;
int UIPageYStart = 0;

int UISetWindow(int w, int h) {
  UIWidth = w;
  UIHeight = h;
  UIWidth10 = (w - 2 * UIWidthIndent) / 10;
  UIRowStart = h - 2 * UIRowHeight;
  UIPageYStart = static_cast<int>(static_cast<double>(UIRowHeight) * 2.25);
  Graphics(w, h, 0, 60, 0);
  SetBlend(3);
  return 0;
}
