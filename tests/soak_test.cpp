// Long runs through the controller's frame: a random pool keeps its energy
// budget and every invariant for 20000 frames and stays alive; and the same
// seed gives the same pool, bit for bit, for every kind of pool.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/control.h"
#include "io/save_load.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

// A pool as the runner starts one.
void start_pool(SwimmerInitialization kind, uint32_t seed) {
  start_up(WINDOW, seed, nullptr);
  if (kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(kind);
  }
  resize_screen(WINDOW);
}

std::vector<uint8_t> encode(const pool_file_contents_type& contents) {
  std::vector<uint8_t> bytes(pool_file_size(contents.num_swimmers, contents.num_food_bits));
  encode_pool_file(contents, bytes.data());
  return bytes;
}

// Everything the run could differ in: every slot of the swimbot table (dead
// records too), the pool file's records, the random stream and the census.
struct run_state_type {
  std::vector<uint8_t> swimmer_table;
  std::vector<uint8_t> pool_file;
  uint32_t random_state;
  uint64_t births;
  uint64_t deaths;
};

run_state_type run_state() {
  run_state_type state;
  state.swimmer_table.resize(SWIMMER_RECORD_BYTES * MAX_SWIMMERS);
  auto record = std::make_unique<swimmer_type>();
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    get_swimmer_data(s, record.get());
    encode_swimmer_record(*record, state.swimmer_table.data() + SWIMMER_RECORD_BYTES * static_cast<size_t>(s));
  }
  auto contents = std::make_unique<pool_file_contents_type>();
  gather_pool_contents(get_simulation_time(), contents.get());
  state.pool_file = encode(*contents);
  state.random_state = K_get_random_state();
  population_census_type census;
  get_population_census(&census);
  state.births = census.births;
  state.deaths = census.deaths;
  return state;
}

// The running pool passes every check the pool file loader makes (counts,
// indices, enumerations, finite floats), plus the physical bounds of a pool.
void expect_pool_invariants(pool_file_contents_type* contents, pool_file_contents_type* decoded) {
  gather_pool_contents(get_simulation_time(), contents);
  const std::vector<uint8_t> bytes = encode(*contents);
  file_report_type report = {};
  ASSERT_TRUE(decode_pool_file(bytes.data(), bytes.size(), decoded, &report)) << report.reason;

  ASSERT_EQ(contents->num_swimmers, get_number_of_swimmers());
  for (int i = 0; i < contents->num_swimmers; i++) {
    const swimmer_type& sw = contents->swimmer[i];
    ASSERT_TRUE(sw.alive);
    ASSERT_TRUE(get_swimmer_alive(sw.index)) << sw.index;
    ASSERT_TRUE(std::isfinite(sw.energy)) << sw.index;
    ASSERT_GT(sw.energy, 0.0f) << sw.index;   // an exhausted swimbot dies in its frame
    ASSERT_LE(sw.age, 40000u) << sw.index;    // one older dies in its frame
    ASSERT_GE(sw.num_parts, 1);
    ASSERT_LE(sw.num_parts, MAX_SWIMMER_PARTS);
    ASSERT_TRUE(std::isfinite(sw.position.x) && std::isfinite(sw.position.y)) << sw.index;
    ASSERT_GE(sw.position.x, POND_LEFT) << sw.index;
    ASSERT_LE(sw.position.x, POND_RIGHT) << sw.index;
    ASSERT_GE(sw.position.y, POND_BOTTOM) << sw.index;
    ASSERT_LE(sw.position.y, POND_TOP) << sw.index;
  }
  ASSERT_GE(contents->num_food_bits, 0);
  ASSERT_LE(contents->num_food_bits, MAX_FOOD_BITS);
  for (int f = 0; f < contents->num_food_bits; f++) {
    const vector_2D_type p = contents->food_bit[f].position;
    ASSERT_TRUE(p.x >= POND_LEFT && p.x <= POND_RIGHT && p.y >= POND_BOTTOM && p.y <= POND_TOP) << f;
  }
  ASSERT_TRUE(std::isfinite(pond_energy_level()));
}

// 20000 frames of a random pool. After every statistics sample the pool, the
// food and the swimbots hold 35000 again. The sample pours 35000 - T into the
// pool, where T is the float sum pool + food + swimbots; summing again in the
// same order rounds at most once per addition at a magnitude below 65536,
// where a float's step is 2^-8: four steps (0.015625) bound the difference.
TEST(Soak, RandomPoolKeepsItsBudgetAndInvariantsFor20000Frames) {
  constexpr int FRAMES = 20000;
  constexpr float BUDGET_TOLERANCE = 4.0f / 256.0f;
  auto contents = std::make_unique<pool_file_contents_type>();
  auto decoded = std::make_unique<pool_file_contents_type>();
  start_pool(SWIMMER_INITIALIZATION_RANDOM, 4242);
  expect_pool_invariants(contents.get(), decoded.get());
  int samples = 0;
  float worst = 0.0f;
  for (int f = 1; f <= FRAMES; f++) {
    compute();
    if (get_simulation_time() % STATISTICS_SAMPLE_PERIOD != 0) continue;
    samples++;
    const float food = static_cast<float>(number_of_food_bits()) * FOOD_BIT_ENERGY;
    const float total = pond_energy_level() + food + measure_swimmer_energy();
    worst = std::fmax(worst, std::fabs(total - TOTAL_SYSTEM_ENERGY));
    ASSERT_NEAR(total, TOTAL_SYSTEM_ENERGY, BUDGET_TOLERANCE) << "frame " << f;
    expect_pool_invariants(contents.get(), decoded.get());
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(samples, FRAMES / 100);
  EXPECT_GT(get_number_of_swimmers(), 0);
  population_census_type census;
  get_population_census(&census);
  EXPECT_GT(census.births, 0u);
  std::printf("soak: %d frames, %d living swimbots, %d food bits, %llu births by mating, %llu deaths, "
              "largest budget difference at a sample %g\n",
              FRAMES, get_number_of_swimmers(), number_of_food_bits(), static_cast<unsigned long long>(census.births),
              static_cast<unsigned long long>(census.deaths), static_cast<double>(worst));
}

TEST(Determinism, SameSeedGivesTheSamePoolBitForBit) {
  for (SwimmerInitialization kind :
       {SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE, SWIMMER_INITIALIZATION_FROGGY}) {
    SCOPED_TRACE(kind);
    start_pool(kind, 31337);
    for (int f = 0; f < 1500; f++) compute();
    const run_state_type first = run_state();

    start_pool(kind, 31337);
    for (int f = 0; f < 1500; f++) compute();
    const run_state_type second = run_state();

    EXPECT_TRUE(first.swimmer_table == second.swimmer_table);
    EXPECT_TRUE(first.pool_file == second.pool_file);
    EXPECT_EQ(first.random_state, second.random_state);
    EXPECT_EQ(first.births, second.births);
    EXPECT_EQ(first.deaths, second.deaths);

    start_pool(kind, 31347);  // another seed: another pool
    for (int f = 0; f < 1500; f++) compute();
    EXPECT_FALSE(run_state().pool_file == first.pool_file);
  }
}

}  // namespace
