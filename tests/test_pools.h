// Small pools for tests, built through the modules' own functions and without a window:
// a pool with no food or swimbots to place swimbots in by hand, the start-up pool, and
// one frame of the simulation in the program's order.
#pragma once

#include <cstdint>

#include "kit/K_randomizer.h"
#include "observe/stats.h"
#include "sim/designer_genes.h"
#include "sim/embryology.h"
#include "sim/food.h"
#include "sim/genetics.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace test_pools {

// The random stream at its start, the pool at 35000 with both walls in their starting
// places, no food bits and no living swimbots.
inline void start_empty_pool() {
  K_reset_randomizer();
  initialize_pond();
  initialize_food_pond_world();
  clear_food();
  initialize_swimmer_pond_world();
  clear_swimmers();
}

// The pool the program starts with when no pool file is restored: 200 swimbots of the
// given kind, the rest of the energy poured into food, statistics started at time 0
// (after the swimbots, as the program does: they note the criterion the new pool resets).
inline void start_new_pool(SwimmerInitialization kind = SWIMMER_INITIALIZATION_RANDOM) {
  K_reset_randomizer();
  initialize_pond();
  initialize_swimmer_pond_world();
  initialize_food_pond_world();
  initialize_all_swimmers(kind);
  initialize_food();
  initialize_statistics(0);
}

// One frame after the time has been advanced: pool, swimbots in slot order, food, statistics.
inline void step_frame(uint32_t time) {
  compute_pond();
  compute_all_swimmers();
  compute_food();
  compute_statistics(time);
}

inline swimmer_type swimmer(int s) {
  swimmer_type record;
  get_swimmer_data(s, &record);
  return record;
}

// Changes a living record in place: edit(record&).
template <typename Edit>
void edit_swimmer(int s, Edit edit) {
  swimmer_type record;
  get_swimmer_data(s, &record);
  edit(record);
  set_swimmer_data(s, record);
}

inline dna_type froggy_dna() {
  dna_type dna;
  get_froggy_genes(&dna);
  return dna;
}

// The first random genome that grows a body of exactly `num_parts` parts.
inline dna_type random_dna_with_parts(int num_parts) {
  swimmer_type trial{};
  for (;;) {
    randomize_genes(&trial.dna);
    generate_phenotype_from_genotype(&trial, PHENOTYPE_SCHEME_GROWTH);
    if (trial.num_parts == num_parts) return trial.dna;
  }
}

// Brings the lowest free slot to life with this genome at a pool point, at the given age and
// energy, its body laid out and at rest (no part moved since the previous frame). The pool's
// energy is not touched. Returns the slot, or -1 when the table is full.
inline int add_swimmer(const dna_type& dna, vector_2D_type position, uint32_t age = 2000, float energy = 100.0f,
                       float orientation = 0.0f) {
  const int s = reincarnate_dead_swimmer();
  if (s == -1) return -1;
  edit_swimmer(s, [&](swimmer_type& r) { r.dna = dna; });
  a_swimmer_is_born(s, position.x, position.y, orientation, energy);
  edit_swimmer(s, [&](swimmer_type& r) { r.age = age; });
  compute_anatomy(s);
  compute_anatomy(s);  // the second layout equals the first, so the parts have no velocity
  return s;
}

// Makes slots 0 to count - 1 hold living swimbots of one genome on a grid of spacing 10
// around `center` (adds to whatever already lives).
inline void fill_swimmers(int count, const dna_type& dna, vector_2D_type center = {1000.0f, 1000.0f}) {
  while (get_number_of_swimmers() < count) {
    const int n = get_number_of_swimmers();
    add_swimmer(dna, {center.x + 10.0f * static_cast<float>(n % 40), center.y + 10.0f * static_cast<float>(n / 40)});
  }
}

}  // namespace test_pools
