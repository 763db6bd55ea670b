// The handlers of the pattern, sequence, song and mixer pages on engine state and on the controls
// they keep in step with it.
#include <string>
#include <vector>

#include "song_run.h"

namespace {

// Fixture that opens the pattern page before each test; its helpers read the step grid and report
// which buttons of a run are selected.
class PatternPageTest : public SongRun {
 protected:
  void SetUp() override {
    SongRun::SetUp();
    Open(PatternPage);
  }
  // The grid control with Ref 120 keeps the step cursor in thumbX, and n_Min times n_Max is the
  // step count: 8 groups of 8 give 64.
  static TControl& Grid() { return Control(PatternPage, 120); }
  // Collects, in rising order, the Refs from first to first + count - 1 whose control is selected,
  // so comparing with a one-element vector proves that exactly one button of a group is lit.
  static std::vector<int> SelectedRefs(int first, int count) {
    std::vector<int> refs;
    for (int r = first; r < first + count; r++)
      if (Control(PatternPage, r).Selected) refs.push_back(r);
    return refs;
  }
};

// Choosing a pattern shows its own time in the grid, the label and the time buttons, and keeps the
// cursor on a step the pattern has.
TEST_F(PatternPageTest, ChoosingAPatternShowsItsTimeAndName) {
  // A 2/3 time gives pattern 3 six steps, so a cursor at 12 must be pulled back to 5, the last
  // step.
  Time(3, 2, 3);
  SongPatternName[3] = "BASS";
  Grid().thumbX = 12;
  Set(PatternPage, 2, 3);
  EXPECT_EQ(SongPattern, 3);
  EXPECT_EQ(Grid().n_Pos, 3);
  EXPECT_EQ(Grid().n_Min, 2);
  EXPECT_EQ(Grid().n_Max, 3);
  EXPECT_EQ(Grid().thumbX, 5);
  EXPECT_EQ(Control(PatternPage, 1).Text, "Pattern: 3");
  EXPECT_EQ(Control(PatternPage, 10).Text, "Time: 2/3");
  EXPECT_EQ(Control(PatternPage, 160).Text, "BASS");
  // Ref 11 lights for a first number of 2 and Ref 18 for a second number of 2. A second number of
  // 3 therefore lights Ref 19.
  EXPECT_EQ(SelectedRefs(11, 7), std::vector<int>{11});
  EXPECT_EQ(SelectedRefs(18, 7), std::vector<int>{19});
  // Pattern names are not reset between tests, so the name set above is put back by hand.
  SongPatternName[3] = "< None >";
}

TEST_F(PatternPageTest, ArrowButtonsStopAtTheFirstAndLastPattern) {
  struct Case {
    int from, ref, to;
  };
  // Each case gives the starting pattern, the button (Ref 3 goes down, Ref 4 goes up) and the
  // expected pattern. The range is 0..15, and a press at either end keeps the pattern where it is.
  for (Case k : {Case{0, 3, 0}, Case{15, 4, 15}, Case{7, 3, 6}, Case{7, 4, 8}}) {
    Set(PatternPage, 2, k.from);
    // Clearing the label first shows that the handler rewrites "Pattern: n" even when the pattern
    // does not change.
    Control(PatternPage, 1).Text = "";
    Press(PatternPage, k.ref);
    EXPECT_EQ(SongPattern, k.to);
    EXPECT_EQ(Control(PatternPage, 2).n_Pos, k.to);
    EXPECT_EQ(Control(PatternPage, 1).Text, "Pattern: " + std::to_string(k.to)) << "rewritten also at the ends";
  }
}

TEST_F(PatternPageTest, TimeButtonsSetTheCurrentPatternsTime) {
  Set(PatternPage, 2, 5);
  Press(PatternPage, 17);  // 8 groups
  Press(PatternPage, 24);  // of 8
  EXPECT_EQ(SongNotes[5], 8);
  EXPECT_EQ(SongBeats[5], 8);
  EXPECT_EQ(Grid().n_Min * Grid().n_Max, 64);
  EXPECT_EQ(Control(PatternPage, 10).Text, "Time: 8/8");
  // The cursor sits at 40 and the time drops to 2/2, which is 4 steps, so the cursor must land on
  // step 3.
  Grid().thumbX = 40;
  Press(PatternPage, 11);
  Press(PatternPage, 18);
  EXPECT_EQ(Grid().n_Min * Grid().n_Max, 4);
  EXPECT_EQ(Grid().thumbX, 3) << "the cursor stays inside the shorter pattern";
  EXPECT_EQ(SelectedRefs(11, 7), std::vector<int>{11});
  EXPECT_EQ(SelectedRefs(18, 7), std::vector<int>{18});
  // Only pattern 5 was changed, so pattern 0 still reads its starting value of 4.
  EXPECT_EQ(SongNotes[0], 4) << "other patterns keep their time";
}

TEST_F(PatternPageTest, ZeroButtonsEmptyTheCellTheTrackOrThePattern) {
  // Fills every track of pattern 2 and then empties in widening scope: the cursor's cell, the
  // cursor's track (thumbY), and finally the whole pattern.
  for (int t = 0; t < 8; t++) FillTrack(2, t, 64);
  SongPatternName[2] = "KEEP";
  Set(PatternPage, 2, 2);
  Grid().thumbX = 5;
  Grid().thumbY = 3;
  Press(PatternPage, 124);  // "Note"
  // An emptied cell also takes volume 255 and pan 0, the values an empty cell carries in these
  // tests.
  EXPECT_EQ(SongNote[2][3][5], SongEmpty);
  EXPECT_EQ(SongVolume[2][3][5], 255);
  EXPECT_EQ(SongPan[2][3][5], 0);
  EXPECT_NE(SongNote[2][3][6], SongEmpty);
  Press(PatternPage, 125);  // "voice"
  for (int s = 0; s < 64; s++) EXPECT_EQ(SongNote[2][3][s], SongEmpty);
  EXPECT_NE(SongNote[2][2][0], SongEmpty);
  Press(PatternPage, 127);  // "Pattern"
  for (int t = 0; t < 8; t++)
    for (int s = 0; s < 64; s++) EXPECT_EQ(SongNote[2][t][s], SongEmpty);
  // Emptying the pattern touches notes only; the name, the time and the track voices stay.
  EXPECT_EQ(SongPatternName[2], "KEEP");
  EXPECT_EQ(SongNotes[2], 4);
  EXPECT_EQ(SongVoice[2][5], 5);
  SongPatternName[2] = "< None >";
}

TEST_F(PatternPageTest, VolumeAndPanGoToTheNoteUnderTheCursorOnly) {
  SongSetNote(0, 1, 2, 60, 255, 0);
  Grid().thumbX = 2;
  Grid().thumbY = 1;
  // Ref 126 is the volume fader and Ref 170 the pan. Both always set the sample values, but they
  // write into the pattern only when the cell under the cursor holds a note.
  Set(PatternPage, 126, 100);
  Set(PatternPage, 170, -40);
  EXPECT_EQ(SampleVolume, 100);
  EXPECT_EQ(SamplePan, -40);
  EXPECT_EQ(SongVolume[0][1][2], 100);
  EXPECT_EQ(SongPan[0][1][2], -40);
  // On an empty cell the sample values still follow the faders, while the cell keeps volume 255
  // and pan 0.
  Grid().thumbX = 3;  // an empty cell
  Set(PatternPage, 126, 30);
  Set(PatternPage, 170, 50);
  EXPECT_EQ(SongNote[0][1][3], SongEmpty);
  EXPECT_EQ(SongVolume[0][1][3], 255);
  EXPECT_EQ(SongPan[0][1][3], 0);
  EXPECT_EQ(SampleVolume, 30);
}

TEST_F(PatternPageTest, StepButtonsSetTheCursorAdvance) {
  // Step buttons start at Ref 130 for an advance of 1, so Ref 134 gives 5.
  Press(PatternPage, 134);
  EXPECT_EQ(SongStep, 5);
  EXPECT_EQ(SelectedRefs(130, 8), std::vector<int>{134});
  Press(PatternPage, 130);
  EXPECT_EQ(SongStep, 1);
}

TEST_F(PatternPageTest, RewindPlayAndStop) {
  Grid().thumbX = 9;
  // Ref 128 rewinds the cursor to step 0. Transport lists the selected state of Play and Stop, and
  // exactly one timer exists while playing.
  Press(PatternPage, 128);
  EXPECT_EQ(Grid().thumbX, 0);
  Press(PatternPage, 121);
  EXPECT_EQ(SongPlaying, 1);
  EXPECT_EQ(Transport(PatternPage), (std::vector<int>{1, 0}));
  EXPECT_EQ(headless::ActiveTimers(), 1);
  Press(PatternPage, 122);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Transport(PatternPage), (std::vector<int>{0, 1}));
  EXPECT_EQ(headless::ActiveTimers(), 0);
}

