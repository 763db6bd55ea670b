// Decoding a picture as the title and the mixer draw it (uncached): the program's own two, an honest
// 4096x4096 picture of noise of some 26 MB, and a 64x64 picture whose compressed stream
// goes on for 32 MiB past its last row, inflating to some 34 GB. Each reports the bytes it read.
#include <benchmark/benchmark.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "common/image.h"
#include "../tests/large_files.h"
#include "../tests/png_bytes.h"

namespace {

using pngbytes::Deflate;
using pngbytes::Picture;
using pngbytes::Zlib;

// Rows behind filter 0: red is noise, the rest black and opaque; a 4096x4096 picture of them deflates to
// some 26 MB, near the 32 MiB that a picture may have.
std::string Rows(int w, int h) {
  std::minstd_rand random(11);
  return pngbytes::Rows(w, h, [&](int, int, std::string& rows) {
    rows += {static_cast<char>(random() >> 8), '\0', '\0', '\xff'};
  });
}

// The pictures are made once per run and removed at its end.
struct Pictures {
  std::string folder, honest, endless;
  Pictures() {
    folder = std::filesystem::temp_directory_path() / ("corvane-bench-pictures-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    honest = folder + "/honest.png";
    endless = folder + "/endless.png";
    {
      const std::string rows = Rows(4096, 4096);
      std::ofstream(honest, std::ios::binary) << Picture(4096, 4096, Zlib(Deflate(rows, Z_FINISH), rows));
    }
    const std::string rows = Rows(64, 64);
    std::string blocks = Deflate(rows, Z_FULL_FLUSH, 6);
    // Zeros a thousand to one, reaching back to nothing before them, up to 32 MiB in all.
    const std::string zeros = Deflate(std::string(8 << 20, '\0'), Z_FULL_FLUSH, 9);
    while (blocks.size() + zeros.size() + 200 < (32u << 20)) blocks += zeros;
    blocks += std::string("\x03\x00", 2);
    std::ofstream(endless, std::ios::binary) << Picture(64, 64, Zlib(blocks, rows));
  }
  ~Pictures() {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  }
};

const Pictures& Made() {
  static const Pictures made;
  return made;
}

void Decode(benchmark::State& state, const std::string& path) {
  long long read = 0;
  bool decoded = false;
  for (auto _ : state) {
    TPixmapObj out;
    const long long before = largefiles::BytesRead();
    decoded = platform_internal::DecodePNG(path, out);
    read = largefiles::BytesRead() - before;
    benchmark::DoNotOptimize(out.rgba.data());
  }
  state.counters["decoded"] = decoded;
  state.counters["read_KiB"] = static_cast<double>(read) / 1024;
  state.counters["file_KiB"] = static_cast<double>(std::filesystem::file_size(path)) / 1024;
}

void BM_DecodeTitlePicture(benchmark::State& state) { Decode(state, CORVANE_RESOURCES "/corvane.png"); }
BENCHMARK(BM_DecodeTitlePicture)->Unit(benchmark::kMicrosecond);

void BM_DecodeKnobPicture(benchmark::State& state) { Decode(state, CORVANE_RESOURCES "/fader.png"); }
BENCHMARK(BM_DecodeKnobPicture)->Unit(benchmark::kMicrosecond);

void BM_DecodeHonest4096Picture(benchmark::State& state) { Decode(state, Made().honest); }
BENCHMARK(BM_DecodeHonest4096Picture)->Unit(benchmark::kMillisecond);

void BM_Decode64PictureWith32MiBPastItsRows(benchmark::State& state) { Decode(state, Made().endless); }
BENCHMARK(BM_Decode64PictureWith32MiBPastItsRows)->Unit(benchmark::kMillisecond);

}  // namespace
