// The handle strips, the loop buffer view and the loop-point comparison, on the headless draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/graphics.h"
#include "screen/range_views.h"
#include "screen/ui_draw.h"
#include "screen/wave_views.h"

using headless::DrawCall;

namespace {

class RangeViews : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SampleModuleInit();
    SampleSetup();
    SongSetup();
    DataModuleInit();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColLo (0,95,0)
    SampleEndpoint = 0;
    SampleCurrentVoice = 0;
    SampleLoop = nullptr;
    SampleLoopPtr = nullptr;
    UICurrentControlPage = 34;
    headless::ClearDrawCalls();
  }
  void TearDown() override {
    SampleLoop = nullptr;
    SampleLoopPtr = nullptr;
    UILoopActive = 0;
  }
  static void Voice(int frames, int value) {
    SampleCreate("t", "t", frames);
    std::fill(AudioPtr[0], AudioPtr[0] + frames, static_cast<int16_t>(value));
  }
  static TControl View(int kind, int width, int height) {
    TControl c;
    c.Control = kind;
    c.X = 10;
    c.Y = 20;
    c.Width = width;
    c.Height = height;
    c.n_Min = c.n_Max = -1;
    return c;
  }
  static std::vector<DrawCall> Calls(DrawCall::Kind kind, int r, int g, int b) {
    std::vector<DrawCall> out;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == kind && d.r == r && d.g == g && d.b == b) out.push_back(d);
    return out;
  }
  // x of the full-height handle lines, in drawing order.
  static std::vector<int> HandleXs(const TControl& c) {
    std::vector<int> xs;
    for (const auto& d : Calls(DrawCall::Line, 0, 255, 0))
      if (d.x == d.x2 && d.y == c.Y && d.y2 == c.Y + c.Height) xs.push_back(static_cast<int>(d.x));
    return xs;
  }
  // What `draw` drew: kind, end points and colour of every call, to compare two pictures.
  static std::vector<std::vector<float>> Picture(const std::function<void()>& draw) {
    headless::ClearDrawCalls();
    draw();
    std::vector<std::vector<float>> calls;
    for (const auto& d : headless::DrawCalls())
      calls.push_back({static_cast<float>(d.kind), d.x, d.y, d.x2, d.y2, static_cast<float>(d.r),
                       static_cast<float>(d.g), static_cast<float>(d.b)});
    return calls;
  }
  // The same voice as a mono one and as the first channel of a stereo one whose second channel is
  // something else; sample i of the first channel is fill(i).
  template <class F>
  static std::pair<TAudioSample, TAudioSample> MonoAndStereo(int frames, F fill) {
    TAudioSample mono = CreateAudioSample(frames, 48000, SF_MONO16LE);
    TAudioSample stereo = CreateAudioSample(frames, 48000, SF_STEREO16LE);
    for (int i = 0; i < frames; i++) {
      mono->samples[i] = stereo->samples[2 * i] = static_cast<int16_t>(fill(i));
      stereo->samples[2 * i + 1] = static_cast<int16_t>(-((i * 11) % 30000));
    }
    return {mono, stereo};
  }
  static bool HasLine(const std::vector<DrawCall>& calls, float x1, float y1, float x2, float y2) {
    return std::any_of(calls.begin(), calls.end(),
                       [&](const DrawCall& d) { return d.x == x1 && d.y == y1 && d.x2 == x2 && d.y2 == y2; });
  }
};

TEST_F(RangeViews, MainHandlesWithoutSelectionStandOnTheFirstColumn) {
  Voice(10000, 0);
  TControl c = View(GuiWaveMainHandles, 203, 40);
  UIDrawControl(c);
  EXPECT_EQ(c.n_Range, UIWholeVoiceHandles);
  EXPECT_EQ(HandleXs(c), (std::vector<int>{11, 11}));
  // The start is the end being moved: its flag is filled, left of the line; the end has an outline.
  const auto rects = Calls(DrawCall::Rect, 0, 255, 0);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, 11 - 10);
  EXPECT_EQ(rects[0].y, 20);
  EXPECT_EQ(rects[0].x2, 10);
  EXPECT_EQ(rects[0].y2, 20);
  const auto lines = Calls(DrawCall::Line, 0, 255, 0);
  EXPECT_TRUE(HasLine(lines, 11, 40, 21, 30));
  EXPECT_TRUE(HasLine(lines, 11, 20, 21, 30));
}

