// Full redraws through the SDL/OpenGL backend in a real window (run under Xvfb by `make bench`), at
// 1680 x 1050 and at 1024 x 720, each as a ratio to a bare clear-and-flip of the same window (what a
// bare SDL/OpenGL program does per frame: clear the window, swap), timed between the frames in the
// same run, since the GL driver and the X server work outside this thread and only the wall clock sees
// all of a frame.
// - Cls + Flip: the program's empty frame;
// - page/N: what a page switch costs the user: the bottom band, the title bar, the page, the present;
// - synthetic: a frame shaped like the view pages: 8 waveform views of 1600 columns alternating bars
//   and sloped lines, and 16,000 lines of a 3-D mesh.
// Per frame it also counts the GL draw calls and the lines sent to GL, and the CPU time of the drawing
// thread and of the whole process (the rasteriser's threads included), which another load on the
// machine disturbs less than the wall clock.
// Every page is drawn over a rich state: a 65536-frame voice with computed segments in the current
// slot, a selection on the voice tools and loop pages, an active loop, notes in the current pattern,
// lit meters, so each page is measured as heavy as its painters make it.
// Instead of timing, with one of these set:
// - CORVANE_BENCH_DUMP=folder writes every frame (each page at both sizes, page 8 in both styles, the
//   synthetic frame) as a PPM there;
// - CORVANE_BENCH_COMPARE=folder compares every frame with those written by another build (say, the
//   build before a change), pixel by pixel (CORVANE_BENCH_COMPARE_LIST=n lists the first n differing
//   pixels of each frame);
// - CORVANE_BENCH_UNPAINTED=1 draws every frame over a colour no page uses and reports what is left.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/loop_page.h"
#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "app/voice_range.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "sdl/sdl_gl_render.h"

