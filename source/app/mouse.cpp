// Presses and drags by band of the window: the title bar (voice selector, segment slider and its
// buttons, menu toggle), the page area (the controls of the page on screen), and at the bottom either
// the two menu rows or the bottom keyboard with its octave buttons.
#include <algorithm>
#include <cmath>

#include "app/dispatch.h"
#include "app/events.h"
#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/sequencer_playback.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/page_ids.h"

int UICurrentDownControl = -1;

namespace {

constexpr int MenuToggleRight = 210;
constexpr int SliderLeft = 350;

// The text entry takes every key while it is up; anything that redraws the window around it
// (title bar, bottom keyboard) would hide it and leave the keys going to an entry no one sees.
bool EntryUp() { return UIInputActive != 0; }

// Left edge of the last column of the bottom band, which holds the octave buttons.
int OctaveColumnLeft() { return UIWidth - 24 - UIWidth10; }

bool InSlider(int x, int y) { return y >= UIVoiceY && x >= SliderLeft && x < UIVoiceX - 40 - UIVoiceHeight; }

void MenuRowPress(int x, int y) {
  const bool entryWasUp = EntryUp();
  int column = UIWidth10 > 0 ? (x - UIWidthIndent) / UIWidth10 : 0;
  if (column < 0) column = 0;
  UIInputActive = 0;
  const int row = y < UIRowStart + UIRowHeight ? 0 : 1;
  bool shown = false;
  // Right of the tenth column lies no page; such a press only ends an entry.
  if (column <= 9) {
    if (row == 0) {
      shown = !UIPageMain[column].empty();
      UISwitchPage(column);
    } else {
      shown = UICurrentPage >= 0 && UICurrentPage <= 9 && !UIPageSub[UICurrentPage][column].empty();
      UISwitchSubPage(UICurrentPage, column, 1);
    }
  }
  // An entry ended by a press that shows nothing still takes its keyboard off the screen.
  if (entryWasUp && !shown) UISwitchPage(UICurrentPage);
}

}  // namespace

int EventGetPianoKey(int x, int y, int top, int width, int height) {
  const int split = static_cast<int>(static_cast<float>(top) + static_cast<float>(height - 2) * 0.66666f);
  const float octaveWidth = static_cast<float>(width) / 8.0f;
  if (!(octaveWidth > 0.0f)) return 0;
  const float keyWidth = octaveWidth / 7.0f;
  int octave = static_cast<int>(static_cast<float>(x) / octaveWidth);
  octave = std::clamp(octave, 0, 8);
  const float fx = static_cast<float>(x);
  const float octaveLeft = static_cast<float>(octave) * octaveWidth;
  int note;
  if (y < split) {
    // Summed in this order: rounded otherwise, a press just left of a black-key boundary lands on
    // the next key for some widths.
    int k = static_cast<int>((fx + keyWidth / 4.0f - octaveLeft) / keyWidth - 1.0f);
    if (k > 1) k = k - 1;
    k = std::clamp(k, 0, 5);
    note = SampleCorrectBlackKey[k] + 12 * octave;
  } else {
    int k = std::clamp(static_cast<int>((fx - octaveLeft) / keyWidth), 0, 6);
    note = SampleCorrectWhiteKey[k] + 12 * octave;
  }
  return std::clamp(note, 0, SampleNoteCount - 1);
}

int EventBottomKeyboard(int x, int y) {
  const int note = EventGetPianoKey(x, y, UIHeight - 2 * UIRowHeight, OctaveColumnLeft(), 2 * UIRowHeight);
  const int shown = ShownControlPage();
  if (shown != PatternPage) {
    SamplePlayNote(shown, note, 255, 1);
    return 0;
  }
  const int grid = ControlFind(PatternPage, PatternNoteGridRef);
  if (grid < 0) return 0;
  const TControl& g = UIPageData[grid];
  const int track = std::clamp(g.thumbY, 0, SongTracks - 1);
  const int step = std::clamp(g.thumbX, 0, SongPatternSteps - 1);
  SongPlayVoice(track, note, 1);
  SongSetNote(SongPattern, track, step, note, SampleVolume, SamplePan);
  int display = grid + PatternNoteDisplayOffset;
  if (display >= UIControlCount || UIPageData[display].PageRef != PatternPage ||
      UIPageData[display].Ref != PatternNoteDisplayRef) {
    display = ControlFind(PatternPage, PatternNoteDisplayRef);
  }
  if (display >= 0) UIPageData[display].n_Pos = note;
  UISwitchPage(UICurrentPage);
  return 0;
}

int PEventsChangeVoice(int x, int y) {
  for (int k = 0; k < SampleVoices; k++) {
    const int row = k / 4;
    const int column = k % 4;
    if (x >= UIVoiceX + column * UIVoiceWidth && x < UIVoiceX + (column + 1) * UIVoiceWidth &&
        y >= UIVoiceY + row * UIVoiceHeight && y < UIVoiceY + (row + 1) * UIVoiceHeight) {
      SampleCurrentVoice = k;
    }
  }
  UIChangeHarmonics();
  UISwitchPage(UICurrentPage);
  return 0;
}

