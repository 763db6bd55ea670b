// Additive synthesis of segments, checked against sums computed here independently of the engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "engine/sample.h"
#include "headless.h"

namespace {

// SampleClip is set to 0, the mode the tests call fit, so a test that does not choose a mode runs
// in fit.
class SynthesisTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleModuleInit();
    SampleSetup();
    SampleClip = 0;
  }

  // SampleCreate fills the slot named by SampleCurrentVoice, so the slot is chosen first; a failed
  // ASSERT here returns only from this helper, not from the test.
  static void MakeVoice(int slot, int length) {
    SampleCurrentVoice = slot;
    SampleCreate("Untitled", "Untitled", length);
    ASSERT_EQ(SampleOk[slot], 1);
  }

  // A segment is 128 words starting at seg*128; nothing checks the bounds, so the caller must keep
  // the segment inside the voice.
  static std::vector<int16_t> Segment(int voice, int seg) {
    return std::vector<int16_t>(AudioPtr[voice] + seg * 128, AudioPtr[voice] + seg * 128 + 128);
  }

  static void Fill(int voice, int seg, int16_t value) {
    std::fill(AudioPtr[voice] + seg * 128, AudioPtr[voice] + seg * 128 + 128, value);
  }

  // The plain sum, written out here apart from the engine: acc = sum over h of wave((h*i) mod 127) * level(h), / 256.
  static std::vector<int64_t> Sums(const int* wave, const int* levels) {
    std::vector<int64_t> v(128);
    for (int i = 0; i < 128; i++) {
      int64_t acc = 0;
      // The wave repeats every 127 points, so for h=1 the index at i=127 wraps to 0, and levels[0]
      // is never read; dividing the int64 sum by 256 truncates toward zero for negative sums.
      for (int h = 1; h <= 48; h++) acc += static_cast<int64_t>(wave[(h * i) % 127]) * levels[h];
      v[i] = acc / 256;
    }
    return v;
  }
};

TEST_F(SynthesisTest, AllLevelsZeroGiveSilenceInEveryMode) {
  MakeVoice(0, 6144);
  for (int mode = 0; mode <= 2; mode++) {
    SampleClip = mode;
    // Refilling the segment with 1234 before each mode shows that the segment is rewritten to
    // zero, not left alone.
    Fill(0, 7, 1234);
    SampleCompute(0, 7, 0, 0);
    for (int16_t s : Segment(0, 7)) ASSERT_EQ(s, 0) << "mode " << mode;
  }
}

TEST_F(SynthesisTest, FirstHarmonicOverTheSine) {
  MakeVoice(0, 6144);
  SampleHarmonics[0][3][1] = 255;
  SampleCompute(0, 3, 0, 0);
  std::vector<int16_t> seg = Segment(0, 3);
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], STSource[0][i % 127] * 255 / 256) << i;
  // Given the assert above, 32638 at index 32 can only be 32767*255/256 truncated (8355585/256 =
  // 32638.98), the full-scale peak of the wave.
  EXPECT_EQ(seg[1], 1610);
  EXPECT_EQ(seg[32], 32638);
  EXPECT_EQ(*std::max_element(seg.begin(), seg.end()), 32638);
  EXPECT_EQ(seg[127], 0) << "index 127 wraps to the wave's start";
}

TEST_F(SynthesisTest, SecondHarmonicOverTheSquare) {
  MakeVoice(0, 6144);
  SampleHarmonics[0][0][2] = 255;
  SampleCompute(0, 0, 1, 0);
  std::vector<int16_t> seg = Segment(0, 0);
  // Harmonic 2 reads (2i) mod 127, so the square repeats twice per segment: i=31 reads point 62
  // and gives the positive level, while i=32 reads point 64 and gives the negative one.
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], (2 * i) % 127 < 64 ? 32639 : -32639) << i;
}

TEST_F(SynthesisTest, HarmonicIndexZeroIsNotRead) {
  MakeVoice(0, 6144);
  SampleHarmonics[0][0][0] = 255;
  // The level stored at index 0 would have sounded, yet the 77s are replaced by zeros, so
  // computing still rewrites the whole segment.
  Fill(0, 0, 77);
  SampleCompute(0, 0, 1, 0);
  for (int16_t s : Segment(0, 0)) ASSERT_EQ(s, 0);
}

