// The one random stream of the program: a linear congruential generator with
// the C library's constants, implemented here so a seed gives the same run on
// every machine.
#pragma once

#include <cstdint>

// Discards (seed mod 10000) / 10 draws: 0 to 999.
void K_initialize_randomizer(uint32_t seed);
// Discards `count` draws at once (the generator jumps ahead), so any of its 2^32 states can start a run.
void K_discard_random_draws(uint32_t count);
// The draws repeat after 2^31 of them: a draw shows the state's bits 16 to 30, and bits 0 to 30 cycle
// with that period, so discarding N and N + 2^31 draws gives the same stream. There are 2^31 streams.
constexpr uint64_t K_RANDOM_PERIOD = uint64_t{1} << 31;
// Streams spread evenly over the period, for runs that must not share draws: stream `index` of
// `count` starts at first + index x spacing (mod 2^31), the spacing being the largest power of two
// that fits `count` times into the period. Each has `spacing` draws before the next one's start,
// and the starts of fewer streams are among those of more.
uint64_t K_spread_stream_spacing(uint32_t count);
uint32_t K_spread_stream(uint32_t first, uint32_t index, uint32_t count);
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
