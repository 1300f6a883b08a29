// The window's turns at max speed with a real clock and no window: frames per
// second of a 1000-swimbot pool on a 1000 x 1000 picture, in the start-up view
// of a pool spread as the runner spreads it and in the closest view of a crowd
// of all 1000, with the frames computed beside the picture (two threads) or
// before it (one). The presenter copies the picture into a 32-bit image, as a
// window without graphics hardware does. Each repetition runs two seconds of
// turns from the same start; the counters are per second of the clock. Run
// it several times for medians (the two ways alternate within each run). The
// parts of the picture on the main thread are timed apart as well.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <thread>
#include <vector>

#include "app/control.h"
#include "app/time_controls.h"
#include "bench_pools.h"
#include "kit/K_host_services.h"
#include "observe/microscope.h"

namespace {

const K_window_type WINDOW = {1000, 1000};
constexpr int LIVING = 1000;
constexpr double SECONDS = 2.0;

using bench_clock = std::chrono::steady_clock;
const bench_clock::time_point clock_start = bench_clock::now();

uint32_t milliseconds_now() {
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(bench_clock::now() - clock_start).count());
}

void sleep_for(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

std::vector<uint32_t> window_image(static_cast<size_t>(WINDOW.width) * WINDOW.height);
int pictures = 0;

void present(const K_back_buffer_type& b) {
  for (int y = 0; y < b.height; y++) {
    const uint16_t* row = b.pixels + static_cast<size_t>(y) * (b.pitch / 2);
    uint32_t* out = window_image.data() + static_cast<size_t>(y) * WINDOW.width;
    for (int x = 0; x < b.width; x++) {
      const uint32_t p = row[x];
      out[x] = ((p & 0x7C00u) << 9) | ((p & 0x03E0u) << 6) | ((p & 0x001Fu) << 3);
    }
  }
  pictures++;
}

// The start-up view (size 0) or a square of the given size around the pool's centre, held still.
void look_at(double size) {
  if (size == 0.0) return;
  bench_pools::hold_view_on(static_cast<float>(size), {0.0f, 0.0f});
}

// range(0): 1 beside the picture, 0 on one thread.
void run_at_max(benchmark::State& state, double population_radius, double view_size) {
  const bool beside = state.range(0) != 0;
  double frames = 0.0;
  double turns = 0.0;
  double seconds = 0.0;
  double cpu_seconds = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    bench_pools::start_random_pool_with(WINDOW, LIVING, population_radius);
    look_at(view_size);
    set_frames_beside_picture(beside);
    while (time_controls_record().speed_level < SPEED_LEVEL_MAX) double_speed();
    const K_host_services_type previous = K_install_host_services({milliseconds_now, sleep_for, nullptr, present, nullptr});
    pictures = 0;
    state.ResumeTiming();
    const uint32_t first_frame = get_simulation_time();
    const std::clock_t first_cpu = std::clock();
    const bench_clock::time_point start = bench_clock::now();
    std::chrono::duration<double> elapsed{0.0};
    while (elapsed.count() < SECONDS) {
      run_turn(WINDOW);
      elapsed = bench_clock::now() - start;
    }
    frames += get_simulation_time() - first_frame;
    turns += pictures;
    seconds += elapsed.count();
    cpu_seconds += static_cast<double>(std::clock() - first_cpu) / CLOCKS_PER_SEC;
    K_install_host_services(previous);
  }
  state.counters["frames_per_second"] = frames / seconds;
  state.counters["pictures_per_second"] = turns / seconds;
  // Both threads' processor time over the clock's: how much of the machine the turns got.
  state.counters["cores_used"] = cpu_seconds / seconds;
}

// The parts of a turn's picture on the main thread: range(0) 0 draws the window
// directly (one thread's picture), 1 records it (the part before the worker
// starts), 2 replays the recording (the part beside the worker).
void picture_parts(benchmark::State& state, double population_radius, double view_size) {
  bench_pools::start_random_pool_with(WINDOW, LIVING, population_radius);
  for (int f = 0; f < 100; f++) compute_frame();
  look_at(view_size);
  K_start_recording();
  show_window(WINDOW);
  K_stop_recording();
  for (auto _ : state) {
    switch (state.range(0)) {
      case 0:
        show_window(WINDOW);
        break;
      case 1:
        K_start_recording();
        show_window(WINDOW);
        K_stop_recording();
        break;
      default:
        K_replay_recording();
        break;
    }
  }
  state.counters["commands"] = K_recorded_display_list().commands;
}

void BM_PictureStartUpView(benchmark::State& state) { picture_parts(state, 1600.0, 0.0); }
BENCHMARK(BM_PictureStartUpView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_PictureCrowdClosestView(benchmark::State& state) { picture_parts(state, 180.0, 400.0); }
BENCHMARK(BM_PictureCrowdClosestView)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);

void BM_MaxSpeedStartUpView(benchmark::State& state) { run_at_max(state, 1600.0, 0.0); }
BENCHMARK(BM_MaxSpeedStartUpView)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_MaxSpeedCrowdClosestView(benchmark::State& state) { run_at_max(state, 180.0, 400.0); }
BENCHMARK(BM_MaxSpeedCrowdClosestView)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
