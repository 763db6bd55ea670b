// The sequencer's timing as it is heard. The real program runs 1000 ticks at 130 BPM, each handled
// as the main loop does (a pattern step of eight notes and a full redraw of the pattern page in a
// 1680 x 1050 window, under Xvfb by `make bench`), while a second thread keeps one core busy. SDL's
// disk audio driver writes the mix into a FIFO that a reader thread drains, timing every buffer.
// Two of the eight notes of a step sound, one panned hard left and one hard right; the others are
// silent. From the recording:
//   - each step's onset, at the moment the driver wrote it, against the grid fitted through its
//     neighbours (8 steps either side; median, 99th percentile, worst), as the end-to-end timing
//     journey judges it;
//   - the largest distance between the two sounding notes of one step (a flam), in frames;
//   - how many ticks were handled after their notes were due to start;
//   - the period of the steps against 15 / BPM seconds.
// The disk driver is not a clock: it sleeps a buffer's time between buffers, oversleeps on a busy
// machine and never makes that up, so its frames wander against the steady clock and only the
// moments it wrote them tell when they would have been heard. When the whole process is held back
// for a while (a stall: a buffer arriving more than three buffer times after the one before), notes
// scheduled before it come out late, and every later one is shifted for good: stalls are counted, the
// onsets heard in them and shortly after are left out, and the period is taken from the runs between
// them (bench/step_onsets.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/events.h"
#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "app/song_pages.h"
#include "bench/step_onsets.h"
#include "engine/sample.h"
#include "engine/sequencer_playback.h"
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
constexpr double kHertz = 44100.0;
constexpr int kLoud = 1000;             // a note's first frame is far above this, silence far below
constexpr int kQuietBeforeOnset = 800;  // frames of silence before a note's first frame
constexpr int kBuffer = 512;            // frames the disk driver writes at a time
constexpr double kStallMs = 3 * kBuffer * 1000.0 / kHertz;
constexpr double kAfterStallMs = 500;  // the scheduling delay and the device clock taking the new pace

double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// What the disk driver wrote, and when each piece arrived.
struct Recording {
  std::mutex lock;
  std::vector<int16_t> samples;                      // interleaved stereo
  std::vector<std::pair<int64_t, double>> arrivals;  // frames written so far, ms after the start
  Clock::time_point start;
  int64_t Frames() {
    std::lock_guard<std::mutex> g(lock);
    return static_cast<int64_t>(samples.size() / 2);
  }
};

void Drain(const std::string& fifo, Recording* rec) {
  const int fd = open(fifo.c_str(), O_RDONLY);
  if (fd < 0) return;
  std::vector<char> buffer(1 << 16);
  std::vector<char> partial;
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n <= 0) break;
    const double at = Ms(Clock::now() - rec->start);
    partial.insert(partial.end(), buffer.begin(), buffer.begin() + n);
    const size_t whole = partial.size() / 4 * 4;
    std::lock_guard<std::mutex> g(rec->lock);
    const size_t old = rec->samples.size();
    rec->samples.resize(old + whole / 2);
    std::copy(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole),
              reinterpret_cast<char*>(rec->samples.data() + old));
    partial.erase(partial.begin(), partial.begin() + static_cast<std::ptrdiff_t>(whole));
    rec->arrivals.emplace_back(static_cast<int64_t>(rec->samples.size() / 2), at);
  }
  close(fd);
}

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
  // Every voice starts at full level on its first frame (a square wave of 40 frames), then falls silent.
  for (int v = 0; v < SongTracks; v++) {
    SampleCurrentVoice = v;
    SampleCreate("Bench", "Bench", 6144);
    for (int i = 0; i < 1200; i++) AudioPtr[v][i] = static_cast<int16_t>((i / 20) % 2 == 0 ? 12000 : -12000);
  }
  SampleCurrentVoice = 0;
  // Eight notes on every step of a 16-step pattern: each tick starts eight channels. The first track
  // sounds hard left, the last hard right, the six between at volume 0.
  for (int t = 0; t < SongTracks; t++) {
    const bool heard = t == 0 || t == SongTracks - 1;
    for (int s = 0; s < 16; s++) SongSetNote(0, t, s, 45, heard ? 255 : 0, t == 0 ? -100 : 100);
  }
  return true;
}

