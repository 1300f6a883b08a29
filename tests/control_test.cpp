// The controller: start-up with and without a pool file, exit and restart,
// the frame's order, new pools, the census, the trail, the frame pacing
// through an injected tick, and the mouse record.
#include "app/control.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/K_mouse.h"
#include "app/commands.h"
#include "app/host_keys.h"
#include "app/time_controls.h"
#include "controller_folder_test.h"
#include "io/save_load.h"
#include "kit/K_file_io.h"
#include "kit/K_buttons.h"
#include "kit/K_camera.h"
#include "kit/K_host_services.h"
#include "kit/K_palette.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "render/scene_view.h"
#include "render/show_pond.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmer_table.h"
#include "sim/swimmers.h"
#include "test_files.h"
#include "ui/interface.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

float total_energy() {
  return pond_energy_level() + static_cast<float>(number_of_food_bits()) * FOOD_BIT_ENERGY + measure_swimmer_energy();
}

// Each test works in a folder of its own, since the controller's files have
// fixed names and tests may run side by side.
class ControllerTest : public ControllerFolderTest {
 protected:
  void start_random_pool(uint32_t seed) {
    start_up(WINDOW, seed, nullptr);
    start_fresh_random_pool();
    resize_screen(WINDOW);
  }
};

TEST_F(ControllerTest, FirstStartMakesARandomPoolAndWritesTheDebugHeader) {
  initialize(WINDOW);
  EXPECT_EQ(get_simulation_time(), 0u);
  EXPECT_EQ(get_selected_swimmer(), -1);
  EXPECT_EQ(get_number_of_swimmers(), 200);
  EXPECT_EQ(number_of_food_bits(), 500);  // the 25000 left after 200 swimbots
  EXPECT_FLOAT_EQ(pond_energy_level(), 0.0f);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_UP);
  swimbot_trail_type trail;
  get_swimbot_trail(&trail);
  EXPECT_EQ(trail.time_interval, 10);
  EXPECT_EQ(trail.num_nodes, 0);
  K_close_file();
  const std::vector<uint8_t> debug = test_files::read_bytes(DEBUG_FILE_NAME);
  const std::string header(debug.begin(), debug.end());
  EXPECT_EQ(header.rfind("DEBUG OUTPUT FILE:\n------------------\n\n", 0), 0u) << header;
}

TEST_F(ControllerTest, ExitAndRestartContinueWhereThePoolWas) {
  initialize(WINDOW);
  for (int f = 0; f < 250; f++) compute();
  const std::vector<uint8_t> before = pool_bytes();
  terminate();
  EXPECT_EQ(test_files::read_bytes(RECENT_POOL_FILE_NAME), before);

  initialize(WINDOW);
  EXPECT_EQ(get_simulation_time(), 250u);
  EXPECT_EQ(pool_bytes(), before);
  compute();
  EXPECT_EQ(get_simulation_time(), 251u);
}

