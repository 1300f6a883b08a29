// The lineage files beside a pool: generations and ancestry carried across a
// save, a restart and a load; and files that must not stop a pool from loading.
#include "io/lineage_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>

#include "app/control.h"
#include "app/session.h"
#include "controller_folder_test.h"
#include "observe/lineage.h"
#include "observe/phylogeny.h"
#include "observe/trait_series.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

std::string read_text(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_text(const std::string& name, const std::string& text) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out << text;
}

struct remembered_type {
  uint64_t id, parent_id, other_parent_id;
  uint32_t generation;
  bool operator==(const remembered_type&) const = default;
};

// Every living swimbot's node, by its identity in the pool file (birth time, slot at birth).
std::map<std::pair<int64_t, int>, remembered_type> living_lineage() {
  std::map<std::pair<int64_t, int>, remembered_type> living;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (!get_swimmer_alive(s)) continue;
    const int n = phylogeny_node_of_slot(s);
    EXPECT_NE(n, -1) << "slot " << s;
    if (n == -1) continue;
    const phylogeny_node_type& node = phylogeny_node(n);
    const swimbot_identity_type identity = identity_of_swimbot(swimmer_record(s), get_simulation_time());
    EXPECT_EQ(node.origin_time, identity.birth_time);
    living[{identity.birth_time, identity.slot}] = {node.id, node.parent_id, node.other_parent_id, node.generation};
  }
  return living;
}

uint32_t highest_living_generation() {
  uint32_t highest = 0;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (phylogeny_node_of_slot(s) != -1) highest = std::max(highest, phylogeny_node(phylogeny_node_of_slot(s)).generation);
  }
  return highest;
}

class LineageFileTest : public ControllerFolderTest {
 protected:
  // A random pool run until some living swimbot is a grandchild of the first population.
  void run_pool_to_second_generation() {
    start_up(WINDOW, 10, nullptr);
    start_fresh_random_pool();
    resize_screen(WINDOW);
    for (int frame = 0; frame < 20000 && highest_living_generation() < 2; frame++) compute_frame();
    ASSERT_GE(highest_living_generation(), 2u);
  }
};

// A save writes the lineage beside the pool; after a restart and another pool in between, loading
// the pool by either path (the runner's and the window's) brings back every living swimbot's id,
// parents and generation, the trait series, and the events file's generations.
TEST_F(LineageFileTest, GenerationsAndAncestrySurviveSaveRestartAndLoad) {
  run_pool_to_second_generation();
  const auto before = living_lineage();
  const uint64_t next_id = phylogeny_next_id();
  const std::size_t samples = pool_trait_series().samples.size();
  ASSERT_GT(samples, 0u);
  ASSERT_TRUE(save_pool("pool_1.tdm", nullptr));
  EXPECT_STREQ(lineage_notice(), "");
  ASSERT_TRUE(std::filesystem::exists("pool_1.lineage"));
  ASSERT_TRUE(std::filesystem::exists("pool_1.traits"));

  for (bool window_path : {false, true}) {
    SCOPED_TRACE(window_path ? "replace_pool_from_file" : "restore_pool");
    start_up(WINDOW, 99, nullptr);
    start_new_pool(SWIMMER_INITIALIZATION_FROGGY);
    bool compatible = false;
    file_report_type report = {};
    ASSERT_TRUE(window_path ? replace_pool_from_file("pool_1.tdm", &compatible, &report)
                            : restore_pool("pool_1.tdm", &compatible, &report));
    EXPECT_STREQ(lineage_notice(), "");
    EXPECT_EQ(living_lineage(), before);
    EXPECT_EQ(pool_trait_series().samples.size(), samples);

    FILE* events = std::tmpfile();
    ASSERT_NE(events, nullptr);
    start_lineage(events);
    record_loaded_swimbots(get_simulation_time());
    stop_lineage();
    std::rewind(events);
    char line[512];
    uint32_t highest_in_events = 0;
    for (std::fgets(line, sizeof line, events); std::fgets(line, sizeof line, events) != nullptr;) {
      std::stringstream row(line);
      std::string field;
      for (int column = 0; column <= 5; column++) std::getline(row, field, ',');
      highest_in_events = std::max<uint32_t>(highest_in_events, static_cast<uint32_t>(std::stoul(field)));
    }
    std::fclose(events);
    EXPECT_EQ(highest_in_events, highest_living_generation());
  }

  // The pool runs on: the next births take ids never given and count on from the saved generations.
  for (int frame = 0; frame < 3000 && phylogeny_next_id() == next_id; frame++) compute_frame();
  ASSERT_GT(phylogeny_next_id(), next_id);
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const int n = phylogeny_node_of_slot(s);
    if (n == -1 || phylogeny_node(n).id < next_id || phylogeny_node(n).parent == -1) continue;
    const phylogeny_node_type& node = phylogeny_node(n);
    uint32_t parents = phylogeny_node(node.parent).generation;
    if (node.other_parent != -1) parents = std::max(parents, phylogeny_node(node.other_parent).generation);
    EXPECT_EQ(node.generation, parents + 1) << "slot " << s;
  }
}

