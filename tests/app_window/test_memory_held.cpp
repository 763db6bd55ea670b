// The whole program in a real window (under Xvfb, Mesa's software renderer drawing) with its address
// space held to the size it has, as `prlimit --as` holds it from outside: every page still shows, and
// Play and Stop work on each song page. The driver does not survive finding no memory; it once ended
// the program at the first page not drawn before.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "address_space.h"
#include "app/corvane.h"
#include "app/ini_files.h"
#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/page_ids.h"

namespace {

void Push(SDL_Event e) { SDL_PushEvent(&e); }

void Key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
  Push(e);
  e.type = SDL_KEYUP;
  Push(e);
}

// A press and release in the middle of control `index`.
void Click(int index) {
  const TControl& c = UIPageData[index];
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.x = c.X + c.Width / 2;
  e.button.y = c.Y + c.Height / 2;
  Push(e);
  e.type = SDL_MOUSEBUTTONUP;
  Push(e);
}

// The main loop handles what was queued, up to the request to end that closes the queue.
void HandleQueued() {
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  AppQuit = 0;
  ProgEventLoop();
}

constexpr SDL_Keycode kMainKeys[10] = {SDLK_F1, SDLK_F2, SDLK_F3, SDLK_F4, SDLK_F5,
                                       SDLK_F6, SDLK_F7, SDLK_F8, SDLK_p,  SDLK_q};

// Shows sub-page `sub` of main page `main` as its keys do; true when it is shown and nothing was said.
bool Show(int main, int sub) {
  Key(kMainKeys[main]);
  Key(SDLK_1 + sub);
  HandleQueued();
  return UICurrentPage == main && UISubPages[main] == sub && UITitleMessage.empty();
}

// The program at 1680 x 1050 (the largest window, the dearest frames) with a voice whose note sounds.
void StartWithANoteSounding() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char folder[] = "/tmp/corvane_window_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::_Exit(3);
  IniSetFolder(std::string(folder) + "/");
  if (FILE* ini = std::fopen((std::string(folder) + "/corvane.ini").c_str(), "wb")) {
    std::fputs("[UIScreen]\r\nResolution=\"7\"\r\n", ini);
    std::fclose(ini);
  }
  CorvaneStart();
  std::filesystem::remove_all(folder);  // read at the start; the child ends without writing it back
  if (GraphicsWidth() != 1680) {
    std::fprintf(stderr, "no window: %s\n", GraphicsError().c_str());
    std::_Exit(3);
  }
  SampleCurrentVoice = 0;
  SampleCreate("held", "held", 20 * 44100);
  for (int i = 0; i < 20 * 44100; i++) AudioPtr[0][i] = static_cast<int16_t>(std::lround(8000 * std::sin(i * 0.05)));
  Key(SDLK_n);
  // Room in SDL's event queue for the bursts to come, taken now: it keeps what it was given.
  for (int i = 0; i < 32; i++) Key(SDLK_LSHIFT);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  ProgMain();
}

TEST(MemoryHeld, EveryPageShowsAndEachSongPagePlaysAndStops) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no window: run under an X server";
  auto underLimit = [] {
    StartWithANoteSounding();
    if (!HoldAddressSpace()) std::_Exit(4);
    int pages = 0, shown = 0;
    for (int m = 0; m < 10; m++)
      for (int s = 0; s < 10; s++)
        if (!UIPageMain[m].empty() && !UIPageSub[m][s].empty()) {
          ++pages;
          shown += Show(m, s) ? 1 : 0;
        }
    int played = 0, stopped = 0;
    const int song[3] = {PatternPage, SequencePage, SongPage};
    for (int s = 0; s < 3; s++) {
      const int play = ControlFind(song[s], 121);
      Show(7, s);
      Click(play);
      HandleQueued();
      played += SongPlaying != 0 && UITitleMessage.empty() ? 1 : 0;
      Click(play + (song[s] == PatternPage ? 1 : 2));  // "Stop"
      HandleQueued();
      stopped += SongPlaying == 0 ? 1 : 0;
    }
    std::fprintf(stderr, "pages shown: %s; played: %d of 3; stopped: %d of 3\n",
                 shown == pages ? "all" : (std::to_string(shown) + " of " + std::to_string(pages)).c_str(), played,
                 stopped);
    std::_Exit(0);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "pages shown: all; played: 3 of 3; stopped: 3 of 3");
}

}  // namespace
