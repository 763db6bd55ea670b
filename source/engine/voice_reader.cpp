// Loading voices: the dispatch by extension that "Open File" and the open page's preview share, the
// RIFF WAVE header walk with its "RLND" voice name, the PCM decoder every own reader ends in, and the
// hand-over of a buffer to a slot.
//
// Where the platform's sound loader (libsndfile) reads a file, a WAV voice is its result; the own
// readers serve the layouts it refuses and the AIFF files it is second to. Whichever reads it, a voice
// keeps the rate its file declares, so it plays at the pitch the note asks for.
#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

static_assert(std::endian::native == std::endian::little,
              "voice buffers hold little-endian 16-bit words; the readers copy file bytes straight into them");

namespace voicebytes {

// ---- sources ------------------------------------------------------------------------------------------

long long SpanSource::Read(long long pos, void* out, long long count) const {
  if (pos < 0 || pos >= size_ || count <= 0) return 0;
  const long long n = std::min(count, size_ - pos);
  std::memcpy(out, bytes_.data() + pos, static_cast<size_t>(n));
  return n;
}

bool FileSource::Open(const std::string& file) {
  stream_ = ReadFile(file);
  if (!stream_) return false;
  size_ = std::max(StreamSize(stream_), 0LL);
  at_ = 0;
  return true;
}

long long FileSource::Read(long long pos, void* out, long long count) const {
  if (!stream_ || pos < 0 || pos >= size_ || count <= 0) return 0;
  count = std::min(count, size_ - pos);
  if (pos != at_) SeekStream(stream_, pos);
  long long done = 0;
  while (done < count) {
    const int piece = static_cast<int>(std::min<long long>(count - done, 1LL << 30));
    const int got = ReadBytes(stream_, static_cast<uint8_t*>(out) + done, piece);
    if (got > 0) done += got;
    if (got < piece) break;  // the file ended early (it shrank since it was opened)
  }
  at_ = pos + done;
  return done;
}

namespace {

void Bytes4(const Source& s, long long pos, uint8_t (&b)[4]) {
  std::memset(b, 0, sizeof b);
  s.Read(pos, b, 4);
}

}  // namespace

uint32_t Le16(const Source& s, long long pos) {
  uint8_t b[4];
  Bytes4(s, pos, b);
  return b[0] | b[1] << 8;
}
uint32_t Le32(const Source& s, long long pos) {
  uint8_t b[4];
  Bytes4(s, pos, b);
  return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}
uint32_t Be16(const Source& s, long long pos) {
  uint8_t b[4];
  Bytes4(s, pos, b);
  return b[0] << 8 | b[1];
}
uint32_t Be32(const Source& s, long long pos) {
  uint8_t b[4];
  Bytes4(s, pos, b);
  return static_cast<uint32_t>(b[0]) << 24 | b[1] << 16 | b[2] << 8 | b[3];
}
std::string Text(const Source& s, long long pos, long long count) {
  std::string text(static_cast<size_t>(std::max(count, 0LL)), '\0');
  text.resize(static_cast<size_t>(s.Read(pos, text.data(), count)));
  return text;
}

// ---- the PCM decoder ------------------------------------------------------------------------------------

long long PcmFrames(const TPcmLayout& l) {
  if ((l.channels != 1 && l.channels != 2) || (l.bits != 8 && l.bits != 16)) return 0;
  if (l.bytes <= 0 || l.frames <= 0) return 0;
  return std::min(l.frames, l.bytes / (l.channels * l.bits / 8));
}

int VoiceRate(long long declared) {
  return declared >= 1 && declared <= INT_MAX / 4 ? static_cast<int>(declared) : 44100;
}

TAudioSample PlatformLoad(const FileSource& source, long long maxBytes, long long firstFrames) {
  // The loader reads at positions of its own, so the source's stream stands where the source left it.
  TAudioSample buffer = LoadAudioSample(source.Stream(), maxBytes, firstFrames);
  if (!buffer) return buffer;
  long long declared = buffer->hertz;
  TPcmLayout layout;
  AifLayout(source, layout, &declared);
  buffer->hertz = VoiceRate(declared);
  return buffer;
}

TAudioSample PlatformLoad(const std::string& file, long long maxBytes, long long firstFrames) {
  FileSource source;
  return source.Open(file) ? PlatformLoad(source, maxBytes, firstFrames) : nullptr;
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

using namespace voicebytes;

TAudioSample SampleLoadAifData(const Source& source, const TPcmLayout& l, long long firstFrames) {
  const long long whole = PcmFrames(l);
  if (whole <= 0 || !SampleVoiceFits(whole, l.channels)) return nullptr;
  const long long frames = std::min(whole, firstFrames);
  if (frames <= 0) return nullptr;
  TAudioSample buffer =
      CreateAudioSample(static_cast<int>(frames), VoiceRate(l.hertz), l.channels == 1 ? SF_MONO16LE : SF_STEREO16LE);
  if (!buffer) return nullptr;
  const long long words = frames * l.channels;
  int16_t* out = buffer->samples;
  if (l.bits == 16) {
    // Straight from the file into the voice; anything the file no longer holds stays silent.
    source.Read(l.pos, out, words * 2);
    if (!l.littleEndian) {
      auto* w = reinterpret_cast<uint16_t*>(out);
      for (long long i = 0; i < words; i++) w[i] = static_cast<uint16_t>(w[i] >> 8 | w[i] << 8);
    }
    return buffer;
  }
  // 8-bit data are widened piece by piece.
  std::vector<uint8_t> piece(static_cast<size_t>(std::min(words, 1LL << 16)));
  const int centre = l.unsigned8 ? 128 : 0;
  for (long long done = 0; done < words;) {
    const long long n = std::min(words - done, static_cast<long long>(piece.size()));
    std::fill(piece.begin(), piece.end(), static_cast<uint8_t>(centre));
    source.Read(l.pos + done, piece.data(), n);
    for (long long i = 0; i < n; i++)
      out[done + i] = static_cast<int16_t>(static_cast<uint16_t>((piece[i] - centre) << 8));
    done += n;
  }
  return buffer;
}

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

// The extension a file is dispatched by.
enum class Kind { Wav, Aif, Vcd, Other };
Kind KindOf(const std::string& file) {
  const std::string ext = LowerCase(ExtractExt(file));
  if (ext == "wav") return Kind::Wav;
  if (ext == "aif") return Kind::Aif;
  if (ext == "vcd") return Kind::Vcd;
  return Kind::Other;
}

// The frames a read takes: the whole file for a voice, its start for a preview.
long long FramesFor(int preview) { return preview != 0 ? SamplePreviewFrames : LLONG_MAX; }

// A WAV file as a voice: the platform's loader for the data, the own header walk for the "RLND" name,
// and the own decoder for the layouts the platform refuses.
TVoiceData ReadWavFile(const std::string& file, long long firstFrames) {
  TVoiceData result;
  FileSource source;
  if (!source.Open(file)) return result;
  TPcmLayout layout;
  const bool own = WavLayout(source, layout, result.name);
  result.buffer = PlatformLoad(source, SampleMaxVoiceBytes, firstFrames);
  if (!result.buffer && own) result.buffer = SampleLoadAifData(source, layout, firstFrames);
  return result;
}

// An AIFF/AIFC file: the own reader first, the platform's loader for every layout it does not take
// (8-, 24- and 32-bit, float, compressed data, "SSND" before "COMM").
TVoiceData ReadAifFile(const std::string& file, long long firstFrames) {
  TVoiceData result;
  FileSource source;
  if (!source.Open(file)) return result;
  TPcmLayout layout;
  if (AifLayout(source, layout)) result.buffer = SampleLoadAifData(source, layout, firstFrames);
  if (!result.buffer) result.buffer = PlatformLoad(source, SampleMaxVoiceBytes, firstFrames);
  return result;
}

// Puts what a reader made where the caller asked: the preview buffer (temp != 0, nameless) or the
// current slot.
int Deliver(const TVoiceData& data, const std::string& file, int temp) {
  if (temp != 0) {
    SampleTempLoad = data.buffer;
    return SampleTempLoad ? 1 : 0;
  }
  return Install(data.buffer, file, data.name);
}

// "Open File" and the preview: one dispatch, into the slot (temp = 0) or the preview buffer.
int LoadByExtension(const std::string& file, int temp) {
  switch (KindOf(file)) {
    case Kind::Aif: return SampleLoadAif(file, temp, temp);
    case Kind::Vcd: return SampleLoadAs8Bit(file, temp);
    case Kind::Wav: return SampleLoadWav(file, temp, temp);
    case Kind::Other: break;
  }
  const int loaded =
      Deliver({.buffer = PlatformLoad(file, SampleMaxVoiceBytes, FramesFor(temp)), .name = ""}, file, temp);
  if (loaded != 0 && temp == 0) SampleLastLoadedFile = file;
  return loaded;
}

}  // namespace

namespace voicebytes {

bool WavLayout(const Source& source, TPcmLayout& layout, std::string& name) {
  const long long fileSize = source.Size();
  if (Text(source, 0, 4) != "RIFF") return false;
  int channels = 0, bits = 0, hertz = 0;
  bool pcmFormat = false, found = false;
  const long long end = std::min(fileSize, 8 + static_cast<long long>(Le32(source, 4)));
  long long pos = 8;
  for (int chunks = 0; pos < end && chunks < MaxChunks; chunks++) {
    if (pos + 4 > fileSize) break;  // the end of the file where an id is expected ends the walk
    const std::string id = Text(source, pos, 4);
    if (id == "WAVE") {  // the form type, met as an id without a size
      pos += 4;
      continue;
    }
    if (pos + 8 > fileSize) break;
    const long long size = Le32(source, pos + 4);
    const long long body = pos + 8;
    const long long next = body + size + (size & 1);  // odd chunks carry a pad byte
    const bool truncated = body + size > fileSize;

    if (id == "data") {
      // The last data chunk with at least one frame in the format then in force is the voice.
      TPcmLayout here;
      here.pos = body;
      here.bytes = std::min(size, fileSize - body);
      here.frames = LLONG_MAX;
      here.channels = channels;
      here.bits = bits;
      here.unsigned8 = true;
      here.hertz = hertz;
      if (pcmFormat && PcmFrames(here) > 0) {
        layout = here;
        found = true;
      }
      if (truncated) break;
    } else if (truncated) {
      break;
    } else if (id == "fmt ") {
      if (size < 16) break;
      const uint32_t tag = Le16(source, body);
      // The extensible form names its real format in the first two bytes of its sub-format GUID.
      const bool extensiblePcm = tag == WaveFormatExtensible && size >= 40 && Le16(source, body + 24) == WaveFormatPcm;
      if (tag == WaveFormatPcm || extensiblePcm) {
        channels = static_cast<int>(Le16(source, body + 2));
        hertz = VoiceRate(Le32(source, body + 4));
        bits = static_cast<int>(Le16(source, body + 14));  // the container size; 8 and 16 are read
        pcmFormat = true;
      }
    } else if (id == "RLND") {
      if (size < 8 || Text(source, body, 8) != "roifxvmc") break;
      if (size >= 27) name = RlndName(Text(source, body + 11, 16));
    }
    pos = next;
  }
  return found;
}

}  // namespace voicebytes

TVoiceData SampleParseWav(std::span<const uint8_t> bytes) {
  TVoiceData result;
  const SpanSource source(bytes);
  TPcmLayout layout;
  if (WavLayout(source, layout, result.name)) result.buffer = SampleLoadAifData(source, layout);
  return result;
}

int SampleLoadWav(const std::string& file, int temp, int preview) {
  if (temp != 0) SampleTempLoad = nullptr;  // a preview of a file without sample data sounds nothing
  // Every read records its file, also one that finds nothing or cannot be opened.
  SampleLastLoadedFile = file;
  return Deliver(ReadWavFile(file, FramesFor(preview)), file, temp);
}

int SampleLoadAif(const std::string& file, int temp, int preview) {
  if (temp != 0) SampleTempLoad = nullptr;
  SampleLastLoadedFile = file;
  return Deliver(ReadAifFile(file, FramesFor(preview)), file, temp);
}

int SampleLoad(const std::string& file) {
  if (SampleCurrentVoice < 0 || SampleCurrentVoice >= SampleVoices) return 0;
  return LoadByExtension(file, 0);
}

int SampleLoadPreview(const std::string& file) {
  SampleTempLoad = nullptr;
  return LoadByExtension(file, 1);
}

TAudioSample SampleLoadPlatformPreview(const std::string& file) {
  return PlatformLoad(file, SampleMaxVoiceBytes, SamplePreviewFrames);
}
