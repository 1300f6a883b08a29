#include "render/show_swimmers.h"

#include <gtest/gtest.h>

#include "scene_test_helpers.h"
#include "test_pools.h"

namespace {

using scene_test::count;
using scene_test::count_near;
using scene_test::look;
using scene_test::pixel_of;

constexpr int BLACK = 0;
constexpr int WHITE = 1;
constexpr int RED = 8;  // part colour 0
constexpr int JAW_GREEN = 11;
constexpr int GREY = 18;
constexpr int SELECTION = 30;
constexpr int PINK = 37;

// A swimbot of one straight part lying along +x from `start`, built by hand
// so that every field the drawing reads is known.
swimmer_type bar_swimmer(vector_2D_type start, float length = 40.0f, float thickness = 4.0f, uint32_t age = 2000,
                         float energy = 100.0f) {
  swimmer_type s{};
  s.alive = true;
  s.age = age;
  s.energy = energy;
  s.num_parts = 1;
  s.mouth = 1;
  s.genital = 1;
  s.part[ROOT_PART].end = start;
  s.part[ROOT_PART].thickness = thickness;
  part_type& part = s.part[1];
  part.root = ROOT_PART;
  part.color = 0;
  part.length = length;
  part.thickness = thickness;
  part.end = {start.x + length, start.y};
  s.sum_lengths = length;
  s.position = {start.x + length * 0.5f, start.y};
  s.brain.state = RESTING;
  s.brain.focus_direction = {1.0f, 0.0f};
  return s;
}

// Rows of entry `index` in the pixel column through pool x = 0.
int rows_at_middle(int index) {
  const int x = pixel_of(0.0, 0.0).x;
  return count(index, x, 0, x + 1);
}

class ShowSwimmersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pools::start_empty_pool();
    initialize_all_swimmer_graphics();
  }
  void TearDown() override {
    set_global_view_of_microscope(0);
    initialize_K_graphics_library();
  }
};

TEST_F(ShowSwimmersTest, ZoomPicksTheLevelOfDetailStrictlyAboveEachThreshold) {
  // On a 300-pixel window the zoom measure is 300 x 8000 / view size: 399 and
  // 400 straddle 6000, 1199 and 1200 straddle 2000. A wide window measures
  // by its longer side. Very close: filled, outlined parts; close: lines
  // thickness x zoom / 4000 wide; far: one-pixel lines.
  struct Case {
    int width, height;
    float view;
    SwimmerDetail detail;
    int red_rows;  // at the part's middle
    bool outlined;
  } cases[] = {
      {300, 300, 399.0f, SwimmerDetailVeryClose, 0, true},
      {300, 300, 400.0f, SwimmerDetailClose, 6, false},   // width 4 x 1.5
      {300, 300, 1199.0f, SwimmerDetailClose, 3, false},  // width 2.0017: shifts -1, 0, 1
      {300, 300, 1200.0f, SwimmerDetailFar, 1, false},
      {300, 150, 399.0f, SwimmerDetailVeryClose, 0, true},  // by the height it would be 3008
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " view " << c.view);
    look(c.width, c.height, c.view);
    EXPECT_EQ(swimmer_detail_for_zoom(swimmer_zoom_measure()), c.detail);
    display_swimmer_graphics(bar_swimmer({-20.0f, 0.0f}));
    if (c.red_rows > 0) {
      EXPECT_EQ(rows_at_middle(RED), c.red_rows);
    }
    EXPECT_GT(count(RED), 0);
    EXPECT_EQ(count(BLACK) > 0, c.outlined);
  }
}

