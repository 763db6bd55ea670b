// Painters of the value controls: faders with a thumb, the image-knob fader, the harmonic bar fader,
// the level meter, the push button and the flat button. They take plain arguments so the title bar
// can draw its own widgets with them.
#include <algorithm>
#include <string>

#include "screen/graphics.h"

TImage UIFaderImage;
std::string UIFaderImageFile;

namespace {

// The sunken frame of a vertical slot (x, y, w, h): a faint white outline and three fading bevels.
void VerticalSlotFrame(int x, int y, int w, int h) {
  SetAlpha(0.15f);
  SetColor(255, 255, 255);
  UIDrawBox(x, y, w, h);
  SetAlpha(0.07f);
  UIDrawBoxLolight(x + 1, y + 1, w - 2, h - 2);
  SetAlpha(0.05f);
  UIDrawBoxLolight(x + 2, y + 2, w - 4, h - 4);
  SetAlpha(0.025f);
  UIDrawBoxLolight(x + 3, y + 3, w - 6, h - 6);
  SetAlpha(1.0f);
}

// Thumb face, its outline (three deep when focused) and a raised bevel.
void Thumb(int x, int y, int w, int h, int focused, const TColor& colLo, const TColor& col) {
  colLo.SetFG();
  DrawRect(x, y, w, h);
  col.SetFG();
  UIDrawBox(x, y, w, h);
  if (focused) {
    UIDrawBox(x + 1, y + 1, w - 2, h - 2);
    UIDrawBox(x + 2, y + 2, w - 4, h - 4);
  }
  SetAlpha(0.35f);
  UIDrawBoxHilight(x, y, w, h);
  SetAlpha(0.15f);
  UIDrawBoxHilight(x + 1, y + 1, w - 2, h - 2);
  SetAlpha(1.0f);
}

// Thumb offset in pixels. A value far outside its range (or a range of width 0) would put the thumb
// billions of pixels away; keeping it within 2^24 draws the same picture without overflowing the
// coordinate sums that follow.
int ThumbOffset(double v) {
  constexpr int limit = 1 << 24;
  const int off = UITrunc(v);
  return off > limit ? limit : (off < -limit ? -limit : off);
}

}  // namespace

int UIDrawGuiVFader(int x, int y, int w, int h, int thumbH, int nMin, int nMax, int /*nRange*/, int nPos, int focused,
                    int fill, const TColor& colLo, const TColor& col) {
  const int s = w / 8;
  const int off = ThumbOffset(static_cast<double>(h - thumbH) / (nMax - nMin) * (nMax - nPos));
  SetColor(0, 0, 0);
  DrawRect(x + 3 * s + 1, y + 1, 2 * s - 2, h - 2);
  if (fill != 0) {
    SetAlpha(0.5f);
    col.SetFG();
    DrawRect(x + 3 * s + 1, y + 1 + off, 2 * s - 1, h - off - 1);
  }
  VerticalSlotFrame(x + 3 * s, y, 2 * s, h);
  Thumb(x, y + off, w, thumbH, focused, colLo, col);
  col.SetFG();
  const std::string value = std::to_string(nPos);
  DrawText(value, x + w / 2 - TextWidth(value) / 2, y + off + thumbH / 2 - TextHeight(value) / 2 + 3);
  return 0;
}

int UIDrawGuiHFader(int x, int y, int w, int h, int thumbW, int nMin, int /*nMax*/, int nRange, int nPos, int focused,
                    int fill, const TColor& colLo, const TColor& col) {
  const int off = ThumbOffset(static_cast<double>(w - thumbW) / nRange * (nPos - nMin));
  const float q = h / 6.0f;
  SetColor(0, 0, 0);
  DrawRect(x + 1, y + 2 * q + 1, w - 2, 2 * q - 1);
  if (fill != 0) {
    SetAlpha(0.5f);
    col.SetFG();
    DrawRect(x + 1, y + 2 * q + 1, off - 2, 2 * q - 1);
  }
  SetAlpha(0.15f);
  SetColor(255, 255, 255);
  UIDrawBox(x, UITrunc(y + 2 * q), w - 2, UITrunc(2 * q));
  SetAlpha(0.07f);
  UIDrawBoxLolight(x + 1, UITrunc(y + 2 * q + 1), w - 4, UITrunc(2 * q - 2));
  SetAlpha(0.05f);
  UIDrawBoxLolight(x + 2, UITrunc(y + 2 * q + 2), w - 6, UITrunc(2 * q - 4));
  SetAlpha(0.025f);
  UIDrawBoxLolight(x + 3, UITrunc(y + 2 * q + 3), w - 8, UITrunc(2 * q - 6));
  SetAlpha(1.0f);
  Thumb(x + off, y, thumbW, h, focused, colLo, col);
  const std::string value = std::to_string(nPos);
  const int tx = x + w / 2 - TextWidth(value) / 2;
  SetColor(0, 0, 0);
  DrawText(value, tx, y + h / 2 - 5);
  col.SetFG();
  DrawText(value, tx, y + h / 2 - 6);
  return 0;
}

