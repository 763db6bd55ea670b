// One fuzz input through every reader that parses file bytes itself: the WAV and AIFF/AIFC readers (as
// a voice and as a preview) and the raw 8-bit and 16-bit loaders. After each read the voice slot and
// the preview buffer must be consistent and every sample they claim to hold must be readable (the
// address sanitizer sees any overrun). A loaded voice must also survive a write and a read back.
// Used by the libFuzzer target and, over the committed corpus, by the engine tests.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/sample.h"
#include "engine/voice_files.h"

namespace voicefuzz {

// "in" holds the input, "out" the written voice; one pair per process.
inline std::string ScratchPath(const std::string& which) {
  static const std::string base = [] {
    const char* tmp = std::getenv("TMPDIR");
    return std::string(tmp && *tmp ? tmp : "/tmp") + "/corvane-fuzz-" + std::to_string(getpid());
  }();
  return base + "." + which + ".wav";
}

inline void RemoveScratchFiles() {
  for (const char* s : {"in", "out"}) std::remove(ScratchPath(s).c_str());
}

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

inline void RoundTrip() {
  const int v = SampleCurrentVoice;
  if (!SampleOk[v]) return;
  const std::string out = ScratchPath("out");
  const long long before = SumSamples(Sample[v]);
  const int frames = Sample[v]->length;
  const int channels = Sample[v]->Channels();
  Check(SampleSaveRolandWav(out) == 1, "a loaded voice could not be written");
  SampleTempLoad = nullptr;
  SampleLoadWav(out, 1, 1);
  Check(SampleTempLoad != nullptr, "a written voice could not be read back");
  Check(SampleTempLoad->length == frames && SampleTempLoad->Channels() == channels, "round trip changed the layout");
  Check(SumSamples(SampleTempLoad) == before, "round trip changed the samples");
}

inline int FuzzVoiceReaders(const uint8_t* data, size_t size) {
  static bool ready = [] {
    SampleModuleInit();
    SampleSetup();
    // A fuzz run leaves nothing behind in the temporary folder. The scratch name exists before the
    // handler is registered, so it is still there when the handler runs.
    (void)ScratchPath("in");
    std::atexit(RemoveScratchFiles);
    return true;
  }();
  (void)ready;
  const std::string in = ScratchPath("in");
  if (FILE* f = std::fopen(in.c_str(), "wb")) {
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
  } else {
    return 0;
  }
  SampleCurrentVoice = 0;

  SampleLoadWav(in, 0, 0);
  CheckSlot(0);
  Check(SampleOverrideFilename.empty(), "voice name left over for the next voice");
  RoundTrip();
  SampleLoadWav(in, 1, 1);
  SumSamples(SampleTempLoad);

  SampleLoadAif(in, 0, 0);
  CheckSlot(0);
  RoundTrip();
  SampleLoadAif(in, 1, 1);
  SumSamples(SampleTempLoad);

  SampleLoadAs8Bit(in, 0);
  CheckSlot(0);
  SampleLoadAs8Bit(in, 1);
  SumSamples(SampleTempLoad);
  SampleLoadAs16Bit(in, size & 1);
  CheckSlot(0);
  return 0;
}

}  // namespace voicefuzz