double Percentile(std::vector<double> v, double q) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size())))];
}

// First frames of the notes of one side of the recording.
std::vector<int64_t> Onsets(const std::vector<int16_t>& samples, int side) {
  std::vector<int64_t> onsets;
  int64_t quiet = kQuietBeforeOnset;
  for (size_t i = side; i < samples.size(); i += 2) {
    if (std::abs(samples[i]) > kLoud) {
      if (quiet >= kQuietBeforeOnset) onsets.push_back(static_cast<int64_t>(i / 2));
      quiet = 0;
    } else {
      ++quiet;
    }
  }
  return onsets;
}

// The least-squares line through the points.
struct Line {
  double slope = 0, intercept = 0;
};
Line FitLine(const std::vector<std::pair<double, double>>& points) {
  double mx = 0, my = 0;
  for (const auto& [x, y] : points) mx += x, my += y;
  if (points.empty()) return {};
  mx /= static_cast<double>(points.size());
  my /= static_cast<double>(points.size());
  double sxy = 0, sxx = 0;
  for (const auto& [x, y] : points) sxy += (x - mx) * (y - my), sxx += (x - mx) * (x - mx);
  const double slope = sxx > 0 ? sxy / sxx : 0;
  return {slope, my - slope * mx};
}

}  // namespace

