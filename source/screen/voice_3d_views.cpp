// Rotatable 3-D views. The rotation is fixed for a whole draw and the depth for a whole curve, so the
// terms that need them are worked out once per draw and once per curve; per sample only the value is
// new. The circle's sines and cosines are a table built once.
#include "screen/voice_3d_views.h"

#include <algorithm>
#include <array>

#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/wave_views.h"

namespace {

constexpr int Points = SampleSegmentSize;  // points per curve
// The faders' ranges: the depth step 10 / (70 - spacing) must stay finite and positive.
constexpr int MinSpacing = 10;
constexpr int MaxSpacing = 50;

enum class Form { Strip, Circle };

// Cos and Sin of 2.856 j degrees: a full turn (and a little more) over the 128 points.
struct CircleTable {
  std::array<float, Points> cos{};
  std::array<float, Points> sin{};
  CircleTable() {
    for (int j = 0; j < Points; j++) {
      cos[j] = static_cast<float>(Cos(2.856 * j));
      sin[j] = static_cast<float>(Sin(2.856 * j));
    }
  }
};

const CircleTable& Circle() {
  static const CircleTable table;
  return table;
}

// Across-position of point j of a strip, in model units.
float StripU(int j) { return static_cast<float>(j - 63) / 2.6f; }

int Truncate(float v) { return UITrunc(v); }

// A turned voice easily reaches past its view (a 65536-frame voice spans some 1300 pixels of depth at
// the start), and the page is painted after the title bar and the menu rows: a line is cut at the
// view's edges so that it never draws over them. Lines wholly inside are drawn as they are.
struct Bounds {
  float left, top, right, bottom;
  bool Inside(float x, float y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Liang-Barsky: false when nothing of the line lies inside.
bool Clip(float& x0, float& y0, float& x1, float& y1, const Bounds& b) {
  const float dx = x1 - x0, dy = y1 - y0;
  float t0 = 0.0f, t1 = 1.0f;
  const float p[4] = {-dx, dx, -dy, dy};
  const float q[4] = {x0 - b.left, b.right - x0, y0 - b.top, b.bottom - y0};
  for (int i = 0; i < 4; i++) {
    if (p[i] == 0.0f) {
      if (q[i] < 0.0f) return false;
      continue;
    }
    const float t = q[i] / p[i];
    if (p[i] < 0.0f) {
      t0 = std::max(t0, t);
    } else {
      t1 = std::min(t1, t);
    }
    if (t0 > t1) return false;
  }
  const float ax = x0 + t0 * dx, ay = y0 + t0 * dy;
  x1 = x0 + t1 * dx;
  y1 = y0 + t1 * dy;
  x0 = ax;
  y0 = ay;
  return true;
}

// A curve is a chain of lines each drawn from a point back to the one before, so a line's last pixel
// is the previous line's first: only the first line of a curve, and a line cut at the edge, draw it.
// (At 70 percent alpha a pixel drawn twice would also show as a darker dot at every joint.)
void ClippedLine(float x0, float y0, float x1, float y1, int lastPixel, const Bounds& b) {
  if (b.Inside(x0, y0) && b.Inside(x1, y1)) {
    DrawLine(x0, y0, x1, y1, lastPixel);
  } else if (Clip(x0, y0, x1, y1, b)) {
    DrawLine(x0, y0, x1, y1, 1);
  }
}

void Draw(const TControl& c, Form form) {
  const int voice = SampleCurrentVoice;
  if (voice < 0 || voice >= SampleVoices || SampleOk[voice] == 0) return;
  if (c.Width <= 0 || c.Height <= 0) return;
  const int length = VoiceSampleCount(voice);
  if (length <= 0) return;
  const int16_t* data = AudioPtr[voice];

  // Rotation from the last click: yaw from across, pitch from up the view.
  const float yaw = static_cast<float>(c.n_Min - c.Width / 4) / static_cast<float>(c.Width) * 360.0f;
  const float pitch = static_cast<float>(c.Height - c.n_Max) / static_cast<float>(c.Height) * 144.0f;
  const float sy = static_cast<float>(Sin(yaw));
  const float cy = static_cast<float>(Cos(yaw));
  const float sp = static_cast<float>(Sin(-pitch));
  const float cp = static_cast<float>(Cos(-pitch));

  const float zoom = static_cast<float>(UI3dZoom) / 10.0f;
  const int spacing = std::clamp(UI3dRes, MinSpacing, MaxSpacing);
  const float k = static_cast<float>(70 - spacing) / 10.0f;
  const float centreX = static_cast<float>(c.X + c.Width / 2);
  const float centreY = static_cast<float>(c.Y + c.Height / 2);
  const Bounds bounds{static_cast<float>(c.X), static_cast<float>(c.Y), static_cast<float>(c.X + c.Width - 1),
                      static_cast<float>(c.Y + c.Height - 1)};

  // A voice longer than the views can usefully show strides through its curves; the curves drawn
  // are then laid out as if they were the whole voice.
  const int curves = (length + Points - 1) / Points;
  const int stride = (curves + UI3dMaxCurves - 1) / UI3dMaxCurves;
  const int shownLength = stride > 1 ? (curves + stride - 1) / stride * Points : length;

  const CircleTable& circle = Circle();
  // Per-point terms of the strip: the across part of both screen axes.
  std::array<float, Points> stripS{}, stripC{};
  for (int j = 0; j < Points; j++) {
    stripS[j] = StripU(j) * sy;
    stripC[j] = StripU(j) * cy;
  }

  SetAlpha(0.7f);
  for (int curve = 0, shown = 0; curve < curves; curve += stride, shown++) {
    const int first = curve * Points;
    if (first / Points == UICurrentSegment) {
      SetColor(255, 0, 0);
    } else {
      SetColLerp(UIColLo, UIColHi, static_cast<float>(first) / static_cast<float>(length));
      UIColLerp.SetFG();
    }
    // Depth in whole curve steps: every point but the last of a curve shares one depth, the last
    // already lies at the next one's. Both are turned by the yaw once per curve.
    float depthS[2], depthC[2];
    for (int last = 0; last < 2; last++) {
      const int step = shown + last;
      const float d = static_cast<float>(step - shownLength / 256) / k;
      depthS[last] = d * sy;
      depthC[last] = d * cy;
    }
    float prevX = 0, prevY = 0;
    for (int j = 0; j < Points; j++) {
      const int m = first + j;
      if (m >= length) break;
      const int v = data[m];
      const int at = j == Points - 1 ? 1 : 0;
      float p, q;
      if (form == Form::Strip) {
        const float w = -static_cast<float>(v) / 3000.0f;
        p = stripS[j] + depthC[at];
        q = (stripC[j] - depthS[at]) * cp - w * sp;
      } else {
        const float r = static_cast<float>(v) / 2000.0f;
        const float u = r * circle.cos[j];
        const float w = r * circle.sin[j];
        p = u * sy + depthC[at];
        q = (u * cy - depthS[at]) * cp - w * sp;
      }
      const float x = static_cast<float>(Truncate(centreX + p * zoom));
      const float y = static_cast<float>(Truncate(centreY + q * zoom));
      // The voice's last sample is read but no line is drawn to it.
      if (j >= 1 && m < length - 1) ClippedLine(x, y, prevX, prevY, j == 1 ? 1 : 0, bounds);
      prevX = x;
      prevY = y;
    }
  }
  SetAlpha(1.0f);
}

}  // namespace

int UIDrawWaveTrue3d(TControl& c) {
  Draw(c, Form::Strip);
  return 0;
}

int UIDrawWaveTrue3dCircle(TControl& c) {
  Draw(c, Form::Circle);
  return 0;
}