TEST_F(PatternPageTest, NameFieldTakesTheTypedName) {
  Press(PatternPage, 160);
  // Keys 72 and 73 type the name and 13 is Enter, which stores the name and closes the input.
  Stage([] { Keys({72, 73, 13}); });  // "HI", Enter
  EXPECT_EQ(SongPatternName[0], "HI");
  EXPECT_EQ(UIInputActive, 0);
  SongPatternName[0] = "< None >";
}

// The three tempo faders act alike: each sets the tempo, all show it, and a running timer restarts
// only when the tempo changed.
TEST_F(PatternPageTest, TempoFadersActAlike) {
  // SongBpm goes back to 130 after each page, so the next page's move to 90 is a real change.
  for (int page : {PatternPage, SequencePage, SongPage}) {
    SCOPED_TRACE(page);
    Set(page, 151, 90);
    EXPECT_EQ(SongBpm, 90);
    for (int shown : {PatternPage, SequencePage, SongPage}) EXPECT_EQ(Control(shown, 151).n_Pos, 90);
    EXPECT_EQ(headless::ActiveTimers(), 0) << "stopped: only the tempo changes";
    SongBpm = 130;
  }
  Press(PatternPage, 121);
  FillTrack(0, 0, 16);
  Run(0.5);
  // Holding the fader at the same value (a long drag) keeps the ticks coming on their schedule.
  for (int i = 0; i < 10; i++) {
    Set(PatternPage, 151, 130);
    headless::AdvanceClock(Period() / 5);
  }
  Stage(nullptr);
  EXPECT_EQ(Cues(), 2);  // 2.5 periods since Play
  // A new tempo set from another page restarts the one timer, and playback stays in pattern mode.
  Set(SequencePage, 151, 240);
  EXPECT_EQ(SongPlaying, 1);
  EXPECT_EQ(headless::ActiveTimers(), 1);
  // Eight more ticks at the new rate bring the count from 2 to 10.
  Run(8.5);  // at the new rate from the change
  EXPECT_EQ(Cues(), 10);
}

