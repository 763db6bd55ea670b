#include "screen/wave_views.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_tools.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/page_ids.h"

namespace {

constexpr int SegmentValues = 128;

// Modes of the segment view beyond the plain segment numbers 0..249.
enum : int {
  ModeEnvelopeVeiled = 250,
  ModeEnvelopeSource = 251,
  ModeEnvelopeResult = 252,
  ModePreviousSegment = 253,
  ModeNextSegment = 254,
  ModeCurrentSegment = 255,
};

// Below 6 pixels the half height of the curve is 0 or negative and the scale has no meaning.
constexpr int MinViewHeight = 6;

const TColor kRed{255, 0, 0};
const TColor kOrange{255, 100, 0};

// Vertical mapping shared by the wave views: full scale spans about half the frame either way.
struct ValueScale {
  int yc;
  float scale;
  explicit ValueScale(const TControl& c)
      : yc(c.Y + c.Height / 2), scale(static_cast<float>(32767 / (c.Height / 2 - 2))) {}
  float Y(int v) const { return static_cast<float>(yc) - static_cast<float>(v) / scale; }
};

void DrawFrame(const TControl& c) { UIDraw2dWaveBox(c.X, c.Y, c.Width - 1, c.Height, UICol); }

bool CurrentVoiceHeld() {
  int v = SampleCurrentVoice;
  return v >= 0 && v < SampleVoices && SampleOk[v] != 0;
}

// Puts a value back when the scope ends, whichever way the painter leaves.
class Restore {
 public:
  explicit Restore(int& slot) : slot_(slot), old_(slot) {}
  ~Restore() { slot_ = old_; }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  int& slot_;
  int old_;
};

// 128 values of a segment-sized curve; `shown[i]` false where the data ends (no line to that point).
struct Curve {
  int value[SegmentValues] = {};
  bool shown[SegmentValues] = {};
};

// Samples start .. start + 127 of `voice`, cut where its buffer ends. False when nothing is inside.
bool VoiceCurve(int voice, int start, Curve& out) {
  const int count = VoiceSampleCount(voice);
  if (start < 0 || start >= count) return false;
  const int16_t* data = AudioPtr[voice];
  for (int i = 0; i < SegmentValues; i++) {
    out.shown[i] = start + i < count;
    out.value[i] = out.shown[i] ? data[start + i] : 0;
  }
  return true;
}

void WorkspaceCurve(int first, Curve& out) {
  for (int i = 0; i < SegmentValues; i++) {
    out.value[i] = SegmentVolumeClipPtr[first + i];
    out.shown[i] = true;
  }
}

// 127 lines across the frame; each starts on the truncated end of the one before it.
void PlotCurve(const TControl& c, const Curve& curve, const TColor& colour) {
  const ValueScale map(c);
  const float step = static_cast<float>(c.Width - 2) / 128.0f;
  colour.SetFG();
  int penX = c.X + 1;
  int penY = UITrunc(map.Y(curve.value[0]));
  for (int i = 1; i < SegmentValues; i++) {
    const float x = static_cast<float>(c.X) + 1.0f + static_cast<float>(i) * step;
    const float y = map.Y(curve.value[i]);
    if (curve.shown[i]) DrawLine(static_cast<float>(penX), static_cast<float>(penY), x, y, 1);
    penX = UITrunc(x);
    penY = UITrunc(y);
  }
}

// First sample of the segment a voice mode shows; -1 when there is none to show.
int SegmentStart(int mode) {
  if (mode < ModeEnvelopeVeiled) return mode * SampleSegmentSize;
  int seg = UICurrentSegment;
  if (mode == ModePreviousSegment) seg--;
  if (mode == ModeNextSegment) seg++;
  if (seg < 0 || seg >= SampleSegments) return -1;
  return seg * SampleSegmentSize;
}

}  // namespace

int SetColLerp(const TColor& a, const TColor& b, float t) {
  UIColLerp.Set(UITrunc(Lerp(static_cast<float>(a.GetRed()), static_cast<float>(b.GetRed()), t)),
                UITrunc(Lerp(static_cast<float>(a.GetGreen()), static_cast<float>(b.GetGreen()), t)),
                UITrunc(Lerp(static_cast<float>(a.GetBlue()), static_cast<float>(b.GetBlue()), t)));
  return 0;
}