// Every harmonic at full level over the square overflows; each mode brings it into 16 bits its own way.
TEST_F(SynthesisTest, OverflowModesWithAllHarmonicsOverTheSquare) {
  MakeVoice(0, 6144);
  for (int h = 1; h <= 48; h++) SampleHarmonics[0][9][h] = 255;
  std::vector<int64_t> v = Sums(STSource[1], SampleHarmonics[0][9]);
  int64_t peak = 0;
  for (int64_t x : v) peak = std::max<int64_t>(peak, std::llabs(x));
  // Without overflow, fit would have nothing to scale and the comparisons below would test
  // nothing.
  ASSERT_GT(peak, 32767) << "the fixture must overflow";

  SampleClip = 0;  // Fit: one factor for the whole segment
  SampleCompute(0, 9, 1, 0);
  std::vector<int16_t> fit = Segment(0, 9);
  // The divisor is held as a 32-bit float, so the scaled samples are exact, not merely close.
  const float d = static_cast<float>(peak) / 32767.0f;
  int fitPeak = 0;
  for (int i = 0; i < 128; i++) {
    fitPeak = std::max(fitPeak, std::abs(static_cast<int>(fit[i])));
    // Casting to int truncates toward zero, as the engine's conversion must for the results to
    // match.
    ASSERT_EQ(fit[i], static_cast<int>(static_cast<float>(v[i]) / d)) << i;
  }
  // The peak sum divided by d lands on 32767 or just below it after float rounding and truncation,
  // so either value is accepted.
  EXPECT_TRUE(fitPeak == 32766 || fitPeak == 32767) << fitPeak;

  SampleClip = 1;  // Off: the low 16 bits, so overflow wraps
  SampleCompute(0, 9, 1, 0);
  std::vector<int16_t> off = Segment(0, 9);
  int wrapped = 0;
  for (int i = 0; i < 128; i++) {
    ASSERT_EQ(off[i], static_cast<int16_t>(static_cast<uint16_t>(v[i] & 0xffff))) << i;
    if (v[i] > 32767 || v[i] < -32768) wrapped++;
  }
  EXPECT_GT(wrapped, 0);

  SampleClip = 2;  // On: clamped at +-32767
  SampleCompute(0, 9, 1, 0);
  std::vector<int16_t> on = Segment(0, 9);
  // The clamp is symmetric, so -32768 never appears even though it fits in 16 bits.
  for (int i = 0; i < 128; i++) ASSERT_EQ(on[i], std::clamp<int64_t>(v[i], -32767, 32767)) << i;

  SampleClip = 3;  // no such mode: the segment keeps its samples
  // The segment is computed from the saw this time, so a mode that wrote anything would change it
  // from the clamped square.
  SampleCompute(0, 9, 0, 0);
  EXPECT_EQ(Segment(0, 9), on);
}

TEST_F(SynthesisTest, FitLeavesASegmentThatFitsUnchanged) {
  MakeVoice(0, 6144);
  SampleHarmonics[0][0][1] = 255;
  SampleHarmonics[0][0][3] = 10;
  // The sum of levels 255 and 10 stays within 16 bits, and fit must then neither scale it down nor
  // stretch it up to full scale.
  std::vector<int64_t> v = Sums(STSource[2], SampleHarmonics[0][0]);
  SampleCompute(0, 0, 2, 0);
  std::vector<int16_t> seg = Segment(0, 0);
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], v[i]) << i;
}

TEST_F(SynthesisTest, SawSourceMatchesIndependentSum) {
  MakeVoice(0, 6144);
  // The levels are 31 at harmonic 1, 36 at harmonic 6, and so on up to 76 at harmonic 46; the
  // harmonics in between stay at 0.
  for (int h = 1; h <= 48; h += 5) SampleHarmonics[0][4][h] = 30 + h;
  std::vector<int64_t> v = Sums(STSource[3], SampleHarmonics[0][4]);
  SampleClip = 1;
  SampleCompute(0, 4, 3, 0);
  std::vector<int16_t> seg = Segment(0, 4);
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], static_cast<int16_t>(static_cast<uint16_t>(v[i] & 0xffff))) << i;
}