// Fixture for the sequence page. Ref 30 and Ref 31 both show the position, and ExpectPosition
// checks that the engine step and both boxes agree.
class SequencePageTest : public SongRun {
 protected:
  void SetUp() override {
    SongRun::SetUp();
    Open(SequencePage);
  }
  static int StepBox() { return Control(SequencePage, 30).n_Pos; }
  static int TrackBox() { return Control(SequencePage, 31).n_Pos; }
  static void ExpectPosition(int p) {
    EXPECT_EQ(SongSequenceStep, p);
    EXPECT_EQ(StepBox(), p);
    EXPECT_EQ(TrackBox(), p);
  }
};

TEST_F(SequencePageTest, ChoosingASequenceShowsItsLengthAndNameAndKeepsThePositionInside) {
  SongSequenceLength[4] = 5;
  SongSequenceName[4] = "VERSE";
  // Positions run from 0 to the length inclusive, so a position of 12 shrinks to 5 when the chosen
  // sequence has length 5.
  Set(SequencePage, 30, 12);
  Set(SequencePage, 2, 4);
  EXPECT_EQ(SongSequence, 4);
  EXPECT_EQ(Control(SequencePage, 1).Text, "Sequence: 4");
  EXPECT_EQ(Control(SequencePage, 6).n_Pos, 5);
  EXPECT_EQ(Control(SequencePage, 5).Text, "Length: 5");
  EXPECT_EQ(Control(SequencePage, 160).Text, "VERSE");
  ExpectPosition(5);
  // Buttons 3 and 4 step the sequence down and up, stopping at 0 and 31.
  Press(SequencePage, 3);
  EXPECT_EQ(SongSequence, 3);
  Set(SequencePage, 2, 0);
  Press(SequencePage, 3);
  EXPECT_EQ(SongSequence, 0);
  Set(SequencePage, 2, 31);
  Press(SequencePage, 4);
  EXPECT_EQ(SongSequence, 31);
  // Restores length 15, the starting length that other tests assume.
  SongSequenceLength[4] = 15;
  SongSequenceName[4] = "< None >";
}

