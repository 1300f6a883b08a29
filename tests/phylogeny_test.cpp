#include "observe/phylogeny.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "io/lineage_file.h"
#include "observe/trait_series.h"
#include "test_pools.h"

namespace {

// A small pool whose ancestry is written out by hand: two founders (slots 0 and 1) at frame 100,
// then births and deaths reported as the population reports them.
//
//   frame 110: A = 0 x 1 (slot 2)      frame 120: B = 0 x 1 (slot 3)
//   frame 130: C = 2 x 3 (slot 4)      frame 140: D = clone of 4 (slot 5)
class PhylogenyFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pools::start_empty_pool();
    initialize_phylogeny();
    start_phylogeny_tracking();
    dna = test_pools::random_dna_with_parts(3);
    test_pools::add_swimmer(dna, {1000, 1000}, 0);
    test_pools::add_swimmer(dna, {1050, 1000}, 0);
    start_phylogeny_from_living_swimbots(100);
  }
  void TearDown() override { stop_phylogeny_tracking(); }

  int born_of(int pursuer, int pursued, uint32_t time) {
    const int s = test_pools::add_swimmer(dna, {1000, 1100}, 0);
    report_swimmer_event(SwimmerEventBornOfMating, s, pursuer, pursued);
    update_phylogeny(time);
    return s;
  }
  int clone_of(int original, uint32_t time) {
    const int s = test_pools::add_swimmer(dna, {1000, 1100}, 0);
    report_swimmer_event(SwimmerEventCloned, s, original, -1);
    update_phylogeny(time);
    return s;
  }
  void die(int s, uint32_t time) {
    kill_swimmer(s);
    update_phylogeny(time);
  }
  const phylogeny_node_type& of(int slot) { return phylogeny_node(phylogeny_node_of_slot(slot)); }

  dna_type dna;
};

TEST_F(PhylogenyFixture, EveryBirthKnowsItsParentsGenerationAndRelatives) {
  const int a = born_of(0, 1, 110);
  const int b = born_of(1, 0, 120);
  const int c = born_of(a, b, 130);
  const int d = clone_of(c, 140);

  struct expected_type {
    int slot;
    int64_t origin;
    uint32_t generation;
    int parent;  // slots
    int other;
  };
  const expected_type table[] = {
      {0, 100, 0, -1, -1}, {1, 100, 0, -1, -1}, {a, 110, 1, 0, 1},
      {b, 120, 1, 1, 0},   {c, 130, 2, a, b},   {d, 140, 2, c, -1},
  };
  for (const expected_type& e : table) {
    SCOPED_TRACE(e.slot);
    const phylogeny_node_type& node = of(e.slot);
    EXPECT_TRUE(node.alive);
    EXPECT_EQ(node.origin_time, e.origin);
    EXPECT_EQ(node.generation, e.generation);
    EXPECT_EQ(node.parent, e.parent == -1 ? -1 : phylogeny_node_of_slot(e.parent));
    EXPECT_EQ(node.other_parent, e.other == -1 ? -1 : phylogeny_node_of_slot(e.other));
    EXPECT_EQ(phylogeny_node_of_id(node.id), phylogeny_node_of_slot(e.slot));
    EXPECT_EQ(phylogeny_node_of_handle(swimmer_handle_of(e.slot)), phylogeny_node_of_slot(e.slot));
  }

  // Founder 0's children through both roles, its living descendants through either parent.
  std::vector<int> out(8, -1);
  ASSERT_EQ(phylogeny_children(phylogeny_node_of_slot(0), out), 2);
  EXPECT_EQ(std::set<int>(out.begin(), out.begin() + 2),
            (std::set<int>{phylogeny_node_of_slot(a), phylogeny_node_of_slot(b)}));
  ASSERT_EQ(phylogeny_living_descendants(phylogeny_node_of_slot(1), out), 4);
  EXPECT_EQ(std::set<int>(out.begin(), out.begin() + 4),
            (std::set<int>{phylogeny_node_of_slot(a), phylogeny_node_of_slot(b), phylogeny_node_of_slot(c),
                           phylogeny_node_of_slot(d)}));

  // C's ancestors as a heap: C; A, B; A's 0 and 1, B's 1 and 0.
  std::vector<int> heap(7, -2);
  ASSERT_EQ(phylogeny_ancestors(phylogeny_node_of_slot(c), 2, heap), 7);
  const std::vector<int> expected = {phylogeny_node_of_slot(c), phylogeny_node_of_slot(a), phylogeny_node_of_slot(b),
                                     phylogeny_node_of_slot(0), phylogeny_node_of_slot(1), phylogeny_node_of_slot(1),
                                     phylogeny_node_of_slot(0)};
  EXPECT_EQ(heap, expected);
}

