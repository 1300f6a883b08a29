// One picture of the scene (water, pool, food, annotations, swimbots) of a
// 1000-swimbot pool on a 1000 x 1000 window, at each level of detail and in
// the global view: the pool as the runner spreads it, and a crowd of all 1000
// inside the closest view.
#include <benchmark/benchmark.h>

#include "app/control.h"
#include "bench_pools.h"
#include "observe/microscope.h"
#include "render/show_swimmers.h"
#include "sim/swimmers.h"

namespace {

const K_window_type WINDOW = {1000, 1000};
constexpr int LIVING = 1000;

// A random pool as the runner starts one, topped up in a disk of the given radius until
// 1000 live, then run 100 frames so that they swim, chase and eat.
void start_pool(double radius) {
  bench_pools::start_random_pool_with(WINDOW, LIVING, radius);
  for (int f = 0; f < 100; f++) compute();
}

// View sizes whose zoom measure on 1000 pixels picks each level: 400 (20000,
// very close), 2000 (4000, close), 8000 (1000, far); 0 for the global view.
void look_at(double size, vector_2D_type center) {
  set_global_view_of_microscope(size == 0.0 ? 1 : 0);
  bench_pools::hold_view_on(static_cast<float>(size), center);
}

// Living swimbots that pass the culling of the projected view.
int swimbots_in_view() {
  rectangle_type view;
  get_microscope_projected_view(&view);
  int n = 0;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& r = swimmer_record(s);
    const float reach = r.sum_lengths;
    n += r.alive && view.left - reach < r.position.x && r.position.x < view.right + reach &&
         view.bottom - reach < r.position.y && r.position.y < view.top + reach;
  }
  return n;
}

// A 32-bit FNV-1a hash of the back buffer's pixels: the same picture on two builds gives the same number.
double picture_hash() {
  const K_back_buffer_type b = K_get_back_buffer();
  uint32_t h = 2166136261u;
  for (int y = 0; y < b.height; y++) {
    const uint16_t* row = b.pixels + static_cast<size_t>(y) * (b.pitch / 2);
    for (int x = 0; x < b.width; x++) h = (h ^ row[x]) * 16777619u;
  }
  return h;
}

void run_scene(benchmark::State& state, double population_radius) {
  start_pool(population_radius);
  const double size = static_cast<double>(state.range(0));
  look_at(size, vector_2D_type{0.0f, 0.0f});  // the middle of the population
  for (auto _ : state) show_scene();
  state.counters["zoom"] = swimmer_zoom_measure();
  state.counters["in_view"] = swimbots_in_view();
  state.counters["picture"] = picture_hash();
}

void BM_SceneSpreadPool(benchmark::State& state) { run_scene(state, 1600.0); }
BENCHMARK(BM_SceneSpreadPool)->Arg(400)->Arg(2000)->Arg(8000)->Arg(0)->Unit(benchmark::kMicrosecond);

// All 1000 within about 200 units of the centre: every one is drawn in the closest view.
void BM_SceneCrowd(benchmark::State& state) { run_scene(state, 180.0); }
BENCHMARK(BM_SceneCrowd)->Arg(400)->Arg(2000)->Arg(8000)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