TEST_F(SequencePageTest, LengthButtonsAndFaderKeepThePositionInside) {
  // Fader Ref 6 sets the length, and Refs 7 and 8 step it. At length 0 only position 0 remains,
  // and a further step down keeps it at 0.
  Set(SequencePage, 30, 10);
  Set(SequencePage, 6, 4);
  EXPECT_EQ(SongSequenceLength[0], 4);
  EXPECT_EQ(Control(SequencePage, 5).Text, "Length: 4");
  ExpectPosition(4);
  Set(SequencePage, 6, 1);
  Press(SequencePage, 7);
  EXPECT_EQ(SongSequenceLength[0], 0);
  Press(SequencePage, 7);
  EXPECT_EQ(SongSequenceLength[0], 0);
  ExpectPosition(0);
  Set(SequencePage, 6, 31);
  Press(SequencePage, 8);
  EXPECT_EQ(SongSequenceLength[0], 31);
  SongSequenceLength[0] = 15;
}

TEST_F(SequencePageTest, PressPastTheLengthPicksTheLastPosition) {
  Set(SequencePage, 30, 7);
  ExpectPosition(7);
  // The default length is 15, so a press on position 25 picks 15.
  Set(SequencePage, 30, 25);
  ExpectPosition(15);
}

TEST_F(SequencePageTest, PatternsArePlacedAtTheShownPositionAndClearItsMutes) {
  // Ref 22 places a pattern in lane SongSequencePattern at the shown position and clears that
  // lane's mutes there. Refs 23 and 24 step it within 0..15.
  Set(SequencePage, 30, 3);
  SongSequencePattern = 2;
  SongSequenceMute[0][3][2][4] = 1;
  Set(SequencePage, 22, 6);
  EXPECT_EQ(SongSequencePosition[0][3][2], 6);
  EXPECT_EQ(SongSequenceMute[0][3][2][4], 0);
  EXPECT_EQ(Control(SequencePage, 21).Text, "Pattern: 6");
  Press(SequencePage, 23);
  EXPECT_EQ(SongSequencePosition[0][3][2], 5);
  Set(SequencePage, 22, 15);
  Press(SequencePage, 24);
  EXPECT_EQ(SongSequencePosition[0][3][2], 15);
  Set(SequencePage, 22, 0);
  Press(SequencePage, 23);
  EXPECT_EQ(SongSequencePosition[0][3][2], 0);
  // Only position 3 of lane 2 may hold a pattern; every other position stays empty.
  for (int p = 0; p < 32; p++)
    if (p != 3) {
      EXPECT_EQ(SongSequencePosition[0][p][2], SongEmpty) << p;
    }
}

TEST_F(SequencePageTest, ZeroButtonsEmptyLanesAndKeepTheirMutes) {
  Set(SequencePage, 30, 2);
  for (int l = 0; l < 4; l++) SongSequencePosition[0][2][l] = static_cast<uint8_t>(l);
  SongSequenceMute[0][2][1][0] = 1;
  // Ref 131 empties lane 1 alone and Ref 134 empties all four lanes at the position. Mutes survive
  // both, so the test clears lane 1's mute itself.
  Press(SequencePage, 131);
  EXPECT_EQ(SongSequencePosition[0][2][1], SongEmpty);
  EXPECT_EQ(SongSequencePosition[0][2][0], 0);
  EXPECT_EQ(SongSequenceMute[0][2][1][0], 1);
  Press(SequencePage, 134);
  for (int l = 0; l < 4; l++) EXPECT_EQ(SongSequencePosition[0][2][l], SongEmpty);
  SongClearMute(0, 2, 1);
}

