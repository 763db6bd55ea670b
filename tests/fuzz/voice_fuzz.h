// One fuzz input, straight from memory, through every parser of file bytes: WAV, AIFF/AIFC and the raw
// 8-bit and 16-bit readers. Each result must be self-consistent (as many words as it claims frames and
// channels), and once handed to the voice slot and to the preview buffer, the slot must be consistent
// and every sample it claims to hold readable (the address sanitizer sees any overrun).
// Used by the libFuzzer target and, over the committed corpus, by the engine tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

namespace voicefuzz {

inline void Check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "voice fuzz: %s\n", what);
    std::abort();
  }
}

// Touches every sample a buffer claims to hold.
inline long long SumSamples(const TAudioSample& s) {
  long long sum = 0;
  if (!s) return 0;
  Check(s->samples != nullptr, "buffer without data");
  const long long words = static_cast<long long>(s->length) * s->BytesPerFrame() / 2;
  for (long long i = 0; i < words; i++) sum += s->samples[i];
  return sum;
}

inline void CheckSlot(int v) {
  if (SampleOk[v]) {
    Check(Sample[v] != nullptr, "slot marked full without a buffer");
    Check(AudioPtr[v] == Sample[v]->samples, "AudioPtr out of step");
    Check(Sample[v]->length > 0, "voice without frames");
  } else {
    Check(Sample[v] != nullptr || AudioPtr[v] == nullptr, "AudioPtr without a buffer");
  }
  SumSamples(Sample[v]);
}

inline void CheckResult(const TVoiceData& d) {
  if (d.frames == 0) return;
  Check(d.frames > 0 && (d.channels == 1 || d.channels == 2), "result with an impossible layout");
  Check(d.samples.size() == static_cast<size_t>(d.frames) * d.channels, "result words do not match its frames");
  Check(d.name.size() <= 16, "voice name longer than its field");
  // Into the slot as a voice load does, and into the preview buffer.
  const TAudioSample buffer = voicebytes::BufferOf(d);
  Check(buffer != nullptr, "a result with frames gave no buffer");
  Check(voicebytes::Install(buffer, "fuzz.wav", d.name) == 1, "a buffer could not be installed");
  CheckSlot(SampleCurrentVoice);
  if (!d.name.empty()) Check(SampleName[SampleCurrentVoice] == d.name, "the voice name was lost");
  SampleTempLoad = voicebytes::BufferOf(d);
  SumSamples(SampleTempLoad);
}

inline int FuzzVoiceReaders(const uint8_t* data, size_t size) {
  static bool ready = [] {
    SampleModuleInit();
    SampleSetup();
    return true;
  }();
  (void)ready;
  const std::span<const uint8_t> bytes(data, size);
  SampleCurrentVoice = 0;
  CheckResult(SampleParseWav(bytes));
  CheckResult(SampleParseAif(bytes));
  CheckResult(SampleParseRaw8(bytes));
  CheckResult(SampleParseRaw16(bytes, static_cast<int>(size & 1)));
  Check(SampleOverrideFilename.empty(), "voice name left over for the next voice");
  return 0;
}

}  // namespace voicefuzz
