// state = state * 1103515245 + 12345 (mod 2^32); a draw is bits 16 to 30.
// The stream starts at 1 and is never reseeded: seeding only discards draws.
#include "kit/K_randomizer.h"

#include <cmath>

namespace {

// The run's one stream: K_reset_randomizer puts it back to its start.
struct random_stream_state {
  uint32_t state;
};

random_stream_state stream = {1};

constexpr uint32_t MULTIPLIER = 1103515245u;
constexpr uint32_t INCREMENT = 12345u;

constexpr float RANDOM_DIVISOR = 32756.0f;
constexpr double FULL_TURN = 6.2831852;

}  // namespace

int K_random_integer() {
  stream.state = stream.state * MULTIPLIER + INCREMENT;
  return static_cast<int>((stream.state >> 16) & 0x7FFFu);
}

void K_reset_randomizer() { stream.state = 1; }

uint32_t K_get_random_state() { return stream.state; }

void K_initialize_randomizer(uint32_t seed) {
  const uint32_t discards = (seed % 10000u) / 10u;
  for (uint32_t i = 0; i < discards; i++) K_random_integer();
}

void K_discard_random_draws(uint32_t count) {
  // One draw is x -> a x + c; 2^k draws are x -> a_k x + c_k, found by squaring.
  uint32_t a = MULTIPLIER;
  uint32_t c = INCREMENT;
  uint32_t total_a = 1;
  uint32_t total_c = 0;
  for (; count != 0; count >>= 1) {
    if ((count & 1u) != 0) {
      total_a *= a;
      total_c = total_c * a + c;
    }
    c *= a + 1u;
    a *= a;
  }
  stream.state = stream.state * total_a + total_c;
}

uint64_t K_spread_stream_spacing(uint32_t count) {
  uint64_t spacing = K_RANDOM_PERIOD;
  while (spacing > 1 && spacing * count > K_RANDOM_PERIOD) spacing /= 2;
  return spacing;
}

uint32_t K_spread_stream(uint32_t first, uint32_t index, uint32_t count) {
  return static_cast<uint32_t>((first + K_spread_stream_spacing(count) * index) % K_RANDOM_PERIOD);
}

float K_random() {
  return static_cast<float>(K_random_integer() % 32756) / RANDOM_DIVISOR;
}

float K_random_angle() { return static_cast<float>(K_random() * 360.0 - 180.0); }

int K_chance(double probability) { return K_random() < probability ? 1 : 0; }

void K_get_random_location_in_disk(double x_center, double y_center, double radius, double* x, double* y) {
  // The root, sine and cosine are taken in double precision, not the float overloads.
  const float angle = static_cast<float>(K_random() * FULL_TURN);
  const float distance = static_cast<float>(std::sqrt(static_cast<double>(K_random())) * radius);
  *x = x_center + distance * std::sin(static_cast<double>(angle));
  *y = y_center + distance * std::cos(static_cast<double>(angle));
}