// A recent pool that cannot be used gives a fresh pool and is kept aside on
// the disk, where neither the exit save nor a later refused pool overwrites it.
TEST_F(ControllerTest, UnusableRecentPoolGivesAFreshPool) {
  struct unusable_case {
    const char* what;
    bool other_version;
    std::string kept_as;
  };
  const std::string refused = REFUSED_RECENT_POOL_FILE_NAME;
  const unusable_case cases[] = {{"other version", true, refused},
                                 {"truncated", false, refused + ".1"},
                                 {"other version again", true, refused + ".2"}};
  std::vector<std::vector<uint8_t>> kept;
  for (const unusable_case& c : cases) {
    SCOPED_TRACE(c.what);
    start_random_pool(4321);
    for (int f = 0; f < 120; f++) compute();
    ASSERT_TRUE(save_pool(RECENT_POOL_FILE_NAME, nullptr));
    std::vector<uint8_t> file = test_files::read_bytes(RECENT_POOL_FILE_NAME);
    if (c.other_version) {
      file[0] = 3;
    } else {
      file.resize(file.size() / 2);
    }
    file.push_back(static_cast<uint8_t>(kept.size()));  // each refused file differs
    test_files::write_bytes(RECENT_POOL_FILE_NAME, file);

    start_up(WINDOW, 4321, nullptr);
    bool compatible_version = true;
    bool set_aside = false;
    EXPECT_FALSE(restore_recent_pool(&compatible_version, &set_aside));
    EXPECT_EQ(compatible_version, !c.other_version);
    EXPECT_TRUE(set_aside);
    EXPECT_EQ(get_simulation_time(), 0u);
    EXPECT_EQ(get_number_of_swimmers(), 200);
    EXPECT_EQ(number_of_food_bits(), 500);
    EXPECT_FALSE(std::filesystem::exists(RECENT_POOL_FILE_NAME));
    kept.push_back(file);
    terminate();  // the exit save writes a new recent pool beside them
    EXPECT_EQ(test_files::read_bytes(c.kept_as), file);
    EXPECT_TRUE(std::filesystem::exists(RECENT_POOL_FILE_NAME));
  }
  EXPECT_EQ(test_files::read_bytes(REFUSED_RECENT_POOL_FILE_NAME), kept[0]);
  EXPECT_EQ(test_files::read_bytes(refused + ".1"), kept[1]);
}

// The pool panel opens at start-up to say the recent pool was set aside, and
// the host's first size change, which closes every panel, leaves it open;
// once the user has closed it, a size change does not bring it back.
TEST_F(ControllerTest, TheRefusedPoolNoticeSurvivesASizeChange) {
  test_files::write_bytes(RECENT_POOL_FILE_NAME, {1, 2, 3});
  initialize(WINDOW);
  const auto file_screen_on = [] {
    static interface_type ui;
    get_interface(&ui);
    return ui.file_screen.on_off_switch == 1;
  };
  resize_screen(WINDOW);
  resize_screen({640, 480});
  for (int f = 0; f < 10; f++) compute();
  EXPECT_TRUE(file_screen_on());
  EXPECT_EQ(interface_pool_file_status(), FileStatusWrongVersion);
  static interface_type ui;
  get_interface(&ui);
  EXPECT_EQ(ui.showing_title, 0);  // the title would lie over the panel

  switch_file_screen(0);  // as its Cancel does
  resize_screen(WINDOW);
  EXPECT_FALSE(file_screen_on());
  switch_file_screen(1);
  resize_screen(WINDOW);
  EXPECT_FALSE(file_screen_on());  // a panel the user opened closes as before
  terminate();
}

// The program's own files lie in the folder its host names, and only there.
TEST_F(ControllerTest, ProgramFilesLieInTheHostsFolder) {
  std::filesystem::create_directory("files");
  K_host_services_type services = {};
  services.folder = "files";
  K_install_host_services(services);
  initialize(WINDOW);
  for (int f = 0; f < 20; f++) compute();
  EXPECT_TRUE(back_up_running_pool());
  EXPECT_TRUE(terminate());
  K_install_host_services({});
  EXPECT_TRUE(std::filesystem::is_regular_file(std::string("files/") + DEBUG_FILE_NAME));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::string("files/") + RECENT_POOL_FILE_NAME));
  EXPECT_TRUE(std::filesystem::is_regular_file(std::string("files/") + PREVIOUS_POOL_FILE_NAME));
  EXPECT_FALSE(std::filesystem::exists(DEBUG_FILE_NAME));
  EXPECT_FALSE(std::filesystem::exists(RECENT_POOL_FILE_NAME));

  services.folder = "files";
  K_install_host_services(services);
  initialize(WINDOW);
  K_install_host_services({});
  EXPECT_EQ(get_simulation_time(), 20u);  // restored from the folder
  char path[K_FILE_LOCATION_BYTES];
  EXPECT_TRUE(K_file_location("pool_1.tdm", path));
  EXPECT_STREQ(path, "pool_1.tdm");
  const std::string long_folder(K_FILE_LOCATION_BYTES, 'f');
  services.folder = long_folder.c_str();
  K_install_host_services(services);
  EXPECT_FALSE(K_file_location("pool_1.tdm", path));
  EXPECT_STREQ(path, "");
  K_install_host_services({});
}

