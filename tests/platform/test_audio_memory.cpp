// What the audio device's callback does takes no memory, since it runs while the program may have none
// left and could only end the program when it fails: the device clock keeps its points in a ring made
// with the clock, and the mix of a full channel pool needs nothing more.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/audio_internal.h"
#include "common/device_clock.h"
#include "counted_new.h"
#include "headless.h"

using platform_internal::DeviceClock;

namespace {

thread_local bool watched = false;

// The allocations `work` makes on this thread.
template <typename Work>
long long AllocationsOf(Work&& work) {
  countednew::counts = [] { return watched; };
  const long long before = countednew::taken;
  watched = true;
  work();
  watched = false;
  return countednew::taken - before;
}

}  // namespace

// Callbacks for half as long again as the span the rate is fitted over, at the buffer size the program asks for,
// at the smallest one the ring is made for (also on a device twice as fast as it says), and smaller
// still, where the oldest points go early: none takes memory, and the frames are still timed right.
TEST(AudioMemory, TheDeviceClockTakesNoMemoryOnItsCallbacks) {
  struct Case {
    double hertz;
    int buffer;
  } cases[] = {{44100, 512}, {45850, 128}, {88000, 128}, {44100, 32}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz in buffers of " + std::to_string(c.buffer));
    DeviceClock clock(44100);
    clock.Open(0);
    const double seconds = 1.5 * static_cast<double>(DeviceClock::kFitSpanNs) * 1e-9;
    int64_t frame = 0;
    const long long taken = AllocationsOf([&] {
      for (; static_cast<double>(frame) / c.hertz < seconds; frame += c.buffer)
        clock.Callback(static_cast<int64_t>(static_cast<double>(frame) / c.hertz * 1e9), frame);
    });
    EXPECT_EQ(taken, 0);
    EXPECT_NEAR(clock.Rate(), c.hertz, c.hertz * 1e-4);
    const double at = seconds * 1e9 + 40e6;
    EXPECT_NEAR(static_cast<double>(clock.FrameAt(static_cast<int64_t>(at))), at * 1e-9 * c.hertz, 1.0);
  }
}

// The pool asked for more channels than it holds: the mix of all it holds, as the device callback
// makes it under the audio lock, takes no memory.
TEST(AudioMemory, MixingAFullChannelPoolTakesNoMemory) {
  headless::ResetAudio();
  TAudioSample sample = CreateAudioSample(44100, 44100, SF_STEREO16LE);
  ASSERT_TRUE(sample);
  for (int i = 0; i < 2 * 44100; i++) sample->samples[i] = static_cast<int16_t>(i % 2000);
  TSound sound = LoadSound(sample, 1);
  std::vector<TChannel> channels;
  for (int i = 0; i < 2 * audio::kPoolSize; i++) channels.push_back(PlaySound(sound));
  ASSERT_EQ(headless::PlayingChannels(), audio::kPoolSize);
  std::vector<int16_t> out(2 * 4096);
  const long long taken = AllocationsOf([&] {
    std::lock_guard<std::mutex> g(audio::Lock());
    for (int k = 0; k < 40; k++) audio::MixLocked(out.data(), 1024 + k * 64);
  });
  EXPECT_EQ(taken, 0);
  EXPECT_NE(out[2 * 1000], 0);
  headless::ResetAudio();
}