TEST_F(SequencePageTest, TrackBoxTogglesTheMuteOfTheChosenTrack) {
  // Ref 31 toggles the mute of voice SongSequenceMuteVoice in lane SongSequencePattern. With the
  // voice at -1, nothing is muted.
  Set(SequencePage, 30, 1);
  SongSequencePattern = 3;
  SongSequenceMuteVoice = 6;
  Set(SequencePage, 31, 1);
  EXPECT_EQ(SongSequenceMute[0][1][3][6], 1);
  Set(SequencePage, 31, 1);
  EXPECT_EQ(SongSequenceMute[0][1][3][6], 0);
  SongSequenceMuteVoice = -1;
  Set(SequencePage, 31, 1);
  for (int t = 0; t < 8; t++) EXPECT_EQ(SongSequenceMute[0][1][3][t], 0);
}

TEST_F(SequencePageTest, DeleteAndInsertShiftPositions) {
  // Lane 0 holds 1..5 at positions 0..4 with length 4. Delete at position 1 shifts the later
  // entries down and empties position 4. Insert opens an empty slot at 1 and shifts entries up to
  // position 4, leaving position 5 untouched.
  SongSequenceLength[0] = 4;
  for (int p = 0; p <= 4; p++) SongSequencePosition[0][p][0] = static_cast<uint8_t>(p + 1);
  Set(SequencePage, 30, 1);
  Press(SequencePage, 140);
  std::vector<int> lane;
  for (int p = 0; p <= 5; p++) lane.push_back(SongSequencePosition[0][p][0]);
  EXPECT_EQ(lane, (std::vector<int>{1, 3, 4, 5, 255, 255}));
  Press(SequencePage, 141);
  lane.clear();
  for (int p = 0; p <= 5; p++) lane.push_back(SongSequencePosition[0][p][0]);
  EXPECT_EQ(lane, (std::vector<int>{1, 255, 3, 4, 5, 255}));
  // With the cursor past the end (no control puts it there) both leave the sequence alone.
  SongSequenceStep = 9;
  Press(SequencePage, 140);
  Press(SequencePage, 141);
  lane.clear();
  for (int p = 0; p <= 5; p++) lane.push_back(SongSequencePosition[0][p][0]);
  EXPECT_EQ(lane, (std::vector<int>{1, 255, 3, 4, 5, 255}));
  SongSequenceLength[0] = 15;
}

TEST_F(SequencePageTest, TransportAndRewind) {
  // Rewind zeroes the position and the playhead. Play (mode 2) keeps the playhead, Ref 122 loops
  // the position from playhead 0 (mode 3), and Ref 123 stops.
  Set(SequencePage, 30, 4);
  SongSequencePlayhead = 3;
  Press(SequencePage, 128);
  ExpectPosition(0);
  EXPECT_EQ(SongSequencePlayhead, 0);
  SongSequencePlayhead = 2;
  Press(SequencePage, 121);
  EXPECT_EQ(SongPlaying, 2);
  EXPECT_EQ(SongSequencePlayhead, 2) << "Play goes on from where it was";
  EXPECT_EQ(Transport(SequencePage), (std::vector<int>{1, 0, 0}));
  Press(SequencePage, 122);
  EXPECT_EQ(SongPlaying, 3);
  EXPECT_EQ(SongSequencePlayhead, 0);
  EXPECT_EQ(Transport(SequencePage), (std::vector<int>{0, 1, 0}));
  Press(SequencePage, 123);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Transport(SequencePage), (std::vector<int>{0, 0, 1}));
}

TEST_F(SequencePageTest, NameFieldTakesTheTypedName) {
  Set(SequencePage, 2, 2);
  Press(SequencePage, 160);
  Stage([] { Keys({65, 13}); });
  EXPECT_EQ(SongSequenceName[2], "A");
  EXPECT_EQ(SongSequenceName[0], "< None >");
  SongSequenceName[2] = "< None >";
}