TEST_F(ShowSwimmersTest, SwimbotExactlyOnAWidenedViewBoundIsNotDrawn) {
  // View -100..100; the body lies at the centre whatever the position says,
  // so only the culling decides. sum_lengths is 40.
  struct Case {
    vector_2D_type position;
    bool drawn;
  } cases[] = {
      {{-140.0f, 0.0f}, false}, {{-139.99f, 0.0f}, true}, {{140.0f, 0.0f}, false}, {{139.99f, 0.0f}, true},
      {{0.0f, -140.0f}, false}, {{0.0f, -139.99f}, true}, {{0.0f, 140.0f}, false}, {{0.0f, 139.99f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.position.x << ", " << c.position.y);
    look(200, 200.0f);
    swimmer_type s = bar_swimmer({-20.0f, 0.0f});
    s.position = c.position;
    display_swimmer_graphics(s);
    EXPECT_EQ(count(RED) > 0, c.drawn);
  }
}

TEST_F(ShowSwimmersTest, EnergyOfOneOrLessTurnsThePartsGreyAtEveryLevel) {
  for (float view : {200.0f, 800.0f, 4000.0f}) {
    for (float energy : {1.0f, 0.0f, 1.0001f}) {
      SCOPED_TRACE(testing::Message() << "view " << view << " energy " << energy);
      look(300, view);
      display_swimmer_graphics(bar_swimmer({-20.0f, 0.0f}, 40.0f, 4.0f, 2000, energy));
      const bool grey = energy <= 1.0f;
      EXPECT_EQ(count(GREY) > 0, grey);
      EXPECT_EQ(count(RED) > 0, !grey);
    }
  }
}

TEST_F(ShowSwimmersTest, OnlyPartsThickerThanOneAreOutlined) {
  for (float thickness : {0.5f, 1.0f, 1.05f, 5.0f}) {
    SCOPED_TRACE(thickness);
    look(300, 100.0f);
    display_swimmer_graphics(bar_swimmer({-20.0f, 0.0f}, 40.0f, thickness));
    EXPECT_GT(count(RED), 0);
    EXPECT_EQ(count(BLACK) > 0, thickness > 1.0f);
  }
}

TEST_F(ShowSwimmersTest, NewbornIsWhiteWithAShrinkingDiscOnlyInTheVeryCloseView) {
  // The disc is centred on the root point, the part's start; the probe lies
  // 2.5 units beside it, off the part (2 thick) but inside a disc of radius
  // 3 x (1 - age / 500) while that is more than 2.5.
  struct Case {
    uint32_t age;
    float view;
    bool white_body, disc, white_outline;
  } cases[] = {
      {0, 200.0f, true, true, true},       // disc radius 3
      {60, 200.0f, true, true, true},      // radius 2.64
      {150, 200.0f, true, false, true},    // radius 2.1: the probe is out of reach
      {299, 200.0f, true, false, true},
      {300, 200.0f, true, false, false},   // outline turns black
      {499, 200.0f, true, false, false},   // radius 0.006
      {500, 200.0f, false, false, false},  // part colours, no disc
      {0, 800.0f, false, false, false},    // close view: colours from birth
      {0, 4000.0f, false, false, false},   // far view
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age << " view " << c.view);
    look(600, c.view);
    const vector_2D_type root = {-20.0f, 0.0f};
    display_swimmer_graphics(bar_swimmer(root, 40.0f, 2.0f, c.age));
    const K_raster_point_type probe = pixel_of(root.x, root.y + 2.5);
    EXPECT_EQ(scene_test::pixel(probe.x, probe.y) == K_color_pixel(WHITE), c.disc);
    EXPECT_EQ(count(RED) > 0, !c.white_body);
    if (c.view == 200.0f) {
      EXPECT_EQ(count(BLACK) > 0, !c.white_outline);
    }
  }
}

TEST_F(ShowSwimmersTest, MatePointerGrowsToTenUnitsAndGainsItsArrowheadAfterAge1000) {
  // The pointer leaves the genital end (20, 0) along the focus (+x); a line
  // covers its start pixel and stops before its end pixel.
  struct Case {
    uint32_t age;
    swimmer_brain_state brain;
    float tip_x;  // 0: no pointer
    bool arrowhead;
  } cases[] = {
      {500, PURSUING_MATE, 0.0f, false},    {501, PURSUING_MATE, 25.01f, false},
      {1000, PURSUING_MATE, 30.0f, false},  {1001, PURSUING_MATE, 30.0f, true},
      {5000, LOOKING_FOR_MATE, 0.0f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "age " << c.age << " state " << c.brain);
    look(600, 200.0f);  // 3 pixels per unit
    swimmer_type s = bar_swimmer({-20.0f, 0.0f}, 40.0f, 0.5f, c.age);
    s.brain.state = c.brain;
    display_swimmer_graphics(s);
    if (c.tip_x == 0.0f) {
      EXPECT_EQ(count(PINK), 0);
    } else {
      const int row = pixel_of(0.0, 0.0).y;
      const int tip = pixel_of(c.tip_x, 0.0).x;
      const int arrowhead_reach = c.arrowhead ? 7 : 0;  // the white barbs cover the last pixels
      EXPECT_EQ(scene_test::pixel(tip - 1 - arrowhead_reach, row), K_color_pixel(PINK));
      EXPECT_NE(scene_test::pixel(tip, row), K_color_pixel(PINK));
    }
    EXPECT_EQ(count(WHITE) > 0, c.arrowhead);
  }
}

TEST_F(ShowSwimmersTest, JawsShowOnlyWhileChasingFoodAfterAge500) {
  struct Case {
    uint32_t age;
    swimmer_brain_state brain;
    bool jaws;
  } cases[] = {{2000, PURSUING_FOOD, true}, {2000, LOOKING_FOR_FOOD, false}, {500, PURSUING_FOOD, false},
               {501, PURSUING_FOOD, true}};
  for (float view : {200.0f, 800.0f, 4000.0f}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "view " << view << " age " << c.age << " state " << c.brain);
      look(600, view);
      swimmer_type s = bar_swimmer({-20.0f, 0.0f}, 40.0f, 0.5f, c.age);
      s.brain.state = c.brain;
      display_swimmer_graphics(s);
      EXPECT_EQ(count_near(JAW_GREEN, {25.0f, 0.0f}, 20) > 0, c.jaws && view < 4000.0f);  // none when far
    }
  }
}

