// The evolution panel's views on a small pool whose ancestry is made by hand
// through the simulation's own mating: the inspector names the right parents,
// the family tree holds the right relatives, and a click selects the right
// swimbot; the charts draw their series where its values say.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "observe/trait_series.h"
#include "render/show_swimmers.h"
#include "scene_test_helpers.h"
#include "sim/embryology.h"
#include "sim/swimmer_brain.h"
#include "sim/swimmer_table.h"
#include "test_pools.h"
#include "ui/evolution_panel.h"
#include "ui/family_tree.h"
#include "ui/inspector.h"
#include "ui/trait_charts.h"

namespace {

// All pixel arithmetic below rests on this window size, and it is the same for both fixtures:
// interface space runs from 0 to 1 across either side of the window.
constexpr int WIDTH = 500;
constexpr int HEIGHT = 520;

// Founders a, b, c; x = a (pursuing) with b; y = x (pursuing) with c; then b dies.
struct family_type {
  // Each member is a slot in the swimmer table. b keeps its old slot number after the death, so
  // tests can still ask about it and expect a refusal.
  int a, b, c, x, y;
};

// Takes the child's slot before the mating, then lets the pursuer mate with its chosen mate. The
// check at the end proves that the birth went into that slot. The order of the arguments matters,
// since the pursuer is recorded as the first parent.
int mate(int pursuer, int pursued) {
  const int child = reincarnate_dead_swimmer();
  swimmer_at(pursuer).brain.chosen_mate = pursued;
  try_to_mate(pursuer);
  EXPECT_TRUE(get_swimmer_alive(child));
  return child;
}

// The window pixel at the centre of a box in interface space.
struct pixel_type {
  int x, y;
};
// Turns the y axis over, because interface space counts upward and window pixels count downward. A
// box with left 0.25, right 0.75, bottom 0.5 and top 1.0 has its centre at (0.5, 0.75), which
// gives pixel (250, 130).
pixel_type pixel_at(const ui_box_type& box) {
  return {static_cast<int>((box.left + box.right) * 0.5f * WIDTH),
          static_cast<int>((1.0f - (box.top + box.bottom) * 0.5f) * HEIGHT)};
}

class EvolutionViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_K_graphics_library();
    ginit({WIDTH, HEIGHT});
    initialize_all_swimmer_graphics();
    test_pools::start_empty_pool();
    initialize_phylogeny();
    initialize_pool_trait_series();
    initialize_evolution_panel();
    const dna_type dna = test_pools::random_dna_with_parts(4);
    // The founders stand only 10 units apart and share one set of genes, so they differ in slot
    // and place alone.
    f_.a = test_pools::add_swimmer(dna, {1000.0f, 1000.0f});
    f_.b = test_pools::add_swimmer(dna, {1010.0f, 1000.0f});
    f_.c = test_pools::add_swimmer(dna, {1020.0f, 1000.0f});
    // The founders must be alive before the ancestry starts, since it takes them as its roots, and
    // tracking must be on before the first mating.
    start_phylogeny_from_living_swimbots(0);
    start_phylogeny_tracking();
    f_.x = mate(f_.a, f_.b);
    // One update after each event keeps their times apart: x is entered at 10, y at 20 and b's
    // death by 30. The inspector test relies on y being born at 20.
    update_phylogeny(10);
    f_.y = mate(f_.x, f_.c);
    update_phylogeny(20);
    // b dies only after x is born, so x has a parent that is known but holds no living slot.
    kill_swimmer(f_.b);
    update_phylogeny(30);
  }
  void TearDown() override {
    // Phylogeny, panel and graphics are state shared by the whole program, so they are put back
    // for the next test.
    stop_phylogeny_tracking();
    initialize_phylogeny();
    initialize_evolution_panel();
    initialize_K_graphics_library();
  }

  // The panel open on `view` with `slot` selected, drawn once over the water.
  static void show(evolution_view view, int slot) {
    open_evolution_panel(view);
    // The time 30 matches the last phylogeny update in SetUp.
    set_evolution_panel_context(swimmer_handle_of(slot), 30);
    // The whole window is water before the panel is drawn, so a later count of water pixels tells
    // where the panel has painted.
    color(PALETTE_WATER);
    clear();
    show_evolution_panel();
  }

  // The slots the drawn swimbot targets select, in drawing order.
  static std::vector<int> swimbot_targets() {
    std::vector<int> slots;
    for (int i = 0; i < evolution_target_count(); i++) {
      // View buttons and the close button are in the same target list, so the kind has to be
      // tested before the value is read as a slot.
      if (evolution_target(i).kind == EvolutionTargetSwimbot) slots.push_back(evolution_target(i).value);
    }
    return slots;
  }

  // Clicks the centre of the first target for this slot and returns what the panel answers, which
  // is the selected slot. A click that selects nobody also gives -1, so a missing target records a
  // failure of its own.
  static int click_swimbot_target(int slot) {
    for (int i = 0; i < evolution_target_count(); i++) {
      const evolution_target_type& t = evolution_target(i);
      if (t.kind != EvolutionTargetSwimbot || t.value != slot) continue;
      const pixel_type p = pixel_at(t.box);
      return click_evolution_panel(p.x, p.y);
    }
    ADD_FAILURE() << "no target for slot " << slot;
    return -1;
  }

  family_type f_ = {};
};

