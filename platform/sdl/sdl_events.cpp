// SDL events turned into the program's event ids, and the polled mouse and keyboard state.
#include <SDL.h>

#include <csignal>

#include "common/timer_schedule.h"
#include "platform.h"
#include "sdl_internal.h"
#include "sdl_keymap.h"

namespace {

constexpr int kEventKeyUp = 514;  // ids the main loop ignores
constexpr int kEventMouseUp = 1026;

struct Input {
  int currentId = 0, currentData = 0;
  long long currentDue = 0;  // of the current tick
  int mouseX = 0, mouseY = 0;
  bool buttons[8] = {};
  bool keys[256] = {};
};

Input in;

// SDL turns SIGINT and SIGTERM into its quit event; a hang-up (the terminal the program was started
// from closing) must end the program the same way, settings saved, rather than kill it.
volatile std::sig_atomic_t hungUp = 0;

void OnHangUp(int) { hungUp = 1; }

// A quit taken from the queue while the window waited for a child (the folder chooser): the main loop
// must still see it, before anything queued after it.
bool quitTaken = false;

bool QuitPending() { return hungUp || quitTaken; }

// Left alone when the program was started to ignore it (nohup).
void CatchHangUp() {
  struct sigaction old {};
  if (sigaction(SIGHUP, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
  struct sigaction sa {};
  sa.sa_handler = OnHangUp;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGHUP, &sa, nullptr);
}

// SDL numbers the right button 3 and the middle one 2; the program's numbering has them the other
// way round (1 left, 2 right, 3 middle).
int ButtonNumber(int sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 3;
    default: return sdlButton;
  }
}

void SetButton(int sdlButton, bool down) {
  int b = ButtonNumber(sdlButton);
  if (b > 0 && b < 8) in.buttons[b] = down;
}

// A move needs no redraw of its own when a later move is queued before anything that changes what a
// move means (a button, a key, the window's focus): while a redraw is slower than the pointer, a drag
// then keeps at most one redraw behind it, ticks and other events in between or not.
bool LaterMouseMoveQueued() {
  SDL_Event queued[64];
  const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  for (int i = 0; i < n; i++) {
    switch (queued[i].type) {
      case SDL_MOUSEMOTION: return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
      case SDL_KEYDOWN:
      case SDL_KEYUP:
      case SDL_WINDOWEVENT:
      case SDL_QUIT: return false;
      default: break;
    }
  }
  return false;
}

// The program's id for an SDL event (0: not one the program sees); updates the polled state.
int Translate(const SDL_Event& e, int& data) {
  data = 0;
  if (e.type == sdl_backend::TickEventType()) {
    auto generation = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(e.user.data1));
    if (!platform_internal::Timers().Running(generation)) return 0;
    in.currentDue = static_cast<long long>(reinterpret_cast<intptr_t>(e.user.data2));
    return EVENT_TIMERTICK;
  }
  switch (e.type) {
    case SDL_QUIT: return EVENT_APPTERMINATE;
    case SDL_KEYDOWN: {
      int vk = platform_internal::VirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk <= 0 || vk > 255) return 0;
      in.keys[vk] = true;
      if (e.key.repeat) return 0;
      data = vk;
      return EVENT_KEYDOWN;
    }
    case SDL_KEYUP: {
      int vk = platform_internal::VirtualKeyFromSDL(e.key.keysym.sym, e.key.keysym.scancode);
      if (vk <= 0 || vk > 255) return 0;
      in.keys[vk] = false;
      data = vk;
      return kEventKeyUp;
    }
    case SDL_MOUSEBUTTONDOWN:
      in.mouseX = e.button.x;
      in.mouseY = e.button.y;
      SetButton(e.button.button, true);
      data = ButtonNumber(e.button.button);
      return EVENT_MOUSEDOWN;
    case SDL_MOUSEBUTTONUP:
      in.mouseX = e.button.x;
      in.mouseY = e.button.y;
      SetButton(e.button.button, false);
      data = ButtonNumber(e.button.button);
      return kEventMouseUp;
    case SDL_MOUSEMOTION:
      in.mouseX = e.motion.x;
      in.mouseY = e.motion.y;
      // Moves collapse into the last one queued: the position is polled anyway.
      return LaterMouseMoveQueued() ? 0 : EVENT_MOUSEMOVE;
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_EXPOSED) sdl_backend::Represent();
      // Keys and buttons released while the window was not looking would otherwise stay held.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        for (bool& k : in.keys) k = false;
        for (bool& b : in.buttons) b = false;
      }
      return 0;
    default: return 0;
  }
}

