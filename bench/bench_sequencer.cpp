// One sequencer step as the timer sounds it: a sequence position with a pattern in each of the four lanes,
// all eight tracks holding a note, through the key maps and the mixer onto 32 new channels.
#include <benchmark/benchmark.h>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"

namespace {

void SetUpSong(int voiceLength) {
  headless::Reset();
  SongModuleInit();
  SampleSetup();
  SongSetup();
  for (int v = 0; v < 8; ++v) {
    SampleCurrentVoice = v;
    SampleCreate("Untitled", "Untitled", voiceLength);
  }
  for (int lane = 0; lane < 4; ++lane) {
    SongSequencePosition[0][0][lane] = static_cast<uint8_t>(lane);
    for (int t = 0; t < 8; ++t) {
      for (int s = 0; s < 16; ++s) SongSetNote(lane, t, s, 36 + t + lane, 200, t * 20 - 70);
    }
  }
}

void BM_SequenceStep(benchmark::State& state) {
  SetUpSong(static_cast<int>(state.range(0)));
  int step = 0;
  for (auto _ : state) {
    SongChannelVolumeUpdate();
    SongPlayVoices(0, 0, step);
    step = (step + 1) % 16;
    benchmark::DoNotOptimize(SongMasterVolume);
  }
  state.SetItemsProcessed(state.iterations() * 32);
  headless::ResetAudio();
}
BENCHMARK(BM_SequenceStep)->ArgName("voice_frames")->Arg(6144)->Arg(65536)->Unit(benchmark::kMicrosecond);

}  // namespace
