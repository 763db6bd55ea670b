#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/mixer.h"
#include "headless.h"
#include "large_files.h"
#include "platform.h"

namespace {

TAudioSample Mono(const std::vector<int16_t>& v, int hertz = 44100) {
  TAudioSample s = CreateAudioSample(static_cast<int>(v.size()), hertz, SF_MONO16LE);
  for (size_t i = 0; i < v.size(); ++i) s->samples[i] = v[i];
  return s;
}

std::vector<int16_t> Left(const std::vector<int16_t>& mix) {
  std::vector<int16_t> l;
  for (size_t i = 0; i < mix.size(); i += 2) l.push_back(mix[i]);
  return l;
}
std::vector<int16_t> Right(const std::vector<int16_t>& mix) {
  std::vector<int16_t> r;
  for (size_t i = 1; i < mix.size(); i += 2) r.push_back(mix[i]);
  return r;
}

class MixerTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::ResetAudio(); }
  void TearDown() override { headless::ResetAudio(); }
};

TEST(Mixer, PureMixInterpolatesAndClips) {
  const int16_t ramp[4] = {0, 1000, 2000, 3000};
  mixer::Voice v;
  v.data = ramp;
  v.frames = 4;
  v.step = mixer::StepFor(0.5f, 44100);
  int16_t out[16];
  mixer::Voice* list[] = {&v};
  mixer::Mix(list, 1, out, 8);
  const int16_t expected[8] = {0, 500, 1000, 1500, 2000, 2500, 3000, 3000};  // the last frame is held
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(out[2 * i], expected[i]) << i;
    EXPECT_EQ(out[2 * i + 1], expected[i]) << i;
  }
  EXPECT_TRUE(v.ended == false);
  mixer::Mix(list, 1, out, 1);
  EXPECT_TRUE(v.ended);
  EXPECT_EQ(out[0], 0);

  const int16_t loud[1] = {30000};
  mixer::Voice a, b;
  a.data = b.data = loud;
  a.frames = b.frames = 1;
  a.loop = b.loop = true;
  a.step = b.step = mixer::StepFor(1.0f, 44100);
  mixer::Voice* both[] = {&a, &b};
  mixer::Mix(both, 2, out, 2);
  EXPECT_EQ(out[0], 32767);
  EXPECT_EQ(out[3], 32767);
}

TEST(Mixer, PanLawKeepsTheCentreAtFullLevel) {
  struct Case {
    float volume, pan, left, right;
  } cases[] = {
      {1, 0, 1, 1},          {1, 1, 0, 1}, {1, -1, 1, 0}, {0.5f, 0.5f, 0.25f, 0.5f},
      {1, -0.25f, 1, 0.75f}, {2, 3, 0, 1}, {-1, 0, 0, 0},
  };
  for (const auto& c : cases) {
    float l = -1, r = -1;
    mixer::PanGains(c.volume, c.pan, l, r);
    EXPECT_FLOAT_EQ(l, c.left) << c.volume << " " << c.pan;
    EXPECT_FLOAT_EQ(r, c.right) << c.volume << " " << c.pan;
  }
}

TEST_F(MixerTest, RateOnePlaysTheSampleExactlyAndEnds) {
  TSound snd = LoadSound(Mono({100, -200, 300, -32768, 32767}));
  TChannel ch = CueSound(snd);
  ASSERT_TRUE(ch);
  EXPECT_EQ(ChannelPlaying(ch), 0);  // cued paused
  EXPECT_EQ(Left(headless::MixFrames(3)), (std::vector<int16_t>{0, 0, 0}));
  ResumeChannel(ch);
  EXPECT_EQ(ChannelPlaying(ch), 1);
  EXPECT_EQ(headless::PlayingChannels(), 1);
  const auto mix = headless::MixFrames(8);
  EXPECT_EQ(Left(mix), (std::vector<int16_t>{100, -200, 300, -32768, 32767, 0, 0, 0}));
  EXPECT_EQ(Right(mix), Left(mix));
  EXPECT_EQ(ChannelPlaying(ch), 0);  // a one-shot ends on its own
  EXPECT_EQ(headless::PlayingChannels(), 0);
}

