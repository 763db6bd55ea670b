#include "app/corvane.h"

#include <algorithm>
#include <new>
#include <string>

#include "app/events.h"
#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "app/segment_pages.h"
#include "engine/sample.h"
#include "engine/sequencer_playback.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/control_input.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

const char* const kSettingsFile = "corvane.ini";

// The settings object of the top level: empty until Shutdown fills it for saving.
TIniRef g_settings;

void ShowFolder(int page, const std::string& folder) {
  const int label = ControlFind(page, FolderLabelRef);
  if (label >= 0) UIPageData[label].Text = "Current Folder:" + folder;
  const int list = ControlFind(page, FolderListRef);
  if (list >= 0) UIPageData[list].Text = folder;
}

// A hand-edited channel outside 0..255 would put a fader beyond its track and be written back as it
// was; the nearest colour the page can show is taken instead.
int ColourChannel(const TIni& ini, const std::string& key, const std::string& def) {
  return std::clamp(IniToInt(ini.GetKey("UIColour", key, def)), 0, 255);
}

// An empty folder ("" in the file) is no folder to browse: the default one is meant.
std::string Folder(const TIni& ini, const std::string& key) {
  std::string folder = ini.GetKey("Folders", key, "");
  return folder.empty() ? CurrentDir() : folder;
}

}  // namespace

int InitSetup(TIni& /*ini*/) {
  TIniRef loaded = TIni::Load(kSettingsFile);
  if (!loaded) loaded = TIni::Create();

  // Only sizes 1 to 7 exist; anything else (a hand-edited file) falls back to the default size,
  // which is then written back at exit.
  int res = IniToInt(loaded->GetKey("UIScreen", "Resolution", "2"));
  if (res < 1 || res > 7) res = 2;
  UISetScreen(res);

  DataSetup();
  SampleSetup();
  SongSetup();
  ControlSetup();
  SegmentPagesSetup();
  UIResetScreen(res);

  const int r = ColourChannel(*loaded, "Red", "0");
  const int g = ColourChannel(*loaded, "Green", "255");
  const int b = ColourChannel(*loaded, "Blue", "0");

  UICurrentDir = Folder(*loaded, "Current");
  ShowFolder(OpenPage, UICurrentDir);
  UICurrentSaveDir = Folder(*loaded, "CurrentSave");
  ShowFolder(SavePage, UICurrentSaveDir);

  const int preview = ControlFind(ColourPage, ColourPreviewRef);
  if (preview >= 0) {
    UIPageData[preview].RCol = r;
    UIPageData[preview].GCol = g;
    UIPageData[preview].BCol = b;
  }
  // The red fader is followed by the green and blue ones in the control table.
  const int red = ControlFind(ColourPage, ColourRedFaderRef);
  if (red >= 0 && red + 2 < UIMaxControls) {
    UIPageData[red].n_Pos = r;
    UIPageData[red + 1].n_Pos = g;
    UIPageData[red + 2].n_Pos = b;
  }
  UISetWindowColor(r, g, b);
  return 0;
}

int ProgMain() {
  Cls();
  Print("prog Main draw page");
  UISwitchPage(HomeMainPage);
  Print("prog Main event queue");
  ProgEventLoop();
  return 0;
}

namespace {

// What an event that ran out of memory on its way did not finish, for standard error.
const char* Unfinished(int id) {
  switch (id) {
    case EVENT_KEYDOWN: return "finish the key press";
    case EVENT_MOUSEDOWN: return "finish the click";
    case EVENT_TIMERTICK: return "finish the step";
    default: return "finish the event";
  }
}

}  // namespace

int ProgEventLoop() {
  while (AppQuit == 0) {
    int id = 0;
    const char* unfinished = nullptr;
    try {
      WaitEvent();
      // Under a limit on the address space the room left is read anew each event (it may be changed
      // from outside): when it runs low, the reserve goes now, before the driver drawing this event's
      // frame finds no memory, which it would not survive.
      MemoryReserveCheck();
      id = EventID();
      // A message about an edit answers the key or press that asked for it, and goes with the next.
      if (id == EVENT_KEYDOWN || id == EVENT_MOUSEDOWN) UITitleMessage.clear();
      switch (id) {
        case EVENT_APPTERMINATE: AppQuit = 1; break;
        case EVENT_KEYDOWN: EventKeyDown(EventData()); break;
        case EVENT_MOUSEDOWN: EventMouseDown(MouseX(), MouseY()); break;
        case EVENT_MOUSEMOVE: EventMouseMove(MouseX(), MouseY(), MouseDown(1)); break;
        case EVENT_TIMERTICK: EventTimer(); break;
        default: break;
      }
    } catch (const std::bad_alloc&) {
      // The last guard: the notes, edits and opens that take memory give up where they ask for it, so
      // what reaches here stopped on its way. The program goes on, and says so; nothing here may ask
      // for memory.
      unfinished = Unfinished(id);
    }
    // Whatever found no memory, the frame and the message that say so must find some.
    // (A shortfall of the audio layer's own has let it go already.)
    if (unfinished != nullptr || !SampleNotDone.empty() || SampleEditError == SampleNoMemory) MemoryReserveRelease();
    try {
      if (unfinished != nullptr) SampleRecordNotDone(unfinished);
      // Every edit, note and open, whichever way it was asked for, either happened or is said here.
      UIReportEditFailure();
    } catch (const std::bad_alloc&) {
      // No memory even to say it in full: the title bar's room is kept for this.
      UITitleMessage = SampleNoMemory;
      SampleEditError.clear();
      SampleNotDone.clear();
    }
  }
  return 0;
}

int Shutdown(TIni& ini) {
  ini.SetKey("UIColour", "Red", std::to_string(UICol.r));
  ini.SetKey("UIColour", "Green", std::to_string(UICol.g));
  ini.SetKey("UIColour", "Blue", std::to_string(UICol.b));
  ini.SetKey("UIScreen", "Resolution", std::to_string(UIScreenRes));
  ini.SetKey("Folders", "Current", UICurrentDir);
  ini.SetKey("Folders", "CurrentSave", UICurrentSaveDir);
  ini.Save(kSettingsFile);  // a failed save at exit is silent; the old file stays intact
  DataDestroy();
  return 0;
}

int CorvaneStart() {
  // Taken before anything else, while there is memory to take it.
  MemoryReserveStart();
  SampleModuleInit();
  SongModuleInit();
  UIStateReset();  // at the program's own start a no-op beyond DataModuleInit; a second run starts afresh
  ControlsModuleInit();
  TextEntryReset();
  ControlStrokeEnd();
  AppTitle = "Corvane Version 1.0";
  UITitleMessage.clear();
  // Room for any message, taken now: "Not enough memory" must not need memory to be shown.
  UITitleMessage.reserve(64);
  g_settings = TIni::Create();
  InitSetup(*g_settings);
  return 0;
}

int CorvaneStop() {
  if (!g_settings) g_settings = TIni::Create();
  Shutdown(*g_settings);
  // The step timer and the audio device run threads of their own that would go on using the
  // program's objects while the exit destroys them: both end here, before main returns.
  StopSong();
  EndAudio();
  return 0;
}

int CorvaneRun() {
  CorvaneStart();
  ProgMain();
  CorvaneStop();
  return 0;
}
