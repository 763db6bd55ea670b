// The whole-voice tools of the voice tools page on the longest voice the create page makes (65536 frames),
// each inside one click.
#include <benchmark/benchmark.h>

#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/song.h"
#include "engine/voice_tools.h"

namespace {

constexpr int kFrames = 65536;

void SetUpVoice() {
  static bool ready = false;
  if (!ready) {
    ready = true;
    SongModuleInit();
    SampleSetup();
    SongSetup();
  }
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", kFrames);
  for (int i = 0; i < kFrames; ++i) AudioPtr[0][i] = static_cast<int16_t>((i * 7919) % 30000 - 15000);
}

void BM_FadeIn(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    SampleVoiceFadeIn(0, 0, kFrames - 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_FadeIn)->Unit(benchmark::kMicrosecond);

void BM_Reverse(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    SampleVoiceReverse(0, 0, kFrames - 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Reverse)->Unit(benchmark::kMicrosecond);

void BM_Normalize(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    AudioPtr[0][0] = 1000;  // keep the peak below full scale so every pass rescales
    SampleRangeNormalize(0, 0, kFrames - 1);
    for (int i = 0; i < kFrames; i += 4096) AudioPtr[0][i] = static_cast<int16_t>(AudioPtr[0][i] / 2);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_Normalize)->Unit(benchmark::kMicrosecond);

// Extend by the whole voice and delete the copy again, so every iteration starts from the same length.
void BM_ExtendThenDelete(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    SampleVoiceExtend(0, 0, kFrames, 1);
    SampleVoiceDelete(0, kFrames, 2 * kFrames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_ExtendThenDelete)->Unit(benchmark::kMicrosecond);

void BM_CopyToSlot(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    SampleVoiceCopy(1, 0, 0, kFrames);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_CopyToSlot)->Unit(benchmark::kMicrosecond);

void BM_VolumeFunction(benchmark::State& state) {
  SetUpVoice();
  for (auto _ : state) {
    SongVoiceVolumeFunction(0, SongFunctionHump, 0, kFrames - 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_VolumeFunction)->Unit(benchmark::kMicrosecond);

}  // namespace