TEST_F(RangeViews, MainHandlesMarkTheSelectionAndTheEndBeingMoved) {
  Voice(2000, 0);
  SampleEndpoint = 1;
  TControl c = View(GuiWaveMainHandles, 203, 40);  // 10 samples per column
  c.n_Min = 500;
  c.n_Max = 1500;
  UIDrawControl(c);
  // pos after the increment is 10 * (i + 1): 500 falls on i = 49 and 1500 on i = 149.
  EXPECT_EQ(HandleXs(c), (std::vector<int>{10 + 1 + 49, 10 + 1 + 149}));
  const auto rects = Calls(DrawCall::Rect, 0, 255, 0);
  ASSERT_EQ(rects.size(), 1u);
  EXPECT_EQ(rects[0].x, 10 + 1 + 149);  // the end's flag, right of its line
}

TEST_F(RangeViews, ZoomedHandlesMarkTheLoopPoints) {
  Voice(2000, 0);
  TControl c = View(GuiWaveHandles, 403, 40);  // 100 samples over 400 columns: 0.25 each
  c.n_Min = 100;
  c.n_Max = 200;
  c.thumbX = 25;
  c.thumbY = 25;
  UIDrawControl(c);
  EXPECT_EQ(HandleXs(c), (std::vector<int>{10 + 1 + 99, 10 + 1 + 299}));
  EXPECT_EQ(c.n_Range, 0);
}

TEST_F(RangeViews, NarrowOrEmptyHandleStripsDrawNothingAmiss) {
  TControl c = View(GuiWaveMainHandles, 3, 40);
  UIDrawControl(c);
  EXPECT_TRUE(headless::DrawCalls().empty());
  TControl z = View(GuiWaveHandles, 100, 40);  // no selection, no voice
  UIDrawControl(z);
  EXPECT_TRUE(Calls(DrawCall::Rect, 0, 255, 0).empty());
}

TEST_F(RangeViews, CrossfadeViewNeedsTheBufferAndAPlayingAudition) {
  TControl c = View(GuiWaveCrossfade, 203, 100);
  c.n_Pos = 200;
  UILoopActive = 1;  // a flag without a buffer draws the frame only
  UIDrawControl(c);
  EXPECT_TRUE(Calls(DrawCall::Line, 255, 0, 0).empty());
  EXPECT_TRUE(Calls(DrawCall::Line, 128, 0, 0).empty());

  UILoopActive = 0;  // the buffer of an audition that ended: the frame only
  SampleLoop = CreateAudioSample(1000, 44100, SF_MONO16LE);
  SampleLoopPtr = SampleLoop->samples;
  headless::ClearDrawCalls();
  UIDrawControl(c);
  EXPECT_TRUE(Calls(DrawCall::Line, 255, 0, 0).empty());
  EXPECT_TRUE(Calls(DrawCall::Line, 128, 0, 0).empty());
  EXPECT_TRUE(Calls(DrawCall::Line, 0, 0, 255).empty());
  EXPECT_FALSE(headless::DrawCalls().empty());

  UILoopActive = 1;  // both: the buffer is drawn
  headless::ClearDrawCalls();
  UIDrawControl(c);
  // xf = 20 % of 1000 frames = 200; column i ends at frame 5 (i + 1): columns 1..38 lie below 200.
  EXPECT_EQ(Calls(DrawCall::Line, 128, 0, 0).size(), 38u);
  EXPECT_EQ(Calls(DrawCall::Line, 255, 0, 0).size(), 200u - 38u);
  // The fade: two blue lines per column past frame 800, columns 160..200.
  const auto blue = Calls(DrawCall::Line, 0, 0, 255);
  EXPECT_EQ(blue.size(), 2u * 41u);
  for (const auto& d : blue) EXPECT_GE(d.x, 10 + 1 + 160 - 1);
}

