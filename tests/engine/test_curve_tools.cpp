// Function curves applied to a voice, the loop crossfade into SampleLoop, and sequence-step edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "fresh_state.h"
#include "headless.h"

namespace {

class CurveToolsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SongModuleInit();
    FreshEngineState();
  }
  // Slot 0 becomes a voice of `length` samples, all `value`.
  static void Voice(int length, int value) {
    SampleCurrentVoice = 0;
    SampleCreate("Untitled", "Untitled", length);
    std::fill_n(AudioPtr[0], length, static_cast<int16_t>(value));
  }
  static void Curve(int row, float value) { std::fill_n(SongFunction[row], 128, value); }
};

TEST_F(CurveToolsTest, VolumeShape) {
  struct Case {
    const char* what;
    float point;
    int sample, first, last;
    int wantInside, wantOutside;
  } cases[] = {
      {"flat silences", 0.0f, 1000, 0, 6143, 0, 1000},
      {"unity keeps", 1.0f, 1000, 0, 6143, 1000, 1000},
      {"truncates toward zero", 0.5f, -1, 0, 6143, 0, -1},
      {"half", 0.5f, -1001, 128, 255, -500, -1001},
      {"above unity saturates, never flips", 32768.0f / 32767.0f, -32768, 0, 6143, -32768, -32768},
      {"above unity saturates upwards", 2.0f, 20000, 0, 6143, 32767, 20000},
  };
  for (const Case& c : cases) {
    Voice(6144, c.sample);
    Curve(3, c.point);
    SongVoiceVolumeFunction(0, 3, c.first, c.last);
    EXPECT_EQ(AudioPtr[0][c.first], c.wantInside) << c.what;
    EXPECT_EQ(AudioPtr[0][c.last], c.wantInside) << c.what;
    if (c.first > 0) {
      EXPECT_EQ(AudioPtr[0][c.first - 1], c.wantOutside) << c.what;
    }
    if (c.last < 6143) {
      EXPECT_EQ(AudioPtr[0][c.last + 1], c.wantOutside) << c.what;
    }
  }
  Voice(6144, 32767);
  Curve(3, 32768.0f / 32767.0f);
  SongVoiceVolumeFunction(0, 3, 0, 6143);
  EXPECT_EQ(AudioPtr[0][100], 32767);
}

TEST_F(CurveToolsTest, VolumeShapeUsesOnePointPerSegmentAndStopsAtTheCurveEnd) {
  Voice(20000, 1000);
  SongVoiceVolumeFunction(0, SongFunctionRamp, 0, 19999);
  EXPECT_EQ(AudioPtr[0][127], 0);
  EXPECT_EQ(AudioPtr[0][128], static_cast<int>(1000 * SongFunction[17][1]));
  EXPECT_EQ(AudioPtr[0][16383], 1000);
  EXPECT_EQ(AudioPtr[0][16384], 1000);  // no curve point here
  EXPECT_EQ(AudioPtr[0][19999], 1000);
}

TEST_F(CurveToolsTest, RangesAreCutToTheVoice) {
  Voice(200, 1000);  // not a whole number of segments
  struct Case {
    int func, first, last;
  } cases[] = {{16, -1, -1}, {16, 300, 500}, {16, 150, 100000}, {16, -50, 10}, {99, 0, 199}, {-1, 0, 199}};
  for (const Case& c : cases) {
    SongVoiceVolumeFunction(0, c.func, c.first, c.last);
    SongVoiceNormalizeFunction(0, c.func, c.first, c.last);
  }
  for (int i = 0; i < 200; ++i) {
    int want = (i >= 150 || i <= 10) ? 0 : 1000;
    ASSERT_EQ(AudioPtr[0][i], want) << i;
  }
  for (int voice : {3, -1, 8}) {  // an empty slot, or no slot at all
    SongVoiceVolumeFunction(voice, 16, 0, 10);
    SongVoiceNormalizeFunction(voice, 2, 0, 10);
  }
}

