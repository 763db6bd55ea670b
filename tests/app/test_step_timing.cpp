// When the sequencer's steps sound, on the manual clock and the offline mix: the notes of a step start
// on the frame of its tick's due time plus the scheduling delay, whenever the tick is handled, all
// lanes on one frame; notes not yet sounding are dropped by Stop, a new tempo and leaving the page;
// a tick handled too late sounds at once, and so do notes played by hand.
#include "song_run.h"

namespace {

constexpr int kLeft = 0, kRight = 1;
constexpr int kNote = 57;

class StepTiming : public SongRun {
 protected:
  // Control page `page` with voices that start at full level on their first frame and fall silent
  // after 40 frames.
  void OpenShortNotes(int page) {
    Open(page);
    for (int v = 0; v < 4; v++)
      for (int i = 0; i < 4000; i++) AudioPtr[v][i] = static_cast<int16_t>(i < 40 ? 20000 : 0);
  }
  // The pattern page with tracks 0 and 1 on every step, panned hard left and hard right.
  void OpenTwoLanes() {
    OpenShortNotes(PatternPage);
    for (int s = 0; s < 16; s++) {
      SongSetNote(0, 0, s, kNote, 255, -100);
      SongSetNote(0, 1, s, kNote, 255, 100);
    }
  }
  // Plays from the clock's present moment; the clock then stands at the timer's start.
  void Play() {
    Press(PatternPage, 121);
    start_ = headless::ClockNs();
  }
  // Moves the clock to `ms` after the start, the device playing along, and handles what is queued.
  void At(double ms) {
    headless::AdvanceClock(ms - (headless::ClockNs() - start_) / 1e6);
    Take(headless::MixToClock());
    Stage(nullptr);
  }
  void Take(const std::vector<int16_t>& frames) { mix_.insert(mix_.end(), frames.begin(), frames.end()); }
  // Tick k's due time, in ms after the start.
  static double Due(int k) { return k * Period(); }
  // The frame step k should sound on: its due time plus the delay.
  int64_t StepFrame(int k) const {
    return FrameOf(static_cast<double>(start_) + k * Period() * 1e6 + SongScheduleDelayMs * 1e6);
  }
  static int64_t FrameOf(double ns) { return std::llround(ns * 44100 / 1e9); }
  // Frames of one side where a note begins.
  std::vector<int64_t> Onsets(int side) const {
    std::vector<int64_t> on;
    for (size_t i = side; i < mix_.size(); i += 2)
      if (mix_[i] != 0 && (i < 2 || mix_[i - 2] == 0)) on.push_back(static_cast<int64_t>(i / 2));
    return on;
  }

  int64_t start_ = 0;
  std::vector<int16_t> mix_;
};

// However late each tick is handled within the delay, every step sounds exactly on its frame, and
// both lanes of a step on the same one.
TEST_F(StepTiming, StepsSoundOnTheirFramesHoweverLateTheTicksAreHandled) {
  OpenTwoLanes();
  headless::AdvanceClock(12.3);  // the timer starts off any frame boundary
  Take(headless::MixToClock());
  Play();
  const double lateMs[] = {0, 0.01, 17, 3.3, 39.5, 25, 0.5, 11, 39.9, 8};
  std::vector<int64_t> want;
  for (int k = 1; k <= 10; k++) {
    At(Due(k) + lateMs[k - 1]);
    want.push_back(StepFrame(k));
  }
  At(Due(11) - 1);
  EXPECT_EQ(Onsets(kLeft), want);
  EXPECT_EQ(Onsets(kRight), want);
}

// A tick handled after its frame has been played sounds at once, both lanes together.
TEST_F(StepTiming, TickLaterThanTheDelaySoundsAtOnce) {
  OpenTwoLanes();
  Play();
  At(Due(1) + 5);
  const double lateMs = SongScheduleDelayMs + 12.5;
  At(Due(2) + lateMs);
  At(Due(3) - 1);
  const int64_t now = FrameOf(static_cast<double>(start_) + (Due(2) + lateMs) * 1e6);
  EXPECT_EQ(Onsets(kLeft), (std::vector<int64_t>{StepFrame(1), now}));
  EXPECT_EQ(Onsets(kRight), Onsets(kLeft));
}

struct DropCase {
  const char* name;
  std::function<void()> act;
};

// Stop, a new tempo and leaving the playing page drop the step handled but not yet sounding; the
// steps before it have sounded.
TEST_F(StepTiming, StopTempoAndLeavingDropTheStepNotYetSounding) {
  const DropCase cases[] = {
      {"Stop", [] { Press(PatternPage, 122); }},
      {"a new tempo", [] { Set(PatternPage, 151, 90); }},
      {"the Home page", [] { Stage([] { headless::PushKey(112); }); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    OpenTwoLanes();
    mix_.clear();
    Play();
    At(Due(1) + 2);
    At(Due(2) + 2);
    At(Due(2) + SongScheduleDelayMs / 2.0);
    const int64_t first = StepFrame(1);
    const double end = Due(2) + SongScheduleDelayMs + 30;
    c.act();
    At(end);
    EXPECT_EQ(Onsets(kLeft), (std::vector<int64_t>{first}));
    EXPECT_EQ(Onsets(kRight), Onsets(kLeft));
    StopSong();
    ResetPlayback();
  }
}

// A song that plays out still sounds its last step, which was waiting for its frame when it stopped.
TEST_F(StepTiming, SongThatPlaysOutSoundsItsLastStep) {
  OpenShortNotes(SongPage);
  Time(0, 1, 2);
  FillTrack(0, 0, 2);
  SongSequenceLength[0] = 0;
  SongSequencePosition[0][0][0] = 0;
  SongSongSteps[0] = 0;
  SongSongLength = 0;
  Press(SongPage, 121);
  start_ = headless::ClockNs();
  At(Due(1) + 1);
  At(Due(2) + 1);
  EXPECT_EQ(SongPlaying, 0) << "the song has played out";
  At(Due(3));
  EXPECT_EQ(Onsets(kLeft), (std::vector<int64_t>{StepFrame(1), StepFrame(2)}));
  std::fill(std::begin(SongSongSteps), std::end(SongSongSteps), SongEmpty);
}

// A note played by hand while the pattern plays, right after a tick, starts at once.
TEST_F(StepTiming, NotePlayedByHandStartsAtOnce) {
  OpenTwoLanes();
  Play();
  At(Due(1) + 1);
  Stage([] { Key(90); });  // "z"
  const int64_t now = FrameOf(static_cast<double>(start_) + (Due(1) + 1) * 1e6);
  At(Due(2) - 1);
  EXPECT_EQ(Onsets(kLeft), (std::vector<int64_t>{now, StepFrame(1)}));
}

}  // namespace
