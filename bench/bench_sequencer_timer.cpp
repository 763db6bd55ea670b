// The sequencer's clock in the real program: the SDL timer runs for 1000 ticks at 130 BPM while every
// tick is handled as the main loop does (a pattern step of eight notes and a full redraw of the
// pattern page in a 1680 x 1050 window, run under Xvfb by `make bench`). Tick k is due at
// start + k x 15 / BPM seconds; each tick is timed when the main thread takes it from the queue.
// Reported: the period fitted to the arrival times against the nominal one, the drift of the fitted
// line over the run, and the lateness of the ticks (median, 99th percentile, worst).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include "app/events.h"
#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "app/song_pages.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kLargestScreen = 7;  // 1680 x 1050
constexpr int kTicks = 1000;
constexpr int kBpm = 130;

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

bool OpenProgram() {
  SampleModuleInit();
  SongModuleInit();
  DataModuleInit();
  ControlsModuleInit();
  AppTitle = "Corvane Version 1.0";
  UISetScreen(kLargestScreen);
  if (GraphicsWidth() <= 0) return false;
  DataSetup();
  SampleSetup();
  SongSetup();
  ControlSetup();
  UIResetScreen(kLargestScreen);
  UISetWindowColor(0, 255, 0);
  for (int v = 0; v < SongTracks; v++) {
    SampleCurrentVoice = v;
    SampleCreate("Bench", "Bench", 6144);
  }
  SampleCurrentVoice = 0;
  // Eight notes on every step of a 16-step pattern: each tick sounds eight new channels.
  for (int t = 0; t < SongTracks; t++)
    for (int s = 0; s < 16; s++) SongSetNote(0, t, s, 36 + t, 200, 0);
  return true;
}

double Percentile(std::vector<double> v, double q) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

}  // namespace

int main() {
  if (!OpenProgram()) {
    std::fprintf(stderr, "no window: run under an X server (xvfb-run)\n");
    return 1;
  }
  UISwitchPage(7);
  UISwitchSubPage(7, 0, 0);
  if (UICurrentControlPage != PatternPage) {
    std::fprintf(stderr, "the pattern page is not shown\n");
    return 1;
  }
  SongBpm = kBpm;
  const double period = 15000.0 / kBpm;
  const int play = ControlFind(PatternPage, 121);
  const Clock::time_point start = Clock::now();
  PEventsSongPattern(play);     // "Play": the timer starts here
  std::vector<double> arrival;  // ms after start
  std::vector<double> handled;  // ms spent on each tick
  arrival.reserve(kTicks);
  while (static_cast<int>(arrival.size()) < kTicks) {
    if (WaitEvent() != EVENT_TIMERTICK) continue;
    const Clock::time_point now = Clock::now();
    arrival.push_back(Ms(now - start));
    EventTimer();
    handled.push_back(Ms(Clock::now() - now));
  }
  StopSong();

  // Least-squares line through (k, arrival of tick k).
  double sk = 0, st = 0, skk = 0, skt = 0;
  for (int i = 0; i < kTicks; i++) {
    const double k = i + 1;
    sk += k;
    st += arrival[i];
    skk += k * k;
    skt += k * arrival[i];
  }
  const double n = kTicks;
  const double fitted = (n * skt - sk * st) / (n * skk - sk * sk);
  std::vector<double> late;
  for (int i = 0; i < kTicks; i++) late.push_back(arrival[i] - (i + 1) * period);
  const double drift = (fitted - period) * (kTicks - 1);

  std::printf("Sequencer timer: %d ticks at %d BPM, full redraw of the pattern page (1680 x 1050) per tick\n", kTicks,
              kBpm);
  std::printf("  nominal period      %10.4f ms\n", period);
  std::printf("  fitted period       %10.4f ms   error %+.5f %%   (goal under 0.01 %%)\n", fitted,
              (fitted - period) / period * 100.0);
  std::printf("  drift over the run  %+10.4f ms                      (goal under 1 ms)\n", drift);
  std::printf("  lateness            median %.3f ms   p99 %.3f ms   worst %.3f ms   (goal p99 under 2 ms)\n",
              Percentile(late, 0.5), Percentile(late, 0.99), Percentile(late, 1.0));
  std::printf("  tick handling       median %.3f ms   p99 %.3f ms\n", Percentile(handled, 0.5),
              Percentile(handled, 0.99));
  return 0;
}
