// The Display pages (view settings, the segment thumbnails) and the allocation page, driven through
// the program's own presses where the press is the point, and checked on the globals, the key map
// and the notes a pattern track then plays.
#include <string>
#include <vector>

#include "app/dispatch.h"
#include "app/view_pages.h"
#include "engine/sequencer_playback.h"
#include "program_run.h"
#include "screen/page_ids.h"

namespace {

constexpr int WavePage = Wave2dPage;
constexpr int LowSegmentsPage = SegmentsLowPage;
constexpr int HighSegmentsPage = SegmentsHighPage;
constexpr int Wave3dPage = Wave3dFirstPage;
constexpr int Circle3dPage = Wave3dSecondPage;

class ViewPages : public ProgramRun {
 protected:
  void TearDown() override {
    UIDisplayType = 1;
    UI3dRes = 30;
    UI3dZoom = 100;
    UICurrentSegment = 0;
    ProgramRun::TearDown();
  }
  static void Operate(int page, int ref) { PEDoPageHandler(Find(page, ref), page, -1, -1); }
  static TControl& Control(int page, int ref) { return UIPageData[Find(page, ref)]; }
  static bool Drawn(const std::string& text) {
    for (const auto& d : headless::DrawCalls())
      if (d.kind == headless::DrawCall::Text && d.text == text) return true;
    return false;
  }
};

TEST_F(ViewPages, NormalAndFilledAreARadioPairThatSetsTheDisplayType) {
  Start([] { MakeVoice(0, 6144); });
  EXPECT_EQ(UIDisplayType, 1);
  EXPECT_EQ(Control(Segment3dPage, 1).Selected, 1);
  Stage([] {
    GoTo(Segment3dPage);
    ClickControl(Find(Segment3dPage, 2));
  });
  EXPECT_EQ(UIDisplayType, 2);
  EXPECT_EQ(Control(Segment3dPage, 1).Selected, 0);
  EXPECT_EQ(Control(Segment3dPage, 2).Selected, 1);
  Operate(Segment3dPage, 1);
  EXPECT_EQ(UIDisplayType, 1);
  EXPECT_EQ(Control(Segment3dPage, 1).Selected, 1);
  EXPECT_EQ(Control(Segment3dPage, 2).Selected, 0);
}

TEST_F(ViewPages, AThumbnailMakesItsSegmentCurrentAndAloneSelected) {
  struct Case {
    int page, ref, segment;
  } cases[] = {{LowSegmentsPage, 1, 0},
               {LowSegmentsPage, 64, 63},
               {HighSegmentsPage, 1, 64},
               {HighSegmentsPage, 64, 127},
               {HighSegmentsPage, 20, 83}};
  Start([] { MakeVoice(0, 16384); });
  for (const Case& tc : cases) {
    Operate(tc.page, tc.ref);
    EXPECT_EQ(UICurrentSegment, tc.segment) << tc.page << " " << tc.ref;
    for (int ref = 1; ref <= 64; ref++)
      EXPECT_EQ(Control(tc.page, ref).Selected, ref == tc.ref ? 1 : 0) << tc.page << " " << ref;
  }
  const int before = UICurrentSegment;
  Operate(HighSegmentsPage, 0);  // the title: nothing chosen
  EXPECT_EQ(UICurrentSegment, before);
}

// Journey: a click on a thumbnail of the second page; the title bar's segment slider and number follow.
TEST_F(ViewPages, ClickedThumbnailShowsInTheTitleBar) {
  Start([] { MakeVoice(0, 16384); });
  Stage([] {
    GoTo(HighSegmentsPage);
    ClickControl(Find(HighSegmentsPage, 3));
  });
  EXPECT_EQ(UICurrentSegment, 66);
  EXPECT_TRUE(Drawn("Segment....66"));
}

TEST_F(ViewPages, Segment2dRedrawsOnlyWithAVoice) {
  Start(nullptr);
  int flips = headless::FlipCount();
  Operate(Segment2dPage, 21);
  EXPECT_EQ(headless::FlipCount(), flips);
  MakeVoice(0, 6144);
  Operate(Segment2dPage, 21);
  EXPECT_EQ(headless::FlipCount(), flips + 1);
  Operate(WavePage, 1);
  EXPECT_EQ(headless::FlipCount(), flips + 2);
}

TEST_F(ViewPages, SpacingAndZoomFadersSetTheViewsAndShowOnBothPages) {
  Start([] { MakeVoice(0, 16384); });
  Control(Wave3dPage, 11).n_Pos = 12;
  Operate(Wave3dPage, 11);
  Control(Circle3dPage, 12).n_Pos = 41;
  Operate(Circle3dPage, 12);
  EXPECT_EQ(UI3dRes, 12);
  EXPECT_EQ(UI3dZoom, 41);
  for (int page : {Wave3dPage, Circle3dPage}) {
    EXPECT_EQ(Control(page, 11).n_Pos, 12) << page;
    EXPECT_EQ(Control(page, 12).n_Pos, 41) << page;
  }
  // A value past the fader's range (set by hand, not by a press) is held to it.
  Control(Wave3dPage, 11).n_Pos = 70;
  Operate(Wave3dPage, 11);
  EXPECT_EQ(UI3dRes, 50);
  Control(Wave3dPage, 11).n_Pos = -5;
  Operate(Wave3dPage, 11);
  EXPECT_EQ(UI3dRes, 10);
  // A real press on the left end of the spacing fader.
  Stage([] {
    GoTo(Wave3dPage);
    const TControl& f = UIPageData[Find(Wave3dPage, 11)];
    Click(f.X + 1, f.Y + f.Height / 2);
  });
  EXPECT_EQ(UI3dRes, 10);
}

// A press on a rotatable view keeps the press as its angles and redraws the turned view.
TEST_F(ViewPages, APressOnARotatableViewTurnsIt) {
  Start([] { MakeVoice(0, 16384); });
  for (int page : {Wave3dPage, Circle3dPage}) {
    const int view = Find(page, 1);
    Stage([page] { GoTo(page); });
    headless::ClearDrawCalls();
    const int flips = headless::FlipCount();
    Stage([view] {
      const TControl& c = UIPageData[view];
      Click(c.X + 7, c.Y + 9);
    });
    EXPECT_EQ(UIPageData[view].n_Min, 7) << page;
    EXPECT_EQ(UIPageData[view].n_Max, 9) << page;
    EXPECT_EQ(headless::FlipCount(), flips + 1) << page;
  }
}

class Allocation : public ViewPages {
 protected:
  // The note chooser, just before the grid (the voice title before it has the same Ref).
  static TControl& Chooser() { return UIPageData[Find(AllocPage, 31) - 1]; }
  // A press on the grid in note column `column`, voice row `row`.
  static void PressGrid(int column, int row) {
    const TControl& g = UIPageData[Find(AllocPage, 31)];
    Click(g.X + static_cast<int>((column + 0.5f) * g.Width / 96.0f),
          g.Y + static_cast<int>((row + 0.5f) * g.Height / 8.0f));
  }
  // A press low on white key `k` (0..6) of octave `o` of the chooser.
  static void PressWhiteKey(int o, int k) {
    const TControl& c = Chooser();
    const float ow = c.Width / 8.0f;
    Click(c.X + static_cast<int>(o * ow + (k + 0.5f) * ow / 7.0f), c.Y + c.Height - 3);
  }
};

TEST_F(Allocation, PickingANoteBeforeAnyColumnChangesNothing) {
  Start([] { MakeVoice(0, 6144); });
  Stage([] {
    GoTo(AllocPage);
    PressWhiteKey(4, 2);
  });
  EXPECT_EQ(Chooser().n_Pos, 52);
  for (int n = 0; n < 108; n++) ASSERT_EQ(SampleChannelNote[0][n], n) << n;
}

TEST_F(Allocation, ColumnShowsItsNoteAndAPickedNoteIsGivenToThatColumn) {
  Start([] {
    MakeVoice(0, 6144);
    MakeVoice(1, 8192);
  });
  Stage([] {
    GoTo(AllocPage);
    PressGrid(40, 0);
  });
  EXPECT_EQ(Control(AllocPage, 31).n_Pos, 40);
  EXPECT_EQ(Chooser().n_Pos, 40);  // identity map: column 40 plays note 40
  EXPECT_EQ(Chooser().n_Min, 40);
  Stage([] { PressWhiteKey(5, 0); });  // C of octave 5, note 60
  EXPECT_EQ(SampleChannelNote[0][40], 60);
  EXPECT_EQ(SampleChannelNote[1][40], 40);

  // Another column now given to the second voice slot.
  Stage([] { PressGrid(45, 1); });
  EXPECT_EQ(SampleChannelVoice[0][45], 1);
  EXPECT_EQ(Chooser().n_Min, 45);

  // Tracks of the first voice play the map: note 40 at the rate of note 60, note 45 from the second slot.
  headless::ClearChannelCalls();
  SongVoice[0][0] = 0;
  SongNote[0][0][0] = 40;
  SongNote[0][1][0] = 45;
  SongVoice[0][1] = 0;
  PatternPlayVoices(0, 0);
  std::vector<int> frames;
  for (const auto& c : headless::ChannelCalls())
    if (c.kind == headless::ChannelCall::Cue) frames.push_back(c.sampleFrames);
  EXPECT_EQ(frames, (std::vector<int>{6144, 8192}));
  ASSERT_EQ(Rates().size(), 2u);
  EXPECT_FLOAT_EQ(Rates()[0], SamplePureNotes[60]);
  EXPECT_FLOAT_EQ(Rates()[1], SamplePureNotes[45]);
}

TEST_F(Allocation, SwitchingVoiceShowsThatVoicesNoteForTheColumn) {
  Start([] {
    MakeVoice(0, 6144);
    MakeVoice(1, 6144);
  });
  SampleChannelNote[1][30] = 77;
  Stage([] {
    GoTo(AllocPage);
    PressGrid(30, 0);
    Key(98);  // numpad 2: voice slot 2
  });
  EXPECT_EQ(SampleCurrentVoice, 1);
  EXPECT_EQ(Chooser().n_Pos, 77);
}

}  // namespace
