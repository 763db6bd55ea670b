// Arrows and Enter on the focused control of the sub-page on screen: faders step by one, the row of
// harmonic bar faders passes the focus along, the pattern grid moves its cursor and sounds the step
// under it, the file list moves its selection and scrolls by whole columns.
//
// The focus is an index into the whole control table, and UICurrentControl may still name a control of
// a page the user has left. Neither is adopted nor used unless it lives on the control page on screen,
// so a key can never move a fader the user cannot see.
#include <algorithm>

#include "engine/sample.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/control_input.h"
#include "screen/control_kinds.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

bool OnScreen(int index) {
  return index >= 0 && index < UIControlCount && UICurrentControlPage >= 1 &&
         UIPageData[index].PageRef == UICurrentControlPage;
}

// The focus slot of the sub-page on screen; nullptr when the page state is out of the table.
int* FocusSlot() {
  if (UICurrentPage < 0 || UICurrentPage > 9) return nullptr;
  int sub = UISubPages[UICurrentPage];
  if (sub < 0) sub = 0;  // a main page never shown counts as showing its first sub-page
  if (sub > 9) return nullptr;
  return &UIPageControl[UICurrentPage][sub];
}

int Step(TControl& c, int delta) {
  int lo = std::min(c.n_Min, c.n_Max);
  int hi = std::max(c.n_Min, c.n_Max);
  c.n_Pos = std::clamp(c.n_Pos + delta, lo, hi);
  return 1;
}

int SelectFile() {
  int count = std::min<int>(UIFileCount, static_cast<int>(UIFileName.size()));
  if (UICurrentFile >= 0 && UICurrentFile < count) SampleFile = UICurrentDir + "/" + UIFileName[UICurrentFile];
  return 1;
}

}  // namespace

int StepVFader(int index, int* /*focusSlot*/, int key) {
  TControl& c = UIPageData[index];
  switch (key) {
    case KeyArrowUp: return Step(c, 1);
    case KeyArrowDown: return Step(c, -1);
    case KeyArrowLeft:
    case KeyArrowRight:
    case KeyEnter: return 1;
    default: return 0;
  }
}

int StepHFader(int index, int* /*focusSlot*/, int key) {
  TControl& c = UIPageData[index];
  switch (key) {
    case KeyArrowRight: return Step(c, 1);
    case KeyArrowLeft: return Step(c, -1);
    case KeyArrowUp:
    case KeyArrowDown:
    case KeyEnter: return 1;
    default: return 0;
  }
}

int StepBarFader(int f, int* slot, int key) {
  TControl& c = UIPageData[f];
  int next = -1;
  switch (key) {
    case KeyArrowUp: return Step(c, 1);
    case KeyArrowDown: return Step(c, -1);
    case KeyEnter: return 1;
    case KeyArrowLeft: next = f - 1; break;
    case KeyArrowRight: next = f + 1; break;
    default: return 0;
  }
  if (OnScreen(next) && UIPageData[next].Control == GuiBarFader) {
    *slot = next;
    UICurrentControl = next;
  }
  return 1;
}

int StepPatternGrid(int index, int* /*focusSlot*/, int key) {
  TControl& c = UIPageData[index];
  // The step count may have shrunk under the cursor since it last moved.
  int steps = std::clamp(c.n_Min * c.n_Max, 1, SongPatternSteps);
  int step = c.thumbX;
  int track = c.thumbY;
  switch (key) {
    case KeyArrowUp: track = (track <= 0 || track > SongTracks - 1) ? SongTracks - 1 : track - 1; break;
    case KeyArrowDown: track = (track >= SongTracks - 1 || track < 0) ? 0 : track + 1; break;
    case KeyArrowLeft: step = (step <= 0 || step > steps - 1) ? steps - 1 : step - 1; break;
    case KeyArrowRight: step = (step >= steps - 1 || step < 0) ? 0 : step + 1; break;
    case KeyEnter: {
      int note = ControlFind(UICurrentControlPage, PatternNoteButtonRef);
      if (note >= 0) {
        UICurrentControl = note;
        UIControlTrigger = 1;
      }
      // Enter keeps the cursor, but one left out of range by a shorter pattern is brought back.
      step = std::clamp(step, 0, steps - 1);
      track = std::clamp(track, 0, SongTracks - 1);
      break;
    }
    default: return 0;
  }
  c.thumbX = step;
  c.thumbY = track;
  int shown = c.n_Pos;
  int display = ControlFind(UICurrentControlPage, PatternNoteDisplayRef);
  if (display >= 0 && shown >= 0 && shown < SongPatterns) {
    UIPageData[display].n_Pos = SongNote[shown][track][step];
  }
  PatternPlayVoices(SongPattern, step);
  return 1;
}

int StepFileList(int index, int* /*focusSlot*/, int key) {
  const TControl& c = UIPageData[index];
  int last = std::min<int>(c.n_Max, UIFileCount);  // number of entries
  int old = UICurrentFile;
  switch (key) {
    case KeyArrowDown:
      if (UICurrentFile + 1 < last) UICurrentFile++;
      if (UICurrentFile >= UIFileEnd) UIFileStart += UIFileCol;
      return SelectFile();
    case KeyArrowUp:
      if (UICurrentFile >= 1) {
        UICurrentFile--;
        if (UICurrentFile < UIFileStart) UIFileStart -= UIFileCol;
      }
      return SelectFile();
    case KeyArrowRight:
      // Column moves need the geometry of a drawn list.
      if (UIFileCol >= 1 && UICurrentFile < last) {
        UICurrentFile = std::min(UICurrentFile + UIFileCol, UIFileEnd - 1);
        if (UICurrentFile + UIFileCol >= UIFileEnd && old < UIFileEnd - UIFileCol - 1) UIFileStart += UIFileCol;
      }
      return SelectFile();
    case KeyArrowLeft:
      if (UIFileCol >= 1 && UICurrentFile - UIFileCol >= 0) {
        UICurrentFile -= UIFileCol;
        if (UICurrentFile < UIFileStart) UIFileStart -= UIFileCol;
      }
      return SelectFile();
    case KeyEnter: {
      int companion = c.thumbX;  // the open or folder button after the list
      if (OnScreen(companion)) {
        UICurrentControl = companion;
        UIControlTrigger = 1;
      }
      return 1;
    }
    default: return 0;
  }
}

int ControlKeyAction(int key) {
  if (UICurrentControl < 0 || UICurrentControl >= UIControlCount) return 0;
  int* slot = FocusSlot();
  if (slot == nullptr) return 0;
  const TControlKind* pressed = ControlKindOf(UIPageData[UICurrentControl].Control);
  if (pressed != nullptr && pressed->focus && OnScreen(UICurrentControl)) *slot = UICurrentControl;
  int f = *slot;
  if (!OnScreen(f)) return 0;
  const TControlKind* kind = ControlKindOf(UIPageData[f].Control);
  if (kind == nullptr || kind->key == nullptr) return 0;
  return kind->key(f, slot, key);
}
