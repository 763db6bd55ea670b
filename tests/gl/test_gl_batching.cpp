// The GL backend in a real window (run under Xvfb): what it draws, read back from the window's back
// buffer, and how many draw calls it takes. One-pixel axis lines, plots and bars join whichever batch is
// open, and must light exactly the pixels they light as rectangles; shapes given in another order than
// they are drawn in, to batch them (layers, shapes that touch nothing drawn since), must give the
// picture of the order given; and a frame is drawn over the one presented before it.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "platform.h"
#include "sdl/sdl_gl_render.h"
#include "window_fixture.h"

namespace {

using Pixels = std::set<std::pair<int, int>>;

class GlWindow : public WindowFixture<160, 120> {
 protected:
  // Pixels of the frame that are not black.
  static Pixels Lit() {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    gl_render::ReadFrame(rgb, w, h);
    Pixels lit;
    for (int y = 0; y < h; y++)
      for (int x = 0; x < w; x++) {
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
        if (p[0] || p[1] || p[2]) lit.insert({x, y});
      }
    return lit;
  }

  static Pixels Box(int x0, int y0, int x1, int y1) {  // [x0, x1) x [y0, y1)
    Pixels p;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) p.insert({x, y});
    return p;
  }
};

struct SpanCase {
  const char* name;
  void (*draw)();
  Pixels want;
};

// Each axis-parallel shape with the pixels it must light.
std::vector<SpanCase> SpanCases() {
  auto box = [](int x0, int y0, int x1, int y1) {
    Pixels p;
    for (int y = y0; y < y1; y++)
      for (int x = x0; x < x1; x++) p.insert({x, y});
    return p;
  };
  return {
      {"line right, last pixel", [] { DrawLine(10, 20, 30, 20, 1); }, box(10, 20, 31, 21)},
      {"line left, no last pixel", [] { DrawLine(30, 22, 10, 22, 0); }, box(11, 22, 31, 23)},
      {"line down, last pixel", [] { DrawLine(40, 5, 40, 50, 1); }, box(40, 5, 41, 51)},
      {"line up, no last pixel", [] { DrawLine(42, 50, 42, 5, 0); }, box(42, 6, 43, 51)},
      {"line of one point", [] { DrawLine(60, 60, 60, 60, 1); }, box(60, 60, 61, 61)},
      {"line at fractional place", [] { DrawLine(70.6f, 10.2f, 70.6f, 30.7f, 1); }, box(71, 10, 72, 32)},
      {"bar one pixel wide", [] { DrawRect(80, 10, 1, 40); }, box(80, 10, 81, 50)},
      {"bar one pixel high", [] { DrawRect(90, 70, 50, 1); }, box(90, 70, 140, 71)},
      {"plot", [] { Plot(100.4f, 100.6f); }, box(100, 101, 101, 102)},
  };
}

TEST_F(GlWindow, AxisSpansLightTheSamePixelsWhicheverBatchIsOpen) {
  for (const SpanCase& c : SpanCases()) {
    for (bool afterSlopedLine : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (afterSlopedLine ? ", in the line batch" : ", in the triangle batch"));
      Cls();
      SetColor(255, 255, 255);
      // Opens the batch the span must join, far from it.
      if (afterSlopedLine)
        DrawLine(150, 110, 158, 115, 0);
      else
        DrawRect(150, 110, 8, 5);
      const Pixels opener = Lit();  // flushes: the opener alone
      Cls();
      if (afterSlopedLine)
        DrawLine(150, 110, 158, 115, 0);
      else
        DrawRect(150, 110, 8, 5);
      const long before = gl_render::DrawCalls();
      c.draw();
      Pixels lit = Lit();
      EXPECT_EQ(gl_render::DrawCalls() - before, 1) << "the span joined the open batch";
      for (const auto& p : opener) lit.erase(p);
      EXPECT_EQ(lit, c.want);
    }
  }
}

TEST_F(GlWindow, AlternatingBarsAndSlopedLinesAreOneDrawCall) {
  SetColor(0, 200, 0);
  const long before = gl_render::DrawCalls();
  for (int x = 0; x < 150; x++) {
    DrawLine(x, 60, x, 60 - (x * 7) % 40);                           // bar
    DrawLine(x, 60 - (x * 7) % 40, x + 1, 60 - ((x + 1) * 7) % 40);  // wave segment
    DrawRect(x, 100, 1, 5);                                          // bar as a rectangle
  }
  Lit();
  // The first bar opens a triangle batch, the first wave segment a line batch that takes the rest.
  EXPECT_LE(gl_render::DrawCalls() - before, 2);
}

