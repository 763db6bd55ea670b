// The AIFF/AIFC reader and the big-endian number readers of IFF files.
#include <string>

#include "engine/sample.h"
#include "engine/voice_files.h"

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

int SampleLoadAif(const std::string& file, int temp, int preview) {
  if (temp != 0) SampleTempLoad = nullptr;  // a preview of a file without sample data sounds nothing
  // Every read records its file, also one that finds nothing or cannot be opened.
  SampleLastLoadedFile = file;
  TStream s = ReadFile(file);
  if (!s) return 0;
  const long long fileSize = StreamSize(s);

  if (ReadString(s, 4) == "FORM") {
    // The walk starts at byte 0 and meets the FORM header as its first chunk; the chunks inside the
    // FORM body follow it.
    SeekStream(s, 0);
    bool seenForm = false, seenFver = false, seenComm = false, seenSsnd = false;
    bool aifc = false;
    int channels = 0, bits = 0;
    long long frames = 0;
    int dataLittleEndian = 0;
    bool dataReadable = false;  // the COMM chunk names a layout the reader can take
    while (!(seenForm && seenFver && seenComm && seenSsnd)) {
      const long long pos = StreamPos(s);
      if (pos + 8 > fileSize) break;  // the end of the file where a chunk is expected ends the walk
      const std::string id = ReadString(s, 4);
      const long long size = SampleReadLong(s);
      const long long start = pos + 8;

      if (id == "FORM") {
        if (start + 4 > fileSize) break;
        const std::string formType = ReadString(s, 4);
        if (formType == "AIFC") {
          aifc = true;
          seenForm = true;
        } else if (formType == "AIFF") {
          aifc = false;
          seenForm = seenFver = true;  // a plain AIFF file has no FVER chunk
        }
        continue;  // walk the chunks inside the FORM body
      }

      const long long next = start + size + (size & 1);  // odd chunks carry a pad byte
      const bool truncated = start + size > fileSize;
      if (id == "SSND") {
        seenSsnd = true;
        if (seenComm && dataReadable && bits == 16 && (channels == 1 || channels == 2) && size >= 8) {
          const long long offset = SampleReadLong(s);
          SampleReadLong(s);  // block size
          const long long bytes = size - 8 - offset;
          if (bytes > 0) {
            SeekStream(s, start + 8 + offset);
            SampleLoadAifData(file, s, frames, bytes, channels, dataLittleEndian, temp, preview);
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
          channels = SampleReadShort(s);
          frames = SampleReadLong(s);
          bits = SampleReadShort(s);
          dataReadable = true;
          dataLittleEndian = 0;
          if (aifc) {
            // The compression type follows the 80-bit sample rate; only uncompressed data are read.
            std::string compression;
            if (size >= 22) {
              SeekStream(s, start + 18);
              compression = ReadString(s, 4);
            }
            if (compression == "sowt")
              dataLittleEndian = 1;
            else if (compression != "NONE" && compression != "twos")
              dataReadable = false;
          }
        }
      }
      SeekStream(s, next);
    }
  }
  CloseFile(s);
  return 0;
}
