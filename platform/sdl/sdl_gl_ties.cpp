#include "sdl_gl_ties.h"

#include <cmath>
#include <utility>

namespace gl_render::ties {

namespace {

struct Canvas {
  int width = 1, height = 1;
  bool on = true;
};

Canvas canvas;

// a * b + c rounded once, as a fused multiply-add: here exact in double (a * b has at most 48
// significant bits, and c is a whole number of the window's size), then rounded to float once. Much
// cheaper than std::fma on a processor without the instruction.
float Fused(float a, float b, float c) {
  return static_cast<float>(static_cast<double>(a) * static_cast<double>(b) + static_cast<double>(c));
}

// Where a vertex lands in the rasteriser's terms: the float arithmetic of the projection and the
// viewport, the last step fused, as Mesa's software renderer does it. The canvas counts rows from the
// bottom, the window from the top; both count columns alike.
float RasterX(float x) {
  const float w = static_cast<float>(canvas.width);
  return Fused(x * static_cast<float>(2.0 / canvas.width) - 1.0f, w / 2, w / 2);
}

float RasterY(float y, bool window) {
  const float h = static_cast<float>(canvas.height);
  const float clip = y * static_cast<float>(2.0 / (0.0 - canvas.height)) + 1.0f;
  return Fused(clip, window ? -h / 2 : h / 2, h / 2);
}

// The parallelogram the rasteriser fills for a line one pixel wide: the two ends it settles on, in
// 1/256 pixel with the half-pixel offset taken off, and whether it runs along x or along y. Its pixels
// follow from these alone, and mirrored top to bottom they are the same in the canvas and the window,
// whose fill rules are each other's mirror.
struct Band {
  bool alongX = true;
  int ax = 0, ay = 0, bx = 0, by = 0;
  // No pixel centre between its ends (a whole pixel, 256 steps, from centre to centre): it lights
  // nothing, whichever of its end edges the fill rule takes.
  bool Empty() const {
    const int a = alongX ? ax : ay, b = alongX ? bx : by;
    const int lo = a < b ? a : b, hi = a < b ? b : a;
    const int first = lo >= 0 ? (lo + 255) / 256 : -((-lo) / 256);  // the first multiple of 256 >= lo
    return 256 * first > hi;
  }
  bool operator==(const Band& o) const {
    if (Empty() && o.Empty()) return true;
    return alongX == o.alongX && ((ax == o.ax && ay == o.ay && bx == o.bx && by == o.by) ||
                                  (ax == o.bx && ay == o.by && bx == o.ax && by == o.ay));
  }
};

// Floor and round half to even for the magnitudes of window pixels, without calls into the library.
float Floor(float v) {
  const float t = static_cast<float>(static_cast<int>(v));
  return t > v ? t - 1.0f : t;
}
// Within these of a turn, the rounding on the way may take the canvas and the window to either side:
// in 1/256 steps for an end's snap, in pixels for everything else (the transforms round by 1/8192 pixel
// at the most, at 2048).
constexpr float kSnapMargin = 1.0f / 16, kTurnMargin = 1.0f / 1024;

int Snap(float v) {
  constexpr float kMagic = 12582912.0f;  // 1.5 * 2^23: adding it rounds to a whole number, half to even
  return static_cast<int>((v * 256.0f + kMagic) - kMagic);
}
float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }
float Frac(float v) { return v - Floor(v); }

// The line set-up of Mesa's software rasteriser (llvmpipe): the diamond-exit rule decides whether the
// first and the last pixel are drawn, and where that differs from what the band would cover by itself,
// the band's end moves to the pixel's edge. Given in raster terms.
// `fragile`, when given, is set where the set-up decides within rounding of a turn: a y on a pixel's
// centre or edge (the sign of 0 and the floor of a whole number come out alike both ways up, where
// the mirror would turn them), an end on its diamond's edge, a line as steep as it is wide, a crossing
// at a pixel's corner, an end at a half step of the snap. The window's y is the canvas's mirrored up
// to the last bit or two of the transforms; anywhere else the two make the same band.
Band Setup(float v1x, float v1y, float v2x, float v2y, bool* fragile = nullptr) {
  float dx = v1x - v2x, dy = v1y - v2y;
  float xOff = 0, yOff = 0, xOffEnd = 0, yOffEnd = 0;
  const float x1diff = v1x - Floor(v1x) - 0.5f, y1diff = v1y - Floor(v1y) - 0.5f;
  float x2diff = v2x - Floor(v2x) - 0.5f, y2diff = v2y - Floor(v2y) - 0.5f;
  bool drawStart = false, drawEnd = false, willDrawStart = false, willDrawEnd = false;
  auto nearTurn = [fragile](float v, float turn, float margin) {
    if (fragile && std::fabs(v - turn) <= margin) *fragile = true;
  };
  if (fragile) {
    *fragile = false;
    for (float d : {y1diff, y2diff}) {
      nearTurn(d, 0.0f, kTurnMargin);
      nearTurn(std::fabs(d), 0.5f, kTurnMargin);
    }
    nearTurn(std::fabs(x1diff) + std::fabs(y1diff), 0.5f, kTurnMargin);
    nearTurn(std::fabs(x2diff) + std::fabs(y2diff), 0.5f, kTurnMargin);
    nearTurn(std::fabs(dx) - std::fabs(dy), 0.0f, kTurnMargin);
  }
  Band band;
  band.alongX = std::fabs(dx) >= std::fabs(dy);
  if (band.alongX) {
    const float dydx = dy / dx;
    if (y2diff == -0.5f && dy < 0) y2diff = 0.5f;
    if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
      drawStart = true;
    } else if (Sign(x1diff) == Sign(-dx)) {
      drawStart = false;
    } else if (Sign(-y1diff) != Sign(dy)) {
      drawStart = true;
    } else {
      const float cross = Frac(v1y) + x1diff * dydx;
      nearTurn(cross, 0.0f, kTurnMargin);
      nearTurn(cross, 1.0f, kTurnMargin);
      drawStart = cross < 1.0f && cross > 0.0f;
    }
    if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
      drawEnd = false;
    } else if (Sign(x2diff) != Sign(-dx)) {
      drawEnd = false;
    } else if (Sign(-y2diff) == Sign(dy)) {
      drawEnd = true;
    } else {
      const float cross = Frac(v2y) + x2diff * dydx;
      nearTurn(cross, 0.0f, kTurnMargin);
      nearTurn(cross, 1.0f, kTurnMargin);
      drawEnd = cross < 1.0f && cross > 0.0f;
    }
    willDrawStart = Sign(-x1diff) != Sign(dx);
    willDrawEnd = Sign(x2diff) == Sign(-dx) || x2diff == 0;
    if (dx < 0) {
      std::swap(v1x, v2x);
      std::swap(v1y, v2y);
      if (willDrawStart != drawStart) {
        xOffEnd = -x1diff - 0.5f;
        yOffEnd = xOffEnd * dydx;
      }
      if (willDrawEnd != drawEnd) {
        xOff = -x2diff - 0.5f;
        yOff = xOff * dydx;
      }
    } else {
      if (willDrawStart != drawStart) {
        xOff = -x1diff + 0.5f;
        yOff = xOff * dydx;
      }
      if (willDrawEnd != drawEnd) {
        xOffEnd = -x2diff + 0.5f;
        yOffEnd = xOffEnd * dydx;
      }
    }
  } else {
    const float dxdy = dx / dy;
    if (x2diff == -0.5f && dx < 0) x2diff = 0.5f;
    if (std::fabs(x1diff) + std::fabs(y1diff) < 0.5f) {
      drawStart = true;
    } else if (Sign(-y1diff) == Sign(dy)) {
      drawStart = false;
    } else if (Sign(x1diff) != Sign(-dx)) {
      drawStart = true;
    } else {
      const float cross = Frac(v1x) + y1diff * dxdy;
      drawStart = cross < 1.0f && cross > 0.0f;
    }
    if (std::fabs(x2diff) + std::fabs(y2diff) < 0.5f) {
      drawEnd = false;
    } else if (Sign(-y2diff) != Sign(dy)) {
      drawEnd = false;
    } else if (Sign(x2diff) == Sign(-dx)) {
      drawEnd = true;
    } else {
      const float cross = Frac(v2x) + y2diff * dxdy;
      drawEnd = cross < 1.0f && cross >= 0.0f;
    }
    willDrawStart = Sign(y1diff) == Sign(dy);
    willDrawEnd = Sign(-y2diff) == Sign(dy) || y2diff == 0;
    if (dy > 0) {
      std::swap(v1x, v2x);
      std::swap(v1y, v2y);
      if (willDrawStart != drawStart) {
        yOffEnd = -y1diff + 0.5f;
        xOffEnd = yOffEnd * dxdy;
      }
      if (willDrawEnd != drawEnd) {
        yOff = -y2diff + 0.5f;
        xOff = yOff * dxdy;
      }
    } else {
      if (willDrawStart != drawStart) {
        yOff = -y1diff - 0.5f;
        xOff = yOff * dxdy;
      }
      if (willDrawEnd != drawEnd) {
        yOffEnd = -y2diff - 0.5f;
        xOffEnd = yOffEnd * dxdy;
      }
    }
  }
  const float ends[4] = {v1x + xOff - 0.5f, v1y + yOff - 0.5f, v2x + xOffEnd - 0.5f, v2y + yOffEnd - 0.5f};
  // Only an end whose place comes from a y can snap otherwise both ways up: along x, the ends' y;
  // along y, their x (moved by the slope) and a y the set-up left where it was (a moved y lies on a
  // pixel's edge).
  auto nearHalfStep = [&](float e) {
    const float steps = e * 256.0f;
    nearTurn(steps - Floor(steps), 0.5f, kSnapMargin);
  };
  if (fragile && !*fragile) {
    if (band.alongX) {
      nearHalfStep(ends[1]);
      nearHalfStep(ends[3]);
    } else {
      nearHalfStep(ends[0]);
      nearHalfStep(ends[2]);
      if (yOff == 0.0f) nearHalfStep(ends[1]);
      if (yOffEnd == 0.0f) nearHalfStep(ends[3]);
    }
  }
  band.ax = Snap(ends[0]);
  band.ay = Snap(ends[1]);
  band.bx = Snap(ends[2]);
  band.by = Snap(ends[3]);
  return band;
}

