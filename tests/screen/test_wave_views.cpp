// Segment, source, whole-voice and range views on the headless draw list: the guards that leave the
// frame alone, the exact end points of a known segment, the veiled envelope mode, the selection band
// and zero bars of the range view, and the globals the painters borrow coming back unchanged.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/layout.h"
#include "screen/wave_views.h"

using headless::DrawCall;

namespace {

class WaveViews : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SongModuleInit();
    SampleSetup();
    DataModuleInit();
    UISetWindow(800, 600);
    DataSetup();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColMed (0,175,0)
    UICurrentControlPage = -1;
    UICurrentSegment = 0;
    SampleCurrentVoice = 0;
    SampleSource = 0;
    SampleSourceVoice = 0;
    headless::ClearDrawCalls();
  }
  void TearDown() override {
    SampleSetup();
    UICurrentSegment = 0;
    UICurrentControlPage = -1;
    SampleCurrentVoice = 0;
    SampleSource = 0;
    SampleSourceVoice = 0;
  }

  // A mono voice of `frames` samples in slot `voice`, sample i = fill(i).
  template <class F>
  static void MakeVoice(int voice, int frames, F fill) {
    int keep = SampleCurrentVoice;
    SampleCurrentVoice = voice;
    SampleCreate("test", "test", frames);
    SampleCurrentVoice = keep;
    for (int i = 0; i < frames; i++) AudioPtr[voice][i] = static_cast<int16_t>(fill(i));
  }
  static void MakeVoice(int voice, int frames) {
    MakeVoice(voice, frames, [](int i) { return (i % 97) * 300 - 14000; });
  }

  static TControl View(int kind, int mode) {
    TControl c;
    c.Control = kind;
    c.X = 50;
    c.Y = 40;
    c.Width = 258;  // horizontal step of the segment views: 2.0
    c.Height = 20;  // half 8, scale 4095
    c.n_Pos = mode;
    c.n_Min = -1;
    c.n_Max = -1;
    c.Enabled = 1;
    return c;
  }

  static std::vector<DrawCall> Lines(int r, int g, int b) {
    std::vector<DrawCall> out;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == DrawCall::Line && d.r == r && d.g == g && d.b == b) out.push_back(d);
    return out;
  }
  // The frame alone: one black fill, the four sides and the centre line in UICol.
  static bool FrameOnly(const TControl& c) {
    const auto& calls = headless::DrawCalls();
    if (calls.size() != 6) return false;
    if (calls[0].kind != DrawCall::Rect || calls[0].x != c.X || calls[0].x2 != c.Width - 1) return false;
    for (size_t i = 1; i < calls.size(); i++)
      if (calls[i].kind != DrawCall::Line || calls[i].r != 0 || calls[i].g != 255 || calls[i].b != 0) return false;
    return true;
  }
};

// ---- segment view --------------------------------------------------------------------------------------

TEST_F(WaveViews, SegmentViewGuardsDrawTheFrameOnly) {
  struct Case {
    const char* what;
    int mode, segment, height, voiceFrames, voice;
  } cases[] = {
      {"empty slot, current segment", 255, 0, 20, 0, 0},
      {"empty slot, envelope result", 252, 0, 20, 0, 0},
      {"empty slot, veiled envelope", 250, 0, 20, 0, 0},
      {"segment before segment 0", 253, 0, 20, 16384, 0},
      {"segment after segment 127 of a longer voice", 254, 127, 20, 65536, 0},
      {"current segment outside 0..127", 255, 128, 20, 65536, 0},
      {"current segment negative", 255, -1, 20, 65536, 0},
      {"segment past the voice's end", 255, 60, 20, 6144, 0},
      {"numbered segment past the end", 200, 0, 20, 6144, 0},
      {"mode above 255", 256, 0, 20, 16384, 0},
      {"negative mode", -1, 0, 20, 16384, 0},
      {"view 5 pixels high", 255, 0, 5, 16384, 0},
      {"view 4 pixels high", 255, 0, 4, 16384, 0},
      {"view 0 pixels high", 255, 0, 0, 16384, 0},
      {"current voice outside the slots", 255, 0, 20, 16384, 9},
  };
  for (const Case& k : cases) {
    SampleSetup();
    if (k.voiceFrames > 0) MakeVoice(0, k.voiceFrames);
    SampleCurrentVoice = k.voice;
    UICurrentSegment = k.segment;
    TControl c = View(GuiWave2d, k.mode);
    c.Height = k.height;
    headless::ClearDrawCalls();
    UIDrawWave2d(c);
    EXPECT_TRUE(FrameOnly(c)) << k.what;
    EXPECT_EQ(c.n_Pos, k.mode) << k.what;
  }
}

