/*
 * Mixes in blocks: Mix zeroes two float accumulators of at most kBlock frames, lets each live
 * voice add into them through MixVoice from the frame its wait ends on, then clips the sums into
 * interleaved 16-bit stereo. StepFor and PanGains turn a rate, volume and pan into a voice's step
 * and gains before Mix reads them. Positions move in 32.32 fixed-point, so a step can be any
 * fraction of a frame.
 */
#include "mixer.h"

#include <algorithm>
#include <cmath>

namespace mixer {

namespace {

constexpr uint64_t kOne = uint64_t{1} << kFracBits;
// 2^-32: turns a position's 32 fractional bits into an interpolation weight in [0, 1).
constexpr float kFracScale = 1.0f / 4294967296.0f;
// Far beyond any useful pitch, but keeps the fixed-point position from overflowing.
constexpr double kMaxStep = 65536.0;
// Output frames per pass; the accumulators are stack arrays of this size, so a mix of any length
// allocates nothing.
constexpr int kBlock = 256;

// Adds one voice into the float accumulators; returns false when a one-shot voice ran off its end.
template <int Channels>
bool MixVoice(Voice& v, float* accLeft, float* accRight, int frames) {
  const int16_t* d = v.data;
  const int64_t n = v.frames;
  const uint64_t end = static_cast<uint64_t>(n) << kFracBits;
  uint64_t pos = v.pos;
  const uint64_t step = v.step;
  const float gl = v.gainLeft;
  const float gr = v.gainRight;
  for (int i = 0; i < frames; ++i) {
    if (pos >= end) {
      if (!v.loop) {
        v.pos = pos;
        return false;
      }
      // The modulo wraps a looping voice even when one step is longer than the whole sample.
      pos %= end;
    }
    const int64_t idx = static_cast<int64_t>(pos >> kFracBits);
    // The frame after the last is the first one for a loop; a one-shot holds its last frame.
    const int64_t nxt = idx + 1 < n ? idx + 1 : (v.loop ? 0 : idx);
    const float frac = static_cast<float>(pos & (kOne - 1)) * kFracScale;
    if constexpr (Channels == 1) {
      const float a = d[idx];
      const float s = a + (static_cast<float>(d[nxt]) - a) * frac;
      accLeft[i] += s * gl;
      accRight[i] += s * gr;
    } else {
      const float al = d[2 * idx];
      const float ar = d[2 * idx + 1];
      const float sl = al + (static_cast<float>(d[2 * nxt]) - al) * frac;
      const float sr = ar + (static_cast<float>(d[2 * nxt + 1]) - ar) * frac;
      accLeft[i] += sl * gl;
      accRight[i] += sr * gr;
    }
    pos += step;
  }
  // Wrapped here too, so a looping voice's stored position stays below end between calls.
  if (pos >= end && v.loop) pos %= end;
  v.pos = pos;
  return true;
}

int16_t Clip(float x) {
  if (x >= 32767.0f) return 32767;
  if (x <= -32768.0f) return -32768;
  return static_cast<int16_t>(x);  // truncates toward zero
}

}  // namespace

uint64_t StepFor(float rate, int sampleHertz) {
  if (!(rate > 0.0f) || sampleHertz <= 0) return 0;  // also catches NaN
  // A rate of 1 on a 22050 Hz sample gives a step of 0.5: each sample frame feeds two output
  // frames.
  double step = static_cast<double>(rate) * sampleHertz / kDeviceHertz;
  step = std::min(step, kMaxStep);
  const uint64_t fixed = static_cast<uint64_t>(step * static_cast<double>(kOne));
  // A step below 2^-32 truncates to 0, which would mean "must not play"; 1 keeps the voice moving.
  return fixed > 0 ? fixed : 1;
}

void PanGains(float volume, float pan, float& left, float& right) {
  if (!(volume > 0.0f)) volume = 0.0f;
  if (volume > 1.0f) volume = 1.0f;
  if (!(pan == pan)) pan = 0.0f;
  pan = std::clamp(pan, -1.0f, 1.0f);
  // Volume 1 and pan 0.5 give left 0.5 and right 1.
  left = volume * (pan > 0.0f ? 1.0f - pan : 1.0f);
  right = volume * (pan < 0.0f ? 1.0f + pan : 1.0f);
}

void Mix(Voice* const* voices, size_t count, int16_t* out, int frames) {
  float accLeft[kBlock];
  float accRight[kBlock];
  for (int done = 0; done < frames; done += kBlock) {
    const int n = std::min(kBlock, frames - done);
    std::fill(accLeft, accLeft + n, 0.0f);
    std::fill(accRight, accRight + n, 0.0f);
    for (size_t c = 0; c < count; ++c) {
      Voice& v = *voices[c];
      if (v.ended || v.data == nullptr || v.frames <= 0 || v.step == 0) continue;
      // A voice waiting past this whole block only counts its wait down.
      if (v.wait >= n) {
        v.wait -= n;
        continue;
      }
      // Here wait is below n, so it is the frame inside this block where the voice starts.
      const int from = v.wait > 0 ? static_cast<int>(v.wait) : 0;
      v.wait = 0;
      float* l = accLeft + from;
      float* r = accRight + from;
      const bool alive = v.channels == 2 ? MixVoice<2>(v, l, r, n - from) : MixVoice<1>(v, l, r, n - from);
      if (!alive) v.ended = true;
    }
    int16_t* o = out + 2 * static_cast<size_t>(done);
    for (int i = 0; i < n; ++i) {
      o[2 * i] = Clip(accLeft[i]);
      o[2 * i + 1] = Clip(accRight[i]);
    }
  }
}

}  // namespace mixer
