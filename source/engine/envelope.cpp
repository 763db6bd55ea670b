// The segment volume envelope: a segment is copied into a workspace and every computation rebuilds the
// result (elements 0..127) from the untouched copy (128..255), so controls can move freely before the
// result is pasted back.
#include "engine/envelope.h"

#include <algorithm>

#include "engine/sample.h"
#include "engine/voice_tools.h"

namespace {

// Offsets into SegmentVolumeClipPtr, one 128-sample region each: the result at 0, the untouched
// source copy at 128, and a backup at 256 used only while smoothing.
constexpr int kResult = 0;
constexpr int kSource = 128;
constexpr int kBackup = 256;
constexpr int kLast = SampleSegmentSize - 1;

int Source(int i) { return SegmentVolumeClipPtr[kSource + i]; }
void SetResult(int i, int value) { SegmentVolumeClipPtr[kResult + i] = static_cast<int16_t>(value); }

// Both full-scale ends count as clipped: 32767, -32767 and -32768.
bool Clipped(int s) { return s > 32766 || s < -32766; }

// The segment lies wholly inside the voice (and the slot holds one).
bool SegmentInside(int voice, int seg) {
  if (voice < 0 || voice >= SampleVoices || SampleOk[voice] == 0 || seg < 0) return false;
  long long start = static_cast<long long>(seg) * SampleSegmentSize;
  // The segment must end within the voice, so segment 2 needs at least 384 samples; long long
  // keeps a large seg from overflowing.
  return start + SampleSegmentSize <= VoiceSampleCount(voice);
}

// Clamping to ±32767 before the conversion means the result never holds -32768 and never
// overflows.
int ClampLevel(float y) { return static_cast<int>(std::clamp(y, -32767.0f, 32767.0f)); }

}  // namespace

int SampleVolumeCopy(int voice, int seg) {
  if (!SegmentInside(voice, seg)) return 0;
  const int16_t* data = AudioPtr[voice] + seg * SampleSegmentSize;
  for (int i = 0; i < SampleSegmentSize; ++i) {
    SegmentVolumeClipPtr[kResult + i] = data[i];
    // Filling the result too means a paste made before any computation writes the segment back
    // unchanged.
    SegmentVolumeClipPtr[kSource + i] = data[i];
  }
  return 0;
}

int SampleVolumePaste(int voice, int seg) {
  int16_t* data = SegmentInside(voice, seg) ? SampleWritable(Sample[voice]) : nullptr;
  if (data == nullptr) return 0;
  std::copy_n(SegmentVolumeClipPtr + kResult, SampleSegmentSize, data + seg * SampleSegmentSize);
  return 0;
}

int SampleVolumeCompute(int start, int end, int cut, int boost) {
  // With start 0 and end 100, step is 1/128: gain runs from 1.0 at sample 0 to about 1.99 at
  // sample 127.
  float step = (end - start) / 100.0f / 128.0f;
  float gain = start / 100.0f + 1.0f;
  // With boost 20 and cut 10, k is 1.1.
  float k = boost / 100.0f + 1.0f - cut / 100.0f;
  for (int i = 0; i < SampleSegmentSize; ++i) {
    float y = Source(i) * gain * k;
    SetResult(i, ClampLevel(y));
    gain += step;
  }
  return 0;
}

int SampleVolumeFindLast(int i, int value) {
  int j = std::clamp(i, 0, kLast);
  while (j < kLast && Source(j + 1) == value) ++j;
  return j;
}

int SampleVolumeRepairClip(float strength) {
  const float f = 1.0f + strength / 200.0f;
  auto rebuilt = [f](int c) { return ClampLevel((c / 2) * f); };
  int prev = Source(0);
  int i = 0;
  while (i <= kLast) {
    int s = Source(i);
    if (!Clipped(s)) {
      // Unclipped samples go out at half level, which leaves headroom for rebuilt peaks above the
      // clip level.
      SetResult(i, s / 2);
      prev = s;
      ++i;
      continue;
    }
    int e = SampleVolumeFindLast(i, s);
    // A run reaching the segment's end has no right neighbour: treat its right slope as flat.
    int next = e < kLast ? Source(e + 1) : s;
    int dL = s - prev;
    int dR = s - next;
    int mid = i + (e - i) / 2;
    int d = dL;
    // The first sample stays at s, then the slope continues past the clip: with dL 1000 the
    // samples are s, s+500, s+750, and so on.
    for (int j = i; j < mid; ++j) {
      int c = s + (dL - d);
      d /= 2;
      SetResult(j, rebuilt(c));
    }
    d = dR;
    for (int j = e - 1; j >= mid; --j) {
      int c = s + (dR - d);
      d /= 2;
      SetResult(j, rebuilt(c));
    }
    SetResult(e, s / 2);
    prev = s;
    i = e + 1;
  }
  return 0;
}

int SampleVolumeSmooth(int lo, int hi, int i) {
  // At an edge, the neighbour outside the range becomes the sample itself: for i = 0, a is 0.
  int a = std::clamp(i - 1, lo, hi);
  int b = std::clamp(i + 1, lo, hi);
  a = std::clamp(a, 0, kLast);
  b = std::clamp(b, 0, kLast);
  return (Source(a) + Source(b)) / 2;
}

int SampleVolumeRepairSmooth(float amount, int passes) {
  const float a = amount / 200.0f;
  const float b = 1.0f - a;
  // The passes overwrite the source copy, and the restore after the loop lets later computations
  // rebuild from the original.
  std::copy_n(SegmentVolumeClipPtr + kSource, SampleSegmentSize, SegmentVolumeClipPtr + kBackup);
  // A negative passes value still gives one pass.
  for (int pass = 0; pass <= std::max(passes, 0); ++pass) {
    for (int i = 0; i < SampleSegmentSize; ++i) {
      // Amount 100 gives a = 0.5, an even blend; each pass reads the values of the previous pass.
      float y = a * SampleVolumeSmooth(0, kLast, i) + b * Source(i);
      SegmentVolumeClipPtr[kResult + i] = ClampSample(static_cast<long long>(y));
    }
    std::copy_n(SegmentVolumeClipPtr + kResult, SampleSegmentSize, SegmentVolumeClipPtr + kSource);
  }
  std::copy_n(SegmentVolumeClipPtr + kBackup, SampleSegmentSize, SegmentVolumeClipPtr + kSource);
  return 0;
}
