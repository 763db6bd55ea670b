// Function, envelope and used-harmonic views on the headless draw list: labels at both spacings, the
// points of a known curve and envelope, how many envelope points a voice length gives, the guards,
// and the order of guides and curve that keeps the line batch whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/function_views.h"
#include "screen/layout.h"

using headless::DrawCall;

namespace {

// Each test starts from a known state: the song, sample and data modules are set up, the window is
// 800 x 600 and the interface colour is green, so every colour checked below is fixed. Voice 0 and
// harmonic 1 are current, and the draw list starts empty.
class FunctionViews : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Reset();
    SongModuleInit();
    SampleSetup();
    SongSetup();
    DataModuleInit();
    UISetWindow(800, 600);
    DataSetup();
    UISetWindowColor(0, 255, 0);  // UICol (0,255,0), UIColMed (0,175,0)
    SampleCurrentVoice = 0;
    SampleCurrentHarmonic = 1;
    headless::ClearDrawCalls();
  }
  // The voice buffers, harmonic levels and current harmonic are globals, so they are put back
  // here. Without this, what one test writes would reach the next test and any other suite that
  // reads them.
  void TearDown() override {
    SampleSetup();
    SongSetup();
    SampleCurrentHarmonic = 1;
  }

  // Plot area 380 x 254 at (90, 70): sx = 380 / 127, sy = 2.
  static TControl View(int envelope, int row) {
    // Width 441 and height 294 give the plot area stated above. The plot starts 40 pixels right of
    // and 20 below the control, and is 61 narrower and 40 shorter. For example, 441 - 61 = 380 and
    // 294 - 40 = 254, and 254 / 127 = 2.
    TControl c;
    c.Control = GuiFunctionInput;
    c.X = 50;
    c.Y = 50;
    c.Width = 441;
    c.Height = 294;
    // thumbX chooses the view: 1 draws the envelope of the current harmonic and 0 draws a function
    // row. thumbY gives that row.
    c.thumbX = envelope;
    c.thumbY = row;
    c.n_Pos = -1;
    return c;
  }
  // The envelope view reads this frame count to decide how many points to draw.
  static void MakeVoice(int frames) {
    SampleCurrentVoice = 0;
    SampleCreate("test", "test", frames);
  }
  // Keeps the calls of one kind. When g is 0 or more, only calls whose green component equals g
  // are kept; the default -1 keeps all of them.
  static std::vector<DrawCall> Of(DrawCall::Kind kind, int g = -1) {
    std::vector<DrawCall> out;
    for (const auto& d : headless::DrawCalls())
      if (d.kind == kind && (g < 0 || d.g == g)) out.push_back(d);
    return out;
  }
  // Lines of the curve: those after the four sides of the frame.
  static std::vector<DrawCall> CurveLines() {
    auto lines = Of(DrawCall::Line);
    // With fewer than four lines not even the frame was drawn, so the list comes back whole.
    if (lines.size() >= 4) lines.erase(lines.begin(), lines.begin() + 4);
    return lines;
  }
};

// Plot heights of 199 and 200 lie on either side of the switch. At 199 labels go every 24 from 0
// to 120, which is six of them. At 200 they go every 8, which is sixteen. The labels are the same
// in both views.
TEST_F(FunctionViews, LabelsEveryTwentyFourBelowTwoHundredPixelsOfPlotElseEveryEight) {
  struct Case {
    int height;
    std::vector<int> labels;
  } cases[] = {
      {239, {0, 24, 48, 72, 96, 120}},
      {240, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80, 88, 96, 104, 112, 120}},
  };
  for (const Case& k : cases) {
    for (int envelope : {0, 1}) {
      headless::ClearDrawCalls();
      TControl c = View(envelope, 0);
      c.Height = k.height;
      UIDrawFunction(c);
      auto texts = Of(DrawCall::Text);
      ASSERT_EQ(texts.size(), k.labels.size()) << k.height;
      // The plot height is the control height less 40.
      const int ph = k.height - 40;
      for (size_t i = 0; i < texts.size(); i++) {
        const std::string t = std::to_string(k.labels[i]);
        EXPECT_EQ(texts[i].text, t);
        EXPECT_FLOAT_EQ(texts[i].x, 90 - 10 - TextWidth(t)) << t;  // right-aligned 10 pixels left of the plot
        // The label's value is counted up from the plot bottom at 70 + ph, at ph / 127 pixels per
        // unit, and the label then sits 13 pixels higher. For example, at height 240 label 120
        // lies at 270 - 188.98 - 13 = 68.02.
        EXPECT_FLOAT_EQ(texts[i].y, 70.0f + ph - k.labels[i] * (ph / 127.0f) - 13.0f) << t;
        EXPECT_EQ(texts[i].g, 255);
      }
    }
  }
}

