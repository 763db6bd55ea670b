// The SDL audio backend on SDL's silent driver: no sound card, but a device that pulls its mix in
// real time, so start times and the channels waiting for them behave as on a real one.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform.h"

// Every test here may open the device; each ends it as the program does before it ends (EndAudio),
// whatever it asserted: a device left open goes on mixing from its own thread while the exit
// destroys the objects that thread writes.
class SdlAudio : public ::testing::Test {
 protected:
  void SetUp() override { setenv("SDL_AUDIODRIVER", "dummy", 1); }
  void TearDown() override { EndAudio(); }
};

TEST_F(SdlAudio, AStartTimeTakenBeforeTheDeviceFirstOpensStillWaits) {
  TAudioSample sample = CreateAudioSample(44100, 44100, SF_MONO16LE);
  ASSERT_TRUE(sample);
  sample->samples[0] = 1000;
  // Nothing has sounded yet in this process: the device opens only now. Two seconds ahead leaves no
  // room for the start to pass before the channel is asked about.
  StartChannelsAt(static_cast<long long>(MilliSecs()) * 1'000'000LL + 2'000'000'000LL);
  TChannel channel = PlaySound(LoadSound(sample));
  StartChannelsAt(0);
  ASSERT_EQ(ChannelPlaying(channel), 1);
  StopScheduledChannels();
  EXPECT_EQ(ChannelPlaying(channel), 0) << "the note started at once instead of waiting for its time";
}

namespace {

// Threads of this process whose name begins with `prefix`.
int ThreadsNamed(const std::string& prefix) {
  int n = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (std::getline(comm, name) && name.rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

// Whether the device's thread count reaches `n`: SDL names its thread from inside it, and a thread
// just joined may linger in /proc for a moment, so both ways it is awaited, within a bound.
bool AudioThreadsReach(int n) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (ThreadsNamed("SDLAudio") != n) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

// The program ends its sound before its objects go: once EndAudio returns no device thread runs and
// no channel plays; a sound after it opens the device again.
TEST_F(SdlAudio, EndAudioEndsTheDeviceThreadAndALaterSoundOpensItAgain) {
  TAudioSample sample = CreateAudioSample(44100, 44100, SF_MONO16LE);
  ASSERT_TRUE(sample);
  TChannel first = PlaySound(LoadSound(sample, 1));
  ASSERT_EQ(ChannelPlaying(first), 1);
  ASSERT_TRUE(AudioThreadsReach(1));
  EndAudio();
  EXPECT_TRUE(AudioThreadsReach(0)) << "the device's thread runs on";
  EXPECT_EQ(ChannelPlaying(first), 0);
  EndAudio();  // a second time does nothing

  TChannel second = PlaySound(LoadSound(sample, 1));
  EXPECT_EQ(ChannelPlaying(second), 1);
  EXPECT_TRUE(AudioThreadsReach(1)) << "the device did not open again";
}