TEST_F(ControllerTest, FailedRestoreLeavesTimeAndPoolAlone) {
  start_random_pool(77);
  for (int f = 0; f < 30; f++) compute();
  const std::vector<uint8_t> before = pool_bytes();
  bool compatible_version = false;
  file_report_type report = {};
  EXPECT_FALSE(restore_pool("no_such_pool.tdm", &compatible_version, &report));
  EXPECT_TRUE(compatible_version);
  EXPECT_NE(report.status, PoolFileOK);
  EXPECT_EQ(get_simulation_time(), 30u);
  EXPECT_EQ(pool_bytes(), before);
}

// The order of the frame decides the random draws, so it decides the pool:
// compute must equal the modules stepped in the program's order.
TEST_F(ControllerTest, ComputeStepsTheModulesInTheProgramsOrder) {
  start_random_pool(2024);
  for (int f = 0; f < 300; f++) compute();
  const std::vector<uint8_t> by_compute = pool_bytes();
  const uint32_t random_state = K_get_random_state();

  start_random_pool(2024);
  for (uint32_t time = 1; time <= 300; time++) {
    compute_pond();
    compute_microscope();
    compute_all_swimmers();
    compute_food();
    compute_statistics(time);
    advance_sparkles();
  }
  const std::vector<uint8_t> by_hand = pool_bytes_at(300);
  EXPECT_EQ(by_compute, by_hand);
  EXPECT_EQ(K_get_random_state(), random_state);
}

// The window draws after every compute, and again whenever it is exposed; the
// runner never draws. Both must leave the same pool and the same random stream.
TEST_F(ControllerTest, DrawingTheSceneLeavesThePoolAsItIs) {
  const int frames = 400;
  start_random_pool(31337);
  for (int f = 0; f < frames; f++) compute();
  const std::vector<uint8_t> undrawn = pool_bytes();
  const uint32_t undrawn_random_state = K_get_random_state();

  start_random_pool(31337);
  show_graphics(WINDOW);
  for (int f = 0; f < frames; f++) {
    compute();
    show_graphics(WINDOW);
    if (f % 7 == 0) show_graphics(WINDOW);  // exposed: drawn again without a frame
  }
  EXPECT_EQ(pool_bytes(), undrawn);
  EXPECT_EQ(K_get_random_state(), undrawn_random_state);
  sparkle_type sparkle;
  get_sparkle(0, &sparkle);
  EXPECT_GT(sparkle.size, 0.0f);  // the sparkles were placed (and took their draws) in both runs
}

// The population graph lies over the panels once the graph panel has fully
// opened, and not before: the food curve is the only pure green in the window.
TEST_F(ControllerTest, PopulationGraphShowsOnceTheGraphPanelIsOpen) {
  const auto pure_green_pixels = [] {
    const K_back_buffer_type b = K_get_back_buffer();
    const uint16_t green = K_color_pixel(3);
    int n = 0;
    for (int y = 0; y < b.height; y++)
      for (int x = 0; x < b.width; x++) n += b.pixels[y * (b.pitch / 2) + x] == green;
    return n;
  };
  initialize_K_graphics_library();  // pens and brushes anew, whatever an earlier test's exit released
  start_random_pool(55);
  for (int f = 0; f < 400; f++) compute();  // four samples
  switch_stats_screen(1);
  compute();
  show_graphics(WINDOW);
  EXPECT_EQ(pure_green_pixels(), 0);  // still opening
  for (int f = 0; f < 10; f++) compute();
  show_graphics(WINDOW);
  EXPECT_GT(pure_green_pixels(), 0);
  EXPECT_EQ(K_get_view_depth(), 0);
  switch_stats_screen(0);
}

