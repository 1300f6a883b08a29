#include "render/show_pond.h"

#include <gtest/gtest.h>

#include "kit/K_randomizer.h"
#include "render/show_food.h"
#include "scene_test_helpers.h"
#include "test_pools.h"

namespace {

using scene_test::count;
using scene_test::count_near;
using scene_test::look;
using scene_test::pixel_of;

constexpr int BLACK = 0;
constexpr int WHITE = 1;
constexpr int FOOD_GREEN = 11;
constexpr int WALL_GREY = 18;
constexpr int EDGE_GREY = 20;
constexpr int HOVER_GREY = 21;
constexpr int TEAL = 29;
constexpr int PALE_BLUE = 31;

class ShowPondTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test_pools::start_empty_pool();
    initialize_display_pond();
    get_pond_data_for_saving_file(&pond_);
    // Walls and ring out of the way unless a test puts them back.
    pond_.obstacle_1 = far_wall(true);
    pond_.obstacle_2 = far_wall(false);
  }
  void TearDown() override { initialize_K_graphics_library(); }

  static pond_obstacle_type far_wall(bool vertical) {
    pond_obstacle_type o{};
    o.vertical = vertical;
    o.left = o.right = o.bottom = o.top = 100000.0;
    o.grab_part = ObstacleGrabPartNull;
    return o;
  }
  pond_type pond_;
};

TEST_F(ShowPondTest, TouchRingGrowsOutwardShrinksInwardAndIsGoneAtClockSeven) {
  // View 700 wide: the full radius would be 21 units (21 pixels on a 700 window).
  struct Case {
    bool in;
    uint16_t clock;
    int color;
    float radius;  // 0: nothing to see
  } cases[] = {
      {false, 0, PALE_BLUE, 0.0f}, {false, 3, PALE_BLUE, 9.0f}, {false, 4, TEAL, 12.0f}, {false, 6, TEAL, 18.0f},
      {false, 7, TEAL, 0.0f},      {true, 0, TEAL, 21.0f},      {true, 4, PALE_BLUE, 9.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "in " << c.in << " clock " << c.clock);
    look(700, 700.0f);
    pond_.cursor_dab = {c.in, {0.0f, 0.0f}, c.clock};
    display_pond_graphics(pond_);
    if (c.radius == 0.0f) {
      EXPECT_EQ(count(PALE_BLUE) + count(TEAL), 0);
    } else {
      EXPECT_GT(count_near(c.color, {0.0f, c.radius}, 1), 0);  // the ring's top
      EXPECT_EQ(count_near(c.color, {0.0f, 0.0f}, 2), 0);
    }
  }
}

TEST_F(ShowPondTest, BlackBandsReachAThousandUnitsOutsideTheEdgesInView) {
  // A view of 8800 around the pool's lower left corner: the bottom and left
  // bands and edge lines show; beyond 1000 units out the water shows.
  look(880, 8800.0f, {-4000.0f, -4000.0f});  // constrained to the pool's margin
  display_pond_graphics(pond_);
  EXPECT_GT(count_near(BLACK, {-4500.0f, 0.0f}, 2), 0);
  EXPECT_GT(count_near(BLACK, {0.0f, -4500.0f}, 2), 0);
  EXPECT_GT(count_near(BLACK, {-4500.0f, -4500.0f}, 2), 0);  // the corner is black too
  EXPECT_EQ(count_near(BLACK, {0.0f, 0.0f}, 2), 0);
  EXPECT_GT(count_near(EDGE_GREY, {-4000.0f, 0.0f}, 1), 0);
  EXPECT_GT(count_near(EDGE_GREY, {0.0f, -4000.0f}, 1), 0);

  look(500, 8800.0f);  // whole pool with its margin: 400 units of band on each side
  display_pond_graphics(pond_);
  for (vector_2D_type outside : {vector_2D_type{-4200.0f, 0.0f}, {4200.0f, 0.0f}, {0.0f, -4200.0f}, {0.0f, 4200.0f}}) {
    EXPECT_GT(count_near(BLACK, outside, 2), 0) << outside.x << ", " << outside.y;
  }

  look(500, 8800.0f, {-4000.0f, 0.0f});
  pond_.edge.left = -3000.0f;  // an edge 1400 units inside the view's left side
  display_pond_graphics(pond_);
  EXPECT_GT(count_near(BLACK, {-3800.0f, 0.0f}, 2), 0);
  EXPECT_GT(count_near(scene_test::WATER, {-4300.0f, 0.0f}, 2), 0);
}

