// The AIFF/AIFC parser and the big-endian number readers of IFF files.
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

TVoiceData SampleParseAif(std::span<const uint8_t> bytes) {
  TVoiceData result;
  const long long fileSize = static_cast<long long>(bytes.size());
  if (Text(bytes, 0, 4) != "FORM") return result;
  // The walk starts at byte 0 and meets the FORM header as its first chunk; the chunks inside the
  // FORM body follow it.
  bool seenForm = false, seenFver = false, seenComm = false, seenSsnd = false;
  bool aifc = false;
  int channels = 0, bits = 0;
  long long frames = 0;
  int dataLittleEndian = 0;
  bool dataReadable = false;  // the COMM chunk names a layout the reader can take
  long long pos = 0;
  while (!(seenForm && seenFver && seenComm && seenSsnd)) {
    if (pos + 8 > fileSize) break;  // the end of the file where a chunk is expected ends the walk
    const std::string id = Text(bytes, pos, 4);
    const long long size = Be32(bytes, pos + 4);
    const long long start = pos + 8;

    if (id == "FORM") {
      if (start + 4 > fileSize) break;
      const std::string formType = Text(bytes, start, 4);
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
      if (seenComm && dataReadable && bits == 16 && size >= 8) {
        const long long offset = Be32(bytes, start);
        const long long dataBytes = size - 8 - offset;
        if (dataBytes > 0) {
          TVoiceData data;
          SampleLoadAifData(At(bytes, start + 8 + offset, dataBytes), frames, channels, 16, dataLittleEndian, data);
          result.channels = data.channels;
          result.frames = data.frames;
          result.samples = std::move(data.samples);
        }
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
        channels = static_cast<int>(Be16(bytes, start));
        frames = Be32(bytes, start + 2);
        bits = static_cast<int>(Be16(bytes, start + 6));
        dataReadable = true;
        dataLittleEndian = 0;
        if (aifc) {
          // The compression type follows the 80-bit sample rate; only uncompressed data are read.
          const std::string compression = size >= 22 ? Text(bytes, start + 18, 4) : "";
          if (compression == "sowt")
            dataLittleEndian = 1;
          else if (compression != "NONE" && compression != "twos")
            dataReadable = false;
        }
      }
    }
    pos = next;
  }
  return result;
}
