// Loading voices: the dispatch by extension, the RIFF WAVE parser with its "RLND" voice name, the PCM
// data reader that the WAV and AIFF parsers share, and the hand-over of parsed data to a slot.
//
// The own readers never resample: every buffer they make plays at 44100 Hz whatever the file says,
// so a voice made from a single-cycle wave keeps the pitch the note tables expect.
#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

static_assert(std::endian::native == std::endian::little,
              "voice buffers hold little-endian 16-bit words; the readers copy file bytes straight into them");

using namespace voicebytes;

namespace {

constexpr uint32_t WaveFormatPcm = 1;
constexpr uint32_t WaveFormatExtensible = 0xFFFE;

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Voice name of an "RLND" chunk: the 16-character field up to its first NUL, trailing blanks removed.
std::string RlndName(const std::string& field) {
  std::string name = field.substr(0, field.find('\0'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

// Puts a parse result where the caller asked: the preview buffer (temp != 0) or the current slot.
int Deliver(const TVoiceData& data, const std::string& file, int temp) {
  if (temp != 0) {
    SampleTempLoad = BufferOf(data);
    return SampleTempLoad ? 1 : 0;
  }
  return Install(BufferOf(data), file, data.name);
}

}  // namespace

namespace voicebytes {

bool ReadWhole(const std::string& file, std::vector<uint8_t>& out) {
  out.clear();
  TStream s = ReadFile(file);
  if (!s) return false;
  const long long size = std::clamp(StreamSize(s), 0LL, MaxFrames * 4);
  out.resize(static_cast<size_t>(size));
  const int got = size > 0 ? ReadBytes(s, out.data(), static_cast<int>(size)) : 0;
  out.resize(static_cast<size_t>(std::max(got, 0)));
  CloseFile(s);
  return true;
}

TAudioSample BufferOf(const TVoiceData& data) {
  if (data.frames <= 0 || data.frames > MaxFrames || (data.channels != 1 && data.channels != 2)) return nullptr;
  const size_t words = static_cast<size_t>(data.frames) * data.channels;
  if (data.samples.size() < words) return nullptr;
  TAudioSample buffer =
      CreateAudioSample(static_cast<int>(data.frames), 44100, data.channels == 1 ? SF_MONO16LE : SF_STEREO16LE);
  if (buffer) std::memcpy(buffer->samples, data.samples.data(), words * 2);
  return buffer;
}

int Install(const TAudioSample& buffer, const std::string& file, const std::string& name) {
  const int v = SampleCurrentVoice;
  if (!buffer || v < 0 || v >= SampleVoices) return 0;
  Sample[v] = buffer;
  AudioPtr[v] = buffer->samples;
  SampleSet(file, v);
  if (!name.empty()) SampleName[v] = name;
  return 1;
}

}  // namespace voicebytes

int SampleLoadAifData(std::span<const uint8_t> data, long long frames, int channels, int bits, int littleEndian,
                      TVoiceData& into) {
  into = TVoiceData{.channels = 0, .frames = 0, .samples = {}, .name = into.name};
  if ((channels != 1 && channels != 2) || (bits != 8 && bits != 16)) return 0;
  const long long frameBytes = channels * bits / 8;
  frames = std::clamp(std::min(frames, static_cast<long long>(data.size()) / frameBytes), 0LL, MaxFrames);
  if (frames == 0) return 0;
  const size_t words = static_cast<size_t>(frames * channels);
  into.channels = channels;
  into.frames = frames;
  into.samples.resize(words);
  for (size_t i = 0; i < words; i++) {
    uint16_t w;
    if (bits == 8)
      w = static_cast<uint16_t>((data[i] - 128) * 256);
    else if (littleEndian != 0)
      w = static_cast<uint16_t>(data[2 * i] | data[2 * i + 1] << 8);
    else
      w = static_cast<uint16_t>(data[2 * i] << 8 | data[2 * i + 1]);
    into.samples[i] = static_cast<int16_t>(w);
  }
  return 0;
}

TVoiceData SampleParseWav(std::span<const uint8_t> bytes) {
  TVoiceData result;
  const long long fileSize = static_cast<long long>(bytes.size());
  if (Text(bytes, 0, 4) != "RIFF") return result;
  int channels = 0, bits = 0;
  bool pcmFormat = false;
  const long long end = std::min(fileSize, 8 + static_cast<long long>(Le32(bytes, 4)));
  long long pos = 8;
  while (pos < end) {
    if (pos + 4 > fileSize) break;  // the end of the file where an id is expected ends the walk
    const std::string id = Text(bytes, pos, 4);
    if (id == "WAVE") {  // the form type, met as an id without a size
      pos += 4;
      continue;
    }
    if (pos + 8 > fileSize) break;
    const long long size = Le32(bytes, pos + 4);
    const long long body = pos + 8;
    const long long next = body + size + (size & 1);  // odd chunks carry a pad byte
    const bool truncated = body + size > fileSize;

    if (id == "data") {
      if (pcmFormat) {
        TVoiceData data;
        SampleLoadAifData(At(bytes, body, size), LLONG_MAX, channels, bits, 1, data);
        if (data.frames > 0) {
          result.channels = data.channels;
          result.frames = data.frames;
          result.samples = std::move(data.samples);
        }
      }
      if (truncated) break;
    } else if (truncated) {
      break;
    } else if (id == "fmt ") {
      if (size < 16) break;
      const uint32_t tag = Le16(bytes, body);
      // The extensible form names its real format in the first two bytes of its sub-format GUID.
      const bool extensiblePcm = tag == WaveFormatExtensible && size >= 40 && Le16(bytes, body + 24) == WaveFormatPcm;
      if (tag == WaveFormatPcm || extensiblePcm) {
        channels = static_cast<int>(Le16(bytes, body + 2));
        bits = static_cast<int>(Le16(bytes, body + 14));  // the container size; 8 and 16 are read
        pcmFormat = true;
      }
    } else if (id == "RLND") {
      if (size < 8 || Text(bytes, body, 8) != "roifxvmc") break;
      if (size >= 27) result.name = RlndName(Text(bytes, body + 11, 16));
    }
    pos = next;
  }
  return result;
}

int SampleLoadWav(const std::string& file, int temp, int preview) {
  (void)preview;
  if (temp != 0) SampleTempLoad = nullptr;  // a preview of a file without sample data sounds nothing
  // Every read records its file, also one that finds nothing or cannot be opened.
  SampleLastLoadedFile = file;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return 0;
  return Deliver(SampleParseWav(bytes), file, temp);
}

int SampleLoadAif(const std::string& file, int temp, int preview) {
  (void)preview;
  if (temp != 0) SampleTempLoad = nullptr;
  SampleLastLoadedFile = file;
  std::vector<uint8_t> bytes;
  if (!ReadWhole(file, bytes)) return 0;
  return Deliver(SampleParseAif(bytes), file, temp);
}

int SampleLoad(const std::string& file) {
  const int v = SampleCurrentVoice;
  if (v < 0 || v >= SampleVoices) return 0;
  const std::string ext = LowerCase(ExtractExt(file));
  if (ext == "aif") return SampleLoadAif(file, 0, 0);
  if (ext == "vcd") return SampleLoadAs8Bit(file, 0);
  TVoiceData own;
  if (ext == "wav") {
    SampleLastLoadedFile = file;
    std::vector<uint8_t> bytes;
    if (ReadWhole(file, bytes)) own = SampleParseWav(bytes);
  }
  // The platform loader keeps the file's own rate and format; the own data serve when it fails.
  TAudioSample loaded = LoadAudioSample(file);
  if (!loaded) loaded = BufferOf(own);
  if (!Install(loaded, file, own.name)) return 0;
  SampleLastLoadedFile = file;
  return 1;
}
