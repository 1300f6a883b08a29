/*
 * Runs the pool and genome save and load code against real files in the working folder and
 * compares results as encoded bytes. Because the pool is global state, the fixture resets it
 * before each test. A typical test builds a known pool, saves it, changes either the file or the
 * running pool, then loads and compares snapshots taken through the same encoder the saver's
 * format uses. Refusal tests check the return value, the report, the caller's time and the debug
 * file's text, and that the running pool kept its bytes. Save failures are produced by swapping
 * single file operations, or by a size limit in a child process.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "io/atomic_file.h"
#include "io/save_load.h"
#include "kit/K_file_io.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"
#include "test_files.h"
#include "test_pools.h"

namespace {

using bytes_type = std::vector<uint8_t>;
using test_files::read_bytes;
using test_files::write_bytes;

// Names in the working folder that start with the given prefix (temporary files left behind).
std::vector<std::string> files_starting_with(const std::string& prefix) {
  // Matching is on the leading characters, so a caller looking for leftovers of "x.tdm" passes
  // "x.tdm." with the dot: the saved file itself is then not counted, while a longer name built on
  // it is. The result follows the folder's own order, which is unspecified, so compare it with an
  // empty list or sort it first.
  std::vector<std::string> found;
  DIR* folder = opendir(".");
  if (folder == nullptr) return found;
  while (dirent* entry = readdir(folder)) {
    if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0) found.emplace_back(entry->d_name);
  }
  closedir(folder);
  return found;
}

// Overwrites four bytes in place, low byte first, and never grows the buffer, so at + 4 must not
// pass its end. The value goes through uint32_t so that shifting a negative number is well
// defined: -1 becomes FF FF FF FF, and 0x01020304 becomes 04 03 02 01.
void put_i32_at(bytes_type* bytes, size_t at, int32_t value) {
  for (int k = 0; k < 4; ++k) (*bytes)[at + k] = static_cast<uint8_t>(static_cast<uint32_t>(value) >> (8 * k));
}

// Builds the value in an unsigned integer because the top byte may set bit 31, which a signed
// shift should not do. The bytes are read in the file's order whatever the machine's own byte
// order is.
int32_t i32_at(const bytes_type& bytes, size_t at) {
  uint32_t value = 0;
  for (int k = 0; k < 4; ++k) value |= static_cast<uint32_t>(bytes[at + k]) << (8 * k);
  return static_cast<int32_t>(value);
}

// Copies the bit pattern rather than converting the number, so NaN and the infinities reach the
// file exactly as given. 2.0f has the bits 0x40000000 and is stored as 00 00 00 40.
void put_f32_at(bytes_type* bytes, size_t at, float value) {
  int32_t bits;
  std::memcpy(&bits, &value, 4);
  put_i32_at(bytes, at, bits);
}

// Walls are stored as doubles, so they need this eight-byte form. The low word comes first, which
// is why a test that looks at the sign and exponent of a wall edge reads four bytes further on.
void put_f64_at(bytes_type* bytes, size_t at, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, 8);
  for (int k = 0; k < 8; ++k) (*bytes)[at + k] = static_cast<uint8_t>(bits >> (8 * k));
}

// A valid living swimbot: a chain of parts, distinct values everywhere.
swimmer_type make_swimmer(int slot, int num_parts) {
  // Starting from all zeros matters twice: mass and sum_lengths are added up in the part loop
  // below, and entries of unused parts stay zero instead of holding stray numbers that the loader
  // would check or the snapshots would compare.
  swimmer_type s{};
  s.age = 1200u + static_cast<uint32_t>(slot);
  s.num_parts = num_parts;
  s.index = slot;
  s.mouth = ROOT_PART;
  s.genital = 1;
  s.alive = true;
  s.num_offspring_as_pursuer = slot + 1;
  s.num_offspring_as_pursued = slot + 2;
  s.num_food_bits_eaten = slot + 3;
  s.timer = 0.1f * static_cast<float>(slot);
  s.timer_delta = 0.3f;
  s.energy = 51.7f + static_cast<float>(slot);
  s.energy_efficiency = 1.0f / 3.0f;
  s.orientation = -17.25f;
  s.spin = 0.01f;
  // Slots are spread along x so that each has its own position and the whole table still fits a
  // pool reaching from -4000 to 4000: slot 0 sits at -3900.5 and slot 999 at -3900.5 + 7742.25 =
  // 3841.75.
  s.position = {-3900.5f + 7.75f * static_cast<float>(slot), -3.25f};  // inside the pool
  s.center_of_mass = s.position;
  s.velocity = {0.5f, -0.125f};
  s.heading = {0.6f, 0.8f};
  // The cast keeps the low eight bits, so genes wrap: gene 40 of slot 2 is 282, stored as 26.
  // Adding the slot gives neighbouring swimbots different genomes, which shows up if records are
  // swapped.
  for (int g = 0; g < NUM_GENES; ++g) s.dna.gene[g] = static_cast<uint8_t>(g * 7 + slot);
  // Parts are numbered from 1; entry 0 is the root and gets no values here. Each part hangs from
  // the one before it, so its descendents are the parts after it: with five parts, part 1 lists 2,
  // 3, 4 and 5, and part 5 lists none. num_parts must be at least 1, since genital is 1, and at
  // most MAX_SWIMMER_PARTS.
  for (int p = 1; p <= num_parts; ++p) {
    part_type& part = s.part[p];
    part.root = p - 1;
    part.color = p % NUM_PART_COLORS;
    part.num_decendents = num_parts - p;
    for (int d = 1; d <= part.num_decendents; ++d) part.decendent[d] = p + d;
    part.length = 2.0f + static_cast<float>(p);
    part.thickness = 2.0f;
    // The loader refuses a body whose numbers disagree, so mass must stay length times thickness
    // and the two totals must stay the sums over the parts. With five parts the lengths are 3, 4,
    // 5, 6 and 7, giving a sum of 25 and a mass of 50. Change one of these lines and the others
    // have to follow.
    part.mass = part.length * part.thickness;
    s.mass += part.mass;
    s.sum_lengths += part.length;
    part.resting_angle = 12.5f * static_cast<float>(p);
    part.muscle.amp = 30.0f;
    part.mid = {s.position.x + static_cast<float>(p), s.position.y};
    part.end = {s.position.x + static_cast<float>(p) + 0.5f, s.position.y};
  }
  s.brain.state = LOOKING_FOR_MATE;
  s.brain.attraction_criteria = BIG_ATTRACTION;
  // Stays within 1 to 3 for any slot that is not negative; the loader refuses 0 and 4.
  s.brain.ideal_num_sexy_parts_in_mate = 1 + slot % 3;
  s.brain.chosen_mate = -1;
  s.brain.chosen_prey = -1;
  s.brain.feared_swimbot = -1;
  s.brain.chosen_food_bit = 4;
  s.brain.mate_search_index = -1;
  s.brain.num_visible_neighbors = 2;
  s.brain.visible_neighbor[0] = 2;
  s.brain.visible_neighbor[1] = 9;
  s.brain.focus_direction = {1.0f, 0.0f};
  s.diet = DIET_VEGETARIAN;
  return s;
}

// Swimbots are compared in this encoded form rather than as structures, because padding bytes
// inside a structure may differ between two equal swimbots while the record's holes are written as
// zeros.
bytes_type encoded_swimmer(const swimmer_type& s) {
  bytes_type bytes(SWIMMER_RECORD_BYTES);
  encode_swimmer_record(s, bytes.data());
  return bytes;
}

// The whole running pool as a file would hold it: two equal snapshots mean
// nothing a file stores has changed.
bytes_type running_pool_bytes(uint32_t time = 0) {
  // The time is part of the encoded bytes, so two snapshots can only be equal when both are taken
  // with the same time argument. Tests that compare a snapshot with a saved file pass the time
  // that was saved.
  auto contents = std::make_unique<pool_file_contents_type>();
  gather_pool_contents(time, contents.get());
  bytes_type bytes(pool_file_size(contents->num_swimmers, contents->num_food_bits));
  encode_pool_file(*contents, bytes.data());
  return bytes;
}

// Files are named after the running test, so two tests do not overwrite each other's files in the
// shared working folder. The pool's setters act on global state, which is why the reset and the
// balancing can be static.
class SaveLoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    K_reset_randomizer();
    prefix_ = std::string("save_load_") + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : prefix_) {
      // The name of a parameterised test ends in a slash and its number, such as "/0". Left in,
      // the slash would make the rest of the name a file inside a folder that does not exist.
      if (c == '/') c = '_';  // parameterised tests
    }
    debug_name_ = prefix_ + "_debug.txt";
    K_open_file(debug_name_.c_str());
    reset_pool();
  }

  // No swimbots, no food, the pool as at start (whatever an earlier test left).
  static void reset_pool() {
    clear_swimmers();
    clear_food();
    initialize_pond();
    initialize_swimmer_pond_world();
    initialize_microscope();
    initialize_statistics(0);
    set_attraction_criterion(NORMAL_ATTRACTION);
  }

  void TearDown() override {
    // Later tests in the same process expect their saves to work, so operations made to fail must
    // not stay in force after the test that set them, even when that test ended early.
    set_atomic_file_operations(nullptr);
    K_close_file();
  }

  std::string file_name(const char* suffix) const { return prefix_ + suffix; }

  // The debug file's lines after its header; closes the file and starts a fresh one.
  std::string debug_lines() {
    // Closing first makes sure buffered lines have reached the disk before they are read. Because
    // the file is started again, each call returns only what was written since the previous one;
    // tests also call it and drop the result to discard the lines of their preparation. If the
    // header is not there, the whole text is returned, so a comparison shows what was found.
    K_close_file();
    const bytes_type bytes = read_bytes(debug_name_);
    K_open_file(debug_name_.c_str());
    const std::string text(bytes.begin(), bytes.end());
    const std::string header = "DEBUG OUTPUT FILE:\n------------------\n\n";
    return text.substr(0, header.size()) == header ? text.substr(header.size()) : text;
  }

  // Three swimbots in slots 2, 7 and 9 and ten food bits.
  void make_small_pool() {
    // The part counts are 5, 6 and 4 for slots 2, 7 and 9 (3 + 2, 3 + 3 and 3 + 1). The damage
    // cases further down depend on the first saved swimbot having exactly five parts.
    for (int slot : {2, 7, 9}) set_swimmer_data(slot, make_swimmer(slot, 3 + slot % 4));
    set_food_bit_count(10);
    for (int f = 0; f < 10; ++f) {
      food_bit_type bit{};
      bit.color = f % NUM_FOOD_COLORS;
      bit.position = {-1000.25f + 37.0f * static_cast<float>(f), 512.5f};
      set_food_data(f, bit);
    }
    set_attraction_criterion(HYPER_ATTRACTION);
    // Has to come last, since it measures the swimbots and food that were just put in. Adding to
    // either afterwards without balancing again leaves the total above the budget, and the loader
    // refuses a file that is too far above it.
    balance_the_energy();
  }

  // The water holds what the swimbots and food leave of the budget, as in a running pool.
  static void balance_the_energy() {
    const float stores = measure_swimmer_energy() + static_cast<float>(number_of_food_bits()) * FOOD_BIT_ENERGY;
    // Adds the difference between the wanted level and the present one, so calling it twice
    // changes nothing more than rounding. The level goes below zero when swimbots and food
    // together already hold more than the budget.
    add_to_pond_energy_level(TOTAL_SYSTEM_ENERGY - stores - pond_energy_level());
  }

  std::string prefix_;
  std::string debug_name_;
};

TEST_F(SaveLoadTest, EmptyPoolFileIs32300Bytes) {
  const std::string name = file_name(".tdm");
  EXPECT_TRUE(save_pool_file(17, name.c_str()));
  // With no swimbots and no food the size is 16 for the header, 4 for the food count, 176 for the
  // pond, 32044 for the statistics and 60 for the microscope. The literal is tested beside the
  // constant so that a change of the constant alone does not go unnoticed.
  EXPECT_EQ(read_bytes(name).size(), 32300u);
  EXPECT_EQ(EMPTY_POOL_FILE_BYTES, 32300u);
  EXPECT_EQ(debug_lines(), "Writing file, '" + name + "'\n");
}

TEST_F(SaveLoadTest, ScatteredSwimbotsComeBackPackedWithTheirRecordsIntact) {
  make_small_pool();
  std::vector<bytes_type> saved;
  for (int slot : {2, 7, 9}) {
    swimmer_type s;
    get_swimmer_data(slot, &s);
    saved.push_back(encoded_swimmer(s));
  }
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(4242, name.c_str()));
  const bytes_type file = read_bytes(name);
  // Each swimbot adds 4016 bytes and each food bit 20, so three and ten of them add 12048 and 200.
  // The food count comes straight after the swimbot records, at 16 + 3 * 4016 = 12064, so its
  // place moves with the number of swimbots.
  EXPECT_EQ(file.size(), 32300u + 12048u + 200u);
  EXPECT_EQ(i32_at(file, 0), 4);
  EXPECT_EQ(i32_at(file, 4), 4242);
  EXPECT_EQ(i32_at(file, 8), HYPER_ATTRACTION);
  EXPECT_EQ(i32_at(file, 12), 3);
  EXPECT_EQ(i32_at(file, 16 + 3 * 4016), 10);

  // The running pool is made to differ from the file first; otherwise a load that installed
  // nothing would pass the checks below.
  kill_all_swimmers();
  set_food_bit_count(0);
  set_attraction_criterion(NO_ATTRACTION);
  uint32_t time = 0;
  bool compatible = false;
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible));
  EXPECT_TRUE(compatible);
  EXPECT_EQ(time, 4242u);
  EXPECT_EQ(get_attraction_criterion(), HYPER_ATTRACTION);
  EXPECT_EQ(get_number_of_swimmers(), 3);
  for (int i = 0; i < 3; ++i) {
    swimmer_type s;
    get_swimmer_data(i, &s);
    // The records land in slots 0, 1 and 2 in the order of their old slots 2, 7 and 9, which is
    // the order in which they were collected above.
    EXPECT_EQ(encoded_swimmer(s), saved[i]) << "slot " << i;
  }
  swimmer_type first;
  get_swimmer_data(0, &first);
  EXPECT_EQ(first.index, 2);  // slot numbers are restored as stored, not renumbered
  ASSERT_EQ(number_of_food_bits(), 10);
  EXPECT_EQ(food_bit_position(9).x, -1000.25f + 37.0f * 9.0f);
  EXPECT_EQ(running_pool_bytes(4242), file);
  EXPECT_EQ(debug_lines(), "Writing file, '" + name + "'\nReading file, '" + name + "' (version 4)\n");
}

TEST_F(SaveLoadTest, WallsEnergyStatisticsAndMicroscopeRoundTripBitForBit) {
  make_small_pool();
  pond_type pond;
  get_pond_data_for_saving_file(&pond);
  // The sum is rounded to the nearest float when it is stored, so the checks compare with the
  // value read back into odd_energy and not with a sum worked out again.
  pond.energy_level += 0.5678f;  // a float with many digits, still within the budget
  const float odd_energy = pond.energy_level;
  pond.obstacle_1.left = -2222.125;
  pond.obstacle_1.right = -2162.125;
  // 1000/3 and 0.1 have no exact binary form and use the full width of a double, so a detour
  // through float anywhere on the way would change their bits. Each changed wall has its length
  // worked out again to agree with its edges.
  pond.obstacle_1.top = 1000.0 / 3.0;
  pond.obstacle_1.length = pond.obstacle_1.top - pond.obstacle_1.bottom;
  pond.obstacle_2.left = 0.1;
  pond.obstacle_2.right = 987.654321;
  pond.obstacle_2.length = pond.obstacle_2.right - pond.obstacle_2.left;
  pond.obstacle_2.grab_part = ObstacleGrabPartRight;
  // The clock takes two bytes in the record, and 65535 is the largest value they hold; reading it
  // back as a signed number would give -1.
  pond.cursor_dab.clock = 65535;
  set_pond_data(pond);

  auto stats = std::make_unique<statistics_type>();
  get_stats_data_for_saving_file(stats.get());
  stats->counter = 321;
  stats->time = 32100;
  for (int i = 0; i < MAX_STATISTICS_SAMPLES; ++i) {
    // The samples stay inside the ranges the loader checks: counts that are not negative, at most
    // 199 swimbots, and finite energies. Adding 3 keeps the divisor away from zero at i = 0.
    stats->food_count[i] = i % 700;
    stats->swimmer_count[i] = i % 200;
    stats->total_energy[i] = 35000.0f / static_cast<float>(i + 3);
    stats->birth_rate[i] = 0.001f * static_cast<float>(i);
  }
  set_stats_data(*stats);

  microscope_type view;
  get_microscope_data_for_saving_file(&view);
  view.center = {-123.456f, 789.01f};
  view.size = 513.0f / 7.0f + 200.0f;
  view.autotracking_style = MicroscopeAutotrackingStyleLoveTriangle;
  set_microscope_data(view);

  const bytes_type before = running_pool_bytes(99);
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(99, name.c_str()));

  initialize_pond();
  kill_all_swimmers();
  set_food_bit_count(0);
  initialize_microscope();
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  initialize_statistics(0);
  // Proves that the resets above really changed something the file stores, so that the equality
  // after the load can only come from the load.
  ASSERT_NE(running_pool_bytes(99), before);

  uint32_t time = 0;
  bool compatible = false;
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible));
  EXPECT_EQ(running_pool_bytes(99), before);
  pond_type loaded_pond;
  get_pond_data_for_saving_file(&loaded_pond);
  EXPECT_EQ(loaded_pond.obstacle_1.top, 1000.0 / 3.0);
  EXPECT_EQ(loaded_pond.obstacle_2.right, 987.654321);
  EXPECT_EQ(loaded_pond.energy_level, odd_energy);
  EXPECT_EQ(pond_energy_level(), odd_energy);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleLoveTriangle);
  EXPECT_EQ(get_microscope_center().x, -123.456f);
}

// Every field sits at its offset, enumerations are one signed byte and the
// holes are zeros whatever the record's padding held.
TEST_F(SaveLoadTest, RecordsAreWrittenFieldByFieldWithZeroHoles) {
  auto s = std::make_unique<swimmer_type>();
  std::memset(static_cast<void*>(s.get()), 0xAB, sizeof *s);
  *s = make_swimmer(5, 4);
  // The assignment just above may have overwritten padding bytes, so the fill is repeated from
  // alive onwards. That also wipes the fields stored there, and alive has to be set again before
  // encoding, because reading a bool that holds 0xAB is undefined.
  std::memset(static_cast<void*>(&s->alive), 0xAB, sizeof *s - offsetof(swimmer_type, alive));
  s->alive = true;
  s->whip.exists = 7;
  s->brain.state = PURSUING_FOOD;
  s->diet = DIET_NULL;
  bytes_type b = encoded_swimmer(*s);
  EXPECT_EQ(b[20], 1);
  EXPECT_EQ(b[21] | b[22] | b[23], 0);
  EXPECT_EQ(b[104 + 999], s->dna.gene[999]);
  EXPECT_EQ(b[1104], 7);
  EXPECT_EQ(b[1105] | b[1106] | b[1107], 0);
  EXPECT_EQ(b[3868], PURSUING_FOOD);
  EXPECT_EQ(b[3869] | b[3870] | b[3871], 0);
  // An enumeration's null value is -1 and takes one signed byte, hence 0xFF followed by three zero
  // bytes that bring the record to 4016.
  EXPECT_EQ(b[4012], 0xFF);
  EXPECT_EQ(b[4013] | b[4014] | b[4015], 0);

  s->age = 0x01020304u;
  // Uses the last part, the last neighbour and the last fields, so that an error in an array's
  // size or in an earlier offset shifts what is read here. Part 16 begins at 1148 + 16 * 160 =
  // 3708 and ends at 3868, where the brain state starts.
  s->num_parts = 16;
  s->part[16].root = 0x0A0B0C0D;
  s->part[16].old_end.y = 2.0f;
  s->brain.ideal_mate_color = 3;
  s->brain.num_visible_neighbors = 19;
  s->brain.visible_neighbor[19] = 999;
  s->brain.focus_direction.y = -1.0f;
  b = encoded_swimmer(*s);
  EXPECT_EQ(i32_at(b, 0), 0x01020304);
  EXPECT_EQ(b[0], 0x04);  // little-endian
  EXPECT_EQ(i32_at(b, 4), 16);
  EXPECT_EQ(i32_at(b, 1148 + 16 * 160), 0x0A0B0C0D);
  EXPECT_EQ(i32_at(b, 1148 + 16 * 160 + 156), 0x40000000);  // 2.0f
  EXPECT_EQ(i32_at(b, 3872), 3);
  EXPECT_EQ(i32_at(b, 3920), 19);
  EXPECT_EQ(i32_at(b, 3924 + 19 * 4), 999);
  EXPECT_EQ(i32_at(b, 4008), static_cast<int32_t>(0xBF800000u));  // -1.0f
  swimmer_type back{};
  decode_swimmer_record(b.data(), &back);
  // Encodes the decoded swimbot again instead of comparing structures, which covers each stored
  // field and leaves padding out of it.
  EXPECT_EQ(encoded_swimmer(back), b);
  EXPECT_EQ(back.diet, DIET_NULL);

  pond_type pond;
  std::memset(static_cast<void*>(&pond), 0xCD, sizeof pond);
  pond.size = 8000.0f;
  // The bools need real values before encoding, since the 0xCD fill is not a valid bool. The
  // enumerations and numbers that are not set keep the fill and are simply not checked.
  pond.cursor_dab.in = true;
  pond.cursor_dab.clock = 0x1234;
  pond.obstacle_1.vertical = true;
  pond.obstacle_1.left = -2430.0;
  pond.obstacle_1.mouse_state = ObstacleMouseStateGrabbing;
  pond.obstacle_2.vertical = false;
  pond.obstacle_2.grab_part = ObstacleGrabPartNull;
  bytes_type p(POND_RECORD_BYTES);
  encode_pond_record(pond, p.data());
  EXPECT_EQ(p[8], 1);
  EXPECT_EQ(p[9] | p[10] | p[11], 0);
  EXPECT_EQ(p[20], 0x34);
  EXPECT_EQ(p[21], 0x12);
  EXPECT_EQ(p[22] | p[23], 0);
  EXPECT_EQ(p[48], 1);
  for (int k = 49; k < 56; ++k) EXPECT_EQ(p[k], 0) << k;
  // The first wall starts at 48; its flag is followed by seven zero bytes so that the doubles
  // begin at 56, a multiple of eight. The high word of the left edge is therefore at 60. -2430 is
  // -1.1865234375 * 2^11, which gives the sign and exponent bits C0A and then 2FC00.
  EXPECT_EQ(i32_at(p, 60), static_cast<int32_t>(0xC0A2FC00u));  // high word of -2430.0
  EXPECT_EQ(p[104], ObstacleMouseStateGrabbing);
  for (int k = 106; k < 112; ++k) EXPECT_EQ(p[k], 0) << k;
  EXPECT_EQ(p[112 + 57], 0xFF);

  auto st = std::make_unique<statistics_type>();
  std::memset(static_cast<void*>(st.get()), 0xEE, sizeof *st);
  st->counter = 7;
  st->time = 700;
  st->mate_preference_status = 11;
  bytes_type t(STATISTICS_RECORD_BYTES);
  encode_statistics_record(*st, t.data());
  // Graphics, frame and margin were filled with 0xEE above, yet zeros are expected: the encoder
  // keeps their places in the record but does not store what they hold in memory.
  EXPECT_EQ(i32_at(t, 0), 0);  // graphics
  EXPECT_EQ(i32_at(t, 4), 11);
  for (int k = 8; k < 32; ++k) EXPECT_EQ(t[k], 0) << k;  // frame
  EXPECT_EQ(i32_at(t, 32), 700);
  EXPECT_EQ(i32_at(t, 36), 7);
  EXPECT_EQ(i32_at(t, 32040), 0);  // margin

  microscope_type m;
  std::memset(static_cast<void*>(&m), 0x77, sizeof m);
  m.timer = 5;
  m.autotracking_style = MicroscopeAutotrackingStyleNull;
  bytes_type v(MICROSCOPE_RECORD_BYTES);
  encode_microscope_record(m, v.data());
  EXPECT_EQ(i32_at(v, 0), 5);
  EXPECT_EQ(v[56], 0xFF);
  EXPECT_EQ(v[57] | v[58] | v[59], 0);

  food_bit_type bit;
  std::memset(static_cast<void*>(&bit), 0x55, sizeof bit);
  bit.color = 4;
  bit.position = {1.5f, -2.5f};
  bytes_type f(FOOD_BIT_RECORD_BYTES);
  encode_food_bit_record(bit, f.data());
  EXPECT_EQ(i32_at(f, 0), 4);
  for (int k = 12; k < 20; ++k) EXPECT_EQ(f[k], 0) << k;  // the velocity is not stored
}

TEST_F(SaveLoadTest, WrongVersionIsRefusedBeforeAnythingChanges) {
  make_small_pool();
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(10, name.c_str()));
  bytes_type file = read_bytes(name);
  // The version is the first number of the file, so this changes nothing else; the size and
  // contents remain those of a good file and the version alone decides the refusal.
  put_i32_at(&file, 0, 3);
  write_bytes(name, file);
  kill_swimmer(7);
  const bytes_type before = running_pool_bytes();
  debug_lines();

  uint32_t time = 555;
  // Starts as the opposite of what is expected, so the check fails if the load leaves it alone. It
  // turns false only for a wrong version here; files that cannot be opened or are refused for
  // their contents report true, so a caller cannot use it as a sign of success.
  bool compatible = true;
  file_report_type report;
  EXPECT_FALSE(load_pool_file(&time, name.c_str(), &compatible, &report));
  EXPECT_FALSE(compatible);
  EXPECT_EQ(report.status, PoolFileWrongVersion);
  EXPECT_EQ(report.version, 3);
  EXPECT_EQ(time, 555u);
  EXPECT_EQ(running_pool_bytes(), before);
  EXPECT_EQ(debug_lines(), "Oops - the version of the file is 3. I expect version 4\n");
}

TEST_F(SaveLoadTest, MissingFileIsRefusedWithCompatibleVersion) {
  const bytes_type before = running_pool_bytes();
  const std::string name = file_name("_missing.tdm");
  uint32_t time = 1;
  bool compatible = false;
  file_report_type report;
  EXPECT_FALSE(load_pool_file(&time, name.c_str(), &compatible, &report));
  EXPECT_TRUE(compatible);
  EXPECT_EQ(report.status, PoolFileCantOpen);
  EXPECT_EQ(time, 1u);
  EXPECT_EQ(running_pool_bytes(), before);
  EXPECT_EQ(debug_lines(), "Oops - I couldn't open the file, '" + name + "'\n");
}

// Opening a FIFO without a writer for reading would wait forever.
TEST_F(SaveLoadTest, AnythingButARegularFileIsRefusedWithoutWaiting) {
  const std::string fifo = file_name("_fifo.tdm");
  // mkfifo fails if the name exists, as it would after a run that was stopped before the removal
  // at the end of this test.
  std::remove(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  const bytes_type before = running_pool_bytes();
  // The folder "." is the second case: on Linux it can be opened for reading and fails only at the
  // first read, so the kind of file has to be checked separately. Loading, inspecting and reading
  // a genome must each refuse both.
  for (const std::string& name : {fifo, std::string(".")}) {
    SCOPED_TRACE(name);
    uint32_t time = 1;
    bool compatible = false;
    file_report_type report;
    EXPECT_FALSE(load_pool_file(&time, name.c_str(), &compatible, &report));
    EXPECT_EQ(report.status, PoolFileCantOpen);
    EXPECT_NE(std::strstr(report.reason, "not a regular file"), nullptr) << report.reason;
    auto contents = std::make_unique<pool_file_contents_type>();
    EXPECT_FALSE(inspect_pool_file(name.c_str(), contents.get(), &report));
    dna_type dna{};
    EXPECT_FALSE(load_swimmer_file(&dna, name.c_str()));
  }
  EXPECT_EQ(running_pool_bytes(), before);
  std::remove(fifo.c_str());
}

// A valid file of 3 swimbots (5, 6 and 4 parts) and 10 food bits, damaged one way per case.
struct hostile_case {
  const char* what;
  std::function<void(bytes_type*)> damage;
};

// Offsets into that one file; they hold only for three swimbots and ten food bits. kFood0 is the
// 16-byte header, three records and the 4-byte food count, 12068 in all, so the count itself is at
// kFood0 - 4. The pond follows at 12268, the statistics at 12444 and the microscope at 44488.
// Adding a swimbot or a food bit to make_small_pool moves these.
constexpr size_t kSwimmer0 = 16;
constexpr size_t kPart(int p) { return kSwimmer0 + 1148 + 160 * static_cast<size_t>(p); }
constexpr size_t kFood0 = 20 + 3 * 4016;
constexpr size_t kPond = kFood0 + 10 * 20;
constexpr size_t kStats = kPond + 176;
constexpr size_t kMicroscope = kStats + 32044;

std::vector<hostile_case> hostile_cases() {
  // The returned function keeps its own copies of the offset and value, so it can be stored and
  // run after this function has returned. Limits are tried from just outside where possible, such
  // as 1001 swimbots or part 6 of a five-part body, because a check that is off by one would let
  // those through.
  const auto set_i32 = [](size_t at, int32_t value) {
    return [at, value](bytes_type* b) { put_i32_at(b, at, value); };
  };
  // Enumerations are one signed byte, so 0xFF means -1 and 0xFE means -2. For walls and
  // autotracking -1 is the null value that the encoder writes, which is why their cases use -2; a
  // brain state of -1 is itself refused.
  const auto set_byte = [](size_t at, uint8_t value) { return [at, value](bytes_type* b) { (*b)[at] = value; }; };
  const auto set_f32 = [](size_t at, float value) { return [at, value](bytes_type* b) { put_f32_at(b, at, value); }; };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  return {
      {"empty file", [](bytes_type* b) { b->clear(); }},
      {"only the version", [](bytes_type* b) { b->resize(4); }},
      {"header cut short", [](bytes_type* b) { b->resize(10); }},
      {"truncated by one byte", [](bytes_type* b) { b->pop_back(); }},
      {"ends inside a swimbot record", [](bytes_type* b) { b->resize(kSwimmer0 + 5000); }},
      {"one byte too long", [](bytes_type* b) { b->push_back(0); }},
      {"swimbot count 1001", set_i32(12, 1001)},
      {"swimbot count -1", set_i32(12, -1)},
      {"swimbot count one more than the records", set_i32(12, 4)},
      {"swimbot count huge", set_i32(12, 0x7FFFFFFF)},
      {"food count 2001", set_i32(kFood0 - 4, 2001)},
      {"food count -1", set_i32(kFood0 - 4, -1)},
      {"food count one fewer", set_i32(kFood0 - 4, 9)},
      {"attraction criterion 12", set_i32(8, 12)},
      {"attraction criterion -1", set_i32(8, -1)},
      {"num_parts 0", set_i32(kSwimmer0 + 4, 0)},
      {"num_parts 17", set_i32(kSwimmer0 + 4, 17)},
      {"index 1000", set_i32(kSwimmer0 + 8, 1000)},
      {"mouth beyond the parts", set_i32(kSwimmer0 + 12, 6)},
      {"genital -1", set_i32(kSwimmer0 + 16, -1)},
      {"root equal to own index", set_i32(kPart(2), 2)},
      {"root negative", set_i32(kPart(1), -1)},
      {"part colour 6", set_i32(kPart(3) + 4, 6)},
      {"part colour -1", set_i32(kPart(1) + 4, -1)},
      {"num_decendents 16", set_i32(kPart(1) + 8, 16)},
      {"num_decendents -1", set_i32(kPart(1) + 8, -1)},
      {"decendent beyond the parts", set_i32(kPart(1) + 12 + 4, 6)},
      {"decendent 0", set_i32(kPart(2) + 12 + 4, 0)},
      {"brain state 6", set_byte(kSwimmer0 + 3868, 6)},
      {"brain state -1", set_byte(kSwimmer0 + 3868, 0xFF)},
      {"chosen_mate 1000", set_i32(kSwimmer0 + 3872 + 6 * 4, 1000)},
      {"chosen_mate -2", set_i32(kSwimmer0 + 3872 + 6 * 4, -2)},
      {"chosen_food_bit 2000", set_i32(kSwimmer0 + 3872 + 9 * 4, 2000)},
      {"chosen_food_bit -2", set_i32(kSwimmer0 + 3872 + 9 * 4, -2)},
      {"num_visible_neighbors 20", set_i32(kSwimmer0 + 3920, 20)},
      {"num_visible_neighbors -1", set_i32(kSwimmer0 + 3920, -1)},
      {"visible_neighbor 1000", set_i32(kSwimmer0 + 3924 + 4, 1000)},
      {"visible_neighbor -1", set_i32(kSwimmer0 + 3924, -1)},
      {"swimbot position NaN", set_f32(kSwimmer0 + 72, nan)},
      {"part end infinite", set_f32(kPart(2) + 136, inf)},
      {"part length NaN", set_f32(kPart(1) + 92, nan)},
      {"part length 30", set_f32(kPart(2) + 92, 30.0f)},
      {"part thickness 0.25", set_f32(kPart(1) + 96, 0.25f)},
      {"part mass 200", set_f32(kPart(1) + 100, 200.0f)},
      {"muscle phase NaN", set_f32(kPart(3) + 112, nan)},
      {"muscle clock infinite", set_f32(kSwimmer0 + 36, inf)},
      {"part midpoint far from the body", set_f32(kPart(4) + 128, 5000.0f)},
      {"ideal_num_sexy_parts_in_mate 0", set_i32(kSwimmer0 + 3872 + 2 * 4, 0)},
      {"ideal_num_sexy_parts_in_mate 4", set_i32(kSwimmer0 + 3872 + 2 * 4, 4)},
      {"last swimbot damaged", set_i32(kSwimmer0 + 2 * 4016 + 4, 0)},
      {"food colour 6", set_i32(kFood0 + 9 * 20, 6)},
      {"food colour -1", set_i32(kFood0, -1)},
      {"food position infinite", set_f32(kFood0 + 4, -inf)},
      {"wall mouse state 2", set_byte(kPond + 48 + 56, 2)},
      {"wall mouse state -2", set_byte(kPond + 112 + 56, 0xFE)},
      {"wall grab part 5", set_byte(kPond + 112 + 57, 5)},
      {"wall edge NaN", [](bytes_type* b) { put_f64_at(b, kPond + 48 + 8, std::nan("")); }},
      {"ring position NaN", set_f32(kPond + 12, nan)},
      {"statistics counter 1000", set_i32(kStats + 36, 1000)},
      {"statistics counter -1", set_i32(kStats + 36, -1)},
      {"negative food count sample", set_i32(kStats + 40 + 4 * 5, -1)},
      {"swimbot count sample 1001", set_i32(kStats + 4040 + 4 * 999, 1001)},
      {"autotracking style 10", set_byte(kMicroscope + 56, 10)},
      {"autotracking style -2", set_byte(kMicroscope + 56, 0xFE)},
      {"microscope size infinite", set_f32(kMicroscope + 4, inf)},
      {"microscope aspect ratio 0", set_f32(kMicroscope + 8, 0.0f)},
      {"microscope centre NaN", set_f32(kMicroscope + 20, nan)},
      // Numbers no frame produces, which later sums overflow or divide by.
      {"record marked as not alive", set_byte(kSwimmer0 + 20, 0)},
      {"swimbot mass 0", set_f32(kSwimmer0 + 60, 0.0f)},
      {"swimbot mass denormal", set_f32(kSwimmer0 + 60, 1e-40f)},
      {"sum of part lengths 0", set_f32(kSwimmer0 + 56, 0.0f)},
      {"part mass 0", set_f32(kPart(1) + 100, 0.0f)},
      // A body whose numbers are not its parts' drifts away from them, beyond the edge.
      {"part mass not its length times its thickness", set_f32(kPart(1) + 100, 7.0f)},
      {"swimbot mass not its parts'", set_f32(kSwimmer0 + 60, 100.0f)},
      {"sum of part lengths not its parts'", set_f32(kSwimmer0 + 56, 40.0f)},
      {"velocity FLT_MAX", set_f32(kSwimmer0 + 88, FLT_MAX)},
      {"spin -FLT_MAX", set_f32(kSwimmer0 + 68, -FLT_MAX)},
      {"muscle frequency negative", set_f32(kPart(2) + 104, -0.1f)},
      {"muscle amplitude FLT_MAX", set_f32(kPart(2) + 108, FLT_MAX)},
      {"muscle bend 1e30", set_f32(kPart(3) + 124, 1e30f)},
      {"every midpoint at 1e38",
       [](bytes_type* b) {
         // Covers the five parts of the first swimbot. Each midpoint is a finite float, so a check
         // for NaN and infinity alone accepts them, but five times 1e38 is past the largest float
         // of about 3.4e38 and a sum over them would become infinite.
         for (int p = 1; p <= 5; ++p) {
           put_f32_at(b, kPart(p) + 128, 1e38f);
           put_f32_at(b, kPart(p) + 132, 1e38f);
         }
       }},
      {"centre of mass at -3e38",
       [](bytes_type* b) {
         // Finite as well, but large enough that subtracting a coordinate of 1e38 from it already
         // overflows.
         put_f32_at(b, kSwimmer0 + 80, -3e38f);
         put_f32_at(b, kSwimmer0 + 84, -3e38f);
       }},
      {"position far outside the pool", set_f32(kSwimmer0 + 76, 1e9f)},
      {"previous midpoint 1e38", set_f32(kPart(2) + 144, 1e38f)},
      {"root end 1e38", set_f32(kPart(0) + 136, 1e38f)},
      {"food far outside the pool", set_f32(kFood0 + 20 + 8, -1e9f)},
      {"wall side 1e300", [](bytes_type* b) { put_f64_at(b, kPond + 48 + 8, 1e300); }},
      {"wall top -1e300", [](bytes_type* b) { put_f64_at(b, kPond + 112 + 32, -1e300); }},
      {"wall length 1e300", [](bytes_type* b) { put_f64_at(b, kPond + 48 + 48, 1e300); }},
      // Energies: finite, and within what a budget of 35000 allows.
      {"pool energy NaN", set_f32(kPond + 4, nan)},
      {"pool energy infinite", set_f32(kPond + 4, inf)},
      {"pool energy -infinite", set_f32(kPond + 4, -inf)},
      {"pool energy a million", set_f32(kPond + 4, 1e6f)},
      {"swimbot energy infinite", set_f32(kSwimmer0 + 48, inf)},
      {"swimbot energy NaN", set_f32(kSwimmer0 + 2 * 4016 + 48, nan)},
      {"swimbot energy negative", set_f32(kSwimmer0 + 48, -1.0f)},
      {"swimbot energy 40000", set_f32(kSwimmer0 + 48, 40000.0f)},
      {"swimbot energies adding past the budget",
       [](bytes_type* b) {
         // Either energy alone is below the budget of 35000; only their sum of 60000 is above it.
         // The second swimbot's record starts 4016 bytes after the first one's.
         put_f32_at(b, kSwimmer0 + 48, 30000.0f);
         put_f32_at(b, kSwimmer0 + 4016 + 48, 30000.0f);
       }},
      {"pool, food and swimbots adding up to twice the budget", set_f32(kPond + 4, 69000.0f)},
      {"pool, food and swimbots adding up to a fiftieth beyond the budget", set_f32(kPond + 4, 35500.0f)},
      {"energy efficiency NaN", set_f32(kSwimmer0 + 52, nan)},
      {"energy efficiency -3e38 (the pool's mean overflows)", set_f32(kSwimmer0 + 52, -3e38f)},
      {"statistics energy NaN", set_f32(kStats + 20040 + 4 * 3, nan)},
      {"statistics total energy infinite", set_f32(kStats + 28040 + 4 * 999, inf)},
  };
}

TEST_F(SaveLoadTest, HostileFilesAreRefusedAndThePoolRunsOnUntouched) {
  make_small_pool();
  const std::string valid_name = file_name("_valid.tdm");
  ASSERT_TRUE(save_pool_file(77, valid_name.c_str()));
  const bytes_type valid = read_bytes(valid_name);
  // Ties the offsets to the real file: 44488 + 60 = 44548 bytes. If the layout or the small pool
  // changes, the test stops here instead of damaging the wrong fields.
  ASSERT_EQ(valid.size(), kMicroscope + 60);

  // A different running pool, so an install by mistake would show.
  kill_swimmer(9);
  set_food_bit_count(4);
  set_attraction_criterion(SMALL_ATTRACTION);
  const bytes_type before = running_pool_bytes(5);
  const std::string name = file_name(".tdm");
  for (const hostile_case& c : hostile_cases()) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh copy of the good file, so damage does not add up and a refusal
    // is due to that one case.
    bytes_type file = valid;
    c.damage(&file);
    write_bytes(name, file);
    debug_lines();
    uint32_t time = 5;
    bool compatible = false;
    file_report_type report;
    EXPECT_FALSE(load_pool_file(&time, name.c_str(), &compatible, &report));
    EXPECT_TRUE(compatible);
    EXPECT_EQ(report.status, PoolFileRefused);
    EXPECT_NE(report.reason[0], '\0');
    EXPECT_EQ(time, 5u);
    EXPECT_EQ(running_pool_bytes(5), before);
    // What the load refuses, inspecting refuses too.
    auto contents = std::make_unique<pool_file_contents_type>();
    file_report_type inspected;
    EXPECT_FALSE(inspect_pool_file(name.c_str(), contents.get(), &inspected));
    // Both ways of reading must give the same reason, which holds them to the same checks in the
    // same order; a check added to one of them alone shows up here.
    EXPECT_STREQ(inspected.reason, report.reason);
    const std::string lines = debug_lines();
    EXPECT_NE(lines.find("Oops - I refused the file, '" + name + "': " + report.reason + "\n"), std::string::npos)
        << lines;
  }
  // The undamaged file still loads.
  uint32_t time = 0;
  bool compatible = false;
  file_report_type report;
  EXPECT_TRUE(load_pool_file(&time, valid_name.c_str(), &compatible, &report)) << report.reason;
  EXPECT_EQ(time, 77u);
}

TEST_F(SaveLoadTest, FullTablesAreAtTheBoundsAndLoad) {
  // Within the energy budget: the water owes what the full food table holds beyond it.
  for (int s = 0; s < MAX_SWIMMERS; ++s) {
    swimmer_type swimmer = make_swimmer(s, 1 + s % MAX_SWIMMER_PARTS);
    // Left at 51.7 plus the slot number, a thousand swimbots would hold 551200 together, many
    // times the budget, and the file would be refused. Zero is the lowest energy accepted.
    swimmer.energy = 0.0f;
    set_swimmer_data(s, swimmer);
  }
  set_food_bit_count(MAX_FOOD_BITS);
  for (int f = 0; f < MAX_FOOD_BITS; ++f) set_food_data(f, food_bit_type{f % NUM_FOOD_COLORS, {1.0f, 2.0f}, {}});
  balance_the_energy();
  const bytes_type before = running_pool_bytes(3);
  // With both tables full, the size must be exactly the constant for the largest file, so a buffer
  // of that size is enough and a smaller constant would cut this pool off.
  ASSERT_EQ(before.size(), MAX_POOL_FILE_BYTES);
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(3, name.c_str()));
  kill_all_swimmers();
  set_food_bit_count(0);
  uint32_t time = 0;
  bool compatible = false;
  file_report_type report;
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report)) << report.reason;
  EXPECT_EQ(get_number_of_swimmers(), MAX_SWIMMERS);
  EXPECT_EQ(running_pool_bytes(3), before);
}

// Between two samples a running pool loses what a swimbot's last stroke took beyond
// its energy, so a pool saved then holds less than the budget: it loads, and the
// next sample makes the total whole again.
TEST_F(SaveLoadTest, APoolShortOfTheBudgetLoadsAndTheNextSampleMakesItUp) {
  make_small_pool();
  add_to_pond_energy_level(-0.5f * TOTAL_SYSTEM_ENERGY);
  const std::string name = file_name(".tdm");
  // The time is saved one frame before a sample is due, so the call with time + 1 below lands on
  // the sample that brings the water back to the budget.
  ASSERT_TRUE(save_pool_file(STATISTICS_SAMPLE_PERIOD - 1, name.c_str()));
  uint32_t time = 0;
  bool compatible = false;
  file_report_type report;
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report)) << report.reason;
  compute_statistics(time + 1);
  const float total = pond_energy_level() + measure_swimmer_energy() +
                      static_cast<float>(number_of_food_bits()) * FOOD_BIT_ENERGY;
  EXPECT_NEAR(total, TOTAL_SYSTEM_ENERGY, 0.01f);
}

// A file holding a little more than the budget (no running pool saves one) loads
// with its water lowered to the budget, so the pool, run until just before its next
// sample and saved, loads again: left at the limit, rounding could carry it past.
TEST_F(SaveLoadTest, APoolJustInsideTheSurplusLimitLoadsSettledAndSavesAPoolThatLoads) {
  make_small_pool();
  // With a budget of 35000 this is 346.5 too much, which still loads. The damage cases put 35500
  // in the water alone, 500 too much before swimbots and food are counted, and that is refused;
  // the limit lies between the two.
  add_to_pond_energy_level(0.0099f * TOTAL_SYSTEM_ENERGY);
  const std::string name = file_name(".tdm");
  uint32_t time = 1;
  ASSERT_TRUE(save_pool_file(time, name.c_str()));
  bool compatible = false;
  file_report_type report;
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report)) << report.reason;
  const auto total = [] {
    return pond_energy_level() + measure_swimmer_energy() + static_cast<float>(number_of_food_bits()) * FOOD_BIT_ENERGY;
  };
  // Checked straight after the load and before any frame has run, so it is the load itself that
  // lowers the water and not the next sample.
  EXPECT_NEAR(total(), TOTAL_SYSTEM_ENERGY, 0.01f);
  while (time < STATISTICS_SAMPLE_PERIOD - 1) test_pools::step_frame(++time);
  ASSERT_TRUE(save_pool_file(time, name.c_str()));
  ASSERT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report)) << report.reason;
}

TEST_F(SaveLoadTest, InspectReadsAndChecksWithoutInstalling) {
  make_small_pool();
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(31, name.c_str()));
  kill_all_swimmers();
  const bytes_type before = running_pool_bytes();
  debug_lines();
  auto contents = std::make_unique<pool_file_contents_type>();
  file_report_type report;
  ASSERT_TRUE(inspect_pool_file(name.c_str(), contents.get(), &report)) << report.reason;
  EXPECT_EQ(report.status, PoolFileOK);
  EXPECT_EQ(contents->version, 4);
  EXPECT_EQ(contents->time, 31u);
  EXPECT_EQ(contents->num_swimmers, 3);
  EXPECT_EQ(contents->num_food_bits, 10);
  EXPECT_EQ(contents->swimmer[2].index, 9);
  EXPECT_EQ(running_pool_bytes(), before);
  // Inspecting a good file writes nothing to the debug file, unlike a load, which notes the name
  // and version.
  EXPECT_EQ(debug_lines(), "");

  bytes_type file = read_bytes(name);
  // The last 20 bytes belong to the microscope record, so the counts and records before them are
  // still whole and the file is refused for its length. The contents buffer from the first
  // inspection is used again on purpose of no special preparation between calls.
  file.resize(file.size() - 20);
  write_bytes(name, file);
  EXPECT_FALSE(inspect_pool_file(name.c_str(), contents.get(), &report));
  EXPECT_EQ(report.status, PoolFileRefused);
  EXPECT_FALSE(inspect_pool_file(file_name("_missing.tdm").c_str(), contents.get(), &report));
  EXPECT_EQ(report.status, PoolFileCantOpen);
}

// The step before a load (the controller's backup) runs only for a file that passed every
// check, sees the running pool still unchanged, and stops the load when it fails.
int steps_before_install = 0;
bytes_type pool_seen_before_install;
bool step_before_install_succeeds() {
  steps_before_install += 1;
  // Uses time 5, the same as the snapshot it is compared with, because the time is part of the
  // bytes.
  pool_seen_before_install = running_pool_bytes(5);
  return true;
}
bool step_before_install_fails() {
  steps_before_install += 1;
  return false;
}

TEST_F(SaveLoadTest, TheStepBeforeALoadRunsOnceOnlyForASoundFile) {
  make_small_pool();
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(31, name.c_str()));
  kill_swimmer(7);
  const bytes_type before = running_pool_bytes(5);
  uint32_t time = 5;
  bool compatible = false;
  file_report_type report;

  steps_before_install = 0;
  EXPECT_FALSE(load_pool_file(&time, name.c_str(), &compatible, &report, step_before_install_fails));
  EXPECT_EQ(steps_before_install, 1);
  // The report describes the file, which was sound, so it says OK although nothing was loaded.
  // Whether a load took place has to be read from the return value.
  EXPECT_EQ(report.status, PoolFileOK);
  EXPECT_EQ(time, 5u);
  EXPECT_EQ(running_pool_bytes(5), before);

  bytes_type damaged = read_bytes(name);
  damaged.resize(damaged.size() - 20);
  const std::string damaged_name = file_name("_damaged.tdm");
  write_bytes(damaged_name, damaged);
  steps_before_install = 0;
  EXPECT_FALSE(load_pool_file(&time, damaged_name.c_str(), &compatible, &report, step_before_install_succeeds));
  EXPECT_EQ(steps_before_install, 0);
  EXPECT_EQ(report.status, PoolFileRefused);

  EXPECT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report, step_before_install_succeeds));
  EXPECT_EQ(steps_before_install, 1);
  EXPECT_EQ(pool_seen_before_install, before);
  EXPECT_EQ(time, 31u);
  EXPECT_EQ(get_number_of_swimmers(), 3);
}

// Every number of the record moved by the same step, body and all.
void move_swimmer_by(int s, vector_2D_type step) {
  // Shifts the old positions together with the present ones and includes the root entry, so
  // distances within the body stay as they were. Moving only the position would leave midpoints
  // far from the body, which the loader refuses, and a changed midpoint without its old one would
  // look like a sudden jump.
  swimmer_type r;
  get_swimmer_data(s, &r);
  const auto move = [step](vector_2D_type* v) { *v = {v->x + step.x, v->y + step.y}; };
  move(&r.position);
  move(&r.center_of_mass);
  for (part_type& part : r.part) {
    move(&part.mid);
    move(&part.end);
    move(&part.old_mid);
    move(&part.old_end);
  }
  set_swimmer_data(s, r);
}

// A file the loader accepts runs, and what it saves a few frames later loads again: the loader's
// limits hold for what the simulation makes of an accepted file, not only for a fresh pool.
TEST_F(SaveLoadTest, WhatAnAcceptedFileBecomesLoadsAgain) {
  struct limit_case {
    const char* what;
    std::function<void(pond_type*)> edit;  // the pool record; slot 2 lives at (100, 0)
    bool accepted;
  };
  const auto vertical_wall = [](pond_obstacle_type* w, double left, double right, double bottom, double top) {
    w->vertical = true;
    w->left = left;
    w->right = right;
    w->bottom = bottom;
    w->top = top;
    // The length is stored beside the edges, so it is worked out from them here. That makes a
    // refused case fail for where the wall lies or how large it is, not for numbers that disagree.
    w->length = top - bottom;
  };
  const double reach = 20400.0;  // how far out the swimbots and food may lie
  const limit_case cases[] = {
      {"walls where a new pool has them", [](pond_type*) {}, true},
      {"a wall along the pool's right edge, as long as the pool allows",
       [&](pond_type* p) { vertical_wall(&p->obstacle_1, 3940.0, 4000.0, -3970.0, 3970.0); }, true},
      {"a wall across the swimbot, as wide as swimbots may reach",
       [&](pond_type* p) { vertical_wall(&p->obstacle_1, -reach, reach, -reach, reach); }, false},
      {"a wall across the swimbot reaching out of the pool",
       [&](pond_type* p) { vertical_wall(&p->obstacle_1, -100.0, 9000.0, -30.0, 30.0); }, false},
      {"a wall beyond the pool's edge",
       [&](pond_type* p) { vertical_wall(&p->obstacle_2, 5000.0, 5060.0, -100.0, 100.0); }, false},
      {"a wall longer than the pool",
       [&](pond_type* p) { p->obstacle_2.length = 9000.0; }, false},
      {"the pool's edge moved out",
       [](pond_type* p) { p->edge.right = 20000.0f; }, false},
  };
  for (const limit_case& c : cases) {
    SCOPED_TRACE(c.what);
    reset_pool();
    make_small_pool();
    // The step is the wanted place minus the present one. Slot 2 starts at (-3885, -3.25), so it
    // moves by (3985, 3.25) and ends at (100, 0), in the way of the walls that are laid across the
    // middle.
    move_swimmer_by(2, {100.0f - swimmer_record(2).position.x, -swimmer_record(2).position.y});
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    c.edit(&pond);
    set_pond_data(pond);
    const bytes_type file = running_pool_bytes(1);

    uint32_t time = 0;
    bool compatible = false;
    file_report_type report;
    // Loads from memory, so the name given here is just a label and no such file is needed.
    const bool loaded = load_pool_bytes(&time, file.data(), file.size(), "limits.tdm", &compatible, &report);
    EXPECT_EQ(loaded, c.accepted) << report.reason;
    // A refused case ends here: nothing was installed, so there is no accepted file whose later
    // frames could be tested.
    if (!loaded) continue;
    for (int frame = 0; frame < 3; ++frame) {
      ++time;
      compute_pond();
      compute_all_swimmers();
      compute_food();
      compute_statistics(time);
    }
    const bytes_type saved = running_pool_bytes(time);
    auto again = std::make_unique<pool_file_contents_type>();
    // Decoding puts the result in a separate structure, so the file is checked again without
    // replacing the pool that was just run.
    EXPECT_TRUE(decode_pool_file(saved.data(), saved.size(), again.get(), &report)) << report.reason;
  }
}

// A pool that has lived: saving, loading and saving again gives the same bytes.
TEST_F(SaveLoadTest, LivedPoolSavesLoadsAndSavesAgainIdentically) {
  initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
  initialize_food();
  uint32_t time = 0;
  for (int frame = 0; frame < 120; ++frame) {
    ++time;
    compute_pond();
    compute_microscope();
    compute_all_swimmers();
    compute_food();
    compute_statistics(time);
  }
  const std::string first = file_name("_first.tdm");
  const std::string second = file_name("_second.tdm");
  ASSERT_TRUE(save_pool_file(time, first.c_str()));
  initialize_pond();
  kill_all_swimmers();
  set_food_bit_count(0);
  uint32_t loaded_time = 0;
  bool compatible = false;
  ASSERT_TRUE(load_pool_file(&loaded_time, first.c_str(), &compatible));
  EXPECT_EQ(loaded_time, time);
  ASSERT_TRUE(save_pool_file(loaded_time, second.c_str()));
  const bytes_type saved = read_bytes(first);
  // The swimbot count is taken from the saved file at offset 12 and not from a fixed number, since
  // births and deaths during the 120 frames may have changed it.
  EXPECT_EQ(saved.size(), pool_file_size(i32_at(saved, 12), number_of_food_bits()));
  // Equal bytes here mean that nothing the file stores was lost, rounded or put in another order
  // by the load, including the order of the packed swimbots.
  EXPECT_EQ(read_bytes(second), saved);
}

// The fuzzer's seeds must stay valid pool files as the format's checks evolve.
TEST_F(SaveLoadTest, EveryFuzzSeedIsAPoolFileThatLoads) {
  const std::string folder = std::string(TIDEMERE_SOURCE_DIR) + "/fuzz/corpus/pool_loader";
  DIR* seeds = opendir(folder.c_str());
  ASSERT_NE(seeds, nullptr) << folder;
  int count = 0;
  while (dirent* entry = readdir(seeds)) {
    // Leaves out "." and ".." as well as hidden files, which are not seeds.
    if (entry->d_name[0] == '.') continue;
    const std::string name = folder + "/" + entry->d_name;
    uint32_t time = 0;
    bool compatible = false;
    file_report_type report;
    EXPECT_TRUE(load_pool_file(&time, name.c_str(), &compatible, &report)) << name << ": " << report.reason;
    ++count;
  }
  closedir(seeds);
  // An empty folder would otherwise pass, because the loop would have nothing to check.
  EXPECT_GE(count, 3);
}

// ---- failed saves -------------------------------------------------------------------------

enum failing_step { FailOpen, FailWrite, FailLaterWrite, FailFlush, FailClose, FailRename };

int fail_open(const char*) {
  errno = EACCES;
  return -1;
}
ssize_t fail_write(int, const void*, size_t) {
  errno = ENOSPC;
  return -1;
}
// Writes a little, then reports a full disk.
ssize_t fail_later_write(int descriptor, const void* data, size_t size) {
  // The count is kept across saves and relies on each save stopping at its first failure, which
  // makes two calls per save. The pool save writes 100 bytes on call 1 and fails on call 2; the
  // genome save does the same on calls 3 and 4. A saver that tried again after a failure would
  // upset this rhythm. The first call also returns less than was asked for, so the saver has to
  // carry on with the rest.
  static thread_local int calls = 0;
  if (++calls % 2 == 0) return fail_write(descriptor, data, size);
  return default_atomic_file_operations().write_bytes(descriptor, data, size < 100 ? size : 100);
}
int fail_flush(int) {
  errno = EIO;
  return -1;
}
int fail_close(int descriptor) {
  // Really closes the descriptor before reporting the failure; otherwise each run of this case
  // would leave one open.
  default_atomic_file_operations().close_file(descriptor);
  errno = EIO;
  return -1;
}
int fail_rename(const char*, const char*) {
  errno = EXDEV;
  return -1;
}

atomic_file_operations_type operations_failing(failing_step step) {
  // Begins with the real operations and replaces one, so the steps before the failing one do
  // happen on disk and there can be a temporary file to clean up.
  atomic_file_operations_type ops = default_atomic_file_operations();
  switch (step) {
    case FailOpen: ops.open_file = fail_open; break;
    case FailWrite: ops.write_bytes = fail_write; break;
    case FailLaterWrite: ops.write_bytes = fail_later_write; break;
    case FailFlush: ops.flush_to_disk = fail_flush; break;
    case FailClose: ops.close_file = fail_close; break;
    case FailRename: ops.rename_file = fail_rename; break;
  }
  return ops;
}

class FailedSaveTest : public SaveLoadTest, public ::testing::WithParamInterface<failing_step> {};

TEST_P(FailedSaveTest, PreviousFileStaysByteForByteAndNoTemporaryIsLeft) {
  const failing_step step = GetParam();
  const std::string pool_name = file_name(".tdm");
  const std::string dna_name = file_name(".dna");
  ASSERT_TRUE(save_pool_file(1, pool_name.c_str()));
  dna_type dna{};
  for (int g = 0; g < NUM_GENES; ++g) dna.gene[g] = static_cast<uint8_t>(g);
  ASSERT_TRUE(save_swimmer_file(dna, dna_name.c_str()));
  const bytes_type old_pool = read_bytes(pool_name);
  const bytes_type old_dna = read_bytes(dna_name);
  debug_lines();

  // The new pool is 44548 bytes against the 32300 of the empty one already saved, and the new
  // genome differs from the old in each gene: g and 255 - g add up to an odd number and so are
  // never equal. A partial overwrite of either file would show.
  make_small_pool();
  for (int g = 0; g < NUM_GENES; ++g) dna.gene[g] = static_cast<uint8_t>(255 - g % 256);
  const atomic_file_operations_type ops = operations_failing(step);
  set_atomic_file_operations(&ops);
  file_report_type report;
  EXPECT_FALSE(save_pool_file(2, pool_name.c_str(), &report));
  EXPECT_EQ(report.status, PoolFileCantSave);
  EXPECT_NE(report.reason[0], '\0');
  EXPECT_FALSE(save_swimmer_file(dna, dna_name.c_str()));
  set_atomic_file_operations(nullptr);

  EXPECT_EQ(read_bytes(pool_name), old_pool);
  EXPECT_EQ(read_bytes(dna_name), old_dna);
  EXPECT_EQ(files_starting_with(pool_name + "."), std::vector<std::string>{});
  EXPECT_EQ(files_starting_with(dna_name + "."), std::vector<std::string>{});
  const std::string pool_oops = "Oops, I couldn't save file, '" + pool_name + "'\n";
  const std::string dna_oops = "Oops, I couldn't save the swimmer file you requested, '" + dna_name + "'\n";
  // The "Writing" line appears only once the file has been opened, so a failed open leaves just
  // the two complaints, while a failure at a later step leaves both lines for each file.
  if (step == FailOpen) {
    EXPECT_EQ(debug_lines(), pool_oops + dna_oops);
  } else {
    EXPECT_EQ(debug_lines(), "Writing file, '" + pool_name + "'\n" + pool_oops + "Writing swimmer file, '" +
                                 dna_name + "'\n" + dna_oops);
  }
}

// The order here gives the tests their numbers, and through the fixture's prefix the numbers in
// their file names: 0 is the failed open and 5 the failed rename.
INSTANTIATE_TEST_SUITE_P(EveryStep, FailedSaveTest,
                         ::testing::Values(FailOpen, FailWrite, FailLaterWrite, FailFlush, FailClose, FailRename));

TEST_F(SaveLoadTest, SaveIntoAMissingFolderFailsCleanly) {
  const std::string name = "no_such_folder_" + prefix_ + "/pool.tdm";
  EXPECT_FALSE(save_pool_file(1, name.c_str()));
  EXPECT_EQ(debug_lines(), "Oops, I couldn't save file, '" + name + "'\n");
}

// A real full file: the file-size limit makes the kernel refuse the write
// (SIGXFSZ ignored, so write reports EFBIG instead of killing the process).
TEST_F(SaveLoadTest, FileSizeLimitDuringSaveLeavesThePreviousFile) {
  make_small_pool();
  const std::string name = file_name(".tdm");
  ASSERT_TRUE(save_pool_file(1, name.c_str()));
  const bytes_type old_file = read_bytes(name);
  // Twenty more swimbots make the new pool 32300 + 23 * 4016 + 200 = 124868 bytes, well past the
  // 20000 allowed below. They are added before the fork so that the child starts with them.
  for (int slot = 20; slot < 40; ++slot) set_swimmer_data(slot, make_swimmer(slot, 2));

  // The limit cannot be raised again by an ordinary process once the hard limit is lowered, so it
  // is set in a child and the parent's own writes are not affected.
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    limit.rlim_cur = 20000;
    limit.rlim_max = 20000;
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(3);
    file_report_type report;
    const bool saved = save_pool_file(2, name.c_str(), &report);
    // The exit status carries the result: 0 for a save refused with the right status, 1 for a save
    // that went through, 2 for another status, and 3 above when the limit could not be set. _exit
    // skips the test program's exit handlers and does not write out buffers copied from the
    // parent.
    _exit(saved ? 1 : (report.status == PoolFileCantSave ? 0 : 2));
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(read_bytes(name), old_file);
  EXPECT_EQ(files_starting_with(name + "."), std::vector<std::string>{});
}

// ---- genome files ---------------------------------------------------------------------------

TEST_F(SaveLoadTest, GenomeFileIsTheThousandGenes) {
  dna_type dna{};
  // 31 is odd, so the first 256 genes take each byte value once. That includes zero and the
  // line-end characters, which a text-mode or string-based copy would change or stop at.
  for (int g = 0; g < NUM_GENES; ++g) dna.gene[g] = static_cast<uint8_t>((g * 31 + 7) % 256);
  const std::string name = file_name(".dna");
  ASSERT_TRUE(save_swimmer_file(dna, name.c_str()));
  const bytes_type file = read_bytes(name);
  ASSERT_EQ(file.size(), 1000u);
  for (int g = 0; g < NUM_GENES; ++g) ASSERT_EQ(file[g], dna.gene[g]) << g;

  dna_type back{};
  EXPECT_TRUE(load_swimmer_file(&back, name.c_str()));
  EXPECT_EQ(std::memcmp(back.gene, dna.gene, NUM_GENES), 0);
  EXPECT_EQ(debug_lines(), "Writing swimmer file, '" + name + "'\nReading swimmer file, '" + name + "'\n");
}

TEST_F(SaveLoadTest, ShortOrMissingGenomeFileIsRefusedAndLeavesTheGenome) {
  const std::string name = file_name(".dna");
  // One byte short of a genome, the nearest length that must be refused. The genome is filled with
  // another value than the file, so even a partly copied read would be seen.
  write_bytes(name, bytes_type(999, 0x42));
  dna_type dna;
  std::memset(dna.gene, 0x11, NUM_GENES);
  EXPECT_FALSE(load_swimmer_file(&dna, name.c_str()));
  for (int g = 0; g < NUM_GENES; ++g) ASSERT_EQ(dna.gene[g], 0x11) << g;
  const std::string missing = file_name("_missing.dna");
  EXPECT_FALSE(load_swimmer_file(&dna, missing.c_str()));
  // A file that opens is announced before its length turns out to be wrong, so the short one
  // leaves two lines and the one that does not exist leaves only the complaint.
  EXPECT_EQ(debug_lines(), "Reading swimmer file, '" + name + "'\nOops, I couldn't load the swimmer file, '" + name +
                               "'\nOops, I couldn't load the swimmer file, '" + missing + "'\n");
}

}  // namespace
