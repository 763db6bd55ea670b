// What the window shows against what the upright canvas the program drew into before showed, pixel for
// pixel, in a real window (run under Xvfb) at 1024 x 720: sloped lines and scaled glyphs at the exact
// ties of their rasterisation, and the filled segment stack, whose curtains are layered and shortened,
// against whole curtains drawn row by row in order.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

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
#include "sdl/sdl_gl_ties.h"
#include "upright_canvas.h"
#include "window_fixture.h"

namespace {

class WindowAgainstCanvas : public WindowFixture<1024, 720> {
 protected:
  // `draw` into the canvas and into the window, each over black; `moves`: the window's tie moves.
  static void DrawBoth(const std::function<void()>& draw, std::vector<uint8_t>& canvas, std::vector<uint8_t>& window,
                       bool moves = true) {
    UprightCanvas upright(kW, kH);
    upright.Enter();
    Clear();
    draw();
    canvas = upright.Read();
    upright.Leave();
    gl_render::ties::SetOn(moves);
    Clear();
    draw();
    int w = 0, h = 0;
    gl_render::ReadFrame(window, w, h);
    gl_render::ties::SetOn(true);
  }

  static void Clear() {
    SetColor(0, 0, 0);
    DrawRect(0, 0, kW, kH);
  }

  // Cells of `cell` pixels where the two pictures differ.
  static int CellsDiffering(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int cell) {
    int cells = 0;
    for (int cy = 0; cy + cell <= kH; cy += cell)
      for (int cx = 0; cx + cell <= kW; cx += cell) {
        bool differs = false;
        for (int y = cy; y < cy + cell && !differs; y++)
          for (int x = cx; x < cx + cell && !differs; x++) {
            const size_t at = (static_cast<size_t>(y) * kW + x) * 3;
            differs = a[at] != b[at] || a[at + 1] != b[at + 1] || a[at + 2] != b[at + 2];
          }
        cells += differs ? 1 : 0;
      }
    return cells;
  }
};

// A line in each 24-pixel cell, from a start and an end the kind picks; unsigned LCG, fixed seed.
struct LineKind {
  const char* name;
  void (*ends)(float cx, float cy, float r1, float r2, float r3, float r4, float& x0, float& y0, float& x1, float& y1);
  int tiesWithoutMoves;  // cells the window gets wrong without the moves, at least: the kind has ties (of 1260)
};

constexpr int kCell = 24;

std::vector<LineKind> LineKinds() {
  return {
      // The rotatable views: whole pixels at both ends.
      {"whole pixels",
       [](float cx, float cy, float, float, float r3, float r4, float& x0, float& y0, float& x1, float& y1) {
         x0 = cx + 12, y0 = cy + 12, x1 = x0 + std::trunc(r3 * 20 - 10), y1 = y0 + std::trunc(r4 * 20 - 10);
       },
       100},
      // The wave views: a whole-pixel pen to a point anywhere.
      {"whole pixel to anywhere",
       [](float cx, float cy, float, float, float r3, float r4, float& x0, float& y0, float& x1, float& y1) {
         x0 = cx + 12, y0 = cy + 12, x1 = x0 + r3 * 20 - 10, y1 = y0 + r4 * 20 - 10;
       },
       100},
      // A whole column to a point anywhere in it: the bars and curves of the voice views.
      {"whole column",
       [](float cx, float cy, float, float, float r3, float r4, float& x0, float& y0, float& x1, float& y1) {
         x0 = cx + 12, y0 = cy + 12, x1 = x0 + std::trunc(r3 * 20 - 10), y1 = y0 + r4 * 20 - 10;
       },
       100},
      // The oblique stack: steps of 1/64 pixel.
      {"sixty-fourths",
       [](float cx, float cy, float r1, float r2, float r3, float r4, float& x0, float& y0, float& x1, float& y1) {
         auto q = [](float v) { return std::round(v * 64.0f) / 64.0f; };
         x0 = cx + 12 + q(r1), y0 = cy + 12 + q(r2), x1 = x0 + q(r3 * 20 - 10), y1 = y0 + q(r4 * 20 - 10);
       },
       5},
  };
}

TEST_F(WindowAgainstCanvas, SlopedLinesLightTheCanvasPixels) {
  for (const LineKind& kind : LineKinds()) {
    SCOPED_TRACE(kind.name);
    uint32_t seed = 12345;
    auto random = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<float>(seed >> 8) / 16777216.0f;
    };
    std::vector<float> lines;
    for (int cy = 0; cy + kCell <= kH; cy += kCell)
      for (int cx = 0; cx + kCell <= kW; cx += kCell) {
        float x0, y0, x1, y1;
        const float r1 = random(), r2 = random(), r3 = random(), r4 = random();
        kind.ends(static_cast<float>(cx), static_cast<float>(cy), r1, r2, r3, r4, x0, y0, x1, y1);
        if (x0 == x1 || y0 == y1) x1 += 1, y1 += 1;  // sloped
        lines.insert(lines.end(), {x0, y0, x1, y1});
      }
    auto draw = [&lines] {
      SetColor(255, 255, 255);
      for (size_t i = 0; i < lines.size(); i += 4) DrawLine(lines[i], lines[i + 1], lines[i + 2], lines[i + 3], 0);
    };
    std::vector<uint8_t> canvas, window;
    DrawBoth(draw, canvas, window);
    const int cells = static_cast<int>(lines.size() / 4);
    // The rasteriser is followed to the bit; what may be left is its rounding in one line in a thousand.
    EXPECT_LE(CellsDiffering(canvas, window, kCell), cells / 1000) << "of " << cells;

    DrawBoth(draw, canvas, window, false);
    EXPECT_GE(CellsDiffering(canvas, window, kCell), kind.tiesWithoutMoves) << "the kind has no ties to move off";
  }
}

