// Faders / Harmonic (control page 12) and Faders / Envelope (control page 32) in the running program:
// every Ref of both pages on engine state, the settings both pages share, and the levels a curve or a
// drawn envelope can give.
#include <array>
#include <vector>

#include "app/dispatch.h"
#include "app/harmonic_pages.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "program_run.h"

namespace {

constexpr int FaderPage = 12;
constexpr int EnvelopePage = 32;

class HarmonicPages : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    Start([] {
      SampleCurrentVoice = 0;
      SampleCreate("test", "test", 16384);
    });
  }

  // Presses the control with `ref` on `page` in the middle, through the event loop.
  static void Press(int page, int ref) {
    GoToIfNeeded(page);
    Stage([&] { ClickControl(Find(page, ref)); });
  }
  static void GoToIfNeeded(int page) {
    if (ShownPage() != page) Stage([&] { GoTo(page); });
    ASSERT_EQ(ShownPage(), page);
  }
  // Sets the value of a control and hands it to the page's handler, as a press that changed it does.
  static void Operate(int page, int ref, int value) {
    int i = Find(page, ref);
    UIPageData[i].n_Pos = value;
    PEDoControl(i, page, -1, -1);
  }
  static int Selected(int page, int ref) { return UIPageData[Find(page, ref)].Selected; }
  static std::vector<int16_t> Segment(int seg) {
    return std::vector<int16_t>(AudioPtr[0] + seg * 128, AudioPtr[0] + seg * 128 + 128);
  }
  // What synthesis gives for `seg` from its current levels and the current settings.
  static std::vector<int16_t> Expected(int seg) {
    std::vector<int16_t> keep = Segment(seg);
    SampleCompute(0, seg, SampleSource, SampleSourceVoice);
    std::vector<int16_t> out = Segment(seg);
    std::copy(keep.begin(), keep.end(), AudioPtr[0] + seg * 128);
    return out;
  }
  static bool Silent(int seg) {
    for (int16_t s : Segment(seg))
      if (s != 0) return false;
    return true;
  }
};

// ---- page 12 -------------------------------------------------------------------------------------------

TEST_F(HarmonicPages, DraggingAFaderStoresItsLevelAndWithAutoComputeResynthesisesOnlyThatSegment) {
  UICurrentSegment = 9;
  GoToIfNeeded(FaderPage);
  const TControl& f = UIPageData[Find(FaderPage, 7)];
  // A press 55.5 steps below the top edge of the fader is level 200.
  const float perStep = static_cast<float>(f.Height) / static_cast<float>(f.n_Range);
  Stage([&] { Click(f.X + f.Width / 2, f.Y + static_cast<int>(55.5f * perStep)); });
  EXPECT_EQ(f.n_Pos, 200);
  EXPECT_EQ(SampleHarmonics[0][9][7], 200);
  EXPECT_FALSE(Silent(9));
  EXPECT_EQ(Segment(9), Expected(9));
  for (int s : {0, 8, 10, 127}) EXPECT_TRUE(Silent(s)) << s;
}

TEST_F(HarmonicPages, WithAutoComputeOffTheSamplesWaitForCompute) {
  UICurrentSegment = 3;
  Press(FaderPage, 102);  // "Off"
  EXPECT_EQ(UIAutoCompute, 0);
  Operate(FaderPage, 7, 200);
  EXPECT_EQ(SampleHarmonics[0][3][7], 200);
  EXPECT_TRUE(Silent(3));
  Press(FaderPage, 101);  // "Compute"
  EXPECT_FALSE(Silent(3));
  EXPECT_EQ(Segment(3), Expected(3));
  EXPECT_TRUE(Silent(4));
}

TEST_F(HarmonicPages, AFaderValueOutsideItsRangeStoresALevelInsideIt) {
  UICurrentSegment = 4;
  GoToIfNeeded(FaderPage);
  for (auto [value, level] : {std::pair{300, 255}, std::pair{-5, 0}, std::pair{255, 255}, std::pair{0, 0}}) {
    Operate(FaderPage, 12, value);
    EXPECT_EQ(SampleHarmonics[0][4][12], level) << value;
  }
}

TEST_F(HarmonicPages, ZeroFadersClearsTheLevelsButNotTheSamplesAndZeroSegmentTheReverse) {
  UICurrentSegment = 2;
  GoToIfNeeded(FaderPage);
  for (int h = 0; h <= 48; h++) SampleHarmonics[0][2][h] = 100;
  SampleCompute(0, 2, 0, 0);
  const std::vector<int16_t> sound = Segment(2);
  Press(FaderPage, 105);  // "Zero Faders"
  for (int h = 0; h <= 48; h++) EXPECT_EQ(SampleHarmonics[0][2][h], 0) << h;
  for (int h = 1; h <= 48; h++) EXPECT_EQ(UIPageData[Find(FaderPage, h)].n_Pos, 0) << h;
  EXPECT_EQ(Segment(2), sound);

  for (int h = 1; h <= 48; h++) SampleHarmonics[0][2][h] = 50;
  Press(FaderPage, 104);  // "Zero Segment"
  EXPECT_TRUE(Silent(2));
  for (int h = 1; h <= 48; h++) EXPECT_EQ(SampleHarmonics[0][2][h], 50) << h;
}

