#include "screen/range_views.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "engine/voice_tools.h"
#include "screen/color.h"
#include "screen/data.h"
#include "screen/graphics.h"

namespace {

// Views 3 pixels wide or less have no column to draw in; under 6 pixels high the value scale is void.
bool HasRoom(const TControl& c) { return c.Width > 3 && c.Height >= 6; }

// The black frame with its outline and centre line, and the row of a sample value inside it.
struct WaveFrame {
  int yc;
  float scale;
  explicit WaveFrame(const TControl& c)
      : yc(c.Y + c.Height / 2), scale(static_cast<float>(32767 / std::max(1, c.Height / 2 - 2))) {
    UIDraw2dWaveBox(c.X, c.Y, c.Width - 1, c.Height, UICol);
  }
  float Y(int v) const { return static_cast<float>(yc) - static_cast<float>(v) / scale; }
};

// Lines of one colour, drawn axis-parallel ones first and slanted ones after. The window backend
// draws the two sorts as different primitives and starts a new batch at every change between them;
// within one colour the order does not change the picture.
class LineRun {
 public:
  void Add(float x1, float y1, float x2, float y2) {
    (x1 == x2 || y1 == y2 ? straight_ : slanted_).push_back({x1, y1, x2, y2});
  }
  void Draw() {
    for (const auto* run : {&straight_, &slanted_})
      for (const Segment& s : *run) DrawLine(s.x1, s.y1, s.x2, s.y2);
    straight_.clear();
    slanted_.clear();
  }

 private:
  struct Segment {
    float x1, y1, x2, y2;
  };
  std::vector<Segment> straight_, slanted_;
};

// A handle's line and flag: the filled flag of the moved end goes with the straight lines.
void AddHandle(const TControl& c, int x, bool start, LineRun& lines, std::vector<int>& flags) {
  const int q = c.Height / 4;
  const int half = c.Height / 2;
  const int side = start ? -q : q;
  lines.Add(x, c.Y, x, c.Y + c.Height);
  if (SampleEndpoint == (start ? 0 : 1)) {
    flags.push_back(start ? x - q : x);
  } else {
    lines.Add(x, c.Y + half, x + side, c.Y + q);
    lines.Add(x, c.Y, x + side, c.Y + q);
  }
}

}  // namespace

int UIDrawWaveHandles(TControl& c) {
  if (c.Width <= 3) return 0;
  const int columns = c.Width - 3;
  const bool whole = c.n_Range == UIWholeVoiceHandles;
  int s = std::max(c.n_Min, 0);
  int e = c.n_Max;
  float step = static_cast<float>(e - s) / static_cast<float>(columns);
  float pos = static_cast<float>(c.n_Min);
  if (whole) {
    e = std::max(e, 0);
    pos = 0.0f;
    const int count = VoiceSampleCount(SampleCurrentVoice);
    if (count > 0 && SampleOk[SampleCurrentVoice] != 0) step = static_cast<float>(count) / static_cast<float>(columns);
  } else {
    s += c.thumbX;
    e -= c.thumbY;
  }
  // Ends beyond the strip stand on its first or last column.
  if (static_cast<float>(s) < pos + step) s = UITrunc(pos + step);
  const float last = pos + step * static_cast<float>(columns);
  if (static_cast<float>(e) > last) e = UITrunc(last);

  LineRun lines;
  std::vector<int> flags;
  bool startDone = false, endDone = false;
  for (int i = 0; i <= columns && !(startDone && endDone); i++) {
    const int x = c.X + 1 + i;
    pos += step;
    if (!startDone && static_cast<float>(s) <= pos && pos <= static_cast<float>(s) + step) {
      AddHandle(c, x, true, lines, flags);
      startDone = true;
    }
    if (!endDone && static_cast<float>(e) <= pos && pos <= static_cast<float>(e) + step) {
      AddHandle(c, x, false, lines, flags);
      endDone = true;
    }
  }
  UICol.SetFG();
  for (int left : flags) DrawRect(left, c.Y, c.Height / 4, c.Height / 2);
  lines.Draw();
  return 0;
}

int UIDrawWaveMainHandles(TControl& c) {
  c.n_Range = UIWholeVoiceHandles;
  return UIDrawWaveHandles(c);
}