// The band of a line given in window pixels (GL's terms), as the canvas or the window makes it, in the
// window's rows.
Band WindowBand(float x0, float y0, float x1, float y1, bool* fragile = nullptr) {
  return Setup(RasterX(x0), RasterY(y0, true), RasterX(x1), RasterY(y1, true), fragile);
}

Band CanvasBand(float x0, float y0, float x1, float y1) {
  Band b = Setup(RasterX(x0), RasterY(y0, false), RasterX(x1), RasterY(y1, false));
  // Row r from the bottom is row height - 1 - r from the top.
  const int flip = 256 * (canvas.height - 1);
  b.ay = flip - b.ay;
  b.by = flip - b.by;
  return b;
}

}  // namespace

void SetCanvas(int width, int height) {
  canvas.width = width > 0 ? width : 1;
  canvas.height = height > 0 ? height : 1;
}

void SetOn(bool on) { canvas.on = on; }

namespace {

// The end of band `b` nearer to (x, y) (in 1/256 pixel, half-pixel offset off), and the other one.
void Ends(const Band& b, float x, float y, int near[2], int far[2]) {
  const float fx = (x - 0.5f) * 256.0f, fy = (y - 0.5f) * 256.0f;
  const float da = std::fabs(static_cast<float>(b.ax) - fx) + std::fabs(static_cast<float>(b.ay) - fy);
  const float db = std::fabs(static_cast<float>(b.bx) - fx) + std::fabs(static_cast<float>(b.by) - fy);
  const bool a = da <= db;
  near[0] = a ? b.ax : b.bx;
  near[1] = a ? b.ay : b.by;
  far[0] = a ? b.bx : b.ax;
  far[1] = a ? b.by : b.ay;
}

float FromGrid(int v) { return static_cast<float>(v) / 256.0f + 0.5f; }

// A place for one end of the line, the other end where it is, at which the window's band ends where
// the canvas's does: the end as given or the canvas's band end, each also just off it on either side
// (by less than half a step of the 1/256 grid the ends snap to, so only the set-up's tests see it).
bool PlaceEnd(float& x, float& y, float otherX, float otherY, bool first, const Band& want, const int target[2]) {
  constexpr float kNudge = 1.0f / 1024;
  constexpr float steps[3] = {0.0f, kNudge, -kNudge};
  const float bases[2][2] = {{x, y}, {FromGrid(target[0]), FromGrid(target[1])}};
  for (const auto& base : bases)
    for (float sx : steps)
      for (float sy : steps) {
        const float px = base[0] + sx, py = base[1] + sy;
        const Band got = first ? WindowBand(px, py, otherX, otherY) : WindowBand(otherX, otherY, px, py);
        if (got.alongX != want.alongX) continue;
        int near[2], far[2];
        Ends(got, px, py, near, far);
        if (near[0] == target[0] && near[1] == target[1]) {
          x = px;
          y = py;
          return true;
        }
      }
  return false;
}

bool WholePixel(float v) { return v - Floor(v) == 0.5f; }
bool Inside(float y) { return y >= 0.0f && y < static_cast<float>(canvas.height); }

// The y of a pixel centre, moved by the least that puts the window's y on the side of the centre that
// makes its set-up decide as the canvas's did: the other side from the canvas's y, whose 0 counts as
// + (the sign of 0). Only the last end of a line is tested for a 0 as such, when the canvas's y lies on
// the centre to the bit: it goes the way the line runs (`towards`, 0 for a first end). The least move,
// a step or two of the float, keeps every other end the set-up works out where it was.
float MirrorSide(float y, float towards) {
  auto upIn = [](float v, bool window) {
    const float r = RasterY(v, window);
    return r - Floor(r) - 0.5f;
  };
  const float canvasUp = upIn(y, false);  // the canvas's rows run up the window
  // Which of the window's y, from the centre (> 0 below it), the set-up takes as the canvas's mirror.
  // A last end is also tested for lying on the centre, which draws it whatever the sign says.
  bool (*fits)(float);
  if (towards == 0.0f) {
    fits = canvasUp >= 0.0f ? +[](float d) { return d < 0.0f; } : +[](float d) { return d >= 0.0f; };
  } else if (canvasUp == 0.0f) {
    fits = towards > 0.0f ? +[](float d) { return d >= 0.0f; } : +[](float d) { return d <= 0.0f; };
  } else {
    fits = canvasUp > 0.0f ? +[](float d) { return d < 0.0f; } : +[](float d) { return d > 0.0f; };
  }
  if (fits(upIn(y, true))) return y;
  // The transform rounds y to steps of up to 2^-15 pixel near the window's top and bottom edges.
  const float direction = fits(1.0f) ? 1.0f : -1.0f;
  for (float step = 1.0f / (1 << 22); step <= 1.0f / (1 << 12); step *= 2.0f) {
    const float moved = y + direction * step;
    if (fits(upIn(moved, true))) return moved;
  }
  return y;
}

}  // namespace

