// The range controls shared by the voice tools page and the loop page: whole voice, no selection,
// current segment, the nudges of both ends or one, the Start/End marks, presses on the views, and the
// zero searches of the loop page.
#include <vector>

#include "voice_pages.h"

namespace {

constexpr int Tools = VoiceToolsPage;
constexpr int Loop = VoiceLoopPage;

class VoiceRange : public VoicePages, public ::testing::WithParamInterface<int> {};

using R = Range;

// Every range control holds the selection; the whole-voice ones keep no trims.
std::vector<R> All(int page, int nMin, int nMax, int trimStart = 0, int trimEnd = 0) {
  std::vector<R> r = {
      {nMin, nMax, 0, 0}, {nMin, nMax, 0, 0}, {nMin, nMax, trimStart, trimEnd}, {nMin, nMax, trimStart, trimEnd}};
  if (page == Loop) r.push_back({nMin, nMax, trimStart, trimEnd});
  return r;
}

TEST_P(VoiceRange, WholeVoiceAndNoSelection) {
  const int page = GetParam();
  Open(page, 8192);
  PEventsSetSubStartEnd(page, 5, 7);
  Do(page, 10);  // "<>"
  EXPECT_EQ(Ranges(page), All(page, 0, 8191));
  Do(page, 11);  // "><"
  EXPECT_EQ(Ranges(page), All(page, -1, -1));
}

TEST_P(VoiceRange, WholeVoiceOnAnEmptySlotOnlyClearsTheTrims) {
  const int page = GetParam();
  Open(page, 0);
  PEventsSetStartEnd(page, 3, 9);
  PEventsSetSubStartEnd(page, 1, 2);
  Do(page, 10);
  EXPECT_EQ(Ranges(page), All(page, 3, 9));
}

TEST_P(VoiceRange, CurrentSegmentButtons) {
  const int page = GetParam();
  Open(page, 8192);
  UICurrentSegment = 3;
  PEventsSetSubStartEnd(page, 4, 6);
  Do(page, 16);  // start and end
  EXPECT_EQ(Ranges(page), All(page, 384, 511));
  UICurrentSegment = 5;
  PEventsSetSubStartEnd(page, 4, 6);
  Do(page, 17);  // start only: the end and its trim stay
  EXPECT_EQ(Ranges(page), All(page, 640, 511, 0, 6));
  UICurrentSegment = 7;
  PEventsSetSubStartEnd(page, 4, -2);
  Do(page, 18);  // end only
  EXPECT_EQ(Ranges(page), All(page, 640, 1023, 4, 0));
}

TEST_P(VoiceRange, MoveKeepsTheRangeInsideTheVoice) {
  const int page = GetParam();
  Open(page, 1000);
  struct Case {
    int first, last, ref, newFirst, newLast;
  } cases[] = {
      {900, 998, 20, 900, 998},                            // ">" with the end at length - 2: nothing
      {900, 997, 20, 901, 998},                            // at length - 3 both move by one
      {0, 10, 19, 0, 10},                                  // "<" at the start of the voice: nothing
      {5, 10, 19, 4, 9},        {127, 300, 21, 127, 300},  // "<<" with the start at 127: nothing
      {128, 300, 21, 0, 172},   {500, 873, 22, 500, 873},  // ">>" needs the end below length - 127
      {500, 872, 22, 628, 999},                            // ... and is then still clamped to the last sample
  };
  for (const Case& c : cases) {
    Select(page, c.first, c.last);
    Do(page, c.ref);
    EXPECT_EQ(Ranges(page), All(page, c.newFirst, c.newLast)) << c.first << ".." << c.last << " Ref " << c.ref;
  }
}

TEST_P(VoiceRange, SelectNudgesMoveTheChosenEnd) {
  const int page = GetParam();
  Open(page, 1000);
  Select(page, 300, 600);
  Do(page, 24);  // ">" on the start
  Do(page, 26);  // ">>" on the start
  EXPECT_EQ(Ranges(page), All(page, 429, 600));
  Do(page, 15);  // "End"
  EXPECT_EQ(SampleEndpoint, 1);
  Do(page, 25);  // "<<" on the end
  Do(page, 23);  // "<"
  EXPECT_EQ(Ranges(page), All(page, 429, 471));
  Select(page, 900, 990);
  Do(page, 26);  // ">>" on the end stops at the last sample
  EXPECT_EQ(Ranges(page), All(page, 900, 999));
  // With no selection the untouched end is clamped too: -1 becomes 0.
  Select(page, -1, -1);
  Do(page, 14);
  Do(page, 26);
  EXPECT_EQ(Ranges(page), All(page, 127, 0));
}

TEST_P(VoiceRange, StartAndEndMarksFollowTheSharedEndpointOnBothPages) {
  const int page = GetParam();
  const int other = page == Tools ? Loop : Tools;
  Open(page, 1000);
  auto marks = [](int p) {
    return std::pair<int, int>{UIPageData[ControlFind(p, 14)].Selected, UIPageData[ControlFind(p, 15)].Selected};
  };
  EXPECT_EQ(marks(page), std::make_pair(1, 0));
  Do(page, 15);
  EXPECT_EQ(SampleEndpoint, 1);
  EXPECT_EQ(marks(page), std::make_pair(0, 1));
  EXPECT_EQ(marks(other), std::make_pair(0, 1));
  Do(page, 14);
  EXPECT_EQ(SampleEndpoint, 0);
  EXPECT_EQ(marks(other), std::make_pair(1, 0));
}

TEST_P(VoiceRange, PressesOnTheViewsSetTheSelectionAndTrims) {
  const int page = GetParam();
  Open(page, 10000);
  const TControl& view = UIPageData[Find(page, 2)];
  const int perPixel = 10000 / (view.Width - 3);
  Stage([&] { Click(view.X + 10, view.Y + 5); });  // the start
  EXPECT_EQ(Ranges(page), All(page, perPixel * 10, -1));
  Stage([&] {
    Press(page, 15);
    Click(view.X + 100, view.Y + 5);  // the end
  });
  EXPECT_EQ(Ranges(page), All(page, perPixel * 10, perPixel * 100));
  // The zoomed view trims the end inside the selection.
  const TControl& zoom = UIPageData[Find(page, 13)];
  const int span = perPixel * 90;
  Stage([&] { Click(zoom.X + (zoom.Width - 3) / 2, zoom.Y + 5); });
  const int d = static_cast<int>(static_cast<float>(span) / static_cast<float>(zoom.Width - 3) *
                                 static_cast<float>((zoom.Width - 3) / 2));
  EXPECT_EQ(Ranges(page), All(page, perPixel * 10, perPixel * 100, 0, span - d));
}

TEST_P(VoiceRange, PressesOnTheHandleStripsActAsOnTheirViews) {
  const int page = GetParam();
  Open(page, 10000);
  const TControl& strip = UIPageData[Find(page, 1)];
  const int perPixel = 10000 / (strip.Width - 3);
  Stage([&] { Click(strip.X + 20, strip.Y + 2); });
  EXPECT_EQ(Ranges(page), All(page, perPixel * 20, -1));
  Stage([&] {
    Press(page, 15);
    Click(strip.X + 120, strip.Y + 2);
  });
  EXPECT_EQ(Ranges(page), All(page, perPixel * 20, perPixel * 120));
  const TControl& zoomStrip = UIPageData[Find(page, 12)];
  Stage([&] {
    Press(page, 14);
    Click(zoomStrip.X + (zoomStrip.Width - 3) / 2, zoomStrip.Y + 2);
  });
  const int d = static_cast<int>(static_cast<float>(perPixel * 100) / static_cast<float>(zoomStrip.Width - 3) *
                                 static_cast<float>((zoomStrip.Width - 3) / 2));
  EXPECT_EQ(Ranges(page), All(page, perPixel * 20, perPixel * 120, d, 0));
}

TEST_P(VoiceRange, APressNeverPicksASampleBeyondTheOnesDrawn) {
  const int page = GetParam();
  Start([&] {
    // 8-bit data: 1000 frames are only 500 16-bit samples to the views.
    Sample[0] = CreateAudioSample(1000, 44100, SF_MONO8);
    AudioPtr[0] = Sample[0]->samples;
    SampleOk[0] = 1;
    SampleCurrentVoice = 0;
    GoTo(page);
  });
  const TControl& view = UIPageData[Find(page, 2)];
  Stage([&] { Click(view.X + view.Width - 2, view.Y + 5); });
  EXPECT_LE(UIPageData[Find(page, 2)].n_Min, 499);
  EXPECT_GE(UIPageData[Find(page, 2)].n_Min, 0);
}

INSTANTIATE_TEST_SUITE_P(BothPages, VoiceRange, ::testing::Values(Tools, Loop));

// ---- the zero searches of the loop page ----------------------------------------------------------

class ZeroSearch : public VoicePages {
 protected:
  // A voice of 1000 samples of 1 with zeros after positive samples at the given places.
  void OpenWithZeros(const std::vector<int>& zeros) {
    Open(Loop, 1000);
    for (int i = 0; i < 1000; i++) AudioPtr[0][i] = 1;
    for (int z : zeros) AudioPtr[0][z] = 0;
  }
};

TEST_F(ZeroSearch, TheFourSearches) {
  OpenWithZeros({100, 300, 700, 900});
  struct Case {
    int ref, nMin, nMax, trimStart, trimEnd, first, last;
  } cases[] = {
      {401, 200, 800, 10, 20, 100, 780},  // start down from 209 finds 100; the end keeps 780
      {402, 200, 800, 10, 20, 300, 780},  // start up from 211 finds 300
      {403, 200, 800, 10, 20, 210, 699},  // end down from 779 finds 700: the end goes before it
      {404, 200, 800, 10, 20, 210, 899},  // end up from 781 finds 900
  };
  for (const Case& c : cases) {
    PEventsSetStartEnd(Loop, c.nMin, c.nMax);
    PEventsSetSubStartEnd(Loop, c.trimStart, c.trimEnd);
    Do(Loop, c.ref);
    EXPECT_EQ(Ranges(Loop), All(Loop, c.first, c.last)) << "Ref " << c.ref;
  }
}

TEST_F(ZeroSearch, TheWorkedBackwardSearch) {
  Open(Loop, 100);
  for (int i = 0; i < 100; i++) AudioPtr[0][i] = 1;
  AudioPtr[0][20] = 0;
  AudioPtr[0][21] = 4;
  PEventsSetStartEnd(Loop, 20, 60);
  PEventsSetSubStartEnd(Loop, 2, 5);  // effective 22..55
  Do(Loop, 401);
  EXPECT_EQ(Ranges(Loop), All(Loop, 20, 55));
}

TEST_F(ZeroSearch, NoEndPassesTheOther) {
  OpenWithZeros({100, 500});
  Select(Loop, 200, 400);
  Do(Loop, 402);  // the only zero above the start lies beyond the end
  EXPECT_EQ(Ranges(Loop), All(Loop, 200, 400));
  Do(Loop, 403);  // the only zero below the end lies before the start
  EXPECT_EQ(Ranges(Loop), All(Loop, 200, 400));
  Select(Loop, 200, 502);
  Do(Loop, 403);  // a hit at 500 puts the end on 499, still after the start
  EXPECT_EQ(Ranges(Loop), All(Loop, 200, 499));
}

TEST_F(ZeroSearch, NothingChangesWithoutAHitAVoiceOrASelection) {
  Open(Loop, 1000);
  for (int i = 0; i < 1000; i++) AudioPtr[0][i] = static_cast<int16_t>(i % 2 == 0 ? -3 : 0);  // zeros after negatives
  PEventsSetStartEnd(Loop, 200, 800);
  PEventsSetSubStartEnd(Loop, 3, 4);
  for (int ref : {401, 402, 403, 404}) {
    Do(Loop, ref);
    EXPECT_EQ(Ranges(Loop), All(Loop, 200, 800, 3, 4)) << "Ref " << ref;
  }
  Select(Loop, -1, -1);
  Do(Loop, 402);
  EXPECT_EQ(Ranges(Loop), All(Loop, -1, -1));
  // An empty slot is not read.
  SampleCurrentVoice = 3;
  Select(Loop, 10, 20);
  for (int ref : {401, 402, 403, 404}) Do(Loop, ref);
  EXPECT_EQ(Ranges(Loop), All(Loop, 10, 20));
}

}  // namespace
