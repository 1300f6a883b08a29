#include <gtest/gtest.h>

#include <cstdint>

#include "kit/K_randomizer.h"

namespace {

// Jumping ahead lands where as many single draws land, from the start and from anywhere later.
TEST(RandomStreams, DiscardingJumpsToWhereSingleDrawsLead) {
  for (const uint32_t start : {0u, 1u, 777u}) {
    for (const uint32_t count : {0u, 1u, 2u, 3u, 999u, 1000u, 65536u, 123457u}) {
      K_reset_randomizer();
      for (uint32_t i = 0; i < start; i++) K_random_integer();
      const uint32_t from = K_get_random_state();
      for (uint32_t i = 0; i < count; i++) K_random_integer();
      const uint32_t stepped = K_get_random_state();
      K_reset_randomizer();
      for (uint32_t i = 0; i < start; i++) K_random_integer();
      ASSERT_EQ(K_get_random_state(), from);
      K_discard_random_draws(count);
      EXPECT_EQ(K_get_random_state(), stepped) << "start " << start << ", count " << count;
    }
  }
}

// The window's seeds are streams 0 to 999 (seed S skips (S mod 10000) / 10 draws); the generator
// has a full period, so wider streams never meet one of them or each other.
TEST(RandomStreams, WindowSeedsAreTheFirstThousandStreams) {
  for (const uint32_t seed : {0u, 9u, 10u, 1009u, 10005u, 99990u, 4294967295u}) {
    K_reset_randomizer();
    K_initialize_randomizer(seed);
    const uint32_t seeded = K_get_random_state();
    K_reset_randomizer();
    K_discard_random_draws((seed % 10000u) / 10u);
    EXPECT_EQ(K_get_random_state(), seeded) << seed;
  }
  K_reset_randomizer();
  K_discard_random_draws(4294967295u);
  K_random_integer();
  EXPECT_EQ(K_get_random_state(), 1u) << "2^32 draws come back to the start state";
  K_reset_randomizer();
}

}  // namespace
