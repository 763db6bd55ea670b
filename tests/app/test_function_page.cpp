// Faders / Function (control page 31) in the running program: every Ref on the curves, and the scale
// sliders, which must never undo an edit made since they were last moved nor wipe a curve.
#include <array>
#include <vector>

#include "app/dispatch.h"
#include "engine/song.h"
#include "program_run.h"

namespace {

constexpr int FunctionPage = 31;
constexpr int EnvelopePage = 32;

class FunctionPageTest : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    Start([] { GoTo(FunctionPage); });
    ASSERT_EQ(ShownPage(), FunctionPage);
  }
  static void Press(int ref) {
    Stage([&] { ClickControl(Find(FunctionPage, ref)); });
  }
  static void Slide(int ref, int value) {
    int i = Find(FunctionPage, ref);
    UIPageData[i].n_Pos = value;
    PEDoControl(i, FunctionPage, -1, -1);
  }
  static int Slider(int ref) { return UIPageData[Find(FunctionPage, ref)].n_Pos; }
  static std::vector<float> Curve(int row) { return std::vector<float>(SongFunction[row], SongFunction[row] + 128); }
  static void Fill(int row, float (*f)(int)) {
    for (int i = 0; i < 128; i++) SongFunction[row][i] = f(i);
  }
};

TEST_F(FunctionPageTest, CurveButtonsChooseTheCurveResetTheSlidersAndTakeTheSnapshot) {
  Fill(4, [](int i) { return i / 200.0f; });
  Slide(41, 30);
  Press(14);  // "5"
  EXPECT_EQ(SongFunctionCurrent, 4);
  EXPECT_EQ(UIPageData[Find(FunctionPage, 1)].thumbY, 4);
  for (int k = 0; k < 16; k++) EXPECT_EQ(UIPageData[Find(FunctionPage, 10 + k)].Selected, k == 4 ? 1 : 0) << k;
  EXPECT_EQ(Slider(41), 100);
  EXPECT_EQ(Slider(43), 100);
  EXPECT_EQ(std::vector<float>(SongFunctionCopy, SongFunctionCopy + 128), Curve(4));
}

TEST_F(FunctionPageTest, BuiltInShapesAreCopiedAndNeverChanged) {
  const std::vector<float> ramp = Curve(SongFunctionRamp);
  Press(13);  // curve "4"
  for (int ref = 2; ref <= 8; ref++) {
    const std::vector<float> shape = Curve(ref + 14);
    Press(ref);
    EXPECT_EQ(Curve(3), shape) << ref;
    EXPECT_EQ(std::vector<float>(SongFunctionCopy, SongFunctionCopy + 128), shape) << ref;
  }
  Press(4);  // "Log" over "Sin", then every edit: rows 16..22 stay
  for (int ref : {30, 31, 32, 33, 34, 35, 36, 37}) Press(ref);
  Slide(41, 0);
  Slide(43, 200);
  EXPECT_EQ(Curve(SongFunctionRamp), ramp);
}

TEST_F(FunctionPageTest, MirrorFlipAndRotationsMoveThePointsAsExpected) {
  Fill(0, [](int i) { return i / 127.0f; });
  const std::vector<float> start = Curve(0);
  Press(30);  // "Rev <>"
  for (int i = 0; i < 128; i++) ASSERT_EQ(SongFunction[0][i], start[127 - i]);
  Press(30);
  EXPECT_EQ(Curve(0), start);
  Press(31);  // "V Flip"
  EXPECT_FLOAT_EQ(SongFunction[0][0], 1.0f);
  Press(31);
  for (int i = 0; i < 128; i++) EXPECT_NEAR(SongFunction[0][i], start[i], 1e-6f);
  Fill(0, [](int i) { return i / 127.0f; });
  Press(32);  // "<"
  EXPECT_EQ(SongFunction[0][0], start[1]);
  EXPECT_EQ(SongFunction[0][127], start[0]);
  Press(33);  // ">"
  EXPECT_EQ(Curve(0), start);
  Press(34);  // "<<"
  EXPECT_EQ(SongFunction[0][0], start[10]);
  for (int k = 0; k < 10; k++) EXPECT_EQ(SongFunction[0][118 + k], start[k]);
  EXPECT_EQ(SongFunctionTemp[0], start[0]);
  Press(35);  // ">>"
  EXPECT_EQ(Curve(0), start);
  EXPECT_EQ(SongFunctionTemp[0], start[0]);  // the ten that wrapped round
}

TEST_F(FunctionPageTest, UpAndDownNudgeByOneHundredthAndStopAtTheEnds) {
  SongFunction[0][0] = 0.995f;
  SongFunction[0][1] = 0.005f;
  SongFunction[0][2] = 0.5f;
  Press(36);  // "Up"
  EXPECT_EQ(SongFunction[0][0], 1.0f);
  EXPECT_EQ(SongFunction[0][2], 0.5f + 0.01f);
  Press(37);  // "Down"
  Press(37);
  EXPECT_EQ(SongFunction[0][1], 0.0f);
  EXPECT_EQ(SongFunction[0][2], 0.5f + 0.01f - 0.01f - 0.01f);
}

