#include "observe/lineage.h"
#include "observe/phylogeny.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "io/save_load.h"
#include "sim/attraction.h"
#include "test_pools.h"

namespace {

struct event_row {
  uint32_t time;
  std::string event, id, parent_1, parent_2;
  uint32_t generation;
  uint32_t age;
  int parts;
};

std::vector<std::string> split(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ',')) fields.push_back(field);
  if (!line.empty() && line.back() == ',') fields.emplace_back();
  return fields;
}

std::vector<event_row> read_rows(FILE* csv) {
  std::rewind(csv);
  std::string text;
  char buffer[4096];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, csv)) > 0) text.append(buffer, n);
  std::vector<event_row> rows;
  std::stringstream in(text);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line.rfind("time,event,id,parent_1,parent_2,generation,age,energy,parts,color,", 0), 0u) << line;
  while (std::getline(in, line)) {
    const std::vector<std::string> f = split(line);
    EXPECT_EQ(f.size(), 12u) << line;
    if (f.size() != 12) continue;
    rows.push_back({static_cast<uint32_t>(std::stoul(f[0])), f[1], f[2], f[3], f[4],
                    static_cast<uint32_t>(std::stoul(f[5])), static_cast<uint32_t>(std::stoul(f[6])), std::stoi(f[8])});
  }
  return rows;
}

int slot_of(const std::string& id) { return std::stoi(id.substr(id.find(':') + 1)); }

// A new pool recorded from its start, stepped frame by frame as the runner does.
class LineageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    csv = std::tmpfile();
    ASSERT_NE(csv, nullptr);
    start_lineage(csv);
    test_pools::start_new_pool();
    record_lineage_events(0);
  }
  void TearDown() override {
    stop_lineage();
    std::fclose(csv);
  }
  void run_until(uint32_t end) {
    for (; time < end; record_lineage_events(time)) test_pools::step_frame(++time);
  }
  std::set<std::string> living_ids() {
    std::set<std::string> living;
    for (const event_row& r : read_rows(csv)) {
      if (r.event == "death") {
        living.erase(r.id);
      } else {
        living.insert(r.id);
      }
    }
    return living;
  }
  FILE* csv = nullptr;
  uint32_t time = 0;
};

// Over a run long enough for slots to be freed and taken again: every id is born once and dies at most
// once, a death names the swimbot that held the slot, parents were alive at the birth and the generation
// follows theirs, and the rows agree with the population's own counts.
TEST_F(LineageTest, IdentitiesStayUniqueAsSlotsAreReusedAndParentsAreTheLiving) {
  run_until(4000);
  std::map<std::string, uint32_t> living;  // id -> generation
  std::map<int, std::string> holder;       // slot -> living id
  std::set<std::string> born;
  std::set<int> reused_slots;
  uint64_t matings = 0;
  uint64_t deaths = 0;
  for (const event_row& r : read_rows(csv)) {
    if (r.event == "death") {
      deaths++;
      ASSERT_EQ(living.count(r.id), 1u) << "death of a swimbot not alive: " << r.id;
      EXPECT_EQ(holder[slot_of(r.id)], r.id);
      EXPECT_EQ(living[r.id], r.generation);
      living.erase(r.id);
      holder.erase(slot_of(r.id));
      continue;
    }
    EXPECT_TRUE(born.insert(r.id).second) << "id born twice: " << r.id;
    const int slot = slot_of(r.id);
    EXPECT_EQ(holder.count(slot), 0u) << "slot " << slot << " taken while " << holder[slot] << " lives";
    if (r.time > 0 && slot < 200) reused_slots.insert(slot);
    // Born at the frame's time, less one when the newborn was already stepped in that frame.
    const int64_t birth_time = std::stoll(r.id);
    EXPECT_TRUE(birth_time == static_cast<int64_t>(r.time) - r.age || birth_time == static_cast<int64_t>(r.time) - 1)
        << r.id << " at " << r.time;
    if (r.event == "mating") {
      matings++;
      ASSERT_EQ(living.count(r.parent_1), 1u) << r.parent_1;
      ASSERT_EQ(living.count(r.parent_2), 1u) << r.parent_2;
      EXPECT_NE(r.parent_1, r.parent_2);
      EXPECT_EQ(r.generation, std::max(living[r.parent_1], living[r.parent_2]) + 1);
    } else {
      EXPECT_EQ(r.event, "new-pool");
      EXPECT_EQ(r.time, 0u);
      EXPECT_EQ(r.generation, 0u);
      EXPECT_TRUE(r.parent_1.empty() && r.parent_2.empty());
    }
    living[r.id] = r.generation;
    holder[slot] = r.id;
  }
  EXPECT_GT(reused_slots.size(), 0u) << "the run is too short to reuse a slot";
  EXPECT_EQ(static_cast<int>(living.size()), get_number_of_swimmers());
  population_event_counts_type counts = {};
  get_population_event_counts(&counts);
  EXPECT_EQ(matings, counts.births_by_mating);
  EXPECT_EQ(deaths, counts.deaths);
  lineage_counts_type lineage = {};
  get_lineage_counts(&lineage);
  EXPECT_EQ(lineage.born_of_mating, matings);
  EXPECT_EQ(lineage.died, deaths);
  EXPECT_EQ(lineage.lost, 0u);
}