int UIDrawWaveCrossfade(TControl& c) {
  if (!HasRoom(c)) {
    UIDraw2dWaveBox(c.X, c.Y, c.Width - 1, c.Height, UICol);
    return 0;
  }
  const WaveFrame frame(c);
  // Only a playing audition is shown; the buffer of one that ended stays behind but is no longer heard.
  if (UILoopActive == 0) return 0;
  if (!SampleLoop || SampleLoopPtr == nullptr || SampleLoop->length <= 0) return 0;
  if (SampleLoop->format != SF_MONO16LE && SampleLoop->format != SF_STEREO16LE) return 0;
  const int n = SampleLoop->length;
  const int columns = c.Width - 3;
  const float step = static_cast<float>(n) / static_cast<float>(columns);
  const float xf = static_cast<float>(c.n_Pos) / 10.0f * static_cast<float>(n) * 0.01f;
  const int darkEnd = UITrunc(xf);
  const float fadeFrom = static_cast<float>(n) - xf;
  // A stereo buffer shows its first channel: a mix of the two could cancel to a flat line where the
  // loop is loud, and a mono buffer shows exactly what it always did.
  const int channels = SampleLoop->Channels();
  auto sampleAt = [&](float p) {
    return static_cast<int>(SampleLoopPtr[static_cast<size_t>(std::clamp(UITrunc(p), 0, n - 1)) * channels]);
  };

  // The wave in two runs of one colour each (the dark part always comes first), then the fade curve.
  float pos = 0.0f;
  int penY = UITrunc(frame.Y(sampleAt(pos)));
  pos += step;
  std::vector<float> at(static_cast<size_t>(columns) + 1, 0.0f);
  LineRun wave;
  int shade = -1;
  for (int i = 1; i <= columns; i++) {
    const int x = c.X + 1 + i;
    const int v = sampleAt(pos);
    pos += step;
    at[i] = pos;
    const int want = pos < static_cast<float>(darkEnd) ? 128 : 255;
    if (want != shade) {
      wave.Draw();
      SetColor(want, 0, 0);
      shade = want;
    }
    const float y = frame.Y(v);
    wave.Add(x - 1, penY, x, y);
    penY = UITrunc(y);
  }
  wave.Draw();
  // Under one frame of crossfade there is no fade to show.
  if (xf < 1.0f) return 0;
  const float fstep = xf / 127.0f;
  const float* curve = SongFunction[SongFunctionSin];
  LineRun fade;
  int prevF = 0;
  for (int i = 1; i <= columns; i++) {
    if (at[i] <= fadeFrom) continue;
    const int x = c.X + 1 + i;
    const int k = std::clamp(UITrunc((static_cast<float>(n) - at[i]) / fstep), 0, 127);
    const int f = UITrunc(static_cast<float>(c.Height - 2) * curve[k]);
    fade.Add(x - 1, c.Y + 1 + prevF, x, c.Y + 1 + f);
    fade.Add(x - 1, c.Y + c.Height - 2 - prevF, x, c.Y + c.Height - 2 - f);
    prevF = f;
  }
  SetColor(0, 0, 255);
  fade.Draw();
  return 0;
}

int UIDrawLoopFind(TControl& c) {
  if (!HasRoom(c)) {
    UIDraw2dWaveBox(c.X, c.Y, c.Width - 1, c.Height, UICol);
    return 0;
  }
  const WaveFrame frame(c);
  const int v = SampleCurrentVoice;
  const int count = VoiceSampleCount(v);
  if (count <= 0 || SampleOk[v] == 0) return 0;
  const int16_t* data = AudioPtr[v];
  const int stride = VoiceFrameStride(v);
  const int hw = c.Width / 2 - 2;
  const long long a = static_cast<long long>(c.n_Min) + c.thumbX;
  const long long b = static_cast<long long>(c.n_Max) - c.thumbY;
  // Outside the voice (and at its very first sample) the traces read 0; a stereo voice shows its first
  // channel, frame by frame, as the loop points count frames.
  auto value = [&](long long i) { return (i <= 0 || i >= count) ? 0 : static_cast<int>(data[i * stride]); };

  // The trace of the end not being moved first, so the other one lies on top of it.
  auto trace = [&](long long centre) {
    int prev = UITrunc(frame.Y(value(centre - hw)));
    for (int col = 1; col <= 2 * hw; col++) {
      const int y = UITrunc(frame.Y(value(centre - hw + col)));
      DrawLine(c.X + col, prev, c.X + col, y);
      prev = y;
    }
  };
  const bool startOnTop = SampleEndpoint == 0;
  UIColLo.SetFG();
  trace(startOnTop ? b : a);
  UICol.SetFG();
  trace(startOnTop ? a : b);

  SetColor(0, 0, 255);
  DrawLine(c.X + hw + 1, c.Y + 1, c.X + hw + 1, c.Y + c.Height - 2);
  return 0;
}