int UIDrawGuiTrueFader(int x, int y, int w, int h, int nMin, int nMax, int /*nRange*/, int nPos, int focused,
                       const std::string& knobFile, const TColor& /*colLo*/, const TColor& col) {
  const int s = w / 8;
  SetColor(0, 0, 0);
  DrawRect(x + 3 * s + 1, y + 1, 2 * s - 2, h - 2);
  VerticalSlotFrame(x + 3 * s, y, 2 * s, h);
  SetColor(255, 255, 255);
  // The knob is decoded once per file name; a failed load is not retried until another name comes.
  if (knobFile != UIFaderImageFile) {
    UIFaderImageFile = knobFile;
    std::string path = knobFile;
    if (FileType(path) != 1) path = ExtractDir(AppFile()) + "/../Resources/" + knobFile;
    TPixmap pixmap = LoadPixmapPNG(path);
    if (pixmap) {
      TImage image = LoadImage(pixmap);
      if (image) UIFaderImage = image;
    }
  }
  const int off = ThumbOffset(static_cast<double>(h - 2 * w) / (nMax - nMin) * (nMax - nPos));
  if (UIFaderImage) DrawImageRect(UIFaderImage, x, y + off, w, 2 * w, 0);
  if (focused) {
    SetAlpha(0.6f);
    col.SetFG();
    UIDrawBox(x + 1, y + off + 1, w - 2, 2 * w - 2);
    UIDrawBox(x + 2, y + off + 2, w - 4, 2 * w - 4);
    SetAlpha(1.0f);
  }
  return 0;
}

int UIDrawGuiBarFader(int x, int y, int w, int h, int /*thumbH*/, int nMin, int nMax, int nPos, const std::string& text,
                      int focused, const TColor& colLo, const TColor& colMed, const TColor& col) {
  const double step = static_cast<double>(h - 12 - 1) / (nMax - nMin);
  colLo.SetFG();
  DrawRect(x, y + 12, w - 1, h - 12);
  col.SetFG();
  if (!text.empty()) DrawText(text, x + ((w - 1) - TextWidth(text)) / 2, y);
  if (focused) UIDrawBox(x, y + 12, w - 2, h - 12);
  const int ly = UITrunc(y + 12 + step * (nMax - nPos));
  DrawLine(x, ly, x + w - 2, ly);
  colMed.SetFG();
  // Bounded by the bar area, so a value beyond the range cannot spin through endless lines.
  for (int yy = y + h - 2; yy >= std::max(ly + 1LL, y + 12LL); yy -= 2) DrawLine(x + 3, yy, x + w - 6, yy);
  return 0;
}

int UIDrawGuiVolumeMeter(int x, int y, int w, int h, int /*thumbH*/, int nMin, int nMax, int value,
                         const std::string& text, int /*focused*/, const TColor& col, const TColor& colLo) {
  const double step = static_cast<double>(h - 12 - 1) / (nMax - nMin);
  SetColor(0, 0, 0);
  DrawRect(x, y + 12, w, h - 12);
  colLo.SetFG();
  DrawLine(x, y + 12, x, y + h);
  DrawLine(x, y + h, x + w - 1, y + h);
  DrawLine(x + w - 1, y + 12, x + w - 1, y + h);
  col.SetFG();
  if (!text.empty()) DrawText(text, x + ((w - 1) - TextWidth(text)) / 2, y);
  const int x1 = x + 4, x2 = x + w - 5;
  const int yv = UITrunc(y + 12 + step * (nMax - value));
  const int yRed = UITrunc(y + 12 + step * (nMin + (nMax - nMin) / 8));
  const int yOrange = UITrunc(y + 12 + step * (nMin + (nMax - nMin) / 5));
  const int gTop = std::max(yv, yOrange);
  const int rBottom = std::max(yv, yRed);
  SetColor(0, 240, 0);
  const int top = y + 12;
  for (int yy = y + h - 2; yy >= std::max(gTop, top); yy -= 2) DrawLine(x1, yy, x2, yy);
  SetColor(255, 200, 0);
  for (int yy = gTop; yy >= rBottom; yy -= 2) DrawLine(x1, yy, x2, yy);
  // A level above the top starts the red lines at the top of the bar (same line parity), and none
  // runs past the bottom, so an overshooting value neither paints over the label nor loops for ever.
  const int redStart = yv >= top ? yv : static_cast<int>(top + ((static_cast<long long>(top) - yv) & 1));
  const int redEnd = std::min(rBottom, y + h);
  SetColor(255, 50, 50);
  for (int yy = redStart; yy <= redEnd; yy += 2) DrawLine(x1, yy, x2, yy);
  return 0;
}

