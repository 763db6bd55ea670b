// Raw voice loaders: a file's bytes taken as sample data without any header, as signed 8-bit samples,
// as 16-bit samples in either byte order, or as 8-bit samples re-read from the buffer the platform's
// sound loader made of the file. Every voice they make is mono, 16-bit, 44100 Hz.
#include <algorithm>
#include <climits>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_files.h"

namespace {

constexpr long long MaxFrames = INT_MAX / 4;

// A byte taken as a signed 8-bit sample, widened to 16 bits: 0x7F -> 32512, 0x80 -> -32768.
inline int16_t Widen8(uint8_t b) { return static_cast<int16_t>(static_cast<uint16_t>(b << 8)); }

void ClearVoiceSlot(int v) {
  Sample[v] = nullptr;
  AudioPtr[v] = nullptr;
  SampleSet("", v);
}

}  // namespace

int SampleLoadRaw(const TStream& stream, long long bytes) {
  const TAudioSample& voice = Sample[SampleCurrentVoice];
  if (!stream || !voice || !voice->samples) return 0;
  long long capacity = static_cast<long long>(voice->length) * voice->BytesPerFrame();
  long long count = std::clamp(bytes, 0LL, capacity);
  ReadBytes(stream, voice->samples, static_cast<int>(count));
  return 0;
}

int SampleLoadAs8Bit(const std::string& file, int temp) {
  const int v = SampleCurrentVoice;
  if (temp != 0) SampleTempLoad = nullptr;
  TStream s = ReadFile(file);
  if (!s) {
    // A voice load that cannot read its file has failed like one that gets no buffer: the slot is
    // left empty, so the open page does not take the old voice for the new one.
    if (temp == 0) ClearVoiceSlot(v);
    return 0;
  }
  const long long n = std::min(StreamSize(s), MaxFrames);  // one frame per byte
  // A file of fewer than two bytes holds no voice worth keeping.
  TAudioSample buffer = n >= 2 ? CreateAudioSample(static_cast<int>(n), 44100, SF_MONO16LE) : nullptr;
  if (!buffer) {
    CloseFile(s);
    if (temp == 0) ClearVoiceSlot(v);
    return 0;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(n));
  ReadBytes(s, bytes.data(), static_cast<int>(n));
  CloseFile(s);
  for (long long i = 0; i < n; i++) buffer->samples[i] = Widen8(bytes[i]);

  SampleLastLoadedFile = file;
  SampleTempLoad = buffer;  // after a voice load, a preview of the same file sounds the voice itself
  if (temp != 0) return 1;
  Sample[v] = buffer;
  AudioPtr[v] = buffer->samples;
  SampleSet(file, v);
  return 1;
}

int SampleLoadAs16Bit(const std::string& file, int swap) {
  const int v = SampleCurrentVoice;
  TStream s = ReadFile(file);
  if (!s) {
    ClearVoiceSlot(v);
    return 0;
  }
  const long long frames = std::min(StreamSize(s) / 2, MaxFrames);  // an odd last byte is not used
  TAudioSample buffer = frames > 0 ? CreateAudioSample(static_cast<int>(frames), 44100, SF_MONO16LE) : nullptr;
  if (!buffer) {
    CloseFile(s);
    ClearVoiceSlot(v);
    return 0;
  }
  Sample[v] = buffer;
  AudioPtr[v] = buffer->samples;
  SampleLastLoadedFile = file;
  SampleSet(file, v);
  SampleLoadRaw(s, frames * 2);
  if (swap != 0) {
    auto* w = reinterpret_cast<uint16_t*>(buffer->samples);
    for (long long i = 0; i < frames; i++) w[i] = static_cast<uint16_t>((w[i] >> 8) | (w[i] << 8));
  }
  CloseFile(s);
  return 0;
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
  const auto* src = reinterpret_cast<const uint8_t*>(loaded->samples);

  SampleCreate(file, StripDir(file), static_cast<int>(bytes));
  const int v = SampleCurrentVoice;
  if (!Sample[v] || !AudioPtr[v]) return 0;
  int16_t* dst = AudioPtr[v];
  for (long long i = 0; i + 1 < bytes; i += 2) {
    dst[i] = Widen8(src[i + 1]);
    dst[i + 1] = Widen8(src[i]);
  }
  if (bytes % 2 != 0) dst[bytes - 1] = Widen8(src[bytes - 1]);
  return 0;
}