// A clone names its original and shares its generation and birth time; a genome's swimbot has no parents.
TEST_F(LineageTest, ClonesNameTheirOriginalAndGenomeBirthsNone) {
  run_until(1500);
  int original = -1;
  for (int s = MAX_SWIMMERS - 1; s >= 0 && original < 0; s--) {
    if (get_swimmer_alive(s)) original = s;
  }
  ASSERT_GE(original, 0);
  clone_swimmer(original);
  int genome_slot = -1;
  ASSERT_TRUE(a_swimmer_is_born_from_genome(&genome_slot, test_pools::froggy_dna(), {0.0f, 0.0f}));
  record_lineage_events(time);
  run_until(time + 3);  // the newborns age; their ids must not move

  const std::vector<event_row> rows = read_rows(csv);
  std::map<std::string, uint32_t> generation;
  const event_row* clone = nullptr;
  const event_row* genome = nullptr;
  for (const event_row& r : rows) {
    if (r.event != "death") generation[r.id] = r.generation;
    if (r.event == "clone") clone = &r;
    if (r.event == "genome") genome = &r;
  }
  ASSERT_NE(clone, nullptr);
  ASSERT_NE(genome, nullptr);
  EXPECT_EQ(slot_of(clone->parent_1), original);
  EXPECT_TRUE(clone->parent_2.empty());
  EXPECT_EQ(clone->generation, generation.at(clone->parent_1));
  EXPECT_EQ(std::stoll(clone->id), std::stoll(clone->parent_1)) << "a clone takes its original's age";
  EXPECT_EQ(slot_of(genome->id), genome_slot);
  EXPECT_TRUE(genome->parent_1.empty() && genome->parent_2.empty());
  EXPECT_EQ(genome->generation, 0u);
  EXPECT_GT(genome->age, 0u) << "born full-grown";
  EXPECT_EQ(std::stoll(genome->id), static_cast<int64_t>(genome->time) - genome->age);

  // After the frames, identity_of_swimbot still gives the ids the births were written with.
  for (const std::string& id : living_ids()) {
    const swimbot_identity_type identity = identity_of_swimbot(test_pools::swimmer(slot_of(id)), time);
    EXPECT_EQ(std::to_string(identity.birth_time) + ":" + std::to_string(identity.slot), id);
  }
}

// The ids a run writes are the ids a loaded copy of its pool gives the same swimbots.
TEST_F(LineageTest, IdentitiesSurviveASaveAndALoad) {
  run_until(2500);
  const std::set<std::string> before = living_ids();
  const char* name = "lineage_test_pool.tdm";
  ASSERT_TRUE(save_pool_file(time, name));
  test_pools::start_new_pool(SWIMMER_INITIALIZATION_FROGGY);  // something else in between
  uint32_t loaded_time = 0;
  bool compatible = false;
  ASSERT_TRUE(load_pool_file(&loaded_time, name, &compatible));
  std::remove(name);
  ASSERT_EQ(loaded_time, time);
  bool packed = false;  // loading moved some swimbot out of the slot it was born in
  for (int s = 0; s < get_number_of_swimmers(); s++) packed = packed || test_pools::swimmer(s).index != s;
  EXPECT_TRUE(packed) << "no slot freed before the save: the test shows nothing";

  FILE* after_csv = std::tmpfile();
  ASSERT_NE(after_csv, nullptr);
  stop_lineage();
  initialize_phylogeny();  // loaded without its lineage: generations count from 0
  start_lineage(after_csv);
  record_loaded_swimbots(loaded_time);
  std::set<std::string> after;
  for (const event_row& r : read_rows(after_csv)) {
    EXPECT_EQ(r.event, "loaded");
    EXPECT_EQ(r.generation, 0u);
    after.insert(r.id);
  }
  std::fclose(after_csv);
  EXPECT_EQ(after, before);
}

// Recording looks and changes nothing: the pool's bytes after a run are the same with and without it.
TEST(LineageRecording, ChangesNothingInThePool) {
  static pool_file_contents_type contents;
  std::vector<uint8_t> with_events(pool_file_size(MAX_SWIMMERS, MAX_FOOD_BITS));
  std::vector<uint8_t> without_events(with_events.size());
  set_attraction_criterion(BIG_ATTRACTION);  // as an earlier test may leave it: a new pool resets it
  for (const bool record : {true, false}) {
    FILE* csv = record ? std::tmpfile() : nullptr;
    if (record) start_lineage(csv);
    test_pools::start_new_pool(SWIMMER_INITIALIZATION_SNAKE);
    for (uint32_t t = 1; t <= 1500; t++) {
      test_pools::step_frame(t);
      if (record) record_lineage_events(t);
    }
    if (record) {
      stop_lineage();
      std::fclose(csv);
    }
    gather_pool_contents(1500, &contents);
    encode_pool_file(contents, record ? with_events.data() : without_events.data());
  }
  EXPECT_TRUE(with_events == without_events);
}

}  // namespace
