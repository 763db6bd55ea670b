#include "sdl_gl_ties.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace gl_render::ties {

namespace {

struct Canvas {
  int width = 1, height = 1;
  bool on = true;
  // The projection's and the viewport's factors, as floats: what GL makes of the window's size.
  float scaleX = 2.0f, scaleY = -2.0f, halfW = 0.5f, halfH = 0.5f;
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
float RasterX(float x) { return Fused(x * canvas.scaleX - 1.0f, canvas.halfW, canvas.halfW); }

float RasterY(float y, bool window) {
  const float clip = y * canvas.scaleY + 1.0f;
  return Fused(clip, window ? -canvas.halfH : canvas.halfH, canvas.halfH);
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
float Frac(float v) { return v - Floor(v); }

// The sign tests of the set-up: 0 counts as +.
bool Plus(float v) { return v >= 0.0f; }

// One end of the band as the set-up places it (before the snap), and whether it moved it.
struct End {
  float x, y;
  bool moved;
};

// What a set-up met within rounding of a turn (see Setup), and along x how far it moved each end.
struct Turns {
  bool decision = false;  // a decision: the canvas's set-up may have taken the other way
  bool snap = false;      // an end's snap to the 1/256 grid
  bool moved[2] = {false, false};
  float xOff[2] = {0.0f, 0.0f};
  bool Any() const { return decision || snap; }
};

bool NearTurn(float v, float turn, float margin) { return std::fabs(v - turn) <= margin; }
bool NearHalfStep(float e) {
  const float steps = e * 256.0f;
  return NearTurn(steps - Floor(steps), 0.5f, kSnapMargin);
}

// The line set-up of Mesa's software rasteriser (llvmpipe): the diamond-exit rule decides whether the
// first and the last pixel are drawn, and where that differs from what the band would cover by itself,
// the band's end moves to the pixel's edge. Given in raster terms.
// `turns`, when given, tells where the set-up decides within rounding of a turn: a y on a pixel's
// centre or edge (the sign of 0 and the floor of a whole number come out alike both ways up, where
// the mirror would turn them), an end on its diamond's edge, a line as steep as it is wide, a crossing
// at a pixel's corner; or where an end lies at a half step of the snap. The window's y is the canvas's
// mirrored up to the last bit or two of the transforms; anywhere else the two make the same band.
// Every line of every frame comes through here, so each decision is worked out for both outcomes and
// chosen, not branched on: the outcomes follow the line's data, which no branch predictor foresees.
// Operation for operation it is the rasteriser's arithmetic, in the order it does it.
Band Setup(float v1x, float v1y, float v2x, float v2y, Turns* turns = nullptr) {
  const float dx = v1x - v2x, dy = v1y - v2y;
  const float x1diff = v1x - Floor(v1x) - 0.5f, y1diff = v1y - Floor(v1y) - 0.5f;
  const float x2diff = v2x - Floor(v2x) - 0.5f, y2diff = v2y - Floor(v2y) - 0.5f;
  bool turn = false;  // a decision within rounding of its turn
  if (turns) {
    turn = NearTurn(y1diff, 0.0f, kTurnMargin) | NearTurn(std::fabs(y1diff), 0.5f, kTurnMargin) |
           NearTurn(y2diff, 0.0f, kTurnMargin) | NearTurn(std::fabs(y2diff), 0.5f, kTurnMargin) |
           NearTurn(std::fabs(x1diff) + std::fabs(y1diff), 0.5f, kTurnMargin) |
           NearTurn(std::fabs(x2diff) + std::fabs(y2diff), 0.5f, kTurnMargin) |
           NearTurn(std::fabs(dx) - std::fabs(dy), 0.0f, kTurnMargin);
  }
  Band band;
  band.alongX = std::fabs(dx) >= std::fabs(dy);
  End e1, e2;
  bool swap;
  if (band.alongX) {
    const float dydx = dy / dx;
    const float y2d = (y2diff == -0.5f) & (dy < 0) ? 0.5f : y2diff;
    // The first pixel: inside its diamond; else leaving it away from the line; else by the side the
    // line passes the centre on; else by where it crosses the pixel's edge.
    const bool in1 = std::fabs(x1diff) + std::fabs(y1diff) < 0.5f;
    const bool away1 = Plus(x1diff) == Plus(-dx), side1 = Plus(-y1diff) != Plus(dy);
    const float cross1 = Frac(v1y) + x1diff * dydx;
    const bool drawStart = in1 | ((side1 | ((cross1 < 1.0f) & (cross1 > 0.0f))) & !away1);
    const bool in2 = std::fabs(x2diff) + std::fabs(y2d) < 0.5f;
    const bool away2 = Plus(x2diff) != Plus(-dx), side2 = Plus(-y2d) == Plus(dy);
    const float cross2 = Frac(v2y) + x2diff * dydx;
    const bool drawEnd = (!in2 & !away2) & (side2 | ((cross2 < 1.0f) & (cross2 > 0.0f)));
    if (turns) {
      turn |= (!in1 & !away1 & !side1) & (NearTurn(cross1, 0.0f, kTurnMargin) | NearTurn(cross1, 1.0f, kTurnMargin));
      turn |= (!in2 & !away2 & !side2) & (NearTurn(cross2, 0.0f, kTurnMargin) | NearTurn(cross2, 1.0f, kTurnMargin));
    }
    const bool willDrawStart = Plus(-x1diff) != Plus(dx);
    const bool willDrawEnd = (Plus(x2diff) == Plus(-dx)) | (x2diff == 0);
    swap = dx < 0;
    const float half = swap ? -0.5f : 0.5f;
    e1.moved = willDrawStart != drawStart;
    e2.moved = willDrawEnd != drawEnd;
    const float xOff1 = e1.moved ? -x1diff + half : 0.0f, xOff2 = e2.moved ? -x2diff + half : 0.0f;
    e1.x = v1x + xOff1 - 0.5f;
    e1.y = v1y + (e1.moved ? xOff1 * dydx : 0.0f) - 0.5f;
    e2.x = v2x + xOff2 - 0.5f;
    e2.y = v2y + (e2.moved ? xOff2 * dydx : 0.0f) - 0.5f;
    // Only an end whose place comes from a y can snap otherwise both ways up: along x, the ends' y.
    if (turns) {
      turns->snap = NearHalfStep(e1.y) | NearHalfStep(e2.y);
      turns->moved[0] = e1.moved;
      turns->moved[1] = e2.moved;
      turns->xOff[0] = xOff1;
      turns->xOff[1] = xOff2;
    }
  } else {
    const float dxdy = dx / dy;
    const float x2d = (x2diff == -0.5f) & (dx < 0) ? 0.5f : x2diff;
    const bool in1 = std::fabs(x1diff) + std::fabs(y1diff) < 0.5f;
    const bool away1 = Plus(-y1diff) == Plus(dy), side1 = Plus(x1diff) != Plus(-dx);
    const float cross1 = Frac(v1x) + y1diff * dxdy;
    const bool drawStart = in1 | ((side1 | ((cross1 < 1.0f) & (cross1 > 0.0f))) & !away1);
    const bool in2 = std::fabs(x2d) + std::fabs(y2diff) < 0.5f;
    const bool away2 = Plus(-y2diff) != Plus(dy), side2 = Plus(x2d) == Plus(-dx);
    const float cross2 = Frac(v2x) + y2diff * dxdy;
    const bool drawEnd = (!in2 & !away2) & (side2 | ((cross2 < 1.0f) & (cross2 >= 0.0f)));
    const bool willDrawStart = Plus(y1diff) == Plus(dy);
    const bool willDrawEnd = (Plus(-y2diff) == Plus(dy)) | (y2diff == 0);
    swap = dy > 0;
    const float half = swap ? 0.5f : -0.5f;
    e1.moved = willDrawStart != drawStart;
    e2.moved = willDrawEnd != drawEnd;
    const float yOff1 = e1.moved ? -y1diff + half : 0.0f, yOff2 = e2.moved ? -y2diff + half : 0.0f;
    e1.x = v1x + (e1.moved ? yOff1 * dxdy : 0.0f) - 0.5f;
    e1.y = v1y + yOff1 - 0.5f;
    e2.x = v2x + (e2.moved ? yOff2 * dxdy : 0.0f) - 0.5f;
    e2.y = v2y + yOff2 - 0.5f;
    // Along y, the ends' x (moved by the slope) and a y the set-up left where it was (a moved y lies
    // on a pixel's edge).
    if (turns)
      turns->snap = NearHalfStep(e1.x) | NearHalfStep(e2.x) | ((yOff1 == 0.0f) & NearHalfStep(e1.y)) |
                    ((yOff2 == 0.0f) & NearHalfStep(e2.y));
  }
  if (turns) turns->decision = turn;
  const End& a = swap ? e2 : e1;
  const End& b = swap ? e1 : e2;
  band.ax = Snap(a.x);
  band.ay = Snap(a.y);
  band.bx = Snap(b.x);
  band.by = Snap(b.y);
  return band;
}

// The band of a line given in window pixels (GL's terms), as the canvas or the window makes it, in the
// window's rows.
Band WindowBand(float x0, float y0, float x1, float y1) {
  return Setup(RasterX(x0), RasterY(y0, true), RasterX(x1), RasterY(y1, true));
}

Band CanvasBand(float x0, float y0, float x1, float y1) {
  Band b = Setup(RasterX(x0), RasterY(y0, false), RasterX(x1), RasterY(y1, false));
  // Row r from the bottom is row height - 1 - r from the top.
  const int flip = 256 * (canvas.height - 1);
  b.ay = flip - b.ay;
  b.by = flip - b.by;
  return b;
}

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

// The moved y of the pixel centres of each row, worked out once for the window's size: a line from
// centre to centre along y takes them from here, not by transforming its ends anew.
struct RowEnds {
  bool settled = false;                  // the canvas's y lies below 1024, where the rows are settled this way
  float first = 0.0f;                    // a line's first end in this row
  float lastDown = 0.0f, lastUp = 0.0f;  // its last end, the line running down or up the window
};

std::vector<RowEnds> rowEnds;

void SettleRows() {
  rowEnds.assign(static_cast<size_t>(std::min(canvas.height, 8192)), RowEnds{});
  for (size_t row = 0; row < rowEnds.size(); row++) {
    const float y = static_cast<float>(row) + 0.5f;
    RowEnds& r = rowEnds[row];
    r.settled = RasterY(y, false) < 1024.0f;
    r.first = MirrorSide(y, 0.0f);
    r.lastDown = MirrorSide(y, 1.0f);
    r.lastUp = MirrorSide(y, -1.0f);
  }
}

// Where the window's band differs from the canvas's, the search for ends that steer it takes dozens of
// set-ups; a view draws the same lines frame after frame, so the ends found for each are kept, found
// again by the line's exact ends. One place per key (a line that lands on another's place takes it
// over), emptied with a new size.
struct SteeredLine {
  uint32_t key[4] = {};
  float ends[4] = {};
  bool used = false;
};

constexpr int kSteeredBits = 12;
std::vector<SteeredLine> steered;

void ForgetSteered() {
  for (SteeredLine& k : steered) k.used = false;
}

}  // namespace

void SetCanvas(int width, int height) {
  canvas.width = width > 0 ? width : 1;
  canvas.height = height > 0 ? height : 1;
  canvas.scaleX = static_cast<float>(2.0 / canvas.width);
  canvas.scaleY = static_cast<float>(2.0 / (0.0 - canvas.height));
  canvas.halfW = static_cast<float>(canvas.width) / 2;
  canvas.halfH = static_cast<float>(canvas.height) / 2;
  SettleRows();
  ForgetSteered();
}

void SetOn(bool on) { canvas.on = on; }
bool On() { return canvas.on; }

namespace {

// Along x, whether the canvas's band has the ends' y the window's has, for a line whose set-up meets no
// decision within rounding of its turn but an end near a half step of the snap. The canvas then takes
// every decision the window does (the window's y is the canvas's mirrored within 2^-13 pixel below
// 2048, and no decision lies within 1/1024 of its turn; the guards keep the slope and the sign of the
// rise as sure), so its band differs only where an end's y snaps otherwise: worked out here with the
// canvas's own y, without a second set-up. False where that does not hold or the ends differ.
bool SnapsAsCanvas(float y0, float y1, float wx0, float wy0, float wx1, float wy1, const Turns& turns,
                   const Band& window) {
  if (!window.alongX) return false;
  const float cy0 = RasterY(y0, false), cy1 = RasterY(y1, false);
  constexpr float kBelow = 2048.0f;
  if (!(std::fabs(wy0) < kBelow && std::fabs(wy1) < kBelow && std::fabs(cy0) < kBelow && std::fabs(cy1) < kBelow))
    return false;
  const float dx = wx0 - wx1;
  if (!(std::fabs(dx) >= 1.0f) || !(std::fabs(wy0 - wy1) > 1.0f / 512)) return false;
  const float dydx = (cy0 - cy1) / dx;
  const float e0 = cy0 + (turns.moved[0] ? turns.xOff[0] * dydx : 0.0f) - 0.5f;
  const float e1 = cy1 + (turns.moved[1] ? turns.xOff[1] * dydx : 0.0f) - 0.5f;
  const int flip = 256 * (canvas.height - 1);
  const bool swap = dx < 0;  // the band runs from its second vertex
  return flip - Snap(e0) == (swap ? window.by : window.ay) && flip - Snap(e1) == (swap ? window.ay : window.by);
}

// The window is to fill the canvas's band: each end placed where the window's set-up ends it there,
// the second with the first already placed (one end's place moves the other's a little through the
// slope), then the other way round. Where no such ends are found the line stays as it was.
void Steer(float& x0, float& y0, float& x1, float& y1, const Band& want) {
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
      return;
    }
  }
}

void SteerKept(float& x0, float& y0, float& x1, float& y1, const Band& want) {
  if (steered.empty()) steered.resize(size_t{1} << kSteeredBits);
  uint32_t key[4];
  const float given[4] = {x0, y0, x1, y1};
  std::memcpy(key, given, sizeof key);
  const uint64_t a = (uint64_t{key[0]} << 32 | key[1]) * 0x9E3779B97F4A7C15ull;
  const uint64_t b = (uint64_t{key[2]} << 32 | key[3]) * 0xC2B2AE3D27D4EB4Full;
  SteeredLine& k = steered[(a ^ (b >> 7) ^ b) >> (64 - kSteeredBits)];
  if (!k.used || std::memcmp(k.key, key, sizeof key) != 0) {
    float ends[4] = {x0, y0, x1, y1};
    Steer(ends[0], ends[1], ends[2], ends[3], want);
    std::memcpy(k.key, key, sizeof key);
    std::memcpy(k.ends, ends, sizeof ends);
    k.used = true;
  }
  x0 = k.ends[0];
  y0 = k.ends[1];
  x1 = k.ends[2];
  y1 = k.ends[3];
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
    if (across < down) {
      const RowEnds& from = rowEnds[static_cast<size_t>(y0)];
      const RowEnds& to = rowEnds[static_cast<size_t>(y1)];
      if (from.settled && to.settled) {
        const bool down = y1 > y0;
        y0 = from.first;
        y1 = down ? to.lastDown : to.lastUp;
        return Placed::Line;
      }
    }
  }
  // Elsewhere the window's y is the canvas's mirrored up to the transforms' last bits: the two make
  // the same band unless the set-up meets a turn within that rounding. A band that holds no pixel
  // centre (a line shorter than a pixel, between centres) lights nothing: it need not be sent.
  Turns turns;
  const float wx0 = RasterX(x0), wy0 = RasterY(y0, true), wx1 = RasterX(x1), wy1 = RasterY(y1, true);
  const Band window = Setup(wx0, wy0, wx1, wy1, &turns);
  if (!turns.decision && (!turns.snap || SnapsAsCanvas(y0, y1, wx0, wy0, wx1, wy1, turns, window)))
    return window.Empty() ? Placed::Nothing : Placed::Line;
  const Band want = CanvasBand(x0, y0, x1, y1);
  if (want.Empty()) return Placed::Nothing;
  if (!(window == want)) SteerKept(x0, y0, x1, y1, want);
  return Placed::Line;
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