namespace {

struct ScreenSize {
  int res;  // window size number of the screen page
  const char* name;
};
constexpr ScreenSize kSizes[] = {{7, "1680x1050"}, {2, "1024x720"}};

constexpr int kVoiceFrames = 65536;
constexpr int kSegments = 128;
constexpr int kVoiceToolsPage = 28;
constexpr int kLoopPage = 34;

int g_openRes = 0;  // size of the open window; 0 = none yet, -1 = no display

void SetUpRichState() {
  // A voice with some body in every view: each segment a different mix of the first harmonics.
  SampleCurrentVoice = 0;
  SampleCreate("Bench", "Bench", kVoiceFrames);
  for (int seg = 0; seg < kSegments; seg++) {
    for (int h = 1; h <= 48; h++) SampleHarmonics[0][seg][h] = (h <= 8) ? (255 - 30 * (h - 1) + seg) % 256 : 0;
    SampleCompute(0, seg, 0, 0);
  }
  UICurrentSegment = 40;

  // A selection over the middle half of the voice on the pages that show one, and an active loop made
  // the way "Start Loop" makes it (loop buffer at a 10 % crossfade, playing).
  for (int page : {kVoiceToolsPage, kLoopPage}) PEventsSetStartEnd(page, kVoiceFrames / 4, 3 * kVoiceFrames / 4);
  UILoopCrossFade = 100;
  PEventsVoiceLoopStop();
  PEventsVoiceLoop(ControlFind(kLoopPage, 30));

  // A busy current pattern, a sequence and a song that use it, and lit meters on the mixer.
  for (int t = 0; t < SongTracks; t++)
    for (int s = 0; s < SongPatternSteps; s += 2)
      SongNote[SongPattern][t][s] = static_cast<uint8_t>(36 + (t * 5 + s) % 48);
  for (int p = 0; p < SongSequencePositions; p++) SongSequencePosition[0][p][p % SongLanes] = SongPattern;
  for (int s = 0; s < 8; s++) SongSongSteps[s] = 0;
  for (int b = 0; b < SongBanks; b++)
    for (int s = 0; s < SongStrips; s++) SongChannelVolume[b][s] = (b * 8 + s) / 32.0f;
  SongMasterVolume = 0.9f;
}

// Opens (or resizes to) the window of size `res` the way the screen page does; false without a display.
bool OpenInterface(int res) {
  if (g_openRes == -1) return false;
  if (g_openRes == res) return true;
  if (g_openRes == 0) {
    SampleModuleInit();
    SongModuleInit();
    DataModuleInit();
    ControlsModuleInit();
    AppTitle = "Corvane Version 1.0";
    UISetScreen(res);
    if (GraphicsWidth() <= 0) {
      g_openRes = -1;
      return false;
    }
    DataSetup();
    SampleSetup();
    SongSetup();
    ControlSetup();
    UISetWindowColor(0, 255, 0);
  } else {
    EndGraphics();
    UISetScreen(res);
    if (GraphicsWidth() <= 0) {
      g_openRes = -1;
      return false;
    }
    ControlUISetup();
  }
  UIResetScreen(res);
  SetUpRichState();
  g_openRes = res;
  return true;
}

// Main page and sub-page that show control page `page`; false when no menu entry shows it.
bool FindEntry(int page, int& mainPage, int& sub) {
  for (mainPage = 0; mainPage < 10; mainPage++)
    for (sub = 0; sub < 10; sub++)
      if (UIPageRef[mainPage][sub] == page && !UIPageSub[mainPage][sub].empty() && !UIPageMain[mainPage].empty())
        return true;
  return false;
}

// ---- figures kept for the table at the end ----------------------------------------------------------
struct Figure {
  double ms = 0;      // median frame
  double bareMs = 0;  // median bare window clear-and-swap, measured between the frames
  double drawsPerFrame = 0;
  double linesPerFrame = 0;
  double cpuMs = 0;      // median CPU time of this thread per frame: the program's share, GL's client side
  double processMs = 0;  // median CPU time of the whole process per frame: with the rasteriser's threads
};
std::map<std::pair<std::string, int>, Figure> g_figures;  // (row, size)
std::vector<std::string> g_rows;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The colour the frames of ForEachFrame are drawn over: black, or one no page uses, to see what a page
// leaves unpainted.
int g_under[3] = {0, 0, 0};

// The program's empty frame.
void BareFlip() {
  SetClsColor(g_under[0], g_under[1], g_under[2]);
  Cls();
  Flip(-1);
}

double CpuMs(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Times each frame of `state` with the wall clock, with a bare window frame timed between every two
// frames: the machine is shared, and only frames measured side by side make a ratio that holds still.
// Medians, not means: a frame that lost its core to another process says nothing about the program.
template <typename Frame>
void MeasureFrames(benchmark::State& state, int res, const std::string& row, Frame frame) {
  using Clock = std::chrono::steady_clock;
  frame();  // the first frame loads textures and images
  std::vector<double> frames, bare, cpu, process;
  long draws = 0, lines = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    gl_render::BareWindowFrame();
    const auto t1 = Clock::now();
    const long before = gl_render::DrawCalls(), linesBefore = gl_render::LinesDrawn();
    const double cpu0 = CpuMs(CLOCK_THREAD_CPUTIME_ID), process0 = CpuMs(CLOCK_PROCESS_CPUTIME_ID);
    frame();
    cpu.push_back(CpuMs(CLOCK_THREAD_CPUTIME_ID) - cpu0);
    process.push_back(CpuMs(CLOCK_PROCESS_CPUTIME_ID) - process0);
    draws += gl_render::DrawCalls() - before;
    lines += gl_render::LinesDrawn() - linesBefore;
    const auto t2 = Clock::now();
    bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frames.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(frames.back() / 1000.0);
  }
  Figure f;
  f.ms = Median(frames);
  f.bareMs = Median(bare);
  f.cpuMs = Median(cpu);
  f.processMs = Median(process);
  f.drawsPerFrame = frames.empty() ? 0 : static_cast<double>(draws) / static_cast<double>(frames.size());
  f.linesPerFrame = frames.empty() ? 0 : static_cast<double>(lines) / static_cast<double>(frames.size());
  state.counters["draws"] = f.drawsPerFrame;
  state.counters["lines"] = f.linesPerFrame;
  state.counters["ratio"] = f.bareMs > 0 ? f.ms / f.bareMs : 0;
  state.counters["bare_ms"] = f.bareMs;
  bool known = false;
  for (const auto& r : g_rows) known = known || r == row;
  if (!known) g_rows.push_back(row);
  g_figures[{row, res}] = f;
}

// The program's own empty frame: Cls and Flip. What it costs beyond the bare window frame is the
// fixed cost of the program's drawing path.
void BM_EmptyFrame(benchmark::State& state, int res) {
  if (!OpenInterface(res)) {
    state.SkipWithError("no window: run under an X server (xvfb-run)");
    return;
  }
  MeasureFrames(state, res, "Cls + Flip", BareFlip);
}

// 8 waveform views of 1600 columns, each column a bar from the centre line and the wave's segment
// from the previous column, then 16,000 lines of a perspective mesh: the shapes the view pages draw.
void SyntheticFrame() {
  const int w = GraphicsWidth(), h = GraphicsHeight();
  SetClsColor(25, 25, 25);
  Cls();
  const int views = 8, columns = 1600;
  const float viewH = static_cast<float>(h) / 2.0f / views;
  const float scaleX = static_cast<float>(w - 40) / columns;
  for (int v = 0; v < views; v++) {
    const float mid = viewH * (v + 0.5f);
    float prevX = 20.0f, prevY = mid;
    for (int c = 0; c < columns; c++) {
      const float x = std::floor(20.0f + c * scaleX);
      const float y = std::floor(mid - 0.45f * viewH * std::sin(0.02f * c * (v + 1)) * std::cos(0.003f * c));
      SetColor(0, 90, 0);
      DrawLine(x, mid, x, y);
      SetColor(0, 255, 0);
      DrawLine(prevX, prevY, x, y);
      prevX = x;
      prevY = y;
    }
  }
  // A 3-D mesh of 80 x 100 cells seen from above at an angle: 16,000 lines in the lower half.
  SetColor(200, 200, 255);
  const int rows = 80, cols = 100;
  auto project = [&](int i, int j, float& px, float& py) {
    const float z = 1.0f + 2.0f * i / rows;
    const float height = 0.15f * std::sin(0.3f * i) * std::cos(0.2f * j);
    px = w / 2.0f + (j - cols / 2.0f) * (w * 0.009f) / z;
    py = h * 0.55f + (h * 0.4f) / z - height * h * 0.3f / z;
  };
  for (int i = 0; i < rows; i++)
    for (int j = 0; j < cols; j++) {
      float x0, y0, x1, y1, x2, y2;
      project(i, j, x0, y0);
      project(i, j + 1, x1, y1);
      project(i + 1, j, x2, y2);
      DrawLine(x0, y0, x1, y1);
      DrawLine(x0, y0, x2, y2);
    }
  Flip(-1);
}

void BM_Synthetic(benchmark::State& state, int res) {
  if (!OpenInterface(res)) {
    state.SkipWithError("no window: run under an X server (xvfb-run)");
    return;
  }
  MeasureFrames(state, res, "synthetic", SyntheticFrame);
  UISwitchPage(UICurrentPage);  // leave the page as it was
}

void MeasurePage(benchmark::State& state, int res, int page, const std::string& row) {
  if (!OpenInterface(res)) {
    state.SkipWithError("no window: run under an X server (xvfb-run)");
    return;
  }
  int mainPage = 0, sub = 0;
  if (!FindEntry(page, mainPage, sub)) {
    state.SkipWithError("no menu entry shows this page");
    return;
  }
  UISubPages[mainPage] = sub;
  MeasureFrames(state, res, row, [mainPage] { UISwitchPage(mainPage); });
  state.counters["controls"] = UIPageEnd[page] + 1;
}

void BM_Page(benchmark::State& state, int res, int page) {
  MeasurePage(state, res, page, "page " + std::to_string(page));
}

// The oblique segment stack of page 8 in its "Filled" style: a black curtain under every line.
void BM_Page8Filled(benchmark::State& state, int res) {
  UIDisplayType = 2;
  MeasurePage(state, res, 8, "page 8 fill");
  UIDisplayType = 1;
}

double LoadAverage() {
  double load = -1;
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &load) != 1) load = -1;
    std::fclose(f);
  }
  return load;
}