TEST_F(ControllerTest, NewPoolOfEachKindStartsAtTimeZero) {
  for (SwimmerInitialization kind :
       {SWIMMER_INITIALIZATION_RANDOM, SWIMMER_INITIALIZATION_SNAKE, SWIMMER_INITIALIZATION_FROGGY}) {
    SCOPED_TRACE(kind);
    start_random_pool(9);
    set_attraction_criterion(BIG_ATTRACTION);
    for (int f = 0; f < 150; f++) compute();
    start_new_pool(kind);
    EXPECT_EQ(get_simulation_time(), 0u);
    EXPECT_EQ(get_number_of_swimmers(), 200);
    EXPECT_EQ(number_of_food_bits(), 500);
    EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);
    EXPECT_NEAR(total_energy(), TOTAL_SYSTEM_ENERGY, 0.01f);
    EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleActivity);
    population_census_type census;
    get_population_census(&census);
    EXPECT_EQ(census.births, 0u);
    EXPECT_EQ(census.deaths, 0u);
    compute();
    EXPECT_EQ(get_simulation_time(), 1u);
  }
}

// Every change of the population during the frames is a counted birth or
// death; a kill by the user between frames is not the census's.
TEST_F(ControllerTest, CensusAccountsForThePopulationChange) {
  start_random_pool(1234);
  const int living_at_start = get_number_of_swimmers();
  for (int f = 0; f < 3000; f++) compute();
  population_census_type census;
  get_population_census(&census);
  EXPECT_GT(census.births, 0u);
  EXPECT_EQ(get_number_of_swimmers() - living_at_start,
            static_cast<int>(census.births) - static_cast<int>(census.deaths));

  int victim = 0;
  while (!get_swimmer_alive(victim)) victim++;
  kill_swimmer(victim);
  compute();
  population_census_type after;
  get_population_census(&after);
  EXPECT_EQ(get_number_of_swimmers() - living_at_start + 1,
            static_cast<int>(after.births) - static_cast<int>(after.deaths));
}

TEST_F(ControllerTest, TrailGainsANodeEveryTenFramesAndKeepsTheNewestFifty) {
  start_random_pool(5);
  select_swimmer(3);
  restart_swimbot_trail(3);
  swimbot_trail_type trail;
  get_swimbot_trail(&trail);
  EXPECT_EQ(trail.num_nodes, 0);
  for (const vector_2D_type& node : trail.position) {
    EXPECT_EQ(node.x, position_of_swimmer(3).x);
    EXPECT_EQ(node.y, position_of_swimmer(3).y);
  }
  std::vector<vector_2D_type> sampled;
  for (int f = 1; f <= 600; f++) {
    compute();
    advance_swimbot_trail();
    if (f % 10 == 0) sampled.push_back(position_of_swimmer(3));
    get_swimbot_trail(&trail);
    ASSERT_EQ(trail.num_nodes, std::min(f / 10, 50)) << "frame " << f;
  }
  ASSERT_EQ(sampled.size(), 60u);
  for (int i = 0; i < 50; i++) {  // the oldest ten were dropped
    EXPECT_EQ(trail.position[i].x, sampled[static_cast<size_t>(i) + 10].x) << i;
    EXPECT_EQ(trail.position[i].y, sampled[static_cast<size_t>(i) + 10].y) << i;
  }
}

TEST_F(ControllerTest, MousePressAndReleaseAreSeenUntilTheNextFrame) {
  start_random_pool(3);
  K_set_mouse_position(40, 60);
  K_set_mouse_down();
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_PRESSED);
  compute();
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_HELD);
  compute();
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_HELD);
  K_set_mouse_position(70, 90);
  K_set_mouse_up();
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_RELEASED);
  compute();
  EXPECT_EQ(K_get_mouse_button_status(), K_MOUSE_UP);
  mouse_type mouse;
  K_get_mouse(&mouse);
  EXPECT_EQ(mouse.click.x, 40.0f);
  EXPECT_EQ(mouse.click.y, 60.0f);
  EXPECT_EQ(mouse.unclick.x, 70.0f);
  EXPECT_EQ(mouse.unclick.y, 90.0f);
  K_initialize_mouse();
  K_get_mouse(&mouse);
  EXPECT_EQ(mouse.button_status, K_MOUSE_UP);
  EXPECT_EQ(mouse.position.x, 0.0f);
  EXPECT_EQ(mouse.unclick.y, 0.0f);
}