TEST_F(ShowPondTest, WholePoolOnAWideWindowShowsTheBandBeyondItsRightEdge) {
  // The pool spans the window's height from its left edge; on a window twice
  // as wide the rest shows water beyond the right edge's black band.
  look(800, 400, 513.0f);
  set_global_view_of_microscope(1);
  compute_microscope();
  display_pond_graphics(pond_);
  set_global_view_of_microscope(0);
  EXPECT_GT(count_near(EDGE_GREY, {4000.0f, 0.0f}, 1), 0);
  EXPECT_GT(count_near(BLACK, {4500.0f, 0.0f}, 2), 0);
  EXPECT_GT(count_near(scene_test::WATER, {6000.0f, 0.0f}, 2), 0);
  EXPECT_EQ(count_near(BLACK, {0.0f, 0.0f}, 2), 0);
}

TEST_F(ShowPondTest, WallHandlesHighlightOnlyTheEndsTheirDirectionHas) {
  struct Case {
    bool vertical;
    ObstacleGrabPart part;
    vector_2D_type ring;  // centre of the white ring, or none
    bool ringed;
  } cases[] = {
      {true, ObstacleGrabPartBottom, {30.0f, -200.0f}, true},  {true, ObstacleGrabPartTop, {30.0f, 200.0f}, true},
      {true, ObstacleGrabPartLeft, {0.0f, 0.0f}, false},       {true, ObstacleGrabPartRight, {0.0f, 0.0f}, false},
      {false, ObstacleGrabPartLeft, {-200.0f, 30.0f}, true},   {false, ObstacleGrabPartRight, {200.0f, 30.0f}, true},
      {false, ObstacleGrabPartBottom, {0.0f, 0.0f}, false},    {false, ObstacleGrabPartNull, {0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "vertical " << c.vertical << " part " << static_cast<int>(c.part));
    look(600, 600.0f);
    pond_obstacle_type o = far_wall(c.vertical);
    if (c.vertical) {
      o.left = 0.0;
      o.right = 60.0;
      o.bottom = -200.0;
      o.top = 200.0;
    } else {
      o.left = -200.0;
      o.right = 200.0;
      o.bottom = 0.0;
      o.top = 60.0;
    }
    o.grab_part = c.part;
    pond_.obstacle_1 = o;
    display_pond_graphics(pond_);
    EXPECT_GT(count(WALL_GREY), 0);
    EXPECT_GT(count(EDGE_GREY), 0);  // the two end discs
    EXPECT_EQ(count(WHITE) > 0, c.ringed);
    if (c.ringed) {
      EXPECT_GT(count_near(WHITE, {c.ring.x, c.ring.y + 30.0f}, 1), 0);
    }
    EXPECT_EQ(count(HOVER_GREY), 0);
  }
  look(600, 600.0f);
  pond_.obstacle_1 = far_wall(true);
  pond_.obstacle_1.left = 0.0;
  pond_.obstacle_1.right = 60.0;
  pond_.obstacle_1.bottom = -200.0;
  pond_.obstacle_1.top = 200.0;
  pond_.obstacle_1.grab_part = ObstacleGrabPartMiddle;
  display_pond_graphics(pond_);
  EXPECT_GT(count_near(HOVER_GREY, {0.0f, 0.0f}, 1), 0);  // the outline's left side
  EXPECT_EQ(count(WHITE), 0);
}

TEST_F(ShowPondTest, SparklesAreGlintsPlacedInTheViewWithTwoDrawsEachAndDrawingTakesNone) {
  look(400, 400.0f, {1000.0f, -500.0f});
  // The first step only ages them (they start staggered, none past its life).
  uint32_t state = K_get_random_state();
  advance_sparkles();
  EXPECT_EQ(K_get_random_state(), state);
  for (int frame = 0; frame < 60; frame++) advance_sparkles();
  for (int i = 0; i < NUM_SPARKLES; i++) {
    sparkle_type s;
    get_sparkle(i, &s);
    EXPECT_GT(s.position.x, 800.0f);
    EXPECT_LT(s.position.x, 1200.0f);
    EXPECT_GT(s.position.y, -700.0f);
    EXPECT_LT(s.position.y, -300.0f);
    EXPECT_FLOAT_EQ(s.size, 12.0f);  // 3 % of the view width
    EXPECT_LE(s.age, NUM_SPARKLES);
  }
  // One more step re-places exactly the sparkles past their life, two draws each.
  int to_place = 0;
  for (int i = 0; i < NUM_SPARKLES; i++) {
    sparkle_type s;
    get_sparkle(i, &s);
    to_place += s.age == NUM_SPARKLES;
  }
  ASSERT_GT(to_place, 0);
  state = K_get_random_state();
  advance_sparkles();
  const uint32_t after = K_get_random_state();
  K_reset_randomizer();  // replay the stream up to where the step began, then take two draws a sparkle
  for (int n = 0; n < 1000000 && K_get_random_state() != state; n++) K_random();
  ASSERT_EQ(K_get_random_state(), state);
  for (int n = 0; n < 2 * to_place; n++) K_random();
  EXPECT_EQ(after, K_get_random_state());

  state = K_get_random_state();
  display_pond_graphics(pond_);
  display_pond_graphics(pond_);
  EXPECT_EQ(K_get_random_state(), state);
  EXPECT_GT(count(TEAL), 0);
}

class ShowFoodTest : public ShowPondTest {
 protected:
  void SetUp() override {
    ShowPondTest::SetUp();
    food_ = {};
    food_.grabbed_food_bit = -1;
  }
  void add_bit(vector_2D_type p) { food_.bit[food_.num_bits++].position = p; }
  static food_type food_;  // large: not on the stack
};
food_type ShowFoodTest::food_;

TEST_F(ShowFoodTest, BitsOnTheViewsEdgesAreNotDrawn) {
  look(200, 200.0f);  // view -100..100, 1 pixel per unit
  for (vector_2D_type p : {vector_2D_type{-100.0f, 0.0f}, {100.0f, 0.0f}, {0.0f, -100.0f}, {0.0f, 100.0f}}) add_bit(p);
  display_food_graphics(food_);
  EXPECT_EQ(count(FOOD_GREEN), 0);
  add_bit({-99.5f, 0.0f});
  display_food_graphics(food_);
  EXPECT_GT(count(FOOD_GREEN), 0);
}

TEST_F(ShowFoodTest, BitsGrowFromPixelToDotToDiscAsTheViewNarrows) {
  struct Case {
    float view;
    int pixels;  // 0: more than a dot
  } cases[] = {{801.0f, 1}, {800.0f, 4}, {501.0f, 4}, {500.0f, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    look(1000, c.view);
    food_.num_bits = 0;
    add_bit({0.25f, 0.25f});
    display_food_graphics(food_);
    if (c.pixels > 0) {
      EXPECT_EQ(count(FOOD_GREEN), c.pixels);
    } else {
      EXPECT_GT(count(FOOD_GREEN), 4);  // a disc of radius 1 unit, 2 pixels here
    }
  }
}

TEST_F(ShowFoodTest, GrabbedBitIsRingedEvenOutsideTheView) {
  look(200, 200.0f);
  add_bit({104.0f, 0.0f});  // out of view; its ring of radius 8 reaches in to x = 96
  food_.grabbed_food_bit = 0;
  display_food_graphics(food_);
  EXPECT_EQ(count(FOOD_GREEN), 0);
  EXPECT_GT(count(PALE_BLUE), 0);
  EXPECT_GT(count_near(PALE_BLUE, {96.0f, 0.0f}, 1), 0);
}

}  // namespace