void PrintTable(double loadBefore) {
  if (g_figures.empty()) return;
  std::printf(
      "\nFull redraw: median frame as a ratio to the median bare clear-and-swap of the same window,\n"
      "timed between the frames; frame/bare ms (wall clock); cpu = median CPU ms per frame of the drawing\n"
      "thread / of the whole process (with the rasteriser's threads; the least disturbed by other load);\n"
      "dr = GL draw calls and ln = lines sent to GL per frame. Load average %.2f before, %.2f after: wall\n"
      "clock figures from a busy machine are not comparable.\n",
      loadBefore, LoadAverage());
  std::printf("%-12s", "");
  for (const auto& size : kSizes) std::printf(" | %-52s", size.name);
  std::printf("\n");
  int within = 0, measured = 0;
  for (const auto& row : g_rows) {
    std::printf("%-12s", row.c_str());
    for (const auto& size : kSizes) {
      auto it = g_figures.find({row, size.res});
      char cell[112] = "-";
      if (it != g_figures.end()) {
        const Figure& f = it->second;
        const double ratio = f.bareMs > 0 ? f.ms / f.bareMs : 0;
        std::snprintf(cell, sizeof cell, "%5.2fx %6.2f/%5.2f cpu %5.2f/%6.2f %4.0f dr %6.0f ln", ratio, f.ms, f.bareMs,
                      f.cpuMs, f.processMs, f.drawsPerFrame, f.linesPerFrame);
        if (row.rfind("page", 0) == 0) {
          ++measured;
          within += ratio <= 1.5 ? 1 : 0;
        }
      }
      std::printf(" | %-52s", cell);
    }
    std::printf("\n");
  }
  std::printf("%d of %d page frames within 1.5 x\n", within, measured);
}