TEST_F(FunctionPageTest, ScaleSlidersRebuildTheCurveFromTheSnapshot) {
  Fill(0, [](int i) { return i / 127.0f; });
  Press(40);  // "Set"
  const std::vector<float> snap = Curve(0);
  Slide(41, 150);
  for (int i = 0; i < 128; i++) ASSERT_EQ(SongFunction[0][i], snap[i / 2]) << i;
  Slide(41, 0);  // every second point, then the last point repeated
  for (int i = 0; i < 64; i++) ASSERT_EQ(SongFunction[0][i], snap[2 * i]) << i;
  for (int i = 64; i < 128; i++) ASSERT_EQ(SongFunction[0][i], snap[127]) << i;
  Slide(41, 200);
  for (int i = 0; i < 128; i++) ASSERT_EQ(SongFunction[0][i], snap[0]);
  Slide(41, 100);
  EXPECT_EQ(Curve(0), snap);
  Slide(43, 200);
  for (int i = 0; i < 128; i++) ASSERT_EQ(SongFunction[0][i], std::min(snap[i] * 2.0f, 1.0f)) << i;
  Slide(43, 0);
  for (int i = 0; i < 128; i++) ASSERT_EQ(SongFunction[0][i], 0.0f);
  Slide(43, 100);
  EXPECT_EQ(Curve(0), snap);
  Press(42);  // "Set" takes the scaled curve as the new base and puts both sliders back
  EXPECT_EQ(Slider(41), 100);
  EXPECT_EQ(Slider(43), 100);
}

// Every edit that is not a slider move is kept by the next slider move, wherever it came from.
TEST_F(FunctionPageTest, ASliderMoveNeverUndoesAnEditOrWipesTheCurve) {
  // Before any snapshot: the curve is scaled, not replaced by zeros.
  Fill(0, [](int i) { return 0.25f + i / 1000.0f; });
  const std::vector<float> drawn = Curve(0);
  Slide(43, 100);
  EXPECT_EQ(Curve(0), drawn);
  Slide(43, 200);
  EXPECT_FLOAT_EQ(SongFunction[0][0], 0.5f);

  struct Edit {
    const char* what;
    void (*apply)();
  } edits[] = {
      {"mirror", [] { Press(30); }},
      {"flip", [] { Press(31); }},
      {"rotate", [] { Press(34); }},
      {"up", [] { Press(36); }},
      {"drawn in the editor",
       [] {
         const TControl& e = UIPageData[Find(FunctionPage, 1)];
         const float su = static_cast<float>(e.Width - 60) / 128.0f;
         Stage([&] { Click(e.X + 40 + static_cast<int>(20.5f * su), e.Y + e.Height / 2); });
       }},
      {"written by the envelope page",
       [] {
         SampleCurrentVoice = 0;
         SampleCreate("test", "test", 16384);
         for (int s = 0; s < 128; s++) SampleHarmonics[0][s][1] = 255 - s;
         int to = ControlFind(EnvelopePage, 160);
         PEDoControl(to, EnvelopePage, -1, -1);
       }},
      {"written behind the page's back", [] { SongFunction[0][64] = 0.123f; }},
  };
  for (const Edit& e : edits) {
    Press(42);  // a fresh base at neutral
    Slide(43, 50);
    Slide(43, 100);
    e.apply();
    const std::vector<float> edited = Curve(0);
    Slide(43, 100);
    EXPECT_EQ(Curve(0), edited) << e.what;
    Slide(41, 100);
    EXPECT_EQ(Curve(0), edited) << e.what;
  }
  // After the edit the sliders start again from neutral: the other slider is back at 100.
  Slide(41, 150);
  Press(36);
  EXPECT_EQ(Slider(41), 100);
  EXPECT_EQ(Slider(43), 100);
}

TEST_F(FunctionPageTest, TheEditorRedrawsTheCurveItWrote) {
  const TControl& e = UIPageData[Find(FunctionPage, 1)];
  const float su = static_cast<float>(e.Width - 60) / 128.0f;
  const float sv = static_cast<float>(e.Height - 40) / 128.0f;
  Stage([&] { Click(e.X + 40 + static_cast<int>(5.5f * su), e.Y + e.Height - 20 - static_cast<int>(127.5f * sv)); });
  EXPECT_FLOAT_EQ(SongFunction[0][5], 1.0f);
  // The curve's point 5 is drawn at the top of the plot area.
  bool seen = false;
  for (const auto& d : headless::DrawCalls())
    if (d.kind == headless::DrawCall::Line && d.x2 == static_cast<float>(e.X + 40) + 5 * ((e.Width - 61) / 127.0f) &&
        d.y2 == static_cast<float>(e.Y + 20))
      seen = true;
  EXPECT_TRUE(seen);
}

}  // namespace
