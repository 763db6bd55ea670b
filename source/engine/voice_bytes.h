// Shared by the voice readers: reading a whole file, numbers out of a byte span, and putting what a
// parser made into the current slot or the preview buffer.
#pragma once

#include <climits>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/voice_files.h"
#include "platform.h"

namespace voicebytes {

// Largest frame count a buffer may get: its byte size must stay within an int.
constexpr long long MaxFrames = INT_MAX / 4;

using Span = std::span<const uint8_t>;

// The bytes from `pos` on, at most `count` of them; empty past the end.
inline Span At(Span bytes, long long pos, long long count) {
  if (pos < 0 || pos >= static_cast<long long>(bytes.size()) || count <= 0) return {};
  const long long left = static_cast<long long>(bytes.size()) - pos;
  return bytes.subspan(static_cast<size_t>(pos), static_cast<size_t>(count < left ? count : left));
}
// Numbers at `pos`; bytes past the end count as 0.
inline uint32_t Byte(Span b, long long pos) { return pos >= 0 && pos < static_cast<long long>(b.size()) ? b[pos] : 0; }
inline uint32_t Le16(Span b, long long p) { return Byte(b, p) | Byte(b, p + 1) << 8; }
inline uint32_t Le32(Span b, long long p) { return Le16(b, p) | Le16(b, p + 2) << 16; }
inline uint32_t Be16(Span b, long long p) { return Byte(b, p) << 8 | Byte(b, p + 1); }
inline uint32_t Be32(Span b, long long p) { return Be16(b, p) << 16 | Be16(b, p + 2); }
inline std::string Text(Span b, long long pos, long long count) {
  Span s = At(b, pos, count);
  return std::string(s.begin(), s.end());
}

// The whole file; false when it cannot be opened as a file (missing, a folder, a pipe).
bool ReadWhole(const std::string& file, std::vector<uint8_t>& out);
// A 44100 Hz 16-bit buffer holding `data`; Null when it holds nothing or no buffer can be made.
TAudioSample BufferOf(const TVoiceData& data);
// Makes `buffer` the current slot's voice, registered under `file` and named `name` when that is not
// "". Returns 1, or 0 (slot untouched) for a Null buffer.
int Install(const TAudioSample& buffer, const std::string& file, const std::string& name);

}  // namespace voicebytes
