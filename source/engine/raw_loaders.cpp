// Raw voice loaders: a file's bytes taken as sample data without any header, as signed 8-bit samples,
// as 16-bit samples in either byte order, or as 8-bit samples re-read from the buffer the platform's
// sound loader made of the file. Every voice they make is mono, 16-bit, 44100 Hz. The size of the
// voice follows from the size of the file, so each is checked against the ceiling before anything is
// read.
#include <algorithm>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

using namespace voicebytes;

namespace {

// A byte taken as a signed 8-bit sample, widened to 16 bits: 0x7F -> 32512, 0x80 -> -32768.
inline int16_t Widen8(uint8_t b) { return static_cast<int16_t>(static_cast<uint16_t>(b << 8)); }

// The whole source as mono samples: one a byte (8 bits, at least two of them), or one a pair of bytes.
TPcmLayout RawLayout(const Source& source, int bits, int swap) {
  TPcmLayout layout;
  layout.bytes = source.Size();
  layout.frames = bits == 8 ? (layout.bytes >= 2 ? layout.bytes : 0) : layout.bytes / 2;
  layout.channels = 1;
  layout.bits = bits;
  layout.littleEndian = swap == 0;
  return layout;
}

TAudioSample ReadRaw(const std::string& file, int bits, int swap, long long firstFrames = LLONG_MAX) {
  FileSource source;
  if (!source.Open(file)) return nullptr;
  return SampleLoadAifData(source, RawLayout(source, bits, swap), firstFrames);
}

}  // namespace

TVoiceData SampleParseRaw8(std::span<const uint8_t> bytes) {
  const SpanSource source(bytes);
  return TVoiceData{.buffer = SampleLoadAifData(source, RawLayout(source, 8, 0)), .name = ""};
}

TVoiceData SampleParseRaw16(std::span<const uint8_t> bytes, int swap) {
  const SpanSource source(bytes);
  return TVoiceData{.buffer = SampleLoadAifData(source, RawLayout(source, 16, swap)), .name = ""};
}

int SampleLoadRaw(const TStream& stream, long long bytes) {
  const TAudioSample& voice = Sample[SampleCurrentVoice];
  if (!stream || !voice || !voice->samples) return 0;
  long long capacity = static_cast<long long>(voice->length) * voice->BytesPerFrame();
  long long count = std::clamp(bytes, 0LL, capacity);
  int16_t* data = SampleWritable(voice);
  if (data == nullptr) return 0;
  ReadBytes(stream, data, static_cast<int>(count));
  return 0;
}

int SampleLoadAs8Bit(const std::string& file, int temp) {
  if (temp != 0) SampleTempLoad = nullptr;
  TAudioSample buffer = ReadRaw(file, 8, 0, temp != 0 ? SamplePreviewFrames : LLONG_MAX);
  if (!buffer) return 0;
  SampleLastLoadedFile = file;
  SampleTempLoad = buffer;  // after a voice load, a preview of the same file sounds the voice itself
  if (temp != 0) return 1;
  return Install(buffer, file, "");
}

int SampleLoadAs16Bit(const std::string& file, int swap) {
  if (!Install(ReadRaw(file, 16, swap), file, "")) return 0;
  SampleLastLoadedFile = file;
  return 1;
}

int SampleLoadAs8BitRev(const std::string& file) {
  // Every byte of the loader's data becomes a 16-bit sample: the loader may make half a voice's
  // ceiling.
  TAudioSample loaded = PlatformLoad(file, SampleMaxVoiceBytes / 2);
  if (!loaded || !loaded->samples) return 0;
  SampleLastLoadedFile = file;
  // Every byte of the loader's data becomes one sample, whatever its layout: never more bytes than the
  // loader made.
  long long bytes = static_cast<long long>(std::max(loaded->length, 0)) * loaded->BytesPerFrame();
  if (loaded->storage) bytes = std::min(bytes, static_cast<long long>(loaded->storage->size()));
  if (bytes < 1 || !SampleVoiceFits(bytes, 1)) return 0;
  TAudioSample voice = CreateAudioSample(static_cast<int>(bytes), 44100, SF_MONO16LE);
  if (!voice) return 0;
  const auto* src = reinterpret_cast<const uint8_t*>(loaded->samples);
  int16_t* out = voice->samples;
  for (long long i = 0; i + 1 < bytes; i += 2) {
    out[i] = Widen8(src[i + 1]);
    out[i + 1] = Widen8(src[i]);
  }
  if (bytes % 2 != 0) out[bytes - 1] = Widen8(src[bytes - 1]);
  loaded = nullptr;
  return Install(voice, file, "");
}
