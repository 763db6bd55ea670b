// Song page: a list of up to 32 song steps, each naming a sequence; plays the song through to its end
// or loops the sequence of the current step. The song step under the cursor is also the one played.
#include <algorithm>
#include <string>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "app/song_pages.h"
#include "engine/song.h"
#include "screen/controls.h"

namespace {

constexpr int SequenceLabelRef = 1;
constexpr int SequenceFaderRef = 2;
constexpr int LengthLabelRef = 5;
constexpr int LengthFaderRef = 6;

TControl* Find(int ref) { return PageFind(SongPage, ref); }

int FaderValue(int ref) {
  TControl* fader = Find(ref);
  return fader != nullptr ? fader->n_Pos : 0;
}

int LastStep() { return std::clamp(SongSongLength, 0, SongSongStepCount - 1); }

void ChooseSequence(int s) {
  s = std::clamp(s, 0, SongSequences - 1);
  SongSongSequence = s;
  if (TControl* label = Find(SequenceLabelRef)) label->Text = "Sequence: " + std::to_string(s);
  if (TControl* fader = Find(SequenceFaderRef)) fader->n_Pos = s;
  SongSongPlayhead = std::clamp(SongSongPlayhead, 0, LastStep());
  SongSongSteps[SongSongPlayhead] = static_cast<uint8_t>(s);
}

void SetLength(int length) {
  SongSongLength = std::clamp(length, 0, SongSongStepCount - 1);
  if (TControl* fader = Find(LengthFaderRef)) fader->n_Pos = SongSongLength;
  if (TControl* label = Find(LengthLabelRef)) label->Text = "Length: " + std::to_string(SongSongLength);
  if (SongSongPlayhead > SongSongLength) SongSongPlayhead = SongSongLength;
}

}  // namespace

int PEventsSong(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  TControl& c = UIPageData[control];
  // The cursor lies past the song only after a song played to its end; nothing is moved from there.
  const bool inside = SongSongPlayhead >= 0 && SongSongPlayhead <= LastStep();
  const int at = SongSongPlayhead;
  const int last = LastStep();

  switch (c.Ref) {
    case SequenceFaderRef: ChooseSequence(c.n_Pos); break;
    case 3: ChooseSequence(FaderValue(SequenceFaderRef) - 1); break;
    case 4: ChooseSequence(FaderValue(SequenceFaderRef) + 1); break;
    case LengthFaderRef: SetLength(c.n_Pos); break;
    case 7: SetLength(FaderValue(LengthFaderRef) - 1); break;
    case 8: SetLength(FaderValue(LengthFaderRef) + 1); break;
    case 128:
      SongSongPlayhead = 0;
      SongSongSequencePlayhead = 0;
      break;
    case 121:
    case 122:
      SongTransportSelect(SongPage, c.Ref);
      SongSongSequenceStep = 0;
      SongSongSequencePlayhead = 0;
      SongTransportStart(SongPage, c.Ref == 121 ? 4 : 5);
      break;
    case 123:
      SongTransportSelect(SongPage, c.Ref);
      StopSong();
      break;
    case 140:
      if (inside) {
        for (int i = at; i < last; i++) SongSongSteps[i] = SongSongSteps[i + 1];
        SongSongSteps[last] = SongEmpty;
      }
      break;
    case 141:
      if (inside) {
        for (int i = last; i > at; i--) SongSongSteps[i] = SongSongSteps[i - 1];
        SongSongSteps[at] = SongEmpty;
      }
      break;
    case 151: SongSetTempo(c.n_Pos); break;
    default: break;
  }
  UIRedraw();
  return 0;
}