TEST_F(EvolutionViewsTest, TheInspectorNamesBothParentsAndWhetherTheyLive) {
  inspector_facts_type y;
  ASSERT_TRUE(inspect_swimbot(f_.y, &y));
  // y counts on from x, which has generation 1, although its other parent is a founder.
  EXPECT_EQ(y.generation, 2u);
  EXPECT_EQ(y.born, 20);
  EXPECT_EQ(y.parent_slot[0], f_.x);  // the pursuer
  EXPECT_EQ(y.parent_slot[1], f_.c);
  // Comparing ids as well as slots shows that the inspector and the phylogeny mean the same
  // individual, not just the same place in the table.
  EXPECT_EQ(y.parent_id[0], phylogeny_node(phylogeny_node_of_slot(f_.x)).id);

  inspector_facts_type x;
  ASSERT_TRUE(inspect_swimbot(f_.x, &x));
  EXPECT_EQ(x.generation, 1u);
  EXPECT_EQ(x.parent_slot[0], f_.a);
  EXPECT_TRUE(x.parent_known[1]);  // b has died: known, not selectable
  EXPECT_EQ(x.parent_slot[1], -1);
  // x pursued c once, which gave y.
  EXPECT_EQ(x.offspring_as_pursuer, 1);

  inspector_facts_type a;
  ASSERT_TRUE(inspect_swimbot(f_.a, &a));
  // A founder has no recorded parents, which differs from x's second parent, who is known but
  // dead.
  EXPECT_FALSE(a.parent_known[0]);
  EXPECT_FALSE(a.parent_known[1]);
  // A dead swimbot's slot is refused. The facts of a are passed only as a place to write and are
  // not read again.
  EXPECT_FALSE(inspect_swimbot(f_.b, &a));
}

TEST_F(EvolutionViewsTest, ClickingALivingParentInTheInspectorSelectsIt) {
  show(EvolutionInspector, f_.x);
  EXPECT_EQ(swimbot_targets(), std::vector<int>{f_.a});  // b is dead: no target
  EXPECT_EQ(click_swimbot_target(f_.a), f_.a);
  show(EvolutionInspector, f_.y);
  // The list is compared unsorted, so this also fixes the order of drawing: pursuer first, then
  // pursued.
  EXPECT_EQ(swimbot_targets(), (std::vector<int>{f_.x, f_.c}));
  EXPECT_EQ(click_swimbot_target(f_.c), f_.c);
}