TEST_F(ShowSwimmersTest, GlobalViewDrawsSwimbotsAtThePoolsFarCorners) {
  // The microscope's own square is a small one at the centre; the whole pool is projected.
  look(400, 513.0f);
  set_global_view_of_microscope(1);
  compute_microscope();
  const vector_2D_type low = {-3960.0f, -3960.0f};
  const vector_2D_type high = {3920.0f, 3960.0f};
  display_swimmer_graphics(bar_swimmer(low));
  display_swimmer_graphics(bar_swimmer(high));
  EXPECT_GT(count_near(RED, low, 4), 0);
  EXPECT_GT(count_near(RED, high, 4), 0);
}

TEST_F(ShowSwimmersTest, AllLivingSwimbotsAreDrawnInSlotOrder) {
  look(300, 200.0f);
  set_swimmer_data(0, bar_swimmer({-20.0f, 0.0f}, 40.0f, 4.0f, 2000, 0.5f));  // grey
  set_swimmer_data(1, bar_swimmer({-20.0f, 0.0f}));
  show_all_swimmers();
  EXPECT_EQ(count(GREY), 0);  // the higher slot, in colour, covers the lower exactly
  EXPECT_GT(count(RED), 0);
  swimmer_type dead = bar_swimmer({-20.0f, 0.0f});
  dead.alive = false;
  set_swimmer_data(1, dead);
  look(300, 200.0f);
  show_all_swimmers();
  EXPECT_GT(count(GREY), 0);
  EXPECT_EQ(count(RED), 0);
}

// The selection's circle, the mutual-love pair, the rankings and the trail.
class AnnotationsTest : public ShowSwimmersTest {
 protected:
  void SetUp() override {
    ShowSwimmersTest::SetUp();
    look(400, 400.0f);
  }
  void TearDown() override {
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    ShowSwimmersTest::TearDown();
  }
  int add_at(vector_2D_type p) { return test_pools::add_swimmer(test_pools::froggy_dna(), p); }
  static void annotate(int* selected, int num_nodes = 0, bool show_trail = false) {
    static const vector_2D_type trail[3] = {{-150.0f, -150.0f}, {-150.0f, 150.0f}, {150.0f, 150.0f}};
    *selected = display_swimmer_annotations(*selected, trail, num_nodes, show_trail);
  }
};

TEST_F(AnnotationsTest, MutualLovePairIsCircledAndItsFirstMemberSelected) {
  const int a = add_at({-100.0f, 0.0f});
  const int b = add_at({100.0f, 0.0f});
  test_pools::edit_swimmer(a, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = b;
  });
  test_pools::edit_swimmer(b, [&](swimmer_type& r) {
    r.brain.state = PURSUING_MATE;
    r.brain.chosen_mate = a;
  });
  ASSERT_EQ(set_microscope_autotracking_style(MicroscopeAutotrackingStyleMutualLove), 1);
  swimmer_group_type group;
  get_swimmer_group(&group);
  int selected = -1;
  annotate(&selected);
  EXPECT_EQ(selected, group.swimmer_ID[0]);
  // A circle of radius 20 (20 pixels here) passes 20 units above each member.
  EXPECT_GT(count_near(SELECTION, {position_of_swimmer(a).x, position_of_swimmer(a).y + 20.0f}, 2), 0);
  EXPECT_GT(count_near(SELECTION, {position_of_swimmer(b).x, position_of_swimmer(b).y + 20.0f}, 2), 0);
}

TEST_F(AnnotationsTest, RankingStylesSelectTheirLivingLeaderOrNobody) {
  int selected = -1;
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostHungry);
  const int hungry = add_at({50.0f, 50.0f});
  test_pools::edit_swimmer(hungry, [](swimmer_type& r) { r.num_food_bits_eaten = 3; });
  annotate(&selected);
  EXPECT_EQ(selected, hungry);
  EXPECT_EQ(count(SELECTION), 0);  // its circle shows from the next drawing on

  kill_swimmer(hungry);
  look(400, 400.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostHungry);
  annotate(&selected, 3, true);  // circles the old selection, then finds nobody alive
  EXPECT_EQ(selected, -1);
  look(400, 400.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostHungry);
  annotate(&selected, 3, true);
  EXPECT_EQ(count(SELECTION), 0);
  EXPECT_EQ(count(20), 0);  // no trail without a selection
}

TEST_F(AnnotationsTest, TrailRunsThroughItsNodesOnlyWhileShownWithASelection) {
  const int s = add_at({0.0f, 0.0f});
  struct Case {
    int nodes;
    bool shown;
    bool visible;
  } cases[] = {{3, true, true}, {3, false, false}, {1, true, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.nodes << " nodes, shown " << c.shown);
    look(400, 400.0f);
    int selected = s;
    annotate(&selected, c.nodes, c.shown);
    EXPECT_EQ(selected, s);
    EXPECT_GT(count(SELECTION), 0);
    EXPECT_EQ(count_near(20, {-150.0f, 0.0f}, 2) > 0, c.visible);  // the first leg's middle
    EXPECT_EQ(count_near(20, {0.0f, 150.0f}, 2) > 0, c.visible);   // the second's
  }
}

}  // namespace
