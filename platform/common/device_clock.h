// Where a moment on the steady clock falls in an audio device's output. A device plays at its own
// pace, a little fast or slow against the steady clock (SDL's disk driver by several per cent), so
// its frames are timed by its callbacks: each callback asks for the frames from a known count on,
// at a known moment. A callback can only come late, never early, and its wake-up jitter must not
// reach the notes, so:
//   - the rate (frames per second) comes from a least-squares fit over the last several seconds;
//   - the position comes from the earliest of the recent callbacks against that rate;
//   - when the device falls behind by more than a few milliseconds and stays behind for a few
//     callbacks (a stalled process: a driver that is no clock never makes that up; a device that
//     lost frames), the position is taken anew at once, and the callbacks before count as that
//     much later in the fit, so a jump never tilts the rate.
// Not thread-safe: the audio layer calls it under its lock. A callback takes no memory: the points
// live in a ring made with the clock, before any device starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform_internal {

class DeviceClock {
 public:
  explicit DeviceClock(double nominalHertz);

  // The device has been opened at `ns`: until its callbacks say better, frame 0 plays about then.
  void Open(int64_t ns);
  // A callback at `ns` mixes the frames from `frame` on.
  void Callback(int64_t ns, int64_t frame);
  // The frame that plays at `ns`; -1 while the device has not been opened.
  int64_t FrameAt(int64_t ns) const;
  // Frames per second, as fitted (the nominal rate until a fit spans long enough).
  double Rate() const { return rate_; }

  static constexpr int64_t kFitSpanNs = 8'000'000'000;   // the rate's fit looks this far back
  static constexpr int64_t kMinFitSpanNs = 250'000'000;  // a shorter one keeps the nominal rate
  static constexpr int64_t kSettledNs = 1'000'000'000;   // jumps are looked for once the fit spans this
  static constexpr int64_t kRecentNs = 250'000'000;      // the position's earliest callback, this far back
  static constexpr int64_t kJumpNs = 4'000'000;          // behind by this much ...
  static constexpr size_t kJumpCallbacks = 3;            // ... in this many callbacks running is a jump
  // The ring holds the fit span's callbacks for buffers down to this many frames at twice the nominal
  // rate (the fastest a fit believes); with smaller ones the oldest points go early and the fit spans
  // less. The SDL backend asks for 512 frames and allows no other size.
  static constexpr int kMinCallbackFrames = 128;

 private:
  struct Point {
    int64_t ns;
    int64_t frame;
  };
  void Refit();
  double OffsetNs(const Point& p) const;  // when frame 0 would have played, by this callback
  // The points kept, oldest first: i = 0 .. count_ - 1.
  Point& At(size_t i) { return ring_[(first_ + i) % ring_.size()]; }
  const Point& At(size_t i) const { return ring_[(first_ + i) % ring_.size()]; }
  void Push(const Point& p);
  void PopFront();

  double nominal_;
  double rate_ = 0;
  bool open_ = false;
  double anchorNs_ = 0;      // when frame 0 plays
  std::vector<Point> ring_;  // sized once, in the constructor
  size_t first_ = 0;
  size_t count_ = 0;
};

}  // namespace platform_internal
