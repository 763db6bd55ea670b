// The Segment main page: runs of segments on the merge, duplicate, reverse and tools pages, the
// one-segment tools and the copy buffer, and the envelope workspace of the volume, draw and repair
// pages, checked on the voice they change.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/segment_pages.h"
#include "engine/envelope.h"
#include "engine/voice_tools.h"
#include "program_run.h"
#include "screen/page_ids.h"

namespace {

constexpr int ToolsPage = SegmentToolsPage;
constexpr int VolumePage = SegmentVolumePage;
constexpr int DuplicatePage = SegmentDuplicatePage;
constexpr int ReversePage = SegmentReversePage;
constexpr int RepairPage = SegmentRepairPage;
constexpr int DrawPage = SegmentDrawPage;

class SegmentPages : public ProgramRun {
 protected:
  void SetUp() override {
    ProgramRun::SetUp();
    SegmentClipboardFull = 0;
    SegmentWorkspaceFull = 0;
  }
  // The program with a voice of `frames` frames in slot 0 whose words count up from 0.
  void StartWithVoice(int frames = 16384) {
    Start([frames] { MakeVoice(0, frames); });
    SampleCurrentVoice = 0;
  }
  // The handler of `page` for its control `ref`, as a press that changed it would call it.
  static void Operate(int page, int ref) { PEDoPageHandler(Find(page, ref), page, -1, -1); }
  static void OperateAt(int page, int ref, int segment) {
    UICurrentSegment = segment;
    Operate(page, ref);
  }
  static TControl& Control(int page, int ref) { return UIPageData[Find(page, ref)]; }
  // The run view of the tools page shares its Ref with "Normalize Segment".
  static TControl& ToolsRangeView() { return UIPageData[UIPageStart[ToolsPage] + 22]; }
  static std::vector<int16_t> Voice() { return {AudioPtr[0], AudioPtr[0] + VoiceSampleCount(0)}; }
  static std::vector<int16_t> SegmentOf(int seg) { return {AudioPtr[0] + 128 * seg, AudioPtr[0] + 128 * seg + 128}; }
  static void FillSegment(int seg, int value) {
    std::fill_n(AudioPtr[0] + 128 * seg, 128, static_cast<int16_t>(value));
  }
  // Runs `action` and returns what it printed.
  static std::string Printed(const std::function<void()>& action) {
    testing::internal::CaptureStdout();
    action();
    return testing::internal::GetCapturedStdout();
  }
};

// ---- pages 13, 23 and 24 -------------------------------------------------------------------------

TEST_F(SegmentPages, SetStartAndEndLabelTheButtonShowTheSegmentAndHoldTheRunOnThatPageOnly) {
  StartWithVoice();
  OperateAt(MergePage, 2, 5);
  OperateAt(MergePage, 4, 9);
  EXPECT_EQ(Control(MergePage, 2).Text, "Start Segment: 5");
  EXPECT_EQ(Control(MergePage, 4).Text, "End Segment: 9");
  EXPECT_EQ(Control(MergePage, 1).n_Pos, 5);
  EXPECT_EQ(Control(MergePage, 3).n_Pos, 9);
  EXPECT_EQ(Control(MergePage, 5).n_Min, 5);
  EXPECT_EQ(Control(MergePage, 5).n_Max, 9);
  for (int page : {DuplicatePage, ReversePage}) {
    EXPECT_EQ(Control(page, 5).n_Min, -1) << page;
    EXPECT_EQ(Control(page, 5).n_Max, -1) << page;
    EXPECT_EQ(Control(page, 2).Text, "Set start") << page;
    EXPECT_EQ(Control(page, 1).n_Pos, 255) << page;
  }
}

struct RunCase {
  const char* name;
  int start, end;  // -1: not set
};

// A run acts only when both ends are set, in order, and the end segment lies in the voice (48
// segments here); anything else leaves the voice as it was, on each of the three pages.
TEST_F(SegmentPages, ComputeWithoutAChosenRunChangesNothing) {
  const RunCase cases[] = {
      {"nothing set", -1, -1},   {"start only", 2, -1},         {"end only", -1, 6},
      {"start after end", 6, 2}, {"end past the voice", 2, 48}, {"end far past the voice", 2, 127},
  };
  StartWithVoice(6144);
  for (int seg = 0; seg < 48; seg++) FillSegment(seg, 100 * seg);
  const std::vector<int16_t> before = Voice();
  UICurrentSegment = 20;
  for (const RunCase& rc : cases) {
    for (int page : {int{MergePage}, DuplicatePage, ReversePage}) {
      Control(page, 5).n_Min = rc.start;
      Control(page, 5).n_Max = rc.end;
      Operate(page, 6);
      EXPECT_EQ(Voice(), before) << rc.name << ", page " << page;
    }
  }
}

TEST_F(SegmentPages, MergeMorphsTheSegmentsBetweenTheEnds) {
  StartWithVoice();
  FillSegment(2, 1000);
  FillSegment(6, 5000);
  OperateAt(MergePage, 2, 2);
  OperateAt(MergePage, 4, 6);
  OperateAt(MergePage, 6, 30);
  EXPECT_EQ(SegmentOf(3), std::vector<int16_t>(128, 2000));
  EXPECT_EQ(SegmentOf(4), std::vector<int16_t>(128, 3000));
  EXPECT_EQ(SegmentOf(5), std::vector<int16_t>(128, 4000));
  EXPECT_EQ(SegmentOf(6), std::vector<int16_t>(128, 5000));
}

TEST_F(SegmentPages, DuplicateCopiesTheRunToTheCurrentSegment) {
  StartWithVoice();
  const std::vector<int16_t> two = SegmentOf(2), three = SegmentOf(3), nine = SegmentOf(9);
  OperateAt(DuplicatePage, 2, 2);
  OperateAt(DuplicatePage, 4, 3);
  OperateAt(DuplicatePage, 6, 10);
  EXPECT_EQ(SegmentOf(10), two);
  EXPECT_EQ(SegmentOf(11), three);
  EXPECT_EQ(SegmentOf(9), nine);
}

// Whole segments: 2 to 4 is samples 256 to 639, so the last sample of segment 4 comes to the front.
TEST_F(SegmentPages, ReverseTurnsWholeSegmentsAround) {
  StartWithVoice();
  OperateAt(ReversePage, 2, 2);
  OperateAt(ReversePage, 4, 4);
  OperateAt(ReversePage, 6, 0);
  EXPECT_EQ(AudioPtr[0][255], 255);
  EXPECT_EQ(AudioPtr[0][256], 639);
  EXPECT_EQ(AudioPtr[0][639], 256);
  EXPECT_EQ(AudioPtr[0][640], 640);
  EXPECT_EQ(AudioPtr[0][512], 383);
}

// The journey through real presses: the page's buttons reach the handler through the dispatch.
TEST_F(SegmentPages, PressesOnTheReversePageReachTheHandler) {
  StartWithVoice();
  Stage([] {
    GoTo(ReversePage);
    UICurrentSegment = 1;
    ClickControl(Find(ReversePage, 2));
  });
  Stage([] {
    UICurrentSegment = 1;
    ClickControl(Find(ReversePage, 4));
    ClickControl(Find(ReversePage, 6));
  });
  EXPECT_EQ(Control(ReversePage, 2).Text, "Start Segment: 1");
  EXPECT_EQ(AudioPtr[0][128], 255);
  EXPECT_EQ(AudioPtr[0][255], 128);
}

// ---- page 20: one-segment tools ----------------------------------------------------------------------

struct ToolCase {
  const char* name;
  int ref;
  int sample;    // index looked at after the tool acted on segment 3 (samples 384..511)
  int expected;  // its value (the voice's words count up from 0)
};

TEST_F(SegmentPages, SegmentToolsActOnTheCurrentSegment) {
  const ToolCase cases[] = {
      {"zero", 2, 400, 0},
      {"delete moves the rest down", 3, 384, 512},
      {"delete silences the end", 3, 16383, 0},
      {"insert opens a silent segment", 4, 384, 0},
      {"insert moves the rest up", 4, 512, 384},
      {"normalize lifts the peak to full scale", 5, 511, 32767},
      {"normalize leaves the next segment", 5, 512, 512},
      {"flip", 6, 384, -384},
      {"reverse", 7, 384, 511},
      {"reverse keeps the previous segment", 7, 383, 383},
  };
  StartWithVoice();
  for (const ToolCase& tc : cases) {
    for (int i = 0; i < 16384; i++) AudioPtr[0][i] = static_cast<int16_t>(i);
    OperateAt(ToolsPage, tc.ref, 3);
    EXPECT_EQ(AudioPtr[0][tc.sample], tc.expected) << tc.name;
  }
}

// A note played on the page goes on sounding the voice as it was when a tool changes the segment it
// is about to play.
TEST_F(SegmentPages, ANoteSoundingWhileAToolActsPlaysOnAsItStarted) {
  StartWithVoice();
  SampleOctave = 3;
  Stage([] {
    GoTo(ToolsPage);
    Key('N');  // key 9 of octave 3: rate 1, so output frame i plays word i
  });
  std::vector<int16_t> mix = headless::MixFrames(100);
  UICurrentSegment = 3;
  Stage([] { ClickControl(Find(ToolsPage, 6)); });  // "Flip"
  EXPECT_EQ(AudioPtr[0][400], -400);
  const std::vector<int16_t> rest = headless::MixFrames(500);
  mix.insert(mix.end(), rest.begin(), rest.end());
  for (int i = 384; i < 512; i++) ASSERT_EQ(mix[2 * i], static_cast<int16_t>(i * 0.7f)) << i;
}

TEST_F(SegmentPages, PasteAndShiftWaitForCopy) {
  StartWithVoice(6144);
  const std::vector<int16_t> before = Voice();
  OperateAt(ToolsPage, 9, 5);
  Control(ToolsPage, 10).n_Pos = 3;
  OperateAt(ToolsPage, 10, 5);
  EXPECT_EQ(Voice(), before);

  // A copy of a segment outside the voice fills nothing either.
  OperateAt(ToolsPage, 8, 127);
  OperateAt(ToolsPage, 9, 5);
  EXPECT_EQ(Voice(), before);

  const std::vector<int16_t> three = SegmentOf(3);
  OperateAt(ToolsPage, 8, 3);
  OperateAt(ToolsPage, 9, 5);
  EXPECT_EQ(SegmentOf(5), three);
  Control(ToolsPage, 10).n_Pos = -2;
  OperateAt(ToolsPage, 10, 7);
  EXPECT_EQ(AudioPtr[0][7 * 128], three[126]);
  EXPECT_EQ(AudioPtr[0][7 * 128 + 2], three[0]);
}

// ---- page 20: runs -----------------------------------------------------------------------------------

TEST_F(SegmentPages, ToolsRunStartsUnsetAndShowsInItsRangeView) {
  StartWithVoice();
  EXPECT_EQ(Control(ToolsPage, 13).n_Min, -1);
  EXPECT_EQ(Control(ToolsPage, 13).n_Max, -1);
  ASSERT_EQ(ToolsRangeView().Control, GuiWave3dRange);
  const std::vector<int16_t> before = Voice();
  for (int ref : {13, 14, 15, 16}) {
    EXPECT_EQ(Printed([ref] { OperateAt(ToolsPage, ref, 9); }), "") << ref;
    EXPECT_EQ(Voice(), before) << ref;
  }
  OperateAt(ToolsPage, 11, 2);
  OperateAt(ToolsPage, 12, 4);
  EXPECT_EQ(Control(ToolsPage, 13).n_Min, 2);
  EXPECT_EQ(Control(ToolsPage, 13).n_Max, 4);
  EXPECT_EQ(ToolsRangeView().n_Min, 2);
  EXPECT_EQ(ToolsRangeView().n_Max, 4);
}

TEST_F(SegmentPages, ToolsRunButtonsActOnTheChosenRun) {
  StartWithVoice();
  OperateAt(ToolsPage, 11, 2);
  OperateAt(ToolsPage, 12, 4);

  const std::vector<int16_t> two = SegmentOf(2), four = SegmentOf(4);
  OperateAt(ToolsPage, 15, 20);  // duplicate to segment 20
  EXPECT_EQ(SegmentOf(20), two);
  EXPECT_EQ(SegmentOf(22), four);

  OperateAt(ToolsPage, 16, 0);  // reverse whole segments 2..4
  EXPECT_EQ(AudioPtr[0][256], 639);
  EXPECT_EQ(AudioPtr[0][639], 256);

  std::vector<int16_t> before = Voice();
  OperateAt(ToolsPage, 17, 9);  // copy and paste of a run do nothing in the engine
  OperateAt(ToolsPage, 18, 9);
  EXPECT_EQ(Voice(), before);

  EXPECT_EQ(Printed([] { OperateAt(ToolsPage, 14, 9); }), "2 4\n");
  for (int seg : {2, 3, 4}) EXPECT_EQ(SegmentOf(seg), std::vector<int16_t>(128, 0)) << seg;
  EXPECT_EQ(AudioPtr[0][640], 640);

  FillSegment(2, 1000);
  FillSegment(4, 3000);
  OperateAt(ToolsPage, 13, 9);
  EXPECT_EQ(SegmentOf(3), std::vector<int16_t>(128, 2000));
}

TEST_F(SegmentPages, MergeOfARunWithoutInnerSegmentsChangesNothing) {
  StartWithVoice();
  OperateAt(ToolsPage, 11, 6);
  OperateAt(ToolsPage, 12, 6);
  const std::vector<int16_t> before = Voice();
  OperateAt(ToolsPage, 13, 6);
  EXPECT_EQ(Voice(), before);
}

// ---- pages 22, 29 and 26: the envelope workspace -------------------------------------------------------

TEST_F(SegmentPages, ApplyWaitsForAFilledWorkspace) {
  StartWithVoice(6144);
  const std::vector<int16_t> before = Voice();
  for (int page : {VolumePage, DrawPage, RepairPage}) {
    SegmentWorkspaceFull = 0;
    OperateAt(page, 31, 3);
    EXPECT_EQ(Voice(), before) << page;
    OperateAt(page, 30, 127);  // outside the voice: the workspace stays empty
    OperateAt(page, 31, 3);
    EXPECT_EQ(Voice(), before) << page;
  }
}

TEST_F(SegmentPages, VolumeFadersRecomputeFromAllFourAndOnlyApplyWritesTheVoice) {
  StartWithVoice();
  OperateAt(VolumePage, 30, 3);
  const std::vector<int16_t> before = Voice();
  Control(VolumePage, 10).n_Pos = 0;
  Control(VolumePage, 11).n_Pos = 0;
  Control(VolumePage, 20).n_Pos = 20;
  Control(VolumePage, 21).n_Pos = 50;
  Operate(VolumePage, 21);
  EXPECT_EQ(UIPageData[Find(VolumePage, 21) + 1].n_Pos, 50);  // the Boost meter
  EXPECT_EQ(UIPageData[Find(VolumePage, 20) + 1].n_Pos, 0);   // the Reduce meter moves with its own fader only
  EXPECT_NEAR(SegmentVolumeClipPtr[100], 484 * 1.3, 1.0);     // gain 1 + 0.5 - 0.2 on the source copy
  EXPECT_EQ(Voice(), before);
  OperateAt(VolumePage, 31, 3);
  EXPECT_EQ(AudioPtr[0][484], SegmentVolumeClipPtr[100]);

  Operate(VolumePage, 20);
  EXPECT_EQ(UIPageData[Find(VolumePage, 20) + 1].n_Pos, 20);
}

// The start and end faders ramp the gain across the segment: -50 at the start, +50 at the end.
TEST_F(SegmentPages, StartAndEndFadersRampTheGain) {
  StartWithVoice();
  FillSegment(3, 1000);
  OperateAt(VolumePage, 30, 3);
  Control(VolumePage, 10).n_Pos = -50;
  Control(VolumePage, 11).n_Pos = 50;
  for (int ref : {10, 11}) {
    SampleVolumeCompute(0, 0, 0, 0);  // back to the plain copy
    Operate(VolumePage, ref);
    EXPECT_EQ(SegmentVolumeClipPtr[0], 500) << ref;
    EXPECT_NEAR(SegmentVolumeClipPtr[127], 1492, 1) << ref;  // 1000 x (0.5 + 127 / 128)
  }
}

// "Use This Segment" on one page and "Apply To Segment" on another: the pages share the workspace.
TEST_F(SegmentPages, ApplyWritesTheWorkspaceIntoTheCurrentSegmentOnEveryPage) {
  StartWithVoice();
  for (int page : {VolumePage, RepairPage, DrawPage}) {
    FillSegment(3, 700);
    OperateAt(page, 30, 3);
    std::fill_n(SegmentVolumeClipPtr, 128, static_cast<int16_t>(-1234));
    const std::vector<int16_t> six = SegmentOf(6);
    OperateAt(page, 31, 5);
    EXPECT_EQ(SegmentOf(5), std::vector<int16_t>(128, -1234)) << page;
    EXPECT_EQ(SegmentOf(6), six) << page;
    EXPECT_EQ(SegmentOf(3), std::vector<int16_t>(128, 700)) << page;
  }
}

TEST_F(SegmentPages, AStrokeOnTheDrawPageFillsTheWorkspace) {
  StartWithVoice();
  const TControl& area = Control(DrawPage, 21);
  Stage([&area] {
    GoTo(DrawPage);
    Click(area.X + 1, area.Y + area.Height / 4);
  });
  EXPECT_TRUE(SegmentWorkspaceFull);
  const int16_t drawn = SegmentVolumeClipPtr[0];
  EXPECT_GT(drawn, 10000);
  OperateAt(DrawPage, 31, 3);
  EXPECT_EQ(AudioPtr[0][384], drawn);
}

TEST_F(SegmentPages, RepairMetersFollowTheirFaders) {
  StartWithVoice();
  OperateAt(RepairPage, 30, 3);
  Control(RepairPage, 20).n_Pos = 40;
  Operate(RepairPage, 20);
  EXPECT_EQ(Control(RepairPage, 21).n_Pos, 40);
  EXPECT_EQ(SegmentVolumeClipPtr[10], (384 + 10) / 2);  // nothing clipped: half level
  Control(RepairPage, 22).n_Pos = 60;
  Operate(RepairPage, 22);
  EXPECT_EQ(Control(RepairPage, 23).n_Pos, 60);
}

TEST_F(SegmentPages, SmoothingPowerMarkedAtStartIsTheOneInForce) {
  StartWithVoice();
  int marked = -1;
  for (int k = 0; k < 4; k++)
    if (Control(RepairPage, 24 + k).Selected) marked = k;
  EXPECT_EQ(marked, SampleSmoothPower);
}

TEST_F(SegmentPages, PowerButtonsAreARadioGroupAndResmoothWithTheSmoothFader) {
  StartWithVoice();
  FillSegment(3, 0);
  AudioPtr[0][3 * 128 + 64] = 20000;
  OperateAt(RepairPage, 30, 3);
  Control(RepairPage, 22).n_Pos = 80;

  // What the engine gives for power 2 at that fader value.
  SampleVolumeRepairSmooth(80.0f, 2);
  const std::vector<int16_t> expected(SegmentVolumeClipPtr, SegmentVolumeClipPtr + 128);
  SampleVolumeRepairSmooth(1.0f, 0);

  Operate(RepairPage, 26);  // "2"
  EXPECT_EQ(SampleSmoothPower, 2);
  EXPECT_EQ(std::vector<int16_t>(SegmentVolumeClipPtr, SegmentVolumeClipPtr + 128), expected);
  for (int k = 0; k < 4; k++) EXPECT_EQ(Control(RepairPage, 24 + k).Selected, k == 2 ? 1 : 0) << k;
  Operate(RepairPage, 24);  // "4"
  EXPECT_EQ(SampleSmoothPower, 0);
  for (int k = 0; k < 4; k++) EXPECT_EQ(Control(RepairPage, 24 + k).Selected, k == 0 ? 1 : 0) << k;
}

}  // namespace
