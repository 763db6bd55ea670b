#include "screen/function_views.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "engine/voice_tools.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"

namespace {

constexpr int Points = SongFunctionPoints;
constexpr int GuideSpacing = 5;
// Plot areas shorter than this carry a label every 24 levels, taller ones every 8.
constexpr int DenseLabelHeight = 200;

struct Point {
  float x, y;
};

// Dotted guides under every point, then the curve through the points. Guides are drawn as one run
// and the curve as another, which keeps the line batch whole; that gives the same pixels as drawing
// guide and segment point by point as long as a guide never reaches back onto an earlier segment,
// i.e. points lie at least a pixel apart. Narrower views keep the point-by-point order.
void DrawGuidedCurve(const std::vector<Point>& pts, int top, int height) {
  auto guide = [&](const Point& p) {
    for (int y = top; y <= top + height; y += GuideSpacing) Plot(p.x, static_cast<float>(y));
  };
  const bool apart = pts.size() < 2 || pts[1].x - pts[0].x >= 1.0f;
  if (apart) {
    UIColMed.SetFG();
    for (const Point& p : pts) guide(p);
    if (pts.size() > 1) UICol.SetFG();
    for (size_t i = 1; i < pts.size(); i++) DrawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 1);
    return;
  }
  for (size_t i = 0; i < pts.size(); i++) {
    UIColMed.SetFG();
    guide(pts[i]);
    if (i == 0) continue;
    UICol.SetFG();
    DrawLine(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y, 1);
  }
}

}  // namespace

int UIDrawFunction(TControl& c) {
  SetColor(0, 0, 0);
  DrawRect(c.X, c.Y, c.Width - 1, c.Height);
  UICol.SetFG();
  UIDrawBox(c.X, c.Y, c.Width - 1, c.Height);

  const bool envelope = c.thumbX != 0;
  const int row = c.thumbY;
  const int harmonic = SampleCurrentHarmonic;
  const int voice = SampleCurrentVoice;
  if (!envelope && (row < 0 || row >= SongFunctions)) return 0;
  if (envelope && (harmonic < 1 || harmonic > SampleHarmonicCount || voice < 0 || voice >= SampleVoices)) return 0;

  const int px = c.X + 40;
  const int py = c.Y + 20;
  const int pw = c.Width - 61;
  const int ph = c.Height - 40;
  const float sx = static_cast<float>(pw) / 127.0f;
  const float sy = static_cast<float>(ph) / 127.0f;

  const int labelStep = ph < DenseLabelHeight ? 24 : 8;
  for (int i = 0; i < Points; i += labelStep) {
    const std::string text = std::to_string(i);
    DrawText(text, static_cast<float>(px - 10 - TextWidth(text)),
             static_cast<float>(py + ph) - static_cast<float>(i) * sy - 13.0f);
  }

  std::vector<Point> pts;
  const float bottom = static_cast<float>(py + ph);
  if (!envelope) {
    for (int i = 0; i < Points; i++)
      pts.push_back({static_cast<float>(px) + static_cast<float>(i) * sx,
                     bottom - SongFunction[row][i] * static_cast<float>(ph)});
  } else {
    if (SampleOk[voice] == 0) return 0;
    // One point per whole 127 samples the voice holds, at most the 128 segments.
    const int last = std::min(VoiceSampleCount(voice) / 127, Points - 1);
    for (int i = 0; i <= last; i++) {
      const float level = static_cast<float>(SampleHarmonics[voice][i][harmonic]) / 255.0f;
      pts.push_back({static_cast<float>(px) + static_cast<float>(i) * sx, bottom - level * static_cast<float>(ph)});
    }
  }
  DrawGuidedCurve(pts, py, ph);
  return 0;
}

int UIDrawUsedEnvelopes(TControl& c) {
  const int voice = SampleCurrentVoice;
  if (voice < 0 || voice >= SampleVoices) return 0;
  const float cw = static_cast<float>(c.Width) / 48.0f;
  const int offset = UITrunc(cw / 2.0f - static_cast<float>(TextWidth("+") / 2) - cw);
  UICol.SetFG();
  for (int h = 1; h <= SampleHarmonicCount; h++) {
    bool used = false;
    for (int s = 0; s < SampleSegments && !used; s++) used = SampleHarmonics[voice][s][h] > 0;
    if (used) DrawText("+", static_cast<float>(c.X + offset) + static_cast<float>(h) * cw, static_cast<float>(c.Y));
  }
  return 0;
}
