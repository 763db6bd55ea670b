// The file pages' costs: reading a large folder into the list, parsing and loading the longest voice
// the create page makes as a WAV file, saving it again, and opening a long recording as the open page does, against
// libsndfile's own sf_readf_short of the same file in the same run, with the memory each takes.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/slot_copy.h"
#include "engine/voice_files.h"
#include "screen/data.h"
#include "screen/file_browser.h"
#include "../tests/large_files.h"

namespace {

using largefiles::PeakMemory;
using largefiles::ResetPeakMemory;
using largefiles::ResidentMemory;

std::string ScratchFolder(const char* what) {
  std::string path =
      std::filesystem::temp_directory_path() / ("corvane-bench-" + std::string(what) + "-" + std::to_string(getpid()));
  std::filesystem::create_directories(path);
  return path;
}

void BM_ListFolder(benchmark::State& state) {
  const std::string dir = ScratchFolder("list");
  char name[32];
  for (int i = 0; i < state.range(0); i++) {
    std::snprintf(name, sizeof name, "/take%05d.wav", i);
    if (FILE* f = std::fopen((dir + name).c_str(), "wb")) std::fclose(f);
  }
  static const bool ready = DataModuleInit() == 0;  // the listing arrays, once
  benchmark::DoNotOptimize(ready);
  for (auto _ : state) {
    UILoadedDir = "";  // the re-read after a save
    UIGetDir(dir);
    benchmark::DoNotOptimize(UIFileCount);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_ListFolder)->ArgName("entries")->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// A 65536-frame voice written as a Roland .Wav, parsed from memory and loaded from its file.
void BM_WavVoice(benchmark::State& state) {
  SampleModuleInit();
  SampleSetup();
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 65536);
  const std::string dir = ScratchFolder("wav");
  const std::string file = dir + "/voice.wav";
  SampleSaveRolandWav(file);
  std::vector<uint8_t> bytes(std::filesystem::file_size(file));
  if (FILE* f = std::fopen(file.c_str(), "rb")) {
    benchmark::DoNotOptimize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
  }
  for (auto _ : state) {
    if (state.range(0) == 0)
      benchmark::DoNotOptimize(SampleParseWav(bytes).buffer);
    else
      benchmark::DoNotOptimize(SampleLoad(file));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WavVoice)->ArgName("from_file")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Saving the same voice over its file again, as the save page does: the path walked a name at a time
// (eight folders deep, one of them reached through a link), the new file written, synced and renamed
// into place with the old file's owner, mode and attributes. The sync is most of it.
void BM_SaveVoice(benchmark::State& state) {
  SampleModuleInit();
  SampleSetup();
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 65536);
  const std::string dir = ScratchFolder("save");
  std::filesystem::create_directories(dir + "/a/b/c/d/e/f/g/h");
  std::filesystem::create_directory_symlink("a/b/c/d", dir + "/link");
  const std::string file = dir + "/link/e/f/g/h/voice.wav";
  SampleSaveWav(file);
  for (auto _ : state) benchmark::DoNotOptimize(SampleSaveWav(file));
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_SaveVoice)->Unit(benchmark::kMicrosecond);

// ---- a long recording ----------------------------------------------------------------------------------
// Ten minutes of 44.1 kHz stereo, as 16-bit and as 24-bit WAV and as 16-bit FLAC, and ten minutes of
// mono silence as FLAC
// (a few bytes a second: far more frames per byte than its loader takes from a header unchecked),
// opened the way the open page does (the current voice set aside, then the load by extension) and read
// by sf_readf_short into one buffer of the whole file. Each iteration does both, in turn, on the file the page cache already holds; the
// medians are compared. The peak is the rise of the process's resident high-water mark during the
// load, against the size of the voice it made.

constexpr int LongRate = 44100;
constexpr int LongSeconds = 600;

// The recordings are made once per run and removed at its end.
struct LongRecordings {
  std::string folder, path[4];
  ~LongRecordings() {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  }
};

LongRecordings& Made() {
  static LongRecordings made;
  if (made.folder.empty()) made.folder = ScratchFolder("long");
  return made;
}

const std::string& LongRecording(int bits, bool flac = false) {
  LongRecordings& made = Made();
  std::string& path = made.path[flac ? 3 : bits == 24 ? 1 : 0];
  if (!path.empty()) return path;
  path = made.folder + "/take" + std::to_string(bits) + (flac ? ".flac" : ".wav");
  SF_INFO info{};
  info.samplerate = LongRate;
  info.channels = 2;
  info.format = (flac ? SF_FORMAT_FLAC : SF_FORMAT_WAV) | (bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return path;
  // Two detuned tones under a little noise: every bit of every sample carries something.
  std::vector<int> block(2 * 4096);
  unsigned noise = 12345;
  const long long total = static_cast<long long>(LongRate) * LongSeconds;
  for (long long done = 0; done < total; done += 4096) {
    const int n = static_cast<int>(std::min<long long>(4096, total - done));
    for (int i = 0; i < n; i++) {
      const double t = static_cast<double>(done + i) / LongRate;
      noise = noise * 1103515245u + 12345u;
      const double hiss = static_cast<double>(static_cast<int>(noise >> 8) - (1 << 23)) / (1 << 23) * 0.02;
      block[2 * i] = static_cast<int>((0.45 * std::sin(6.283185307 * 220.0 * t) + hiss) * 2147483647.0);
      block[2 * i + 1] = static_cast<int>((0.45 * std::sin(6.283185307 * 221.5 * t) - hiss) * 2147483647.0);
    }
    sf_writef_int(f, block.data(), n);
  }
  sf_close(f);
  return path;
}

const std::string& LongSilence() {
  LongRecordings& made = Made();
  std::string& path = made.path[2];
  if (!path.empty()) return path;
  path = made.folder + "/silence.flac";
  SF_INFO info{};
  info.samplerate = LongRate;
  info.channels = 1;
  info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
  SNDFILE* f = sf_open(path.c_str(), SFM_WRITE, &info);
  if (!f) return path;
  const std::vector<short> block(4096, 0);
  const long long total = static_cast<long long>(LongRate) * LongSeconds;
  for (long long done = 0; done < total; done += 4096)
    sf_writef_short(f, block.data(), std::min<long long>(4096, total - done));
  sf_close(f);
  return path;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

double Seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void OpenLong(benchmark::State& state, const std::string& file, const std::string& what) {
  SampleModuleInit();
  SampleSetup();
  SampleCurrentVoice = 0;

  std::vector<double> loadTimes, readTimes;
  long long loadPeak = 0, readPeak = 0, voiceBytes = 0;
  for (auto _ : state) {
    // libsndfile alone: one buffer of the whole file, filled by sf_readf_short.
    {
      ResetPeakMemory();
      const long long before = ResidentMemory();
      const auto t0 = std::chrono::steady_clock::now();
      SF_INFO info{};
      SNDFILE* f = sf_open(file.c_str(), SFM_READ, &info);
      std::vector<short> all(static_cast<size_t>(info.frames) * std::max(info.channels, 0));
      const sf_count_t got = f ? sf_readf_short(f, all.data(), info.frames) : 0;
      if (f) sf_close(f);
      const auto t1 = std::chrono::steady_clock::now();
      benchmark::DoNotOptimize(got);
      benchmark::DoNotOptimize(all.data());
      readTimes.push_back(Seconds(t1 - t0));
      readPeak = std::max(readPeak, PeakMemory() - before);
    }
    // The open page: the current voice (a short one) set aside, then the load by the extension.
    {
      SampleCreate("Untitled", "Untitled", 6144);
      ResetPeakMemory();
      const long long before = ResidentMemory();
      const auto t0 = std::chrono::steady_clock::now();
      TSlotCopy keep = SampleSlotCopy(0);
      const int loaded = SampleLoad(file);
      if (!loaded) SampleSlotRestore(0, keep);
      const auto t1 = std::chrono::steady_clock::now();
      loadTimes.push_back(Seconds(t1 - t0));
      keep = TSlotCopy{};
      loadPeak = std::max(loadPeak, PeakMemory() - before);
      if (!loaded || !Sample[0]) {
        state.SkipWithError("the recording did not open");
        break;
      }
      voiceBytes = static_cast<long long>(Sample[0]->length) * Sample[0]->BytesPerFrame();
      state.SetIterationTime(loadTimes.back());
    }
  }
  const double load = Median(loadTimes), read = Median(readTimes);
  const double mb = 1024.0 * 1024.0;
  state.counters["x_sf_readf_short"] = read > 0 ? load / read : 0;
  state.counters["sf_readf_short_ms"] = read * 1000.0;
  state.counters["peak_MiB"] = static_cast<double>(loadPeak) / mb;
  state.counters["voice_MiB"] = static_cast<double>(voiceBytes) / mb;
  state.counters["peak_x_voice"] = voiceBytes > 0 ? static_cast<double>(loadPeak) / static_cast<double>(voiceBytes) : 0;
  std::printf(
      "open %s: %.0f ms, %.2f x sf_readf_short (%.0f ms); peak %.0f MiB for a voice of %.0f MiB "
      "(%.2f x; sf_readf_short %.0f MiB)\n",
      what.c_str(), load * 1000.0, read > 0 ? load / read : 0.0, read * 1000.0, static_cast<double>(loadPeak) / mb,
      static_cast<double>(voiceBytes) / mb,
      voiceBytes > 0 ? static_cast<double>(loadPeak) / static_cast<double>(voiceBytes) : 0.0,
      static_cast<double>(readPeak) / mb);
  SampleCreate("Untitled", "Untitled", 6144);
}

void BM_OpenLongRecording(benchmark::State& state) {
  const int bits = static_cast<int>(state.range(0));
  OpenLong(state, LongRecording(bits), std::to_string(bits) + "-bit 10 min stereo WAV");
}
BENCHMARK(BM_OpenLongRecording)
    ->ArgName("bits")
    ->Arg(16)
    ->Arg(24)
    ->Iterations(7)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_OpenLongFlac(benchmark::State& state) { OpenLong(state, LongRecording(16, true), "16-bit 10 min stereo FLAC"); }
BENCHMARK(BM_OpenLongFlac)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_OpenLongSilentFlac(benchmark::State& state) { OpenLong(state, LongSilence(), "10 min mono silent FLAC"); }
BENCHMARK(BM_OpenLongSilentFlac)->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
