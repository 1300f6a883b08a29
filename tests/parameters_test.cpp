// The knobs reach the simulation: each one, turned, gives another pool; and a pool
// saved with custom knobs, loaded with the knobs kept beside it, runs on exactly
// as the pool that was never saved.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/session.h"
#include "io/parameter_file.h"
#include "pool_hash_scenarios.h"
#include "sim/parameters.h"
#include "test_files.h"
#include "test_pools.h"
#include "ui/interface.h"
#include "ui/show_help.h"

namespace {

constexpr uint32_t SEED = 4321;

// Every test starts and ends with the defaults installed.
class ParametersTest : public ::testing::Test {
 protected:
  void SetUp() override { install_parameters({}); }
  void TearDown() override { install_parameters({}); }
};

std::vector<uint8_t> pool_after(const parameters_type& knobs, int frames) {
  install_parameters(knobs);
  const pool_hash_scenarios::saved_pool_type pool =
      pool_hash_scenarios::run_and_save_pool(SWIMMER_INITIALIZATION_RANDOM, SEED, frames);
  EXPECT_TRUE(pool.saved) << pool.reason;
  install_parameters({});
  return pool.bytes;
}

TEST_F(ParametersTest, EachKnobTurnedGivesAnotherPool) {
  struct knob_case {
    const char* setting;
    int frames;  // enough for the knob to act: the genetic ones wait for matings
  };
  const knob_case cases[] = {
      {"total_energy=50000", 1},           {"food_bit_energy=40", 1},
      {"newborn_energy=60", 1},            {"initial_swimbots=150", 1},
      {"start_disk_radius=1200", 1},       {"mutation_chance=0.2", 2000},
      {"mutation_amplitude=8", 2000},      {"crossover_switch_chance=0.5", 2000},
      {"swim_cost=0.02", 5},               {"food_budding_period=5", 300},
      {"food_color_change_chance=0", 1000}, {"hunger_threshold=200", 100},
      {"sight_range=600", 200},            {"lifespan=2000", 100},
      {"attraction_criterion=big", 200},
  };
  static_assert(sizeof cases / sizeof cases[0] == NUM_PARAMETERS);
  for (const knob_case& c : cases) {
    SCOPED_TRACE(c.setting);
    parameters_type knobs;
    std::string error;
    ASSERT_TRUE(apply_parameter_setting(c.setting, &knobs, &error)) << error;
    EXPECT_NE(pool_after(knobs, c.frames), pool_after({}, c.frames));
  }
}

TEST_F(ParametersTest, NoMutationAndNoSwitchingCopyOneParentWhole) {
  parameters_type knobs;
  knobs.mutation_chance = 0.0;
  knobs.crossover_switch_chance = 0.0;
  install_parameters(knobs);
  K_reset_randomizer();
  dna_type a;
  dna_type b;
  dna_type child;
  randomize_genes(&a);
  randomize_genes(&b);
  for (int mating = 0; mating < 8; mating++) {
    mate_genes(a, b, &child);
    const bool is_a = std::equal(child.gene, child.gene + NUM_GENES, a.gene);
    const bool is_b = std::equal(child.gene, child.gene + NUM_GENES, b.gene);
    EXPECT_TRUE(is_a || is_b) << "mating " << mating;
  }
  // Mutating every gene by less than one gene value changes nothing either.
  knobs.mutation_chance = 1.0;
  knobs.mutation_amplitude = 1.0;
  install_parameters(knobs);
  mate_genes(a, a, &child);
  EXPECT_TRUE(std::equal(child.gene, child.gene + NUM_GENES, a.gene));
}

// A pool saved with custom knobs and loaded again, with the knobs read back from the
// file beside it, goes on exactly as the pool that ran on without a save. The
// stream is not part of a pool file, so the load happens in the same run.
TEST_F(ParametersTest, ASavedCustomPoolLoadedWithItsKnobsRunsOnAsTheUnsavedOne) {
  parameters_type knobs;
  std::string error;
  for (const char* setting : {"total_energy=45000", "food_bit_energy=40", "mutation_chance=0.08", "swim_cost=0.012",
                              "lifespan=30000"}) {
    ASSERT_TRUE(apply_parameter_setting(setting, &knobs, &error)) << error;
  }
  const int before = 300;
  const int after = 500;
  const std::vector<uint8_t> uninterrupted = pool_after(knobs, before + after);

  install_parameters(knobs);
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, SEED, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  for (int f = 0; f < before; f++) compute();
  // The loader packs the living into the lowest slots, and the stepping order is the
  // slots': the run is chosen so that nobody has died before the save.
  for (int s = 0; s < get_number_of_swimmers(); s++) ASSERT_TRUE(get_swimmer_alive(s)) << "slot " << s;
  const std::string pool_name = "custom_knobs_pool.tdm";
  const std::string knob_name = parameter_file_name_for_pool(pool_name);
  file_report_type report = {};
  PoolKnobFile knob_file = POOL_KNOB_FILE_NONE;
  ASSERT_TRUE(save_pool(pool_name.c_str(), &report, &knob_file)) << report.reason;
  EXPECT_EQ(knob_file, POOL_KNOB_FILE_WRITTEN);

  // The defaults refuse this pool: it holds more energy than their budget.
  install_parameters({});
  bool compatible = true;
  EXPECT_FALSE(restore_pool(pool_name.c_str(), &compatible, &report));
  parameters_type read;
  ASSERT_TRUE(read_knobs_beside_pool(pool_name.c_str(), &read, &report)) << report.reason;
  EXPECT_TRUE(parameters_equal(read, knobs));
  install_parameters(read);
  ASSERT_TRUE(restore_pool(pool_name.c_str(), &compatible, &report)) << report.reason;
  for (int f = 0; f < after; f++) compute();
  ASSERT_TRUE(save_pool(pool_name.c_str(), &report)) << report.reason;
  EXPECT_TRUE(test_files::read_bytes(pool_name) == uninterrupted);
  std::remove(pool_name.c_str());
  std::remove(knob_name.c_str());
}

// The window's load takes the pool's knobs with it, a knob file that does not read
// refuses the pool and leaves the running one's knobs, and a save with the defaults
// removes the knob file an earlier save left.
TEST_F(ParametersTest, LoadingAPoolTakesItsKnobsAndADamagedKnobFileRefusesIt) {
  const std::string pool_name = "knob_load_pool.tdm";
  const std::string knob_name = parameter_file_name_for_pool(pool_name);
  parameters_type knobs;
  knobs.total_energy = 40000.0;
  knobs.attraction_criterion = 9;
  install_parameters(knobs);
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, SEED, nullptr);
  start_fresh_random_pool();
  for (int f = 0; f < 50; f++) compute();
  file_report_type report = {};
  ASSERT_TRUE(save_pool(pool_name.c_str(), &report)) << report.reason;

