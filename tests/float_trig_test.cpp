// Sines and cosines four or eight at a time must give exactly the C library's floats on
// every path: on the hard cases (near multiples of pi/2, signed zeros, huge and
// non-finite angles) and over a large sweep of float angles.
#include "kit/float_trig.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

uint32_t bits(float value) {
  uint32_t b;
  std::memcpy(&b, &value, sizeof b);
  return b;
}

float from_bits(uint32_t b) {
  float value;
  std::memcpy(&value, &b, sizeof value);
  return value;
}

const FloatTrigPath PATHS[] = {FloatTrigPathLibrary, FloatTrigPathPortable, FloatTrigPathWide, FloatTrigPathWidest};

class FloatTrigTest : public ::testing::Test {
 protected:
  void SetUp() override { previous_ = float_trig_path(); }
  void TearDown() override { set_float_trig_path(previous_); }

  // Every angle through the batch call on every path, checked against the C library.
  static void expect_library_degrees(const std::vector<float>& degrees) {
    const size_t count = degrees.size();
    std::vector<float> library_sines(count), library_cosines(count), sines(count), cosines(count);
    for (size_t i = 0; i < count; i++) {
      const double radians = static_cast<double>(degrees[i]) * FLOAT_TRIG_RADIANS_PER_DEGREE;
      library_sines[i] = static_cast<float>(std::sin(radians));
      library_cosines[i] = static_cast<float>(std::cos(radians));
    }
    for (FloatTrigPath path : PATHS) {
      set_float_trig_path(path);
      float_sines_cosines_of_degrees(degrees.data(), static_cast<int>(count), sines.data(), cosines.data());
      int wrong = 0;
      for (size_t i = 0; i < count && wrong < 5; i++) {
        if (bits(sines[i]) != bits(library_sines[i]) || bits(cosines[i]) != bits(library_cosines[i])) {
          wrong++;
          ADD_FAILURE() << "path " << path << ", " << degrees[i] << " degrees: sine " << sines[i] << " for "
                        << library_sines[i] << ", cosine " << cosines[i] << " for " << library_cosines[i];
        }
      }
    }
  }

  static void expect_library_scaled(const std::vector<float>& radians, const std::vector<float>& amplitudes) {
    const size_t count = radians.size();
    std::vector<float> expected(count), results(count);
    for (size_t i = 0; i < count; i++) {
      expected[i] = static_cast<float>(amplitudes[i] * std::sin(static_cast<double>(radians[i])));
    }
    for (FloatTrigPath path : PATHS) {
      set_float_trig_path(path);
      float_scaled_sines(radians.data(), amplitudes.data(), static_cast<int>(count), results.data());
      int wrong = 0;
      for (size_t i = 0; i < count && wrong < 5; i++) {
        // Which of two NaNs a product passes on is the compiler's choice, not the library's.
        const bool both_nan = std::isnan(results[i]) && std::isnan(expected[i]) && std::isnan(amplitudes[i]);
        if (bits(results[i]) != bits(expected[i]) && !both_nan) {
          wrong++;
          ADD_FAILURE() << "path " << path << ": " << amplitudes[i] << " x sin " << radians[i] << " gave "
                        << results[i] << " for " << expected[i];
        }
      }
    }
  }

  // Both calls over the angles in batches whose lengths are not all multiples of four.
  void expect_library_in_batches(const std::vector<float>& angles) {
    constexpr size_t BATCH = 4099;
    std::vector<float> amplitudes(angles.size());
    for (size_t i = 0; i < angles.size(); i++) amplitudes[i] = static_cast<float>(i % 271) - 135.0f;
    for (size_t start = 0; start < angles.size() && !HasFailure(); start += BATCH) {
      const auto from = static_cast<std::ptrdiff_t>(start);
      const auto to = static_cast<std::ptrdiff_t>(std::min(angles.size(), start + BATCH));
      const std::vector<float> batch(angles.begin() + from, angles.begin() + to);
      expect_library_degrees(batch);
      expect_library_scaled(batch, std::vector<float>(amplitudes.begin() + from, amplitudes.begin() + to));
    }
  }

