// The whole program on the song pages: ProgramRun, which starts from a fresh state, with the song
// stopped and the engine reset again afterwards, and helpers to operate the controls of
// a page, to let the manual clock run for a number of sequencer steps and to count what sounded.
#pragma once

#include <cmath>

#include "app/dispatch.h"
#include "app/song_pages.h"
#include "program_run.h"
#include "screen/control_input.h"

class SongRun : public ProgramRun {
 protected:
  void TearDown() override {
    StopSong();
    ResetPlayback();  // other suites in the same process must not find the song playing
    ProgramRun::TearDown();
  }
  // Everything back to a fresh start, for a test that starts the program again.
  static void ResetPlayback() { FreshInterfaceState(); }

  // One sequencer step at the current tempo, in milliseconds.
  static double Period() { return 15000.0 / SongBpm; }
  // Lets the clock run `steps` periods (plus a little, so the last tick is surely due) and handles the
  // ticks that fell due.
  static void Run(double steps) {
    headless::AdvanceClock(steps * Period());
    Stage(nullptr);
  }
  // Starts the program showing control page `page` with voices in slots 0..3.
  void Open(int page) {
    AppQuit = 0;
    Start([page] {
      for (int v = 0; v < 4; v++) MakeVoice(v, 4000);
      GoTo(page);
    });
    ASSERT_EQ(ShownPage(), page);
  }
  // Presses the control of `page` with Ref `ref` (its first one) through the mouse.
  static void Press(int page, int ref) {
    const int i = Find(page, ref);
    Stage([i] { ClickControl(i); });
  }
  // Sets the value of a fader of `page` and hands it to the page's handler as the input step does.
  static void Set(int page, int ref, int value) {
    const int i = Find(page, ref);
    UIPageData[i].n_Pos = value;
    UICurrentControl = i;
    PEDoControl(i, page, -1, -1);
  }
  static TControl& Control(int page, int ref) { return UIPageData[Find(page, ref)]; }
  // The Selected flags of the transport buttons of `page`, "Play" first.
  static std::vector<int> Transport(int page) {
    const int play = Find(page, 121);
    std::vector<int> s;
    for (int i = 0; i < (page == PatternPage ? 2 : 3); i++) s.push_back(UIPageData[play + i].Selected);
    return s;
  }
  // A note in every cell of `track` of pattern `p` over its first `steps` steps.
  static void FillTrack(int p, int track, int steps, int note = 57) {
    for (int s = 0; s < steps; s++) SongSetNote(p, track, s, note, 255, 0);
  }
  // Pattern `p` gets the time `groups` x `per` steps.
  static void Time(int p, int groups, int per) {
    SongNotes[p] = static_cast<uint8_t>(groups);
    SongBeats[p] = static_cast<uint8_t>(per);
  }
  static void ClearCalls() { headless::ClearChannelCalls(); }
};
