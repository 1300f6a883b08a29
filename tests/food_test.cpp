/*
 * Checks the pool's food: how pond energy becomes bits at start-up and by budding, where buds
 * land, and how bits are eaten, dragged, pushed out of walls and found by sight. Tests begin with
 * a filled pool and then set the bits, walls and energy they need. Bits, pond and random stream
 * are shared state, so a test that predicts a random outcome resets the stream, makes the same
 * draws itself, resets again and lets the pool run. Comparing the stream's state afterwards
 * reveals a draw too many or too few.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "kit/K_camera.h"
#include "kit/K_randomizer.h"
#include "kit/K_vector_tools.h"
#include "sim/food.h"
#include "sim/pond.h"

namespace {

class FoodTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the stream is reset first so each test sees the same draws, and the pond
    // comes before the food because the filling is paid from its energy.
    K_reset_randomizer();
    initialize_pond();
    initialize_food();
  }

  // Replaces the whole table. Colours follow the index, so a bit's colour still tells which one it
  // was after it has moved slot or been copied.
  static void set_bits(std::initializer_list<vector_2D_type> positions) {
    set_food_bit_count(static_cast<int>(positions.size()));
    int f = 0;
    for (const vector_2D_type& p : positions) {
      set_food_data(f, {f % NUM_FOOD_COLORS, p, {0.0f, 0.0f}});
      f++;
    }
  }
  // Energy can only be added here, so the difference to the wanted level is added, which may be
  // negative.
  static void set_pond_energy(float level) { add_to_pond_energy_level(level - pond_energy_level()); }
  // Reads the whole pond, changes the two walls and writes it back, so its other data stay as they
  // were.
  static void set_walls(const pond_obstacle_type& first, const pond_obstacle_type& second) {
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    pond.obstacle_1 = first;
    pond.obstacle_2 = second;
    set_pond_data(pond);
  }
  static pond_obstacle_type wall(bool vertical, double left, double right, double bottom, double top) {
    pond_obstacle_type o{};
    o.vertical = vertical;
    o.left = left;
    o.right = right;
    o.bottom = bottom;
    o.top = top;
    // The length runs along the wall: the distant wall below is 60 thick and 1000 long.
    o.length = vertical ? top - bottom : right - left;
    o.mouse_state = ObstacleMouseStateNull;
    o.grab_part = ObstacleGrabPartNull;
    return o;
  }
  // Far outside the pool, so no line of sight inside it is ever blocked.
  static pond_obstacle_type distant_wall() { return wall(true, 20000, 20060, 20000, 21000); }
  static void run_frames(int frames) {
    for (int frame = 0; frame < frames; frame++) compute_food();
  }
};

// The random draws of one budding, taken from the stream as the pool takes them.
struct BuddingDraws {
  // An index into the bits that exist before the budding.
  int parent;
  vector_2D_type offset;
  bool new_color;
  // Set only when new_color is true. Otherwise it stays 0 and the bud takes its parent's colour.
  int color;
  uint32_t state_after;
};

// Repeats the pool's draws in their exact order: parent, four for the distances, two for the
// signs, one for the colour chance, and a ninth only for a new colour. Any change to the order in
// the pool must be made here too.
BuddingDraws draw_budding(int num_bits) {
  BuddingDraws d{};
  d.parent = static_cast<int>(K_random() * static_cast<float>(num_bits));
  const float a = K_random();
  const float b = K_random();
  const float c = K_random();
  const float e = K_random();
  // A distance is the product of two draws, so short hops are commoner than long ones. Two draws
  // of 0.5 give 0.25, a hop of 750 units out of at most 3000.
  float xx = a * b;
  float yy = c * e;
  if (K_random() < 0.5) xx = -xx;
  if (K_random() < 0.5) yy = -yy;
  d.offset = {xx * 3000.0f, yy * 3000.0f};
  d.new_color = K_random() < 0.3;
  if (d.new_color) d.color = static_cast<int>(K_random() * 6);
  d.state_after = K_get_random_state();
  return d;
}

// A parent coordinate from which the float sum with offset lands exactly on
// target; false when the float grid of the parent cannot reach it.
bool parent_coordinate_landing_on(float target, float offset, float* parent) {
  // The subtraction is rounded, so adding the offset again can miss the target by a little. The
  // loop tries up to eight neighbouring floats in the direction of the target.
  float p = target - offset;
  for (int step = 0; step < 8 && p + offset != target; step++) {
    p = std::nextafter(p, p + offset < target ? INFINITY : -INFINITY);
  }
  *parent = p;
  // Can still be false, and the caller then has to try another offset.
  return p + offset == target;
}

void skip_draws(int draws) {
  for (int draw = 0; draw < draws; draw++) K_random();
}

struct FillCase {
  // Pond energy before the filling; level_after is what remains once the bits are paid for.
  float level;
  int bits;
  float level_after;
};

TEST_F(FoodTest, StartUpFillingPoursThePoolIntoBitsAroundTheCentre) {
  // A bit costs 50, and filling needs a level above 50. It can overdraw the pond: 50.5 gives two
  // bits and leaves 50.5 - 100 = -49.5. At the other end it stops at 2000 bits, so 200000 leaves
  // 100000.
  const FillCase cases[] = {
      {35000, 700, 0}, {40, 0, 40}, {50, 0, 50}, {50.5f, 2, -49.5f}, {75, 2, -25}, {100, 2, 0}, {200000, 2000, 100000},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << c.level);
    K_reset_randomizer();
    set_pond_energy(c.level);
    initialize_food();
    EXPECT_EQ(number_of_food_bits(), c.bits);
    EXPECT_EQ(pond_energy_level(), c.level_after);
    EXPECT_EQ(grabbed_food_bit(), -1);
    for (int f = 0; f < number_of_food_bits(); f++) {
      food_bit_type bit{};
      get_food_data_for_saving_file(f, &bit);
      // The bits are scattered in a disk of radius 1600, with a hundredth allowed for rounding to
      // float.
      ASSERT_LE(K_magnitude_2D(bit.position), 1600.01);
      ASSERT_GE(bit.color, 0);
      ASSERT_LT(bit.color, NUM_FOOD_COLORS);
    }
  }
}

TEST_F(FoodTest, StartUpFillingDrawsPositionThenColourForEachBit) {
  K_reset_randomizer();
  double x = 0.0;
  double y = 0.0;
  K_get_random_location_in_disk(0.0, 0.0, 1600.0, &x, &y);
  const int first_color = static_cast<int>(K_random() * 6);
  // Each bit takes three draws, two for the place and one for the colour. The first bit's three
  // are already made above, so the count starts at 3 and ends at 2100.
  for (int draw = 3; draw < 3 * 700; draw++) K_random();
  const uint32_t state_after_filling = K_get_random_state();

  K_reset_randomizer();
  initialize_pond();
  initialize_food();
  food_bit_type first{};
  get_food_data_for_saving_file(0, &first);
  EXPECT_EQ(first.position.x, static_cast<float>(x));
  EXPECT_EQ(first.position.y, static_cast<float>(y));
  EXPECT_EQ(first.color, first_color);
  // Equal states after 700 bits mean that the filling took exactly three draws for each.
  EXPECT_EQ(K_get_random_state(), state_after_filling);
}

TEST_F(FoodTest, OneBitBudsEveryTwentyOneFramesWhileThePoolHasMoreThanFifty) {
  ASSERT_EQ(number_of_food_bits(), 700);
  set_pond_energy(1000);
  // Twenty frames are one short of a budding, so the pair of runs pins the period at exactly 21.
  run_frames(20);
  EXPECT_EQ(number_of_food_bits(), 700);
  run_frames(1);
  EXPECT_EQ(number_of_food_bits(), 701);
  EXPECT_EQ(pond_energy_level(), 950.0f);
  run_frames(20);
  EXPECT_EQ(number_of_food_bits(), 701);
  run_frames(1);
  EXPECT_EQ(number_of_food_bits(), 702);

  // The limit itself is not enough: at exactly 50 a whole period passes without a bud, while 50.5
  // pays for one and leaves 0.5. The 42 frames so far are two full periods, so each run of 21 ends
  // on a budding frame.
  set_pond_energy(50);
  run_frames(21);
  EXPECT_EQ(number_of_food_bits(), 702);
  EXPECT_EQ(pond_energy_level(), 50.0f);

  set_pond_energy(50.5f);
  run_frames(21);
  EXPECT_EQ(number_of_food_bits(), 703);
  EXPECT_EQ(pond_energy_level(), 0.5f);
}

TEST_F(FoodTest, AFullTableDoesNotBud) {
  set_food_bit_count(MAX_FOOD_BITS);
  set_pond_energy(1000);
  // Three periods go by, and the energy check shows that a bud without room is not paid for
  // either.
  run_frames(21 * 3);
  EXPECT_EQ(number_of_food_bits(), MAX_FOOD_BITS);
  EXPECT_EQ(pond_energy_level(), 1000.0f);
}

// With no parent to copy, the new bit is placed like those of the start-up filling, with three
// draws in the central disk. The equal states also show that the frames spent waiting draw
// nothing.
TEST_F(FoodTest, AnEmptyTableStartsAfreshAsTheStartUpFillingDoes) {
  set_food_bit_count(0);
  set_pond_energy(1000);
  K_reset_randomizer();
  run_frames(21);
  ASSERT_EQ(number_of_food_bits(), 1);
  EXPECT_EQ(pond_energy_level(), 950.0f);
  const uint32_t state_after_budding = K_get_random_state();

  K_reset_randomizer();
  double x = 0.0;
  double y = 0.0;
  K_get_random_location_in_disk(0.0, 0.0, 1600.0, &x, &y);
  const int color = static_cast<int>(K_random() * 6);
  EXPECT_EQ(K_get_random_state(), state_after_budding);
  EXPECT_EQ(food_bit_position(0).x, static_cast<float>(x));
  EXPECT_EQ(food_bit_position(0).y, static_cast<float>(y));
  food_bit_type bit{};
  get_food_data_for_saving_file(0, &bit);
  EXPECT_EQ(bit.color, color);
}

TEST_F(FoodTest, BuddingCopiesAParentAndOffsetsItInTheDrawOrder) {
  // Both outcomes of the colour chance: a new colour takes one draw more.
  for (const bool new_color : {true, false}) {
    SCOPED_TRACE(new_color ? "new colour" : "parent's colour");
    int skipped = 0;
    BuddingDraws d{};
    // Looks for a starting point in the stream whose budding has the wanted colour outcome. The
    // pool is later started from the same point by skipping as many draws.
    for (; skipped < 50; skipped++) {
      K_reset_randomizer();
      skip_draws(skipped);
      d = draw_budding(3);
      if (d.new_color == new_color) break;
    }
    ASSERT_LT(skipped, 50);
    ASSERT_LE(std::fabs(d.offset.x), 3000.0f);
    ASSERT_LE(std::fabs(d.offset.y), 3000.0f);

    // The walls are moved away so that no hop is blocked and turned to the other side.
    set_walls(distant_wall(), distant_wall());
    // The parents lie near the middle, so no bud reaches the margins: the farthest case is 700 +
    // 3000 = 3700, short of 3950.
    set_bits({{-40, 90}, {100, 200}, {700, -300}});
    set_pond_energy(1000);
    K_reset_randomizer();
    skip_draws(skipped);
    run_frames(21);
    ASSERT_EQ(number_of_food_bits(), 4);
    const vector_2D_type parent = food_bit_position(d.parent);
    EXPECT_EQ(food_bit_position(3).x, parent.x + d.offset.x);
    EXPECT_EQ(food_bit_position(3).y, parent.y + d.offset.y);
    food_bit_type child{};
    get_food_data_for_saving_file(3, &child);
    // The parent's index gives its colour, as set_bits assigned it.
    EXPECT_EQ(child.color, d.new_color ? d.color : d.parent % NUM_FOOD_COLORS);
    EXPECT_EQ(K_get_random_state(), d.state_after);
    EXPECT_EQ(pond_energy_level(), 950.0f);
  }
}

TEST_F(FoodTest, AWallInTheWaySendsTheBudToTheOtherSide) {
  K_reset_randomizer();
  const BuddingDraws d = draw_budding(1);
  const vector_2D_type parent = {100, 200};
  const vector_2D_type halfway = K_add_2D(parent, K_scale_2D(d.offset, 0.5));
  // A long wall across the middle of the hop.
  if (std::fabs(d.offset.x) >= std::fabs(d.offset.y)) {
    // A hop over 100 puts each end more than 50 from the wall's middle, outside its half thickness
    // of 30. The wall then lies between parent and bud and covers neither.
    ASSERT_GT(std::fabs(d.offset.x), 100.0f);
    set_walls(wall(true, halfway.x - 30, halfway.x + 30, -3970, 3970), distant_wall());
  } else {
    ASSERT_GT(std::fabs(d.offset.y), 100.0f);
    set_walls(wall(false, -3970, 3970, halfway.y - 30, halfway.y + 30), distant_wall());
  }
  set_bits({parent});
  set_pond_energy(1000);
  K_reset_randomizer();
  run_frames(21);
  ASSERT_EQ(number_of_food_bits(), 2);
  // The offset is turned round in both axes, not only in the one the wall blocks.
  EXPECT_EQ(food_bit_position(1).x, parent.x - d.offset.x);
  EXPECT_EQ(food_bit_position(1).y, parent.y - d.offset.y);
}

// A pool file may hold a bit far outside the pool; budding from it must stay
// defined (no integer overflow) and land the bud back within the margins' span.
TEST_F(FoodTest, ABudFromAFarOffParentStaysFinite) {
  set_walls(distant_wall(), distant_wall());
  // At this size a float cannot resolve a hop of 3000 units, so the bud would land on its parent's
  // far-off coordinate.
  set_bits({{1e30f, -1e30f}});
  set_pond_energy(1000);
  while (number_of_food_bits() == 1) compute_food();
  const vector_2D_type bud = food_bit_position(1);
  EXPECT_TRUE(std::isfinite(bud.x) && std::isfinite(bud.y));
  // The bound is one margin plus the full span between the margins, 11850 in all.
  EXPECT_LE(std::fabs(bud.x), 3950.0f + 7900.0f);
  EXPECT_LE(std::fabs(bud.y), 3950.0f + 7900.0f);
}

struct ReflectionCase {
  vector_2D_type landing;   // before reflection
  vector_2D_type expected;  // after
};

TEST_F(FoodTest, ABudPastAMarginIsMirroredBackByItsWholeOvershoot) {
  // The overshoot loses its fraction before it is mirrored. Landing at 3951.75 is over by 1.75,
  // taken as 1, and ends at 3949; at 3950.5 it is taken as 0 and ends on the margin. From 7000 the
  // overshoot is 3050, which ends at 900.
  const ReflectionCase cases[] = {
      {{4100, 0}, {3800, 0}},           // overshoot 150 mirrored at 3950
      {{3950.5f, 10}, {3950, 10}},      // whole overshoot 0
      {{3951.75f, 10}, {3949, 10}},     //
      {{3950, -3950}, {3950, -3950}},   // on the margins: untouched
      {{-4100, 20}, {-3800, 20}},       //
      {{-3951.75f, 20}, {-3949, 20}},   //
      {{7000, 0}, {900, 0}},            // a parent outside the pool still lands inside
      {{30, 4100}, {30, 3800}},         //
      {{30, -3951.75f}, {30, -3949}},   //
      {{4000.5f, 4100}, {3900, 3800}},  // both axes
  };
  // Landing exactly on a float target needs an offset whose parent can be put
  // on the same float grid: skip draws until every case has one.
  int skipped = 0;
  BuddingDraws d{};
  for (; skipped < 100; skipped++) {
    K_reset_randomizer();
    skip_draws(skipped);
    d = draw_budding(1);
    bool all_land = true;
    // The search only needs to know that a parent exists. The parent itself is worked out again
    // for each case below.
    float unused = 0.0f;
    for (const ReflectionCase& c : cases) {
      all_land = all_land && parent_coordinate_landing_on(c.landing.x, d.offset.x, &unused) &&
                 parent_coordinate_landing_on(c.landing.y, d.offset.y, &unused);
    }
    if (all_land) break;
  }
  ASSERT_LT(skipped, 100);
  for (const ReflectionCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "landing " << c.landing.x << ", " << c.landing.y);
    set_walls(distant_wall(), distant_wall());
    // With a single bit the parent draw is always index 0, so one set of draws serves every case
    // and only the parent's place changes.
    vector_2D_type parent{};
    parent_coordinate_landing_on(c.landing.x, d.offset.x, &parent.x);
    parent_coordinate_landing_on(c.landing.y, d.offset.y, &parent.y);
    set_bits({parent});
    set_pond_energy(1000);
    K_reset_randomizer();
    skip_draws(skipped);
    while (number_of_food_bits() == 1) compute_food();
    EXPECT_EQ(food_bit_position(1).x, c.expected.x);
    EXPECT_EQ(food_bit_position(1).y, c.expected.y);
  }
}

TEST_F(FoodTest, BuddingFillsThePoolWithoutMakingOrLosingEnergy) {
  set_bits({{0, 0}});
  set_pond_energy(35000);
  // The one bit already in the pool counts towards the total along with the pond's energy.
  const float total = 35000.0f + FOOD_BIT_ENERGY;
  int frames = 0;
  while (frames < 21 * 800) {
    const int before = number_of_food_bits();
    compute_food();
    frames++;
    const int after = number_of_food_bits();
    // Exact comparison works because every amount is a multiple of 50, small enough for a float to
    // hold exactly.
    ASSERT_EQ(pond_energy_level() + FOOD_BIT_ENERGY * static_cast<float>(after), total);
    if (after != before) {
      // A new bud is added at the end of the table, so it is the last index.
      const vector_2D_type p = food_bit_position(after - 1);
      ASSERT_GE(p.x, -3950.0f);
      ASSERT_LE(p.x, 3950.0f);
      ASSERT_GE(p.y, -3950.0f);
      ASSERT_LE(p.y, 3950.0f);
    }
  }
  // The time allows 800 buddings, but energy ends them first: 699 buds cost 34950, which leaves
  // 50, and a bud needs more than that.
  EXPECT_EQ(number_of_food_bits(), 700);
  EXPECT_EQ(pond_energy_level(), 50.0f);
}

TEST_F(FoodTest, KillingABitMovesTheLastOneIntoItsSlot) {
  set_bits({{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 7}, {8, 8}, {9, 9}});
  // The table stays without gaps: bit 9 takes slot 3, so an index kept from before a kill may name
  // another bit or none.
  kill_food_bit(3);
  EXPECT_EQ(number_of_food_bits(), 9);
  food_bit_type moved{};
  get_food_data_for_saving_file(3, &moved);
  EXPECT_EQ(moved.position.x, 9.0f);
  EXPECT_EQ(moved.color, 9 % NUM_FOOD_COLORS);
  EXPECT_FALSE(food_bit_exists(9));
  EXPECT_TRUE(food_bit_exists(8));

  // When the last bit itself is killed, nothing has to move.
  kill_food_bit(8);  // the last bit
  EXPECT_EQ(number_of_food_bits(), 8);
  EXPECT_EQ(food_bit_position(7).x, 7.0f);
  EXPECT_EQ(food_bit_position(3).x, 9.0f);
}

TEST_F(FoodTest, TheHandLosesAnEatenBitAndKeepsOneThatMovedSlot) {
  set_bits({{0, 0}, {100, 0}, {200, 0}, {300, 0}});
  ASSERT_TRUE(grab_food_at({100, 0}));
  kill_food_bit(1);
  // The held bit is gone, so the hand is empty, although slot 1 now holds the bit from 300.
  // Holding on by index alone would drag that one instead.
  EXPECT_EQ(grabbed_food_bit(), -1);
  EXPECT_EQ(move_grabbed_food_to({50, 50}), 0);

  // Now bits 0, 300 (moved to slot 1), 200. Hold the last one and eat another.
  ASSERT_TRUE(grab_food_at({200, 0}));
  ASSERT_EQ(grabbed_food_bit(), 2);
  kill_food_bit(0);
  // Killing slot 0 moved the held bit from slot 2 into it, and the hand follows.
  EXPECT_EQ(grabbed_food_bit(), 0);
  // The result tells whether a bit was moved: 1 with one in the hand, 0 with none.
  EXPECT_EQ(move_grabbed_food_to({-70, 80}), 1);
  EXPECT_EQ(food_bit_position(0).x, -70.0f);
  EXPECT_EQ(food_bit_position(1).x, 300.0f);
}

TEST_F(FoodTest, GrabTakesTheNearestBitWithinTenUnits) {
  set_bits({{0, 0}, {100, 0}, {-5, 40}, {5, 40}});
  EXPECT_FALSE(grab_food_at({10, 0}));  // exactly 10 away
  EXPECT_EQ(grabbed_food_bit(), -1);
  EXPECT_TRUE(grab_food_at({9, 0}));
  EXPECT_EQ(grabbed_food_bit(), 0);
  EXPECT_TRUE(grab_food_at({0, 40}));  // a tie goes to the lower index
  // Bits 2 and 3 are both 5 units away.
  EXPECT_EQ(grabbed_food_bit(), 2);

  EXPECT_EQ(move_grabbed_food_to({4000, -4000}), 1);  // no margin check while dragging
  EXPECT_EQ(food_bit_position(2).x, 4000.0f);
  EXPECT_EQ(food_bit_position(2).y, -4000.0f);
  EXPECT_TRUE(release_grabbed_food());
  // Only the first release has something to let go of.
  EXPECT_FALSE(release_grabbed_food());
  EXPECT_EQ(move_grabbed_food_to({0, 0}), 0);

  set_food_bit_count(0);
  EXPECT_FALSE(grab_food_at({0, 0}));
}

struct PushCase {
  vector_2D_type before;
  vector_2D_type after;
};

// Uses the walls that initialize_pond sets up. A push adds half the thickness, 30, and does not
// stop at the wall's side: from -3190 the bit goes to -3160, 10 beyond the top at -3170.
TEST_F(FoodTest, BitsInsideAWallArePushedAcrossItToTheNearerSide) {
  // First wall vertical: left -2430, right -2370. Second horizontal: bottom -3230, top -3170.
  const PushCase cases[] = {
      {{-2300, -3190}, {-2300, -3160}},  //
      {{-2300, -3210}, {-2300, -3240}},  //
      {{-2300, -3200}, {-2300, -3230}},  // on the centre line: to the lower side
      {{-2300, -3230}, {-2300, -3230}},  // on the side itself: outside
      {{-2800, -3200}, {-2800, -3200}},  // on the end itself: outside
      {{-2410, -2600}, {-2440, -2600}},  //
      {{-2390, -2600}, {-2360, -2600}},  //
      {{-2400, -2600}, {-2430, -2600}},  // on the centre line: to the left side
      {{0, 0}, {0, 0}},
  };
  // Bits are added one by one in the order of the cases, so bit f is checked against case f.
  set_food_bit_count(0);
  for (const PushCase& c : cases) {
    const int f = number_of_food_bits();
    set_food_bit_count(f + 1);
    set_food_data(f, {0, c.before, {0, 0}});
  }
  move_all_overalapping_food_bits_from_obstacles();
  for (int f = 0; f < number_of_food_bits(); f++) {
    SCOPED_TRACE(testing::Message() << "bit at " << cases[f].before.x << ", " << cases[f].before.y);
    EXPECT_EQ(food_bit_position(f).x, cases[f].after.x);
    EXPECT_EQ(food_bit_position(f).y, cases[f].after.y);
  }
}

TEST_F(FoodTest, APushOutOfTheFirstWallCanLandInTheSecondWhichPushesAgain) {
  // The first wall pushes the bit left into the second, which runs after it.
  set_walls(wall(true, 0, 60, -500, 500), wall(false, -100, 0, -30, 30));
  // The order of the walls decides the result. At x = 20 the bit is outside the second wall, so if
  // that one ran first it would do nothing and the bit would be left inside it at (-10, 10).
  set_bits({{20, 10}});
  move_all_overalapping_food_bits_from_obstacles();
  EXPECT_EQ(food_bit_position(0).x, -10.0f);  // 20 - 30 + 0
  EXPECT_EQ(food_bit_position(0).y, 40.0f);   // then 10 - 0 + 30
}

TEST_F(FoodTest, NearestVisibleBitIgnoresColourAndRangeButNotWalls) {
  set_walls(distant_wall(), distant_wall());
  set_bits({{500, 0}, {300, 0}, {0, 300}, {1000, 1000}});
  vector_2D_type found = {-1, -1};
  // The colour 5 and the range 10 are passed but do not limit the search, which finds a bit 300
  // units away. Bits 1 and 2 are equally far.
  EXPECT_EQ(nearest_non_obscured_food_bit({0, 0}, 5, 10.0f, &found), 1);  // ties: lower index
  EXPECT_EQ(found.x, 300.0f);
  EXPECT_EQ(found.y, 0.0f);

  // A wall from the bottom to the top of the pool hides everything to its right.
  set_walls(wall(true, 100, 160, -3970, 3970), distant_wall());
  found = {-1, -1};
  // The wall stands between the viewer and bits 0, 1 and 3, so only the one straight above is
  // left.
  EXPECT_EQ(nearest_non_obscured_food_bit({0, 0}, 0, 300.0f, &found), 2);
  EXPECT_EQ(found.x, 0.0f);
  EXPECT_EQ(found.y, 300.0f);
}

TEST_F(FoodTest, NearestVisibleBitSearchesNoFartherThanTheLimit) {
  set_walls(wall(true, 100, 160, -3970, 3970), distant_wall());
  // The wall hides bits 0 and 2; the line to (300, 2500) crosses it at a height of about 830 to
  // 1330. Bit 1 is in plain sight but 2900 away, so distance alone excludes it.
  set_bits({{1000, 0}, {-2900, 0}, {300, 2500}});
  vector_2D_type found = {-1, -1};
  EXPECT_EQ(nearest_non_obscured_food_bit({0, 0}, 0, 300.0f, &found), -1);
  EXPECT_EQ(found.x, -1.0f);  // untouched when nothing is found

  set_bits({{1000, 0}, {-2900, 0}, {300, 2500}, {-2800, 0}});
  // The added bit at 2800 is found, so the limit lies between 2800 and 2900.
  EXPECT_EQ(nearest_non_obscured_food_bit({0, 0}, 0, 300.0f, &found), 3);

  set_food_bit_count(0);
  EXPECT_EQ(nearest_non_obscured_food_bit({0, 0}, 0, 300.0f, &found), -1);
}

TEST_F(FoodTest, FileAccessorsCarryColourAndPositionOnly) {
  set_food_bit_count(2);
  set_food_data(1, {4, {12.5f, -7.25f}, {9, 9}});
  // The velocity of 7 differs from the 9 handed to the table, so a reader that wrote velocity back
  // would be noticed.
  food_bit_type bit{1, {0, 0}, {7, 7}};
  get_food_data_for_saving_file(1, &bit);
  EXPECT_EQ(bit.color, 4);
  EXPECT_EQ(bit.position.x, 12.5f);
  EXPECT_EQ(bit.position.y, -7.25f);
  EXPECT_EQ(bit.velocity.x, 7.0f);  // untouched
  EXPECT_EQ(bit.velocity.y, 7.0f);
  EXPECT_EQ(number_of_food_bits(), 2);
}

TEST_F(FoodTest, IndicesOutsideTheTableAreRefusedOrNeutral) {
  // Reading outside the table gives false or a zero position, while writing or killing there ends
  // the process. The death checks run in a child process, so the table here is unchanged by them.
  EXPECT_FALSE(food_bit_exists(-1));
  EXPECT_FALSE(food_bit_exists(number_of_food_bits()));
  EXPECT_EQ(food_bit_position(-1).x, 0.0f);
  EXPECT_EQ(food_bit_position(MAX_FOOD_BITS).y, 0.0f);
  EXPECT_DEATH(set_food_bit_count(MAX_FOOD_BITS + 1), "count >= 0");
  EXPECT_DEATH(set_food_bit_count(-1), "count >= 0");
  EXPECT_DEATH(set_food_data(MAX_FOOD_BITS, {0, {0, 0}, {0, 0}}), "inside_table");
  // Empties the table first, so even index 0 names no bit.
  set_food_bit_count(0);
  EXPECT_DEATH(kill_food_bit(0), "food_bit_exists");
}

TEST_F(FoodTest, WindowPixelsGrabAndDragThroughACamera) {
  // Pixel (x, y) is pool point (x * 10 - 4000, 4000 - y * 10).
  const K_camera_type camera = {800, 800, -4000.0f, 4000.0f, -4000.0f, 4000.0f};
  set_bits({{1000, 1000}, {-1000, 1000}});
  // Pixel (401, 400) is pool point (10, 0), far from both bits, while (300, 300) is (-1000, 1000),
  // exactly bit 1.
  EXPECT_FALSE(grab_food_at(pond_point_of_pixel(camera, 401, 400)));
  EXPECT_TRUE(grab_food_at(pond_point_of_pixel(camera, 300, 300)));
  EXPECT_EQ(grabbed_food_bit(), 1);
  // The lower left corner of the window is (-4000, -4000), beyond the margins, which dragging does
  // not enforce.
  EXPECT_EQ(move_grabbed_food_to(pond_point_of_pixel(camera, 0, 800)), 1);
  EXPECT_EQ(food_bit_position(1).x, -4000.0f);
  EXPECT_EQ(food_bit_position(1).y, -4000.0f);
}

}  // namespace
