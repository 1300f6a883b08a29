// The drawing primitives that run every frame: clearing the back buffer,
// many short lines (swimbot parts) and small filled polygons.
#include <benchmark/benchmark.h>

#include <cmath>

#include "kit/K_graphics_library.h"

namespace {

constexpr int BUFFER_SIZE = 1000;
constexpr int NUM_LINES = 15000;
constexpr int NUM_POLYGONS = 1000;

// Called first by each benchmark, since the buffer, view, colour and line width are state inside
// the library. The view puts 8000 units on 1000 pixels, so 8 units make a pixel.
void start_graphics() {
  initialize_K_graphics_library();
  ginit({BUFFER_SIZE, BUFFER_SIZE});
  ortho2(-4000, 4000, -4000, 4000);  // a pool-sized view, as the microscope sets it
}

// Deterministic scatter over the view.
double scatter(int i, int salt) { return std::fmod(i * 7919.0 + salt * 104729.0, 7600.0) - 3800.0; }

void BM_ClearBuffer(benchmark::State& state) {
  start_graphics();
  color(27);
  for (auto _ : state) {
    clear();
    // Marks a pixel as used, so the compiler cannot drop the drawing being timed.
    benchmark::DoNotOptimize(K_get_back_buffer().pixels[0]);
  }
  // Items are pixels here, a million per iteration.
  state.SetItemsProcessed(state.iterations() * BUFFER_SIZE * BUFFER_SIZE);
}
BENCHMARK(BM_ClearBuffer)->Unit(benchmark::kMicrosecond);

void BM_ShortLines(benchmark::State& state) {
  start_graphics();
  linewidth(static_cast<float>(state.range(0)));
  // Worked out before the timed loop, so the sines and the scatter are not measured. The four
  // arrays take 480,000 bytes of stack.
  double start_x[NUM_LINES], start_y[NUM_LINES], end_x[NUM_LINES], end_y[NUM_LINES];
  for (int i = 0; i < NUM_LINES; i++) {
    // Starts lie within 3800 of the centre, so an end at most 80 further stays inside the view's
    // 4000.
    start_x[i] = scatter(i, 1);
    start_y[i] = scatter(i, 2);
    const double angle = i * 0.37;
    end_x[i] = start_x[i] + 80 * std::sin(angle);  // about 10 pixels long
    end_y[i] = start_y[i] + 80 * std::cos(angle);
  }
  for (auto _ : state) {
    for (int i = 0; i < NUM_LINES; i++) {
      color(8 + i % 6);
      move2(start_x[i], start_y[i]);
      draw2(end_x[i], end_y[i]);
    }
    benchmark::DoNotOptimize(K_get_back_buffer().pixels[0]);
  }
  // The width outlasts this function, so the 2 of the second run must not reach later benchmarks.
  linewidth(1.0f);
  state.SetItemsProcessed(state.iterations() * NUM_LINES);
}
BENCHMARK(BM_ShortLines)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_SmallPolygons(benchmark::State& state) {
  start_graphics();
  vector_2D_type shapes[NUM_POLYGONS][8];
  for (int i = 0; i < NUM_POLYGONS; i++) {
    for (int p = 0; p < 8; p++) {
      // Eighths of a turn in radians. Odd corners lie 80 units out and even ones 40, which makes
      // the outline concave.
      const double angle = p * 0.785398;
      const double radius = 40 + 40 * (p % 2);  // a star about 10 pixels across
      shapes[i][p] = {static_cast<float>(scatter(i, 3) + radius * std::sin(angle)),
                      static_cast<float>(scatter(i, 4) + radius * std::cos(angle))};
    }
  }
  for (auto _ : state) {
    for (int i = 0; i < NUM_POLYGONS; i++) {
      color(8 + i % 6);
      polygon(shapes[i], 8);
    }
    benchmark::DoNotOptimize(K_get_back_buffer().pixels[0]);
  }
  state.SetItemsProcessed(state.iterations() * NUM_POLYGONS);
}
BENCHMARK(BM_SmallPolygons)->Unit(benchmark::kMicrosecond);

void BM_TextLine(benchmark::State& state) {
  start_graphics();
  // Replaces the pool view with a unit square; the last of the 40 rows sits at 0.956, still inside
  // it.
  ortho2(0, 1, 0, 1);
  color(1);
  for (auto _ : state) {
    for (int row = 0; row < 40; row++) {
      cmov2(0.02, 0.02 + row * 0.024);
      charstr("Swimbots: 200  Food: 1500  Energy: 35000  Time: 123456");
    }
    benchmark::DoNotOptimize(K_get_back_buffer().pixels[0]);
  }
}
BENCHMARK(BM_TextLine)->Unit(benchmark::kMicrosecond);

}  // namespace