TEST_F(GlWindow, QuadsAndTrianglesFillPixelCentresInsideOnceAndBatch) {
  SetColor(255, 255, 255);
  const long before = gl_render::DrawCalls();
  DrawQuad(10, 10, 30, 10, 30, 20, 10, 20);
  DrawTriangle(40, 10, 60, 10, 40, 30);
  DrawRect(70, 10, 10, 10);
  EXPECT_EQ(Lit(), [&] {
    Pixels want = Box(10, 10, 30, 20);
    for (const auto& p : Box(70, 10, 80, 20)) want.insert(p);
    // The triangle's hypotenuse x + y = 70: centres strictly inside, and on it only where the
    // edge is a left edge, which this one is not.
    for (int y = 10; y < 30; y++)
      for (int x = 40; x < 60; x++)
        if (x + 0.5f + y + 0.5f < 70.0f) want.insert({x, y});
    return want;
  }());
  EXPECT_EQ(gl_render::DrawCalls() - before, 1);

  // Two quads sharing an edge under half alpha: a pixel drawn twice would be brighter.
  Cls();
  SetAlpha(0.5f);
  DrawQuad(10, 40, 30, 40, 25, 60, 10, 60);
  DrawQuad(30, 40, 50, 40, 50, 60, 25, 60);
  std::vector<uint8_t> rgb;
  int w = 0, h = 0;
  gl_render::ReadFrame(rgb, w, h);
  for (int y = 40; y < 60; y++)
    for (int x = 10; x < 50; x++) EXPECT_EQ(rgb[(static_cast<size_t>(y) * w + x) * 3], 128) << x << "," << y;
}

TEST_F(GlWindow, RawTrianglesJoinTheBatch) {
  SetColor(255, 255, 255);
  const long before = gl_render::DrawCalls();
  for (int i = 0; i < 10; i++) {
    DrawRect(10 * i, 10, 8, 8);
    glBegin(GL_TRIANGLES);
    glColor4b(127, 127, 127, 127);
    glVertex2i(10 * i, 30);
    glVertex2i(10 * i + 8, 30);
    glVertex2i(10 * i, 38);
    glVertex2i(10 * i, 50);  // an incomplete triangle is dropped, as GL drops it
    glEnd();
  }
  const Pixels lit = Lit();
  EXPECT_EQ(gl_render::DrawCalls() - before, 1);
  EXPECT_TRUE(lit.count({1, 31}));
  EXPECT_FALSE(lit.count({1, 45}));
}

// A frame `draw`n over black: its pixels and the draw calls it took.
struct Drawn {
  std::vector<uint8_t> rgb;
  long drawCalls = 0;
};

// `draw(true)` flushes after each shape, the order given drawn as given; `draw(false)` leaves the
// batching to the backend.
Drawn DrawFrame(const std::function<void(bool)>& draw, bool flushEach) {
  Cls();
  Drawn d;
  const long before = gl_render::DrawCalls();
  draw(flushEach);
  int w = 0, h = 0;
  gl_render::ReadFrame(d.rgb, w, h);
  d.drawCalls = gl_render::DrawCalls() - before;
  return d;
}

// Row after row, a black band and a line over it, each row overlapping the ones before: in layers the
// bands go in one draw call and the lines in another, a third lays them into the window, and the
// picture is the one of the order given (up to a tie settled the other way in the layers' target:
// the lines end at half pixels).
TEST_F(GlWindow, LayersKeepThePaintersOrder) {
  auto draw = [](bool flushEach) {
    if (!flushEach) BeginLayers();
    for (int row = 0; row < 40; row++) {
      const float y = 20.0f + static_cast<float>(row) * 1.5f, dip = static_cast<float>((row * 7) % 11);
      SetColor(0, 0, 0);
      DrawQuad(10.5f, y + 1.0f, 80.5f, y + dip + 1.0f, 80.5f, y + dip + 25.0f, 10.5f, y + 25.0f);
      if (flushEach) gl_render::Flush();
      SetColor(40 + row * 5, 255 - row * 5, row * 3);
      DrawLine(10.0f, y, 80.0f, y + dip, 0);
      DrawLine(80.0f, y + dip, 150.0f, y - dip / 2.0f, 1);
      if (flushEach) gl_render::Flush();
    }
    if (!flushEach) EndLayers();
  };
  const Drawn batched = DrawFrame(draw, false);
  EXPECT_LE(batched.drawCalls, 3);
  const Drawn ordered = DrawFrame(draw, true);
  const FrameDifference d = CompareAsSeen(batched.rgb, ordered.rgb, kW, kH);
  EXPECT_EQ(d.unexplained, 0) << "of " << d.pixels << " differing pixels";
  EXPECT_LE(d.pixels, 40) << "ties are rare";
}

