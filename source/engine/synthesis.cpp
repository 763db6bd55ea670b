// Additive synthesis: one 128-frame segment from its 48 harmonic levels over a source wave.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "engine/sample.h"

namespace {

// How far into a slot's data segments may reach: its frame count (a stereo voice's interleaved words
// past that count are not segments), and never past the 16-bit words the buffer really holds, so a
// buffer of another layout can never be read or written past its end.
int VoiceWords(int voice) {
  const TAudioSample& s = Sample[voice];
  if (!s || !s->samples || s->length <= 0) return 0;
  long long bytes = static_cast<long long>(s->length) * s->BytesPerFrame();
  long long words = std::min<long long>(bytes / 2, s->length);
  if (s->storage) words = std::min<long long>(words, static_cast<long long>(s->storage->size()) / 2);
  return static_cast<int>(words);
}

// A stored word read as a signed sample.
inline int Word(const int16_t* data, int index) {
  int w = static_cast<uint16_t>(data[index]);
  return w > 32767 ? w - 65536 : w;
}

}  // namespace

int SampleCompute(int voice, int seg, int source, int sourceVoice) {
  if (voice < 0 || voice >= 8 || seg < 0 || seg >= 128) return 0;
  if (SampleOk[voice] == 0) return 0;
  const int last = seg * 128 + 127;
  const int targetWords = VoiceWords(voice);
  if (last >= targetWords) return 0;

  // The built-in waves need no source voice; the two voice sources need one that reaches past the
  // target segment.
  const bool fromVoice = source >= 4;
  const int16_t* src = nullptr;
  int sourceWords = 0;
  if (fromVoice) {
    if (sourceVoice < 0 || sourceVoice >= 8 || SampleOk[sourceVoice] == 0) return 0;
    sourceWords = VoiceWords(sourceVoice);
    src = sourceWords > 0 ? Sample[sourceVoice]->samples : nullptr;
    if (!src) return 0;
    if (last >= sourceWords) return 0;
  } else if (source < 0) {
    return 0;
  }
  int16_t* target = SampleWritable(Sample[voice]);
  if (target == nullptr) return 0;

  // Integer sums are exact, so harmonics may be added in any order: each harmonic runs through the
  // segment once, stepping its wave index by h modulo 127 instead of dividing per sample.
  const int* levels = SampleHarmonics[voice][seg];
  int64_t acc[128] = {};
  if (source < 5) {
    const int* wave = fromVoice ? nullptr : STSource[source];
    int words[128];
    if (fromVoice) {
      for (int i = 0; i < 128; i++) words[i] = Word(src, seg * 128 + i);
      wave = words;
    }
    for (int h = 1; h <= 48; h++) {
      const int64_t level = levels[h];
      if (level == 0) continue;
      int index = 0;
      for (int i = 0; i < 128; i++) {
        acc[i] += wave[index] * level;
        index += h;
        if (index >= 127) index -= 127;
      }
    }
  } else {
    // Sources 5 and above: harmonic fader h weights segment h - 1 of the source voice; segments past a short source
    // voice's end add nothing.
    for (int h = 1; h <= 48; h++) {
      const int64_t level = levels[h];
      const int base = (h - 1) * 128;
      if (level == 0 || base + 127 >= sourceWords) continue;
      for (int i = 0; i < 128; i++) acc[i] += Word(src, base + i) * level;
    }
  }

  int out[128];
  switch (SampleClip) {
    case 0: {  // "Fit": scale the whole segment by one factor so its loudest sample fits
      int64_t v[128];
      int64_t peak = 0;
      for (int i = 0; i < 128; i++) {
        v[i] = acc[i] / 256;
        if (v[i] > 32767 || v[i] < -32767) peak = std::max<int64_t>(peak, std::llabs(v[i]));
      }
      float d = 1.0f;
      if (peak > 32767) d = static_cast<float>(peak) / 32767.0f;
      for (int i = 0; i < 128; i++) out[i] = static_cast<int>(static_cast<float>(v[i]) / d);
      break;
    }
    case 1:  // "Off": keep the low 16 bits, so overflow wraps
      for (int i = 0; i < 128; i++) out[i] = static_cast<int>(acc[i] / 256);
      break;
    case 2:  // "On": clamp
      for (int i = 0; i < 128; i++) {
        int64_t x = acc[i] / 256;
        out[i] = static_cast<int>(x > 32767 ? 32767 : (x < -32767 ? -32767 : x));
      }
      break;
    default: return 0;
  }

  for (int i = 0; i < 128; i++) target[seg * 128 + i] = static_cast<int16_t>(static_cast<uint16_t>(out[i] & 0xffff));
  return 0;
}
