// Files far larger than the disk blocks they take, and what the process reads and holds while it meets
// them. A sparse file of gigabytes costs nothing to make; a reader that refuses it from its header reads
// and allocates next to nothing, while one that goes on reads for seconds and takes gigabytes, which the
// counters below show without any clock.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace largefiles {

// 4.5 GiB: more than any 32-bit size field can say.
constexpr long long HugeFileBytes = 4608LL * 1024 * 1024;
// 2^63 - 1: the largest size a file can have, which any user can give one on tmpfs.
constexpr long long LargestFileBytes = 0x7FFFFFFFFFFFFFFFLL;

// A new folder on tmpfs, which takes files of every size up to LargestFileBytes (ext4 refuses sizes
// past 16 TiB), removed with all it holds when it goes; its path is "" where there is no tmpfs.
struct LargestSizesFolder {
  std::string path;
  LargestSizesFolder() {
    char tmpl[] = "/dev/shm/corvane_sizes_XXXXXX";
    if (mkdtemp(tmpl)) path = tmpl;
  }
  ~LargestSizesFolder() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
  LargestSizesFolder(const LargestSizesFolder&) = delete;
  LargestSizesFolder& operator=(const LargestSizesFolder&) = delete;
};

// Writes `head` at the start of `path` and makes the file `size` bytes long without writing the rest.
inline bool SparseFile(const std::string& path, const std::vector<uint8_t>& head, long long size) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), static_cast<std::streamsize>(head.size()));
    if (!out) return false;
  }
  return truncate(path.c_str(), static_cast<off_t>(size)) == 0;
}

inline void Le(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Be(std::vector<uint8_t>& b, uint32_t v, int bytes) {
  for (int i = bytes - 1; i >= 0; i--) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
inline void Tag(std::vector<uint8_t>& b, const char* t) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(t[i]));
}

// The 44-byte header of a 44.1 kHz stereo 16-bit WAV whose RIFF and data sizes are `dataBytes` (and
// the RIFF size 36 more, or 0xFFFFFFFF for a claim of 0xFFFFFFFF).
inline std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  Tag(h, "RIFF");
  Le(h, dataBytes == 0xFFFFFFFFu ? dataBytes : dataBytes + 36, 4);
  Tag(h, "WAVE");
  Tag(h, "fmt ");
  Le(h, 16, 4);
  Le(h, 1, 2);
  Le(h, 2, 2);
  Le(h, 44100, 4);
  Le(h, 176400, 4);
  Le(h, 4, 2);
  Le(h, 16, 2);
  Tag(h, "data");
  Le(h, dataBytes, 4);
  return h;
}

// The same, but with an empty "data" chunk before the real one: libsndfile refuses such a file, so only
// the own WAV reader reads it.
inline std::vector<uint8_t> WavHeaderAfterEmptyData(uint32_t dataBytes) {
  std::vector<uint8_t> h = WavHeader(dataBytes);
  const std::vector<uint8_t> empty = {'d', 'a', 't', 'a', 0, 0, 0, 0};
  h.insert(h.end() - 8, empty.begin(), empty.end());
  h[4] = static_cast<uint8_t>(h[4] + 8);  // the RIFF size counts the empty chunk
  return h;
}

// The header of a 44.1 kHz stereo AIFF of `frames` frames of `bits` bits, its "SSND" data following it.
inline std::vector<uint8_t> AiffHeader(uint32_t frames, int bits) {
  const uint32_t dataBytes = frames * 2 * static_cast<uint32_t>(bits / 8);
  std::vector<uint8_t> h;
  Tag(h, "FORM");
  Be(h, 4 + 26 + 16 + dataBytes, 4);
  Tag(h, "AIFF");
  Tag(h, "COMM");
  Be(h, 18, 4);
  Be(h, 2, 2);
  Be(h, frames, 4);
  Be(h, static_cast<uint32_t>(bits), 2);
  for (uint8_t b : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) h.push_back(b);
  Tag(h, "SSND");
  Be(h, 8 + dataBytes, 4);
  Be(h, 0, 4);
  Be(h, 0, 4);
  return h;
}

// An AIFF header whose FORM, frame count and SSND size all claim 0xFFFFFFFF, 44.1 kHz stereo 16-bit.
inline std::vector<uint8_t> AiffClaimingEverything() {
  std::vector<uint8_t> h;
  Tag(h, "FORM");
  Be(h, 0xFFFFFFFFu, 4);
  Tag(h, "AIFF");
  Tag(h, "COMM");
  Be(h, 18, 4);
  Be(h, 2, 2);
  Be(h, 0xFFFFFFFFu, 4);
  Be(h, 16, 2);
  for (uint8_t b : {0x40, 0x0E, 0xAC, 0x44, 0, 0, 0, 0, 0, 0}) h.push_back(b);
  Tag(h, "SSND");
  Be(h, 0xFFFFFFFFu, 4);
  Be(h, 0, 4);
  Be(h, 0, 4);
  return h;
}

// A number from one of the kernel's "key: value" files of this process; -1 when it cannot be read.
inline long long ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  std::string k;
  long long v = 0;
  while (in >> k) {
    if (k == key) return (in >> v) ? v : -1;
    in.ignore(1 << 16, '\n');
  }
  return -1;
}
// Bytes this process has read from files so far (read(2) and its kin).
inline long long BytesRead() { return ProcValue("/proc/self/io", "rchar:"); }
// The peak of resident memory since the last reset, in bytes; the reset sets it to the present size.
// False when the kernel does not allow it (the memory checks are then left out).
inline bool ResetPeakMemory() {
  std::ofstream out("/proc/self/clear_refs");
  out << "5";
  out.flush();
  return static_cast<bool>(out);
}
inline long long PeakMemory() { return ProcValue("/proc/self/status", "VmHWM:") * 1024; }
inline long long ResidentMemory() { return ProcValue("/proc/self/status", "VmRSS:") * 1024; }

}  // namespace largefiles
