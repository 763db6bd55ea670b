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