Placed PlaceLine(float& x0, float& y0, float& x1, float& y1) {
  if (!canvas.on) return Placed::Line;
  // Far outside the window (or not a number) nothing is drawn that a tie could change; the arithmetic
  // above holds to 16384 pixels.
  constexpr float kFar = 8192.0f;
  if (!(std::fabs(x0) < kFar && std::fabs(y0) < kFar && std::fabs(x1) < kFar && std::fabs(y1) < kFar))
    return Placed::Line;
  // A line from pixel centre to pixel centre, within the window (the rotatable views, the pens of the
  // wave views): along x it is decided by its x alone, the same both ways up; along y by the side of
  // the centre each end's y comes out on, which the least move settles: the window's end goes to the
  // side the canvas's mirror image took. Diagonals are worked out in full.
  if (WholePixel(x0) && WholePixel(y0) && WholePixel(x1) && WholePixel(y1) && Inside(y0) && Inside(y1)) {
    const float across = std::fabs(x1 - x0), down = std::fabs(y1 - y0);
    if (across > down) return Placed::Line;
    // (Above 1024 the canvas's y is rounded to 1/8192 pixel, coarse enough to move an end's snap in
    // the other coordinate: there the line is worked out in full.)
    if (across < down && RasterY(y0, false) < 1024.0f && RasterY(y1, false) < 1024.0f) {
      const float downWindow = y1 - y0;
      y0 = MirrorSide(y0, 0.0f);
      y1 = MirrorSide(y1, downWindow);
      return Placed::Line;
    }
  }
  // Elsewhere the window's y is the canvas's mirrored up to the transforms' last bits: the two make
  // the same band unless the set-up meets a turn within that rounding. A band that holds no pixel
  // centre (a line shorter than a pixel, between centres) lights nothing: it need not be sent.
  bool fragile = false;
  const Band window = WindowBand(x0, y0, x1, y1, &fragile);
  if (!fragile) return window.Empty() ? Placed::Nothing : Placed::Line;
  const Band want = CanvasBand(x0, y0, x1, y1);
  if (want.Empty()) return Placed::Nothing;
  if (window == want) return Placed::Line;
  // The window is to fill the canvas's band: each end placed where the window's set-up ends it
  // there, the second with the first already placed (one end's place moves the other's a little
  // through the slope), then the other way round.
  int start[2], end[2];
  Ends(want, x0, y0, start, end);
  for (bool startFirst : {true, false}) {
    float px0 = x0, py0 = y0, px1 = x1, py1 = y1;
    const bool placed =
        startFirst ? PlaceEnd(px0, py0, px1, py1, true, want, start) && PlaceEnd(px1, py1, px0, py0, false, want, end)
                   : PlaceEnd(px1, py1, px0, py0, false, want, end) && PlaceEnd(px0, py0, px1, py1, true, want, start);
    if (placed && WindowBand(px0, py0, px1, py1) == want) {
      x0 = px0;
      y0 = py0;
      x1 = px1;
      y1 = py1;
      return Placed::Line;
    }
  }
  return Placed::Line;  // no ends found: as it was
}