TEST_F(EvolutionViewsTest, TheFamilyTreeHoldsAncestorsByLevelAndLivingDescendants) {
  family_tree_type tree;
  const ui_box_type area = {0.05f, 0.1f, 0.95f, 0.8f};
  lay_out_family_tree(phylogeny_node_of_slot(f_.y), area, &tree);
  // The later checks index the entries, so a wrong count has to stop the test here.
  ASSERT_EQ(tree.count, 5);
  EXPECT_EQ(tree.ancestor_levels, 2);
  EXPECT_EQ(tree.living_descendants, 0);
  struct expected_type {
    int slot_or_dead;  // -1: the dead founder b
    int level;
    // Numbers the ancestors as in a binary heap: the parents of index h are 2h + 1 and 2h + 2.
    // From y at 0 come x at 1 and c at 2, and from x come a at 3 and b at 4. The founder c has no
    // parents, so 5 and 6 do not occur.
    int heap_index;
  };
  const expected_type expected[] = {{f_.y, 0, 0}, {f_.x, 1, 1}, {f_.c, 1, 2}, {f_.a, 2, 3}, {-1, 2, 4}};
  for (int i = 0; i < tree.count; i++) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tree.entry[i].slot, expected[i].slot_or_dead);
    EXPECT_EQ(tree.entry[i].level, expected[i].level);
    EXPECT_EQ(tree.entry[i].heap_index, expected[i].heap_index);
    // Entry 0 is y itself, which has no child in the tree. For each other entry, child_entry leads
    // to the box it must stand clear above.
    if (i > 0) {
      EXPECT_GT(tree.entry[i].box.bottom, tree.entry[tree.entry[i].child_entry].box.top);  // above its child
    }
  }

  // Seen from a founder the tree turns round: no ancestors, and the entries after the first are
  // the living descendants x and y, child and grandchild.
  lay_out_family_tree(phylogeny_node_of_slot(f_.a), area, &tree);
  EXPECT_EQ(tree.ancestor_levels, 0);
  ASSERT_EQ(tree.living_descendants, 2);
  ASSERT_EQ(tree.count, 3);
  // The order among descendants is not part of the test, and neither is which of x and y has the
  // lower slot, so both sides are sorted.
  std::vector<int> below = {tree.entry[1].slot, tree.entry[2].slot};
  std::sort(below.begin(), below.end());
  EXPECT_EQ(below, (std::vector<int>{std::min(f_.x, f_.y), std::max(f_.x, f_.y)}));
  for (int i = 1; i < 3; i++) EXPECT_LT(tree.entry[i].box.top, tree.entry[0].box.bottom);
}

TEST_F(EvolutionViewsTest, ClickingALivingNodeOfTheFamilyTreeSelectsItAndADeadOneNothing) {
  show(EvolutionFamilyTree, f_.y);
  std::vector<int> targets = swimbot_targets();
  std::sort(targets.begin(), targets.end());
  // y is a target in its own tree too. Only b is missing, being dead.
  std::vector<int> living = {f_.a, f_.c, f_.x, f_.y};
  std::sort(living.begin(), living.end());
  EXPECT_EQ(targets, living);
  EXPECT_EQ(click_swimbot_target(f_.x), f_.x);
  // The dead founder's star: drawn, but a click there picks nobody.
  const family_tree_type& tree = drawn_family_tree();
  // Entry 4 is b, the last in the order checked by the previous test. The two assertions make sure
  // of that before its box is used.
  ASSERT_EQ(tree.count, 5);
  ASSERT_EQ(tree.entry[4].slot, -1);
  const pixel_type p = pixel_at(tree.entry[4].box);
  EXPECT_EQ(click_evolution_panel(p.x, p.y), -1);
}

TEST_F(EvolutionViewsTest, ViewButtonsSwitchViewsAndCloseClosesThePanel) {
  show(EvolutionInspector, f_.y);
  for (int i = 0; i < evolution_target_count(); i++) {
    const evolution_target_type t = evolution_target(i);
    if (t.kind != EvolutionTargetView || t.value != EvolutionPhylogeny) continue;
    const pixel_type p = pixel_at(t.box);
    // A view button answers -1 because it selects no swimbot. Its effect shows in the panel's
    // record, which would still say inspector if no such button had been found.
    EXPECT_EQ(click_evolution_panel(p.x, p.y), -1);
  }
  EXPECT_EQ(evolution_panel_record().view, EvolutionPhylogeny);
  // Targets belong to the last drawing, so the panel is drawn again in its new view before the
  // close button is looked for.
  show(EvolutionPhylogeny, f_.y);
  for (int i = 0; i < evolution_target_count(); i++) {
    const evolution_target_type t = evolution_target(i);
    if (t.kind != EvolutionTargetClose) continue;
    const pixel_type p = pixel_at(t.box);
    click_evolution_panel(p.x, p.y);
  }
  EXPECT_FALSE(evolution_panel_open());
}