TEST_F(HarmonicPages, FadersFollowTheSegmentAndVoiceShown) {
  for (int s : {0, 5, 127}) {
    for (int h = 1; h <= 48; h++) SampleHarmonics[0][s][h] = (s + h * 5) % 256;
  }
  GoToIfNeeded(FaderPage);
  for (int s : {5, 127, 0}) {
    UICurrentSegment = s;
    Stage([] { Key(114); });  // F3 again redraws the page
    for (int h = 1; h <= 48; h++) ASSERT_EQ(UIPageData[Find(FaderPage, h)].n_Pos, (s + h * 5) % 256) << s << " " << h;
    EXPECT_EQ(UIPageData[Find(FaderPage, 130)].n_Pos, s);
  }
}

// ---- settings both pages share ---------------------------------------------------------------------------

TEST_F(HarmonicPages, AutoComputeAndClipModeShowTheSameOnBothPages) {
  Press(EnvelopePage, 102);  // "Off" on the envelope page
  EXPECT_EQ(UIAutoCompute, 0);
  for (int page : {FaderPage, EnvelopePage}) {
    EXPECT_EQ(Selected(page, 102), 1) << page;
    EXPECT_EQ(Selected(page, 103), 0) << page;
  }
  Press(FaderPage, 103);
  EXPECT_EQ(UIAutoCompute, 1);
  for (int page : {FaderPage, EnvelopePage}) {
    EXPECT_EQ(Selected(page, 102), 0) << page;
    EXPECT_EQ(Selected(page, 103), 1) << page;
  }
  for (int clip : {2, 1, 0}) {
    SampleHarmonics[0][0][1] = 255;
    Press(clip % 2 ? EnvelopePage : FaderPage, 106 + clip);
    EXPECT_EQ(SampleClip, clip);
    for (int page : {FaderPage, EnvelopePage})
      for (int k = 0; k < 3; k++) EXPECT_EQ(Selected(page, 106 + k), k == clip ? 1 : 0) << page << " " << k;
    EXPECT_TRUE(Silent(0)) << "the overflow mode recomputes nothing";
  }
}

TEST_F(HarmonicPages, SourceButtonsKeepTheSourceVoiceForTheNextVoiceSource) {
  Press(FaderPage, 114);  // "Vs"
  Press(FaderPage, 122);  // voice "3"
  EXPECT_EQ(SampleSource, 4);
  EXPECT_EQ(SampleSourceVoice, 2);
  Press(EnvelopePage, 111);  // "Sq"
  EXPECT_EQ(SampleSource, 1);
  EXPECT_EQ(SampleSourceVoice, 2);
  for (int page : {FaderPage, EnvelopePage}) {
    for (int k = 0; k < 8; k++) EXPECT_EQ(Selected(page, 120 + k), 0) << page;
    for (int k = 0; k < 6; k++) EXPECT_EQ(Selected(page, 110 + k), k == 1 ? 1 : 0) << page;
  }
  Press(EnvelopePage, 115);  // "Vc": voice "3" is marked again
  EXPECT_EQ(SampleSource, 5);
  for (int page : {FaderPage, EnvelopePage})
    for (int k = 0; k < 8; k++) EXPECT_EQ(Selected(page, 120 + k), k == 2 ? 1 : 0) << page;
  // A voice button under a wave source only records the voice; nothing is marked.
  Press(FaderPage, 110);
  Press(FaderPage, 126);
  EXPECT_EQ(SampleSource, 0);
  EXPECT_EQ(SampleSourceVoice, 2);
  EXPECT_EQ(Selected(FaderPage, 126), 0);
  // Out of range: nothing changes.
  UISwitchSource(6, 0);
  UISwitchSource(4, 8);
  EXPECT_EQ(SampleSource, 0);
  EXPECT_EQ(SampleSourceVoice, 2);
}

TEST_F(HarmonicPages, ChangingTheSourceRecomputesNothing) {
  SampleHarmonics[0][0][1] = 255;
  for (int ref : {111, 112, 113, 114, 115, 110, 121, 127}) Press(EnvelopePage, ref);
  EXPECT_TRUE(Silent(0));
}

// ---- page 32 -------------------------------------------------------------------------------------------------

TEST_F(HarmonicPages, HarmonicButtonsChooseTheHarmonicTheEditorShows) {
  Press(EnvelopePage, 17);  // harmonic 7
  EXPECT_EQ(SampleCurrentHarmonic, 7);
  EXPECT_EQ(UIPageData[Find(EnvelopePage, 2)].thumbY, 7);
  for (int k = 0; k < 48; k++) EXPECT_EQ(Selected(EnvelopePage, 11 + k), k == 6 ? 1 : 0) << k;
  Press(EnvelopePage, 58);  // harmonic 48
  EXPECT_EQ(SampleCurrentHarmonic, 48);
  EXPECT_EQ(Selected(EnvelopePage, 17), 0);
}

