// Oblique stack of segments. A full stack is 128 rows of 127 lines; the filled style adds a curtain
// (one filled quad) under each of them, drawn in layers so that the curtains and the curves, which
// alternate row by row, do not each cost a draw call. Everything that depends only on the control's
// geometry (the x of each point, the rise of each point along a row) is worked out once per draw, not
// per sample.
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
float CurtainTopAt(float y) { return y + 0.5f + CurtainTop; }
float CurtainBottomAt(float y) { return y + 0.5f + CurtainBottom; }

// Row r + 1 lies a pixel lower than row r and one point further left, so its point i - 1 stands at
// the x of row r's point i and its curtain under points i - 2 .. i - 1 spans the very x of row r's
// under i - 1 .. i. Where the next row's curtain top lies at or below this row's on both sides and
// within its band, the part of this curtain below it is covered again by the next curtain, which comes
// later: this curtain needs to reach only down to the next one's top, along the same edge, so the two
// meet without a gap or a pixel drawn twice. Everything else keeps the whole band. `next` is null for
// the front row and for the row's first line, which have no curtain in front of them.
void Curtain(float x1, float y1, float x2, float y2, const float* next) {
  const float ax = x1 + 0.5f, bx = x2 + 0.5f;
  const float aTop = CurtainTopAt(y1), bTop = CurtainTopAt(y2);
  float aBottom = CurtainBottomAt(y1), bBottom = CurtainBottomAt(y2);
  if (next != nullptr) {
    const float aNext = CurtainTopAt(next[0]), bNext = CurtainTopAt(next[1]);
    if (aTop <= aNext && bTop <= bNext && aNext <= aBottom && bNext <= bBottom) {
      aBottom = aNext;
      bBottom = bNext;
    }
  }
  DrawQuad(ax, aTop, bx, bTop, bx, bBottom, ax, aBottom);
}

bool CurrentVoiceHeld() {
  const int v = SampleCurrentVoice;
  return v >= 0 && v < SampleVoices && SampleOk[v] != 0 && VoiceSampleCount(v) > 0;
}

// A row is one unbroken chain of opaque lines, each starting where the one before ended (the lines
// left out past the voice's end all come before the first drawn one): the next line's first pixel
// already covers each line's last, so only the row's last line draws its own.
int LastPixel(int i) { return i == Points - 1 ? 1 : 0; }

enum class Style { Normal, Filled, Range };

// The points of row r: y of each, and whether its sample lies inside the voice.
struct Row {
  float y[Points];
  bool inside[Points];
};

void RowPoints(const TControl& c, const Geometry& g, int r, Row& row) {
  const int16_t* data = AudioPtr[SampleCurrentVoice];
  const long long count = VoiceSampleCount(SampleCurrentVoice);
  const int s = Rows - 1 - r;
  const float top = static_cast<float>(c.Y + r) + g.base;
  const long long first = static_cast<long long>(s) * Points;
  // Point i shows sample first + 127 - i: the segment's end at the right, its start at the left.
  for (int i = 0; i < Points; i++) {
    const long long m = first + Points - 1 - i;
    row.inside[i] = m < count;
    const int v = row.inside[i] ? data[m] : 0;
    row.y[i] = top - g.rise[i] - static_cast<float>(v) / g.scale;
  }
}

void DrawStack(TControl& c, Style style) {
  UIColLo.SetFG();
  UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);
  if (c.Height < MinHeight || !CurrentVoiceHeld()) return;

  const Geometry g(c);
  const bool filled = style == Style::Filled;
  Row rows[2];
  RowPoints(c, g, 0, rows[0]);

  // Each row's curtain hides what the rows behind it drew and its curve lies on its curtain: opaque
  // layers, back to front.
  if (filled) BeginLayers();
  for (int r = 0; r < Rows; r++) {
    const int s = Rows - 1 - r;
    const Row& row = rows[r % 2];
    Row& next = rows[(r + 1) % 2];
    const bool front = r == Rows - 1;
    if (!front) RowPoints(c, g, r + 1, next);
    const float* xs = g.x + r;

    if (filled) {
      SetColor(0, 0, 0);
      for (int i = 1; i < Points; i++)
        Curtain(xs[i - 1], row.y[i - 1], xs[i], row.y[i], front || i < 2 ? nullptr : &next.y[i - 2]);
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
      if (row.inside[i]) DrawLine(xs[i - 1], row.y[i - 1], xs[i], row.y[i], LastPixel(i));
  }
  if (filled) EndLayers();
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
