// Input while a redraw is slower than the input: what the main loop gets from a burst of SDL events
// queued behind one redraw. A drag and a held key must leave at most one redraw behind them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform.h"

namespace {

class QueuedInput : public ::testing::Test {
 protected:
  void SetUp() override {
    if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) GTEST_SKIP() << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }

  static void Push(const SDL_Event& e) {
    SDL_Event copy = e;
    ASSERT_EQ(SDL_PushEvent(&copy), 1);
  }
  static void Move(int x, int y) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    Push(e);
  }
  static void Button(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
    Push(e);
  }
  static void Key(Uint32 type, SDL_Keycode sym, bool repeat) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    e.key.repeat = repeat ? 1 : 0;
    Push(e);
  }
  static void Other() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    Push(e);
  }

  struct Seen {
    int id, x, y, button;
  };
  // Everything the main loop would act on, in order, with the polled state at that moment.
  static std::vector<Seen> Drain() {
    std::vector<Seen> seen;
    while (int id = PollEvent()) seen.push_back({id, MouseX(), MouseY(), MouseDown(1)});
    return seen;
  }
  static int Count(const std::vector<Seen>& seen, int id) {
    int n = 0;
    for (const auto& s : seen) n += s.id == id ? 1 : 0;
    return n;
  }
};

TEST_F(QueuedInput, DragQueuedBehindARedrawIsOneMoveAtItsLastPlace) {
  Button(SDL_MOUSEBUTTONDOWN, 10, 10);
  Drain();
  for (int i = 1; i <= 100; i++) {
    Move(10 + i, 20);
    if (i % 3 == 0) Other();  // ticks and the like in between
  }
  const auto seen = Drain();
  ASSERT_EQ(Count(seen, EVENT_MOUSEMOVE), 1);
  for (const auto& s : seen)
    if (s.id == EVENT_MOUSEMOVE) {
      EXPECT_EQ(s.x, 110);
      EXPECT_EQ(s.button, 1) << "still a drag";
    }
}

TEST_F(QueuedInput, ReleaseBetweenMovesKeepsTheDragsLastPlace) {
  Button(SDL_MOUSEBUTTONDOWN, 10, 10);
  Drain();
  Move(50, 10);
  Move(60, 10);
  Button(SDL_MOUSEBUTTONUP, 60, 10);
  Move(90, 10);
  Move(95, 10);
  const auto seen = Drain();
  ASSERT_EQ(Count(seen, EVENT_MOUSEMOVE), 2);
  EXPECT_EQ(seen.front().id, EVENT_MOUSEMOVE);
  EXPECT_EQ(seen.front().x, 60);
  EXPECT_EQ(seen.front().button, 1);
  EXPECT_EQ(seen.back().id, EVENT_MOUSEMOVE);
  EXPECT_EQ(seen.back().x, 95);
  EXPECT_EQ(seen.back().button, 0);
}

TEST_F(QueuedInput, HeldKeyIsOneKeyDownWhateverItsRepeats) {
  Key(SDL_KEYDOWN, SDLK_RIGHT, false);
  for (int i = 0; i < 30; i++) Key(SDL_KEYDOWN, SDLK_RIGHT, true);
  const auto held = Drain();
  EXPECT_EQ(Count(held, EVENT_KEYDOWN), 1);
  Key(SDL_KEYUP, SDLK_RIGHT, false);
  Drain();
}

}  // namespace