// The window backend batches axis-parallel and slanted lines separately: within each colour the view
// draws all of one sort before the other, so it does not start a new batch at every column.
TEST_F(RangeViews, CrossfadeViewDrawsEachColourStraightLinesFirst) {
  UILoopActive = 1;
  SampleLoop = CreateAudioSample(1000, 44100, SF_MONO16LE);
  SampleLoopPtr = SampleLoop->samples;
  for (int i = 0; i < 1000; i++) SampleLoopPtr[i] = static_cast<int16_t>((i / 7 % 3) * 9000);
  TControl c = View(GuiWaveCrossfade, 403, 100);
  c.n_Pos = 300;
  UIDrawControl(c);
  for (int r : {128, 255, 0}) {
    const auto lines = Calls(DrawCall::Line, r, 0, r == 0 ? 255 : 0);
    int changes = 0;
    for (size_t i = 1; i < lines.size(); i++) {
      auto straight = [](const DrawCall& d) { return d.x == d.x2 || d.y == d.y2; };
      changes += straight(lines[i]) != straight(lines[i - 1]) ? 1 : 0;
    }
    EXPECT_LE(changes, 1) << "colour " << r;
  }
}

TEST_F(RangeViews, CrossfadeViewWithoutFade) {
  UILoopActive = 1;
  SampleLoop = CreateAudioSample(1000, 44100, SF_MONO16LE);
  SampleLoopPtr = SampleLoop->samples;
  TControl c = View(GuiWaveCrossfade, 203, 100);
  c.n_Pos = 0;
  UIDrawControl(c);
  EXPECT_EQ(Calls(DrawCall::Line, 255, 0, 0).size(), 200u);
  EXPECT_TRUE(Calls(DrawCall::Line, 0, 0, 255).empty());
  // Under one frame of crossfade: no curve either.
  SampleLoop = CreateAudioSample(4, 44100, SF_MONO16LE);
  SampleLoopPtr = SampleLoop->samples;
  c.n_Pos = 200;
  headless::ClearDrawCalls();
  UIDrawControl(c);
  EXPECT_TRUE(Calls(DrawCall::Line, 0, 0, 255).empty());
  EXPECT_FALSE(Calls(DrawCall::Line, 255, 0, 0).empty());
}

// A stereo loop buffer is shown by its first channel: the picture of a mono buffer holding that channel,
// whatever the second one holds.
TEST_F(RangeViews, CrossfadeViewShowsTheFirstChannelOfAStereoBuffer) {
  UILoopActive = 1;
  auto picture = [](const TAudioSample& loop) {
    SampleLoop = loop;
    SampleLoopPtr = loop->samples;
    TControl c = View(GuiWaveCrossfade, 403, 100);
    c.n_Pos = 300;
    return Picture([&] { UIDrawControl(c); });
  };
  auto [mono, stereo] = MonoAndStereo(1000, [](int i) { return (i * 37) % 20000 - 10000; });
  const auto want = picture(mono);
  EXPECT_EQ(picture(stereo), want);
  EXPECT_FALSE(want.empty());
}

// The loop page's views of the voice count frames, as the loop points do, and show a stereo voice by
// its first channel: the pictures of the mono voice holding that channel, zero bars included.
TEST_F(RangeViews, LoopPageVoiceViewsShowTheFirstChannelOfAStereoVoice) {
  auto [mono, stereo] = MonoAndStereo(2000, [](int i) { return i % 5 == 0 ? 0 : (i * 37) % 20000 - 10000; });
  struct Case {
    const char* what;
    std::function<void()> draw;
  } cases[] = {
      {"loop points",
       [] {
         TControl c = View(GuiLoopFind, 204, 70);
         c.n_Min = 500;
         c.n_Max = 1500;
         UIDrawControl(c);
       }},
      {"zoomed range",
       [] {
         TControl c = View(GuiWaveTrue, 403, 100);
         c.n_Min = 1000;
         c.n_Max = 1999;
         UIDrawWaveTrue(c, c.n_Min, c.n_Max);
       }},
      {"whole voice",
       [] {
         TControl c = View(GuiWave, 403, 100);
         UIDrawWave(c);
       }},
  };
  SampleSet("t", 0);
  for (const Case& c : cases) {
    std::vector<std::vector<float>> pictures[2];
    for (int k = 0; k < 2; k++) {
      Sample[0] = k == 0 ? mono : stereo;
      AudioPtr[0] = Sample[0]->samples;
      SampleOk[0] = 1;
      pictures[k] = Picture(c.draw);
    }
    EXPECT_EQ(pictures[1], pictures[0]) << c.what;
    EXPECT_GT(pictures[0].size(), 20u) << c.what;
  }
}

