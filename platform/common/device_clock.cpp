#include "device_clock.h"

#include <cmath>

namespace platform_internal {

void DeviceClock::Open(int64_t ns) {
  open_ = true;
  rate_ = nominal_;
  anchorNs_ = static_cast<double>(ns);
  points_.clear();
  behind_ = 0;
}

double DeviceClock::OffsetNs(const Point& p) const {
  return static_cast<double>(p.ns) - static_cast<double>(p.frame) * 1e9 / rate_;
}

void DeviceClock::Callback(int64_t ns, int64_t frame) {
  if (!open_) Open(ns);
  const Point p{ns, frame};
  if (!points_.empty() && (ns <= points_.back().ns || frame < points_.back().frame)) {
    // The clock or the count went backwards (a device opened anew): start over from here.
    points_.clear();
    behind_ = 0;
  }
  const bool jumped = !points_.empty() && OffsetNs(p) - anchorNs_ > static_cast<double>(kJumpNs);
  behind_ = jumped ? behind_ + 1 : 0;
  if (behind_ >= 2) {
    // Keep only the callback before, which was already this far behind.
    const Point before = points_.back();
    points_.clear();
    points_.push_back(before);
    behind_ = 0;
  }
  points_.push_back(p);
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
  // A late callback is noticed by the test above, not here: the position only ever follows the
  // earliest recent callback.
  anchorNs_ = earliest;
}

int64_t DeviceClock::FrameAt(int64_t ns) const {
  if (!open_) return -1;
  return static_cast<int64_t>(std::llround((static_cast<double>(ns) - anchorNs_) * rate_ * 1e-9));
}

}  // namespace platform_internal
