// Additive synthesis: all 128 segments of a 16384-frame voice with every harmonic in use, as the
// envelope page recomputes them inside one event. Reported per segment.
#include <benchmark/benchmark.h>

#include "engine/sample.h"

namespace {

void SetUpVoice() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  SampleModuleInit();
  SampleSetup();
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 16384);
  SampleCurrentVoice = 1;
  SampleCreate("Untitled", "Untitled", 16384);
  for (int i = 0; i < 16384; i++) AudioPtr[1][i] = static_cast<int16_t>((i * 7919) % 65536 - 32768);
  for (int s = 0; s < 128; s++)
    for (int h = 1; h <= 48; h++) SampleHarmonics[0][s][h] = (s * 31 + h * 17) % 256;
}

void BM_SampleComputeVoice(benchmark::State& state) {
  SetUpVoice();
  const int source = static_cast<int>(state.range(0));
  SampleClip = static_cast<int>(state.range(1));
  for (auto _ : state) {
    for (int s = 0; s < 128; s++) SampleCompute(0, s, source, 1);
    benchmark::DoNotOptimize(AudioPtr[0][0]);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * 128);
  state.counters["per_segment"] = benchmark::Counter(static_cast<double>(state.iterations()) * 128,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Sources: 0 sine, 4 segment of a voice, 5 whole voice; overflow modes 0 "Fit" and 2 "On".
BENCHMARK(BM_SampleComputeVoice)
    ->ArgNames({"source", "clip"})
    ->Args({0, 0})
    ->Args({0, 2})
    ->Args({4, 0})
    ->Args({5, 0})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
