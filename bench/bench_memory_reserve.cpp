// What the memory reserve's look at the room costs at each event and each frame, and what the question
// each buffer for the user's data asks first (MemoryRoomFor) costs: with no limit on the address space
// (one getrlimit), and under one (the size mapped read from /proc/self/statm as well). A frame of the
// window costs milliseconds; this is to be microseconds at most.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "platform.h"

namespace {

// With state.range(0) != 0, a limit on the address space far above what the process maps, so the
// reserve stays held and only the look is measured; the limit there was comes back at the end.
class LimitForBench {
 public:
  explicit LimitForBench(benchmark::State& state) {
    getrlimit(RLIMIT_AS, &open_);
    if (state.range(0) == 0) return;
    rlimit limit = open_;
    limit.rlim_cur = 1ULL << 46;
    if (setrlimit(RLIMIT_AS, &limit) != 0) state.SkipWithError("no limit could be set");
  }
  ~LimitForBench() { setrlimit(RLIMIT_AS, &open_); }

 private:
  rlimit open_{};
};

void BM_MemoryReserveCheck(benchmark::State& state) {
  const LimitForBench limit(state);
  MemoryReserveStart();
  for (auto _ : state) {
    MemoryReserveCheck();
    benchmark::ClobberMemory();
  }
  if (!MemoryReserveHeld()) state.SkipWithError("the reserve went");
}
BENCHMARK(BM_MemoryReserveCheck)->ArgName("limited")->Arg(0)->Arg(1);

void BM_MemoryRoomFor(benchmark::State& state) {
  const LimitForBench limit(state);
  MemoryReserveStart();
  bool made = true;
  for (auto _ : state) {
    made = MemoryRoomFor(53LL << 20) && made;  // five minutes of stereo
    benchmark::DoNotOptimize(made);
  }
  if (!made) state.SkipWithError("refused far below the limit");
}
BENCHMARK(BM_MemoryRoomFor)->ArgName("limited")->Arg(0)->Arg(1);

}  // namespace
