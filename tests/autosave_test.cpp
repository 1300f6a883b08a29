// Autosaves: the rotation driven by a fake clock, where the rotation starts,
// and the running program's autosaves, which change nothing in the pool's
// future, skip paused time, and fail without stopping the run or leaving a
// half file.
#include "app/autosave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/control.h"
#include "app/host_keys.h"
#include "app/commands.h"
#include "app/time_controls.h"
#include "controller_folder_test.h"
#include "io/atomic_file.h"
#include "io/save_load.h"
#include "test_files.h"
#include "ui/notice.h"

namespace {

constexpr uint32_t MINUTE = MILLISECONDS_PER_MINUTE;

// A clock reading `minutes` after `start`.
uint32_t at(uint32_t start, double minutes) { return start + static_cast<uint32_t>(minutes * MINUTE); }

TEST(AutosaveRotation, RunningTimeDecidesWhichFileIsWritten) {
  struct turn_type {
    double minute;  // of the clock since the first turn
    bool running;
    int file_due;   // 0 for none
  };
  struct rotation_case {
    const char* what;
    uint32_t clock_start;
    uint32_t interval_minutes;
    int first_file;
    std::vector<turn_type> turns;
  };
  const rotation_case cases[] = {
      {"every ten minutes of running, the files in turn",
       1000, 10, 1,
       {{0, true, 0}, {9.99, true, 0}, {10, true, 1}, {19.99, true, 0}, {20, true, 2}, {30, true, 3}, {40, true, 1}}},
      {"paused time does not count",
       1000, 10, 1,
       {{0, true, 0}, {5, true, 0}, {6, false, 0}, {60, false, 0}, {64, true, 0}, {65, true, 1}}},
      {"a single turn after a long pause counts only its own stretch",
       1000, 10, 1,
       {{0, true, 0}, {9, true, 0}, {500, false, 0}, {500.5, true, 0}, {501, true, 1}}},
      {"the clock wraps", 0xFFFFFFFFu - 3 * MINUTE, 10, 1, {{0, true, 0}, {2, true, 0}, {4, true, 0}, {10, true, 1}}},
      {"the rotation starts at the given file", 0, 1, 3, {{0, true, 0}, {1, true, 3}, {2, true, 1}, {3, true, 2}}},
      {"a long stall gives one autosave, not a burst", 0, 1, 1, {{0, true, 0}, {30, true, 1}, {30.5, true, 0}, {31, true, 2}}},
      {"an interval of 0 never saves", 0, 0, 1, {{0, true, 0}, {60, true, 0}, {6000, true, 0}}},
  };
  for (const rotation_case& c : cases) {
    SCOPED_TRACE(c.what);
    autosave_rotation_type rotation = start_autosave_rotation(c.interval_minutes, c.first_file);
    for (const turn_type& turn : c.turns) {
      SCOPED_TRACE(turn.minute);
      EXPECT_EQ(autosave_file_due(&rotation, at(c.clock_start, turn.minute), turn.running), turn.file_due);
    }
  }
}

TEST(AutosaveRotation, StartsWithAMissingFileElseTheOldest) {
  struct oldest_case {
    const char* what;
    autosave_file_age_type ages[AUTOSAVE_FILES];
    int oldest;
  };
  const oldest_case cases[] = {
      {"none there", {{false, 0}, {false, 0}, {false, 0}}, 1},
      {"the first missing one", {{true, 5}, {false, 0}, {false, 0}}, 2},
      {"a gap before an older file", {{true, 5}, {true, 1}, {false, 0}}, 3},
      {"all there: the oldest", {{true, 30}, {true, 10}, {true, 20}}, 2},
      {"all there, the last oldest", {{true, 30}, {true, 20}, {true, 10}}, 3},
      {"equal ages: the lowest number", {{true, 7}, {true, 7}, {true, 7}}, 1},
  };
  for (const oldest_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(oldest_autosave_file(c.ages), c.oldest);
  }
}

// ---- the running program ----

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

// A clock that the test moves.
uint32_t clock_now_ms = 0;
uint32_t test_tick() { return clock_now_ms; }
void test_wait(uint32_t milliseconds) { clock_now_ms += milliseconds; }

class AutosaveTest : public ControllerFolderTest {
 protected:
  void TearDown() override {
    finish_autosave();
    set_atomic_file_operations(nullptr);
    set_autosave_interval(AUTOSAVE_DEFAULT_MINUTES);
    ControllerFolderTest::TearDown();
  }
  void start_random_pool(uint32_t seed) {
    start_up(WINDOW, seed, nullptr);
    start_fresh_random_pool();
    resize_screen(WINDOW);
  }
  // Runs window turns with the clock installed, each turn `step` ms of the
  // clock, and a disk that keeps up: each autosave is on it before the next
  // turn (a real one has minutes for what the test gives it a turn).
  void turns(int n, uint32_t step) {
    K_install_host_services({test_tick, test_wait, nullptr, nullptr, nullptr});
    for (int i = 0; i < n; i++) {
      clock_now_ms += step;
      run_turn(WINDOW);
      finish_autosave();
    }
    K_install_host_services({});
  }
  static bool loads(const char* name) {
    auto contents = std::make_unique<pool_file_contents_type>();
    file_report_type report = {};
    return inspect_pool_file(name, contents.get(), &report);
  }
  static uint32_t frame_in(const char* name) {
    auto contents = std::make_unique<pool_file_contents_type>();
    file_report_type report = {};
    return inspect_pool_file(name, contents.get(), &report) ? contents->time : 0;
  }
  // Nothing but the named files and folders in the test's folder: no temporary left over.
  static std::vector<std::string> folder_entries() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }
};

