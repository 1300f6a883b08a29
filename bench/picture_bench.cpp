// Pictures as the headless runner makes them: a film's picture (the scene of a
// crowded pool in the closest view at 1000 x 1000, drawn and encoded) and a
// snapshot (the scene at 2000 x 2000 of a pool as the runner spreads it). The
// encoded bytes go into memory, so the disk is not measured.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "app/control.h"
#include "bench_pools.h"
#include "kit/K_png.h"
#include "observe/microscope.h"

namespace {

constexpr int LIVING = 1000;

struct memory_sink_type {
  std::vector<uint8_t> bytes;
  size_t size;
};

bool keep_bytes(void* context, const uint8_t* data, size_t size) {
  memory_sink_type* sink = static_cast<memory_sink_type*>(context);
  if (sink->size + size > sink->bytes.size()) sink->bytes.resize((sink->size + size) * 2);
  std::memcpy(sink->bytes.data() + sink->size, data, size);
  sink->size += size;
  return true;
}

void start_pool(K_window_type window, double radius, float view_size) {
  bench_pools::start_random_pool_with(window, LIVING, radius);
  for (int f = 0; f < 100; f++) compute();
  set_global_view_of_microscope(0);
  bench_pools::hold_view_on(view_size, {0.0f, 0.0f});
}

// One picture per iteration: the scene drawn and encoded at the given compression.
void run_pictures(benchmark::State& state, K_png_compression compression) {
  memory_sink_type sink = {std::vector<uint8_t>(1 << 20), 0};
  for (auto _ : state) {
    show_scene();
    sink.size = 0;
    if (!K_encode_png(K_get_back_buffer(), 1, keep_bytes, &sink, compression)) state.SkipWithError("not encoded");
  }
  state.counters["bytes"] = static_cast<double>(sink.size);
}

const K_png_compression COMPRESSIONS[] = {K_PNG_STANDARD, K_PNG_FAST, K_PNG_SMALLEST};

// All 1000 within about 200 units of the centre, seen from 400 units across.
void BM_MoviePicture(benchmark::State& state) {
  start_pool({1000, 1000}, 180.0, 400.0f);
  run_pictures(state, COMPRESSIONS[state.range(0)]);
}
BENCHMARK(BM_MoviePicture)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The pool as the runner spreads it, 2000 units across.
void BM_Snapshot(benchmark::State& state) {
  start_pool({2000, 2000}, 1600.0, 2000.0f);
  run_pictures(state, COMPRESSIONS[state.range(0)]);
}
BENCHMARK(BM_Snapshot)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
