// Oblique stack of segments. A full stack is 128 rows of 127 lines; the filled style adds a curtain
// (one filled quad) under each of them. Everything that depends only on the control's geometry (the x of each point,
// the rise of each point along a row) is worked out once per draw, not per sample.
#include "screen/segment_3d_views.h"

#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/wave_views.h"

namespace {

constexpr int Points = SampleSegmentSize;  // points per row, one per sample
constexpr int Rows = SampleSegments;
// Below this height a sixth of it is 0 and the value scale has no meaning.
constexpr int MinHeight = 6;

struct Geometry {
  float scale;             // sample units per pixel of lift
  float x[Rows + Points];  // x of point i of row r is x[r + i]
  float rise[Points];      // how far point i lies above the row's right end
  float base;              // offset of row 0 from the control's top

  explicit Geometry(const TControl& c) {
    scale = static_cast<float>(32767 / (c.Height / 6));
    const float dx = static_cast<float>((c.Width - 2) / 2) / 128.0f;
    const int right = c.X + c.Width - 1;
    const int t = (c.Height - 2) / 3;
    const float dy = static_cast<float>(t) / 128.0f;
    base = static_cast<float>(c.Height - 1 - t) - static_cast<float>(t) / 2.0f;
    for (int k = 0; k < Rows + Points; k++) x[k] = static_cast<float>(right) - dx * static_cast<float>(k);
    for (int i = 0; i < Points; i++) rise[i] = dy * static_cast<float>(i);
  }
};

// The curtain under one line of a row: one filled quad over the band from CurtainTop to CurtainBottom
// pixels below the line, the band that eight copies of the line, 3 pixels thick and 2 to 23 pixels
// lower, would cover. A line runs through pixel centres and a filled shape is given by pixel edges,
// hence the half pixel.
void CurtainBegin() { SetColor(0, 0, 0); }
void Curtain(float x1, float y1, float x2, float y2, int) {
  const float ax = x1 + 0.5f, ay = y1 + 0.5f, bx = x2 + 0.5f, by = y2 + 0.5f;
  DrawQuad(ax, ay + CurtainTop, bx, by + CurtainTop, bx, by + CurtainBottom, ax, ay + CurtainBottom);
}
void CurtainEnd() {}

bool CurrentVoiceHeld() {
  const int v = SampleCurrentVoice;
  return v >= 0 && v < SampleVoices && SampleOk[v] != 0 && VoiceSampleCount(v) > 0;
}

// A row is one unbroken chain of opaque lines, each starting where the one before ended (the lines
// left out past the voice's end all come before the first drawn one): the next line's first pixel
// already covers each line's last, so only the row's last line draws its own.
int LastPixel(int i) { return i == Points - 1 ? 1 : 0; }

enum class Style { Normal, Filled, Range };

void DrawStack(TControl& c, Style style) {
  UIColLo.SetFG();
  UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);
  if (c.Height < MinHeight || !CurrentVoiceHeld()) return;

  const Geometry g(c);
  const int16_t* data = AudioPtr[SampleCurrentVoice];
  const long long count = VoiceSampleCount(SampleCurrentVoice);
  float ys[Points];
  bool inside[Points];

  for (int r = 0; r < Rows; r++) {
    const int s = Rows - 1 - r;
    const float top = static_cast<float>(c.Y + r) + g.base;
    const long long first = static_cast<long long>(s) * Points;
    // Point i shows sample first + 127 - i: the segment's end at the right, its start at the left.
    for (int i = 0; i < Points; i++) {
      const long long m = first + Points - 1 - i;
      inside[i] = m < count;
      const int v = inside[i] ? data[m] : 0;
      ys[i] = top - g.rise[i] - static_cast<float>(v) / g.scale;
    }
    const float* xs = g.x + r;

    if (style == Style::Filled) {
      CurtainBegin();
      for (int i = 1; i < Points; i++) Curtain(xs[i - 1], ys[i - 1], xs[i], ys[i], LastPixel(i));
      CurtainEnd();
    }

    if (s == UICurrentSegment) {
      SetColor(255, 0, 0);
    } else if (style == Style::Range && (s < c.n_Min || s > c.n_Max)) {
      UIColLo.SetFG();
    } else {
      SetColLerp(UIColLo, UIColHi, static_cast<float>(r) / 127.0f);
      UIColLerp.SetFG();
    }
    // The line to a point past the voice's end is left out.
    for (int i = 1; i < Points; i++)
      if (inside[i]) DrawLine(xs[i - 1], ys[i - 1], xs[i], ys[i], LastPixel(i));
  }
}

}  // namespace

int UIDrawWave3d(TControl& c) {
  DrawStack(c, UIDisplayType == 2 ? Style::Filled : Style::Normal);
  return 0;
}

int UIDrawWave3dRange(TControl& c) {
  DrawStack(c, Style::Range);
  return 0;
}