// Fixture for the song page. TearDown empties every song entry, because the entries are global and
// outlive the test.
class SongPageTest : public SongRun {
 protected:
  void SetUp() override {
    SongRun::SetUp();
    Open(SongPage);
  }
  static std::vector<int> Entries(int n) {
    std::vector<int> e;
    for (int i = 0; i < n; i++) e.push_back(SongSongSteps[i]);
    return e;
  }
  void TearDown() override {
    std::fill(std::begin(SongSongSteps), std::end(SongSongSteps), SongEmpty);
    SongRun::TearDown();
  }
};

TEST_F(SongPageTest, LengthControlsStartFromTheSongLength) {
  EXPECT_EQ(SongSongLength, 8);
  EXPECT_EQ(Control(SongPage, 6).n_Pos, 8);
  EXPECT_EQ(Control(SongPage, 5).Text, "Length: 8");
}

TEST_F(SongPageTest, ChoosingASequenceWritesItUnderTheCursor) {
  // A chosen sequence is written into the entry under SongSongPlayhead. Ref 4 then gives 7 + 1 =
  // 8, and two presses of Ref 3 give 6.
  SongSongPlayhead = 2;
  Set(SongPage, 2, 7);
  EXPECT_EQ(SongSongSequence, 7);
  EXPECT_EQ(SongSongSteps[2], 7);
  EXPECT_EQ(Control(SongPage, 1).Text, "Sequence: 7");
  Press(SongPage, 4);
  EXPECT_EQ(SongSongSteps[2], 8);
  Press(SongPage, 3);
  Press(SongPage, 3);
  EXPECT_EQ(SongSongSteps[2], 6);
  // Past the end of the song (after playing to it) the cursor comes back to the last step first.
  SongSongPlayhead = 9;
  Set(SongPage, 2, 1);
  EXPECT_EQ(SongSongPlayhead, 8);
  EXPECT_EQ(SongSongSteps[8], 1);
  EXPECT_EQ(SongSongSteps[9], SongEmpty);
}

TEST_F(SongPageTest, LengthButtonsGoDownToZeroAndUpToThirtyOne) {
  // Cutting the length to 3 pulls cursor 6 back to 3. Three presses of Ref 7 reach 0, and the
  // fourth keeps it there.
  SongSongPlayhead = 6;
  Set(SongPage, 6, 3);
  EXPECT_EQ(SongSongLength, 3);
  EXPECT_EQ(SongSongPlayhead, 3);
  EXPECT_EQ(Control(SongPage, 5).Text, "Length: 3");
  for (int i = 0; i < 4; i++) Press(SongPage, 7);
  EXPECT_EQ(SongSongLength, 0);
  EXPECT_EQ(SongSongPlayhead, 0);
  Set(SongPage, 6, 31);
  Press(SongPage, 8);
  EXPECT_EQ(SongSongLength, 31);
  EXPECT_EQ(Control(SongPage, 6).n_Pos, 31);
}

TEST_F(SongPageTest, DeleteAndInsertShiftTheSongSteps) {
  // Entries 0..8 hold 10..18 and the cursor is at 3. Delete drops 13 and empties entry 8. Insert
  // puts an empty entry at 3 and pushes 13..17 up, so 18 falls off past entry 8.
  for (int i = 0; i <= 8; i++) SongSongSteps[i] = static_cast<uint8_t>(i + 10);
  SongSongPlayhead = 3;
  Press(SongPage, 140);
  EXPECT_EQ(Entries(10), (std::vector<int>{10, 11, 12, 14, 15, 16, 17, 18, 255, 255}));
  for (int i = 0; i <= 8; i++) SongSongSteps[i] = static_cast<uint8_t>(i + 10);
  Press(SongPage, 141);
  EXPECT_EQ(Entries(10), (std::vector<int>{10, 11, 12, 255, 13, 14, 15, 16, 17, 255}));
}