TEST_F(WaveViews, SegmentViewPlotsEveryLineFromTheTruncatedEndOfTheLastToTheExactPoint) {
  // Segment 2: full positive scale first, then words read as two's complement.
  MakeVoice(0, 6144, [](int i) {
    int k = i - 256;
    if (k == 0) return 32767;
    if (k == 1) return static_cast<int>(static_cast<int16_t>(0xFFFF));
    if (k == 2) return static_cast<int>(static_cast<int16_t>(0x8000));
    return k * 100;
  });
  TControl c = View(GuiWave2d, 2);
  UIDrawWave2d(c);
  auto red = Lines(255, 0, 0);
  ASSERT_EQ(red.size(), 127u);
  const float yc = 40 + 10;
  auto y = [&](int v) { return yc - static_cast<float>(v) / 4095.0f; };
  // The pen starts at the truncated first point: 32767 lies about 8.002 pixels above the centre.
  EXPECT_FLOAT_EQ(red[0].x, 51);
  EXPECT_FLOAT_EQ(red[0].y, std::trunc(y(32767)));
  EXPECT_NEAR(yc - y(32767), 8.002f, 0.001f);
  EXPECT_FLOAT_EQ(red[0].x2, 53);
  EXPECT_FLOAT_EQ(red[0].y2, y(-1));  // 0xFFFF is -1: one unit below the centre
  EXPECT_FLOAT_EQ(red[1].x, 53);
  EXPECT_FLOAT_EQ(red[1].y, std::trunc(y(-1)));
  EXPECT_FLOAT_EQ(red[1].y2, y(-32768));  // 0x8000 is -32768
  for (int i = 3; i < 128; i++) {
    EXPECT_FLOAT_EQ(red[i - 1].x2, 51.0f + i * 2.0f) << i;
    EXPECT_FLOAT_EQ(red[i - 1].y2, y(i * 100)) << i;
    EXPECT_FLOAT_EQ(red[i - 1].y, std::trunc(red[i - 2].y2)) << i;
    EXPECT_EQ(red[i - 1].lastPixel, 1);
  }
}

TEST_F(WaveViews, SegmentViewModesChooseTheirDataAndColour) {
  MakeVoice(0, 16384);
  UICurrentSegment = 5;
  for (int i = 0; i < 256; i++) SegmentVolumeClipPtr[i] = static_cast<int16_t>(i < 128 ? 1000 : -1000);
  struct Case {
    int mode;
    int r, g, b;
    float firstY;  // end of the first line: value of element 1 of what the mode shows
  } cases[] = {
      {255, 255, 0, 0, 50 - AudioPtr[0][5 * 128 + 1] / 4095.0f},
      {253, 0, 175, 0, 50 - AudioPtr[0][4 * 128 + 1] / 4095.0f},
      {254, 0, 175, 0, 50 - AudioPtr[0][6 * 128 + 1] / 4095.0f},
      {7, 255, 0, 0, 50 - AudioPtr[0][7 * 128 + 1] / 4095.0f},
      {251, 255, 100, 0, 50 + 1000 / 4095.0f},
      {252, 255, 100, 0, 50 - 1000 / 4095.0f},
  };
  for (const Case& k : cases) {
    headless::ClearDrawCalls();
    TControl c = View(GuiWave2d, k.mode);
    UIDrawWave2d(c);
    auto lines = Lines(k.r, k.g, k.b);
    ASSERT_EQ(lines.size(), 127u) << k.mode;
    EXPECT_FLOAT_EQ(lines[0].y2, k.firstY) << k.mode;
  }
}

