// The water's push on a body gives the same floats on the lanes as part by part: over
// bodies of every size with random trees and motions, over the edge cases (a part at
// the body's very position, a still part, signed zeros, motions too small or too large
// for their squares), and over a whole saved pool.
#include "sim/swimmer_fluid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "pool_hash_scenarios.h"

namespace {

uint32_t bits(float value) {
  uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

// The same float, or both not a number (which of two a sum passes on is the compiler's choice).
bool same(float a, float b) { return bits(a) == bits(b) || (std::isnan(a) && std::isnan(b)); }

class SwimmerFluidTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!body_lanes_available()) GTEST_SKIP() << "the processor has no sixteen-float registers";
  }
  void TearDown() override { use_body_lanes(true); }

  // Pushes a copy of the body each way and compares what changed.
  static void expect_same_push(const swimmer_type& body, float swim_cost, const char* what) {
    static swimmer_type one_by_one;
    static swimmer_type lanes;
    one_by_one = body;
    lanes = body;
    const float lost_one_by_one = push_body_by_water_one_by_one(&one_by_one, swim_cost);
    use_body_lanes(true);
    const float lost_lanes = push_body_by_water(&lanes, swim_cost);
    EXPECT_TRUE(same(lost_lanes, lost_one_by_one)) << what << ": lost " << lost_lanes << " for " << lost_one_by_one;
    EXPECT_TRUE(same(lanes.energy, one_by_one.energy)) << what << ": energy " << lanes.energy << " for "
                                                       << one_by_one.energy;
    EXPECT_TRUE(same(lanes.velocity.x, one_by_one.velocity.x)) << what << ": velocity x";
    EXPECT_TRUE(same(lanes.velocity.y, one_by_one.velocity.y)) << what << ": velocity y";
    EXPECT_TRUE(same(lanes.spin, one_by_one.spin)) << what << ": spin " << lanes.spin << " for " << one_by_one.spin;
  }
};

// A body of num_parts parts, each hanging from a random earlier one, moving at random.
// The parts it does not have hold values no body has, which must not count.
void random_body(std::mt19937* random, int num_parts, swimmer_type* body) {
  std::uniform_real_distribution<float> place(-4000.0f, 4000.0f);
  std::uniform_real_distribution<float> step(-3.0f, 3.0f);
  std::uniform_real_distribution<float> length(MIN_SWIMMER_PART_LENGTH, MAX_SWIMMER_PART_LENGTH);
  *body = {};
  body->num_parts = num_parts;
  body->position = {place(*random), place(*random)};
  body->energy = 50.0f + step(*random);
  body->velocity = {step(*random), step(*random)};
  body->spin = step(*random);
  body->part[ROOT_PART].end = {body->position.x + step(*random), body->position.y + step(*random)};
  body->sum_lengths = 0.0f;
  for (int p = 1; p <= MAX_SWIMMER_PARTS; p++) {
    part_type& part = body->part[p];
    if (p > num_parts) {
      part.root = 1000 + p;
      part.length = 0.0f;
      part.mid = part.end = part.old_mid = {std::numeric_limits<float>::quiet_NaN(), -1e38f};
      continue;
    }
    part.root = std::uniform_int_distribution<int>(0, p - 1)(*random);
    part.length = length(*random);
    body->sum_lengths += part.length;
    part.end = {body->position.x + 20.0f * step(*random), body->position.y + 20.0f * step(*random)};
    part.mid = {body->position.x + 10.0f * step(*random), body->position.y + 10.0f * step(*random)};
    part.old_mid = {part.mid.x - step(*random), part.mid.y - step(*random)};
    part.old_end = part.end;
  }
}

TEST_F(SwimmerFluidTest, RandomBodiesOfEverySizeArePushedAlike) {
  std::mt19937 random(20261216);
  static swimmer_type body;
  for (int round = 0; round < 3000 && !HasFailure(); round++) {
    for (int num_parts = 1; num_parts <= MAX_SWIMMER_PARTS; num_parts++) {
      random_body(&random, num_parts, &body);
      expect_same_push(body, 0.01f * static_cast<float>(round % 7), "random body");
    }
  }
}

TEST_F(SwimmerFluidTest, EdgeMotionsArePushedAlike) {
  struct edge_case {
    const char* what;
    void (*shape)(swimmer_type* body);
  };
  const edge_case cases[] = {
      {"a part's mid at the body's position", [](swimmer_type* b) { b->part[3].mid = b->position; }},
      {"every mid at the position, still",
       [](swimmer_type* b) {
         for (int p = 1; p <= b->num_parts; p++) b->part[p].mid = b->part[p].old_mid = b->position;
       }},
      {"signed zeros",
       [](swimmer_type* b) {
         b->position = {-0.0f, 0.0f};
         b->part[ROOT_PART].end = {0.0f, -0.0f};
         for (int p = 1; p <= b->num_parts; p++) {
           b->part[p].mid = {0.0f, -0.0f};
           b->part[p].old_mid = {-0.0f, 0.0f};
           b->part[p].end = {-0.0f, -0.0f};
         }
         b->velocity = {-0.0f, -0.0f};
         b->spin = -0.0f;
       }},
      {"offsets whose squares underflow",
       [](swimmer_type* b) {
         b->position = {0.0f, 0.0f};
         for (int p = 1; p <= b->num_parts; p++) b->part[p].mid = {1e-40f * static_cast<float>(p), -1e-42f};
       }},
      {"offsets whose squares overflow",
       [](swimmer_type* b) {
         for (int p = 1; p <= b->num_parts; p++) b->part[p].mid = {3e38f, -2e38f * static_cast<float>(p % 2)};
       }},
      {"a part moving at no speed across a huge stroke",
       [](swimmer_type* b) {
         b->part[2].old_mid = b->part[2].mid;
         b->part[5].end = {1e30f, -1e30f};
       }},
      {"not a number in one part's motion",
       [](swimmer_type* b) { b->part[4].old_mid.x = std::numeric_limits<float>::quiet_NaN(); }},
      {"no energy left", [](swimmer_type* b) { b->energy = 0.0f; }},
  };
  std::mt19937 random(7);
  static swimmer_type body;
  for (const edge_case& c : cases) {
    for (int num_parts : {5, 6, 11, MAX_SWIMMER_PARTS}) {
      random_body(&random, num_parts, &body);
      c.shape(&body);
      expect_same_push(body, 0.02f, c.what);
    }
  }
}

// A whole run through the frame: the saved pool is byte for byte the same either way.
TEST_F(SwimmerFluidTest, PoolRunsTheSameWithTheLanesOnOrOff) {
  use_body_lanes(false);
  const pool_hash_scenarios::saved_pool_type without_lanes =
      pool_hash_scenarios::run_and_save_pool(SWIMMER_INITIALIZATION_RANDOM);
  use_body_lanes(true);
  const pool_hash_scenarios::saved_pool_type with_lanes =
      pool_hash_scenarios::run_and_save_pool(SWIMMER_INITIALIZATION_RANDOM);
  ASSERT_TRUE(without_lanes.saved && with_lanes.saved);
  EXPECT_EQ(pool_hash_scenarios::fnv1a_64(with_lanes.bytes), pool_hash_scenarios::fnv1a_64(without_lanes.bytes));
}

}  // namespace