TEST_F(MixerTest, RateScalesBySampleRateAndVolumeAndPanApply) {
  // 22050 Hz at rate 2 reads one frame per output frame.
  TChannel ch = CueSound(LoadSound(Mono({1000, 2000, 3000, 4000}, 22050)));
  SetChannelRate(ch, 2.0f);
  SetChannelVolume(ch, 0.5f);
  SetChannelPan(ch, 0.5f);
  ResumeChannel(ch);
  const auto mix = headless::MixFrames(4);
  EXPECT_EQ(Left(mix), (std::vector<int16_t>{250, 500, 750, 1000}));
  EXPECT_EQ(Right(mix), (std::vector<int16_t>{500, 1000, 1500, 2000}));

  TChannel right = PlaySound(LoadSound(Mono({1000}, 44100), 1));
  SetChannelPan(right, 1.0f);
  SetChannelPan(ch, -1.0f);
  const auto mix2 = headless::MixFrames(2);
  EXPECT_EQ(Left(mix2), (std::vector<int16_t>{0, 0}));
  EXPECT_EQ(Right(mix2), (std::vector<int16_t>{1000, 1000}));
}

TEST_F(MixerTest, LoopWrapsAndStereoKeepsItsSides) {
  auto st = CreateAudioSample(3, 44100, SF_STEREO16LE);
  const int16_t frames[6] = {1, -1, 2, -2, 3, -3};
  std::copy(frames, frames + 6, st->samples);
  TChannel ch = PlaySound(LoadSound(st, 1));
  const auto mix = headless::MixFrames(7);
  EXPECT_EQ(Left(mix), (std::vector<int16_t>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(Right(mix), (std::vector<int16_t>{-1, -2, -3, -1, -2, -3, -1}));
  EXPECT_EQ(ChannelPlaying(ch), 1);
  PauseChannel(ch);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 0);
  ResumeChannel(ch);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 2);  // resumes where it paused
}

TEST_F(MixerTest, EightBitSamplesAreUnsignedAroundTheMiddle) {
  auto s = CreateAudioSample(3, 44100, SF_MONO8);
  auto* b = reinterpret_cast<uint8_t*>(s->samples);
  b[0] = 128;
  b[1] = 255;
  b[2] = 0;
  PlaySound(LoadSound(s));
  EXPECT_EQ(Left(headless::MixFrames(3)), (std::vector<int16_t>{0, 127 * 256, -128 * 256}));
}

TEST_F(MixerTest, StopAndRateZeroSilenceAndFreeTheChannel) {
  TSound loop = LoadSound(Mono({500}), 1);
  TChannel a = PlaySound(loop);
  TChannel b = PlaySound(loop);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 1000);
  SetChannelRate(a, 0.0f);
  EXPECT_EQ(ChannelPlaying(a), 0);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 500);
  SetChannelRate(a, 1.0f);  // a freed channel stays silent
  ResumeChannel(a);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 500);
  StopChannel(b);
  StopChannel(nullptr);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 0);
  EXPECT_EQ(headless::PlayingChannels(), 0);
}

TEST_F(MixerTest, FullPoolHandsTheOldestChannelOver) {
  TSound loop = LoadSound(Mono({1}), 1);
  std::vector<TChannel> chans;
  for (int i = 0; i < 64; ++i) chans.push_back(PlaySound(loop));
  EXPECT_EQ(headless::PlayingChannels(), 64);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 64);
  TChannel extra = CueSound(loop);
  ASSERT_TRUE(extra);
  EXPECT_EQ(ChannelPlaying(chans[0]), 0);
  EXPECT_EQ(ChannelPlaying(chans[1]), 1);
  ResumeChannel(extra);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 64);
  // Channels that ended make room without taking anything over.
  StopChannel(chans[5]);
  PlaySound(loop);
  EXPECT_EQ(ChannelPlaying(chans[1]), 1);
}

