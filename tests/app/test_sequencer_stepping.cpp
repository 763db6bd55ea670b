// Sequencer stepping on timer ticks: each playback mode wraps, advances, loops or ends as it should,
// playback follows its mode rather than the page on screen, and leaving the playing page stops it.
#include "song_run.h"

namespace {

constexpr int OpenPage = 5;

class Stepping : public SongRun {};

TEST_F(Stepping, PatternWrapsAtItsLengthAndShowsTheNextStep) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  Press(PatternPage, 121);
  EXPECT_EQ(SongPlaying, 1);
  TControl& grid = Control(PatternPage, 120);
  Run(15.5);
  EXPECT_EQ(grid.thumbX, 15);
  EXPECT_EQ(Cues(), 15);
  Run(1);  // the tick that plays step 15
  EXPECT_EQ(grid.thumbX, 0);
  EXPECT_EQ(Cues(), 16);
  EXPECT_EQ(Control(PatternPage, 30).n_Pos, 57);  // the note of the step shown, on the cursor's track
}

// Tick k falls at start + k x 15 / BPM seconds: a run of exactly 1000 periods plays exactly 1000 steps,
// whether the clock moves in one jump or in uneven slices.
TEST_F(Stepping, ThousandPeriodsGiveExactlyThousandSteps) {
  for (bool sliced : {false, true}) {
    SCOPED_TRACE(sliced ? "sliced" : "one jump");
    Open(PatternPage);
    FillTrack(0, 0, 16);
    Press(PatternPage, 121);
    ClearCalls();
    if (sliced) {
      double done = 0;
      for (int i = 0; done < 1000; i++) {
        double slice = std::min(1000 - done, 0.37 + (i % 7) * 0.61);
        headless::AdvanceClock(slice * Period());
        done += slice;
        if (i % 5 == 0) Stage(nullptr);
      }
      Stage(nullptr);
    } else {
      headless::AdvanceClock(1000 * Period());
      Stage(nullptr);
    }
    EXPECT_EQ(Cues(), 1000);
    EXPECT_EQ(Control(PatternPage, 120).thumbX, 1000 % 16);
    StopSong();
    ResetPlayback();
  }
}

TEST_F(Stepping, SequenceAdvancesThroughItsPositionsAndRepeats) {
  Open(SequencePage);
  Time(0, 2, 2);  // 4 steps
  Time(1, 2, 3);  // 6 steps
  FillTrack(0, 0, 4);
  FillTrack(1, 1, 6);
  SongSequenceLength[0] = 1;
  SongSequencePosition[0][0][0] = 0;
  SongSequencePosition[0][1][0] = 0;
  SongSequencePosition[0][1][1] = 1;  // the longer pattern sets the position's length
  Press(SequencePage, 121);
  EXPECT_EQ(SongPlaying, 2);
  Run(4.5);
  EXPECT_EQ(SongSequenceStep, 1);
  EXPECT_EQ(SongSequencePlayhead, 0);
  EXPECT_EQ(Control(SequencePage, 30).n_Pos, 1);
  EXPECT_EQ(Control(SequencePage, 31).n_Pos, 1);
  Run(5);
  EXPECT_EQ(SongSequencePlayhead, 5);
  // Steps 4 and 5 sound only in the lane whose pattern is that long.
  EXPECT_EQ(Cues(), 4 + 4 + 5);
  Run(1);
  EXPECT_EQ(SongSequenceStep, 0);
}

TEST_F(Stepping, EmptyPositionLastsOneTick) {
  Open(SequencePage);
  SongSequenceLength[0] = 2;
  Time(0, 2, 2);
  SongSequencePosition[0][1][0] = 0;  // positions 0 and 2 stay empty
  Press(SequencePage, 121);
  Run(1);
  EXPECT_EQ(SongSequenceStep, 1);
  Run(4);
  EXPECT_EQ(SongSequenceStep, 2);
  Run(1);
  EXPECT_EQ(SongSequenceStep, 0);
}

TEST_F(Stepping, PatternButtonLoopsThePosition) {
  Open(SequencePage);
  Time(0, 2, 2);
  SongSequencePosition[0][3][0] = 0;
  Set(SequencePage, 30, 3);
  SongSequencePlayhead = 2;
  Press(SequencePage, 122);
  EXPECT_EQ(SongPlaying, 3);
  EXPECT_EQ(SongSequencePlayhead, 0);
  Run(9.5);
  EXPECT_EQ(SongSequenceStep, 3);
  EXPECT_EQ(SongSequencePlayhead, 1);
}

