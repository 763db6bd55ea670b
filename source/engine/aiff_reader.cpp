// The AIFF/AIFC header walk, with the rate of its "COMM" chunk, and the big-endian number readers of
// IFF files.
#include <algorithm>
#include <string>

#include "engine/sample.h"
#include "engine/voice_bytes.h"
#include "engine/voice_files.h"

using namespace voicebytes;

long long SampleReadLong(const TStream& stream) {
  long long value = 0;
  for (int i = 0; i < 4; i++) value = value * 256 + ReadByte(stream);
  return value;
}

int SampleReadShort(const TStream& stream) {
  int hi = ReadByte(stream);
  return hi * 256 + ReadByte(stream);
}

std::string SampleReadPString(const TStream& stream) {
  ReadInt(stream);  // marker names are not used
  return "";
}

int SampleReadRlndInt(const TStream& stream) {
  int b1 = ReadByte(stream);
  int b2 = ReadByte(stream);
  int b3 = ReadByte(stream);
  ReadByte(stream);
  return b1 + b2 * 256 + b3 * 65536;
}

namespace {

// The sample rate of a "COMM" chunk, an 80-bit extended float (sign, 15-bit exponent, 64-bit mantissa
// with its integer bit), truncated to whole hertz as libsndfile takes it; 0 for a rate below 1 Hz, a
// negative one, or one too large for any voice (then played at 44100 Hz).
long long ExtendedRate(const Source& source, long long pos) {
  const uint32_t signExponent = Be16(source, pos);
  const uint64_t mantissa = static_cast<uint64_t>(Be32(source, pos + 2)) << 32 | Be32(source, pos + 6);
  if (signExponent & 0x8000) return 0;
  const int exponent = static_cast<int>(signExponent) - 16383;  // of the integer bit
  if (exponent < 0 || exponent > 40) return 0;
  return static_cast<long long>(mantissa >> (63 - exponent));
}

}  // namespace

namespace voicebytes {

bool AifLayout(const Source& source, TPcmLayout& layout, long long* declaredRate) {
  const long long fileSize = source.Size();
  if (Text(source, 0, 4) != "FORM") return false;
  // The walk starts at byte 0 and meets the FORM header as its first chunk; the chunks inside the
  // FORM body follow it.
  bool seenForm = false, seenFver = false, seenComm = false, seenSsnd = false, found = false;
  bool aifc = false;
  int channels = 0, bits = 0;
  long long frames = 0, hertz = 0;
  bool dataLittleEndian = false;
  bool dataReadable = false;  // the COMM chunk names a layout the reader can take
  long long pos = 0;
  for (int chunks = 0; !(seenForm && seenFver && seenComm && seenSsnd) && chunks < MaxChunks; chunks++) {
    if (pos + 8 > fileSize) break;  // the end of the file where a chunk is expected ends the walk
    const std::string id = Text(source, pos, 4);
    const long long size = Be32(source, pos + 4);
    const long long start = pos + 8;

    if (id == "FORM") {
      if (start + 4 > fileSize) break;
      const std::string formType = Text(source, start, 4);
      if (formType == "AIFC") {
        aifc = true;
        seenForm = true;
      } else if (formType == "AIFF") {
        aifc = false;
        seenForm = seenFver = true;  // a plain AIFF file has no FVER chunk
      }
      pos = start + 4;  // walk the chunks inside the FORM body
      continue;
    }

    const long long next = start + size + (size & 1);  // odd chunks carry a pad byte
    const bool truncated = start + size > fileSize;
    if (id == "SSND") {
      seenSsnd = true;
      found = false;
      if (seenComm && dataReadable && bits == 16 && size >= 8) {
        const long long offset = Be32(source, start);
        TPcmLayout here;
        here.pos = start + 8 + offset;
        here.bytes = std::min(size - 8 - offset, fileSize - here.pos);
        here.frames = frames;
        here.channels = channels;
        here.bits = 16;
        here.littleEndian = dataLittleEndian;
        here.hertz = VoiceRate(hertz);
        layout = here;
        found = PcmFrames(here) > 0;
      }
      if (truncated) break;
    } else if (truncated) {
      break;
    } else if (id == "FVER") {
      seenFver = true;
    } else if (id == "COMM") {
      seenComm = true;
      dataReadable = false;
      if (size >= 18) {
        channels = static_cast<int>(Be16(source, start));
        frames = Be32(source, start + 2);
        bits = static_cast<int>(Be16(source, start + 6));
        hertz = ExtendedRate(source, start + 8);
        if (declaredRate) *declaredRate = hertz;
        dataReadable = true;
        dataLittleEndian = false;
        if (aifc) {
          // The compression type follows the 80-bit sample rate; only uncompressed data are read.
          const std::string compression = size >= 22 ? Text(source, start + 18, 4) : "";
          if (compression == "sowt")
            dataLittleEndian = true;
          else if (compression != "NONE" && compression != "twos")
            dataReadable = false;
        }
      }
    }
    pos = next;
  }
  return found;
}

}  // namespace voicebytes

TVoiceData SampleParseAif(std::span<const uint8_t> bytes) {
  TVoiceData result;
  const SpanSource source(bytes);
  TPcmLayout layout;
  if (AifLayout(source, layout)) result.buffer = SampleLoadAifData(source, layout);
  return result;
}