// A line that leaves no living descendant is dropped; an ancestor stays while its line lives; the
// other parent stays while its child lives; ids are never given twice.
TEST_F(PhylogenyFixture, LinesWithNoLivingDescendantAreDropped) {
  const int a = born_of(0, 1, 110);
  const uint64_t founder_0 = of(0).id;
  const uint64_t founder_1 = of(1).id;
  EXPECT_EQ(phylogeny_size(), 3);

  die(0, 150);  // A's followed parent: kept, dead, for A
  EXPECT_EQ(phylogeny_size(), 3);
  EXPECT_FALSE(phylogeny_node(phylogeny_node_of_id(founder_0)).alive);
  EXPECT_EQ(phylogeny_node(phylogeny_node_of_id(founder_0)).destruction_time, 150);

  die(1, 160);  // A's other parent: kept while A lives
  EXPECT_NE(phylogeny_node_of_id(founder_1), -1);

  const uint64_t a_id = of(a).id;
  die(a, 170);  // the whole family is gone
  EXPECT_EQ(phylogeny_size(), 0);
  EXPECT_EQ(phylogeny_node_of_id(a_id), -1);
  EXPECT_EQ(phylogeny_first_root(), -1);

  test_pools::add_swimmer(dna, {1000, 1000}, 0);
  report_swimmer_event(SwimmerEventBornFromGenome, 0, -1, -1);
  update_phylogeny(180);
  EXPECT_GT(of(0).id, a_id);
  EXPECT_EQ(phylogeny_size(), 1);
}

TEST_F(PhylogenyFixture, TheLivingTreeIsLaidOutDrawnAsNewickAndMeasured) {
  const int a = born_of(0, 1, 110);
  const int b = born_of(0, 1, 120);
  die(0, 125);
  const int c = born_of(a, b, 130);
  die(a, 135);

  // The followed tree: 0 (dead) -> a (dead) -> c, 0 -> b; 1 is a root of its own.
  std::vector<float> row(static_cast<std::size_t>(phylogeny_capacity()));
  EXPECT_EQ(lay_out_phylogeny(row), 3);
  auto row_of = [&](int node) { return row[static_cast<std::size_t>(node)]; };
  const int founder = phylogeny_node(phylogeny_node_of_slot(c)).parent == -1
                          ? -1
                          : phylogeny_node(phylogeny_node(phylogeny_node_of_slot(c)).parent).parent;
  ASSERT_NE(founder, -1);
  EXPECT_GE(row_of(phylogeny_node_of_slot(1)), 0.0f);
  EXPECT_FLOAT_EQ(row_of(founder), 0.5f * (row_of(phylogeny_node_of_slot(c)) + row_of(phylogeny_node_of_slot(b))));

  const std::string f = std::to_string(phylogeny_node(founder).id);
  const std::string one = std::to_string(of(1).id);
  const std::string newick = phylogeny_newick_text();
  // The founder's dead child A has one line of descent and is folded into C's branch (30 frames).
  const std::string founder_tree = "(" + std::to_string(of(b).id) + ":20," + std::to_string(of(c).id) + ":30)" + f + ":0";
  const bool either_order = newick == "(" + founder_tree + "," + one + ":0);\n" ||
                            newick == "(" + one + ":0," + founder_tree + ");\n";
  EXPECT_TRUE(either_order) << newick;

  const phylogenetic_diversity_type d = measure_phylogenetic_diversity(200);
  EXPECT_EQ(d.living, 3);
  EXPECT_DOUBLE_EQ(d.diversity, 50.0);       // within the founder's tree: 20 + 30; swimbot 1 alone in its own
  EXPECT_DOUBLE_EQ(d.mean_pairwise, 50.0);   // the one pair within a tree
  EXPECT_FALSE(d.has_common_ancestor);       // two roots hold living swimbots

  die(1, 140);
  const phylogenetic_diversity_type later = measure_phylogenetic_diversity(200);
  ASSERT_TRUE(later.has_common_ancestor);
  EXPECT_EQ(later.common_ancestor_depth, 100);  // the founder, born at 100
}

TEST_F(PhylogenyFixture, ALivingSwimbotWithDescendantsIsALeafOfTheNewick) {
  const int a = born_of(0, 1, 110);
  die(1, 111);
  const std::string newick = phylogeny_newick_text();
  EXPECT_EQ(newick, "(" + std::to_string(of(0).id) + ":0," + std::to_string(of(a).id) + ":10):0;\n");
}

TEST(TraitSeries, SamplesSpreadAndKeepsItsWholePastInBoundedRoom) {
  test_pools::start_empty_pool();
  for (int parts : {2, 4, 6, 8, 10}) test_pools::add_swimmer(test_pools::random_dna_with_parts(parts), {1000, 1000});
  const trait_sample_type s = measure_traits(7);
  EXPECT_EQ(s.living, 5);
  EXPECT_FLOAT_EQ(s.trait[TraitParts].mean, 6.0f);
  EXPECT_FLOAT_EQ(s.trait[TraitParts].p10, 2.0f);
  EXPECT_FLOAT_EQ(s.trait[TraitParts].p90, 8.0f);  // nearest rank below 0.9 of the way
  EXPECT_FLOAT_EQ(s.trait[TraitOffspring].mean, 0.0f);
  float shares = 0.0f;
  for (float share : s.color_share) shares += share;
  EXPECT_FLOAT_EQ(shares, 1.0f);

  trait_series_type series;
  start_trait_series(&series, 10, 4);
  for (uint32_t t = 0; t <= 100; t++) follow_trait_series(&series, t);
  std::vector<uint32_t> times;
  for (const trait_sample_type& sample : series.samples) times.push_back(sample.time);
  EXPECT_EQ(series.every, 40u);
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 40, 80}));

  trait_series_type read;
  std::string reason;
  ASSERT_TRUE(parse_trait_series_csv(trait_series_csv_text(series), &read, &reason)) << reason;
  ASSERT_EQ(read.samples.size(), 3u);
  EXPECT_EQ(read.every, 40u);
  EXPECT_FLOAT_EQ(read.samples[2].trait[TraitParts].p90, 8.0f);
}

}  // namespace
