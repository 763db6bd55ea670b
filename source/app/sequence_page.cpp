// Sequence page: chooses one of the 32 sequences, its length and name, the position edited, the lane
// and track; places and clears patterns, deletes and inserts positions, and plays the sequence
// advancing or its current position looped. The step, the step box and the track box always name the
// same position, one inside the sequence.
#include <algorithm>
#include <string>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "app/song_pages.h"
#include "engine/song.h"
#include "screen/control_input.h"
#include "screen/controls.h"

namespace {

// Refs of the sequence page's controls that the helpers look up; the buttons PEventsSequence
// handles by bare numbers are matched on the pressed control's Ref only.
constexpr int SequenceLabelRef = 1;
constexpr int SequenceFaderRef = 2;
constexpr int LengthLabelRef = 5;
constexpr int LengthFaderRef = 6;
constexpr int PatternLabelRef = 21;
constexpr int PatternFaderRef = 22;
constexpr int StepBoxRef = 30;
constexpr int TrackBoxRef = 31;
constexpr int NameRef = 160;

// Returns null when the page has no such control, and every caller skips a missing control.
TControl* Find(int ref) { return PageFind(SequencePage, ref); }

bool ValidSequence(int s) { return s >= 0 && s < SongSequences; }

// Index of the last position that can be edited: the stored length, capped so it is always a valid
// index, and 0 when no valid sequence is chosen. A stored length of 0 still leaves one position,
// index 0.
int Last() {
  return ValidSequence(SongSequence) ? std::min<int>(SongSequenceLength[SongSequence], SongSequencePositions - 1) : 0;
}

// Clamping keeps the step, the step box and the track box on one position inside the sequence. For
// example, pos 9 with Last() at 5 sets all three to 5.
void SetPosition(int pos) {
  SongSequenceStep = std::clamp(pos, 0, Last());
  for (int ref : {StepBoxRef, TrackBoxRef}) {
    if (TControl* box = Find(ref)) box->n_Pos = SongSequenceStep;
  }
}

// Clamping makes the -1 and +1 buttons stop at either end. The step is clamped again because the
// newly chosen sequence may be shorter.
void ChooseSequence(int s) {
  s = std::clamp(s, 0, SongSequences - 1);
  SongSequence = s;
  if (TControl* label = Find(SequenceLabelRef)) label->Text = "Sequence: " + std::to_string(s);
  if (TControl* fader = Find(SequenceFaderRef)) fader->n_Pos = s;
  if (TControl* fader = Find(LengthFaderRef)) fader->n_Pos = SongSequenceLength[s];
  if (TControl* label = Find(LengthLabelRef)) label->Text = "Length: " + std::to_string(SongSequenceLength[s]);
  if (TControl* name = Find(NameRef)) name->Text = SongSequenceName[s];
  SetPosition(SongSequenceStep);
}

// The length is the last position's index. Lowering it below the current step pulls the step back
// to the new end.
void SetLength(int length) {
  if (!ValidSequence(SongSequence)) return;
  length = std::clamp(length, 0, SongSequencePositions - 1);
  SongSequenceLength[SongSequence] = static_cast<uint8_t>(length);
  if (TControl* fader = Find(LengthFaderRef)) fader->n_Pos = length;
  if (TControl* label = Find(LengthLabelRef)) label->Text = "Length: " + std::to_string(length);
  SetPosition(SongSequenceStep);
}

// The fader and label take the clamped pattern even when the lane is out of range and nothing is
// written. A placed pattern clears the lane's mute at that position.
void PlacePattern(int p) {
  p = std::clamp(p, 0, SongPatterns - 1);
  if (TControl* fader = Find(PatternFaderRef)) fader->n_Pos = p;
  if (TControl* label = Find(PatternLabelRef)) label->Text = "Pattern: " + std::to_string(p);
  const int lane = SongSequencePattern;
  if (!ValidSequence(SongSequence) || lane < 0 || lane >= SongLanes) return;
  SongSequencePosition[SongSequence][SongSequenceStep][lane] = static_cast<uint8_t>(p);
  SongClearMute(SongSequence, SongSequenceStep, lane);
}

// A missing fader reads as 0, so its -1 button then asks for -1, which the callers clamp to 0.
int FaderValue(int ref) {
  TControl* fader = Find(ref);
  return fader != nullptr ? fader->n_Pos : 0;
}

}  // namespace

