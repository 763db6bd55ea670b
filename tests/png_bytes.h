// Pictures made byte by byte, for the decoder's tests and benchmarks: chunks, deflate streams that end
// where a case wants them to, and whole 8-bit RGBA pictures around given image data.
#pragma once

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace pngbytes {

inline std::string Be32(uint32_t v) {
  std::string out;
  for (int shift : {24, 16, 8, 0}) out += static_cast<char>((v >> shift) & 0xFF);
  return out;
}

// Appends a chunk of `type` holding `data`, with its length and checksum.
inline void Chunk(std::string& png, const char* type, const std::string& data) {
  png += Be32(static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  png += body;
  png += Be32(static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
}

// `text` deflated without zlib's header and check, ending with `flush`: Z_FINISH ends the stream,
// Z_FULL_FLUSH leaves it open at a byte boundary with nothing after it reaching back. `each`, where
// given, flushes after every `each` bytes, as a writer does that gives each row a block of its own.
inline std::string Deflate(const std::string& text, int flush, int level = 6, int strategy = Z_DEFAULT_STRATEGY,
                           size_t each = 0) {
  z_stream z{};
  if (deflateInit2(&z, level, Z_DEFLATED, -15, 8, strategy) != Z_OK) return {};
  std::string out;
  std::vector<char> buffer(1 << 20);
  size_t at = 0;
  do {
    const size_t piece = each ? std::min(each, text.size() - at) : text.size() - at;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data() + at));
    z.avail_in = static_cast<uInt>(piece);
    at += piece;
    const int mode = at < text.size() ? Z_FULL_FLUSH : flush;
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer.data());
      z.avail_out = static_cast<uInt>(buffer.size());
      deflate(&z, mode);
      out.append(buffer.data(), buffer.size() - z.avail_out);
    } while (z.avail_out == 0);
  } while (at < text.size());
  deflateEnd(&z);
  return out;
}

// A zlib stream of `blocks` (deflated without header or check) whose check is that of `text`.
inline std::string Zlib(const std::string& blocks, const std::string& text) {
  const uLong check = adler32(1, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  return std::string("\x78\x01", 2) + blocks + Be32(static_cast<uint32_t>(check));
}

// The whole zlib stream of `text`, as a writer that squeezes hardest makes it.
inline std::string Deflated(const std::string& text) { return Zlib(Deflate(text, Z_FINISH, 9), text); }

// The rows of a w by h 8-bit RGBA picture as its image data holds them, each behind filter 0 (none);
// `pixel(x, y, rows)` appends the four bytes of each pixel.
template <typename Pixel>
std::string Rows(int w, int h, Pixel pixel) {
  std::string rows;
  rows.reserve(static_cast<size_t>(h) * (1 + 4 * static_cast<size_t>(w)));
  for (int y = 0; y < h; y++) {
    rows += '\0';
    for (int x = 0; x < w; x++) pixel(x, y, rows);
  }
  return rows;
}

// A w by h 8-bit RGBA picture of the given image data.
inline std::string Picture(int w, int h, const std::string& imageData) {
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR",
        Be32(static_cast<uint32_t>(w)) + Be32(static_cast<uint32_t>(h)) + std::string("\x08\x06\0\0\0", 5));
  Chunk(png, "IDAT", imageData);
  Chunk(png, "IEND", "");
  return png;
}

}  // namespace pngbytes