int UIDrawGuiButton(int x, int y, int w, int h, const std::string& text, int selected, int large, const TColor& colLo,
                    const TColor& col, const TColor& colHi) {
  col.SetFG();
  UIDrawBox(x, y, w, h);
  TColor first, second;
  if (selected) {
    UIDrawRect(x + 1, y + 1, w - 1, h - 1);
    first = colHi;
    second.Set(0, 0, 0);
  } else {
    colLo.SetFG();
    UIDrawRect(x + 1, y + 1, w - 2, h - 2);
    first.Set(0, 0, 0);
    second = col;
  }
  if (large != 0) {
    // Glyphs of double width centred on the box; of a long text the end shows, where the typing is.
    col.SetFG();
    const std::string shown = UITextFitEnd(text, w / 2 - 1);
    const int tw = TextWidth(shown);
    SetScale(2.0f, 2.0f);
    DrawText(shown, x + w / 2 - tw, y + h / 2 - 5);
    SetScale(1.0f, 1.0f);
    return 0;
  }
  const std::string shown = UITextFit(text, w - 2);
  const int tx = x + (w - TextWidth(shown)) / 2;
  first.SetFG();
  DrawText(shown, tx, y + h / 2 - 4);
  second.SetFG();
  DrawText(shown, tx, y + h / 2 - 5);
  return 0;
}

int UIDrawGuiFlatButton(int x, int y, int w, int h, const std::string& text, int selected, int r, int g, int b) {
  SetAlpha(0.1f);
  UIDrawBoxLolight(x - 1, y - 1, w + 2, h + 2);
  SetAlpha(1.0f);
  SetColor(0, 0, 0);
  UIDrawBox(x, y, w, h);
  const int ix = x + 1, iy = y + 1, iw = w - 2, ih = h - 2;
  const int half = iw / 2;
  if (selected) {
    SetColor(r, g, b);
    DrawRect(ix, iy, iw, ih);
    SetAlpha(0.2f);
    UIDrawBoxLolight(ix, iy, iw, ih);
    // Signed colour bytes again: black at about 0.24 alpha at the sides, clear in the middle.
    const signed char side = static_cast<signed char>(128);
    const signed char mid = static_cast<signed char>(255);
    auto v = [](signed char c, signed char a, int vx, int vy) {
      glColor4b(c, c, c, a);
      glVertex2i(vx, vy);
    };
    glBegin(GL_TRIANGLES);
    v(side, 30, ix, iy);
    v(mid, 0, ix + half, iy);
    v(mid, 0, ix + half, iy + ih);
    v(mid, 0, ix + half, iy + ih);
    v(side, 30, ix, iy + ih);
    v(side, 30, ix, iy);
    v(mid, 0, ix + half + 1, iy);
    v(side, 30, ix + iw, iy);
    v(side, 30, ix + iw, iy + ih);
    v(side, 30, ix + iw, iy + ih);
    v(mid, 0, ix + half + 1, iy + ih);
    v(mid, 0, ix + half + 1, iy);
    glEnd();
  } else {
    SetAlpha(0.2f);
    UIDrawBoxHilight(ix, iy, iw, ih);
  }
  const std::string shown = UITextFit(text, iw);
  const int tx = ix + (iw - TextWidth(shown)) / 2;
  SetAlpha(0.5f);
  SetColor(0, 0, 0);
  DrawText(shown, tx, iy + ih / 2 - 5);
  SetAlpha(0.7f);
  SetColor(255, 255, 255);
  DrawText(shown, tx, iy + ih / 2 - 6);
  SetAlpha(1.0f);
  return 0;
}