// Autosaves every minute, each turn half a minute of the clock (the first turn
// only reads it): the pool ends in the same bytes as a run of as many frames
// without a clock (and so without an autosave), and the three files hold the
// last three autosaves.
TEST_F(AutosaveTest, AutosavesRotateAndLeaveThePoolsFutureAlone) {
  constexpr int TURNS = 40;
  start_random_pool(77);
  for (int f = 0; f < TURNS; f++) compute_frame();
  const std::vector<uint8_t> without = pool_bytes();

  set_autosave_interval(1);
  start_random_pool(77);
  clock_now_ms = 5000;
  turns(TURNS, 30000);  // autosaves after frames 3, 5, ... 39
  EXPECT_EQ(pool_bytes(), without);
  EXPECT_EQ(autosave_record().finished, 19);
  EXPECT_TRUE(autosave_record().last.saved);
  EXPECT_EQ(autosave_record().last.file, 1);  // 1, 2, 3, 1, ... the 19th is file 1
  EXPECT_EQ(frame_in("autosave_1.tdm"), 39u);
  EXPECT_EQ(frame_in("autosave_3.tdm"), 37u);
  EXPECT_EQ(frame_in("autosave_2.tdm"), 35u);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"autosave_1.tdm", "autosave_2.tdm", "autosave_3.tdm"}));

  // A new start goes on with the file written longest ago, whatever its number.
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time("autosave_1.tdm", now - std::chrono::hours(1));
  std::filesystem::last_write_time("autosave_2.tdm", now - std::chrono::hours(3));
  std::filesystem::last_write_time("autosave_3.tdm", now - std::chrono::hours(2));
  start_random_pool(77);
  EXPECT_EQ(autosave_record().rotation.next_file, 2);
  std::filesystem::remove("autosave_3.tdm");
  start_random_pool(77);
  EXPECT_EQ(autosave_record().rotation.next_file, 3);
}

TEST_F(AutosaveTest, PausedTimeIsNotCounted) {
  set_autosave_interval(1);
  start_random_pool(5);
  clock_now_ms = 1000;
  turns(2, 30000);  // half a minute of running
  press_key(VK_SPACE);
  turns(100, 30000);  // fifty minutes paused
  press_key(VK_PERIOD);
  turns(1, 30000);  // a single step is not running either
  EXPECT_EQ(autosave_record().finished, 0);
  EXPECT_FALSE(std::filesystem::exists("autosave_1.tdm"));
  press_key(VK_SPACE);
  turns(1, 30000);  // the minute is full
  EXPECT_EQ(autosave_record().finished, 1);
  EXPECT_EQ(frame_in("autosave_1.tdm"), 4u);
}