TEST_F(EvolutionViewsTest, AClosedPanelDrawsNothingAndTakesNoClick) {
  color(PALETTE_WATER);
  clear();
  // Counted before the panel call to show that clearing alone fills all 260000 pixels, so the
  // second count can be blamed on the panel.
  const int water_before = scene_test::count(PALETTE_WATER);
  // Context is given but the panel is never opened, so a selected swimbot alone must not make it
  // appear.
  set_evolution_panel_context(swimmer_handle_of(f_.y), 30);
  show_evolution_panel();
  EXPECT_EQ(scene_test::count(PALETTE_WATER), WIDTH * HEIGHT);
  EXPECT_EQ(water_before, WIDTH * HEIGHT);
  EXPECT_FALSE(evolution_panel_contains(WIDTH / 2, HEIGHT / 2));
  EXPECT_EQ(click_evolution_panel(WIDTH / 2, HEIGHT / 2), -1);
}

TEST_F(EvolutionViewsTest, EveryViewDrawsInsideThePanel) {
  for (int view = 0; view < NUM_EVOLUTION_VIEWS; view++) {
    SCOPED_TRACE(view);
    show(static_cast<evolution_view>(view), f_.y);
    const ui_box_type p = evolution_panel_box();
    // Outside the panel and its shadow the water is untouched.
    const int x0 = static_cast<int>(p.left * WIDTH) - 4;
    const int x1 = static_cast<int>(p.right * WIDTH) + 2;
    const int y0 = static_cast<int>((1.0f - p.top) * HEIGHT) - 2;
    const int y1 = static_cast<int>((1.0f - p.bottom) * HEIGHT) + 4;
    const int inside = (x1 - x0) * (y1 - y0);
    // Water left inside the rectangle is added back, so the views may show that colour there. If
    // the rectangle held 120000 pixels, 50 of them water, the window would have to hold 140050;
    // one stray pixel outside makes the count fall short.
    EXPECT_EQ(scene_test::count(PALETTE_WATER), WIDTH * HEIGHT - inside + scene_test::count(PALETTE_WATER, x0, y0, x1, y1));
  }
}

TEST(GeneRegions, FollowTheGeneMap) {
  struct gene_case {
    int gene;
    gene_region region;
    int block_color;
  };
  // Takes genes at the edges of regions: the first and last colour blocks with one between, and
  // the first and last of the unread genes. The last column is -1 wherever a gene belongs to no
  // colour block.
  const gene_case cases[] = {
      {GENE_IDEAL_MATE_COLOR, GeneRegionMating, -1},
      {GENE_ATTRACTION_CRITERIA, GeneRegionMating, -1},
      {GENE_START_COLOR, GeneRegionStartColor, -1},
      {GENE_PHASE_SHIFT, GeneRegionRhythm, -1},
      {GENE_FRACTAL_BRANCHING, GeneRegionRhythm, -1},
      {category_gene(0, CATEGORY_BRANCH_COLOR), GeneRegionPartColorBlock, 0},
      {category_gene(2, CATEGORY_LENGTH_GROWTH), GeneRegionPartColorBlock, 2},
      {category_gene(NUM_PART_COLORS - 1, CATEGORY_BRANCH_AMP_FLIP), GeneRegionPartColorBlock, NUM_PART_COLORS - 1},
      {NUM_SHAPING_GENES, GeneRegionUnread, -1},
      {NUM_GENES - 1, GeneRegionUnread, -1},
  };
  for (const gene_case& c : cases) {
    SCOPED_TRACE(c.gene);
    // Starts at a value no case expects, so a function that left the block unwritten would fail
    // even where -1 is due.
    int block = 99;
    EXPECT_EQ(gene_region_of(c.gene, &block), c.region);
    EXPECT_EQ(block, c.block_color);
  }
}

