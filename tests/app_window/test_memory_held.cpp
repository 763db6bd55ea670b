// The whole program in a real window (under Xvfb, Mesa's software renderer drawing) with its address
// space held to the size it has, as `prlimit --as` holds it from outside: every page still shows, and
// Play and Stop work on each song page, also after a voice too big for the room was asked for. The
// driver does not survive finding no memory; it once ended the program at the first page not drawn
// before.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "address_space.h"
#include "app/corvane.h"
#include "app/ini_files.h"
#include "app/page_switching.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "engine/voice_files.h"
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

// The held voice's sample i: a tone a note of it makes heard.
int16_t HeldSample(int i) { return static_cast<int16_t>(std::lround(8000 * std::sin(i * 0.05))); }
constexpr int kHeldFrames = 20 * 44100;

// The program at 1680 x 1050 (the largest window, the dearest frames) with a voice whose note sounds;
// the open page lists `files` where it is given.
void StartWithANoteSounding(const std::string& files = "") {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  char folder[] = "/tmp/corvane_window_XXXXXX";
  if (mkdtemp(folder) == nullptr) std::_Exit(3);
  IniSetFolder(std::string(folder) + "/");
  if (FILE* ini = std::fopen((std::string(folder) + "/corvane.ini").c_str(), "wb")) {
    std::fputs("[UIScreen]\r\nResolution=\"7\"\r\n", ini);
    if (!files.empty()) std::fputs(("[Folders]\r\nCurrent=\"" + files + "\"\r\n").c_str(), ini);
    std::fclose(ini);
  }
  CorvaneStart();
  std::filesystem::remove_all(folder);  // read at the start; the child ends without writing it back
  if (GraphicsWidth() != 1680) {
    std::fprintf(stderr, "no window: %s\n", GraphicsError().c_str());
    std::_Exit(3);
  }
  SampleCurrentVoice = 0;
  SampleCreate("held", "held", kHeldFrames);
  for (int i = 0; i < kHeldFrames; i++) AudioPtr[0][i] = HeldSample(i);
  Key(SDLK_n);
  // Room in SDL's event queue for the bursts to come, taken now: it keeps what it was given.
  for (int i = 0; i < 32; i++) Key(SDLK_LSHIFT);
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  Push(quit);
  ProgMain();
}

// Every page and sub-page, the 3-D views first where `threeDFirst` (the dearest pages to draw for the
// first time): "all" when each showed with nothing said, else how many of how many did.
std::string ShowEveryPage(bool threeDFirst) {
  std::vector<std::pair<int, int>> order, rest;
  for (int m = 0; m < 10; m++)
    for (int s = 0; s < 10; s++)
      if (!UIPageMain[m].empty() && !UIPageSub[m][s].empty())
        (threeDFirst && UIPageSub[m][s].find("3d") != std::string::npos ? order : rest).emplace_back(m, s);
  order.insert(order.end(), rest.begin(), rest.end());
  int shown = 0;
  for (const auto& [m, s] : order) shown += Show(m, s) ? 1 : 0;
  if (shown == static_cast<int>(order.size())) return "all";
  return std::to_string(shown) + " of " + std::to_string(order.size());
}

// "Play", then "Stop", on each song page: "played: n of 3; stopped: n of 3".
std::string PlayAndStopEachSongPage() {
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
  return "played: " + std::to_string(played) + " of 3; stopped: " + std::to_string(stopped) + " of 3";
}

TEST(MemoryHeld, EveryPageShowsAndEachSongPagePlaysAndStops) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no window: run under an X server";
  auto underLimit = [] {
    StartWithANoteSounding();
    if (!HoldAddressSpace()) std::_Exit(4);
    const std::string pages = ShowEveryPage(false);
    std::fprintf(stderr, "pages shown: %s; %s\n", pages.c_str(), PlayAndStopEachSongPage().c_str());
    std::_Exit(0);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0), "pages shown: all; played: 3 of 3; stopped: 3 of 3");
}

// A five-minute stereo recording at 44.1 kHz in 16 bits (53 MB): sample w of it, left and right
// interleaved.
constexpr int kBigFrames = 300 * 44100;
int16_t BigSample(long long w) { return static_cast<int16_t>(w % 2 == 0 ? w / 2 * 7 : w / 2 * 13 + 5); }

