// Headless events, polled input, clock and timers: a scripted queue, scripted mouse and key state and
// a manual clock. State changes scripted with an event (a press, a move) take effect when the program
// takes that event from the queue, as they would with a real window.
#include <cmath>
#include <deque>
#include <map>

#include "common/memory_reserve.h"
#include "common/timer_schedule.h"
#include "headless.h"
#include "headless_internal.h"

struct TTimerObj {
  uint64_t generation = 0;
  platform_internal::TickSchedule schedule;
  TTimerObj(uint64_t gen, double hertz, int64_t startNs) : generation(gen), schedule(hertz, startNs) {}
  ~TTimerObj() { platform_internal::Timers().Remove(generation); }
};

namespace {

constexpr int kEventMouseUp = 1026;  // the loop ignores it; it carries the release into the queue

struct Event {
  int id = 0;
  int data = 0;
  uint64_t timerGeneration = 0;  // ticks only
  int64_t due = 0;               // ticks only: when the tick fell due
  bool moves = false;
  int x = 0, y = 0;
  int button = 0;  // pressed (down) or released (up) with this event
  bool down = false;
};

struct State {
  std::deque<Event> queue;
  int currentId = 0, currentData = 0;
  int64_t currentDue = 0;
  int mouseX = 0, mouseY = 0;
  bool buttons[8] = {};
  bool keys[256] = {};
  int pressedKey = -1;  // held only while its key event is the current one
  int idleEvent = EVENT_APPTERMINATE;
  int64_t clockNs = 0;
  std::map<uint64_t, std::weak_ptr<TTimerObj>> timers;
  int refusedTimers = 0;  // the next this many CreateTimer calls give Null
};

State& S() {
  static State state;
  return state;
}

void ApplyAndMakeCurrent(const Event& e) {
  State& s = S();
  s.pressedKey = -1;
  if (e.moves) {
    s.mouseX = e.x;
    s.mouseY = e.y;
  }
  if (e.button > 0 && e.button < 8) s.buttons[e.button] = e.down;
  if (e.id == EVENT_KEYDOWN && e.data >= 0 && e.data < 256) s.pressedKey = e.data;
  s.currentId = e.id;
  s.currentData = e.data;
  s.currentDue = e.id == EVENT_TIMERTICK ? e.due : 0;
}

// The next event whose tick (if it is one) still belongs to a running timer.
bool TakeNext(Event& out) {
  State& s = S();
  while (!s.queue.empty()) {
    Event e = s.queue.front();
    s.queue.pop_front();
    if (e.id == EVENT_TIMERTICK && e.timerGeneration != 0 && !platform_internal::Timers().Running(e.timerGeneration))
      continue;
    out = e;
    return true;
  }
  return false;
}

void Push(const Event& e) { S().queue.push_back(e); }

bool LiveTick(const Event& e) {
  return e.id == EVENT_TIMERTICK && (e.timerGeneration == 0 || platform_internal::Timers().Running(e.timerGeneration));
}

// A press or release moves the polled mouse to where it happened, as a real one does.
void PushButton(int id, int x, int y, int button, bool down) {
  Event e;
  e.id = id;
  e.data = button;
  e.moves = true;
  e.x = x;
  e.y = y;
  e.button = button;
  e.down = down;
  Push(e);
}

}  // namespace

int WaitEvent() {
  Event e;
  if (!TakeNext(e)) {
    e = Event();
    e.id = S().idleEvent;
  }
  ApplyAndMakeCurrent(e);
  return e.id;
}

int PollEvent() {
  Event e;
  if (!TakeNext(e)) return 0;
  ApplyAndMakeCurrent(e);
  return e.id;
}

int EventID() { return S().currentId; }
int EventData() { return S().currentData; }
int MouseX() { return S().mouseX; }
int MouseY() { return S().mouseY; }
int MouseDown(int button) { return (button > 0 && button < 8 && S().buttons[button]) ? 1 : 0; }

int KeyDown(int key) {
  if (key < 0 || key >= 256) return 0;
  return (S().keys[key] || S().pressedKey == key) ? 1 : 0;
}

int MilliSecs() { return static_cast<int>(S().clockNs / 1000000); }

long long TimerTickDue() { return S().currentDue; }

int TimerTicksQueued() {
  int n = 0;
  for (const Event& e : S().queue) n += LiveTick(e) ? 1 : 0;
  return n;
}

TTimer CreateTimer(double hertz) {
  if (!(hertz > 0.0) || !std::isfinite(hertz)) return nullptr;
  if (S().refusedTimers > 0) {
    --S().refusedTimers;
    return nullptr;
  }
  uint64_t generation = platform_internal::Timers().Add();
  auto timer = std::make_shared<TTimerObj>(generation, hertz, S().clockNs);
  S().timers[generation] = timer;
  return timer;
}

void StopTimer(const TTimer& timer) {
  if (!timer) return;
  platform_internal::Timers().Remove(timer->generation);
  S().timers.erase(timer->generation);
}

namespace headless {

void PushEvent(int id, int data) {
  Event e;
  e.id = id;
  e.data = data;
  Push(e);
}

void PushKey(int vk) { PushEvent(EVENT_KEYDOWN, vk); }

void PushMouseDown(int x, int y, int button) { PushButton(EVENT_MOUSEDOWN, x, y, button, true); }

void PushMouseUp(int x, int y, int button) { PushButton(kEventMouseUp, x, y, button, false); }

void PushMouseMove(int x, int y) {
  Event e;
  e.id = EVENT_MOUSEMOVE;
  e.moves = true;
  e.x = x;
  e.y = y;
  Push(e);
}

void SetMouse(int x, int y) {
  S().mouseX = x;
  S().mouseY = y;
}

void SetMouseButton(int button, bool down) {
  if (button > 0 && button < 8) S().buttons[button] = down;
}

void SetKeyState(int vk, bool down) {
  if (vk >= 0 && vk < 256) S().keys[vk] = down;
}

size_t PendingEvents() { return S().queue.size(); }

void SetIdleEvent(int id) { S().idleEvent = id; }

void SetClock(int ms) { S().clockNs = static_cast<int64_t>(ms) * 1000000; }

void AdvanceClock(double ms) {
  State& s = S();
  if (ms > 0) s.clockNs += static_cast<int64_t>(std::llround(ms * 1e6));
  // Ticks of all running timers in the order they fell due.
  std::multimap<int64_t, uint64_t> due;  // due time -> generation
  for (auto it = s.timers.begin(); it != s.timers.end();) {
    auto timer = it->second.lock();
    if (!timer) {
      it = s.timers.erase(it);
      continue;
    }
    int64_t first = timer->schedule.Taken() + 1;
    int64_t count = timer->schedule.TakeDue(s.clockNs);
    for (int64_t k = first; k < first + count; ++k) due.emplace(timer->schedule.DueNs(k), timer->generation);
    ++it;
  }
  for (const auto& [when, generation] : due) {
    Event e;
    e.id = EVENT_TIMERTICK;
    e.timerGeneration = generation;
    e.due = when;
    Push(e);
  }
}

int ActiveTimers() { return platform_internal::Timers().Count(); }

int64_t ClockNs() { return S().clockNs; }

void RefuseTimers(int count) { S().refusedTimers = count; }

void SetAddressRoom(long long bytes) { platform_internal::SetAddressRoomForTests(bytes); }

void ResetEvents() {
  S() = State();
  platform_internal::Timers().Clear();
}

void Reset() {
  ResetGraphics();
  ResetEvents();
  ResetAudio();
  SetRequestDirAnswer("");
  SetAddressRoom(-1);
}

}  // namespace headless