TEST_F(WaveViews, VeiledEnvelopeShowsTheSourceUnderADimmedFrameAndTheResultOnTopThenRestoresTheMode) {
  MakeVoice(0, 16384);
  for (int i = 0; i < 256; i++) SegmentVolumeClipPtr[i] = static_cast<int16_t>(i < 128 ? 2000 : -3000);
  TControl c = View(GuiWave2d, 250);
  UIDrawWave2d(c);
  EXPECT_EQ(c.n_Pos, 250);
  const auto& calls = headless::DrawCalls();
  int veil = -1, firstResult = -1, lastSource = -1;
  for (size_t i = 0; i < calls.size(); i++) {
    const DrawCall& d = calls[i];
    if (d.kind == DrawCall::Rect && d.alpha == 0.65f) veil = static_cast<int>(i);
    if (d.kind == DrawCall::Line && d.r == 255 && d.g == 100) {
      if (d.y2 < 50 && firstResult < 0) firstResult = static_cast<int>(i);
      if (d.y2 > 50) lastSource = static_cast<int>(i);
    }
  }
  ASSERT_GE(veil, 0);
  EXPECT_LT(lastSource, veil);
  EXPECT_GT(firstResult, veil);
  EXPECT_EQ(Lines(255, 100, 0).size(), 254u);
  EXPECT_FLOAT_EQ(GetAlpha(), 1.0f);
}

TEST_F(WaveViews, SegmentCutByTheEndOfTheVoiceShowsItsExistingPart) {
  MakeVoice(0, 128 + 72);
  TControl c = View(GuiWave2d, 1);
  UIDrawWave2d(c);
  EXPECT_EQ(Lines(255, 0, 0).size(), 71u);  // samples 1..71 of the segment
}

TEST_F(WaveViews, AnEightBitOrStereoBufferIsReadOnlyAsFarAsItsWords) {
  // 256 frames of 8-bit mono hold 128 words: segment 0 is whole, segment 1 lies past the words.
  Sample[0] = CreateAudioSample(256, 44100, SF_MONO8);
  AudioPtr[0] = Sample[0]->samples;
  SampleOk[0] = 1;
  TControl c = View(GuiWave2d, 0);
  UIDrawWave2d(c);
  EXPECT_EQ(Lines(255, 0, 0).size(), 127u);
  headless::ClearDrawCalls();
  c.n_Pos = 1;
  UIDrawWave2d(c);
  EXPECT_TRUE(FrameOnly(c));
  // The whole-voice view spreads the 128 words, not the 256 frames, over its columns.
  headless::ClearDrawCalls();
  TControl w = View(GuiWave, 0);
  w.Width = 131;  // 128 columns
  UIDrawWave(w);
  EXPECT_EQ(Lines(255, 0, 0).size(), 128u);
}

// ---- source view ------------------------------------------------------------------------------------------

TEST_F(WaveViews, SourceViewShowsTheBuiltInWavesTheSourceSegmentOrTheWholeSourceVoice) {
  MakeVoice(0, 16384);
  MakeVoice(3, 6144, [](int i) { return i * 3 - 9000; });
  UICurrentSegment = 10;
  for (int source = 0; source < 4; source++) {
    SampleSource = source;
    headless::ClearDrawCalls();
    TControl c = View(GuiWaveSource, 0);
    UIDrawWaveSource(c);
    auto red = Lines(255, 0, 0);
    ASSERT_EQ(red.size(), 127u) << source;
    EXPECT_FLOAT_EQ(red[0].y2, 50 - STSource[source][1] / 4095.0f) << source;
  }
  SampleSource = 4;
  SampleSourceVoice = 3;
  headless::ClearDrawCalls();
  TControl c = View(GuiWaveSource, 0);
  UIDrawWaveSource(c);
  auto red = Lines(255, 0, 0);
  ASSERT_EQ(red.size(), 127u);
  EXPECT_FLOAT_EQ(red[0].y2, 50.0f - static_cast<float>((10 * 128 + 1) * 3 - 9000) / 4095.0f);

  // The whole source voice borrows the whole-voice view: one line per column, the current voice
  // unchanged afterwards.
  SampleSource = 5;
  headless::ClearDrawCalls();
  UIDrawWaveSource(c);
  EXPECT_EQ(Lines(255, 0, 0).size(), static_cast<size_t>(c.Width - 3));
  EXPECT_EQ(SampleCurrentVoice, 0);
}