// A fake millisecond tick: every reading takes one millisecond.
uint32_t fake_now = 0;
uint32_t last_reading = 0;
int readings = 0;
uint32_t fake_tick() {
  readings++;
  last_reading = fake_now++;
  return last_reading;
}

TEST_F(ControllerTest, PacingPadsShortFramesAndLeavesLongOnesAlone) {
  struct pacing_case {
    const char* what;
    uint32_t clock_at_start;
    uint32_t work;        // milliseconds the frame's work takes
    uint32_t frame_gap;   // ticks between the ends of two pacings
    bool waits;
  };
  const pacing_case cases[] = {
      {"5 ms of work is padded", 1000, 5, 33, true},
      {"31 ms of work is padded", 1000, 31, 33, true},
      {"32 ms of work needs no wait", 1000, 32, 33, false},
      {"33 ms of work is not", 1000, 33, 34, false},
      {"50 ms of work is not prolonged", 1000, 50, 51, false},
      {"the tick wraps in the wait", 0xFFFFFFF0u, 5, 33, true},
  };
  for (const pacing_case& c : cases) {
    SCOPED_TRACE(c.what);
    start_random_pool(1);
    K_install_host_services({fake_tick, nullptr, nullptr, nullptr, nullptr});
    fake_now = c.clock_at_start;
    keepFrameDurationBelowLimit();  // the first frame has nothing to wait for
    uint32_t previous_end = last_reading;
    for (int frame = 0; frame < 4; frame++) {
      fake_now += c.work;
      readings = 0;
      keepFrameDurationBelowLimit();
      EXPECT_EQ(last_reading - previous_end, c.frame_gap);
      EXPECT_EQ(readings > 1, c.waits);
      previous_end = last_reading;
    }
    K_install_host_services({});
  }
}

TEST_F(ControllerTest, ComputeWaitsThroughTheInstalledTickOnly) {
  start_random_pool(1);
  fake_now = 500;
  K_install_host_services({fake_tick, nullptr, nullptr, nullptr, nullptr});
  compute();
  const uint32_t first_end = last_reading;
  compute();
  EXPECT_EQ(last_reading - first_end, FRAME_DURATION_LIMIT);
  K_install_host_services({});
  readings = 0;
  compute();
  EXPECT_EQ(readings, 0);
  EXPECT_EQ(get_simulation_time(), 3u);
}

// A wait that sleeps on the fake clock: it lets `fake_wait_step` of the asked
// milliseconds pass (less than all of them when input would wake it early).
std::vector<uint32_t> waits_asked;
uint32_t fake_wait_step = 0;
void fake_wait(uint32_t milliseconds) {
  waits_asked.push_back(milliseconds);
  fake_now += fake_wait_step == 0 ? milliseconds : std::min(milliseconds, fake_wait_step);
}