int PEventsSequence(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  TControl& c = UIPageData[control];
  const int seq = SongSequence;
  const bool valid = ValidSequence(seq);
  // Every edit below acts on the position shown; one that somehow lies past the end is left alone.
  const bool inside = valid && SongSequenceStep >= 0 && SongSequenceStep <= Last();
  // The step is read before the switch. The cases that move it never use e afterwards.
  const int e = SongSequenceStep;

  switch (c.Ref) {
    case SequenceFaderRef: ChooseSequence(c.n_Pos); break;
    case 3: ChooseSequence(FaderValue(SequenceFaderRef) - 1); break;
    case 4: ChooseSequence(FaderValue(SequenceFaderRef) + 1); break;
    case LengthFaderRef: SetLength(c.n_Pos); break;
    case 7: SetLength(FaderValue(LengthFaderRef) - 1); break;
    case 8: SetLength(FaderValue(LengthFaderRef) + 1); break;
    case StepBoxRef:
      // A press on a blank cell past the end picks the last position.
      SetPosition(c.n_Pos);
      break;
    case TrackBoxRef:
      if (inside && SongSequenceMuteVoice >= 0 && SongSequenceMuteVoice < SongTracks && SongSequencePattern >= 0 &&
          SongSequencePattern < SongLanes) {
        // Toggles one track's mute in the current lane at the edited position; any nonzero value
        // counts as muted and becomes 0.
        uint8_t& mute = SongSequenceMute[seq][e][SongSequencePattern][SongSequenceMuteVoice];
        mute = mute == 0 ? 1 : 0;
      }
      break;
    case PatternFaderRef:
      if (inside) PlacePattern(c.n_Pos);
      break;
    case 23:
      if (inside) PlacePattern(FaderValue(PatternFaderRef) - 1);
      break;
    case 24:
      if (inside) PlacePattern(FaderValue(PatternFaderRef) + 1);
      break;
    case 130:
    case 131:
    case 132:
    case 133:
      // Refs 130..133 clear lanes 0..3 in order (lane = Ref - 130).
      if (inside) SongSequencePosition[seq][e][c.Ref - 130] = SongEmpty;
      break;
    case 134:
      if (inside) {
        for (int lane = 0; lane < SongLanes; lane++) SongSequencePosition[seq][e][lane] = SongEmpty;
      }
      break;
    case 128:
      SongSequencePlayhead = 0;
      SetPosition(0);
      break;
    case 121:
      SongTransportSelect(SequencePage, c.Ref);
      // Mode 2 advances through the positions; mode 3 (ref 122) loops the current one and first
      // rewinds the playhead to its first step.
      SongTransportStart(SequencePage, 2);
      break;
    case 122:
      SongTransportSelect(SequencePage, c.Ref);
      SongSequencePlayhead = 0;
      SongTransportStart(SequencePage, 3);
      break;
    case 123:
      SongTransportSelect(SequencePage, c.Ref);
      StopSong();
      break;
    case 140:
      if (inside) {
        // Delete walks upward from e, pairing each position with the one after it, then clears the
        // last. With e = 2 and last = 5, it pairs 2-3, 3-4 and 4-5, then clears 5. The length is
        // unchanged.
        const int last = Last();
        for (int q = e; q < last; q++) SongSequenceStepCopy(seq, q, q + 1);
        SongClearStep(seq, last);
      }
      break;
    case 141:
      if (inside) {
        // Insert walks downward, so each position is copied on before it is overwritten. What
        // stood at the last position drops off.
        for (int q = Last(); q > e; q--) SongSequenceStepCopy(seq, q, q - 1);
        SongClearStep(seq, e);
      }
      break;
    case 151: SongSetTempo(c.n_Pos); break;
    case NameRef:
      // The typed name is taken only while text input mode 4 is active; taking it ends the input.
      if (UIInputActive == 4 && valid) {
        SongSequenceName[seq] = UIInputText;
        UIInputActive = 0;
      }
      break;
    default: break;
  }
  // Every press redraws, even one that changed nothing.
  UIRedraw();
  return 0;
}
