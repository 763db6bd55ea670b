// Full redraws through the SDL/OpenGL backend in a real 1680 x 1050 window (run under Xvfb by
// `make bench`): for each control page a frame is what a page switch costs the user: the bottom
// band, the title bar with a loaded voice, the page itself and the present. Reported as frames per
// second of wall-clock time, since the GL driver and the X server work outside this thread. The
// page with the lowest rate is the heaviest redraw of the program.
#include <benchmark/benchmark.h>

#include "app/page_switching.h"
#include "app/screen_pages.h"
#include "engine/sample.h"
#include "engine/song.h"
#include "platform.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"

namespace {

constexpr int kLargestScreen = 7;  // 1680 x 1050
constexpr int kFrames = 128;       // segments of the benchmark voice

// 0 when the window could not be opened (no display).
int OpenInterface() {
  static int ready = -1;
  if (ready >= 0) return ready;
  SampleModuleInit();
  SongModuleInit();
  DataModuleInit();
  ControlsModuleInit();
  AppTitle = "Corvane Version 1.0";
  UISetScreen(kLargestScreen);
  ready = GraphicsWidth() > 0 ? 1 : 0;
  if (!ready) return 0;
  DataSetup();
  SampleSetup();
  SongSetup();
  ControlSetup();
  UIResetScreen(kLargestScreen);
  UISetWindowColor(0, 255, 0);

  // A voice with some body in every view: each segment a different mix of the first harmonics.
  SampleCurrentVoice = 0;
  SampleCreate("Bench", "Bench", 128 * kFrames);
  for (int seg = 0; seg < kFrames; seg++) {
    for (int h = 1; h <= 48; h++) SampleHarmonics[0][seg][h] = (h <= 8) ? (255 - 30 * (h - 1) + seg) % 256 : 0;
    SampleCompute(0, seg, 0, 0);
  }
  UICurrentSegment = 40;

  // A busy pattern, a sequence and a song that use it, and lit meters on the mixer.
  for (int t = 0; t < SONG_TRACKS; t++)
    for (int s = 0; s < SONG_PATTERN_STEPS; s += 2) SongNote[0][t][s] = static_cast<uint8_t>(36 + (t * 5 + s) % 48);
  for (int p = 0; p < SONG_SEQUENCE_POSITIONS; p++) SongSequencePosition[0][p][p % SONG_LANES] = 0;
  for (int s = 0; s < 8; s++) SongSongSteps[s] = 0;
  for (int b = 0; b < SONG_BANKS; b++)
    for (int s = 0; s < SONG_STRIPS; s++) SongChannelVolume[b][s] = (b * 8 + s) / 32.0f;
  SongMasterVolume = 0.9f;
  return 1;
}

// Main page and sub-page that show control page `page`; false when no menu entry shows it.
bool FindEntry(int page, int& mainPage, int& sub) {
  for (mainPage = 0; mainPage < 10; mainPage++)
    for (sub = 0; sub < 10; sub++)
      if (UIPageRef[mainPage][sub] == page && !UIPageSub[mainPage][sub].empty() && !UIPageMain[mainPage].empty())
        return true;
  return false;
}

void BM_GLFullRedraw(benchmark::State& state) {
  if (!OpenInterface()) {
    state.SkipWithError("no window: run under an X server (xvfb-run)");
    return;
  }
  const int page = static_cast<int>(state.range(0));
  int mainPage = 0, sub = 0;
  if (!FindEntry(page, mainPage, sub)) {
    state.SkipWithError("no menu entry shows this page");
    return;
  }
  UISubPages[mainPage] = sub;
  UISwitchPage(mainPage);  // the first frame loads textures and images
  for (auto _ : state) UISwitchPage(mainPage);
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["controls"] = UIPageEnd[page] + 1;
}

void MenuPages(benchmark::internal::Benchmark* b) {
  b->ArgName("page");
  for (int page = 1; page <= 35; page++)
    if (page != 17 && page != 18) b->Arg(page);  // empty, and the text-entry keyboard, shown by no menu
}

BENCHMARK(BM_GLFullRedraw)->Apply(MenuPages)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
