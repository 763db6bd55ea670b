// Every key press becomes one action: a main page or sub-page, a voice, a note from the two letter
// rows laid out like a piano, the keyboard octave, or an arrow or Enter for the focused control of the
// page on screen. While the text entry is up every key is typed instead.
#include "app/dispatch.h"
#include "app/events.h"
#include "app/page_switching.h"
#include "app/preview_page.h"
#include "app/text_entry.h"
#include "engine/sample.h"
#include "platform.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

// Keys of the two letter rows, from the C of the current octave (n = 0) up to the E above the next C.
constexpr int NoteKeys[17] = {KeyZ, KeyS, KeyX, KeyD,     KeyC, KeyV,      KeyG,         KeyB,    KeyH,
                              KeyN, KeyJ, KeyM, KeyComma, KeyL, KeyPeriod, KeySemicolon, KeySlash};

int NoteOfKey(int key) {
  for (int n = 0; n < 17; n++)
    if (NoteKeys[n] == key) return n;
  return -1;
}

// Arrows and Enter act on the focused control of the sub-page on screen, never on one left behind on
// another page.
void FocusedControlAction(int key) {
  int focused = UIPageControl[UICurrentPage][ShownSubPage()];
  if (focused < 0 || focused >= UIControlCount) return;
  if (UICurrentControlPage < 1 || UIPageData[focused].PageRef != UICurrentControlPage) return;
  if (ControlAction(-1, -1, key) == 0) return;
  UICurrentDownControl = UICurrentControl;
  if (UIControlTrigger != 0) {
    int companion = UICurrentControl;
    if (companion >= 0 && companion < UIControlCount) {
      PEDoControl(companion, UICurrentControlPage, UIPageData[companion].X, UIPageData[companion].Y);
    }
  } else {
    PEDoControl(focused, UICurrentControlPage, -1, -1);
  }
  UIControlTrigger = 0;
}

}  // namespace

int EventKeyDown(int key) {
  if (UIInputActive >= 1 && UIInputActive <= 3) {
    PEventsInput(-1, key);
    return 0;
  }
  if (UICurrentPage < 0 || UICurrentPage > 9) return 0;

  if (key >= KeyF1 && key <= KeyF8) {
    UIInputActive = 0;
    UISwitchPage(key - KeyF1);
  } else if (key == KeyP || key == KeyQ) {
    UIInputActive = 0;
    UISwitchPage(key == KeyP ? PreviewMainPage : HelpMainPage);
  } else if (key >= Key1 && key <= Key9) {
    UIInputActive = 0;
    UISwitchSubPage(UICurrentPage, key - Key1, 1);
  } else if (key == Key0) {
    UIInputActive = 0;
    UISwitchSubPage(UICurrentPage, -1, 1);
  } else if (key >= KeyNumpad1 && key <= KeyNumpad8) {
    SampleCurrentVoice = key - KeyNumpad1;
    UIChangeHarmonics();
    UISwitchPage(UICurrentPage);
  } else if (int n = NoteOfKey(key); n >= 0) {
    // N is silent while Backspace is held.
    if (key == KeyN && KeyDown(KeyBackspace) != 0) return 0;
    PEventsPlayNote(ShownControlPage(), n);
  } else if (key == KeyBracketLeft) {
    SampleOctaveDown();
    UISwitchPage(UICurrentPage);
  } else if (key == KeyBracketRight) {
    SampleOctaveUp();
    UISwitchPage(UICurrentPage);
  } else if ((key >= KeyArrowLeft && key <= KeyArrowDown) || key == KeyEnter) {
    FocusedControlAction(key);
  }
  return 0;
}
