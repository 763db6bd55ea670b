// Shared by the voice readers: where they take bytes from (a span in memory or an open file), numbers
// out of those bytes, the PCM decoder they all end in, and putting what a reader made into the current
// slot.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>

#include "engine/voice_files.h"
#include "platform.h"

namespace voicebytes {

using Span = std::span<const uint8_t>;

// The bytes a reader walks. A file is read piece by piece where the reader asks, so that a header walk
// reads headers only and the sample data go straight into the voice's buffer: a long recording is
// never held twice, and a file whose header claims more than a voice may hold is refused before any
// of its data is read.
class Source {
 public:
  virtual ~Source() = default;
  long long Size() const { return size_; }
  // Copies up to `count` bytes from `pos` on into `out`; the number copied (0 past the end).
  virtual long long Read(long long pos, void* out, long long count) const = 0;

 protected:
  long long size_ = 0;
};

class SpanSource final : public Source {
 public:
  explicit SpanSource(Span bytes) : bytes_(bytes) { size_ = static_cast<long long>(bytes.size()); }
  long long Read(long long pos, void* out, long long count) const override;

 private:
  Span bytes_;
};

// A file the user names is opened once, by its FileSource: every reader of one load, the platform's
// sound loader too, reads through that source's stream, so a name swapped meanwhile (for a pipe, or
// another file) is never opened again.
class FileSource final : public Source {
 public:
  // False when the path cannot be opened as a file (missing, a folder, a pipe, a device); the size is
  // the one the open found.
  bool Open(const std::string& file);
  long long Read(long long pos, void* out, long long count) const override;
  const TStream& Stream() const { return stream_; }

 private:
  TStream stream_;
  mutable long long at_ = 0;  // where the stream stands, so reads in order need no seek
};

// Numbers at `pos`; bytes past the end count as 0.
uint32_t Le16(const Source& s, long long pos);
uint32_t Le32(const Source& s, long long pos);
uint32_t Be16(const Source& s, long long pos);
uint32_t Be32(const Source& s, long long pos);
std::string Text(const Source& s, long long pos, long long count);

// The most chunks a header walk visits. Real files have a handful; a walk that meets more stops, so a
// file of millions of empty chunks cannot keep the program busy.
constexpr int MaxChunks = 1 << 16;

// Where a reader found sample data and how to take them.
struct TPcmLayout {
  long long pos = 0;     // first byte of the data
  long long bytes = 0;   // bytes of data there (never past the end of the source)
  long long frames = 0;  // frames to take; fewer when the data hold fewer
  int channels = 0;      // 1 or 2
  int bits = 0;          // 8 or 16
  bool littleEndian = true;
  bool unsigned8 = false;  // 8-bit data centred on 128 (WAV) rather than signed (raw)
  int hertz = 44100;
};

// The frames a layout gives: its frame count, cut to what its bytes hold; 0 for a layout no decoder
// takes.
long long PcmFrames(const TPcmLayout& layout);
// The header walks: true when they found data the decoder takes; the name of an "RLND" chunk in any
// case.
bool WavLayout(const Source& source, TPcmLayout& layout, std::string& name);
// The AIFF walk also gives the rate of the file's "COMM" chunk in `declaredRate` when it meets one (0
// for a rate below 1 Hz), whether or not it takes the data.
bool AifLayout(const Source& source, TPcmLayout& layout, long long* declaredRate = nullptr);

// A declared rate the voice can keep: the writers put rate x 4 bytes into a 32-bit field. Anything else
// (0, or past that) plays at 44100 Hz.
int VoiceRate(long long declared);

// The platform's sound loader (libsndfile) on the open file `source` under a limit in bytes, its first
// `firstFrames` frames, with a rate the voice can keep, by the rule of the own readers: an AIFF file's
// rate is the one its "COMM" chunk declares (the loader reads a rate below 1 Hz as 1 Hz, the own
// readers as none).
TAudioSample PlatformLoad(const FileSource& source, long long maxBytes, long long firstFrames = LLONG_MAX);
// The same for a file that only the platform's loader reads: opened once here; Null when it cannot be.
TAudioSample PlatformLoad(const std::string& file, long long maxBytes, long long firstFrames = LLONG_MAX);

// Makes `buffer` the current slot's voice, registered under `file` and named `name` when that is not
// "". Returns 1, or 0 (slot untouched) for a Null buffer.
int Install(const TAudioSample& buffer, const std::string& file, const std::string& name);

}  // namespace voicebytes

// The PCM decoder every own reader ends in: a buffer of the layout's samples (no more than its first
// `firstFrames`), widened to 16 bits and in the machine's byte order, at the layout's rate; Null when it
// holds no frame, when the whole voice would pass the ceiling (checked before anything is allocated or
// read), or when no buffer can be made.
TAudioSample SampleLoadAifData(const voicebytes::Source& source, const voicebytes::TPcmLayout& layout,
                               long long firstFrames = LLONG_MAX);