// A series of hand-made samples: flat traits, half the pool red and half blue.
class TraitChartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_K_graphics_library();
    ginit({WIDTH, HEIGHT});
    // Paired with the popmatrix in TearDown, so the projection set here does not reach other
    // tests.
    pushmatrix();
    ortho2(0.0, static_cast<double>(HEIGHT) / WIDTH, 0.0, 1.0);
    start_trait_series(&series_, 100, 0);
    for (uint32_t t = 0; t <= 1000; t += 100) {
      trait_sample_type s = {};
      s.time = t;
      s.living = 10;
      // Mean 4, tenth percentile 2 and ninetieth percentile 6, the same in all eleven samples, so
      // the band is level and any column of it will do.
      for (trait_spread_type& spread : s.trait) spread = {4.0f, 2.0f, 6.0f};
      s.color_share[0] = 0.5f;
      s.color_share[4] = 0.5f;
      series_.samples.push_back(s);
    }
    color(PALETTE_WATER);
    clear();
  }
  void TearDown() override {
    popmatrix();
    initialize_K_graphics_library();
  }
  // The pixel's colour entry at a fraction across the chart's plot and a value up its axis.
  static uint16_t pixel_at_value(const ui_box_type& area, double across, double value, double top_value) {
    // The plot as show_trait_chart lays it out.
    const double right = area.right - 0.02, bottom = area.bottom + 0.07, top = area.top - 0.09;
    // Stays in the right half of the plot: with the area used below, across 0.5 gives x = 0.93 -
    // 0.44 * 0.5 = 0.71.
    const double x = right - (right - area.left) * 0.5 * (1.0 - across);  // right of the value labels
    // Value 4 on an axis up to 6.6 gives y = 0.17 + 0.59 * 4 / 6.6, about 0.528, which is pixel
    // row 245.
    const double y = bottom + (top - bottom) * value / top_value;
    return scene_test::pixel(static_cast<int>(x * WIDTH), static_cast<int>((1.0 - y) * HEIGHT));
  }
  trait_series_type series_ = {};
};

TEST_F(TraitChartTest, TheBandSpansTheTenthToNinetiethPercentileAroundTheMean) {
  const ui_box_type area = {0.05f, 0.1f, 0.95f, 0.85f};
  show_trait_chart(area, series_, TraitParts);
  // The axis ends a tenth above the highest percentile, at 6.6, so 6.4 lies over the band but
  // still inside the plot.
  const double top_value = 6.0 * 1.1;
  EXPECT_EQ(pixel_at_value(area, 0.5, 4.0, top_value), K_color_pixel(PALETTE_YELLOW));
  EXPECT_EQ(pixel_at_value(area, 0.5, 5.0, top_value), K_color_pixel(PALETTE_GREY_95));
  EXPECT_EQ(pixel_at_value(area, 0.5, 3.0, top_value), K_color_pixel(PALETTE_GREY_95));
  EXPECT_EQ(pixel_at_value(area, 0.5, 1.0, top_value), K_color_pixel(PALETTE_GREY_31));
  EXPECT_EQ(pixel_at_value(area, 0.5, 6.4, top_value), K_color_pixel(PALETTE_GREY_31));
}

TEST_F(TraitChartTest, TheColourRiverStacksEachColoursShare) {
  const ui_box_type area = {0.05f, 0.1f, 0.95f, 0.85f};
  show_trait_chart(area, series_, CHART_COLOR_RIVER);
  // The axis is in percent. Colour 0 fills 0 to 50 and colour 4 fills 50 to 100, since the shares
  // between them are zero; 25 and 75 are the middles of the two bands.
  EXPECT_EQ(pixel_at_value(area, 0.5, 25.0, 100.0), K_color_pixel(PALETTE_FIRST_PART + 0));
  EXPECT_EQ(pixel_at_value(area, 0.5, 75.0, 100.0), K_color_pixel(PALETTE_FIRST_PART + 4));
}

}  // namespace
