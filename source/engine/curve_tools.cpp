// Function curves applied to voices, the loop crossfade, and sequence-step edits.
#include "engine/curve_tools.h"

#include <algorithm>

#include "engine/sample.h"
#include "engine/song.h"
#include "engine/voice_tools.h"

namespace {

// Samples from 16384 on have no curve point (one point per 128-sample segment, 128 points).
constexpr int kCurveSamples = SongFunctionPoints * SampleSegmentSize;

bool ValidCurve(int func) { return func >= 0 && func < SongFunctions; }

// Applies gain(point) to samples first..last, cut to the voice and to the samples that have a point.
template <typename Gain>
void ShapeRange(int voice, int func, int first, int last, Gain gain) {
  int count = std::min(VoiceSampleCount(voice), kCurveSamples);
  if (count == 0) return;
  first = std::max(first, 0);
  last = std::min(last, count - 1);
  int16_t* data = first <= last ? SampleWritable(Sample[voice]) : nullptr;
  if (data == nullptr) return;
  for (int i = first; i <= last; ++i) {
    float g = gain(SongFunction[func][i / SampleSegmentSize]);
    // Curve points above 1.0 must saturate a loud sample, never flip its sign; the clamp comes before
    // the conversion so that even a wild gain cannot overflow it.
    float y = data[i] * g;
    data[i] = y != y ? 0 : static_cast<int16_t>(std::clamp(y, -32768.0f, 32767.0f));
  }
}

}  // namespace

int SongVoiceVolumeFunction(int voice, int func, int first, int last) {
  if (!ValidCurve(func)) return 0;
  ShapeRange(voice, func, first, last, [](float point) { return point; });
  return 0;
}

int SongVoiceNormalizeFunction(int voice, int func, int first, int last) {
  if (!ValidCurve(func)) return 0;
  float m = 0.0f;
  for (float point : SongFunction[func]) m = std::max(m, point);
  if (m == 0.0f || m == 1.0f) return 0;
  ShapeRange(voice, func, first, last, [m](float point) { return point / m; });
  return 0;
}

int SongLoopCrossfade(int voice, int loopStart, int loopEnd, int crossfade) {
  if (loopEnd < loopStart || voice < 0 || voice >= SampleVoices || SampleOk[voice] == 0) return 0;
  const VoiceView v = VoiceFrameView(voice);
  if (!v || !SampleLoop || !SampleLoopPtr || SampleLoop->length <= 0) return 0;
  // The buffer takes the voice's frames as they are: one of another layout cannot hold them.
  if (SampleLoop->format != Sample[voice]->format) return 0;
  const int ch = v.channels;
  int16_t* loop = SampleLoopPtr;
  const int L = SampleLoop->length;

  // Channel c of voice frame i; frames outside the voice read as silence.
  auto voiceSample = [&](long long i, int c) -> int {
    return (i >= 0 && i < v.frames) ? v.data[static_cast<size_t>(i) * ch + c] : 0;
  };

  const double length = crossfade / 10.0 * L * 0.01f;
  const int x = static_cast<int>(std::clamp(length, 0.0, static_cast<double>(L - 1)));
  const float p = x / 127.0f;

  for (int j = 0; j < L; ++j)
    for (int c = 0; c < ch; ++c)
      loop[static_cast<size_t>(j) * ch + c] =
          static_cast<int16_t>(voiceSample(static_cast<long long>(loopStart) + x + j, c));

  // Without a crossfade length there is nothing to blend: the buffer stays a plain copy.
  if (x == 0) return 0;
  const float* F = SongFunction[SongFunctionSin];
  const int b = L - x - 1;
  for (int j = 0; j <= x; ++j) {
    const int k = std::clamp(static_cast<int>(j / p), 0, 127);
    for (int c = 0; c < ch; ++c) {
      int16_t& out = loop[static_cast<size_t>(b + j) * ch + c];
      const int A = out;
      const int B = voiceSample(static_cast<long long>(loopStart) + j, c);
      const long long mixed = static_cast<long long>(B * F[k]) + static_cast<long long>(A * F[127 - k]);
      out = ClampSample(mixed);
    }
  }
  return 0;
}

int SongSequenceStepCopy(int seq, int dst, int src) {
  if (seq < 0 || seq >= SongSequences) return 0;
  if (dst < 0 || dst >= SongSequencePositions || src < 0 || src >= SongSequencePositions) return 0;
  for (int lane = 0; lane < SongLanes; ++lane) {
    SongSequencePosition[seq][dst][lane] = SongSequencePosition[seq][src][lane];
    for (int t = 0; t < SongTracks; ++t) SongSequenceMute[seq][dst][lane][t] = SongSequenceMute[seq][src][lane][t];
  }
  return 0;
}

int SongClearStep(int seq, int step) {
  if (seq < 0 || seq >= SongSequences || step < 0 || step >= SongSequencePositions) return 0;
  for (int lane = 0; lane < SongLanes; ++lane) {
    SongSequencePosition[seq][step][lane] = SongEmpty;
    SongClearMute(seq, step, lane);
  }
  return 0;
}

int SongClearMute(int seq, int step, int lane) {
  if (seq < 0 || seq >= SongSequences || step < 0 || step >= SongSequencePositions) return 0;
  if (lane < 0 || lane >= SongLanes) return 0;
  std::fill(std::begin(SongSequenceMute[seq][step][lane]), std::end(SongSequenceMute[seq][step][lane]), 0);
  return 0;
}