int MakeCurrent(int id, int data) {
  in.currentId = id;
  in.currentData = data;
  return id;
}

int TakeQuit() {
  quitTaken = false;
  return MakeCurrent(EVENT_APPTERMINATE, 0);
}

}  // namespace

namespace sdl_backend {

bool EnsureEvents() {
  if (SDL_WasInit(SDL_INIT_EVENTS)) return true;
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) return false;
  CatchHangUp();
  return true;
}

uint32_t TickEventType() {
  static const uint32_t type = SDL_RegisterEvents(1);
  return type;
}

bool TakeEventsWhileWaiting() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return QuitPending();
  SDL_PumpEvents();
  // Ticks are no input: they stay queued for the main loop.
  const uint32_t tick = TickEventType();
  SDL_Event e;
  while (SDL_PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, tick - 1) == 1 ||
         SDL_PeepEvents(&e, 1, SDL_GETEVENT, tick + 1, SDL_LASTEVENT) == 1) {
    switch (e.type) {
      case SDL_QUIT: quitTaken = true; break;
      // A press is dropped without a trace, so no drag starts from it once the wait is over.
      case SDL_KEYDOWN:
      case SDL_MOUSEBUTTONDOWN: break;
      default: {
        // Releases, the pointer's place and the window's own events (a redraw when it is uncovered)
        // keep the polled state true.
        int data = 0;
        Translate(e, data);
        break;
      }
    }
  }
  return QuitPending();
}

void ResetInput() {
  int x = 0, y = 0;
  SDL_GetMouseState(&x, &y);
  in.mouseX = x;
  in.mouseY = y;
  for (bool& b : in.buttons) b = false;
  for (bool& k : in.keys) k = false;
}

}  // namespace sdl_backend

int WaitEvent() {
  if (!sdl_backend::EnsureEvents()) return MakeCurrent(EVENT_APPTERMINATE, 0);
  for (;;) {
    SDL_Event e;
    if (QuitPending()) return TakeQuit();
    // The timeout only bounds how late a quit signal (SIGINT/SIGTERM/SIGHUP) caught on another thread
    // is noticed; the wait itself sleeps.
    if (!SDL_WaitEventTimeout(&e, 500)) continue;
    int data = 0;
    if (int id = Translate(e, data)) return MakeCurrent(id, data);
  }
}

int PollEvent() {
  if (!sdl_backend::EnsureEvents()) return 0;
  if (QuitPending()) return TakeQuit();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    int data = 0;
    if (int id = Translate(e, data)) return MakeCurrent(id, data);
  }
  return 0;
}

int TimerTicksQueued() {
  if (!SDL_WasInit(SDL_INIT_EVENTS)) return 0;
  const uint32_t type = sdl_backend::TickEventType();
  SDL_Event queued[64];
  const int n = SDL_PeepEvents(queued, 64, SDL_PEEKEVENT, type, type);
  int live = 0;
  for (int i = 0; i < n; i++) {
    auto generation = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(queued[i].user.data1));
    live += platform_internal::Timers().Running(generation) ? 1 : 0;
  }
  return live;
}

int EventID() { return in.currentId; }
long long TimerTickDue() { return in.currentId == EVENT_TIMERTICK ? in.currentDue : 0; }
int EventData() { return in.currentData; }
int MouseX() { return in.mouseX; }
int MouseY() { return in.mouseY; }
int MouseDown(int button) { return (button > 0 && button < 8 && in.buttons[button]) ? 1 : 0; }
int KeyDown(int key) { return (key > 0 && key < 256 && in.keys[key]) ? 1 : 0; }