TEST_F(ControllerTest, PacingSleepsThroughTheWaitForTheRestOfTheFrame) {
  struct sleep_case {
    const char* what;
    uint32_t work;
    uint32_t wait_step;  // 0: every wait lasts as asked
    std::vector<uint32_t> asked;
  };
  const sleep_case cases[] = {
      // The tick is read after the work (1 ms) and after each wait (1 ms).
      {"one wait for the rest of a short frame", 5, 0, {27}},
      {"woken early, it waits again for what is left", 5, 10, {27, 16, 5}},
      {"a frame of 40 ms does not wait", 40, 0, {}},
  };
  start_random_pool(1);
  K_install_host_services({fake_tick, fake_wait, nullptr, nullptr, nullptr});
  for (const sleep_case& c : cases) {
    SCOPED_TRACE(c.what);
    fake_now = 2000;
    keepFrameDurationBelowLimit();
    const uint32_t start = last_reading;
    fake_now += c.work;
    fake_wait_step = c.wait_step;
    waits_asked.clear();
    keepFrameDurationBelowLimit();
    EXPECT_EQ(waits_asked, c.asked);
    EXPECT_GE(last_reading - start, FRAME_DURATION_LIMIT);
    EXPECT_LE(last_reading - start, std::max(c.work + 1, FRAME_DURATION_LIMIT + 1));
  }
  K_install_host_services({});
}

// Pictures handed to the presenter.
int pictures_presented = 0;
void count_picture(const K_back_buffer_type&) { pictures_presented++; }

// The window's turns at every speed, through pauses and single steps, taking
// the keys between turns, end in the pool the headless runner makes from the
// same start in as many frames: the speed decides how many frames a turn
// computes, never what a frame does; nor does the thread that computes them
// (the fast speeds' worker beside the picture, or the turn's own thread).
TEST_F(ControllerTest, AWindowRunAtMixedSpeedsAndPausesEndsInTheHeadlessPool) {
  constexpr uint32_t FRAMES = 2000;
  start_random_pool(31);
  for (uint32_t f = 0; f < FRAMES; f++) compute();
  const std::vector<uint8_t> headless = pool_bytes();

  for (const bool beside_picture : {true, false}) {
    SCOPED_TRACE(beside_picture ? "frames beside the picture" : "frames and picture on one thread");
    start_random_pool(31);
    set_frames_beside_picture(beside_picture);
    fake_now = 10000;
    pictures_presented = 0;
    K_install_host_services({fake_tick, fake_wait, nullptr, count_picture, nullptr});
    struct step_type {
      const char* what;
      std::vector<uint16_t> keys;  // pressed before the turns
      int turns;
      int frames_each;             // -1: at max, at least one frame a turn
    };
    const step_type script[] = {
        {"x1", {}, 5, 1},
        {"x2", {VK_CLOSE_BRACKET}, 3, 2},
        {"x4", {VK_CLOSE_BRACKET}, 4, 4},
        {"paused", {VK_SPACE}, 40, 0},
        {"one step", {VK_PERIOD}, 1, 1},
        {"the step is taken once", {}, 3, 0},
        {"status line hidden, still paused", {VK_STATUS_LINE}, 2, 0},
        {"faster while paused stays paused", {VK_CLOSE_BRACKET}, 2, 0},
        {"resumed at x8", {VK_SPACE, VK_STATUS_LINE}, 2, 8},
        {"x64", {VK_CLOSE_BRACKET, VK_CLOSE_BRACKET, VK_CLOSE_BRACKET}, 2, 64},
        {"max, for more than a second of the clock", {VK_CLOSE_BRACKET}, 35, -1},
        {"x16", {VK_OPEN_BRACKET, VK_OPEN_BRACKET, VK_OPEN_BRACKET}, 2, 16},
        {"paused for the rest", {VK_SPACE}, 1, 0},
    };
    for (const step_type& step : script) {
      SCOPED_TRACE(step.what);
      for (uint16_t k : step.keys) press_key(k);
      for (int turn = 0; turn < step.turns; turn++) {
        const uint32_t before = get_simulation_time();
        run_turn(WINDOW);
        const uint32_t computed = get_simulation_time() - before;
        if (step.frames_each >= 0) {
          EXPECT_EQ(computed, static_cast<uint32_t>(step.frames_each));
        } else {
          EXPECT_GE(computed, 1u);
        }
      }
    }
    EXPECT_GT(time_controls_record().frames_per_second, 0u);  // measured at max
    ASSERT_LT(get_simulation_time(), FRAMES);
    while (get_simulation_time() < FRAMES) {
      press_key(VK_PERIOD);
      run_turn(WINDOW);
    }
    K_install_host_services({});
    EXPECT_EQ(pool_bytes(), headless);
    EXPECT_GT(pictures_presented, 50);
  }
}