struct SongEndCase {
  const char* name;
  std::vector<int> steps;  // song entries from step 0
  int length;
  int ticks;  // ticks after which playback has ended
};

// A song plays its steps in turn and stops at an empty entry or after its last step; the buttons say
// so at the same tick.
TEST_F(Stepping, SongPlaysToItsEndAndStops) {
  const SongEndCase cases[] = {
      {"past the length", {0, 1, 0}, 1, 8},
      {"at an empty entry", {1, 255, 0}, 5, 4},
      {"empty entry under the cursor", {255, 0}, 3, 1},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Open(SongPage);
    Time(0, 2, 2);
    SongSequenceLength[0] = 0;
    SongSequenceLength[1] = 0;
    SongSequencePosition[0][0][0] = 0;
    SongSequencePosition[1][0][0] = 0;
    for (size_t i = 0; i < k.steps.size(); i++) SongSongSteps[i] = static_cast<uint8_t>(k.steps[i]);
    SongSongLength = k.length;
    Press(SongPage, 121);
    EXPECT_EQ(SongPlaying, 4);
    Run(k.ticks - 0.5);
    if (k.ticks > 1) {
      EXPECT_EQ(SongPlaying, 4);
    }
    Run(1);
    EXPECT_EQ(SongPlaying, 0);
    EXPECT_EQ(Transport(SongPage), (std::vector<int>{0, 0, 1}));
    EXPECT_EQ(headless::ActiveTimers(), 0) << "the timer stops with the song";
    std::fill(std::begin(SongSongSteps), std::end(SongSongSteps), SongEmpty);
    ResetPlayback();
  }
}

TEST_F(Stepping, SongCursorPastTheEndStopsAtTheFirstTick) {
  Open(SongPage);
  SongSongSteps[0] = 0;
  SongSequencePosition[0][0][0] = 0;
  SongSongLength = 31;
  for (int playhead : {32, 40}) {
    SongSongPlayhead = playhead;
    SongStart(4);
    Run(1);
    EXPECT_EQ(SongPlaying, 0);
  }
  // Also a cursor inside the table but past a song that was shortened meanwhile.
  SongSongLength = 3;
  SongSongPlayhead = 5;
  SongSongSteps[5] = 0;
  SongStart(4);
  Run(1);
  EXPECT_EQ(SongPlaying, 0);
}

TEST_F(Stepping, SequenceButtonOfTheSongLoopsTheStepsSequence) {
  Open(SongPage);
  Time(0, 2, 2);
  SongSequenceLength[2] = 1;
  SongSequencePosition[2][0][0] = 0;
  SongSequencePosition[2][1][0] = 0;
  SongSongSteps[0] = 2;
  SongSongSteps[1] = 255;
  Press(SongPage, 122);
  EXPECT_EQ(SongPlaying, 5);
  Run(8 * 3 + 0.5);
  EXPECT_EQ(SongPlaying, 5);
  EXPECT_EQ(SongSongPlayhead, 0);
  Run(5);
  EXPECT_EQ(SongSongSequenceStep, 1);
  EXPECT_EQ(SongSongSequencePlayhead, 1);
}

// Play on another song page takes over: the new playback runs on, the old page shows "Stop".
TEST_F(Stepping, PlayOnAnotherSongPageTakesOver) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  Press(PatternPage, 121);
  Run(3);
  Stage([] { GoTo(SequencePage); });
  Time(1, 2, 2);
  FillTrack(1, 2, 4);
  SongSequencePosition[0][0][0] = 1;
  SongSequencePosition[0][1][0] = 1;
  SongSequenceLength[0] = 1;
  Press(SequencePage, 121);
  ClearCalls();
  Run(20);
  EXPECT_EQ(SongPlaying, 2);
  EXPECT_EQ(Cues(), 20);
  EXPECT_EQ(Transport(PatternPage), (std::vector<int>{0, 1}));
  EXPECT_EQ(Transport(SequencePage), (std::vector<int>{1, 0, 0}));
}