TEST_F(HarmonicPages, DrawingTheEnvelopeWritesLevelsAndWithAutoComputeComputesEverySegment) {
  Press(EnvelopePage, 12);  // harmonic 2
  const TControl& e = UIPageData[Find(EnvelopePage, 2)];
  const float su = static_cast<float>(e.Width - 60) / 128.0f;
  const float sv = static_cast<float>(e.Height - 40) / 128.0f;
  // Point 10 at row 100: level 200.
  const int x = e.X + 40 + static_cast<int>(10.5f * su);
  const int y = e.Y + e.Height - 20 - static_cast<int>(100.5f * sv);
  Stage([&] { Click(x, y); });
  EXPECT_EQ(SampleHarmonics[0][10][2], 200);
  EXPECT_FALSE(Silent(10));
  EXPECT_EQ(Segment(10), Expected(10));

  // Auto compute off: the samples stay until "Compute" computes all 128 segments.
  Press(EnvelopePage, 102);
  for (int s = 0; s < 128; s++) SampleHarmonics[0][s][2] = 100;
  const std::vector<int16_t> before = Segment(50);
  Operate(EnvelopePage, 2, -1);
  EXPECT_EQ(Segment(50), before);
  Press(EnvelopePage, 101);
  for (int s : {0, 50, 127}) {
    EXPECT_FALSE(Silent(s)) << s;
    EXPECT_EQ(Segment(s), Expected(s)) << s;
  }
}

TEST_F(HarmonicPages, ZeroEnvelopeClearsOneHarmonicAndZeroAllEveryOne) {
  for (int s = 0; s < 128; s++)
    for (int h = 1; h <= 48; h++) SampleHarmonics[0][s][h] = 1 + h;
  Press(EnvelopePage, 13);   // harmonic 3
  Press(EnvelopePage, 104);  // "Zero Envelope", auto compute on
  for (int s = 0; s < 128; s++) {
    ASSERT_EQ(SampleHarmonics[0][s][3], 0);
    ASSERT_EQ(SampleHarmonics[0][s][4], 5);
  }
  EXPECT_FALSE(Silent(127));
  EXPECT_EQ(Segment(127), Expected(127));
  Press(EnvelopePage, 105);  // "Zero All": silence everywhere, recomputed
  for (int s = 0; s < 128; s++)
    for (int h = 1; h <= 48; h++) ASSERT_EQ(SampleHarmonics[0][s][h], 0);
  EXPECT_TRUE(Silent(0));
  EXPECT_TRUE(Silent(127));

  // With auto compute off the samples are left as they were.
  for (int h = 1; h <= 48; h++) SampleHarmonics[0][0][h] = 9;
  SampleCompute(0, 0, 0, 0);
  const std::vector<int16_t> sound = Segment(0);
  Press(EnvelopePage, 102);
  Press(EnvelopePage, 105);
  EXPECT_EQ(Segment(0), sound);
}

TEST_F(HarmonicPages, EnvelopeFromFunctionTruncatesAndClampsLevelsAndRecomputesNothing) {
  Press(EnvelopePage, 15);  // harmonic 5
  const std::array<std::pair<float, int>, 7> cases = {
      {{1.0f, 255}, {0.999f, 254}, {0.0f, 0}, {0.5f, 127}, {1.5f, 255}, {-0.25f, 0}, {1e30f, 255}}};
  for (int s = 0; s < 128; s++) SongFunction[4][s] = cases[s % cases.size()].first;
  Press(EnvelopePage, 144);  // "Env From Function" 5
  for (int s = 0; s < 128; s++) ASSERT_EQ(SampleHarmonics[0][s][5], cases[s % cases.size()].second) << s;
  for (int s = 0; s < 128; s++) ASSERT_EQ(SampleHarmonics[0][s][4], 0);
  EXPECT_TRUE(Silent(0));
}

TEST_F(HarmonicPages, EnvelopeToFunctionAndBackReproducesEveryLevel) {
  Press(EnvelopePage, 11);
  for (int s = 0; s < 128; s++) SampleHarmonics[0][s][1] = (s * 2 + 1) % 256;
  SampleHarmonics[0][0][1] = 255;
  Press(EnvelopePage, 175);  // "Env To Function" 16
  EXPECT_FLOAT_EQ(SongFunction[15][0], 1.0f);
  EXPECT_FLOAT_EQ(SongFunction[15][1], 3 / 255.0f);
  for (int s = 0; s < 128; s++) SampleHarmonics[0][s][1] = 0;
  Press(EnvelopePage, 155);  // "Env From Function" 16
  EXPECT_EQ(SampleHarmonics[0][0][1], 255);
  for (int s = 1; s < 128; s++) ASSERT_EQ(SampleHarmonics[0][s][1], (s * 2 + 1) % 256) << s;
  for (int v = 0; v < 256; v++) ASSERT_EQ(static_cast<int>(static_cast<float>(v) / 255.0f * 255.0f), v);
}

}  // namespace
