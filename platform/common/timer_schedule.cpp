#include "timer_schedule.h"

#include <cmath>

namespace platform_internal {

int64_t TickSchedule::DueNs(int64_t k) const {
  return start_ + static_cast<int64_t>(std::llround(static_cast<double>(k) * 1e9 / hertz_));
}

int64_t TickSchedule::TakeDue(int64_t nowNs, int64_t maxLagNs) {
  if (nowNs < DueNs(next_)) return 0;
  // Find the newest due tick: estimate from the rate, then correct for rounding.
  int64_t last = static_cast<int64_t>(std::floor(static_cast<double>(nowNs - start_) * hertz_ / 1e9));
  if (last < next_) last = next_;
  while (DueNs(last) > nowNs) --last;
  while (DueNs(last + 1) <= nowNs) ++last;
  int64_t count = last - next_ + 1;
  if (maxLagNs > 0 && nowNs - DueNs(next_) > maxLagNs) count = 1;
  next_ = last + 1;
  return count;
}

uint64_t TimerRegistry::Add() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.insert(++last_);
  return last_;
}

void TimerRegistry::Remove(uint64_t generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.erase(generation);
}

bool TimerRegistry::Running(uint64_t generation) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return running_.count(generation) != 0;
}

int TimerRegistry::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(running_.size());
}

void TimerRegistry::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  running_.clear();
}

// Never destroyed: timers held by the program's globals are stopped during exit, in an order no
// translation unit controls, and must still find the registry.
TimerRegistry& Timers() {
  static TimerRegistry* registry = new TimerRegistry;
  return *registry;
}

}  // namespace platform_internal
