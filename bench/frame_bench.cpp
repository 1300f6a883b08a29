// One frame of the whole pool through the controller, at 100, 200, 300 and
// 1000 living swimbots, and the headless runner's stretch of frames with its
// statistics samples (its frames per second), from a fresh pool and from
// 1000 living swimbots. The last argument picks how sines and cosines are
// taken (0 the C library one by one, 1 the kernel on the instructions every
// machine has, 2 on four-double registers, 3 on eight-double registers, each
// where the processor runs it), so one run measures them as ratios. BM_FrameOneByOne
// is the frame on the widest sine path with the bodies' parts taken one at a time
// instead of in sixteen-float lanes (the same where the processor has no lanes).
#include <benchmark/benchmark.h>

#include "app/control.h"
#include "bench_pools.h"
#include "kit/float_trig.h"
#include "sim/swimmer_fluid.h"
#include "sim/swimmers.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
constexpr double POPULATION_RADIUS = 1600.0;  // where a random pool's first swimbots are put

// A random pool as the runner starts one, topped up in the same disk until `living` live.
void start_pool_with(int living) {
  bench_pools::start_random_pool_with(WINDOW, living, POPULATION_RADIUS);
}

void BM_Frame(benchmark::State& state) {
  set_float_trig_path(static_cast<FloatTrigPath>(state.range(1)));
  start_pool_with(static_cast<int>(state.range(0)));
  for (int f = 0; f < 100; f++) compute();  // past the first decisions
  for (auto _ : state) compute();
  state.counters["living_at_end"] = get_number_of_swimmers();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Frame)
    ->ArgsProduct({{100, 200, 300, 1000}, {FloatTrigPathLibrary, FloatTrigPathPortable, FloatTrigPathWide, FloatTrigPathWidest}})
    ->Unit(benchmark::kMicrosecond);

void BM_FrameOneByOne(benchmark::State& state) {
  set_float_trig_path(FloatTrigPathWidest);
  use_body_lanes(false);
  start_pool_with(static_cast<int>(state.range(0)));
  for (int f = 0; f < 100; f++) compute();
  for (auto _ : state) compute();
  use_body_lanes(true);
  state.counters["living_at_end"] = get_number_of_swimmers();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FrameOneByOne)->Arg(100)->Arg(300)->Arg(1000)->Unit(benchmark::kMicrosecond);

// 2000 frames from a random pool of the given size, as `tidemere-batch` runs them.
void BM_RunnerStretch(benchmark::State& state) {
  constexpr int FRAMES = 2000;
  set_float_trig_path(static_cast<FloatTrigPath>(state.range(1)));
  for (auto _ : state) {
    state.PauseTiming();
    start_pool_with(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    for (int f = 0; f < FRAMES; f++) compute();
  }
  state.counters["living_at_end"] = get_number_of_swimmers();
  state.SetItemsProcessed(state.iterations() * FRAMES);  // items per second = frames per second
}
BENCHMARK(BM_RunnerStretch)
    ->ArgsProduct({{0, 1000}, {FloatTrigPathLibrary, FloatTrigPathWide, FloatTrigPathWidest}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