TEST_F(RangeViews, LoopFindShowsZeroOutsideTheVoiceAndTheMovedTraceOnTop) {
  Voice(1000, 16000);
  TControl c = View(GuiLoopFind, 204, 70);  // hw = 100; half = 33, scale = 992
  c.n_Min = 10;
  c.n_Max = 600;
  UIDrawControl(c);
  const int yc = 20 + 35;
  const int high = static_cast<int>(yc - 16000.0f / 992.0f);
  const auto top = Calls(DrawCall::Line, 0, 255, 0);
  const auto under = Calls(DrawCall::Line, 0, 95, 0);
  // The start trace (on top while the start is moved): indices 10 - 100 + col, 0 up to col 90.
  EXPECT_TRUE(HasLine(top, 10 + 90, yc, 10 + 90, yc));
  EXPECT_TRUE(HasLine(top, 10 + 91, yc, 10 + 91, high));
  // The end trace lies inside the voice throughout.
  ASSERT_EQ(under.size(), 200u);
  EXPECT_TRUE(HasLine(under, 10 + 1, high, 10 + 1, high));
  // Drawn under first, on top last; then the blue loop-point marker.
  const auto& all = headless::DrawCalls();
  auto firstOf = [&](int g) {
    return std::find_if(all.begin(), all.end(), [&](const DrawCall& d) {
      return d.kind == DrawCall::Line && d.g == g && d.x2 == d.x && d.x > 10 && d.x < 210 && d.y != 21;
    });
  };
  EXPECT_LT(firstOf(95), firstOf(255));
  const auto blue = Calls(DrawCall::Line, 0, 0, 255);
  ASSERT_EQ(blue.size(), 1u);
  EXPECT_TRUE(HasLine(blue, 10 + 101, 21, 10 + 101, 20 + 68));

  SampleEndpoint = 1;  // now the end trace is on top
  headless::ClearDrawCalls();
  UIDrawControl(c);
  EXPECT_TRUE(HasLine(Calls(DrawCall::Line, 0, 95, 0), 10 + 90, yc, 10 + 90, yc));
}

TEST_F(RangeViews, NarrowViewsDrawTheirFrameOnly) {
  Voice(1000, 100);
  UILoopActive = 1;
  SampleLoop = CreateAudioSample(1000, 44100, SF_MONO16LE);
  SampleLoopPtr = SampleLoop->samples;
  for (int kind : {GuiWaveCrossfade, GuiLoopFind}) {
    for (int width : {0, 1, 3}) {
      TControl c = View(kind, width, 70);
      c.n_Min = 10;
      c.n_Max = 600;
      headless::ClearDrawCalls();
      UIDrawControl(c);
      EXPECT_TRUE(Calls(DrawCall::Line, 0, 0, 255).empty()) << kind << " " << width;
      EXPECT_TRUE(Calls(DrawCall::Line, 255, 0, 0).empty()) << kind << " " << width;
      EXPECT_TRUE(Calls(DrawCall::Line, 0, 95, 0).empty()) << kind << " " << width;
    }
  }
  TControl flat = View(GuiLoopFind, 200, 4);  // too low for a value scale
  UIDrawControl(flat);
}

TEST_F(RangeViews, LoopFindWithoutAVoiceDrawsTheFrame) {
  TControl c = View(GuiLoopFind, 204, 70);
  c.n_Min = 10;
  c.n_Max = 600;
  SampleCurrentVoice = 5;
  UIDrawControl(c);
  EXPECT_TRUE(Calls(DrawCall::Line, 0, 95, 0).empty());
  EXPECT_FALSE(Calls(DrawCall::Rect, 0, 0, 0).empty());
}

}  // namespace