bool WriteBigWav(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return false;
  const uint32_t data = static_cast<uint32_t>(kBigFrames) * 4;
  auto le = [&](uint32_t v, int bytes) {
    for (int i = 0; i < bytes; i++) std::fputc(static_cast<int>(v >> (8 * i) & 0xFF), f);
  };
  std::fputs("RIFF", f);
  le(36 + data, 4);
  std::fputs("WAVEfmt ", f);
  le(16, 4);
  le(1, 2);  // PCM
  le(2, 2);
  le(44100, 4);
  le(44100 * 4, 4);
  le(4, 2);
  le(16, 2);
  std::fputs("data", f);
  le(data, 4);
  std::vector<int16_t> block(1 << 16);
  for (long long w = 0; w < 2LL * kBigFrames;) {
    const size_t n =
        static_cast<size_t>(std::min<long long>(static_cast<long long>(block.size()), 2LL * kBigFrames - w));
    for (size_t i = 0; i < n; i++) block[i] = BigSample(w + static_cast<long long>(i));
    std::fwrite(block.data(), sizeof(int16_t), n, f);
    w += static_cast<long long>(n);
  }
  return std::fclose(f) == 0;
}

// With the address space held where it is and a note of a short voice sounding, "Open File" on the
// five-minute recording: it opens, or it says why and the short voice stays. Either way every page
// still shows after it, the 3-D views first, "Play" and "Stop" work on each song page, and once the
// limit is lifted the slot saves whole: the recording as it was opened, or the voice that stayed. The
// open once took the room the memory reserve had left for drawing, and the driver ended the program at
// the first 3-D view.
TEST(MemoryHeld, ABigOpenLeavesRoomForEveryPageAndTheSlotSavesWhole) {
  if (kSanitized) GTEST_SKIP() << "an address-space limit cannot be set under a sanitizer";
  if (getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no window: run under an X server";
  char made[] = "/tmp/corvane_big_XXXXXX";
  ASSERT_NE(mkdtemp(made), nullptr);
  const std::string files = made;
  ASSERT_TRUE(WriteBigWav(files + "/big.wav"));
  auto underLimit = [&] {
    StartWithANoteSounding(files);
    if (!HoldAddressSpace()) std::_Exit(4);
    Show(1, 1);  // File / Open
    UICurrentFile = -1;
    for (int i = 0; i < UIFileCount; i++)
      if (UIFileName[i] == "big.wav") UICurrentFile = i;
    if (UICurrentFile < 0) std::_Exit(5);
    SampleFile = files + "/big.wav";
    Click(ControlFind(OpenPage, 1));  // "Open File"
    HandleQueued();
    const TAudioSample voice = Sample[0];
    const bool opened = voice && voice->length == kBigFrames && voice->format == SF_STEREO16LE;
    const bool kept = voice && voice->length == kHeldFrames && voice->format == SF_MONO16LE;
    const char* open = opened                                     ? "opened"
                       : kept && UITitleMessage == SampleNoMemory ? "said why, the voice kept"
                                                                  : "neither opened nor said why";
    const std::string pages = ShowEveryPage(true);
    const std::string songs = PlayAndStopEachSongPage();

    LiftAddressSpace();
    const std::string saved = files + "/saved.wav";
    bool whole = SampleSaveWav(saved) != 0;
    const TAudioSample back = LoadAudioSample(saved);
    whole = whole && back && back->length == (opened ? kBigFrames : kHeldFrames) &&
            back->format == (opened ? SF_STEREO16LE : SF_MONO16LE);
    const long long words = whole ? static_cast<long long>(back->length) * back->Channels() : 0;
    for (long long w = 0; w < words && whole; w++)
      whole = back->samples[w] == (opened ? BigSample(w) : HeldSample(static_cast<int>(w)));
    std::fprintf(stderr, "open: %s; pages shown: %s; %s; saved: %s\n", open, pages.c_str(), songs.c_str(),
                 whole ? "whole" : "not whole");
    std::_Exit(0);
  };
  EXPECT_EXIT(underLimit(), ::testing::ExitedWithCode(0),
              "open: (opened|said why, the voice kept); pages shown: all; played: 3 of 3; stopped: 3 of 3; "
              "saved: whole");
  std::filesystem::remove_all(files);
}

}  // namespace