// A disk that holds the write until the test lets it go.
std::atomic<bool> disk_held{false};
ssize_t held_write(int descriptor, const void* data, size_t size) {
  while (disk_held.load()) std::this_thread::yield();
  return default_atomic_file_operations().write_bytes(descriptor, data, size);
}

// The frames go on while the disk is slow: the turns do not wait for the
// write, and an autosave that falls due meanwhile starts once it is done.
TEST_F(AutosaveTest, TheRunDoesNotWaitForTheDisk) {
  set_autosave_interval(1);
  start_random_pool(21);
  atomic_file_operations_type slow_disk = default_atomic_file_operations();
  slow_disk.write_bytes = held_write;
  set_atomic_file_operations(&slow_disk);
  disk_held = true;
  clock_now_ms = 1000;
  K_install_host_services({test_tick, test_wait, nullptr, nullptr, nullptr});
  for (int turn = 1; turn <= 8; turn++) {  // autosaves due after turns 3, 5 and 7
    clock_now_ms += 30000;
    run_turn(WINDOW);
  }
  EXPECT_EQ(get_simulation_time(), 8u);
  EXPECT_TRUE(autosave_record().writing);
  EXPECT_EQ(autosave_record().finished, 0);
  EXPECT_FALSE(std::filesystem::exists("autosave_1.tdm"));
  disk_held = false;
  finish_autosave();
  EXPECT_EQ(autosave_record().finished, 1);
  EXPECT_EQ(frame_in("autosave_1.tdm"), 3u);
  clock_now_ms += 1000;
  run_turn(WINDOW);  // what fell due meanwhile starts now, once
  finish_autosave();
  K_install_host_services({});
  EXPECT_EQ(autosave_record().finished, 2);
  EXPECT_EQ(frame_in("autosave_2.tdm"), 9u);
  EXPECT_FALSE(std::filesystem::exists("autosave_3.tdm"));
}

// Where a write fails (the disk is full) or the file cannot be replaced (a
// folder has its name), the autosave says so and the run goes on; the file
// that was there is whole and no temporary is left behind. The next autosave
// goes to the next file.

TEST_F(AutosaveTest, AFailedAutosaveIsToldAndStopsNothing) {
  set_autosave_interval(1);
  start_random_pool(9);
  clock_now_ms = 1000;
  turns(3, 30000);
  ASSERT_TRUE(loads("autosave_1.tdm"));
  const std::vector<uint8_t> first = test_files::read_bytes("autosave_1.tdm");

  std::filesystem::create_directory("autosave_2.tdm");
  turns(2, 30000);
  EXPECT_EQ(autosave_record().finished, 2);
  EXPECT_FALSE(autosave_record().last.saved);
  EXPECT_EQ(autosave_record().last.file, 2);
  EXPECT_NE(autosave_record().last.reason[0], '\0');
  EXPECT_TRUE(notice_record().warning);
  EXPECT_NE(std::string(notice_record().text).find("autosave_2.tdm"), std::string::npos) << notice_record().text;
  EXPECT_EQ(get_simulation_time(), 5u);  // the run went on

  atomic_file_operations_type full_disk = default_atomic_file_operations();
  full_disk.write_bytes = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  set_atomic_file_operations(&full_disk);
  std::filesystem::copy_file("autosave_1.tdm", "autosave_3.tdm");
  turns(2, 30000);
  set_atomic_file_operations(nullptr);
  EXPECT_EQ(autosave_record().finished, 3);
  EXPECT_EQ(autosave_record().last.file, 3);
  EXPECT_FALSE(autosave_record().last.saved);
  EXPECT_NE(std::string(autosave_record().last.reason).find(std::strerror(ENOSPC)), std::string::npos);
  EXPECT_EQ(test_files::read_bytes("autosave_3.tdm"), first);  // whole, as it was
  EXPECT_EQ(get_simulation_time(), 7u);

  turns(2, 30000);  // back to the first file, which saves again
  EXPECT_TRUE(autosave_record().last.saved);
  EXPECT_EQ(frame_in("autosave_1.tdm"), 9u);
  EXPECT_EQ(folder_entries(), (std::vector<std::string>{"autosave_1.tdm", "autosave_2.tdm", "autosave_3.tdm"}));
}

}  // namespace