namespace {

// The value of an attribute the rasteriser interpolates over triangle 0-1-2 (raster terms) at pixel
// (i, j): its set-up's coefficients and the fused steps of its fragment code, operation for operation.
float Interpolate(float x0, float y0, float a0, float x1, float y1, float a1, float x2, float y2, float a2, int i,
                  int j) {
  const float dx01 = x0 - x1, dy01 = y0 - y1, dx20 = x2 - x0, dy20 = y2 - y0;
  const float ooa = 1.0f / (dx01 * dy20 - dx20 * dy01);
  const float dy20Ooa = dy20 * ooa, dy01Ooa = dy01 * ooa, dx20Ooa = dx20 * ooa, dx01Ooa = dx01 * ooa;
  const float da01 = a0 - a1, da20 = a2 - a0;
  const float dadx = da01 * dy20Ooa - dy01Ooa * da20;
  const float dady = dx01Ooa * da20 - da01 * dx20Ooa;
  const float origin = a0 - (dadx * (x0 - 0.5f) + dady * (y0 - 0.5f));
  return std::fma(dady, static_cast<float>(j), std::fma(dadx, static_cast<float>(i), origin));
}

// The texel a pixel of a textured rectangle samples (nearest), as drawn by Glyph: two triangles,
// (x0, y0)-(x1, y0)-(x1, y1) and (x0, y0)-(x1, y1)-(x0, y1). `alongY` picks the texture's row (t runs
// from t0 at the top to t1 at the bottom) or column (from t0 at the left to t1 at the right); `size` is
// the texture's size that way.
int Texel(float x0, float y0, float x1, float y1, float t0, float t1, bool alongY, int size, int px, int py,
          bool window) {
  const float ax = RasterX(x0), ay = RasterY(y0, window), cx = RasterX(x1), cy = RasterY(y1, window);
  const int i = px, j = window ? py : canvas.height - 1 - py;
  const float fx = static_cast<float>(i) + 0.5f, fy = static_cast<float>(j) + 0.5f;
  // Which side of the diagonal a-c the pixel's centre lies on, against the corner (x1, y0).
  const float side = (cx - ax) * (fy - ay) - (cy - ay) * (fx - ax);
  const float corner = -(cy - ay) * (cx - ax);
  float t;
  if ((side >= 0) == (corner >= 0)) {
    t = Interpolate(ax, ay, t0, cx, ay, alongY ? t0 : t1, cx, cy, t1, i, j);
  } else {
    t = Interpolate(ax, ay, t0, cx, cy, t1, ax, cy, alongY ? t1 : t0, i, j);
  }
  return static_cast<int>(std::floor(t * static_cast<float>(size)));
}

// Pixel rows (or columns) of [lo, hi) whose centre samples the texture exactly on a texel edge, up to
// rounding: where the canvas's and the window's rounding may part.
template <typename Each>
void Ties(float lo, float hi, float texels, Each each) {
  const float per = texels / (hi - lo);
  for (int p = static_cast<int>(std::ceil(lo - 0.5f)); static_cast<float>(p) + 0.5f < hi; p++) {
    const float t = (static_cast<float>(p) + 0.5f - lo) * per;
    if (std::fabs(t - std::round(t)) < 1e-3f) each(p);
  }
}

}  // namespace