// Every frame the benchmark draws, each drawn over a window cleared to g_under, handed to `take` by
// name once it is presented.
template <typename Take>
bool ForEachFrame(Take take) {
  for (const auto& size : kSizes) {
    if (!OpenInterface(size.res)) return false;
    SyntheticFrame();
    take(std::string(size.name) + "_synthetic");
    for (int page = 1; page <= 35; page++) {
      int mainPage = 0, sub = 0;
      if (page == 17 || page == 18 || !FindEntry(page, mainPage, sub)) continue;
      UISubPages[mainPage] = sub;
      BareFlip();
      UISwitchPage(mainPage);
      take(std::string(size.name) + "_page" + std::to_string(page));
      if (page == 8) {
        UIDisplayType = 2;
        BareFlip();
        UISwitchPage(mainPage);
        take(std::string(size.name) + "_page8fill");
        UIDisplayType = 1;
      }
    }
  }
  return true;
}

struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

bool ReadPpm(const std::string& path, Picture& p) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  int maxValue = 0;
  const bool ok = std::fscanf(f, "P6 %d %d %d", &p.width, &p.height, &maxValue) == 3 && maxValue == 255 &&
                  std::fgetc(f) != EOF && p.width > 0 && p.height > 0;
  if (ok) {
    p.rgb.resize(static_cast<size_t>(p.width) * p.height * 3);
    const bool whole = std::fread(p.rgb.data(), 1, p.rgb.size(), f) == p.rgb.size();
    std::fclose(f);
    return whole;
  }
  std::fclose(f);
  return false;
}

// Writes every frame as a PPM into `folder` (CORVANE_BENCH_DUMP=folder): the pictures of one build,
// for comparing another with them.
int DumpFrames(const std::string& folder) {
  const bool drawn = ForEachFrame([&](const std::string& name) {
    Picture p;
    if (!gl_render::ReadFrame(p.rgb, p.width, p.height)) return;
    const std::string path = folder + "/" + name + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", p.width, p.height);
      std::fwrite(p.rgb.data(), 1, p.rgb.size(), f);
      std::fclose(f);
    }
  });
  return drawn ? 0 : 1;
}