TEST_F(CurveToolsTest, NormalisingShape) {
  Voice(6144, 1000);
  SongVoiceNormalizeFunction(0, SongFunctionRamp, 0, 6143);  // maximum 1.0: nothing
  SongVoiceNormalizeFunction(0, SongFunctionFlat, 0, 6143);  // maximum 0.0: nothing
  SongVoiceNormalizeFunction(0, 23, 0, 6143);
  EXPECT_EQ(AudioPtr[0][0], 1000);
  EXPECT_EQ(AudioPtr[0][6143], 1000);

  Curve(2, 0.25f);
  SongFunction[2][1] = 0.5f;  // maximum 0.5: the curve is rescaled to peak 1.0
  SongFunction[2][2] = -0.5f;
  SongVoiceNormalizeFunction(0, 2, 0, 6143);
  EXPECT_EQ(AudioPtr[0][0], 500);
  EXPECT_EQ(AudioPtr[0][128], 1000);
  EXPECT_EQ(AudioPtr[0][256], -1000);
  EXPECT_EQ(AudioPtr[0][6143], 500);

  Voice(6144, 30000);
  Curve(2, 1.5f);
  SongFunction[2][0] = 2.0f;
  SongVoiceNormalizeFunction(0, 2, 0, 6143);
  EXPECT_EQ(AudioPtr[0][0], 30000);
  EXPECT_EQ(AudioPtr[0][128], 22500);

  // A curve whose peak is tiny gives its negative points an enormous gain: saturated, not overflowed.
  Voice(6144, 1000);
  Curve(2, -1.0f);
  SongFunction[2][0] = 1e-30f;
  SongVoiceNormalizeFunction(0, 2, 0, 6143);
  EXPECT_EQ(AudioPtr[0][0], 1000);
  EXPECT_EQ(AudioPtr[0][128], -32768);
}

class CrossfadeTest : public CurveToolsTest {
 protected:
  void SetUp() override {
    CurveToolsTest::SetUp();
    SampleCreate("Untitled", "Untitled", 65536);
    for (int i = 0; i < 65536; ++i) AudioPtr[0][i] = static_cast<int16_t>((i * 7) % 30000 - 15000);
  }
  static void MakeLoop(int frames) {
    SampleLoop = CreateAudioSample(frames, 44100, 2);
    SampleLoopPtr = SampleLoop->samples;
  }
  static int V(int i) { return AudioPtr[0][i]; }
};

TEST_F(CrossfadeTest, TenPercentOfTenThousand) {
  MakeLoop(10000);
  const int start = 1000;
  SongLoopCrossfade(0, start, start + 11000, 100);
  const int x = 999;  // 0.01 as a float is just below 0.01
  const float* F = SongFunction[22];
  const float p = x / 127.0f;
  for (int j = 0; j < 10000 - x - 1; ++j) ASSERT_EQ(SampleLoopPtr[j], V(start + x + j)) << j;
  for (int j = 0; j <= x; ++j) {
    int k = std::clamp(static_cast<int>(j / p), 0, 127);
    int A = V(start + x + 9000 + j);
    int B = V(start + j);
    ASSERT_EQ(SampleLoopPtr[9000 + j], static_cast<int>(B * F[k]) + static_cast<int>(A * F[127 - k])) << j;
  }
  // The seam: the buffer's end has faded into the material just before its own start.
  EXPECT_NEAR(SampleLoopPtr[9999], V(start + x), 10);
  EXPECT_NEAR(SampleLoopPtr[9000], V(start + x + 9000), 10);
}

TEST_F(CrossfadeTest, ZeroLengthIsAPlainCopy) {
  MakeLoop(500);
  SongLoopCrossfade(0, 300, 800, 0);
  for (int j = 0; j < 500; ++j) ASSERT_EQ(SampleLoopPtr[j], V(300 + j)) << j;
}

TEST_F(CrossfadeTest, NothingForAnInvertedLoopAnEmptySlotOrNoBuffer) {
  MakeLoop(500);
  SongLoopCrossfade(0, 800, 300, 100);
  SongLoopCrossfade(4, 300, 800, 100);
  EXPECT_EQ(*std::max_element(SampleLoopPtr, SampleLoopPtr + 500), 0);
  SampleLoop = nullptr;
  SampleLoopPtr = nullptr;
  SongLoopCrossfade(0, 300, 800, 100);
}

TEST_F(CrossfadeTest, ReadsNothingPastTheVoice) {
  MakeLoop(1000);
  SongLoopCrossfade(0, 65000, 65535, 500);  // the buffer reaches past the voice's end
  const int x = static_cast<int>(500 / 10.0 * 1000 * 0.01f);
  EXPECT_EQ(SampleLoopPtr[0], V(65000 + x));
  EXPECT_EQ(SampleLoopPtr[535 - x], V(65535));
  EXPECT_EQ(SampleLoopPtr[536 - x], 0);
}

// A voice as a file may leave it: its own rate and channels, installed in `slot`.
TAudioSample InstallVoice(int slot, int frames, int hertz, int format) {
  TAudioSample s = CreateAudioSample(frames, hertz, format);
  Sample[slot] = s;
  AudioPtr[slot] = s->samples;
  SampleOk[slot] = 1;
  return s;
}

