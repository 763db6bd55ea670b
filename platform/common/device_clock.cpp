#include "device_clock.h"

#include <algorithm>
#include <cmath>

namespace platform_internal {

namespace {

size_t RingPoints(double nominalHertz) {
  const double callbacks =
      2 * nominalHertz * (static_cast<double>(DeviceClock::kFitSpanNs) * 1e-9) / DeviceClock::kMinCallbackFrames;
  // Never fewer than the jump test and the fit's two ends need.
  return std::max<size_t>(static_cast<size_t>(std::ceil(callbacks)) + 2, DeviceClock::kJumpCallbacks + 2);
}

}  // namespace

DeviceClock::DeviceClock(double nominalHertz) : nominal_(nominalHertz), ring_(RingPoints(nominalHertz)) {}

void DeviceClock::Push(const Point& p) {
  if (count_ == ring_.size()) PopFront();
  ring_[(first_ + count_) % ring_.size()] = p;
  count_++;
}

void DeviceClock::PopFront() {
  first_ = (first_ + 1) % ring_.size();
  count_--;
}

void DeviceClock::Open(int64_t ns) {
  open_ = true;
  rate_ = nominal_;
  anchorNs_ = static_cast<double>(ns);
  count_ = 0;
}

double DeviceClock::OffsetNs(const Point& p) const {
  return static_cast<double>(p.ns) - static_cast<double>(p.frame) * 1e9 / rate_;
}

void DeviceClock::Callback(int64_t ns, int64_t frame) {
  if (!open_) Open(ns);
  // The clock or the count going backwards (a device opened anew) starts everything over.
  if (count_ > 0 && (ns <= At(count_ - 1).ns || frame < At(count_ - 1).frame)) count_ = 0;
  Push({ns, frame});
  if (count_ > kJumpCallbacks && ns - At(0).ns >= kSettledNs) {
    double behind = OffsetNs(At(count_ - 1));
    for (size_t i = count_ - kJumpCallbacks; i < count_; i++) behind = std::min(behind, OffsetNs(At(i)));
    behind -= anchorNs_;
    if (behind > static_cast<double>(kJumpNs)) {
      const auto shift = static_cast<int64_t>(behind);
      for (size_t i = 0; i + kJumpCallbacks < count_; i++) At(i).ns += shift;
    }
  }
  while (count_ > 2 && At(0).ns < ns - kFitSpanNs) PopFront();
  Refit();
}

void DeviceClock::Refit() {
  const Point& first = At(0);
  const Point& last = At(count_ - 1);
  if (last.ns - first.ns >= kMinFitSpanNs) {
    // Least squares of frames against seconds, both taken from the first point so the sums stay small.
    double st = 0, sf = 0, stt = 0, stf = 0;
    const double n = static_cast<double>(count_);
    for (size_t i = 0; i < count_; i++) {
      const Point& q = At(i);
      const double t = static_cast<double>(q.ns - first.ns) * 1e-9;
      const double f = static_cast<double>(q.frame - first.frame);
      st += t;
      sf += f;
      stt += t * t;
      stf += t * f;
    }
    const double d = n * stt - st * st;
    if (d > 0) {
      const double r = (n * stf - st * sf) / d;
      // A fit gone wild (a device that stopped for most of the span) is not believed.
      if (r > nominal_ * 0.5 && r < nominal_ * 2) rate_ = r;
    }
  }
  double earliest = OffsetNs(last);
  for (size_t i = count_; i-- > 0 && At(i).ns >= last.ns - kRecentNs;) earliest = std::min(earliest, OffsetNs(At(i)));
  anchorNs_ = earliest;
}

int64_t DeviceClock::FrameAt(int64_t ns) const {
  if (!open_) return -1;
  return static_cast<int64_t>(std::llround((static_cast<double>(ns) - anchorNs_) * rate_ * 1e-9));
}

}  // namespace platform_internal