// Draws every frame over a window cleared to a colour no page uses (CORVANE_BENCH_UNPAINTED=1) and
// reports the frames that leave pixels of it: what a page leaves of the frame before it. Exit status 1
// when any does.
int FindUnpainted() {
  const int under[3] = {3, 141, 59};
  std::copy_n(under, 3, g_under);
  long frames = 0, leaving = 0;
  const bool drawn = ForEachFrame([&](const std::string& name) {
    ++frames;
    Picture p;
    if (!gl_render::ReadFrame(p.rgb, p.width, p.height)) return;
    long count = 0;
    for (size_t at = 0; at + 2 < p.rgb.size(); at += 3) count += std::equal(under, under + 3, &p.rgb[at]) ? 1 : 0;
    if (count == 0) return;
    ++leaving;
    std::printf("%-22s %7ld pixels left unpainted\n", name.c_str(), count);
  });
  std::printf("%ld of %ld frames leave pixels unpainted\n", leaving, frames);
  return drawn && leaving == 0 ? 0 : 1;
}

// Compares every frame with the one of the same name in `folder` (CORVANE_BENCH_COMPARE=folder):
// per frame the pixels that differ and the box around them, and with CORVANE_BENCH_COMPARE_LIST=n
// the first n of them, here and there. Exit status 1 when any frame differs or is missing.
int CompareFrames(const std::string& folder) {
  const char* listed = std::getenv("CORVANE_BENCH_COMPARE_LIST");
  const long list = listed ? std::atol(listed) : 0;
  long frames = 0, differing = 0, total = 0;
  const bool drawn = ForEachFrame([&](const std::string& name) {
    ++frames;
    Picture here, there;
    if (!gl_render::ReadFrame(here.rgb, here.width, here.height) || !ReadPpm(folder + "/" + name + ".ppm", there) ||
        there.width != here.width || there.height != here.height) {
      std::printf("%-22s no picture of this size to compare with\n", name.c_str());
      ++differing;
      return;
    }
    long count = 0;
    int x0 = here.width, y0 = here.height, x1 = -1, y1 = -1;
    for (int y = 0; y < here.height; y++)
      for (int x = 0; x < here.width; x++) {
        const size_t at = (static_cast<size_t>(y) * here.width + x) * 3;
        if (std::equal(&here.rgb[at], &here.rgb[at + 3], &there.rgb[at])) continue;
        if (count < list)
          std::printf("%-22s (%d, %d) is %d %d %d, was %d %d %d\n", name.c_str(), x, y, here.rgb[at], here.rgb[at + 1],
                      here.rgb[at + 2], there.rgb[at], there.rgb[at + 1], there.rgb[at + 2]);
        ++count;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    if (count == 0) return;
    ++differing;
    total += count;
    std::printf("%-22s %7ld pixels differ, within (%d, %d) - (%d, %d)\n", name.c_str(), count, x0, y0, x1, y1);
  });
  std::printf("%ld of %ld frames differ, %ld pixels in all\n", differing, frames, total);
  return drawn && differing == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* folder = std::getenv("CORVANE_BENCH_DUMP")) return DumpFrames(folder);
  if (const char* folder = std::getenv("CORVANE_BENCH_COMPARE")) return CompareFrames(folder);
  if (std::getenv("CORVANE_BENCH_UNPAINTED")) return FindUnpainted();
  for (const auto& size : kSizes) {
    const std::string suffix = std::string("/") + size.name;
    const int res = size.res;
    benchmark::RegisterBenchmark(("BM_EmptyFrame" + suffix).c_str(), BM_EmptyFrame, res)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark(("BM_Synthetic" + suffix).c_str(), BM_Synthetic, res)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    for (int page = 1; page <= 35; page++) {
      if (page == 17 || page == 18) continue;  // empty, and the text-entry keyboard, shown by no menu
      benchmark::RegisterBenchmark(("BM_Page" + suffix + "/page:" + std::to_string(page)).c_str(), BM_Page, res, page)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond)
          ->MinTime(0.3);
      if (page == 8)
        benchmark::RegisterBenchmark(("BM_Page8Filled" + suffix).c_str(), BM_Page8Filled, res)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.3);
    }
  }
  const double load = LoadAverage();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable(load);
  return 0;
}
