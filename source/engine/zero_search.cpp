#include "engine/zero_search.h"

#include <algorithm>

#include "engine/sample.h"
#include "engine/voice_tools.h"

int SampleRangeValid(int voice, int first, int last) {
  const int count = VoiceSampleCount(voice);
  if (count <= 0 || SampleOk[voice] == 0) return 0;
  return (first >= 0 && first <= last && last < count) ? 1 : 0;
}

int SampleZeroSearch(int voice, int from, int to) {
  const int count = VoiceSampleCount(voice);
  if (count <= 0 || SampleOk[voice] == 0) return -1;
  const int16_t* data = AudioPtr[voice];
  // A stereo voice is searched in its first channel: the loop takes whole frames at the point found.
  const int stride = VoiceFrameStride(voice);
  const int dir = to >= from ? 1 : -1;
  // Only the part of the walk inside the voice is read; the remembered value starts at 0 wherever
  // the walk enters it, as it would at its first step.
  int lo = std::max(std::min(from, to), 0);
  int hi = std::min(std::max(from, to), count - 1);
  if (lo > hi) return -1;
  int p = dir > 0 ? lo : hi;
  const int end = dir > 0 ? hi : lo;
  int before = 0;
  for (;; p += dir) {
    const int value = data[static_cast<size_t>(p) * stride];
    if (value == 0 && before > 0 && p != 0) return p;
    before = value;
    if (p == end) break;
  }
  return -1;
}