TEST_F(MixerTest, FullPoolTakesOverOneShotsBeforeALoop) {
  TSound loop = LoadSound(Mono({1000}), 1);
  TSound note = LoadSound(Mono(std::vector<int16_t>(100, 1)), 0);
  TChannel audition = PlaySound(loop);
  std::vector<TChannel> notes;
  for (int i = 0; i < 63; ++i) notes.push_back(PlaySound(note));
  for (int i = 0; i < 10; ++i) PlaySound(note);
  EXPECT_EQ(ChannelPlaying(audition), 1);
  EXPECT_EQ(ChannelPlaying(notes[0]), 0);
  EXPECT_EQ(ChannelPlaying(notes[10]), 1);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 1000 + 63);
}

TEST_F(MixerTest, CallsAreLoggedAndNullsAreHarmless) {
  EXPECT_FALSE(CreateAudioSample(0, 44100, SF_MONO16LE));
  EXPECT_FALSE(CreateAudioSample(10, 44100, 3));
  EXPECT_FALSE(LoadSound(nullptr));
  TChannel silent = CueSound(nullptr);
  ASSERT_TRUE(silent);
  ResumeChannel(silent);
  EXPECT_EQ(ChannelPlaying(silent), 0);
  headless::ClearChannelCalls();

  TChannel ch = CueSound(LoadSound(Mono({1, 2, 3}, 22050)));
  SetChannelRate(ch, 1.5f);
  SetChannelVolume(ch, 0.25f);
  SetChannelPan(ch, -0.5f);
  ResumeChannel(ch);
  StopChannel(ch);
  const auto& calls = headless::ChannelCalls();
  ASSERT_EQ(calls.size(), 6u);
  using K = headless::ChannelCall;
  EXPECT_EQ(calls[0].kind, K::Cue);
  EXPECT_EQ(calls[0].sampleFrames, 3);
  EXPECT_EQ(calls[0].sampleHertz, 22050);
  EXPECT_EQ(calls[0].sampleFormat, SF_MONO16LE);
  EXPECT_EQ(calls[1].kind, K::Rate);
  EXPECT_FLOAT_EQ(calls[1].value, 1.5f);
  EXPECT_EQ(calls[2].kind, K::Volume);
  EXPECT_EQ(calls[3].kind, K::Pan);
  EXPECT_FLOAT_EQ(calls[3].value, -0.5f);
  EXPECT_EQ(calls[4].kind, K::Resume);
  EXPECT_EQ(calls[5].kind, K::Stop);
  for (const auto& c : calls) EXPECT_EQ(c.channel, calls[0].channel);
  EXPECT_NE(calls[0].channel, 0);
}

// A sound plays the sample as it was made from it: the sample written after OwnSamples, or freed,
// leaves the sound as it was.
TEST_F(MixerTest, SoundKeepsTheDataItWasMadeFrom) {
  TAudioSample s = Mono({700});
  TSound snd = LoadSound(s, 1);
  int16_t* own = OwnSamples(s);
  ASSERT_NE(own, nullptr);
  own[0] = 0;
  EXPECT_EQ(s->samples[0], 0);
  s.reset();
  PlaySound(snd);
  snd.reset();  // the channel keeps the sound alive
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 700);
}

