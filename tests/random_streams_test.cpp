#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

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
// has a full period, so wider streams never meet one of them or each other (though the draws, 15
// bits of the state, repeat after 2^31: see DrawsRepeatAfterTwoToTheThirtyOne).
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

// The first `count` draws of a stream.
std::vector<int> draws_of_stream(uint32_t stream, size_t count) {
  K_reset_randomizer();
  K_discard_random_draws(stream);
  std::vector<int> draws(count);
  for (int& draw : draws) draw = K_random_integer();
  K_reset_randomizer();
  return draws;
}

// Where `later`'s first draws appear among `earlier`'s, or -1 when they don't.
long shift_between(const std::vector<int>& earlier, const std::vector<int>& later) {
  const auto found = std::search(earlier.begin(), earlier.end(), later.begin(), later.end());
  return found == earlier.end() ? -1 : found - earlier.begin();
}

// A draw shows 15 bits of the state, and the bits below 31 cycle with period 2^31: streams 2^31
// apart are the same stream, so spread streams use only the first 2^31 places.
TEST(RandomStreams, DrawsRepeatAfterTwoToTheThirtyOne) {
  for (const uint32_t stream : {0u, 12345u, 2000000000u}) {
    EXPECT_EQ(draws_of_stream(stream, 2000), draws_of_stream(static_cast<uint32_t>(stream + K_RANDOM_PERIOD), 2000))
        << stream;
  }
  EXPECT_NE(draws_of_stream(0, 64), draws_of_stream(1u << 30, 64));
}

// Neighbouring replicates of a sweep: with window streams replicate r + 1 replays replicate r one
// draw later; spread streams share no run of draws within a long start of the earlier stream.
TEST(RandomStreams, SpreadReplicatesShareNoShiftedStream) {
  constexpr size_t LOOKED_AT = size_t{1} << 20;  // the earlier replicate's first draws
  constexpr size_t COMPARED = 32;                // the later replicate's first draws
  struct case_type {
    uint32_t first, replicates, later;
  };
  for (const case_type c : {case_type{0, 2, 1}, case_type{0, 3, 2}, case_type{990, 1000, 1},
                            case_type{7, 1000, 999}}) {
    const uint32_t earlier_stream = K_spread_stream(c.first, c.later - 1, c.replicates);
    const uint32_t later_stream = K_spread_stream(c.first, c.later, c.replicates);
    ASSERT_GE(K_spread_stream_spacing(c.replicates), LOOKED_AT + COMPARED);
    const std::vector<int> earlier = draws_of_stream(earlier_stream, LOOKED_AT);
    const std::vector<int> later = draws_of_stream(later_stream, COMPARED);
    EXPECT_EQ(shift_between(earlier, later), -1)
        << c.replicates << " replicates from " << c.first << ": replicate " << c.later << " replays replicate "
        << c.later - 1;
    EXPECT_EQ(shift_between(draws_of_stream(later_stream, LOOKED_AT), draws_of_stream(earlier_stream, COMPARED)), -1);
  }
  // The window's neighbours are the same draws one place apart, which the search finds.
  EXPECT_EQ(shift_between(draws_of_stream(5, LOOKED_AT), draws_of_stream(6, COMPARED)), 1);
  // Spread starts are the nested halves, quarters, ... of the period.
  EXPECT_EQ(K_spread_stream(0, 1, 2), 1u << 30);
  EXPECT_EQ(K_spread_stream(0, 1, 3), 1u << 29);
  EXPECT_EQ(K_spread_stream(0, 2, 4), K_spread_stream(0, 1, 2));
  EXPECT_EQ(K_spread_stream(100, 1, 1), 100u);
  EXPECT_EQ(K_spread_stream(5, 3, 4), 5u + 3u * (1u << 29));
  EXPECT_EQ(K_spread_stream((1u << 31) - 1, 1, 2), (1u << 30) - 1) << "wraps at the period";
}

}  // namespace