// Whatever lies beside a pool under the lineage's name, the pool loads, the lineage starts afresh
// from its living swimbots (each a root of generation 0) and the program says so.
TEST_F(LineageFileTest, AHostileLineageFileNeverStopsThePoolFromLoading) {
  run_pool_to_second_generation();
  ASSERT_TRUE(save_pool("pool.tdm", nullptr));
  const std::string saved = read_text("pool.lineage");
  const std::string header = saved.substr(0, saved.find('\n') + 1);
  const std::string first_row = saved.substr(header.size(), saved.find('\n', header.size()) + 1 - header.size());
  std::string junk;
  for (int i = 0; i < 4096; i++) junk += static_cast<char>((i * 7919 + 13) % 256);

  struct hostile_case {
    const char* what;
    std::string text;  // written as pool.lineage; empty with `make` set
    void (*make)();
  };
  const hostile_case cases[] = {
      {"empty", "", nullptr},
      {"binary junk", junk, nullptr},
      {"a header and no row, with swimbots living", header, nullptr},
      {"a cycle", header + "1,[2],5,9,0,3,,2,10,red\n2,[1],5,9,0,4,,2,10,red\n", nullptr},
      {"an id that repeats", saved + first_row, nullptr},
      {"an ancestor not in the file", saved + "900000,[899999],5,9,0,3,,2,10,red\n", nullptr},
      {"an id beyond 2^53", saved + "99999999999999999999999,[],5,9,0,3,,2,10,red\n", nullptr},
      {"a time beyond any pool's", saved + "900000,[],4000000000000000,,0,3,,2,10,red\n", nullptr},
      {"a living id that is no swimbot", saved + "900000,[],-17,,0,999,,2,10,red\n", nullptr},
      {"two ancestors", saved + "900000,\"[1, 2]\",5,9,0,3,,2,10,red\n", nullptr},
      {"a death before the birth", saved + "900000,[],50,40,0,3,,2,10,red\n", nullptr},
      {"a leading zero", saved + "0900000,[],5,9,0,3,,2,10,red\n", nullptr},
      {"seventeen parts", saved + "900000,[],5,9,0,3,,17,10,red\n", nullptr},
      {"an unknown colour", saved + "900000,[],5,9,0,3,,2,10,teal\n", nullptr},
      {"a quote left open", saved + "900000,\"[],5,9,0,3,,2,10,red\n", nullptr},
      {"bigger than any lineage", "",
       [] {
         std::filesystem::remove("pool.lineage");
         std::ofstream("pool.lineage").close();
         std::filesystem::resize_file("pool.lineage", MAX_LINEAGE_FILE_BYTES + 1);
       }},
      {"a folder", "",
       [] {
         std::filesystem::remove("pool.lineage");
         std::filesystem::create_directory("pool.lineage");
       }},
  };
  for (const hostile_case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("pool.lineage");
    if (c.make != nullptr) {
      c.make();
    } else {
      write_text("pool.lineage", c.text);
    }
    start_up(WINDOW, 99, nullptr);
    bool compatible = false;
    file_report_type report = {};
    ASSERT_TRUE(restore_pool("pool.tdm", &compatible, &report));
    EXPECT_NE(std::string(lineage_notice()).find("starts afresh"), std::string::npos) << lineage_notice();
    EXPECT_EQ(phylogeny_living_count(), get_number_of_swimmers());
    EXPECT_EQ(phylogeny_size(), get_number_of_swimmers());
    EXPECT_EQ(highest_living_generation(), 0u);
  }

  // No file at all: the same, said as such.
  std::filesystem::remove_all("pool.lineage");
  start_up(WINDOW, 99, nullptr);
  bool compatible = false;
  ASSERT_TRUE(restore_pool("pool.tdm", &compatible, nullptr));
  EXPECT_NE(std::string(lineage_notice()).find("No lineage file"), std::string::npos) << lineage_notice();
  EXPECT_EQ(phylogeny_living_count(), get_number_of_swimmers());

  // The saved file itself loads: the cases above were refused for what they changed.
  write_text("pool.lineage", saved);
  ASSERT_TRUE(restore_pool("pool.tdm", &compatible, nullptr));
  EXPECT_STREQ(lineage_notice(), "");
  EXPECT_GE(highest_living_generation(), 2u);
}

TEST(LineageFilePaths, APoolsLineageFilesTakeItsName) {
  const std::tuple<const char*, const char*, const char*> table[] = {
      {"pool_1.tdm", "pool_1.lineage", "pool_1.traits"},
      {"dir.tdm/pool", "dir.tdm/pool.lineage", "dir.tdm/pool.traits"},
      {".tdm", ".tdm.lineage", ".tdm.traits"},
  };
  for (const auto& [pool, lineage, traits] : table) {
    EXPECT_EQ(lineage_path_for_pool(pool), lineage);
    EXPECT_EQ(traits_path_for_pool(pool), traits);
  }
}

}  // namespace