  install_parameters({});
  start_fresh_random_pool();
  bool compatible = true;
  ASSERT_TRUE(replace_pool_from_file(pool_name.c_str(), &compatible, &report)) << report.reason;
  EXPECT_TRUE(parameters_equal(pool_parameters(), knobs));

  test_files::write_text(knob_name, "total_energy = 40000.0\nsight_range = 1e9\n");
  install_parameters({});
  report = {};
  EXPECT_FALSE(replace_pool_from_file(pool_name.c_str(), &compatible, &report));
  EXPECT_EQ(report.status, PoolFileRefused);
  EXPECT_NE(std::string(report.reason).find(knob_name + ":2: knob sight_range:"), std::string::npos)
      << report.reason;
  EXPECT_TRUE(parameters_are_default(pool_parameters()));

  PoolKnobFile knob_file = POOL_KNOB_FILE_NONE;
  ASSERT_TRUE(save_pool(pool_name.c_str(), &report, &knob_file)) << report.reason;
  EXPECT_EQ(knob_file, POOL_KNOB_FILE_REMOVED);
  EXPECT_FALSE(std::filesystem::exists(knob_name));
  std::remove(pool_name.c_str());
}

// The window lists custom knobs on an info page after the last, with their defaults,
// and as many as the page holds; with the defaults there is no such page.
TEST_F(ParametersTest, AnInfoPageAfterTheLastListsTheCustomKnobs) {
  EXPECT_EQ(number_of_help_pages(), NUM_HELP_PAGES);
  EXPECT_EQ(help_page(NUM_HELP_PAGES + 1), nullptr);

  parameters_type knobs;
  knobs.total_energy = 1000000.0;
  knobs.attraction_criterion = 7;
  install_parameters(knobs);
  ASSERT_EQ(number_of_help_pages(), NUM_HELP_PAGES + 1);
  const help_page_type* page = help_page(NUM_HELP_PAGES + 1);
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->line[4], "total_energy: 1000000 (35000)");
  EXPECT_STREQ(page->line[5], "attraction_criterion: opposite-color (normal)");
  EXPECT_EQ(page->line[6], nullptr);

  // Every knob turned: ten fit, the last line tells of the other five.
  const char* const all[] = {"total_energy=50000",  "food_bit_energy=40",     "newborn_energy=60",
                             "initial_swimbots=150", "start_disk_radius=1200", "mutation_chance=0.05",
                             "mutation_amplitude=64", "crossover_switch_chance=0.1", "swim_cost=0.015",
                             "food_budding_period=10", "food_color_change_chance=0.25", "hunger_threshold=80",
                             "sight_range=450",       "lifespan=30000",         "attraction_criterion=big"};
  std::string error;
  for (const char* setting : all) ASSERT_TRUE(apply_parameter_setting(setting, &knobs, &error)) << error;
  install_parameters(knobs);
  page = help_page(NUM_HELP_PAGES + 1);
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->line[12], "swim_cost: 0.015 (0.01)");
  EXPECT_STREQ(page->line[HELP_PAGE_BODY_LINES - 1], "and 6 more: see tidemere-batch inspect");
}

}  // namespace
