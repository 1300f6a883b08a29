// The pool panel's slots: what a file's header tells the load column (read
// without the rest of the file), and which load buttons may be chosen.
#include "app/pool_slots.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/control.h"
#include "controller_folder_test.h"
#include "kit/K_buttons.h"
#include "test_files.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

class PoolSlotsTest : public ControllerFolderTest {
 protected:
  void SetUp() override {
    ControllerFolderTest::SetUp();
    start_up(WINDOW, 3, nullptr);
    start_fresh_random_pool();
    resize_screen(WINDOW);
    for (int f = 0; f < 12; f++) compute_frame();
  }
};

void put_i32(std::vector<uint8_t>* bytes, size_t at, int32_t value) {
  std::memcpy(bytes->data() + at, &value, sizeof value);  // little-endian, as the files are
}

TEST_F(PoolSlotsTest, TheHeaderTellsWhatTheLoadColumnShows) {
  const std::vector<uint8_t> pool = pool_bytes();
  const int swimbots = get_number_of_swimmers();
  std::vector<uint8_t> truncated(pool.begin(), pool.end() - 1);
  std::vector<uint8_t> other_version = pool;
  put_i32(&other_version, 0, 3);
  std::vector<uint8_t> miscounted = pool;
  put_i32(&miscounted, 12, swimbots - 1);
  std::vector<uint8_t> food_miscounted = pool;
  put_i32(&food_miscounted, POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * static_cast<size_t>(swimbots), -1);
  std::vector<uint8_t> damaged_within = pool;  // a swimbot's record, not the header: only a load finds it
  damaged_within[POOL_FILE_HEADER_BYTES + 100] ^= 0xFF;

  struct summary_case {
    const char* what;
    const std::vector<uint8_t>* bytes;  // nullptr: no file; empty: a folder of that name
    PoolSlotState state;
  };
  const std::vector<uint8_t> folder;
  const std::vector<uint8_t> two_bytes = {4, 0};
  const summary_case cases[] = {
      {"no file", nullptr, PoolSlotEmpty},
      {"a pool", &pool, PoolSlotHoldsPool},
      {"a pool that ends a byte early", &truncated, PoolSlotDamaged},
      {"a count that disagrees with the length", &miscounted, PoolSlotDamaged},
      {"a food count out of range", &food_miscounted, PoolSlotDamaged},
      {"two bytes", &two_bytes, PoolSlotDamaged},
      {"another version", &other_version, PoolSlotOtherVersion},
      {"a folder", &folder, PoolSlotDamaged},
      {"damage past the header", &damaged_within, PoolSlotHoldsPool},
  };
  for (const summary_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("pool_1.tdm");
    if (c.bytes == &folder) {
      std::filesystem::create_directory("pool_1.tdm");
    } else if (c.bytes != nullptr) {
      test_files::write_bytes("pool_1.tdm", *c.bytes);
    }
    refresh_pool_slots();
    const pool_slot_type& slot = interface_record().file_screen.load_slot[0];
    EXPECT_EQ(slot.state, c.state);
    if (c.state == PoolSlotHoldsPool) {
      EXPECT_EQ(slot.frame, 12u);
      EXPECT_EQ(slot.swimbots, swimbots);
    }
  }
}

// With the panel open, a slot that cannot be chosen has its load button off,
// and a load already chosen from it is dropped; an unknown slot is chosen as before.
TEST_F(PoolSlotsTest, OnlySlotsHoldingAPoolCanBeChosen) {
  switch_file_screen(1);
  for (int f = 0; f < 7; f++) compute_interface();
  struct choice_case {
    PoolSlotState state;
    bool choosable;
  };
  const choice_case cases[] = {{PoolSlotUnknown, true},  {PoolSlotHoldsPool, true},     {PoolSlotEmpty, false},
                               {PoolSlotDamaged, false}, {PoolSlotOtherVersion, false}, {PoolSlotHoldsPool, true}};
  for (const choice_case& c : cases) {
    SCOPED_TRACE(c.state);
    set_interface_file_IO_action(FileActionLoad, 3);
    set_interface_pool_slot(3, {c.state, 5, 6});
    EXPECT_EQ(K_button_enabled(BUTTON_LOAD_POOL_SLOT_1 + 2) != 0, c.choosable);
    int slot = 0;
    EXPECT_EQ(interface_file_IO_action(&slot), c.choosable ? FileActionLoad : FileActionNull);
    EXPECT_EQ(slot, c.choosable ? 3 : -1);
  }
  // A panel that opens later applies what it knows once its opening is over.
  switch_file_screen(0);
  set_interface_pool_slot(2, {PoolSlotEmpty, 0, 0});
  switch_file_screen(1);
  for (int f = 0; f < 7; f++) compute_interface();
  EXPECT_EQ(K_button_enabled(BUTTON_LOAD_POOL_SLOT_1 + 1), 0);
  EXPECT_NE(K_button_enabled(BUTTON_LOAD_POOL_SLOT_1 + 2), 0);
}

}  // namespace