// With the cursor past the end (a song that played to its end), Delete and Insert change nothing,
// also for a full song of 32 steps.
TEST_F(SongPageTest, DeleteAndInsertPastTheEndDoNothing) {
  // For length 31 the cursor is 32, one past the last of the 32 entries the loop fills.
  for (int length : {8, 31}) {
    for (int i = 0; i < 32; i++) SongSongSteps[i] = static_cast<uint8_t>(i);
    SongSongLength = length;
    SongSongPlayhead = length + 1;
    Press(SongPage, 140);
    Press(SongPage, 141);
    for (int i = 0; i < 32; i++) EXPECT_EQ(SongSongSteps[i], i) << length;
  }
}

TEST_F(SongPageTest, TransportAndRewind) {
  SongSongSteps[0] = 0;
  SongSongPlayhead = 4;
  SongSongSequencePlayhead = 3;
  // Rewind clears both playheads. Play (mode 4) also resets the step inside the sequence from 5 to
  // 0, and Ref 122 selects mode 5.
  Press(SongPage, 128);
  EXPECT_EQ(SongSongPlayhead, 0);
  EXPECT_EQ(SongSongSequencePlayhead, 0);
  SongSongSequenceStep = 5;
  Press(SongPage, 121);
  EXPECT_EQ(SongPlaying, 4);
  EXPECT_EQ(SongSongSequenceStep, 0);
  EXPECT_EQ(Transport(SongPage), (std::vector<int>{1, 0, 0}));
  Press(SongPage, 122);
  EXPECT_EQ(SongPlaying, 5);
  EXPECT_EQ(Transport(SongPage), (std::vector<int>{0, 1, 0}));
  Press(SongPage, 123);
  EXPECT_EQ(SongPlaying, 0);
  EXPECT_EQ(Transport(SongPage), (std::vector<int>{0, 0, 1}));
}

// Fixture for the mixer page. TearDown calls SongSetup to bring back the mixer state that these
// tests change.
class MixerPageTest : public SongRun {
 protected:
  void SetUp() override {
    SongRun::SetUp();
    Open(MixerPage);
  }
  void TearDown() override {
    SongSetup();
    SongRun::TearDown();
  }
  // Strip s uses Refs 10 x (s + 1) + offset: offset 0 is the label, 1 the pan, 2 the volume, 5 the
  // solo and 6 the mute. Ref 55 is therefore strip 4, channel index 4.
  static TControl& StripControl(int strip, int offset) { return Control(MixerPage, 10 * (strip + 1) + offset); }
  // Counts the channels of all banks whose solo and mute gain is exactly 1.0; 32 means every
  // channel can be heard.
  static int Audible() {
    int n = 0;
    for (auto& row : SongChannelMasterSoloMute)
      for (float g : row) n += g == 1.0f ? 1 : 0;
    return n;
  }
};

TEST_F(MixerPageTest, BankButtonsReadTheChannelNumbers) {
  std::vector<std::string> labels;
  // Bank buttons use Refs 1..4, each labelled with its range of eight channels.
  for (int b = 1; b <= 4; b++) labels.push_back(Control(MixerPage, b).Text);
  EXPECT_EQ(labels, (std::vector<std::string>{" 1-8", " 9-16", "17-24", "25-32"}));
}

TEST_F(MixerPageTest, ChoosingABankShowsItsStrips) {
  SongChannelMasterPan[3][2] = -37.8f;
  SongChannelMasterVolume[3][2] = 41.9f;
  SongChannelMasterMute[3][4] = 1;
  // Bank 3 holds channels 25..32. A pan of -37.8 shows as -37 and a volume of 41.9 as 41.
  Press(MixerPage, 4);
  EXPECT_EQ(SongChannelMasterBank, 3);
  for (int s = 0; s < 8; s++) EXPECT_EQ(StripControl(s, 0).Text, std::to_string(25 + s));
  EXPECT_EQ(StripControl(2, 1).n_Pos, -37);
  EXPECT_EQ(StripControl(2, 1).thumbX, 3);
  EXPECT_EQ(StripControl(2, 2).n_Pos, 41);
  EXPECT_EQ(StripControl(2, 3).thumbX, 3);
  EXPECT_EQ(StripControl(2, 3).thumbY, 2);
  EXPECT_EQ(StripControl(4, 6).Selected, 1);
  EXPECT_EQ(StripControl(3, 6).Selected, 0);
  std::vector<int> selected;
  for (int b = 1; b <= 4; b++) selected.push_back(Control(MixerPage, b).Selected);
  EXPECT_EQ(selected, (std::vector<int>{0, 0, 0, 1}));
}

