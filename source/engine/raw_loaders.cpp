// Raw voice loaders: a file's bytes taken as sample data without any header, as signed 8-bit samples,
// as 16-bit samples in either byte order, or as 8-bit samples re-read from the buffer the platform's
// sound loader made of the file. Every voice they make is mono, 16-bit, 44100 Hz.
#include <algorithm>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

using namespace voicebytes;

namespace {

// A byte taken as a signed 8-bit sample, widened to 16 bits: 0x7F -> 32512, 0x80 -> -32768.
inline int16_t Widen8(uint8_t b) { return static_cast<int16_t>(static_cast<uint16_t>(b << 8)); }

TVoiceData Mono(long long frames) {
  TVoiceData d;
  d.channels = 1;
  d.frames = frames;
  d.samples.resize(static_cast<size_t>(frames));
  return d;
}

}  // namespace

TVoiceData SampleParseRaw8(std::span<const uint8_t> bytes) {
  const long long n = std::min(static_cast<long long>(bytes.size()), MaxFrames);  // one frame per byte
  // A file of fewer than two bytes holds no voice worth keeping.
  if (n < 2) return {};
  TVoiceData d = Mono(n);
  for (long long i = 0; i < n; i++) d.samples[i] = Widen8(bytes[i]);
  return d;
}

TVoiceData SampleParseRaw16(std::span<const uint8_t> bytes, int swap) {
  const long long frames = std::min(static_cast<long long>(bytes.size()) / 2, MaxFrames);
  if (frames < 1) return {};
  TVoiceData d = Mono(frames);
  for (long long i = 0; i < frames; i++) {
    const uint8_t lo = bytes[2 * i], hi = bytes[2 * i + 1];
    d.samples[i] = static_cast<int16_t>(swap != 0 ? (lo << 8 | hi) : (hi << 8 | lo));
  }
  return d;
}

int SampleLoadRaw(const TStream& stream, long long bytes) {
  const TAudioSample& voice = Sample[SampleCurrentVoice];
  if (!stream || !voice || !voice->samples) return 0;
  long long capacity = static_cast<long long>(voice->length) * voice->BytesPerFrame();
  long long count = std::clamp(bytes, 0LL, capacity);
  ReadBytes(stream, voice->samples, static_cast<int>(count));
  return 0;
}

int SampleLoadAs8Bit(const std::string& file, int temp) {
  if (temp != 0) SampleTempLoad = nullptr;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return 0;
  TAudioSample buffer = BufferOf(SampleParseRaw8(bytes));
  if (!buffer) return 0;
  SampleLastLoadedFile = file;
  SampleTempLoad = buffer;  // after a voice load, a preview of the same file sounds the voice itself
  if (temp != 0) return 1;
  return Install(buffer, file, "");
}

int SampleLoadAs16Bit(const std::string& file, int swap) {
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return 0;
  if (!Install(BufferOf(SampleParseRaw16(bytes, swap)), file, "")) return 0;
  SampleLastLoadedFile = file;
  return 1;
}

int SampleLoadAs8BitRev(const std::string& file) {
  TAudioSample loaded = LoadAudioSample(file);
  if (!loaded || !loaded->samples) return 0;
  SampleLastLoadedFile = file;
  // Every byte of the loader's data becomes one sample, whatever its layout: never more bytes than the
  // loader made.
  long long bytes = static_cast<long long>(std::max(loaded->length, 0)) * loaded->BytesPerFrame();
  if (!loaded->storage.empty()) bytes = std::min(bytes, static_cast<long long>(loaded->storage.size()));
  bytes = std::min(bytes, MaxFrames);
  if (bytes < 1) return 0;
  const auto* src = reinterpret_cast<const uint8_t*>(loaded->samples);
  TVoiceData d = Mono(bytes);
  for (long long i = 0; i + 1 < bytes; i += 2) {
    d.samples[i] = Widen8(src[i + 1]);
    d.samples[i + 1] = Widen8(src[i]);
  }
  if (bytes % 2 != 0) d.samples[bytes - 1] = Widen8(src[bytes - 1]);
  return Install(BufferOf(d), file, "");
}