// The spectrum of one period shows the ratio of the levels set on the faders.
TEST_F(SynthesisTest, SpectrumFollowsTheFaders) {
  MakeVoice(0, 6144);
  SampleHarmonics[0][0][1] = 255;
  SampleHarmonics[0][0][2] = 128;
  SampleCompute(0, 0, 0, 0);
  std::vector<int16_t> seg = Segment(0, 0);
  auto bin = [&](int k) {
    std::complex<double> sum = 0;
    // The transform runs over 127 points because that is the wave's period, and sample 127 only
    // repeats point 0; level 128 against 255 gives a ratio of about 0.502, and bin 3 shows that
    // nothing leaks into a harmonic that was not set.
    for (int n = 0; n < 127; n++)
      sum += static_cast<double>(seg[n]) * std::polar(1.0, -2.0 * std::numbers::pi * k * n / 127.0);
    return std::abs(sum);
  };
  EXPECT_NEAR(bin(2) / bin(1), 0.50, 0.01);
  EXPECT_LT(bin(3) / bin(1), 0.05);
}

TEST_F(SynthesisTest, VoiceSegmentSourceReadsTheSameSegmentOfTheSourceVoice) {
  MakeVoice(0, 6144);
  MakeVoice(1, 8192);
  for (int i = 0; i < 128; i++) AudioPtr[1][5 * 128 + i] = static_cast<int16_t>(i * 100 - 6400);
  // Index 3 of the source is read as a signed word; read unsigned it would be 32768 and change
  // every sum that uses it.
  AudioPtr[1][5 * 128 + 3] = -32768;  // read as a signed word
  SampleHarmonics[0][5][1] = 255;
  SampleHarmonics[0][5][3] = 64;
  int wave[128];
  for (int i = 0; i < 128; i++) wave[i] = AudioPtr[1][5 * 128 + i];
  std::vector<int64_t> v = Sums(wave, SampleHarmonics[0][5]);
  SampleClip = 2;
  // Source 4 reads the same segment number (5) from the voice in slot 1, named by the last
  // argument.
  SampleCompute(0, 5, 4, 1);
  std::vector<int16_t> seg = Segment(0, 5);
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], std::clamp<int64_t>(v[i], -32767, 32767)) << i;
}

// Reading its own segment: every read happens before the first write.
TEST_F(SynthesisTest, VoiceSegmentSourceOnItself) {
  MakeVoice(2, 6144);
  for (int i = 0; i < 128; i++) AudioPtr[2][128 + i] = static_cast<int16_t>((i * 517) % 20000 - 10000);
  SampleHarmonics[2][1][1] = 128;
  SampleHarmonics[2][1][2] = 200;
  int wave[128];
  // The expected sums are taken from a copy made before computing; if writes were interleaved with
  // reads, later samples would sum values that had already been replaced.
  for (int i = 0; i < 128; i++) wave[i] = AudioPtr[2][128 + i];
  std::vector<int64_t> v = Sums(wave, SampleHarmonics[2][1]);
  SampleClip = 1;
  SampleCompute(2, 1, 4, 2);
  std::vector<int16_t> seg = Segment(2, 1);
  for (int i = 0; i < 128; i++) ASSERT_EQ(seg[i], static_cast<int16_t>(static_cast<uint16_t>(v[i] & 0xffff))) << i;
}

TEST_F(SynthesisTest, WholeVoiceSourceMixesTheFirstSegments) {
  MakeVoice(0, 6144);
  MakeVoice(3, 6144);
  for (int s = 0; s < 48; s++)
    for (int i = 0; i < 128; i++) AudioPtr[3][s * 128 + i] = static_cast<int16_t>((s + 1) * 10 + i);
  SampleHarmonics[0][2][1] = 256 / 2;  // segment 0 at half
  SampleHarmonics[0][2][48] = 255;     // segment 47
  SampleClip = 1;
  SampleCompute(0, 2, 5, 3);
  std::vector<int16_t> seg = Segment(0, 2);
  for (int i = 0; i < 128; i++) {
    // With the whole-voice source, harmonic h adds sample i of segment h-1 of slot 3, not a wave
    // point; for i=0 that is (10*128 + 480*255)/256 = 123680/256 = 483.
    int64_t acc = static_cast<int64_t>(10 + i) * 128 + static_cast<int64_t>(480 + i) * 255;
    ASSERT_EQ(seg[i], acc / 256) << i;
  }
}

