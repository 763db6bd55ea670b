// Full redraws through the SDL/OpenGL backend in a real window (run under Xvfb by `make bench`), at
// 1680 x 1050 and at 1024 x 720, each as a ratio to a bare clear-and-flip of the same window (what a
// bare SDL/OpenGL program does per frame: clear the window, swap; no canvas), timed between the
// frames in the same run, since the GL driver and the X server work outside this thread and only the
// wall clock sees all of a frame.
// - Cls + Flip: the program's empty frame, the canvas cleared and presented: its fixed cost;
// - page/N: what a page switch costs the user: the bottom band, the title bar, the page, the present;
// - synthetic: a frame shaped like the view pages: 8 waveform views of 1600 columns alternating bars
//   and sloped lines, and 16,000 lines of a 3-D mesh.
// "draws" counts the GL draw calls (batch flushes) per frame: a painter that makes the batch flush
// once per column shows up there before it shows up in the time.
// Every page is drawn over a rich state: a 65536-frame voice with computed segments in the current
// slot, a selection on the voice tools and loop pages, an active loop, notes in the current pattern,
// lit meters, so each page is measured as heavy as its painters make it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
};
std::map<std::pair<std::string, int>, Figure> g_figures;  // (row, size)
std::vector<std::string> g_rows;

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The program's empty frame.
void BareFlip() {
  SetClsColor(0, 0, 0);
  Cls();
  Flip(-1);
}

// Times each frame of `state` with the wall clock, with a bare window frame timed between every two
// frames: the machine is shared, and only frames measured side by side make a ratio that holds still.
// Medians, not means: a frame that lost its core to another process says nothing about the program.
template <typename Frame>
void MeasureFrames(benchmark::State& state, int res, const std::string& row, Frame frame) {
  using Clock = std::chrono::steady_clock;
  frame();  // the first frame loads textures and images
  std::vector<double> frames, bare;
  long draws = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    gl_render::BareWindowFrame();
    const auto t1 = Clock::now();
    const long before = gl_render::DrawCalls();
    frame();
    draws += gl_render::DrawCalls() - before;
    const auto t2 = Clock::now();
    bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
    frames.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
    state.SetIterationTime(frames.back() / 1000.0);
  }
  Figure f;
  f.ms = Median(frames);
  f.bareMs = Median(bare);
  f.drawsPerFrame = frames.empty() ? 0 : static_cast<double>(draws) / static_cast<double>(frames.size());
  state.counters["draws"] = f.drawsPerFrame;
  state.counters["ratio"] = f.bareMs > 0 ? f.ms / f.bareMs : 0;
  state.counters["bare_ms"] = f.bareMs;
  bool known = false;
  for (const auto& r : g_rows) known = known || r == row;
  if (!known) g_rows.push_back(row);
  g_figures[{row, res}] = f;
}

// The program's own empty frame: the canvas cleared and presented. What it costs beyond the bare
// window frame is the fixed cost of the canvas.
void BM_CanvasFlip(benchmark::State& state, int res) {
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

void PrintTable() {
  if (g_figures.empty()) return;
  std::printf(
      "\nFull redraw: median frame as a ratio to the median bare clear-and-swap of the same window (no\n"
      "canvas), timed between the frames; frame/bare ms; dr = GL draw calls per frame\n");
  std::printf("%-12s", "");
  for (const auto& size : kSizes) std::printf(" | %-32s", size.name);
  std::printf("\n");
  for (const auto& row : g_rows) {
    std::printf("%-12s", row.c_str());
    for (const auto& size : kSizes) {
      auto it = g_figures.find({row, size.res});
      char cell[80] = "-";
      if (it != g_figures.end()) {
        const Figure& f = it->second;
        std::snprintf(cell, sizeof cell, "%5.2fx %6.2f/%5.2f ms %6.0f dr", f.bareMs > 0 ? f.ms / f.bareMs : 0, f.ms,
                      f.bareMs, f.drawsPerFrame);
      }
      std::printf(" | %-32s", cell);
    }
    std::printf("\n");
  }
}

// Writes every frame the benchmark draws as a PPM into `folder`, for comparing two builds pixel by
// pixel (CORVANE_BENCH_DUMP=folder).
int DumpFrames(const std::string& folder) {
  auto write = [&](const std::string& name) {
    std::vector<uint8_t> rgb;
    int w = 0, h = 0;
    if (!gl_render::ReadCanvas(rgb, w, h)) return;
    const std::string path = folder + "/" + name + ".ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", w, h);
      std::fwrite(rgb.data(), 1, rgb.size(), f);
      std::fclose(f);
    }
  };
  for (const auto& size : kSizes) {
    if (!OpenInterface(size.res)) return 1;
    SyntheticFrame();
    write(std::string(size.name) + "_synthetic");
    for (int page = 1; page <= 35; page++) {
      int mainPage = 0, sub = 0;
      if (page == 17 || page == 18 || !FindEntry(page, mainPage, sub)) continue;
      UISubPages[mainPage] = sub;
      BareFlip();
      UISwitchPage(mainPage);
      write(std::string(size.name) + "_page" + std::to_string(page));
      if (page == 8) {
        UIDisplayType = 2;
        BareFlip();
        UISwitchPage(mainPage);
        write(std::string(size.name) + "_page8fill");
        UIDisplayType = 1;
      }
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* folder = std::getenv("CORVANE_BENCH_DUMP")) return DumpFrames(folder);
  for (const auto& size : kSizes) {
    const std::string suffix = std::string("/") + size.name;
    const int res = size.res;
    benchmark::RegisterBenchmark(("BM_CanvasFlip" + suffix).c_str(), BM_CanvasFlip, res)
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
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintTable();
  return 0;
}