// A picture handed to the presenter, kept whole.
std::vector<uint16_t> presented;
void keep_picture(const K_back_buffer_type& b) {
  presented.assign(b.pixels, b.pixels + static_cast<size_t>(b.height) * (b.pitch / 2));
}

// A back buffer no drawing leaves, so a turn that presents without drawing shows.
void stain_back_buffer() {
  color(PALETTE_RED);
  clear();
}

// A fast turn beside the picture presents the pool as it was when the turn
// began, pixel for pixel as the window draws it, and then stands where the
// turn's frames left it; on one thread the picture follows the frames.
TEST_F(ControllerTest, AFastTurnBesideThePictureShowsThePoolAsTheTurnFoundIt) {
  for (const bool beside_picture : {true, false}) {
    SCOPED_TRACE(beside_picture ? "frames beside the picture" : "frames and picture on one thread");
    initialize_K_graphics_library();  // an earlier terminate's gexit leaves every pen black
    start_random_pool(8);
    set_frames_beside_picture(beside_picture);
    switch_title(0);  // the title's waving letters move on with every drawing
    fake_now = 10000;
    K_install_host_services({fake_tick, fake_wait, nullptr, keep_picture, nullptr});
    for (int doubling = 0; doubling < 3; doubling++) press_key(VK_CLOSE_BRACKET);  // x8
    for (int f = 0; f < 20; f++) compute_frame();
    show_window(WINDOW);
    const std::vector<uint16_t> before = presented;
    const uint32_t time_before = get_simulation_time();
    stain_back_buffer();
    run_turn(WINDOW);
    EXPECT_EQ(get_simulation_time(), time_before + 8);
    EXPECT_EQ(presented == before, beside_picture);
    show_window(WINDOW);
    const std::vector<uint16_t> after = presented;
    EXPECT_NE(after, before);
    // The next turn's picture is the one the last turn's frames left.
    stain_back_buffer();
    run_turn(WINDOW);
    EXPECT_EQ(presented == after, beside_picture);
    K_install_host_services({});
  }
}

// Gestures between fast turns (a swimbot dragged and thrown, a view button
// held) act in the worker's frames as they do in frames on the turn's own
// thread: the same pool and the same view at the end.
TEST_F(ControllerTest, GesturesBetweenFastTurnsActAsOnOneThread) {
  std::vector<uint8_t> pools[2];
  microscope_type views[2];
  for (const bool beside_picture : {true, false}) {
    SCOPED_TRACE(beside_picture ? "frames beside the picture" : "frames and picture on one thread");
    start_random_pool(12);
    set_frames_beside_picture(beside_picture);
    fake_now = 10000;
    K_install_host_services({fake_tick, fake_wait, nullptr, count_picture, nullptr});
    for (int doubling = 0; doubling < 3; doubling++) press_key(VK_CLOSE_BRACKET);  // x8
    press_key('L');  // the view's buttons
    for (int turn = 0; turn < 3; turn++) run_turn(WINDOW);
    int held = -1;
    for (int s = 0; s < MAX_SWIMMERS && held < 0; s++) {
      if (swimmer_record(s).alive) held = s;
    }
    ASSERT_GE(held, 0);
    const K_pixel_type at = pixel_of_pond_point(scene_camera(), swimmer_record(held).position.x,
                                                swimmer_record(held).position.y);
    press_mouse_button(0, at.x, at.y);
    EXPECT_EQ(get_grabbed_swimmer(), held);
    for (int turn = 0; turn < 3; turn++) {
      move_mouse(at.x + 10 * (turn + 1), at.y + 5 * (turn + 1));
      run_turn(WINDOW);
    }
    release_mouse_button(0, at.x + 40, at.y + 20);
    for (int turn = 0; turn < 2; turn++) run_turn(WINDOW);
    const vector_2D_type up = K_button_center(BUTTON_MICROSCOPE_UP);
    const int up_x = static_cast<int>(up.x * WINDOW.width);
    const int up_y = static_cast<int>((1.0f - up.y) * WINDOW.height);
    microscope_type before_up;
    get_microscope_data_for_saving_file(&before_up);
    press_mouse_button(0, up_x, up_y);
    for (int turn = 0; turn < 3; turn++) run_turn(WINDOW);
    release_mouse_button(0, up_x, up_y);
    for (int turn = 0; turn < 3; turn++) run_turn(WINDOW);
    K_install_host_services({});
    get_microscope_data_for_saving_file(&views[beside_picture]);
    EXPECT_GT(views[beside_picture].center.y, before_up.center.y);  // the view moved up
    EXPECT_EQ(get_simulation_time(), 14u * 8);
    pools[beside_picture] = pool_bytes();
  }
  EXPECT_EQ(pools[0], pools[1]);
  EXPECT_EQ(views[0].center.x, views[1].center.x);
  EXPECT_EQ(views[0].center.y, views[1].center.y);
}