// A source voice of 24 segments: harmonics 25..48 would read past its end and add nothing.
TEST_F(SynthesisTest, WholeVoiceSourceShorterThanFortyEightSegments) {
  MakeVoice(0, 6144);
  MakeVoice(3, 24 * 128);
  for (int i = 0; i < 24 * 128; i++) AudioPtr[3][i] = 1000;
  for (int h = 1; h <= 48; h++) SampleHarmonics[0][1][h] = 256 - 1;
  SampleClip = 1;
  SampleCompute(0, 1, 5, 3);
  // Only the first 24 harmonics find a segment, so each sample is 24000*255/256 = 23906 after
  // truncation.
  for (int16_t s : Segment(0, 1)) ASSERT_EQ(s, 24 * 1000 * 255 / 256);
}

// When nothing is computed, the target keeps its samples.
TEST_F(SynthesisTest, CasesThatComputeNothing) {
  struct Case {
    const char* what;
    int targetLength, sourceLength;  // 0 = empty slot
    // Every case passes slot 1 as the source voice; only the cases with source 4 or 5 read it.
    int seg, source;
  } cases[] = {
      {"empty target", 0, 6144, 0, 0},
      {"segment past a short target", 6144, 65536, 50, 0},
      {"voice segment source from an empty slot", 6144, 0, 0, 4},
      {"whole voice source from an empty slot", 6144, 0, 0, 5},
      {"voice segment source shorter than the target segment", 65536, 6144, 60, 4},
      {"whole voice source shorter than the target segment", 65536, 6144, 60, 5},
      {"segment number past 127", 65536, 65536, 128, 0},
      {"negative segment", 6144, 6144, -1, 0},
  };
  for (const Case& c : cases) {
    SampleSetup();
    if (c.targetLength) MakeVoice(0, c.targetLength);
    if (c.sourceLength) MakeVoice(1, c.sourceLength);
    // Nonzero levels on every segment, with 321 in the target and 500 in the source, make any
    // computed output visible.
    for (int s = 0; s < 128; s++)
      for (int h = 1; h <= 48; h++) SampleHarmonics[0][s][h] = 100;
    if (c.sourceLength) std::fill(AudioPtr[1], AudioPtr[1] + c.sourceLength, 500);
    if (c.targetLength) std::fill(AudioPtr[0], AudioPtr[0] + c.targetLength, 321);
    SampleCompute(0, c.seg, c.source, 1);
    for (int i = 0; i < c.targetLength; i++) ASSERT_EQ(AudioPtr[0][i], 321) << c.what << " at " << i;
  }
}

// A stereo voice of 6144 frames holds 12288 interleaved words but only 48 segments of frames.
TEST_F(SynthesisTest, StereoVoiceSegmentsEndAtItsFrameCount) {
  struct Case {
    int seg;
    bool computed;
  } cases[] = {{47, true}, {48, false}, {95, false}};
  for (const Case& c : cases) {
    SampleSetup();
    // The voice is built directly as stereo and then registered with SampleSet, since the checks
    // below need the interleaved layout.
    Sample[0] = CreateAudioSample(6144, 44100, SF_STEREO16LE);
    ASSERT_TRUE(Sample[0]);
    AudioPtr[0] = Sample[0]->samples;
    SampleSet("stereo.wav", 0);
    ASSERT_EQ(SampleOk[0], 1);
    std::fill(AudioPtr[0], AudioPtr[0] + 2 * 6144, 321);
    SampleHarmonics[0][c.seg][1] = 255;
    SampleCompute(0, c.seg, 0, 0);
    // Segments 48 and 95 still lie inside the 12288 words, but not inside the 6144 frames, so they
    // are left at 321.
    EXPECT_EQ(AudioPtr[0][c.seg * 128 + 32], c.computed ? 32638 : 321) << "segment " << c.seg;
  }
}

// A built-in wave needs no source voice: composing in one slot works whatever the source slot holds.
TEST_F(SynthesisTest, BuiltInWavesNeedNoSourceVoice) {
  struct Case {
    const char* what;
    int sourceLength;
  } cases[] = {{"empty source slot", 0}, {"source shorter than the target", 6144}};
  for (const Case& c : cases) {
    SampleSetup();
    MakeVoice(2, 65536);
    if (c.sourceLength) MakeVoice(1, c.sourceLength);
    SampleHarmonics[2][100][1] = 255;
    // The source slot holds nothing, or only 48 segments, which is short of segment 100, yet the
    // sine is still computed because the built-in wave never reads the source voice.
    SampleCompute(2, 100, 0, 1);
    EXPECT_EQ(AudioPtr[2][100 * 128 + 32], 32638) << c.what;
  }
}

}  // namespace