TEST_F(WindowAgainstCanvas, ScaledGlyphsSampleTheCanvasTexels) {
  struct Case {
    const char* name;
    float scale;
    float offset;  // of every string's place, beyond whole pixels
  } cases[] = {{"key labels at 0.9", 0.9f, 0.0f}, {"0.9 off the pixel grid", 0.9f, 0.3f}, {"doubled", 2.0f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto draw = [&c] {
      SetColor(0, 255, 0);
      SetScale(c.scale, c.scale);
      for (int row = 0; row < 24; row++)
        DrawText("AWgq0123jMN" + std::to_string(row), 3.0f + static_cast<float>(row % 5) + c.offset,
                 3.0f + 29.0f * static_cast<float>(row) + c.offset);
      SetScale(1.0f, 1.0f);
    };
    std::vector<uint8_t> canvas, window;
    DrawBoth(draw, canvas, window);
    EXPECT_EQ(CellsDiffering(canvas, window, 1), 0);
  }
}

// The filled stack of a busy voice through the painter (layers, shortened curtains) against the stack
// as the filled style defines it, drawn row by row in order: the whole band of curtain under every line
// of the row, then the row's curve.
TEST_F(WindowAgainstCanvas, FilledStackShowsWholeCurtainsDrawnInOrder) {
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

  std::vector<uint8_t> canvas, window;
  UprightCanvas upright(kW, kH);
  upright.Enter();
  Clear();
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
  canvas = upright.Read();
  upright.Leave();

  Clear();
  const long before = gl_render::DrawCalls();
  UIDrawControl(view);
  gl_render::Flush();
  EXPECT_LE(gl_render::DrawCalls() - before, 4) << "the stack's curtains and curves are layered, not flushed per row";
  int w = 0, h = 0;
  gl_render::ReadFrame(window, w, h);
  EXPECT_EQ(CellsDiffering(canvas, window, 1), 0);
  UIDisplayType = 1;
  SampleSetup();
}

}  // namespace