// Sounds share their sample's data: it is copied for a write only while a sound still holds it, and
// a sound that holds it plays on what it was made from.
TEST_F(MixerTest, SampleDataIsCopiedOnlyWhileASoundHoldsIt) {
  struct Case {
    const char* what;
    bool copied;
    void (*make)(const TAudioSample& s, TSound& kept);
  } cases[] = {
      {"no sound made", false, [](const TAudioSample&, TSound&) {}},
      {"a sound playing", true, [](const TAudioSample& s, TSound&) { PlaySound(LoadSound(s)); }},
      {"a sound that played to its end", false,
       [](const TAudioSample& s, TSound&) {
         PlaySound(LoadSound(s));
         headless::MixFrames(5);
       }},
      {"a sound stopped", false, [](const TAudioSample& s, TSound&) { StopChannel(PlaySound(LoadSound(s))); }},
      {"a sound kept by its caller", true, [](const TAudioSample& s, TSound& kept) { kept = LoadSound(s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    headless::ResetAudio();
    TAudioSample s = Mono({100, 200, 300});
    int16_t* before = s->samples;
    TSound kept;
    c.make(s, kept);
    int16_t* own = OwnSamples(s);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own, s->samples);
    EXPECT_EQ(own != before, c.copied);
    EXPECT_EQ((std::vector<int16_t>(own, own + 3)), (std::vector<int16_t>{100, 200, 300}));
    own[0] = -5;
    if (kept) PlaySound(kept);
    if (c.copied) {
      EXPECT_EQ(Left(headless::MixFrames(1))[0], 100);
    }
  }
}

// When no memory is left for the copy, nothing changes: the sample keeps the data its sound plays.
TEST_F(MixerTest, ACopyThatCannotBeMadeChangesNothing) {
  TAudioSample s = Mono({100, 200});
  int16_t* before = s->samples;
  PlaySound(LoadSound(s));
  headless::RefuseAudioSamples(1);
  EXPECT_EQ(OwnSamples(s), nullptr);
  EXPECT_EQ(s->samples, before);
  EXPECT_NE(OwnSamples(s), nullptr);
  EXPECT_EQ(OwnSamples(nullptr), nullptr);
}

// Stopping the channels of a sample's data stops exactly those that play it as it is now, lets go of
// their sounds (also of a channel its caller keeps), and leaves the data the sample's own.
TEST_F(MixerTest, StoppingTheChannelsOfASampleLeavesItsDataUnshared) {
  TAudioSample s = Mono({100, 200, 300});
  TAudioSample other = Mono({40, 40, 40});
  PlaySound(LoadSound(s));
  TChannel kept = PlaySound(LoadSound(s));
  PlaySound(LoadSound(s));
  PlaySound(LoadSound(other));
  ASSERT_EQ(headless::PlayingChannels(), 4);
  // A copy now leaves three channels on the old data; the fourth plays another sample.
  headless::RefuseAudioSamples(1);
  ASSERT_EQ(OwnSamples(s), nullptr);
  headless::ClearChannelCalls();
  EXPECT_EQ(StopChannelsOf(s), 3);
  EXPECT_EQ(headless::PlayingChannels(), 1);
  EXPECT_EQ(ChannelPlaying(kept), 0);
  EXPECT_EQ(headless::ChannelCalls().size(), 3u);
  for (const auto& c : headless::ChannelCalls()) EXPECT_EQ(c.kind, headless::ChannelCall::Stop);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 40);
  // Nothing holds the data any more: it is written where it is, with no copy.
  int16_t* data = s->samples;
  EXPECT_EQ(OwnSamples(s), data);
  // A channel of a copy made earlier, and samples with no data of their own, are left alone.
  TChannel onCopy = PlaySound(LoadSound(s));
  ASSERT_NE(OwnSamples(s), data);
  EXPECT_EQ(StopChannelsOf(s), 0);
  EXPECT_EQ(ChannelPlaying(onCopy), 1);
  EXPECT_EQ(StopChannelsOf(nullptr), 0);
  // A stopped channel kept by its caller stays harmless.
  SetChannelRate(kept, 2.0f);
  ResumeChannel(kept);
  EXPECT_EQ(ChannelPlaying(kept), 0);
}

// However many sounds of a long sample play, together they hold about nothing beside it.
TEST_F(MixerTest, SoundsOfALongSampleCostNoCopyOfIt) {
  constexpr int kFrames = 4 << 20;  // 8 MB
  TAudioSample s = CreateAudioSample(kFrames, 44100, SF_MONO16LE);
  ASSERT_TRUE(s);
  std::fill_n(s->samples, kFrames, int16_t{4000});
  if (!largefiles::ResetPeakMemory()) GTEST_SKIP() << "the kernel keeps no resettable peak";
  const long long before = largefiles::PeakMemory();
  std::vector<TChannel> playing;
  for (int i = 0; i < 16; i++) playing.push_back(PlaySound(LoadSound(s)));
  EXPECT_LT(largefiles::PeakMemory() - before, kFrames);  // half the sample, where each copy took all of it
  EXPECT_EQ(headless::PlayingChannels(), 16);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 32767);  // sixteen of them, clipped
}