// At x1 a turn is one frame, one picture and one paced wait, as before the
// time controls; a paused window draws only for a while after input.
TEST_F(ControllerTest, APausedWindowDrawsOnlyAfterInput) {
  start_random_pool(5);
  fake_now = 10000;
  K_install_host_services({fake_tick, fake_wait, nullptr, count_picture, nullptr});
  pictures_presented = 0;
  waits_asked.clear();
  for (int turn = 0; turn < 10; turn++) run_turn(WINDOW);
  EXPECT_EQ(pictures_presented, 10);
  EXPECT_EQ(waits_asked.size(), 9u);  // the first turn has no previous one to wait after
  EXPECT_EQ(get_simulation_time(), 10u);

  press_key(VK_SPACE);
  for (int turn = 0; turn < 200; turn++) run_turn(WINDOW);
  const int after_pause = pictures_presented - 10;
  EXPECT_GT(after_pause, 0);
  EXPECT_LE(after_pause, 31);
  pictures_presented = 0;
  for (int turn = 0; turn < 100; turn++) run_turn(WINDOW);
  EXPECT_EQ(pictures_presented, 0);
  move_mouse(200, 200);
  run_turn(WINDOW);
  EXPECT_EQ(pictures_presented, 1);
  EXPECT_EQ(get_simulation_time(), 10u);
  K_install_host_services({});
}

// The clock reading a window starts with is written down, and a start given
// that reading (tidemere --seed) is the runner's start from the same seed.
TEST_F(ControllerTest, TheStartUpClockReadingIsWrittenDownAndReplays) {
  start_random_pool(4242);
  for (int f = 0; f < 50; f++) compute();
  const std::vector<uint8_t> runner = pool_bytes();

  const uint32_t reading = 4242;
  initialize(WINDOW, &reading);
  EXPECT_EQ(start_up_clock_reading(), 4242u);
  resize_screen(WINDOW);
  for (int f = 0; f < 50; f++) compute();
  EXPECT_EQ(pool_bytes(), runner);
  K_close_file();
  EXPECT_NE(test_files::read_text(DEBUG_FILE_NAME).find("Clock reading 4242 (tidemere --seed 4242"), std::string::npos);
}

TEST_F(ControllerTest, AFailedExitSaveIsReportedAndKeepsWhatWasThere) {
  start_random_pool(3);
  std::filesystem::create_directory(RECENT_POOL_FILE_NAME);  // nothing can be renamed over it
  file_report_type report = {};
  EXPECT_FALSE(terminate(&report));
  EXPECT_EQ(report.status, PoolFileCantSave);
  EXPECT_NE(report.reason[0], '\0');
  EXPECT_TRUE(std::filesystem::is_directory(RECENT_POOL_FILE_NAME));
}

}  // namespace
