// The one random stream of the program: a linear congruential generator with
// the C library's constants, implemented here so a seed gives the same run on
// every machine.
#pragma once

#include <cstdint>

// Discards (seed mod 10000) / 10 draws: 0 to 999.
void K_initialize_randomizer(uint32_t seed);
// Discards `count` draws at once (the generator jumps ahead), so any of its 2^32 states can start a run.
void K_discard_random_draws(uint32_t count);
float K_random();        // in [0, 32755/32756]; the stream's raw value mod 32756, / 32756
float K_random_angle();  // degrees in [-180, 180)
int K_chance(double probability);  // 1 when one draw is below the probability, else 0
// A point spread uniformly over the disk: the angle is drawn first, then the distance.
void K_get_random_location_in_disk(double x_center, double y_center, double radius, double* x, double* y);

// The generator's raw draw, 0 to 32767, as the C library's rand gives it.
int K_random_integer();
// Puts the stream back to its state at program start (1), for a fresh run in the same process.
void K_reset_randomizer();
// The generator's state, so tools and tests can check that two runs drew alike.
uint32_t K_get_random_state();
