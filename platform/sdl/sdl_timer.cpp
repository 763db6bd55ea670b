// The clock and the timers of the SDL backend. Each timer is a thread that sleeps on the steady
// clock until its next tick is due and posts the tick as an SDL event tagged with its generation and
// the moment it fell due.
#include <SDL.h>
#include <pthread.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "common/timer_schedule.h"
#include "platform.h"
#include "sdl_internal.h"

namespace {

using Clock = std::chrono::steady_clock;

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

const int64_t startNs = NowNs();

// Ticks further behind than this (a suspended machine) are skipped rather than played in a burst.
constexpr int64_t kMaxLagNs = 1'000'000'000;

}  // namespace

struct TTimerObj {
  uint64_t generation = 0;
  std::mutex mutex;
  std::condition_variable wake;
  bool stopping = false;
  std::thread thread;

  void Run(double hertz, int64_t start) {
    platform_internal::TickSchedule schedule(hertz, start);
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
      Clock::time_point due{std::chrono::nanoseconds(schedule.NextDueNs() + startNs)};
      if (wake.wait_until(lock, due, [this] { return stopping; })) break;
      const int64_t n = schedule.TakeDue(sdl_backend::ClockNs(), kMaxLagNs);
      for (int64_t k = schedule.Taken() - n + 1; k <= schedule.Taken(); ++k) {
        SDL_Event e{};
        e.type = sdl_backend::TickEventType();
        e.user.data1 = reinterpret_cast<void*>(static_cast<uintptr_t>(generation));
        e.user.data2 = reinterpret_cast<void*>(static_cast<intptr_t>(schedule.DueNs(k)));
        SDL_PushEvent(&e);
      }
    }
  }

  void Stop() {
    platform_internal::Timers().Remove(generation);  // queued ticks are dropped from now on
    {
      std::lock_guard<std::mutex> lock(mutex);
      stopping = true;
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }

  ~TTimerObj() { Stop(); }
};

int64_t sdl_backend::ClockNs() { return NowNs() - startNs; }

int MilliSecs() { return static_cast<int>(sdl_backend::ClockNs() / 1'000'000); }

TTimer CreateTimer(double hertz) {
  if (!(hertz > 0.0) || hertz > 1e6 || !sdl_backend::EnsureEvents()) return nullptr;
  // No memory for the timer, or no room for its thread's stack (memory or the process limit ran
  // out): no timer, as for any other refusal, rather than an exception no caller expects.
  uint64_t generation = 0;
  try {
    auto timer = std::make_shared<TTimerObj>();
    timer->generation = generation = platform_internal::Timers().Add();
    const int64_t start = sdl_backend::ClockNs();
    TTimerObj* raw = timer.get();
    timer->thread = std::thread([raw, hertz, start] {
      pthread_setname_np(pthread_self(), "CorvaneTimer");  // told apart from the driver's threads
      raw->Run(hertz, start);
    });
    return timer;
  } catch (const std::bad_alloc&) {
  } catch (const std::system_error&) {
  }
  if (generation != 0) platform_internal::Timers().Remove(generation);
  return nullptr;
}

void StopTimer(const TTimer& timer) {
  if (timer) timer->Stop();
}
