// What the memory reserve's look at the room costs at each event and each frame, and what the question
// each buffer for the user's data asks first (MemoryRoomFor) costs: with no limit on the address space
// (one getrlimit), and under one (the size mapped read from /proc/self/statm as well). A frame of the
// window costs milliseconds; this is to be microseconds at most.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform.h"

namespace {

void BM_MemoryReserveCheck(benchmark::State& state) {
  rlimit open{};
  getrlimit(RLIMIT_AS, &open);
  if (state.range(0) != 0) {
    // Far above what the process maps: the reserve stays held, and only the look is measured.
    rlimit limit = open;
    limit.rlim_cur = 1ULL << 46;
    if (setrlimit(RLIMIT_AS, &limit) != 0) state.SkipWithError("no limit could be set");
  }
  MemoryReserveStart();
  for (auto _ : state) {
    MemoryReserveCheck();
    benchmark::ClobberMemory();
  }
  if (!MemoryReserveHeld()) state.SkipWithError("the reserve went");
  setrlimit(RLIMIT_AS, &open);
}
BENCHMARK(BM_MemoryReserveCheck)->ArgName("limited")->Arg(0)->Arg(1);

void BM_MemoryRoomFor(benchmark::State& state) {
  rlimit open{};
  getrlimit(RLIMIT_AS, &open);
  if (state.range(0) != 0) {
    rlimit limit = open;
    limit.rlim_cur = 1ULL << 46;
    if (setrlimit(RLIMIT_AS, &limit) != 0) state.SkipWithError("no limit could be set");
  }
  MemoryReserveStart();
  bool made = true;
  for (auto _ : state) {
    made = MemoryRoomFor(53LL << 20) && made;  // five minutes of stereo
    benchmark::DoNotOptimize(made);
  }
  if (!made) state.SkipWithError("refused far below the limit");
  setrlimit(RLIMIT_AS, &open);
}
BENCHMARK(BM_MemoryRoomFor)->ArgName("limited")->Arg(0)->Arg(1);

}  // namespace
