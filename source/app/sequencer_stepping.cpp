// The sequencer's clock handler and the transport shared by the pattern, sequence and song pages.
// Each tick sounds one step of whatever the playback mode plays, then moves the positions on: a step
// is heard first, so the screen shows the step that sounds at the next tick.
#include <algorithm>

#include "app/events.h"
#include "app/page_switching.h"
#include "app/song_pages.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

constexpr int NoteGridRef = 120;
constexpr int NoteDisplayRef = 30;
constexpr int PlayRef = 121;
constexpr int StepBoxRef = 30;
constexpr int TrackBoxRef = 31;
constexpr int TempoRef = 151;

// Transport buttons follow "Play" in the table: "Stop" on the pattern page; the loop button and
// "Stop" on the sequence and song pages.
int TransportButtons(int page) { return page == PatternPage ? 2 : 3; }

bool ValidSequence(int s) { return s >= 0 && s < SongSequences; }

// Steps in the position's longest pattern; 0 when all four lanes are empty.
int PositionLength(int seq, int pos) {
  if (!ValidSequence(seq) || pos < 0 || pos >= SongSequencePositions) return 0;
  int longest = 0;
  for (int lane = 0; lane < SongLanes; lane++) {
    const int p = SongSequencePosition[seq][pos][lane];
    if (p < SongPatterns) longest = std::max(longest, SongNotes[p] * SongBeats[p]);
  }
  return longest;
}

int LastPosition(int seq) { return std::min<int>(SongSequenceLength[seq], SongSequencePositions - 1); }

void StepPattern() {
  const int p = SongPattern;
  const int g = ControlFind(PatternPage, NoteGridRef);
  if (g < 0 || p < 0 || p >= SongPatterns) return;
  TControl& grid = UIPageData[g];
  const int length = std::clamp(SongNotes[p] * SongBeats[p], 1, SongPatternSteps);
  if (grid.thumbX < 0 || grid.thumbX >= length) grid.thumbX = 0;
  SongChannelVolumeUpdate();
  PatternPlayVoices(p, grid.thumbX);
  grid.thumbX = grid.thumbX + 1 >= length ? 0 : grid.thumbX + 1;
  const int display = ControlFind(PatternPage, NoteDisplayRef);
  const int track = std::clamp(grid.thumbY, 0, SongTracks - 1);
  if (display >= 0) UIPageData[display].n_Pos = SongNote[p][track][grid.thumbX];
}

void StepSequence() {
  const int seq = SongSequence;
  if (!ValidSequence(seq)) {
    StopSong();
    return;
  }
  if (SongSequenceStep < 0 || SongSequenceStep > LastPosition(seq)) SongSequenceStep = 0;
  SongChannelVolumeUpdate();
  SongPlayVoices(seq, SongSequenceStep, SongSequencePlayhead);
  if (++SongSequencePlayhead >= PositionLength(seq, SongSequenceStep)) {
    SongSequencePlayhead = 0;
    if (SongPlaying == 2 && ++SongSequenceStep > LastPosition(seq)) SongSequenceStep = 0;
  }
  // The boxes of the page follow the position played, so an edit lands where the highlight is.
  for (int ref : {StepBoxRef, TrackBoxRef}) {
    const int box = ControlFind(SequencePage, ref);
    if (box >= 0) UIPageData[box].n_Pos = SongSequenceStep;
  }
}

void StepSong() {
  const int at = SongSongPlayhead;
  const bool inSong = at >= 0 && at < SongSongStepCount && at <= SongSongLength;
  const int seq = inSong ? SongSongSteps[at] : SongEmpty;
  if (!ValidSequence(seq)) {
    StopSong();
  } else {
    if (SongSongSequenceStep < 0 || SongSongSequenceStep > LastPosition(seq)) SongSongSequenceStep = 0;
    SongChannelVolumeUpdate();
    SongPlayVoices(seq, SongSongSequenceStep, SongSongSequencePlayhead);
    if (++SongSongSequencePlayhead >= PositionLength(seq, SongSongSequenceStep)) {
      SongSongSequencePlayhead = 0;
      if (++SongSongSequenceStep > LastPosition(seq)) {
        SongSongSequenceStep = 0;
        if (SongPlaying == 4) {
          SongSongPlayhead++;
          if (SongSongPlayhead > SongSongLength || SongSongPlayhead >= SongSongStepCount ||
              SongSongSteps[SongSongPlayhead] == SongEmpty) {
            SongPlayedOut();
          }
        }
      }
    }
  }
  if (SongPlaying == 0) SongTransportShowStop(SongPage);
}

}  // namespace

int SongPlayingPage() {
  switch (SongPlaying) {
    case 1: return PatternPage;
    case 2:
    case 3: return SequencePage;
    case 4:
    case 5: return SongPage;
    default: return -1;
  }
}

int SongTransportSelect(int page, int ref) {
  const int play = ControlFind(page, PlayRef);
  if (play < 0) return 0;
  for (int i = 0; i < TransportButtons(page) && play + i < UIControlCount; i++) {
    UIPageData[play + i].Selected = UIPageData[play + i].Ref == ref ? 1 : 0;
  }
  return 0;
}

int SongTransportShowStop(int page) { return SongTransportSelect(page, PlayRef + TransportButtons(page) - 1); }

int SongTransportStart(int page, int mode) {
  for (int other : {PatternPage, SequencePage, SongPage}) {
    if (other != page) SongTransportShowStop(other);
  }
  SongStart(static_cast<uint8_t>(mode));
  // Playback that could not start (no memory for its timer) shows as stopped.
  if (SongPlaying == 0) SongTransportShowStop(page);
  return 0;
}

int SongLeavePage(int shownPage) {
  const int owner = SongPlayingPage();
  if (owner < 0 || shownPage == owner || shownPage == MixerPage) return 0;
  SongTransportShowStop(owner);
  StopSong();
  return 0;
}

int SongSetTempo(int bpm) {
  const bool changed = bpm != SongBpm;
  SongBpm = bpm;
  for (int page : {PatternPage, SequencePage, SongPage}) {
    const int fader = ControlFind(page, TempoRef);
    if (fader >= 0) UIPageData[fader].n_Pos = bpm;
  }
  // Restarting the timer restarts its phase: a drag that holds the value must not hold back the ticks.
  if (changed && SongPlaying != 0) {
    const int owner = SongPlayingPage();
    SongStart(SongPlaying);
    if (SongPlaying == 0 && owner >= 0) SongTransportShowStop(owner);
  }
  return 0;
}

int EventTimer() {
  const int owner = SongPlayingPage();
  if (owner < 0) return 0;
  const int shown = UICurrentControlPage;
  if (shown != owner && shown != MixerPage) {
    SongLeavePage(shown);
    return 0;
  }
  // The step sounds a fixed delay after its tick fell due, however late the tick is handled.
  const long long due = TimerTickDue();
  StartChannelsAt(due > 0 ? due + SongScheduleDelayMs * 1'000'000LL : 0);
  if (owner == PatternPage) StepPattern();
  if (owner == SequencePage) StepSequence();
  if (owner == SongPage) StepSong();
  StartChannelsAt(0);
  // Ticks that queued up behind a slow frame are caught up without a frame each: only the last one
  // of them is drawn, so one slow frame never makes the following ticks late in turn.
  if (TimerTicksQueued() == 0) UIRedraw();
  return 0;
}
