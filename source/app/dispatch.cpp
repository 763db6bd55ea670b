#include "app/dispatch.h"

#include "app/file_pages.h"
#include "app/function_page.h"
#include "app/harmonic_pages.h"
#include "app/loop_page.h"
#include "app/preview_page.h"
#include "app/screen_pages.h"
#include "app/segment_pages.h"
#include "app/song_pages.h"
#include "app/text_entry.h"
#include "app/view_pages.h"
#include "app/voice_tools_page.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

// A companion control is one hop (file list to its button, note grid to its "Note" button). A
// handler that keeps asking for another round must not hang the program, so the chain is cut here.
constexpr int MaxHandlerCalls = 8;

bool ValidControl(int control) { return control >= 0 && control < UIControlCount; }

// The handler of each control page, by page number.
TPageHandler* Handlers() {
  static TPageHandler table[UIMaxControlPages] = {};
  static bool filled = false;
  if (!filled) {
    filled = true;
    table[2] = [](int control, int, int) { return PEventsColor(control); };
    table[3] = [](int control, int, int) { return PEventsScreen(control); };
    table[4] = [](int control, int, int) { return PEventsViewWave(control); };
    table[5] = [](int control, int, int) { return PEventsFileLoad(control); };
    table[6] = [](int control, int x, int y) { return PEventsPlay(control, x, y); };
    table[7] = [](int control, int, int) { return PEventsView2d(control); };
    table[8] = [](int control, int, int) { return PEventsView3d(control); };
    table[9] = [](int control, int, int) { return PEventsViewSegment(control, -1); };
    table[10] = [](int control, int, int) { return PEventsViewSegment(control, 63); };
    table[11] = [](int control, int, int) { return PEventsFileCreate(control); };
    table[12] = [](int control, int, int) { return PEventsHarmFaders(control); };
    table[13] = [](int control, int, int) { return PEventsSegmentMerge(control); };
    table[14] = [](int control, int, int) { return PEventsSongPattern(control); };
    table[15] = [](int control, int, int) { return PEventsSequence(control); };
    table[16] = [](int control, int, int) { return PEventsSong(control); };
    table[19] = [](int control, int, int) { return PEventsVoiceAllocate(control); };
    table[20] = [](int control, int, int) { return PEventsSegmentTools(control); };
    table[22] = [](int control, int, int) { return PEventsSegmentVolume(control); };
    table[23] = [](int control, int, int) { return PEventsSegmentDuplicate(control); };
    table[24] = [](int control, int, int) { return PEventsSegmentReverse(control); };
    table[25] = [](int control, int, int) { return PEventsViewTrue3d(control); };
    table[26] = [](int control, int, int) { return PEventsSegmentRepair(control); };
    table[27] = [](int control, int, int) { return PEventsSongVolume(control); };
    table[28] = [](int control, int, int) { return PEventsVoiceTools(control); };
    table[29] = [](int control, int, int) { return PEventsSegmentDraw(control); };
    table[30] = [](int control, int, int) { return PEventsViewTrue3d(control); };
    table[31] = [](int control, int, int) { return PEventsFunctionFaders(control); };
    table[32] = [](int control, int, int) { return PEventsHarmEnvelopes(control); };
    table[33] = [](int control, int, int) { return PEventsVoiceRepair(control); };
    table[34] = [](int control, int, int) { return PEventsVoiceLoop(control); };
    table[35] = [](int control, int, int) { return PEventsFileSave(control); };

    // Pages 1 (Home / Index), 17 (empty), 18 (on-screen keyboard) and 21 (Help / Keyboard) never have
    // a handler.
  }
  return table;
}

}  // namespace

int PEDoPageHandler(int control, int page, int x, int y) {
  if (page < 1 || page >= UIMaxControlPages) return 0;
  TPageHandler handler = Handlers()[page];
  if (handler != nullptr) handler(control, x, y);
  return 0;
}

TPageHandler PESetPageHandler(int page, TPageHandler handler) {
  if (page < 1 || page >= UIMaxControlPages) return nullptr;
  TPageHandler old = Handlers()[page];
  Handlers()[page] = handler;
  return old;
}

int PEDoControl(int control, int page, int x, int y) {
  if (UIInputActive >= 1 && UIInputActive <= 3) {
    int found = ControlGet(x, y, OnScreenKeyboardPage);
    PEventsInput(found, -1);
    if (UIInputActive != 4) return 0;
  }
  // The text accepted by the entry belongs to the field that opened it.
  if (UIInputActive != 0) control = UIInputCallControl;

  for (int calls = 0;; calls++) {
    UIControlTrigger = 0;
    if (calls >= MaxHandlerCalls) break;
    bool call = ValidControl(control);
    // A name field only ever receives text through the hand-back of the entry. Pressed while the
    // entry cannot open (during playback) it would otherwise store the prompt and cursor shown in
    // the edit line as the name.
    if (call && UIPageData[control].Control == GuiTextInput && UIInputActive != 4) call = false;
    if (call) PEDoPageHandler(control, page, x, y);
    control = UICurrentControl;
    if (UIControlTrigger == 0) break;
  }
  return 0;
}
