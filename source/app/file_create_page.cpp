#include "app/file_pages.h"

#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/slot_copy.h"
#include "engine/voice_tools.h"
#include "screen/controls.h"
#include "screen/page_ids.h"

namespace {

// New voice length in frames for the button with this Ref, 0 for any other control.
int CreateLength(int ref) {
  switch (ref) {
    case 1: return 8192;   // "64 segments 16kb"
    case 2: return 16384;  // "128 segments 32kb"
    case 3: return 32768;  // "64kb"
    case 4: return 65536;  // "128kb"
    case 5: return 6144;   // "48 segments 12kb"
    default: return 0;
  }
}

}  // namespace

int PEventsFileCreate(int control) {
  if (control < 0 || control >= UIControlCount) return 0;
  const int length = CreateLength(UIPageData[control].Ref);
  const int voice = SampleCurrentVoice;
  if (length > 0) {
    // The voice in the slot may be unsaved work: it goes only once its replacement exists.
    TSlotCopy old = SampleSlotCopy(voice);
    SampleCreate("Untitled", "Untitled", length);
    if (SampleOk[voice] != 0) {
      SampleVoiceZero(voice);
      UISwitchPage(DisplayMainPage);
      return 0;
    }
    SampleSlotRestore(voice, old);
  }
  UIRedraw();
  return 0;
}