TEST_F(WaveViews, SourceViewGuardsDrawTheFrameOnly) {
  struct Case {
    const char* what;
    int source, sourceVoice, segment, currentFrames, sourceFrames, height;
  } cases[] = {
      {"built-in wave, empty current slot", 0, 0, 0, 0, 0, 20},
      {"source voice slot empty", 4, 3, 0, 16384, 0, 20},
      {"whole source voice slot empty", 5, 3, 0, 16384, 0, 20},
      {"source voice segment past the source voice's end", 4, 3, 60, 16384, 6144, 20},
      {"source number 6", 6, 3, 0, 16384, 6144, 20},
      {"source number -1", -1, 3, 0, 16384, 6144, 20},
      {"source voice 8", 4, 8, 0, 16384, 6144, 20},
      {"whole source voice -1", 5, -1, 0, 16384, 6144, 20},
      {"view 5 pixels high", 0, 0, 0, 16384, 6144, 5},
      {"segment outside 0..127", 4, 3, 128, 16384, 65536, 20},
  };
  for (const Case& k : cases) {
    SampleSetup();
    if (k.currentFrames) MakeVoice(0, k.currentFrames);
    if (k.sourceFrames) MakeVoice(3, k.sourceFrames);
    SampleCurrentVoice = 0;
    SampleSource = k.source;
    SampleSourceVoice = k.sourceVoice;
    UICurrentSegment = k.segment;
    TControl c = View(GuiWaveSource, 0);
    c.Height = k.height;
    headless::ClearDrawCalls();
    UIDrawWaveSource(c);
    EXPECT_TRUE(FrameOnly(c)) << k.what;
    EXPECT_EQ(SampleCurrentVoice, 0) << k.what;
  }
  // The whole source voice is drawn even while the current slot is empty.
  SampleSetup();
  MakeVoice(3, 6144);
  SampleSource = 5;
  SampleSourceVoice = 3;
  headless::ClearDrawCalls();
  TControl c = View(GuiWaveSource, 0);
  UIDrawWaveSource(c);
  EXPECT_FALSE(Lines(255, 0, 0).empty());
  EXPECT_EQ(SampleCurrentVoice, 0);
}

// ---- whole-voice and range views -----------------------------------------------------------------------------

TEST_F(WaveViews, WholeVoiceViewSpreadsTheVoiceOverItsColumnsWithoutReadingPastTheEnd) {
  MakeVoice(0, 6144, [](int i) { return i == 6143 ? 12345 : 0; });
  TControl c = View(GuiWave, 0);
  c.Width = 131;  // 128 columns, 48 samples each
  UIDrawWave(c);
  auto red = Lines(255, 0, 0);
  ASSERT_EQ(red.size(), 128u);
  for (size_t i = 0; i < red.size(); i++) {
    EXPECT_FLOAT_EQ(red[i].x, 51 + i);
    EXPECT_FLOAT_EQ(red[i].x2, 52 + i);
  }
  // The last column falls on the index equal to the length: it shows the last sample.
  EXPECT_FLOAT_EQ(red.back().y2, 50.0f - 12345 / 4095.0f);
}

TEST_F(WaveViews, RangeViewBandsTheSelectionAndBlackensTheWaveInsideIt) {
  MakeVoice(0, 16384, [](int i) { return (i % 50) * 100 + 1; });
  TControl c = View(GuiWaveTrue, 0);
  c.Width = 403;  // 400 columns
  c.Height = 100;
  c.n_Min = 1000;
  c.n_Max = 1100;  // step 0.25: each sample spans four columns
  c.thumbX = 20;
  c.thumbY = 30;  // loop part 1020..1070
  UIDrawWaveTrue(c, c.n_Min, c.n_Max);
  auto band = Lines(0, 175, 0);
  auto black = Lines(0, 0, 0);
  auto red = Lines(255, 0, 0);
  EXPECT_EQ(black.size() + red.size(), 400u);
  EXPECT_EQ(band.size(), black.size());
  // Column i has pos 1000 + (i + 1) / 4 after its step: inside 1020..1070 for i = 79 .. 279.
  EXPECT_EQ(band.size(), 201u);
  EXPECT_FLOAT_EQ(band.front().x, 50 + 1 + 79);
  EXPECT_FLOAT_EQ(band.front().y, 42);
  EXPECT_FLOAT_EQ(band.front().y2, 138);
  // Four columns per sample: the wave's end points repeat each sample value four times.
  EXPECT_FLOAT_EQ(red[0].y2, 90.0f - static_cast<float>((1000 % 50) * 100 + 1) / (32767 / 48));
  EXPECT_FLOAT_EQ(red[3].y2, 90.0f - static_cast<float>((1001 % 50) * 100 + 1) / (32767 / 48));
  // Bars before wave: the view flushes no line batch per column.
  const auto& calls = headless::DrawCalls();
  size_t lastBand = 0, firstWave = calls.size();
  for (size_t i = 0; i < calls.size(); i++) {
    if (calls[i].kind != DrawCall::Line) continue;
    if (calls[i].g == 175) lastBand = i;
    if ((calls[i].r == 255 || (calls[i].r == 0 && calls[i].g == 0 && calls[i].b == 0)) && firstWave == calls.size())
      firstWave = i;
  }
  EXPECT_LT(lastBand, firstWave);
}

