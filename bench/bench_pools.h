// Pools for the benchmarks, started as the headless runner starts one.
#pragma once

#include "app/control.h"
#include "observe/microscope.h"
#include "sim/swimmers.h"

namespace bench_pools {

// A random pool as the runner starts one on this window, topped up with full-grown
// swimbots of random genomes in a disk of the given radius around the pool's centre
// until `living` live (or no slot is free).
inline void start_random_pool_with(K_window_type window, int living, double radius) {
  start_up(window, 4242, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  crowd_pool_with_random_swimbots(living, radius);
}

// The microscope held still on a square `size` across around `center` (size 0 keeps
// the size it has), tracking nothing, so every picture of a benchmark sees the same place.
inline void hold_view_on(float size, vector_2D_type center) {
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  microscope_type m;
  get_microscope_data_for_saving_file(&m);
  if (size > 0.0f) m.size = size;
  m.center = center;
  m.velocity = {0.0f, 0.0f};
  m.zoom_velocity = 0.0f;
  m.timer = 0;
  set_microscope_data(m);
  compute_microscope();
}

}  // namespace bench_pools
