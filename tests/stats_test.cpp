/*
 * Checks the pond's statistics record: when a frame is sampled, where a sample lands in the
 * series, and how sampling brings the pool's energy back to a fixed total. The fixture starts a
 * pool with no swimmers and no food; tests then set food counts or place swimmers, call
 * compute_statistics with a frame time, and read the result through record(). Two file-level
 * copies are shared: saved is overwritten by each record() call, while before keeps an earlier
 * state for comparison.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/K_randomizer.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

// The statistics record is 32 KB: keep copies off the stack.
statistics_type saved;
// Earlier states go here and not in saved, because the next record() call overwrites saved.
statistics_type before;

class StatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    K_reset_randomizer();
    initialize_pond();
    kill_all_swimmers();
    // The food must be emptied after this call, since it creates bits of its own; sample entries
    // then depend on the count a test sets.
    initialize_food();  // pours the pool's energy into bits
    set_food_bit_count(0);
    initialize_statistics(0);
  }

  // The reference is to the shared copy, so a later call also changes what an earlier reference
  // shows.
  static const statistics_type& record() {
    get_stats_data_for_saving_file(&saved);
    return saved;
  }
};

TEST_F(StatsTest, SamplesEveryHundredFramesIntoEntriesOneOnward) {
  set_food_bit_count(5);
  compute_statistics(100);
  set_food_bit_count(6);
  // The food count is already 6 during these 99 calls, yet entry 2 is not written until frame 200.
  for (uint32_t t = 101; t < 200; t++) compute_statistics(t);
  EXPECT_EQ(record().counter, 1);
  EXPECT_EQ(record().time, 100u);
  compute_statistics(200);
  set_food_bit_count(7);
  compute_statistics(300);

  const statistics_type& s = record();
  EXPECT_EQ(s.counter, 3);
  EXPECT_EQ(s.time, 300u);
  EXPECT_EQ(s.food_count[1], 5);
  EXPECT_EQ(s.food_count[2], 6);
  EXPECT_EQ(s.food_count[3], 7);
  EXPECT_FLOAT_EQ(s.food_energy[3], 350.0f);
}

TEST_F(StatsTest, FramesBetweenSamplesChangeNothing) {
  compute_statistics(100);
  get_stats_data_for_saving_file(&before);
  const float pool_before = pond_energy_level();
  set_food_bit_count(9);
  // None of these times is a multiple of 100; 1 and 99 lie before the last sample, and the last
  // value is the largest uint32_t.
  for (uint32_t t : {101u, 150u, 199u, 1u, 99u, 4294967295u}) compute_statistics(t);
  const statistics_type& after = record();
  EXPECT_EQ(after.counter, before.counter);
  EXPECT_EQ(after.time, before.time);
  EXPECT_EQ(after.food_count[2], before.food_count[2]);
  // A sample with nine bits would have moved the pool to 35000 - 450, so an equal level shows that
  // none was taken.
  EXPECT_EQ(pond_energy_level(), pool_before);
}

TEST_F(StatsTest, FullSeriesScrollOldestFirst) {
  // Sample k sees k food bits, so every entry can be told apart.
  for (int k = 1; k <= 999; k++) {
    set_food_bit_count(k);
    compute_statistics(static_cast<uint32_t>(100 * k));
  }
  get_stats_data_for_saving_file(&before);
  EXPECT_EQ(before.counter, 999);
  EXPECT_EQ(before.food_count[999], 999);
  // After sample k - 1 the pool holds 35000 - 50 (k - 1); one more bit then shows.
  EXPECT_FLOAT_EQ(before.pond_energy[999], 35000.0f - 50.0f * 998.0f);

  // Entry 999 is the last, so this sample moves the series down by one: old entry 1 lands in entry
  // 0 and the counter stays at 999.
  set_food_bit_count(1000);
  compute_statistics(100000);
  const statistics_type& s = record();
  EXPECT_EQ(s.counter, 999);
  EXPECT_EQ(s.time, 100000u);
  EXPECT_EQ(s.food_count[0], 1);
  EXPECT_EQ(s.food_count[1], 2);
  EXPECT_EQ(s.food_count[998], 999);
  EXPECT_EQ(s.food_count[999], 1000);
  for (int i = 0; i < 999; i++) {
    ASSERT_EQ(s.swimmer_count[i], before.swimmer_count[i + 1]) << i;
    ASSERT_EQ(s.energy_efficiency[i], before.energy_efficiency[i + 1]) << i;
    ASSERT_EQ(s.food_energy[i], before.food_energy[i + 1]) << i;
    ASSERT_EQ(s.birth_rate[i], before.birth_rate[i + 1]) << i;
    ASSERT_EQ(s.swimmer_energy[i], before.swimmer_energy[i + 1]) << i;
    ASSERT_EQ(s.pond_energy[i], before.pond_energy[i + 1]) << i;
    ASSERT_EQ(s.total_energy[i], before.total_energy[i + 1]) << i;
  }
  EXPECT_FLOAT_EQ(s.food_energy[999], 50000.0f);
  // The entry holds the level before this sample's correction, which is 35000 - 49950 = -14950;
  // the pool may go below zero.
  EXPECT_FLOAT_EQ(s.pond_energy[999], 35000.0f - 50.0f * 999.0f);
}

TEST_F(StatsTest, SampleClosesTheEnergyBudget) {
  const float starting_levels[] = {35000.0f, 0.0f, 123.456f, -5000.0f, 100000.0f, 34999.99f};
  for (float level : starting_levels) {
    // The pool is changed by differences, and rounding can miss the wanted level slightly, so the
    // level is read back below.
    add_to_pond_energy_level(level - pond_energy_level());
    set_food_bit_count(7);
    const float pool_before = pond_energy_level();
    compute_statistics(200);
    // With seven bits and no swimmers the pool must end near 35000 - 350 = 34650, wherever it
    // started.
    const float total = pond_energy_level() + 50.0f * number_of_food_bits() + measure_swimmer_energy();
    EXPECT_FLOAT_EQ(total, 35000.0f) << "pool started at " << level;
    const statistics_type& s = record();
    EXPECT_EQ(s.pond_energy[s.counter], pool_before);
    EXPECT_EQ(s.total_energy[s.counter], pool_before + 350.0f);
  }
}

// With nobody alive an average would be 0 / 0; comparing with 0 fails if a NaN is stored.
TEST_F(StatsTest, EmptyPopulationStoresFiniteAverages) {
  compute_statistics(100);
  const statistics_type& s = record();
  EXPECT_EQ(s.swimmer_count[1], 0);
  EXPECT_EQ(s.energy_efficiency[1], 0.0f);
  EXPECT_EQ(s.birth_rate[1], 0.0f);
  EXPECT_EQ(s.swimmer_energy[1], 0.0f);
}

TEST_F(StatsTest, RestartKeepsTheSeriesAndStartsAgainAtEntryOne) {
  set_food_bit_count(3);
  compute_statistics(100);
  compute_statistics(200);
  initialize_statistics(250);
  EXPECT_EQ(record().counter, 0);
  EXPECT_EQ(record().time, 250u);
  EXPECT_EQ(record().food_count[2], 3);  // not cleared
  set_food_bit_count(8);
  compute_statistics(300);
  EXPECT_EQ(record().counter, 1);
  EXPECT_EQ(record().food_count[1], 8);
  EXPECT_EQ(record().food_count[2], 3);
}

TEST_F(StatsTest, RestoredRecordContinuesItsSeries) {
  saved = {};
  saved.mate_preference_status = 7;
  saved.time = 4100;
  saved.counter = 41;
  // Giving each entry its own index as value shows below that entries 41 and 43 survive while 42
  // is sampled.
  for (int i = 0; i < MAX_STATISTICS_SAMPLES; i++) saved.pond_energy[i] = static_cast<float>(i);
  set_stats_data(saved);

  set_food_bit_count(4);
  compute_statistics(4200);
  const statistics_type& s = record();
  EXPECT_EQ(s.mate_preference_status, 7);
  EXPECT_EQ(s.counter, 42);
  EXPECT_EQ(s.food_count[42], 4);
  EXPECT_EQ(s.pond_energy[41], 41.0f);
  EXPECT_EQ(s.pond_energy[43], 43.0f);
}

TEST_F(StatsTest, CopyOutLeavesTheUnsavedFieldsAlone) {
  compute_statistics(100);
  saved.graphics = 77;
  saved.frame = {1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f};
  saved.margin = 9.0f;
  get_stats_data_for_saving_file(&saved);
  EXPECT_EQ(saved.graphics, 77);
  EXPECT_EQ(saved.frame.top, 6.0f);
  EXPECT_EQ(saved.margin, 9.0f);
  EXPECT_EQ(saved.counter, 1);
}

TEST_F(StatsTest, RestoringACounterOutsideTheSeriesIsRefused) {
  saved = {};
  // The first index past the series; -1 below is the first one before it.
  saved.counter = MAX_STATISTICS_SAMPLES;
  EXPECT_DEATH(set_stats_data(saved), "counter");
  saved.counter = -1;
  EXPECT_DEATH(set_stats_data(saved), "counter");
}

void place_swimmer(int s, float energy, float efficiency, int offspring_as_pursuer, int offspring_as_pursued) {
  swimmer_type record = {};
  record.alive = true;
  record.index = s;
  record.energy = energy;
  record.energy_efficiency = efficiency;
  record.num_offspring_as_pursuer = offspring_as_pursuer;
  record.num_offspring_as_pursued = offspring_as_pursued;
  set_swimmer_data(s, record);
}

TEST_F(StatsTest, SampleMeasuresThePopulation) {
  // Energies add to 400, efficiencies average (1 + 3 + 2) / 3 = 2, and offspring in both roles
  // average (2 + 4 + 0) / 3 = 2.
  place_swimmer(4, 100.0f, 1.0f, 2, 0);
  place_swimmer(17, 250.0f, 3.0f, 1, 3);
  place_swimmer(999, 50.0f, 2.0f, 0, 0);
  set_food_bit_count(20);
  compute_statistics(100);
  const statistics_type& s = record();
  EXPECT_EQ(s.swimmer_count[1], 3);
  EXPECT_FLOAT_EQ(s.swimmer_energy[1], 400.0f);
  EXPECT_FLOAT_EQ(s.energy_efficiency[1], 2.0f);
  EXPECT_FLOAT_EQ(s.birth_rate[1], 2.0f);
  EXPECT_FLOAT_EQ(s.food_energy[1], 1000.0f);
  EXPECT_FLOAT_EQ(s.total_energy[1], s.pond_energy[1] + 1000.0f + 400.0f);
  EXPECT_FLOAT_EQ(pond_energy_level() + 1000.0f + 400.0f, 35000.0f);
}

TEST_F(StatsTest, RestartRecordsTheAttractionCriterion) {
  set_attraction_criterion(3);
  initialize_statistics(0);
  EXPECT_EQ(record().mate_preference_status, 3);
  set_attraction_criterion(1);
  compute_statistics(100);
  EXPECT_EQ(record().mate_preference_status, 3);  // kept from the restart
  initialize_statistics(100);
  EXPECT_EQ(record().mate_preference_status, 1);
}

}  // namespace