TEST_F(MixerPageTest, OverviewMeterChoosesItsBank) {
  // The second control with Ref 3 is the first overview meter of bank 2 (channels 17..24).
  int meter = -1;
  // The bound includes UIPageStart plus UIPageEnd. When several controls match, the last match
  // wins.
  for (int i = UIPageStart[MixerPage]; i <= UIPageStart[MixerPage] + UIPageEnd[MixerPage]; i++)
    if (UIPageData[i].Ref == 3 && UIPageData[i].Control == GuiChannelVolume) meter = i;
  ASSERT_GE(meter, 0);
  Stage([meter] { ClickControl(meter); });
  EXPECT_EQ(SongChannelMasterBank, 2);
}

TEST_F(MixerPageTest, FadersAndPansActOnTheChosenBank) {
  // Bank 1, strip index 2 is written at [1][2], while the same strip of bank 0 keeps its 70. Ref
  // 160 maps 70 to a master volume of 0.7.
  Press(MixerPage, 2);
  Set(MixerPage, 32, 55);  // strip 3
  Set(MixerPage, 31, -60);
  EXPECT_EQ(SongChannelMasterVolume[1][2], 55.0f);
  EXPECT_EQ(SongChannelMasterPan[1][2], -60.0f);
  EXPECT_EQ(SongChannelMasterVolume[0][2], 70.0f);
  Set(MixerPage, 160, 70);
  EXPECT_EQ(SampleMasterVolume, 0.7f);
  Set(MixerPage, 160, 0);
  EXPECT_EQ(SampleMasterVolume, 0.0f);
}

TEST_F(MixerPageTest, SoloSilencesEveryOtherChannelOfAllBanks) {
  Press(MixerPage, 55);  // bank 0, strip 5: channel 5
  EXPECT_EQ(SongChannelSolo, 4);
  EXPECT_EQ(Audible(), 1);
  EXPECT_EQ(SongChannelMasterSoloMute[0][4], 1.0f);
  EXPECT_EQ(SongChannelMasterSoloMute[1][0], 0.0f);
  Press(MixerPage, 55);
  // A second press on the same solo button returns the solo to 255, and all 32 channels are heard
  // again.
  EXPECT_EQ(SongChannelSolo, 255);
  EXPECT_EQ(Audible(), 32);
  // A solo moves between banks; the old bank's button shows unselected when that bank comes back.
  Press(MixerPage, 15);
  // Bank 2 starts at channel index 16, so Ref 25 (strip 1) solos index 17. That also clears bank
  // 0's solo flag.
  Press(MixerPage, 3);
  Press(MixerPage, 25);
  EXPECT_EQ(SongChannelSolo, 17);
  Press(MixerPage, 1);
  EXPECT_EQ(StripControl(0, 5).Selected, 0);
  EXPECT_EQ(SongChannelMasterSolo[0][0], 0);
  EXPECT_EQ(Audible(), 1);
}

TEST_F(MixerPageTest, MuteTogglesAndAMutedSoloSilencesEverything) {
  // Muting channel 0 leaves 31 heard. Soloing that muted channel silences everything, and unmuting
  // it leaves only the solo heard.
  Press(MixerPage, 16);
  EXPECT_EQ(SongChannelMasterMute[0][0], 1);
  EXPECT_EQ(StripControl(0, 6).Selected, 1);
  EXPECT_EQ(Audible(), 31);
  Press(MixerPage, 15);
  EXPECT_EQ(Audible(), 0);
  Press(MixerPage, 16);
  EXPECT_EQ(Audible(), 1);
  EXPECT_EQ(StripControl(0, 6).Selected, 0);
}

}  // namespace
