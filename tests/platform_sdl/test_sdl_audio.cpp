// The SDL audio backend on SDL's silent driver: no sound card, but a device that pulls its mix in
// real time, so start times and the channels waiting for them behave as on a real one.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform.h"

TEST(SdlAudio, AStartTimeTakenBeforeTheDeviceFirstOpensStillWaits) {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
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
