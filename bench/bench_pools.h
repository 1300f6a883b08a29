// Pools for the benchmarks, started as the headless runner starts one.
#pragma once

#include "app/control.h"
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

}  // namespace bench_pools
