#include "device_clock.h"

#include <algorithm>
#include <cmath>

namespace platform_internal {

void DeviceClock::Open(int64_t ns) {
  open_ = true;
  rate_ = nominal_;
  anchorNs_ = static_cast<double>(ns);
  points_.clear();
}

double DeviceClock::OffsetNs(const Point& p) const {
  return static_cast<double>(p.ns) - static_cast<double>(p.frame) * 1e9 / rate_;
}

void DeviceClock::Callback(int64_t ns, int64_t frame) {
  if (!open_) Open(ns);
  // The clock or the count going backwards (a device opened anew) starts everything over.
  if (!points_.empty() && (ns <= points_.back().ns || frame < points_.back().frame)) points_.clear();
  points_.push_back({ns, frame});
  if (points_.size() > kJumpCallbacks && ns - points_.front().ns >= kSettledNs) {
    double behind = OffsetNs(points_.back());
    for (size_t i = points_.size() - kJumpCallbacks; i < points_.size(); i++)
      behind = std::min(behind, OffsetNs(points_[i]));
    behind -= anchorNs_;
    if (behind > static_cast<double>(kJumpNs)) {
      const auto shift = static_cast<int64_t>(behind);
      for (size_t i = 0; i + kJumpCallbacks < points_.size(); i++) points_[i].ns += shift;
    }
  }
  while (points_.size() > 2 && points_.front().ns < ns - kFitSpanNs) points_.pop_front();
  Refit();
}

void DeviceClock::Refit() {
  const Point& first = points_.front();
  const Point& last = points_.back();
  if (last.ns - first.ns >= kMinFitSpanNs) {
    // Least squares of frames against seconds, both taken from the first point so the sums stay small.
    double st = 0, sf = 0, stt = 0, stf = 0;
    const double n = static_cast<double>(points_.size());
    for (const Point& q : points_) {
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
  for (auto it = points_.rbegin(); it != points_.rend() && it->ns >= last.ns - kRecentNs; ++it)
    earliest = std::min(earliest, OffsetNs(*it));
  anchorNs_ = earliest;
}

int64_t DeviceClock::FrameAt(int64_t ns) const {
  if (!open_) return -1;
  return static_cast<int64_t>(std::llround((static_cast<double>(ns) - anchorNs_) * rate_ * 1e-9));
}

}  // namespace platform_internal
