// What a sounding note costs: the time from a key (or a pattern step) to its sound, and the memory the
// sounding notes hold, for a long voice (ten minutes at 44.1 kHz, 53 MB) against the create page's
// shortest one. "per_note" is the time of one note's start; "peak_MB" how far the notes of one
// iteration raised the peak of resident memory, the most seen.
#include <benchmark/benchmark.h>

#include <algorithm>

#include "../tests/large_files.h"
#include "engine/sample.h"
#include "engine/segment_tools.h"
#include "engine/sequencer_playback.h"
#include "engine/song.h"
#include "headless.h"

namespace {

constexpr int kShort = 6144;
constexpr int kLong = 10 * 60 * 44100;
constexpr int kKeys = 6;    // six quick keys
constexpr int kTracks = 8;  // a pattern step with a note on every track
constexpr int kOtherPage = 12;

using largefiles::PeakMemory;
using largefiles::ResetPeakMemory;

// A fresh engine whose voice 0 holds `frames` of a quiet saw, so the copy of a voice, where one is
// made, reads real data.
void SetUpVoice(int frames) {
  static bool ready = false;
  if (!ready) {
    ready = true;
    SampleModuleInit();
    SongModuleInit();
  }
  headless::Reset();
  SampleReset();
  SongReset();
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", frames);
  for (int i = 0; i < frames; ++i) AudioPtr[0][i] = static_cast<int16_t>((i % 200) * 50 - 5000);
}

// Runs `start` (which starts `notes` notes) per iteration, timing it, and stops every channel outside
// the timing, so the notes of one iteration are all that raise the peak when it is measured.
template <typename Start>
void MeasureNotes(benchmark::State& state, int notes, Start start) {
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    ResetPeakMemory();
    const long long before = PeakMemory();
    state.ResumeTiming();
    start();
    state.PauseTiming();
    peak = std::max(peak, PeakMemory() - before);
    headless::ResetAudio();
    state.ResumeTiming();
  }
  state.counters["per_note"] = benchmark::Counter(static_cast<double>(state.iterations()) * notes,
                                                  benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}

// Six keys of the computer keyboard in quick succession, all still sounding.
void BM_KeysOfAVoice(benchmark::State& state) {
  SetUpVoice(static_cast<int>(state.range(0)));
  MeasureNotes(state, kKeys, [] {
    for (int k = 0; k < kKeys; ++k) SamplePlayNote(kOtherPage, k, 255, 0);
  });
}
BENCHMARK(BM_KeysOfAVoice)->ArgName("voice_frames")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond);

// One pattern step that sounds the voice on all eight tracks.
void BM_PatternStepOfAVoice(benchmark::State& state) {
  SetUpVoice(static_cast<int>(state.range(0)));
  for (int t = 0; t < kTracks; ++t) {
    SongVoice[0][t] = 0;
    SongSetNote(0, t, 0, 36 + t, 200, 0);
  }
  MeasureNotes(state, kTracks, [] { PatternPlayVoices(0, 0); });
}
BENCHMARK(BM_PatternStepOfAVoice)->ArgName("voice_frames")->Arg(kShort)->Arg(kLong)->Unit(benchmark::kMicrosecond);

// An edit of one segment while a note of the voice sounds.
void BM_EditWhileANoteSounds(benchmark::State& state) {
  SetUpVoice(static_cast<int>(state.range(0)));
  long long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    SamplePlayNote(kOtherPage, 0, 255, 0);
    ResetPeakMemory();
    const long long before = PeakMemory();
    state.ResumeTiming();
    SampleSegmentFlip(0, 3);
    state.PauseTiming();
    peak = std::max(peak, PeakMemory() - before);
    headless::ResetAudio();
    state.ResumeTiming();
  }
  state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
}
// A fixed count: most of an iteration is the untimed key, which the run's length must not depend on.
BENCHMARK(BM_EditWhileANoteSounds)
    ->ArgName("voice_frames")
    ->Arg(kShort)
    ->Arg(kLong)
    ->Iterations(50)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