TEST_F(FunctionViews, FunctionCurvePointsSpanThePlotAreaWithAGuideUnderEach) {
  // Each of the 127 segments joins point i - 1 to point i. Point i sits at x = 90 + i * sx, and
  // its y is the plot bottom, 324 = 70 + 254, less the stored value times 254.
  TControl c = View(0, SongFunctionRamp);
  UIDrawFunction(c);
  auto lines = CurveLines();
  ASSERT_EQ(lines.size(), 127u);
  const float sx = 380.0f / 127.0f;
  for (int i = 1; i < 128; i++) {
    const DrawCall& l = lines[i - 1];
    EXPECT_FLOAT_EQ(l.x2, 90.0f + i * sx) << i;
    EXPECT_FLOAT_EQ(l.y2, 324.0f - SongFunction[SongFunctionRamp][i] * 254.0f) << i;
    EXPECT_FLOAT_EQ(l.x, 90.0f + (i - 1) * sx) << i;
    EXPECT_EQ(l.g, 255);
  }
  EXPECT_FLOAT_EQ(lines.back().x2, 470.0f);  // point 127 on the right edge
  // Guides: y = 70, 75, .. 320 under each of the 128 points, in UIColMed.
  auto dots = Of(DrawCall::Plot);
  // Each guide runs from y 70 to 320 in steps of 5, which is 51 dots, and there are 128 guides. So
  // dots[51] is the first dot of the second guide, at x 90 + sx.
  ASSERT_EQ(dots.size(), 128u * 51u);
  EXPECT_FLOAT_EQ(dots[0].y, 70);
  EXPECT_FLOAT_EQ(dots[50].y, 320);
  EXPECT_FLOAT_EQ(dots[51].x, 90.0f + sx);
  for (const auto& d : dots) ASSERT_EQ(d.g, 175);
}

TEST_F(FunctionViews, GuidesComeBeforeTheCurveUnlessPointsCrowdUnderAPixel) {
  // The plot width is the control width less 61. Width 120 leaves 59 / 127, about 0.46 pixels per
  // point, and there the guide dots are drawn after the curve has begun.
  for (int width : {441, 120}) {  // sx about 3.0 and 0.46
    headless::ClearDrawCalls();
    TControl c = View(0, SongFunctionSin);
    c.Width = width;
    UIDrawFunction(c);
    const auto& calls = headless::DrawCalls();
    // If no fifth line is found, firstCurve stays past the end of the list.
    size_t lastPlot = 0, firstCurve = calls.size();
    int lines = 0;
    for (size_t i = 0; i < calls.size(); i++) {
      if (calls[i].kind == DrawCall::Plot) lastPlot = i;
      // The frame's four lines come first, so the fifth line is the first segment of the curve.
      if (calls[i].kind == DrawCall::Line && ++lines == 5) firstCurve = i;
    }
    if (width == 441) {
      EXPECT_LT(lastPlot, firstCurve);
    } else {
      EXPECT_GT(lastPlot, firstCurve);
    }
    // Only the order changes with width; the curve still has 127 segments.
    EXPECT_EQ(CurveLines().size(), 127u) << width;
  }
}