// Leaving the playing page for another song page stops playback completely and plays no step of
// that page; a name field there opens again.
TEST_F(Stepping, LeavingThePlayingPageStopsPlaybackCompletely) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  SongSequencePosition[0][0][0] = 0;
  Press(PatternPage, 121);
  Run(2);
  ASSERT_GT(SongChannelVolume[0][0], 0.0f);
  ClearCalls();
  Stage([] { GoTo(SequencePage); });
  Run(3);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Cues(), 0) << "no stray sequence step";
  EXPECT_EQ(SongChannelVolume[0][0], 0.0f);
  EXPECT_EQ(Transport(PatternPage), (std::vector<int>{0, 1}));
  EXPECT_EQ(headless::ActiveTimers(), 0);
  Press(SequencePage, 160);
  EXPECT_NE(UIInputActive, 0) << "the name field opens the entry";
}

// Ending the program while a pattern plays ends its step timer and every sound it started: their
// threads must not outlive the program's objects.
TEST_F(Stepping, EndingTheProgramStopsTheTimerAndTheSound) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  Press(PatternPage, 121);
  Run(2);
  ASSERT_EQ(headless::ActiveTimers(), 1);
  ASSERT_GT(headless::PlayingChannels(), 0);
  Finish();
  EXPECT_EQ(headless::ActiveTimers(), 0);
  EXPECT_EQ(headless::PlayingChannels(), 0);
}

// The tick alone also stops playback when the page on screen is not the playing one (a page shown
// without a page switch, as the entry's redraw does).
TEST_F(Stepping, TickOnAnotherPageStopsAndPlaysNothing) {
  Open(SongPage);
  SongSongSteps[0] = 0;
  SongSequencePosition[0][0][0] = 0;
  FillTrack(0, 0, 16);
  Press(SongPage, 121);
  ClearCalls();
  UICurrentControlPage = OpenPage;
  const int flips = headless::FlipCount();
  Run(1);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Cues(), 0);
  EXPECT_EQ(headless::FlipCount(), flips) << "a tick for a page not shown draws nothing";
  EXPECT_EQ(Transport(SongPage), (std::vector<int>{0, 0, 1}));
}

TEST_F(Stepping, MixerKeepsPlaybackGoingAndRedrawsEachTick) {
  Open(SequencePage);
  Time(0, 2, 2);
  FillTrack(0, 0, 4);
  SongSequencePosition[0][0][0] = 0;
  Press(SequencePage, 122);
  Stage([] { GoTo(MixerPage); });
  ClearCalls();
  const int flips = headless::FlipCount();
  Run(0.5);
  for (int i = 0; i < 10; i++) Run(1);
  EXPECT_EQ(SongPlaying, 3);
  EXPECT_EQ(Cues(), 10);
  EXPECT_EQ(headless::FlipCount() - flips, 10);
  // From the mixer to a page that is no song page: playback ends.
  Stage([] { GoTo(OpenPage); });
  Run(2);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Transport(SequencePage), (std::vector<int>{0, 0, 1}));
}

// Ticks that queued up behind a slow frame are all played, and only the last of them is drawn.
TEST_F(Stepping, TicksQueuedBehindASlowFrameArePlayedAndDrawnOnce) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  Press(PatternPage, 121);
  ClearCalls();
  const int flips = headless::FlipCount();
  Run(5.5);
  EXPECT_EQ(Cues(), 5);
  EXPECT_EQ(Control(PatternPage, 120).thumbX, 5);
  EXPECT_EQ(headless::FlipCount() - flips, 1);
  // A tick of a replaced timer still in the queue does not hold back the frame of the live one.
  headless::AdvanceClock(Period() * 0.9);
  Set(PatternPage, 151, 200);
  const int before = headless::FlipCount();
  Run(1);
  EXPECT_EQ(headless::FlipCount() - before, 1);
}

TEST_F(Stepping, StrayTickAfterStopDoesNothing) {
  Open(PatternPage);
  FillTrack(0, 0, 16);
  const int x = Control(PatternPage, 120).thumbX;
  Stage([] { headless::PushEvent(EVENT_TIMERTICK); });
  EXPECT_EQ(Control(PatternPage, 120).thumbX, x);
  EXPECT_EQ(Cues(), 0);
}

}  // namespace