// A stereo voice is crossfaded frame by frame: each channel of its loop buffer is what the mono
// crossfade makes of that channel alone, so the channels neither mix nor slide against each other.
TEST_F(CrossfadeTest, StereoFramesFadeEveryChannelAlike) {
  constexpr int kFrames = 65536;
  // Two unlike channels; the left one is slot 0's voice.
  std::vector<int16_t> channel[2];
  for (int i = 0; i < kFrames; ++i) {
    channel[0].push_back(AudioPtr[0][i]);
    channel[1].push_back(static_cast<int16_t>((i * 13) % 24000 - 12000));
  }
  struct Case {
    const char* what;
    int start, end, crossfade, frames;
  } cases[] = {
      {"10% of 10000", 1000, 12000, 100, 10000},
      {"no crossfade", 300, 800, 0, 500},
      {"half, past the voice's end", 65000, 65535, 500, 1000},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> want(static_cast<size_t>(c.frames) * 2);
    for (int ch = 0; ch < 2; ++ch) {
      std::copy(channel[ch].begin(), channel[ch].end(), AudioPtr[0]);
      MakeLoop(c.frames);
      SongLoopCrossfade(0, c.start, c.end, c.crossfade);
      for (int j = 0; j < c.frames; ++j) want[2 * j + ch] = SampleLoopPtr[j];
    }
    TAudioSample stereo = InstallVoice(1, kFrames, 48000, SF_STEREO16LE);
    for (int i = 0; i < kFrames; ++i)
      for (int ch = 0; ch < 2; ++ch) stereo->samples[2 * i + ch] = channel[ch][i];
    SampleLoop = CreateAudioSample(c.frames, 48000, SF_STEREO16LE);
    SampleLoopPtr = SampleLoop->samples;
    SongLoopCrossfade(1, c.start, c.end, c.crossfade);
    ASSERT_EQ(std::vector<int16_t>(SampleLoopPtr, SampleLoopPtr + 2 * c.frames), want) << c.what;
  }
}

// The buffer is made like the voice; one of another channel count is left as it was rather than
// filled with frames cut or read across channels.
TEST_F(CrossfadeTest, NothingIntoABufferOfAnotherLayout) {
  struct Case {
    const char* what;
    int voiceFormat, loopFormat;
  } cases[] = {{"stereo voice, mono buffer", SF_STEREO16LE, SF_MONO16LE},
               {"mono voice, stereo buffer", SF_MONO16LE, SF_STEREO16LE}};
  for (const Case& c : cases) {
    TAudioSample voice = InstallVoice(1, 4000, 44100, c.voiceFormat);
    const int words = 4000 * voice->Channels();
    std::fill_n(voice->samples, words, int16_t{1234});
    SampleLoop = CreateAudioSample(500, 44100, c.loopFormat);
    SampleLoopPtr = SampleLoop->samples;
    SongLoopCrossfade(1, 100, 600, 0);
    const int loopWords = 500 * SampleLoop->Channels();
    EXPECT_EQ(std::count(SampleLoopPtr, SampleLoopPtr + loopWords, 0), loopWords) << c.what;
  }
}

TEST_F(CurveToolsTest, SequenceStepEdits) {
  SongSequenceLength[2] = 20;
  SongSequenceName[2] = "Verse";
  for (int lane = 0; lane < 4; ++lane) {
    SongSequencePosition[2][5][lane] = static_cast<uint8_t>(lane + 1);
    for (int t = 0; t < 8; ++t) SongSequenceMute[2][5][lane][t] = (t + lane) % 2;
  }
  SongSequenceStepCopy(2, 9, 5);
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(SongSequencePosition[2][9][lane], lane + 1);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(SongSequenceMute[2][9][lane][t], (t + lane) % 2);
  }
  EXPECT_EQ(SongSequenceLength[2], 20);
  EXPECT_EQ(SongSequenceName[2], "Verse");
  EXPECT_EQ(SongSequencePosition[3][9][0], 255);

  SongClearMute(2, 9, 1);
  for (int t = 0; t < 8; ++t) EXPECT_EQ(SongSequenceMute[2][9][1][t], 0);
  EXPECT_EQ(SongSequenceMute[2][9][0][1], 1);
  EXPECT_EQ(SongSequencePosition[2][9][1], 2);

  SongClearStep(2, 9);
  for (int lane = 0; lane < 4; ++lane) {
    EXPECT_EQ(SongSequencePosition[2][9][lane], 255);
    for (int t = 0; t < 8; ++t) EXPECT_EQ(SongSequenceMute[2][9][lane][t], 0);
  }
  EXPECT_EQ(SongSequencePosition[2][5][0], 1);

  // Out-of-range steps are ignored rather than written somewhere else.
  SongSequenceStepCopy(2, 32, 5);
  SongSequenceStepCopy(2, 5, -1);
  SongClearStep(32, 0);
  SongClearMute(2, 5, 4);
  EXPECT_EQ(SongSequencePosition[2][5][3], 4);
}

}  // namespace
