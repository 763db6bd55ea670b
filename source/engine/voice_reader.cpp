// Loading voices: the dispatch by extension, the RIFF WAVE reader with its "RLND" voice name, and the
// PCM data reader that the WAV and AIFF readers share.
//
// The own readers never resample: every buffer they make plays at 44100 Hz whatever the file says,
// so a voice made from a single-cycle wave keeps the pitch the note tables expect.
#include "engine/voice_files.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <vector>

#include "engine/sample.h"

static_assert(std::endian::native == std::endian::little,
              "voice buffers hold little-endian 16-bit words; the readers copy file bytes straight into them");

namespace {

// Largest frame count a buffer may get: its byte size must stay within an int.
constexpr long long MaxFrames = INT_MAX / 4;

// Name of the last "RLND" chunk a voice load read, so that the platform loader's pass in SampleLoad
// can name the voice with it too.
std::string LastRlndName;

std::string LowerCase(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// A failed voice load leaves the slot empty and consistent: no buffer, no pointer, not marked full.
void ClearVoiceSlot(int v) {
  Sample[v] = nullptr;
  AudioPtr[v] = nullptr;
  SampleSet("", v);
}

void SwapBytePairs(int16_t* data, long long words) {
  auto* w = reinterpret_cast<uint16_t*>(data);
  for (long long i = 0; i < words; i++) w[i] = static_cast<uint16_t>((w[i] >> 8) | (w[i] << 8));
}

// Reads `frames` frames of PCM data (8 or 16 bits, 1 or 2 channels) from the stream's position into a
// new 16-bit buffer at 44100 Hz: the preview buffer when temp != 0, else the current voice slot.
// 8-bit WAV data are unsigned and are widened to 16-bit samples.
int LoadPcm(const std::string& file, const TStream& stream, long long frames, int channels, int bits,
            int bigEndian, int temp) {
  frames = std::clamp(frames, 0LL, MaxFrames);
  TAudioSample buffer =
      frames > 0 ? CreateAudioSample(static_cast<int>(frames), 44100, channels == 1 ? SF_MONO16LE : SF_STEREO16LE)
                 : nullptr;
  if (buffer) {
    long long words = frames * channels;
    if (bits == 8) {
      std::vector<uint8_t> bytes(static_cast<size_t>(words));
      ReadBytes(stream, bytes.data(), static_cast<int>(words));
      for (long long i = 0; i < words; i++) buffer->samples[i] = static_cast<int16_t>((bytes[i] - 128) * 256);
    } else {
      ReadBytes(stream, buffer->samples, static_cast<int>(words * 2));
      if (bigEndian) SwapBytePairs(buffer->samples, words);
    }
  }
  if (temp != 0) {
    SampleTempLoad = buffer;
    return 0;
  }
  int v = SampleCurrentVoice;
  SampleOk[v] = 0;
  if (!buffer) {
    ClearVoiceSlot(v);
    return 0;
  }
  Sample[v] = buffer;
  AudioPtr[v] = buffer->samples;
  SampleSet(file, v);
  return 0;
}

// Voice name of an "RLND" chunk: the 16-character field up to its first NUL, trailing blanks removed.
std::string RlndName(const std::string& field) {
  std::string name = field.substr(0, field.find('\0'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace

int SampleLoadAifData(const std::string& file, const TStream& stream, long long frames, long long bytes,
                      int channels, int littleEndian, int temp, int preview) {
  (void)preview;
  if (!stream || channels < 1 || channels > 2) return 0;
  long long frameBytes = channels * 2;
  long long available = std::max(0LL, StreamSize(stream) - StreamPos(stream));
  frames = std::min({frames, std::max(0LL, bytes) / frameBytes, available / frameBytes});
  return LoadPcm(file, stream, frames, channels, 16, littleEndian == 0, temp);
}

int SampleLoadWav(const std::string& file, int temp, int preview) {
  (void)preview;
  if (temp != 0) SampleTempLoad = nullptr;  // a preview of a file without sample data sounds nothing
  if (temp == 0) LastRlndName = "";
  // Every read records its file, also one that finds nothing or cannot be opened.
  SampleLastLoadedFile = file;
  TStream s = ReadFile(file);
  if (!s) return 0;
  const long long fileSize = StreamSize(s);

  int channels = 0, bits = 0;
  bool pcmFormat = false;
  if (ReadString(s, 4) == "RIFF") {
    const long long riffSize = static_cast<uint32_t>(ReadInt(s));
    const long long end = std::min(fileSize, 8 + riffSize);
    while (StreamPos(s) < end) {
      const long long pos = StreamPos(s);
      if (pos + 4 > fileSize) break;  // the end of the file where an id is expected ends the walk
      const std::string id = ReadString(s, 4);
      if (id == "WAVE") continue;  // the form type, met as an id without a size
      if (pos + 8 > fileSize) break;
      const long long size = static_cast<uint32_t>(ReadInt(s));
      const long long body = pos + 8;
      const long long next = body + size + (size & 1);  // odd chunks carry a pad byte
      const bool truncated = body + size > fileSize;

      if (id == "data") {
        if (pcmFormat && (bits == 8 || bits == 16) && (channels == 1 || channels == 2)) {
          long long frameBytes = channels * (bits / 8);
          long long frames = std::min(size, fileSize - body) / frameBytes;
          LoadPcm(file, s, frames, channels, bits, 0, temp);
        }
        if (truncated) break;
      } else if (truncated) {
        break;
      } else if (id == "fmt ") {
        if (size < 16) break;
        int tag = ReadShort(s);
        if (tag == 1) {
          channels = ReadShort(s);
          ReadInt(s);    // sample rate: the own reader plays everything at 44100 Hz
          ReadInt(s);    // byte rate
          ReadShort(s);  // block align
          bits = ReadShort(s);
          pcmFormat = true;
        }
      } else if (id == "RLND") {
        if (size < 8 || ReadString(s, 8) != "roifxvmc") break;
        if (size >= 27) {
          ReadString(s, 3);
          std::string name = RlndName(ReadString(s, 16));
          if (temp == 0) {
            LastRlndName = name;
            SampleOverrideFilename = name;
          }
        }
      }
      SeekStream(s, next);
    }
  }
  // The name is for the voice of this file only; whatever the data reader did not use goes.
  if (temp == 0) SampleOverrideFilename = "";
  CloseFile(s);
  return 0;
}

int SampleLoad(const std::string& file) {
  const int v = SampleCurrentVoice;
  if (v < 0 || v >= 8) return 0;
  SampleOk[v] = 0;
  const std::string ext = LowerCase(ExtractExt(file));
  if (ext == "aif" || ext == "vcd") {
    if (ext == "aif")
      SampleLoadAif(file, 0, 0);
    else
      SampleLoadAs8Bit(file, 0);
    if (SampleOk[v] == 0) ClearVoiceSlot(v);
    return 0;
  }
  std::string rlndName;
  if (ext == "wav") {
    SampleLoadWav(file, 0, 0);
    rlndName = LastRlndName;
  }
  TAudioSample loaded = LoadAudioSample(file);
  if (!loaded) {
    ClearVoiceSlot(v);
    return 0;
  }
  SampleLastLoadedFile = file;
  Sample[v] = loaded;
  AudioPtr[v] = loaded->samples;
  if (!rlndName.empty()) SampleOverrideFilename = rlndName;
  SampleSet(file, v);
  return 0;
}