 private:
  FloatTrigPath previous_ = FloatTrigPathPortable;
};

// Angles where the reduction or the rounding is hardest, each with its neighbours.
std::vector<float> hard_degrees() {
  const float inf = std::numeric_limits<float>::infinity();
  std::vector<float> degrees = {0.0f, -0.0f, FLT_MIN, -FLT_MIN, FLT_TRUE_MIN, 1e-30f, 1e-7f, -1e-7f,
                                FLT_MAX, -FLT_MAX, 1e30f, 99999.99f, 1e5f, 5729577.9f, 1e7f, 16777216.0f,
                                inf, -inf, std::numeric_limits<float>::quiet_NaN(), 45.0f, -45.0f, 135.0f, 30.0f};
  for (int quarter = -4000; quarter <= 4000; quarter++) {
    const float exact = 90.0f * static_cast<float>(quarter);
    degrees.push_back(exact);
    degrees.push_back(std::nextafter(exact, inf));
    degrees.push_back(std::nextafter(exact, -inf));
  }
  return degrees;
}

TEST_F(FloatTrigTest, HardAnglesGiveTheLibrarysFloats) {
  expect_library_degrees(hard_degrees());
  std::vector<float> radians;
  std::vector<float> amplitudes;
  const float amplitude_cases[] = {0.0f, -0.0f, 1.0f, -90.0f, 135.0f, 1e-40f, 3e38f,
                                   std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  for (float degrees : hard_degrees()) {
    for (float amplitude : amplitude_cases) {
      radians.push_back(degrees * 0.0174532925f);  // near multiples of pi/2 in radians too
      amplitudes.push_back(amplitude);
      radians.push_back(degrees);
      amplitudes.push_back(amplitude);
    }
  }
  expect_library_scaled(radians, amplitudes);
}

// Every 613th float from zero to infinity, both signs (about 3.5 million
// angles of every size), then every angle a swimbot's turns reach, densely.
TEST_F(FloatTrigTest, SweepOfFloatAnglesGivesTheLibrarysFloats) {
  std::vector<float> angles;
  for (uint32_t b = 0; b < 0x7f800000u; b += 613) {
    angles.push_back(from_bits(b));
    angles.push_back(-from_bits(b + 1));
  }
  expect_library_in_batches(angles);
  angles.clear();
  for (int step = -1500000; step <= 1500000; step++) angles.push_back(static_cast<float>(step) * 0.0241f);
  expect_library_in_batches(angles);
}

// The margin holds only while the kernel stays within a few units in the last
// place of the true values: measured against the C library over a sweep of the
// angles it accepts.
TEST(FloatTrigKernelTest, KernelStaysWithinFourUnitsOfTheLibrary) {
  double worst = 0.0;
  int used = 0;
  for (double radians = -1.0e5; radians <= 1.0e5; radians += 0.0370001) {
    double sine = 0.0;
    double cosine = 0.0;
    if (!float_trig_kernel(radians, &sine, &cosine)) continue;
    used++;
    const double library_sine = std::sin(radians);
    const double library_cosine = std::cos(radians);
    worst = std::max(worst, std::fabs(sine - library_sine) / std::fabs(std::nextafter(library_sine, 0.0) - library_sine));
    worst = std::max(worst,
                     std::fabs(cosine - library_cosine) / std::fabs(std::nextafter(library_cosine, 0.0) - library_cosine));
  }
  EXPECT_GT(used, 5000000);
  EXPECT_LE(worst, 4.0);
  double sine = 0.0;
  double cosine = 0.0;
  EXPECT_FALSE(float_trig_kernel(std::nan(""), &sine, &cosine));
  EXPECT_FALSE(float_trig_kernel(2.0e5, &sine, &cosine));
  EXPECT_FALSE(float_trig_kernel(90.0 * FLOAT_TRIG_RADIANS_PER_DEGREE, &sine, &cosine));  // cosine near zero
  EXPECT_TRUE(float_trig_kernel(1.0, &sine, &cosine));
}

TEST_F(FloatTrigTest, WidePathIsChosenWhereItRunsAndFallbacksAreCounted) {
  set_float_trig_path(FloatTrigPathWide);
  EXPECT_EQ(float_trig_path(), float_trig_wide_path_available() ? FloatTrigPathWide : FloatTrigPathPortable);
  set_float_trig_path(FloatTrigPathWidest);
  const FloatTrigPath below_widest = float_trig_wide_path_available() ? FloatTrigPathWide : FloatTrigPathPortable;
  EXPECT_EQ(float_trig_path(), float_trig_widest_path_available() ? FloatTrigPathWidest : below_widest);
  set_float_trig_path(FloatTrigPathPortable);
  const float degrees[] = {10.0f, 90.0f, 20.0f, 180.0f, 30.0f};
  float sines[5];
  float cosines[5];
  const long long before = float_trig_library_fallbacks();
  float_sines_cosines_of_degrees(degrees, 5, sines, cosines);
  EXPECT_EQ(float_trig_library_fallbacks() - before, 2);  // 90 and 180 lie next to zeros
}

// Each path writes exactly the `count` results it is asked for, whatever lanes its vectors
// hold past them, and hands to the library only the lanes it cannot vouch for: a short or
// ragged batch with two angles next to zeros falls back twice on every path.
TEST_F(FloatTrigTest, EveryPathWritesOnlyItsCountAndFallsBackOnlyNearZeros) {
  constexpr float SENTINEL = 12345.0f;
  constexpr int MOST = 19;
  for (FloatTrigPath path : PATHS) {
    set_float_trig_path(path);
    for (int count = 0; count <= MOST; count++) {
      float degrees[MOST + 1];
      float amplitudes[MOST + 1];
      for (int i = 0; i <= MOST; i++) {
        degrees[i] = 7.3f * static_cast<float>(i) - 50.0f;
        amplitudes[i] = 30.0f - static_cast<float>(i);
      }
      // Near zeros at element 1 and at the second last, where those are distinct and asked for.
      int near_zeros = 0;
      for (int i : {1, count - 2}) {
        if (i < 1 || i >= count || (i == count - 2 && i == 1 && near_zeros > 0)) continue;
        degrees[i] = 90.0f * static_cast<float>(i + 1);
        near_zeros++;
      }
      float sines[MOST + 1];
      float cosines[MOST + 1];
      float scaled[MOST + 1];
      std::fill(sines, sines + MOST + 1, SENTINEL);
      std::fill(cosines, cosines + MOST + 1, SENTINEL);
      std::fill(scaled, scaled + MOST + 1, SENTINEL);
      const long long before = float_trig_library_fallbacks();
      float_sines_cosines_of_degrees(degrees, count, sines, cosines);
      const long long degree_fallbacks = float_trig_library_fallbacks() - before;
      float_scaled_sines(degrees, amplitudes, count, scaled);
      for (int i = 0; i <= MOST; i++) {
        const double radians = static_cast<double>(degrees[i]) * FLOAT_TRIG_RADIANS_PER_DEGREE;
        const bool asked = i < count;
        EXPECT_EQ(bits(sines[i]), bits(asked ? static_cast<float>(std::sin(radians)) : SENTINEL))
            << "path " << path << ", count " << count << ", element " << i;
        EXPECT_EQ(bits(cosines[i]), bits(asked ? static_cast<float>(std::cos(radians)) : SENTINEL))
            << "path " << path << ", count " << count << ", element " << i;
        const float expected_scaled =
            asked ? static_cast<float>(amplitudes[i] * std::sin(static_cast<double>(degrees[i]))) : SENTINEL;
        EXPECT_EQ(bits(scaled[i]), bits(expected_scaled)) << "path " << path << ", count " << count << ", element " << i;
      }
      if (path != FloatTrigPathLibrary) {
        EXPECT_EQ(degree_fallbacks, near_zeros) << "path " << path << ", count " << count;
      }
    }
  }
}

}  // namespace
