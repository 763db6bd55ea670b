// The mixer with 32 playing channels (the sequencer's full load), at pitches that exercise the
// interpolation. "realtime" is how many times faster than playback the mix is computed.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "common/mixer.h"
#include "headless.h"
#include "platform.h"

namespace {

constexpr int kChannels = 32;

std::vector<int16_t> Wave(int frames, int channels) {
  std::vector<int16_t> v(static_cast<size_t>(frames) * channels);
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<int16_t>(20000.0 * std::sin(0.01 * static_cast<double>(i)));
  return v;
}

void BM_Mix32Channels(benchmark::State& state) {
  const int block = static_cast<int>(state.range(0));
  const bool stereo = state.range(1) != 0;
  const int ch = stereo ? 2 : 1;
  const auto data = Wave(65536, ch);
  std::vector<mixer::Voice> voices(kChannels);
  std::vector<mixer::Voice*> list;
  for (int i = 0; i < kChannels; ++i) {
    auto& v = voices[i];
    v.data = data.data();
    v.frames = 65536;
    v.channels = ch;
    v.loop = true;
    // Notes spread over four octaves, as a busy pattern would play them.
    v.step = mixer::StepFor(static_cast<float>(std::pow(2.0, (i - 16) / 8.0)), 44100);
    mixer::PanGains(0.5f, (i % 9 - 4) / 4.0f, v.gainLeft, v.gainRight);
    list.push_back(&v);
  }
  std::vector<int16_t> out(static_cast<size_t>(block) * 2);
  for (auto _ : state) {
    mixer::Mix(list.data(), list.size(), out.data(), block);
    benchmark::DoNotOptimize(out.data());
  }
  const double frames = static_cast<double>(state.iterations()) * block;
  state.counters["frames/s"] = benchmark::Counter(frames, benchmark::Counter::kIsRate);
  state.counters["realtime"] = benchmark::Counter(frames / mixer::kDeviceHertz, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Mix32Channels)->ArgsProduct({{512, 4096}, {0, 1}})->ArgNames({"frames", "stereo"});

// The same load through the channel pool and its lock, as the device callback runs it.
void BM_PoolMix32Channels(benchmark::State& state) {
  headless::ResetAudio();
  const auto data = Wave(65536, 1);
  TAudioSample s = CreateAudioSample(65536, 44100, SF_MONO16LE);
  std::copy(data.begin(), data.end(), s->samples);
  TSound snd = LoadSound(s, 1);
  for (int i = 0; i < kChannels; ++i) {
    TChannel c = PlaySound(snd);
    SetChannelRate(c, static_cast<float>(std::pow(2.0, (i - 16) / 8.0)));
    SetChannelVolume(c, 0.5f);
  }
  for (auto _ : state) benchmark::DoNotOptimize(headless::MixFrames(512));
  const double frames = static_cast<double>(state.iterations()) * 512;
  state.counters["realtime"] = benchmark::Counter(frames / mixer::kDeviceHertz, benchmark::Counter::kIsRate);
  headless::ResetAudio();
}
BENCHMARK(BM_PoolMix32Channels);

}  // namespace
