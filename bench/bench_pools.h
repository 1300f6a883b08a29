// Pools for the benchmarks, started as the headless runner starts one.
#pragma once

#include "app/control.h"
#include "kit/K_randomizer.h"
#include "sim/genetics.h"
#include "sim/swimmers.h"

namespace bench_pools {

// A random pool as the runner starts one on this window, topped up with full-grown
// swimbots of random genomes in a disk of the given radius around the pool's centre
// until `living` live (or no slot is free).
inline void start_random_pool_with(K_window_type window, int living, double radius) {
  start_up(window, 4242, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  dna_type dna;
  while (get_number_of_swimmers() < living) {
    randomize_genes(&dna);
    double x = 0.0;
    double y = 0.0;
    K_get_random_location_in_disk(0.0, 0.0, radius, &x, &y);
    int born = -1;
    if (!a_swimmer_is_born_from_genome(&born, dna, {static_cast<float>(x), static_cast<float>(y)})) break;
  }
}

}  // namespace bench_pools