TEST_F(FunctionViews, EnvelopePointsFollowTheVoiceLengthInWholeHundredTwentySevens) {
  struct Case {
    int frames;
    size_t lines;
  } cases[] = {{6144, 48}, {8192, 64}, {16384, 127}, {65536, 127}, {100, 0}};
  for (const Case& k : cases) {
    SampleSetup();
    MakeVoice(k.frames);
    // Harmonic 5 of voice 0 has level 2s at step s. So line i ends at level (i + 1) * 2, which the
    // check reads as a fraction of 255 scaled by the plot height of 254.
    for (int s = 0; s < 128; s++) SampleHarmonics[0][s][5] = s * 2;
    SampleCurrentHarmonic = 5;
    headless::ClearDrawCalls();
    TControl c = View(1, 0);
    UIDrawFunction(c);
    auto lines = CurveLines();
    ASSERT_EQ(lines.size(), k.lines) << k.frames;
    for (size_t i = 0; i < lines.size(); i++)
      EXPECT_FLOAT_EQ(lines[i].y2, 324.0f - (static_cast<float>((i + 1) * 2) / 255.0f) * 254.0f) << i;
    // A guide stands under every point, one more than the lines. With 100 frames the single point
    // still gets its 51 dots.
    EXPECT_EQ(Of(DrawCall::Plot).size(), (k.lines + 1) * 51u) << k.frames;
  }
  // An 8-bit buffer of 16384 frames holds 8192 words: 64 points, not 128.
  SampleSetup();
  // Sample, AudioPtr and SampleOk are filled in directly, so voice 0 holds this 8-bit buffer
  // rather than one from SampleCreate.
  Sample[0] = CreateAudioSample(16384, 44100, SF_MONO8);
  AudioPtr[0] = Sample[0]->samples;
  SampleOk[0] = 1;
  headless::ClearDrawCalls();
  TControl c = View(1, 0);
  UIDrawFunction(c);
  EXPECT_EQ(CurveLines().size(), 64u);
}

// Each guard draws only the frame: one rectangle, four lines and no guide dots. Only the envelope
// of an empty slot, with a valid harmonic, still gets its 16 labels, since height 294 gives a plot
// of 254. Rows 24 and -1 and harmonics 0 and 49 draw no labels.
TEST_F(FunctionViews, GuardsShowTheFrameAndWhereMeaningfulTheLabels) {
  struct Case {
    const char* what;
    int envelope, row, harmonic, frames;
    bool labels;
  } cases[] = {
      {"envelope of an empty slot", 1, 0, 1, 0, true}, {"curve row 24", 0, 24, 1, 16384, false},
      {"curve row -1", 0, -1, 1, 16384, false},        {"harmonic 0", 1, 0, 0, 16384, false},
      {"harmonic 49", 1, 0, 49, 16384, false},
  };
  for (const Case& k : cases) {
    SampleSetup();
    if (k.frames) MakeVoice(k.frames);
    SampleCurrentHarmonic = k.harmonic;
    headless::ClearDrawCalls();
    TControl c = View(k.envelope, k.row);
    UIDrawFunction(c);
    EXPECT_EQ(Of(DrawCall::Rect).size(), 1u) << k.what;
    EXPECT_EQ(Of(DrawCall::Line).size(), 4u) << k.what;
    EXPECT_TRUE(Of(DrawCall::Plot).empty()) << k.what;
    EXPECT_EQ(Of(DrawCall::Text).size(), k.labels ? 16u : 0u) << k.what;
  }
}

TEST_F(FunctionViews, UsedHarmonicsAreMarkedOverTheirColumns) {
  // Harmonics of the current voice with a nonzero level at any step get one "+" each. Here that is
  // harmonic 48 at step 127 and harmonic 1 at step 3. The marks come in order of harmonic, and
  // voice 1's harmonic 7 is ignored.
  MakeVoice(16384);
  SampleHarmonics[0][127][48] = 1;
  SampleHarmonics[0][3][1] = 200;
  SampleHarmonics[1][0][7] = 255;  // another voice: not marked
  TControl c;
  c.Control = GuiUsedEnvelopes;
  c.X = 16;
  c.Y = 800;
  c.Width = 768;  // 16 pixels a column
  UIDrawUsedEnvelopes(c);
  auto marks = Of(DrawCall::Text);
  ASSERT_EQ(marks.size(), 2u);
  // offset = Int(8 - 4 - 16) = -12: centred over column h - 1.
  EXPECT_FLOAT_EQ(marks[0].x, 16 - 12 + 16);
  // 768 / 48 gives 16 pixels per harmonic column, so harmonic 48 lands at 16 - 12 + 768 = 772.
  // Every mark is drawn at the control's y.
  EXPECT_FLOAT_EQ(marks[1].x, 16 - 12 + 48 * 16);
  EXPECT_FLOAT_EQ(marks[1].y, 800);
  for (const auto& m : marks) {
    EXPECT_EQ(m.text, "+");
    EXPECT_EQ(m.g, 255);
  }
}

}  // namespace
