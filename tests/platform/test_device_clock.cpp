// The audio device's frames timed by its callbacks: a device at its own pace, callbacks woken late
// by varying amounts, a device held back for good.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "common/device_clock.h"

using platform_internal::DeviceClock;

namespace {

constexpr int kBuffer = 512;

// A device writing `hertz` frames per second of the steady clock in buffers of 512, its callbacks
// woken up to `jitterMs` late; `behindMs` from `behindAfter` on holds every later callback back.
struct Device {
  double hertz;
  double jitterMs;
  double behindAfterS = 1e9;
  double behindMs = 0;
  std::mt19937 random{7};
  int64_t frame = 0;

  // When frame f plays, in ns.
  double PlaysAt(double f) const {
    const double t = f / hertz * 1e9;
    return t >= behindAfterS * 1e9 ? t + behindMs * 1e6 : t;
  }
  // Runs callbacks up to `seconds`.
  void RunTo(DeviceClock& clock, double seconds) {
    std::uniform_real_distribution<double> late(0, jitterMs * 1e6);
    while (PlaysAt(static_cast<double>(frame)) < seconds * 1e9) {
      clock.Callback(static_cast<int64_t>(PlaysAt(static_cast<double>(frame)) + late(random)), frame);
      frame += kBuffer;
    }
  }
  // How far FrameAt is off the frame that really plays 40 ms from now, in frames.
  double ErrorAhead(const DeviceClock& clock, double seconds) const {
    const double at = seconds * 1e9 + 40e6;
    double f = (at - (at >= behindAfterS * 1e9 + behindMs * 1e6 ? behindMs * 1e6 : 0)) / 1e9 * hertz;
    return static_cast<double>(clock.FrameAt(static_cast<int64_t>(at))) - f;
  }
};

}  // namespace

TEST(DeviceClock, UnknownUntilOpenedThenNominalFromTheOpening) {
  DeviceClock clock(44100);
  EXPECT_EQ(clock.FrameAt(123), -1);
  clock.Open(1'000'000'000);
  EXPECT_EQ(clock.FrameAt(1'000'000'000), 0);
  EXPECT_EQ(clock.FrameAt(1'100'000'000), 4410);
}

// The rate is fitted and the position follows the earliest callbacks, so neither the device's own
// pace nor the callbacks' wake-up jitter reaches the frames.
TEST(DeviceClock, KeepsTheFrameOfADeviceOffPaceAndWokenLate) {
  struct Case {
    double hertz, jitterMs;
  } cases[] = {{44100, 0}, {44100, 3}, {45850, 2}, {43000, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.hertz) + " Hz, " + std::to_string(c.jitterMs) + " ms late at most");
    DeviceClock clock(44100);
    Device d{c.hertz, c.jitterMs};
    clock.Open(0);
    d.RunTo(clock, 10);
    EXPECT_NEAR(clock.Rate(), c.hertz, c.hertz * 1e-4);
    for (double s = 10; s < 20; s += 0.37) {
      d.RunTo(clock, s);
      ASSERT_LT(std::abs(d.ErrorAhead(clock, s)), 1.0 * 44.1) << "at " << s << " s";
    }
  }
}

// A device held back for good (a stalled process, a driver that never makes it up) is followed at
// once, keeping the rate; a single late callback moves nothing.
TEST(DeviceClock, FollowsADeviceHeldBackButNotOneLateCallback) {
  DeviceClock clock(44100);
  Device d{45850, 1, 10.0, 60};
  clock.Open(0);
  d.RunTo(clock, 10);
  const int64_t before = clock.FrameAt(9'500'000'000);
  clock.Callback(static_cast<int64_t>(d.PlaysAt(static_cast<double>(d.frame)) + 20e6), d.frame);
  d.frame += kBuffer;
  EXPECT_NEAR(clock.FrameAt(9'500'000'000), before, 0.25 * 44.1) << "one late callback";
  // Within the jitter of the few callbacks since, then as close as before.
  d.RunTo(clock, 10.1);
  EXPECT_LT(std::abs(d.ErrorAhead(clock, 10.1)), 1.0 * 44.1);
  EXPECT_NEAR(clock.Rate(), 45850, 45850 * 1e-4);
  d.RunTo(clock, 14);
  EXPECT_LT(std::abs(d.ErrorAhead(clock, 14)), 0.75 * 44.1);
  EXPECT_NEAR(clock.Rate(), 45850, 45850 * 1e-4);
}
