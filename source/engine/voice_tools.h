// Whole-voice tools over sample ranges. Fade in, fade out and reverse take an inclusive end; extend,
// copy and delete an exclusive one. Ranges are clipped to the voice; a range wholly outside does nothing.
#pragma once

#include <algorithm>

#include "engine/sample.h"

// How many samples of a slot the tools may address through AudioPtr: the voice length in frames, cut to
// the 16-bit words its buffer really holds; 0 for an empty slot or one out of range.
inline int VoiceSampleCount(int voice) {
  if (voice < 0 || voice >= SampleVoices) return 0;
  const TAudioSample& s = Sample[voice];
  if (!s || !s->samples || !AudioPtr[voice] || s->length <= 0) return 0;
  long long words = static_cast<long long>(s->length) * s->BytesPerFrame() / 2;
  return static_cast<int>(std::min<long long>(s->length, words));
}

// The 16-bit view of a slot: frames and interleaved channels. Empty for a slot without a sample or one
// whose buffer is not 16-bit (the tools leave such buffers alone).
struct VoiceView {
  int16_t* data = nullptr;
  int frames = 0;
  int channels = 1;
  explicit operator bool() const { return data != nullptr && frames > 0; }
};

inline VoiceView VoiceFrameView(int voice) {
  VoiceView view;
  if (voice < 0 || voice >= SampleVoices) return view;
  const TAudioSample& s = Sample[voice];
  if (!s || !s->samples || !AudioPtr[voice] || s->length <= 0) return view;
  if (s->format != SF_MONO16LE && s->format != SF_STEREO16LE) return view;
  view.data = AudioPtr[voice];
  view.frames = s->length;
  view.channels = s->Channels();
  return view;
}

// Words from one frame's first sample to the next's: the channel count of a 16-bit voice, 1 for any
// other buffer. Positions count frames on every voice, so a view or search that reads frame i through
// AudioPtr[i * VoiceFrameStride(voice)], for i below VoiceSampleCount, reads the first channel of a
// stereo voice and never past the buffer.
inline int VoiceFrameStride(int voice) {
  const VoiceView v = VoiceFrameView(voice);
  return v ? v.channels : 1;
}

// A result stored into a 16-bit sample word, clamped rather than wrapped.
inline int16_t ClampSample(long long value) {
  return static_cast<int16_t>(std::clamp<long long>(value, -32768, 32767));
}

int SampleVoiceZero(int voice);
int SampleVoiceExtend(int voice, int from, int to, int reversed);
int SampleVoiceCopy(int dst, int src, int from, int to);
int SampleVoiceFadeIn(int voice, int from, int to);
int SampleVoiceFadeOut(int voice, int from, int to);
int SampleVoiceReverse(int voice, int from, int to);
int SampleVoiceDelete(int voice, int from, int to);
