// One fuzz input, straight from memory, through every parser of file bytes: WAV, AIFF/AIFC and the raw
// 8-bit and 16-bit readers. Each result must be self-consistent (as many words as it claims frames and
// channels), and once handed to the voice slot and to the preview buffer, the slot must be consistent
// and every sample it claims to hold readable (the address sanitizer sees any overrun).
// Used by the libFuzzer target and, over the committed corpus, by the engine tests.
#pragma once

#include <climits>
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
  Check(d.name.size() <= 16, "voice name longer than its field");
  if (!d.buffer) return;
  const TAudioSample& b = d.buffer;
  Check(b->length > 0 && (b->format == SF_MONO16LE || b->format == SF_STEREO16LE), "result with an impossible layout");
  Check(b->storage && b->storage->size() == static_cast<size_t>(b->length) * b->BytesPerFrame(),
        "result bytes do not match its frames");
  Check(SampleVoiceFits(b->length, b->Channels()), "a voice over the ceiling");
  Check(b->hertz >= 1 && b->hertz <= INT_MAX / 4, "a rate the writers cannot keep");
  // Into the slot as a voice load does, and into the preview buffer.
  Check(voicebytes::Install(b, "fuzz.wav", d.name) == 1, "a buffer could not be installed");
  CheckSlot(SampleCurrentVoice);
  if (!d.name.empty()) Check(SampleName[SampleCurrentVoice] == d.name, "the voice name was lost");
  SampleTempLoad = b;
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
