// What the window shows, read back from a real window (run under Xvfb) at 1024 x 720: the font's
// glyphs whole at every text scale and position the pages use, sloped lines that light one pixel per
// step from their first pixel, joints and corners of lines that meet, and the filled segment stack,
// whose curtains are layered and shortened, against whole curtains drawn row by row in order.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/font.h"
#include "engine/sample.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/segment_3d_views.h"
#include "screen/ui_draw.h"
#include "screen/wave_views.h"
#include "sdl/sdl_gl_render.h"
#include "window_fixture.h"

namespace {

using platform_internal::kFontAdvance;
using platform_internal::kFontBitmap;
using platform_internal::kFontLineHeight;

// The frame read back: which pixels are lit (not black).
struct Frame {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  bool Lit(int x, int y) const {
    if (x < 0 || y < 0 || x >= w || y >= h) return false;
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return p[0] || p[1] || p[2];
  }
};

class WindowPixels : public WindowFixture<1024, 720> {
 protected:
  static Frame Read() {
    Frame f;
    gl_render::ReadFrame(f.rgb, f.w, f.h);
    return f;
  }
};

// A bitmap as rows of 0/1, trimmed to the box around what is set: what a glyph looks like, wherever it
// stands.
using Bitmap = std::vector<std::string>;

template <typename Set>
Bitmap Trimmed(int x0, int y0, int x1, int y1, Set set) {
  int left = x1, right = x0 - 1, top = y1, bottom = y0 - 1;
  for (int y = y0; y < y1; y++)
    for (int x = x0; x < x1; x++)
      if (set(x, y)) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  Bitmap b;
  for (int y = top; y <= bottom; y++) {
    std::string row;
    for (int x = left; x <= right; x++) row += set(x, y) ? '#' : '.';
    b.push_back(row);
  }
  return b;
}

// The glyph of `code` with every texel repeated kx times across and ky times down.
Bitmap FontGlyph(unsigned char code, int kx, int ky) {
  return Trimmed(0, 0, kFontAdvance * kx, kFontLineHeight * ky,
                 [&](int x, int y) { return (kFontBitmap[code][y / ky] & (0x80 >> (x / kx))) != 0; });
}

std::string Shown(const Bitmap& b) {
  std::string s = "\n";
  for (const std::string& row : b) s += row + "\n";
  return s;
}

// Every glyph of the printable characters, read back from the window, is the font's glyph with each
// row and column shown whole scale times (once below scale 1): none lost, none doubled more than the
// others. The glyphs stand apart (a space between two) so each can be cut out of the window by the
// pixels around its cell.
TEST_F(WindowPixels, GlyphsKeepEveryRowAndColumnOfTheFont) {
  struct Case {
    const char* name;
    float sx, sy;
    float x, y;  // where the texts start
    int kx, ky;  // how often each texel shows
  } cases[] = {
      {"text", 1.0f, 1.0f, 10.0f, 10.0f, 1, 1},
      {"text at a third", 1.0f, 1.0f, 10.0f, 10.0f + 2.0f / 3.0f, 1, 1},
      // The fader scale marks (Height / 9 steps) and the callouts (half a key cap) of the help page.
      {"text at half pixels", 1.0f, 1.0f, 10.5f, 10.5f, 1, 1},
      // The key names of the menu buttons.
      {"key names", 0.9f, 0.9f, 11.0f, 10.0f, 1, 1},
      {"double height", 1.0f, 2.0f, 10.0f, 10.0f, 1, 2},
      {"text entry", 2.0f, 2.0f, 10.0f, 10.0f, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const float cw = kFontAdvance * c.sx, ch = kFontLineHeight * c.sy;
    const int perLine = static_cast<int>((kW - 40) / (2 * cw));
    int lost = 0;
    for (int first = 33; first < 127; first += perLine) {
      Cls();
      std::string text;
      for (int code = first; code < std::min(127, first + perLine); code++) text += std::string(1, code) + " ";
      SetColor(255, 255, 255);
      SetScale(c.sx, c.sy);
      DrawText(text, c.x, c.y);
      SetScale(1.0f, 1.0f);
      const Frame f = Read();
      for (size_t i = 0; i < text.size(); i += 2) {
        const auto code = static_cast<unsigned char>(text[i]);
        // The cell with a pixel of slack on every side: the glyph's neighbours are spaces.
        const float gx = c.x + cw * static_cast<float>(i);
        const int x0 = static_cast<int>(std::floor(gx)) - 1, x1 = static_cast<int>(std::ceil(gx + cw)) + 1;
        const int y0 = static_cast<int>(std::floor(c.y)) - 1, y1 = static_cast<int>(std::ceil(c.y + ch)) + 1;
        const Bitmap seen = Trimmed(x0, y0, x1, y1, [&](int x, int y) { return f.Lit(x, y); });
        const Bitmap want = FontGlyph(code, c.kx, c.ky);
        if (seen != want && ++lost <= 3) ADD_FAILURE() << "'" << code << "' shows" << Shown(seen) << "not" << Shown(want);
      }
    }
    EXPECT_EQ(lost, 0) << "glyphs not shown whole";
  }
}

// A sloped line between whole pixels lights one pixel per step along its longer axis, from its first
// pixel up to the one before its last (the last too when asked), each within half a pixel of the line:
// in every direction, at every slope from flat to steep, 45 degrees too.
TEST_F(WindowPixels, SlopedLinesLightOnePixelPerStepFromTheirFirst) {
  struct Wrong {
    int x0, y0, x1, y1, last;
    std::string what;
  };
  std::vector<Wrong> wrong;
  // Each line at three places, with and without its last pixel: the rasteriser's rounding depends on
  // where a line lies.
  for (int place = 0; place < 6; place++) {
    const int last = place % 2;
    const int cx = 20 + 7 * (place / 2), cy = 20 + 11 * (place / 2);
    Cls();
    SetColor(255, 255, 255);
    std::vector<std::array<int, 4>> lines;
    // Ends on a square ring of "radius" 12 around starts 29 pixels apart: every slope p / 12 and 12 / p.
    int n = 0;
    for (int dx = -12; dx <= 12; dx++)
      for (int dy = -12; dy <= 12; dy++) {
        if (std::max(std::abs(dx), std::abs(dy)) != 12) continue;
        const int ox = cx + 29 * (n % 34), oy = cy + 29 * (n / 34);
        n++;
        if (dx == 0 || dy == 0) continue;  // axis lines are spans, tested with the batching
        lines.push_back({ox, oy, ox + dx, oy + dy});
        DrawLine(static_cast<float>(ox), static_cast<float>(oy), static_cast<float>(ox + dx),
                 static_cast<float>(oy + dy), last);
      }
    const Frame f = Read();
    for (const auto& l : lines) {
      const int dx = l[2] - l[0], dy = l[3] - l[1];
      const bool alongX = std::abs(dx) >= std::abs(dy);
      const int steps = alongX ? std::abs(dx) : std::abs(dy);
      std::string what;
      int lit = 0;
      for (int y = l[1] - 14; y <= l[1] + 14; y++)
        for (int x = l[0] - 14; x <= l[0] + 14; x++) lit += f.Lit(x, y) ? 1 : 0;
      for (int k = 0; k <= steps; k++) {
        // The pixels of step k that lie within half a pixel of the line, across its longer axis.
        const double t = static_cast<double>(k) / steps;
        const double along = alongX ? l[0] + dx * t : l[1] + dy * t;
        const double across = alongX ? l[1] + dy * t : l[0] + dx * t;
        int here = 0;
        for (int a = static_cast<int>(std::floor(across - 0.5)); a <= static_cast<int>(std::ceil(across + 0.5)); a++) {
          if (std::fabs(a - across) > 0.5) continue;
          const int a2 = static_cast<int>(along);
          here += (alongX ? f.Lit(a2, a) : f.Lit(a, a2)) ? 1 : 0;
        }
        const bool want = k < steps || last;
        if (want && here != 1) what += " step " + std::to_string(k) + " lights " + std::to_string(here);
        if (!want && here != 0) what += " the last pixel lit";
      }
      if (lit != steps + last) what.append(" ").append(std::to_string(lit)).append(" pixels lit");
      if (!what.empty()) wrong.push_back({l[0], l[1], l[2], l[3], last, what});
    }
  }
  for (size_t i = 0; i < wrong.size() && i < 8; i++)
    ADD_FAILURE() << "(" << wrong[i].x0 << ", " << wrong[i].y0 << ") to (" << wrong[i].x1 << ", " << wrong[i].y1
                  << ") last " << wrong[i].last << ":" << wrong[i].what;
  EXPECT_TRUE(wrong.empty()) << wrong.size() << " lines";
}

// Closed outlines of sloped lines between whole pixels, each line drawn without its last pixel as the
// views draw their frames and curves: every corner is lit and the outline is one unbroken run of
// pixels. And the boxes of the interface: every pixel of their outline, corners too.
TEST_F(WindowPixels, JointsAndCornersAreLit) {
  struct Outline {
    const char* name;
    std::vector<std::array<int, 2>> corners;
  } outlines[] = {
      {"diamond", {{60, 20}, {100, 60}, {60, 100}, {20, 60}}},
      {"steep kite", {{160, 10}, {170, 100}, {150, 110}, {140, 30}}},
      {"flat kite", {{220, 50}, {330, 60}, {320, 80}, {230, 70}}},
      {"star", {{400, 10}, {420, 90}, {360, 40}, {440, 40}, {380, 90}}},
      {"tilted box", {{500, 20}, {590, 31}, {581, 100}, {491, 89}}},
  };
  for (const Outline& o : outlines) {
    SCOPED_TRACE(o.name);
    Cls();
    SetColor(255, 255, 255);
    const size_t n = o.corners.size();
    for (size_t i = 0; i < n; i++) {
      const auto& a = o.corners[i];
      const auto& b = o.corners[(i + 1) % n];
      DrawLine(static_cast<float>(a[0]), static_cast<float>(a[1]), static_cast<float>(b[0]), static_cast<float>(b[1]),
               0);
    }
    const Frame f = Read();
    for (const auto& c : o.corners) EXPECT_TRUE(f.Lit(c[0], c[1])) << "corner (" << c[0] << ", " << c[1] << ")";
    // One run: every lit pixel reached from the first corner through lit neighbours.
    std::vector<std::array<int, 2>> todo{o.corners[0]};
    std::vector<bool> seen(static_cast<size_t>(kW) * kH, false);
    int reached = 0, lit = 0;
    for (int y = 0; y < kH; y++)
      for (int x = 0; x < kW; x++) lit += f.Lit(x, y) ? 1 : 0;
    while (!todo.empty()) {
      const auto p = todo.back();
      todo.pop_back();
      if (!f.Lit(p[0], p[1]) || seen[static_cast<size_t>(p[1]) * kW + p[0]]) continue;
      seen[static_cast<size_t>(p[1]) * kW + p[0]] = true;
      ++reached;
      for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++) todo.push_back({p[0] + dx, p[1] + dy});
    }
    EXPECT_EQ(reached, lit) << "the outline is broken";
  }

  struct Box {
    int x, y, w, h;
  } boxes[] = {{10, 10, 0, 0}, {20, 10, 1, 1}, {40, 10, 37, 12}, {120, 30, -15, 9}};
  Cls();
  SetColor(0, 255, 0);
  for (const Box& b : boxes) UIDrawBox(b.x, b.y, b.w, b.h);
  const Frame f = Read();
  for (const Box& b : boxes) {
    const int x0 = std::min(b.x, b.x + b.w), x1 = std::max(b.x, b.x + b.w), y0 = b.y, y1 = b.y + b.h;
    int missing = 0;
    for (int x = x0; x <= x1; x++) missing += (f.Lit(x, y0) ? 0 : 1) + (f.Lit(x, y1) ? 0 : 1);
    for (int y = y0; y <= y1; y++) missing += (f.Lit(x0, y) ? 0 : 1) + (f.Lit(x1, y) ? 0 : 1);
    EXPECT_EQ(missing, 0) << "box at (" << b.x << ", " << b.y << ") of " << b.w << " x " << b.h;
    EXPECT_FALSE(f.Lit(x0 - 1, y0 - 1) || f.Lit(x1 + 1, y1 + 1)) << "box at (" << b.x << ", " << b.y << ")";
  }
}

// The filled stack of a busy voice through the painter (layers, shortened curtains) against the stack
// as the filled style defines it, drawn row by row in order: the whole band of curtain under every line
// of the row, then the row's curve. The layers' target may settle a tie the other way (see
// CompareAsSeen).
TEST_F(WindowPixels, FilledStackShowsWholeCurtainsDrawnInOrder) {
  SampleModuleInit();
  DataModuleInit();
  SampleCurrentVoice = 0;
  SampleCreate("stack", "stack", 16384);
  for (int i = 0; i < 16384; i++)  // a wave that changes from segment to segment, with steep slopes
    AudioPtr[0][i] =
        static_cast<int16_t>(20000.0 * std::sin(i * (0.05 + 0.0007 * (i / 128))) * (i % 1000 < 500 ? 1.0 : 0.4));
  UISetWindowColor(0, 255, 0);
  UICurrentSegment = 70;
  UIDisplayType = 2;
  TControl view;
  view.Control = GuiWave3d;
  view.X = 100;
  view.Y = 80;
  view.Width = 820;
  view.Height = 520;

  Cls();
  {
    // The geometry of the oblique views: a sixth of the height for full scale, rows one pixel apart.
    const float scale = static_cast<float>(32767 / (view.Height / 6));
    const float dx = static_cast<float>((view.Width - 2) / 2) / 128.0f;
    const int right = view.X + view.Width - 1;
    const int t = (view.Height - 2) / 3;
    const float dy = static_cast<float>(t) / 128.0f;
    const float base = static_cast<float>(view.Height - 1 - t) - static_cast<float>(t) / 2.0f;
    UIColLo.SetFG();
    UIDrawBox(view.X, view.Y, view.Width - 1, view.Height);
    for (int r = 0; r < 128; r++) {
      const int s = 127 - r;
      float x[128], y[128];
      for (int i = 0; i < 128; i++) {
        x[i] = static_cast<float>(right) - dx * static_cast<float>(r + i);
        y[i] = static_cast<float>(view.Y + r) + base - dy * static_cast<float>(i) -
               static_cast<float>(AudioPtr[0][s * 128 + 127 - i]) / scale;
      }
      SetColor(0, 0, 0);
      for (int i = 1; i < 128; i++)
        DrawQuad(x[i - 1] + 0.5f, y[i - 1] + 0.5f + CurtainTop, x[i] + 0.5f, y[i] + 0.5f + CurtainTop, x[i] + 0.5f,
                 y[i] + 0.5f + CurtainBottom, x[i - 1] + 0.5f, y[i - 1] + 0.5f + CurtainBottom);
      gl_render::Flush();
      if (s == UICurrentSegment) {
        SetColor(255, 0, 0);
      } else {
        SetColLerp(UIColLo, UIColHi, static_cast<float>(r) / 127.0f);
        UIColLerp.SetFG();
      }
      for (int i = 1; i < 128; i++) DrawLine(x[i - 1], y[i - 1], x[i], y[i], i == 127 ? 1 : 0);
      gl_render::Flush();
    }
  }
  const Frame ordered = Read();

  Cls();
  const long before = gl_render::DrawCalls();
  UIDrawControl(view);
  gl_render::Flush();
  EXPECT_LE(gl_render::DrawCalls() - before, 4) << "the stack's curtains and curves are layered, not flushed per row";
  const Frame layered = Read();
  const FrameDifference d = CompareAsSeen(layered.rgb, ordered.rgb, kW, kH);
  EXPECT_EQ(d.unexplained, 0) << "of " << d.pixels << " differing pixels";
  EXPECT_LE(d.pixels, 50) << "ties are rare (of 16,384 lines)";
  UIDisplayType = 1;
  SampleSetup();
}



}  // namespace