TEST_F(WaveViews, ZeroSamplesGetBlueBarsOnTheLoopPageOnly) {
  MakeVoice(0, 6144, [](int i) { return i % 2 == 0 ? 0 : 500; });
  TControl c = View(GuiWaveTrue, 0);
  c.Width = 103;  // 100 columns, one sample each
  c.n_Min = 0;
  c.n_Max = 100;
  for (int page : {28, 34}) {
    UICurrentControlPage = page;
    headless::ClearDrawCalls();
    UIDrawWaveTrue(c, c.n_Min, c.n_Max);
    // Column i reads sample i: the even ones are zero.
    EXPECT_EQ(Lines(0, 0, 255).size(), page == 34 ? 50u : 0u) << page;
  }
}

TEST_F(WaveViews, RangeViewGuardsDrawTheFrameOnly) {
  struct Case {
    const char* what;
    int frames, from, to, width, height;
  } cases[] = {
      {"empty slot", 0, 0, 100, 103, 20},
      {"no selection", 6144, -1, -1, 103, 20},
      {"range past the end", 6144, 7000, 8000, 103, 20},
      {"view 3 pixels wide", 6144, 0, 100, 3, 20},
      {"view 5 pixels high", 6144, 0, 100, 103, 5},
  };
  for (const Case& k : cases) {
    SampleSetup();
    if (k.frames) MakeVoice(0, k.frames);
    TControl c = View(GuiWaveTrue, 0);
    c.Width = k.width;
    c.Height = k.height;
    headless::ClearDrawCalls();
    UIDrawWaveTrue(c, k.from, k.to);
    EXPECT_TRUE(FrameOnly(c)) << k.what;
  }
  // Extreme selection fields (trims far past the ends) draw without overflow.
  SampleSetup();
  MakeVoice(0, 6144);
  {
    TControl c = View(GuiWaveTrue, 0);
    c.Width = 103;
    c.n_Min = INT_MIN;
    c.n_Max = INT_MAX;
    c.thumbX = INT_MIN;
    c.thumbY = INT_MIN;
    headless::ClearDrawCalls();
    UIDrawWaveTrue(c, INT_MIN, INT_MAX);
    EXPECT_EQ(Lines(255, 0, 0).size() + Lines(0, 0, 0).size(), 100u);
  }
  // A range reaching outside on one side shows the voice's edge sample there, never memory beyond.
  SampleSetup();
  MakeVoice(0, 6144);
  TControl c = View(GuiWaveTrue, 0);
  c.Width = 103;
  headless::ClearDrawCalls();
  UIDrawWaveTrue(c, -50, 50);
  EXPECT_EQ(Lines(255, 0, 0).size() + Lines(0, 0, 0).size(), 100u);
}

TEST_F(WaveViews, ColourLerpTruncatesEachChannelWithoutClamping) {
  TColor a, b;
  a.Set(0, 100, 255);
  b.Set(255, 0, 100);
  SetColLerp(a, b, 0.5f);
  EXPECT_EQ(UIColLerp.r, 127);
  EXPECT_EQ(UIColLerp.g, 50);
  EXPECT_EQ(UIColLerp.b, 177);
  SetColLerp(a, b, 2.0f);
  EXPECT_EQ(UIColLerp.r, 510);
  EXPECT_EQ(UIColLerp.g, -100);
}

}  // namespace
