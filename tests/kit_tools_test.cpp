/*
 * Pins the numeric behaviour of the vector, sine and random helpers, often to exact values, so a
 * change in rounding or draw order shows up as a failure. The random helpers draw from one shared
 * stream, so tests that use it go through a fixture that resets it first. Several of them reset
 * again midway to replay the same draws by another route and compare the results or the end state.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/K_math_tools.h"
#include "kit/K_randomizer.h"
#include "kit/K_vector_tools.h"

namespace {

class RandomStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { K_reset_randomizer(); }
};

TEST(VectorTools, NormalizePerpendicularAndDistances) {
  // A zero vector has no direction, so it must come back as zero, not as NaN from dividing by its
  // length.
  vector_2D_type v{0.0f, 0.0f};
  K_normalize_2D(&v);
  EXPECT_EQ(v.x, 0.0f);
  EXPECT_EQ(v.y, 0.0f);

  v = {3.0f, 4.0f};
  K_normalize_2D(&v);
  EXPECT_FLOAT_EQ(v.x, 0.6f);
  EXPECT_FLOAT_EQ(v.y, 0.8f);

  const vector_2D_type p = K_perpendicular_2D({1.0f, 0.0f});
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(p.y, -1.0f);

  EXPECT_DOUBLE_EQ(K_distance_2D({1, 1}, {4, 5}), 5.0);
  EXPECT_DOUBLE_EQ(K_distance_squared_2D({1, 1}, {4, 5}), 25.0);
  EXPECT_DOUBLE_EQ(K_dot_product_2D({1, 2}, {3, 4}), 11.0);
  const vector_2D_type s = K_scale_2D({1.0f, -2.0f}, 0.1);
  EXPECT_EQ(s.x, 0.1f);  // the scale is rounded to float before multiplying
  EXPECT_EQ(s.y, -0.2f);
}

TEST(MathTools, FastSineStepsAndWraps) {
  K_initialize_math_tools();
  struct Case {
    double radians;
    int entry;
  } cases[] = {{0.0, 0}, {1.0, 15}, {6.3, 0}, {0.0627, 0}, {0.0629, 1}, {-1.0, 85}, {-6.3, 0}, {1e300, 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(K_fast_sine(c.radians), std::sin(c.entry * 0.01 * 6.2831852)) << c.radians;
  }
  EXPECT_NEAR(K_fast_sine(1.0), 0.809, 0.001);
  EXPECT_DOUBLE_EQ(K_fast_sine(NAN), 0.0);
}

TEST_F(RandomStreamTest, RawStreamIsTheClassicGenerator) {
  const int expected[] = {16838, 5758, 10113, 17515, 31051, 5627, 23010, 7419, 16212, 4086};
  for (int value : expected) EXPECT_EQ(K_random_integer(), value);
}

TEST_F(RandomStreamTest, SeedDiscardsDraws) {
  struct Case {
    uint32_t seed;
    // Equals seed / 10 % 1000 in whole numbers: 12345 gives 1234, then 234, so seeds 0 to 9
    // discard nothing.
    int discarded;
  } cases[] = {{0, 0}, {9, 0}, {10, 1}, {12345, 234}, {2345, 234}, {9999, 999}, {4294967295u, 729}};
  for (const Case& c : cases) {
    K_reset_randomizer();
    for (int i = 0; i < c.discarded; i++) K_random_integer();
    const uint32_t expected = K_get_random_state();
    K_reset_randomizer();
    K_initialize_randomizer(c.seed);
    EXPECT_EQ(K_get_random_state(), expected) << c.seed;
  }
}

TEST_F(RandomStreamTest, UnitDrawsStayBelowOne) {
  float largest = 0.0f;
  for (int i = 0; i < 200000; i++) {
    const float u = K_random();
    ASSERT_GE(u, 0.0f);
    ASSERT_LT(u, 1.0f);
    largest = std::max(largest, u);
    const float angle = K_random_angle();
    ASSERT_GE(angle, -180.0f);
    ASSERT_LT(angle, 180.0f);
  }
  // Exact equality works because the stream is repeatable and this many draws reach the top value.
  EXPECT_EQ(largest, 32755.0f / 32756.0f);
}

TEST_F(RandomStreamTest, ChanceBoundsAndOneDrawEach) {
  for (int i = 0; i < 1000; i++) {
    ASSERT_EQ(K_chance(0.0), 0);
    ASSERT_EQ(K_chance(1.0), 1);
  }
  K_reset_randomizer();
  K_chance(0.5);
  K_chance(0.5);
  const uint32_t after_two = K_get_random_state();
  K_reset_randomizer();
  K_random_integer();
  K_random_integer();
  EXPECT_EQ(K_get_random_state(), after_two);
}

TEST_F(RandomStreamTest, DiskPointsStayInsideTheDisk) {
  for (int i = 0; i < 20000; i++) {
    double x = 0.0, y = 0.0;
    K_get_random_location_in_disk(100.0, -50.0, 1600.0, &x, &y);
    ASSERT_LE(std::hypot(x - 100.0, y + 50.0), 1600.0 + 1e-3);
  }
}

TEST_F(RandomStreamTest, DiskTakesAngleThenDistance) {
  const float u1 = K_random();
  const float u2 = K_random();
  K_reset_randomizer();
  double x = 0.0, y = 0.0;
  K_get_random_location_in_disk(0.0, 0.0, 10.0, &x, &y);
  // Narrowed to float as an intermediate step, since the comparisons below are exact.
  const float angle = static_cast<float>(u1 * 6.2831852);
  // The square root spreads points evenly by area; without it they would crowd the centre.
  const float distance = static_cast<float>(std::sqrt(static_cast<double>(u2)) * 10.0);
  EXPECT_EQ(x, distance * std::sin(static_cast<double>(angle)));
  EXPECT_EQ(y, distance * std::cos(static_cast<double>(angle)));
}

}  // namespace