int main() {
  // The recording goes through a FIFO of its own; the driver opens it when the first note sounds.
  char folder[] = "/tmp/corvane_bench_timer.XXXXXX";
  if (!mkdtemp(folder)) return 1;
  const std::string fifo = std::string(folder) + "/audio";
  if (mkfifo(fifo.c_str(), 0600) != 0) return 1;
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", fifo.c_str(), 1);
  std::signal(SIGPIPE, SIG_IGN);
  Recording rec;
  rec.start = Clock::now();
  std::thread(Drain, fifo, &rec).detach();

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
  std::atomic<bool> busyStop{false};
  std::thread busy([&busyStop] {
    volatile double sink = 1;
    while (!busyStop.load(std::memory_order_relaxed))
      for (int i = 0; i < 100000; i++) sink = sink * 1.0000001 + 1e-9;
  });

  SongBpm = kBpm;
  const double period = 15000.0 / kBpm;
  const int play = ControlFind(PatternPage, 121);
  const Clock::time_point start = Clock::now();
  PEventsSongPattern(play);  // "Play": the timer starts here
  const double startMs = Ms(start - rec.start);
  std::vector<double> handled;   // ms spent on each tick
  std::vector<double> lateness;  // ms from due to taken from the queue
  int late = 0, ticks = 0;
  while (ticks < kTicks) {
    if (WaitEvent() != EVENT_TIMERTICK) continue;
    const Clock::time_point now = Clock::now();
    ++ticks;
    lateness.push_back(Ms(now - start) - ticks * period);
    if (lateness.back() > SongScheduleDelayMs) ++late;
    EventTimer();
    handled.push_back(Ms(Clock::now() - now));
  }
  // The last step sounds a delay after its tick, then a little silence closes the recording.
  const int64_t want = static_cast<int64_t>((Ms(Clock::now() - rec.start) + SongScheduleDelayMs + 200) * kHertz / 1000);
  std::this_thread::sleep_for(std::chrono::milliseconds(SongScheduleDelayMs + 50));
  StopSong();
  busyStop = true;
  busy.join();
  while (rec.Frames() < want) std::this_thread::sleep_for(std::chrono::milliseconds(20));

  std::vector<int16_t> samples;
  std::vector<std::pair<int64_t, double>> arrivals;
  {
    std::lock_guard<std::mutex> g(rec.lock);
    samples = rec.samples;
    arrivals = rec.arrivals;
  }
  const std::vector<int64_t> left = Onsets(samples, 0);
  const std::vector<int64_t> right = Onsets(samples, 1);

  // The driver has no clock of its own: its output is heard when it is written. A buffer mixed from
  // frame N is written right after its callback, so frame f of the piece read at t plays at
  // t + (f - N) / rate, N being the first frame of the last buffer of that piece.
  std::vector<std::pair<double, double>> line;
  for (const auto& [frames, at] : arrivals) line.emplace_back(at, static_cast<double>(frames));
  const double deviceRate = FitLine(line).slope * 1000.0;  // frames per second
  // The reader can wake late: a later piece that came sooner tells the moment better.
  auto heard = [&](int64_t f) {
    auto it = std::lower_bound(arrivals.begin(), arrivals.end(), f + 1,
                               [](const std::pair<int64_t, double>& a, int64_t v) { return a.first < v; });
    if (it == arrivals.end()) --it;
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < 5 && it != arrivals.end(); ++i, ++it)
      best = std::min(best, it->second + static_cast<double>(f - (it->first - kBuffer)) * 1000.0 / deviceRate);
    return best;
  };
  // Stalls: when the driver wrote nothing for more than three buffer times.
  std::vector<steponsets::Stall> stalls;
  for (size_t i = 1; i < arrivals.size(); i++)
    if (arrivals[i].second - arrivals[i - 1].second > kStallMs && arrivals[i].second > startMs)
      stalls.push_back({arrivals[i - 1].second, arrivals[i].second});
  std::vector<double> onsets;
  for (const int64_t f : left) onsets.push_back(heard(f));
  const steponsets::Judgement judged = steponsets::JudgeOnsets(onsets, stalls, kAfterStallMs);
  const std::vector<double>& distance = judged.offGrid;
  int64_t flam = 0;
  size_t r = 0;
  for (int64_t l : left) {
    while (r + 1 < right.size() && std::llabs(right[r + 1] - l) <= std::llabs(right[r] - l)) ++r;
    if (r < right.size()) flam = std::max<int64_t>(flam, std::llabs(right[r] - l));
  }
  std::printf(
      "Sequencer timing: %d ticks at %d BPM, a full redraw of the pattern page (1680 x 1050) per tick,\n"
      "a busy second thread; scheduling delay %d ms\n",
      kTicks, kBpm, SongScheduleDelayMs);
  std::printf("  notes recorded           %zu left, %zu right (expected %d each)\n", left.size(), right.size(), kTicks);
  std::printf("  device stalls            %zu\n", stalls.size());
  std::printf("  onsets judged            %zu of %zu (%d left out in and after stalls, %d with too few neighbours)\n",
              distance.size(), onsets.size(), judged.leftOut, judged.tooFewNeighbours);
  std::printf("  onset from local grid    p50 %.3f ms   p99 %.3f ms   max %.3f ms   (goal p99 under 1 ms)\n",
              Percentile(distance, 0.5), Percentile(distance, 0.99), Percentile(distance, 1.0));
  std::printf("  largest flam in a step   %lld frames   (goal 0)\n", static_cast<long long>(flam));
  std::printf("  ticks handled late       %d of %d   (goal 0 on a quiet machine)\n", late, kTicks);
  std::printf("  device rate              %.1f frames/s (%+.3f %% off 44100)\n", deviceRate,
              (deviceRate / kHertz - 1) * 100);
  std::printf("  period                   %.4f ms against %.4f ms   error %+.5f %%   (goal under 0.01 %%)\n",
              judged.period, period, (judged.period - period) / period * 100.0);
  std::printf("  tick taken after due     median %.3f ms   p99 %.3f ms   max %.3f ms\n", Percentile(lateness, 0.5),
              Percentile(lateness, 0.99), Percentile(lateness, 1.0));
  std::printf("  tick handling            median %.3f ms   p99 %.3f ms\n", Percentile(handled, 0.5),
              Percentile(handled, 0.99));
  // How evenly the driver wrote: each oversleep delays everything after it for good, and a note already
  // scheduled when it happens comes out late by that much.
  std::vector<double> gaps;
  for (size_t i = 1; i < arrivals.size(); i++) gaps.push_back(arrivals[i].second - arrivals[i - 1].second);
  std::printf("  driver writes            %.0f frames every %.3f ms (p50)   p99 %.3f ms   max %.3f ms\n",
              arrivals.size() > 1 ? static_cast<double>(arrivals[1].first - arrivals[0].first) : 0.0,
              Percentile(gaps, 0.5), Percentile(gaps, 0.99), Percentile(gaps, 1.0));
  std::fflush(stdout);
  unlink(fifo.c_str());
  rmdir(folder);
  std::_Exit(0);  // the audio thread may still be writing into the FIFO
}