int PEventsChangeSegment(int pos) {
  const float perPixel = 128.0f / static_cast<float>(UIVoiceX - 390 - UIVoiceHeight);
  const float at = perPixel * static_cast<float>(pos - 250);
  int segment = std::isfinite(at) ? static_cast<int>(std::clamp(at, -1.0f, 128.0f)) : 0;
  segment = std::clamp(segment, 0, SampleSegments - 1);
  if (segment == UICurrentSegment) return 0;
  UICurrentSegment = segment;
  UIChangeHarmonics();
  UISwitchPage(UICurrentPage);
  return 0;
}

namespace {

// The drag went from a drawing control to (x, y), off it, over `hit` now: that control sets its columns
// on the way out and its page handles them before anything else acts.
void LeaveStroke(int x, int y, int hit) {
  const int left = UIStrokeControl;
  if (UIStrokeActive == 0 || left < 0 || left == hit || UIInputActive != 0) return;
  if (ControlStrokeLeave(x, y) != 0) {
    UICurrentControl = left;
    UICurrentDownControl = left;
    PEDoControl(left, UICurrentControlPage, x, y);
  }
  UICurrentControl = hit;
}

void ActOnControl(int hit, int x, int y, int drag) {
  if (hit < 0 || hit >= UIControlCount) return;
  if (drag != 0 && UIPageData[hit].Rescan == 0) return;
  if (ControlAction(x, y, -1) == 0) return;
  UICurrentDownControl = UICurrentControl;
  PEDoControl(UICurrentControl, UICurrentControlPage, x, y);
}

}  // namespace

int EVMouseDown(int x, int y, int drag) {
  if (UIInputActive != 0) {
    ControlGet(x, y, OnScreenKeyboardPage);
  } else {
    ControlGet(x, y, UICurrentControlPage);
  }
  const int hit = UICurrentControl;
  if (drag != 0) LeaveStroke(x, y, hit);
  ActOnControl(hit, x, y, drag);
  ControlStrokeAt(x, y, hit);
  return 0;
}

int EventMouseDown(int x, int y) {
  UIPrevClickTime = UIClickTime;
  UIClickTime = MilliSecs();
  UICurrentDownControl = -1;
  ControlStrokeEnd();

  if (y >= UIRowStart) {
    if (UIMenuShown == 0) {
      MenuRowPress(x, y);
      return 0;
    }
    if (EntryUp()) return 0;
    if (x > OctaveColumnLeft()) {
      if (y < UIRowStart + UIRowHeight) {
        SampleOctaveUp();
      } else {
        SampleOctaveDown();
      }
      UISwitchPage(UICurrentPage);
    } else {
      EventBottomKeyboard(x, y);
    }
    return 0;
  }
  if (y > UIPageYStart) {
    EVMouseDown(x, y, 0);
    return 0;
  }

  // Title bar.
  if (EntryUp()) return 0;
  if (x >= UIVoiceX && y >= UIVoiceY) {
    PEventsChangeVoice(x, y);
  } else if (InSlider(x, y)) {
    PEventsChangeSegment(x - 100);
  } else if (y >= UIVoiceY && x >= UIVoiceX - 40 - UIVoiceHeight && x < UIVoiceX - 35) {
    if (UICurrentSegment > 0) UICurrentSegment--;
    UIChangeHarmonics();
    UISwitchPage(UICurrentPage);
  } else if (y >= UIVoiceY && x >= UIVoiceX - 35 && x < UIVoiceX - 35 + UIVoiceHeight) {
    if (UICurrentSegment < SampleSegments - 1) UICurrentSegment++;
    UIChangeHarmonics();
    UISwitchPage(UICurrentPage);
  } else if (x <= MenuToggleRight) {
    UIMenuShown = UIMenuShown == 0 ? 1 : 0;
    UISwitchPage(UICurrentPage);
  }
  return 0;
}

int EventMouseMove(int x, int y, int leftDown) {
  if (leftDown == 0) {
    ControlStrokeEnd();
    return 0;
  }
  if (y > UIPageYStart && y < UIRowStart) {
    EVMouseDown(x, y, 1);
    return 0;
  }
  // Off the page area: a stroke ends at the edge of its control, and goes on if the pointer comes back.
  LeaveStroke(x, y, -1);
  ControlStrokeAt(x, y, -1);
  if (y >= UIRowStart) {
    if (UIMenuShown != 0 && !EntryUp() && x <= OctaveColumnLeft()) EventBottomKeyboard(x, y);
    return 0;
  }
  if (!EntryUp() && InSlider(x, y)) PEventsChangeSegment(x - 100);
  return 0;
}