// Between BeginLayers and EndLayers, shapes that must be drawn in order (blended, text) among opaque
// ones: each lies over the opaque shapes given before it and under those given after it.
TEST_F(GlWindow, BlendedShapesAmidLayersKeepThePaintersOrder) {
  auto draw = [](bool flushEach) {
    SetColor(30, 60, 200);
    DrawRect(0, 0, 200, 120);
    if (!flushEach) BeginLayers();
    for (int row = 0; row < 6; row++) {
      const float y = 10.0f + static_cast<float>(row) * 12.0f;
      SetColor(0, 0, 0);
      DrawQuad(10.5f, y, 120.5f, y + 3.0f, 120.5f, y + 30.0f, 10.5f, y + 30.0f);
      SetColor(255, 200, 0);
      DrawLine(10.0f, y, 120.0f, y + 3.0f, 1);
      if (row % 2 == 1) {
        SetBlend(3);
        SetAlpha(0.5f);
        SetColor(255, 0, 0);
        DrawRect(40.0f + static_cast<float>(row) * 8.0f, y + 2.0f, 50.0f, 14.0f);
        SetAlpha(1.0f);
        SetColor(255, 255, 255);
        DrawText("AB", 20.0f + static_cast<float>(row) * 10.0f, y + 4.0f);
      }
      if (flushEach) gl_render::Flush();
    }
    if (!flushEach) EndLayers();
  };
  EXPECT_EQ(DrawFrame(draw, false).rgb, DrawFrame(draw, true).rgb);
}

// A page of thumbnails: a black panel, its outline and a curve, cell after cell. The panels and
// outlines of later cells touch nothing of the curves before them, so they are drawn ahead of them:
// a few draw calls for the page, not two a cell.
TEST_F(GlWindow, ShapesTouchingNothingGivenSinceAreBatchedAhead) {
  auto draw = [](bool flushEach) {
    for (int cell = 0; cell < 24; cell++) {
      const int x = 2 + (cell % 6) * 26, y = 2 + (cell / 6) * 29;
      SetColor(0, 0, 0);
      DrawRect(x, y, 24, 27);
      SetColor(0, 255, 0);
      DrawLine(x, y, x + 24, y, 1);
      DrawLine(x, y, x, y + 27, 1);
      DrawLine(x, y + 13, x + 24, y + 13, 1);
      if (flushEach) gl_render::Flush();
      SetColor(255, 0, 0);
      for (int i = 1; i < 23; i++)
        DrawLine(x + i, y + 13 - (i * cell) % 11, x + i + 1, y + 13 + ((i + 1) * cell) % 9, 1);
      if (flushEach) gl_render::Flush();
    }
  };
  const Drawn batched = DrawFrame(draw, false);
  // One batch per kind of shape each time a row of cells starts under the curves of the one above.
  EXPECT_LE(batched.drawCalls, 10);
  EXPECT_EQ(batched.rgb, DrawFrame(draw, true).rgb);
}

// The on-screen keyboard is drawn over the frame presented before it: the back buffer the next frame
// starts from holds that frame, whether the driver keeps it over a swap or it is copied aside.
TEST_F(GlWindow, AFrameIsDrawnOverTheOnePresentedBefore) {
  const bool keeps = gl_render::KeepsFrame();
  for (bool kept : {keeps, false}) {
    SCOPED_TRACE(kept ? "the driver keeps the frame" : "the frame copied aside");
    gl_render::SetKeepsFrame(kept);
    SetColor(200, 30, 90);
    DrawRect(0, 0, kW, kH);
    SetColor(10, 20, 240);
    DrawRect(40, 30, 50, 20);
    Flip();
    SetColor(255, 255, 0);
    DrawRect(100, 80, 10, 10);
    Flip();
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    gl_render::ReadFrame(rgb, w, h);
    auto at = [&](int x, int y) {
      const size_t i = (static_cast<size_t>(y) * w + x) * 3;
      return std::vector<int>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    EXPECT_EQ(at(5, 5), (std::vector<int>{200, 30, 90}));
    EXPECT_EQ(at(60, 40), (std::vector<int>{10, 20, 240}));
    EXPECT_EQ(at(105, 85), (std::vector<int>{255, 255, 0}));
  }
  gl_render::SetKeepsFrame(keeps);
}

}  // namespace