// A waiting voice starts on its own frame, whatever the buffers it is mixed in.
TEST(Mixer, WaitingVoiceStartsOnItsFrameInsideABuffer) {
  const int16_t one[2] = {1000, 2000};
  for (int64_t wait : {0, 1, 255, 256, 257, 700}) {
    for (int buffer : {1, 100, 512}) {
      SCOPED_TRACE("wait " + std::to_string(wait) + ", buffers of " + std::to_string(buffer));
      mixer::Voice v;
      v.data = one;
      v.frames = 2;
      v.step = mixer::StepFor(1.0f, 44100);
      v.wait = wait;
      mixer::Voice* list[] = {&v};
      std::vector<int16_t> left;
      std::vector<int16_t> out(2 * static_cast<size_t>(buffer));
      while (left.size() < 800) {
        mixer::Mix(list, 1, out.data(), buffer);
        for (int i = 0; i < buffer; i++) left.push_back(out[2 * static_cast<size_t>(i)]);
      }
      for (size_t i = 0; i < 800; i++) {
        const int16_t want = i == static_cast<size_t>(wait) ? 1000 : i == static_cast<size_t>(wait) + 1 ? 2000 : 0;
        ASSERT_EQ(left[i], want) << "frame " << i;
      }
    }
  }
}

class ScheduledStart : public MixerTest {
 protected:
  void SetUp() override { headless::Reset(); }
  void TearDown() override { headless::Reset(); }
  static TChannel Start(int16_t level) {
    TChannel ch = CueSound(LoadSound(Mono({level, level})));
    ResumeChannel(ch);
    return ch;
  }
  // The frames of `mix` where a note begins (loud after quiet).
  static std::vector<int> Onsets(const std::vector<int16_t>& left) {
    std::vector<int> on;
    for (size_t i = 0; i < left.size(); i++)
      if (left[i] != 0 && (i == 0 || left[i - 1] == 0)) on.push_back(static_cast<int>(i));
    return on;
  }
};

// Channels started while a start time is set wait for the frame of that time, together; a start
// time already passed starts them at once; afterwards channels start at once again.
TEST_F(ScheduledStart, ChannelsWaitForTheFrameOfTheirStartTime) {
  headless::SetClock(10);  // frame 441 plays now
  EXPECT_EQ(headless::MixToClock().size(), 2u * 441);
  StartChannelsAt(20'000'000 + 500'000);  // 20.5 ms: frame 904.05 -> 904
  Start(100);
  Start(200);
  StartChannelsAt(5'000'000);  // passed: at once
  Start(1000);
  StartChannelsAt(0);
  headless::SetClock(30);
  const auto left = Left(headless::MixToClock());
  ASSERT_EQ(left.size(), 1323u - 441u);
  EXPECT_EQ(Onsets(left), (std::vector<int>{0, 904 - 441}));
  EXPECT_EQ(left[904 - 441], 300) << "both notes of one time start on one frame";
  Start(7);
  EXPECT_EQ(Left(headless::MixFrames(1))[0], 7);
}

TEST_F(ScheduledStart, StopScheduledDropsOnlyChannelsStillWaiting) {
  StartChannelsAt(1'000'000);  // frame 44
  TChannel early = Start(100);
  StartChannelsAt(2'000'000);  // frame 88
  headless::ClearChannelCalls();
  TChannel late = Start(1000);
  const int lateId = headless::ChannelCalls().front().channel;
  StartChannelsAt(0);
  TSound loop = LoadSound(Mono({5}), 1);
  TChannel now = PlaySound(loop);
  const auto first = Left(headless::MixFrames(60));
  EXPECT_EQ(first[44], 105);
  headless::ClearChannelCalls();
  StopScheduledChannels();
  EXPECT_EQ(ChannelPlaying(late), 0);
  EXPECT_EQ(ChannelPlaying(now), 1);
  ASSERT_EQ(headless::ChannelCalls().size(), 1u);
  EXPECT_EQ(headless::ChannelCalls()[0].kind, headless::ChannelCall::Stop);
  EXPECT_EQ(headless::ChannelCalls()[0].channel, lateId);
  const auto rest = Left(headless::MixFrames(60));
  EXPECT_EQ(rest[88 - 60], 5) << "the dropped note never sounds";
}

}  // namespace
