// Painting one control page at 1680 x 1050 on the headless backend: the cost of the painters and of
// the page walk itself, without a GPU. Each iteration clears the page area and paints every control
// of the page, as a page switch does. Reported per page and per control.
#include <benchmark/benchmark.h>

#include "engine/sample.h"
#include "engine/song.h"
#include "headless.h"
#include "screen/color.h"
#include "screen/controls.h"
#include "screen/data.h"
#include "screen/layout.h"
#include "screen/ui_draw.h"

namespace {

void SetUpInterface() {
  static bool ready = false;
  if (ready) return;
  ready = true;
  headless::Reset();
  SampleModuleInit();
  SongModuleInit();
  DataModuleInit();
  ControlsModuleInit();
  UISetWindow(1680, 1050);
  DataSetup();
  SampleSetup();
  SongSetup();
  ControlSetup();
  UISetWindowColor(0, 255, 0);
  SampleCurrentVoice = 0;
  SampleCreate("Untitled", "Untitled", 16384);
  for (int b = 0; b < SongBanks; b++)
    for (int s = 0; s < SongStrips; s++) SongChannelVolume[b][s] = (b * 8 + s) / 32.0f;
  SongMasterVolume = 0.9f;
}

void BM_PaintControlPage(benchmark::State& state) {
  SetUpInterface();
  const int page = static_cast<int>(state.range(0));
  const int controls = UIPageEnd[page] + 1;
  for (auto _ : state) {
    UIDrawPage(page);
    benchmark::DoNotOptimize(headless::DrawCalls().data());
    // The recorded list would otherwise grow for the whole run.
    headless::ClearDrawCalls();
  }
  state.counters["controls"] = controls;
  UIDrawPage(page);
  state.counters["calls"] = static_cast<double>(headless::DrawCalls().size());
  headless::ClearDrawCalls();
  state.SetItemsProcessed(state.iterations() * (controls > 0 ? controls : 1));
}

void AllPages(benchmark::internal::Benchmark* b) {
  b->ArgName("page");
  for (int page = 1; page <= 35; page++) b->Arg(page);
}

BENCHMARK(BM_PaintControlPage)->Apply(AllPages);

}  // namespace
