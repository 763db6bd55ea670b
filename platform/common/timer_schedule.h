// Timer arithmetic shared by both backends: when ticks fall due, and which timers are still running.
#pragma once

#include <cstdint>
#include <mutex>
#include <set>

namespace platform_internal {

// Tick k (k = 1, 2, ...) of a timer started at startNs is due at startNs + k / hertz seconds, computed
// from k each time, so rounding never accumulates into drift.
class TickSchedule {
 public:
  TickSchedule(double hertz, int64_t startNs) : hertz_(hertz), start_(startNs) {}
  int64_t DueNs(int64_t k) const;
  int64_t NextDueNs() const { return DueNs(next_); }
  // How many ticks not taken yet are due at nowNs; they count as taken. With maxLagNs > 0 a backlog
  // older than maxLagNs (a suspended machine, a stalled thread) is skipped instead of delivered in a burst.
  int64_t TakeDue(int64_t nowNs, int64_t maxLagNs = 0);
  int64_t Taken() const { return next_ - 1; }

 private:
  double hertz_;
  int64_t start_;
  int64_t next_ = 1;
};

// The generations of the running timers. Every timer gets a fresh generation and its ticks carry it;
// a queued tick whose generation is no longer running belongs to a stopped timer and is dropped.
class TimerRegistry {
 public:
  uint64_t Add();
  void Remove(uint64_t generation);
  bool Running(uint64_t generation) const;
  int Count() const;
  void Clear();

 private:
  mutable std::mutex mutex_;
  std::set<uint64_t> running_;
  uint64_t last_ = 0;
};

TimerRegistry& Timers();

}  // namespace platform_internal
