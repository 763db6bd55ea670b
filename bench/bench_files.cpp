// The file pages' costs: reading a large folder into the list, and parsing and loading the longest
// voice the create page makes as a WAV file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/voice_files.h"
#include "screen/data.h"
#include "screen/file_browser.h"

namespace {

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
      benchmark::DoNotOptimize(SampleParseWav(bytes).frames);
    else
      benchmark::DoNotOptimize(SampleLoad(file));
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_WavVoice)->ArgName("from_file")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
