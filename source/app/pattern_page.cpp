// Pattern page: chooses one of the 16 patterns and its time, edits its cells, track voices, name and
// the tempo, and plays it in a loop.
#include <algorithm>
#include <string>

#include "app/page_controls.h"
#include "app/page_switching.h"
#include "app/song_pages.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "screen/control_input.h"
#include "screen/controls.h"

namespace {

constexpr int PatternLabelRef = 1;
constexpr int PatternFaderRef = 2;
constexpr int TimeLabelRef = 10;
constexpr int FirstGroupRef = 11;  // "2".."8" beat groups: Refs 11..17
constexpr int FirstStepsRef = 18;  // "2".."8" steps per group: Refs 18..24
// The grid control holds the editing state: n_Pos is the pattern shown, thumbY the track and
// thumbX the step of the cursor, while n_Min and n_Max mirror that pattern's beat groups and steps
// per group.
constexpr int NoteGridRef = 120;
constexpr int NameRef = 160;
constexpr int FirstIncrementRef = 130;  // cursor advance "1".."8": Refs 130..137

bool ValidPattern(int p) { return p >= 0 && p < SongPatterns; }

TControl* Find(int ref) { return PageFind(PatternPage, ref); }

// One button of a run of seven consecutive Refs selected, the others not.
void SelectInRun(int firstRef, int count, int chosenRef) {
  for (int r = firstRef; r < firstRef + count; r++) {
    if (TControl* b = Find(r)) b->Selected = r == chosenRef ? 1 : 0;
  }
}

// An empty cell has SongEmpty as both note and volume and a pan of 0.
void EmptyCell(int p, int t, int s) { SongSetNote(p, t, s, SongEmpty, SongEmpty, 0); }

// The grid, the "Time:" label and the time buttons show the time of the current pattern, and the
// cursor stays on a step that plays.
void ShowTime(TControl& grid) {
  const int p = SongPattern;
  if (!ValidPattern(p)) return;
  grid.n_Min = SongNotes[p];
  grid.n_Max = SongBeats[p];
  if (TControl* label = Find(TimeLabelRef)) {
    label->Text = "Time: " + std::to_string(grid.n_Min) + "/" + std::to_string(grid.n_Max);
  }
  // Group count g selects Ref 11 + g - 2, so 2 selects Ref 11 and 8 selects Ref 17; a time outside
  // 2..8 selects no button.
  SelectInRun(FirstGroupRef, 7, FirstGroupRef + grid.n_Min - 2);
  SelectInRun(FirstStepsRef, 7, FirstStepsRef + grid.n_Max - 2);
  // Playing steps are groups times steps per group: a 4/4 pattern has 16, so a cursor on step 20
  // moves to 15.
  const int steps = std::clamp(grid.n_Min * grid.n_Max, 1, SongPatternSteps);
  grid.thumbX = std::clamp(grid.thumbX, 0, steps - 1);
}

void ChoosePattern(TControl& grid, int n) {
  // Clamping keeps the previous and next buttons at the ends, so "previous" on pattern 0 asks for
  // -1 and stays on 0.
  n = std::clamp(n, 0, SongPatterns - 1);
  if (TControl* fader = Find(PatternFaderRef)) fader->n_Pos = n;
  if (TControl* label = Find(PatternLabelRef)) label->Text = "Pattern: " + std::to_string(n);
  SongPattern = n;
  // The handler reads the pattern from grid.n_Pos, so this must follow every change of
  // SongPattern.
  grid.n_Pos = n;
  if (TControl* name = Find(NameRef)) name->Text = SongPatternName[n];
  ShowTime(grid);
}

}  // namespace

int PEventsSongPattern(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  TControl& c = UIPageData[control];
  TControl* found = Find(NoteGridRef);
  if (found == nullptr) return 0;
  TControl& grid = *found;
  // The cursor cell is read before the switch, so the cell cases act on the cell under the cursor
  // at the time of the press.
  const int p = grid.n_Pos;
  const int t = grid.thumbY;
  const int s = grid.thumbX;
  const bool cellInTable = ValidPattern(p) && t >= 0 && t < SongTracks && s >= 0 && s < SongPatternSteps;
  const bool cellHoldsNote = cellInTable && SongNote[p][t][s] != SongEmpty;

  switch (c.Ref) {
    case PatternFaderRef: ChoosePattern(grid, c.n_Pos); break;
    case 3:
      if (TControl* fader = Find(PatternFaderRef)) ChoosePattern(grid, fader->n_Pos - 1);
      break;
    case 4:
      if (TControl* fader = Find(PatternFaderRef)) ChoosePattern(grid, fader->n_Pos + 1);
      break;
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
      if (!ValidPattern(SongPattern)) break;
      // Refs 11..17 give 2..8 groups (Ref - 9), the inverse of the selection in ShowTime.
      SongNotes[SongPattern] = static_cast<uint8_t>(c.Ref - 9);
      ShowTime(grid);
      break;
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
      if (!ValidPattern(SongPattern)) break;
      // Refs 18..24 give 2..8 steps per group (Ref - 16).
      SongBeats[SongPattern] = static_cast<uint8_t>(c.Ref - 16);
      ShowTime(grid);
      break;
    case 128: grid.thumbX = 0; break;
    case 121:
      SongTransportSelect(PatternPage, c.Ref);
      SongTransportStart(PatternPage, 1);
      break;
    case 122:
      SongTransportSelect(PatternPage, c.Ref);
      StopSong();
      break;
    case 124:
      if (cellInTable) EmptyCell(p, t, s);
      break;
    case 125:
      // This clears the cursor's track over all SongPatternSteps steps, including steps past the
      // pattern's time.
      if (ValidPattern(p) && t >= 0 && t < SongTracks) {
        for (int step = 0; step < SongPatternSteps; step++) EmptyCell(p, t, step);
      }
      break;
    case 127:
      if (ValidPattern(p)) {
        for (int track = 0; track < SongTracks; track++)
          for (int step = 0; step < SongPatternSteps; step++) EmptyCell(p, track, step);
      }
      break;
    case 126:
      // Volume and pan become the values that later notes from the bottom keyboard are written
      // with; they go into the current cell only when it holds a note.
      SampleVolume = static_cast<uint8_t>(std::clamp(c.n_Pos, 0, 255));
      if (cellHoldsNote) SongVolume[p][t][s] = SampleVolume;
      break;
    case 170:
      SamplePan = std::clamp(c.n_Pos, -100, 100);
      if (cellHoldsNote) SongPan[p][t][s] = SamplePan;
      break;
    case 130:
    case 131:
    case 132:
    case 133:
    case 134:
    case 135:
    case 136:
    case 137:
      for (int r = FirstIncrementRef; r < FirstIncrementRef + 8; r++) {
        if (TControl* b = Find(r)) b->Selected = r == c.Ref ? 1 : 0;
      }
      // The cursor advance is 1..8, for example Ref 132 gives 3.
      SongStep = c.Ref - FirstIncrementRef + 1;
      break;
    case 151: SongSetTempo(c.n_Pos); break;
    case NameRef:
      // The name is stored only while UIInputActive is 4; storing it then sets UIInputActive to 0,
      // which ends the entry.
      if (UIInputActive == 4 && ValidPattern(SongPattern)) {
        SongPatternName[SongPattern] = UIInputText;
        UIInputActive = 0;
      }
      break;
    default: break;
  }
  // Every case ends here, so the page redraws even when a case changes nothing.
  UIRedraw();
  return 0;
}