int UIDrawWave2d(TControl& c) {
  DrawFrame(c);
  if (!CurrentVoiceHeld() || c.Height < MinViewHeight) return 0;
  const int mode = c.n_Pos;
  if (mode < 0 || mode > ModeCurrentSegment) return 0;

  Curve curve;
  switch (mode) {
    case ModeEnvelopeVeiled: {
      {
        Restore keep(c.n_Pos);
        c.n_Pos = ModeEnvelopeSource;
        UIDrawWave2d(c);
      }
      SetAlpha(0.65f);
      DrawFrame(c);
      SetAlpha(1.0f);
      WorkspaceCurve(0, curve);
      PlotCurve(c, curve, kOrange);
      return 0;
    }
    case ModeEnvelopeSource:
      WorkspaceCurve(SegmentValues, curve);
      PlotCurve(c, curve, kOrange);
      return 0;
    case ModeEnvelopeResult:
      WorkspaceCurve(0, curve);
      PlotCurve(c, curve, kOrange);
      return 0;
    default: break;
  }
  if (!VoiceCurve(SampleCurrentVoice, SegmentStart(mode), curve)) return 0;
  const bool neighbour = mode == ModePreviousSegment || mode == ModeNextSegment;
  PlotCurve(c, curve, neighbour ? UIColMed : kRed);
  return 0;
}

int UIDrawWaveSource(TControl& c) {
  DrawFrame(c);
  if (c.Height < MinViewHeight) return 0;
  const int source = SampleSource;
  const int voice = SampleSourceVoice;
  if (source < 0 || source > 5) return 0;
  const bool fromVoice = source >= 4;
  if (fromVoice && (voice < 0 || voice >= SampleVoices || SampleOk[voice] == 0)) return 0;

  if (source == 5) {
    Restore keep(SampleCurrentVoice);
    SampleCurrentVoice = voice;
    UIDrawWave(c);
    return 0;
  }
  if (!CurrentVoiceHeld()) return 0;
  Curve curve;
  if (fromVoice) {
    const int seg = UICurrentSegment;
    if (seg < 0 || seg >= SampleSegments) return 0;
    if (!VoiceCurve(voice, seg * SampleSegmentSize, curve)) return 0;
  } else {
    for (int i = 0; i < SegmentValues; i++) {
      curve.value[i] = STSource[source][i];
      curve.shown[i] = true;
    }
  }
  PlotCurve(c, curve, kRed);
  return 0;
}

int UIDrawWave(TControl& c) {
  const int length = CurrentVoiceHeld() ? VoiceSampleCount(SampleCurrentVoice) : 0;
  return UIDrawWaveTrue(c, 0, length);
}

int UIDrawWaveTrue(TControl& c, int from, int to) {
  DrawFrame(c);
  if (!CurrentVoiceHeld() || c.Height < MinViewHeight || c.Width < 4) return 0;
  const int count = VoiceSampleCount(SampleCurrentVoice);
  if (count <= 0 || std::max(from, to) < 0 || std::min(from, to) > count) return 0;
  const int16_t* data = AudioPtr[SampleCurrentVoice];
  // Positions are frames; a stereo voice shows its first channel, where the loop page's zero search looks.
  const int stride = VoiceFrameStride(SampleCurrentVoice);
  auto sampleAt = [&](float pos) {
    return static_cast<int>(data[static_cast<size_t>(std::clamp(UITrunc(pos), 0, count - 1)) * stride]);
  };

  const ValueScale map(c);
  const int columns = c.Width - 3;
  // In 64 bits: the fields are whatever the range handlers left, and must not overflow here.
  const float step = static_cast<float>(static_cast<long long>(to) - from) / static_cast<float>(columns);
  const float loopFrom = static_cast<float>(static_cast<long long>(c.n_Min) + c.thumbX);
  const float loopTo = static_cast<float>(static_cast<long long>(c.n_Max) - c.thumbY);
  const bool markZeros = UICurrentControlPage == VoiceLoopPage;

  // The columns first, then the bars under the wave in one run and the wave over them in another:
  // a bar only covers its own column, so the picture is the one a column-by-column walk gives.
  struct Column {
    float y;
    bool loop;
    bool zero;
  };
  std::vector<Column> cols(static_cast<size_t>(columns) + 1);
  float pos = static_cast<float>(from);
  cols[0] = {map.Y(sampleAt(pos)), false, false};
  pos += step;
  for (int i = 1; i <= columns; i++) {
    const int v = sampleAt(pos);
    pos += step;
    cols[i] = {map.Y(v), loopFrom <= pos && pos <= loopTo, v == 0};
  }

  const float top = static_cast<float>(c.Y + 2);
  const float bottom = static_cast<float>(c.Y + c.Height - 2);
  for (int i = 1; i <= columns; i++) {
    const float x = static_cast<float>(c.X + 1 + i);
    if (cols[i].loop) {
      UIColMed.SetFG();
      DrawLine(x, top, x, bottom, 1);
    }
    if (cols[i].zero && markZeros) {
      SetColor(0, 0, 255);
      DrawLine(x, top, x, bottom, 1);
    }
  }
  int penY = UITrunc(cols[0].y);
  for (int i = 1; i <= columns; i++) {
    const int x = c.X + 1 + i;
    if (cols[i].loop) {
      SetColor(0, 0, 0);
    } else {
      SetColor(255, 0, 0);
    }
    DrawLine(static_cast<float>(x - 1), static_cast<float>(penY), static_cast<float>(x), cols[i].y, 1);
    penY = UITrunc(cols[i].y);
  }
  return 0;
}
