// Segment and range tools: in-place edits of 128-sample segments and runs of them. A voice need not hold
// a whole number of segments, and the pages address segments 0..127 whatever the voice's length, so every
// tool cuts its segments and ranges at the end of the voice.
#include "engine/segment_tools.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/sample.h"
#include "engine/voice_tools.h"

namespace {

constexpr int kSeg = SampleSegmentSize;

// Samples [begin, end) of segment seg that exist in the voice; empty when the segment lies outside it.
struct Span {
  int begin = 0;
  int end = 0;
  int size() const { return end - begin; }
};

Span SegmentSpan(int voice, int seg) {
  int count = VoiceSampleCount(voice);
  if (seg < 0 || seg >= SampleSegments) return {};
  long long begin = static_cast<long long>(seg) * kSeg;
  if (begin >= count) return {};
  return {static_cast<int>(begin), static_cast<int>(std::min<long long>(begin + kSeg, count))};
}

// The voice's data to edit span `s` in (see SampleWritable); nullptr when there is nothing to edit.
int16_t* EditData(int voice, const Span& s) { return s.size() > 0 ? SampleWritable(Sample[voice]) : nullptr; }

}  // namespace

int SampleSegmentZero(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  std::fill(data + s.begin, data + s.end, int16_t{0});
  return 0;
}

int SampleSegmentDelete(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  int count = VoiceSampleCount(voice);
  if (s.begin + kSeg < count) {
    std::memmove(data + s.begin, data + s.begin + kSeg, static_cast<size_t>(count - s.begin - kSeg) * sizeof(int16_t));
    std::fill(data + count - kSeg, data + count, int16_t{0});
  } else {
    // The last segment has nothing behind it to move down: deleting it leaves silence.
    std::fill(data + s.begin, data + s.end, int16_t{0});
  }
  return 0;
}

int SampleSegmentInsert(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  int count = VoiceSampleCount(voice);
  if (s.begin + kSeg < count) {
    std::memmove(data + s.begin + kSeg, data + s.begin, static_cast<size_t>(count - s.begin - kSeg) * sizeof(int16_t));
  }
  std::fill(data + s.begin, data + s.end, int16_t{0});
  return 0;
}

int SampleSegmentCopy(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  if (s.size() <= 0) return 0;
  // A segment cut short by the end of the voice is copied with silence after it.
  std::fill(SegmentClipboardPtr, SegmentClipboardPtr + kSeg, int16_t{0});
  std::copy(AudioPtr[voice] + s.begin, AudioPtr[voice] + s.end, SegmentClipboardPtr);
  return 0;
}

int SampleSegmentPaste(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  std::copy_n(SegmentClipboardPtr, s.size(), data + s.begin);
  return 0;
}

int SampleSegmentShift(int voice, int seg, int shift) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  for (int i = 0; i < s.size(); ++i) {
    int j = ((i + shift) % kSeg + kSeg) % kSeg;
    data[s.begin + i] = SegmentClipboardPtr[j];
  }
  return 0;
}

int SampleSegmentReverse(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  std::reverse(data + s.begin, data + s.end);
  return 0;
}

int SampleSegmentFlip(int voice, int seg) {
  Span s = SegmentSpan(voice, seg);
  int16_t* data = EditData(voice, s);
  if (data == nullptr) return 0;
  // Negation modulo 65536: -32768 has no positive counterpart and stays as it is.
  for (int i = s.begin; i < s.end; ++i)
    data[i] = static_cast<int16_t>(static_cast<uint16_t>(-static_cast<int>(data[i])));
  return 0;
}

int SampleRangeNormalize(int voice, int from, int to) {
  int count = VoiceSampleCount(voice);
  if (count == 0) return 0;
  from = std::max(from, 0);
  to = std::min(to, count - 1);
  if (from > to) return 0;
  const int16_t* data = AudioPtr[voice];
  long long max = 0;
  long long min = 0;
  for (int i = from; i <= to; ++i) {
    if (data[i] > max) max = data[i];
    if (data[i] < min) min = data[i];
  }
  long long peak = -min > max ? -min : max;
  // Silence has no level to scale to.
  if (peak == 0) return 0;
  float gain = 1.0f;
  if (peak < 32768) gain = 32767.0f / static_cast<float>(peak);
  if (gain == 1.0f) return 0;
  int16_t* out = SampleWritable(Sample[voice]);
  if (out == nullptr) return 0;
  for (int i = from; i <= to; ++i) out[i] = ClampSample(static_cast<long long>(out[i] * gain));
  return 0;
}

int SampleRangeMerge(int voice, int segA, int segB) {
  int count = VoiceSampleCount(voice);
  int n = segB - segA;
  if (count == 0 || n < 2 || segA < 0 || segB >= SampleSegments) return 0;
  int16_t* data = SampleWritable(Sample[voice]);
  if (data == nullptr) return 0;
  for (int i = 0; i < kSeg; ++i) {
    int last = segB * kSeg + i;
    // Positions whose end sample lies past the voice have no target to morph towards.
    if (last >= count) break;
    float a = data[segA * kSeg + i];
    float b = data[last];
    float step = (b - a) / static_cast<float>(n);
    float v = a;
    for (int k = 1; k < n; ++k) {
      v = v + step;
      data[(segA + k) * kSeg + i] = ClampSample(static_cast<long long>(v));
    }
  }
  return 0;
}

int SampleRangeCopy(int, int, int) { return 0; }

int SampleRangePaste(int, int) { return 0; }

int SampleRangeZero(int voice, int first, int last) {
  if (VoiceSampleCount(voice) == 0) return 0;
  Print(std::to_string(first) + " " + std::to_string(last));
  for (int s = std::max(first, 0); s <= std::min(last, SampleSegments - 1); ++s) SampleSegmentZero(voice, s);
  return 0;
}

int SampleRangeDuplicate(int voice, int first, int last, int dest) {
  int count = VoiceSampleCount(voice);
  if (count == 0 || dest == first || last < first || first < 0 || dest < 0) return 0;
  if (first >= SampleSegments || dest >= SampleSegments) return 0;
  long long src = static_cast<long long>(first) * kSeg;
  long long dst = static_cast<long long>(dest) * kSeg;
  long long len = (static_cast<long long>(last) - first + 1) * kSeg;
  len = std::min({len, count - src, count - dst});
  int16_t* data = len > 0 ? SampleWritable(Sample[voice]) : nullptr;
  if (data == nullptr) return 0;
  // memmove copies as if through a temporary, which keeps an overlapping block intact either way.
  std::memmove(data + dst, data + src, static_cast<size_t>(len) * sizeof(int16_t));
  return 0;
}

int SampleHarmonicSegmentClear(int voice, int seg) {
  if (voice < 0 || voice >= SampleVoices || seg < 0 || seg >= SampleSegments) return 0;
  std::fill(std::begin(SampleHarmonics[voice][seg]), std::end(SampleHarmonics[voice][seg]), 0);
  return 0;
}

int SampleHarmonicVoiceClear(int voice) {
  for (int s = 0; s < SampleSegments; ++s) SampleHarmonicSegmentClear(voice, s);
  return 0;
}