void PlaceGlyph(float x0, float y0, float x1, float y1, float& u0, float& v0, float& u1, float& v1, int texW, int texH,
                int cellW, int cellH) {
  if (!canvas.on || !(x1 > x0) || !(y1 > y0)) return;
  // A tie is settled by the last bits of the interpolation; a step of 1/512 texel settles it and no
  // other pixel, whose samples lie at least 1/9 texel from an edge at the scales text is drawn at.
  constexpr float kStep = 1.0f / 512;
  const int left = static_cast<int>(std::ceil(x0 - 0.5f)), right = static_cast<int>(std::ceil(x1 - 0.5f)) - 1;
  const int top = static_cast<int>(std::ceil(y0 - 0.5f)), bottom = static_cast<int>(std::ceil(y1 - 0.5f)) - 1;
  // Rows are sampled at the first and the last column, one in each triangle; columns at the first and
  // the last row.
  auto place = [&](int p, bool alongY, float& t0, float& t1, int size) {
    const int across[2] = {alongY ? left : top, alongY ? right : bottom};
    for (int q : across) {
      const int px = alongY ? q : p, py = alongY ? p : q;
      const int want = Texel(x0, y0, x1, y1, t0, t1, alongY, size, px, py, false);
      if (Texel(x0, y0, x1, y1, t0, t1, alongY, size, px, py, true) == want) continue;
      for (float step : {kStep, -kStep}) {
        const float d = step / static_cast<float>(size);
        if (Texel(x0, y0, x1, y1, t0 + d, t1 + d, alongY, size, px, py, true) == want) {
          t0 += d;
          t1 += d;
          break;
        }
      }
    }
  };
  Ties(y0, y1, static_cast<float>(cellH), [&](int row) { place(row, true, v0, v1, texH); });
  Ties(x0, x1, static_cast<float>(cellW), [&](int col) { place(col, false, u0, u1, texW); });
}

}  // namespace gl_render::ties
