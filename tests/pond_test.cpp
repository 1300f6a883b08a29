/*
 * Checks the pond's two movable walls, its energy level, its ripple ring and its line-of-sight
 * test by calling free functions that share one pond record. Input takes a fixed path: a mouse
 * position sets which part of a wall is hovered, a grab acts on that hover, moves then reshape or
 * shift the held wall, and a release clears both states. Results are read back by copying the
 * record out, and unusual starting states are made by editing such a copy and setting it again.
 * Expected coordinates are compared exactly, so a change in a clamp, an offset or a strict bound
 * shows up as a failure.
 */
#include <gtest/gtest.h>

#include "kit/K_camera.h"
#include "kit/K_randomizer.h"
#include "sim/pond.h"

namespace {

// The pond lives outside the fixture, so the helpers are static and hold no state of their own.
// The wall getters fill a copy, which goes stale after the next call that changes the pond; tests
// fetch the wall again after each step.
class PondTest : public ::testing::Test {
 protected:
  // Walls, energy, ring and grab state would otherwise carry over from the test before, as the
  // pond functions work on shared state.
  void SetUp() override {
    K_reset_randomizer();
    initialize_pond();
  }

  static pond_obstacle_type wall_1() {
    pond_obstacle_type wall;
    get_pond_obstacle_1(&wall);
    return wall;
  }
  static pond_obstacle_type wall_2() {
    pond_obstacle_type wall;
    get_pond_obstacle_2(&wall);
    return wall;
  }
  // Starts from a copy of the current record so that energy, edge and ring keep their values while
  // both walls change. Length is stored beside the coordinates, so a caller that alters a wall's
  // ends has to set a matching length too.
  static void replace_walls(const pond_obstacle_type& first, const pond_obstacle_type& second) {
    pond_type pond;
    get_pond_data_for_saving_file(&pond);
    pond.obstacle_1 = first;
    pond.obstacle_2 = second;
    set_pond_data(pond);
  }
  // Hovers at from, grabs there and drags to to.
  static void drag(vector_2D_type from, vector_2D_type to) {
    // The hover has to come first, because a grab takes a wall only if the last mouse position
    // found a handle on it. The wall is still held on return; the caller releases it, restarts the
    // pond or goes on moving it. A failed ASSERT_TRUE leaves this helper but not the test that
    // called it.
    set_pond_mouse_position(from);
    ASSERT_TRUE(grab_pond_obstacle_at(from));
    set_pond_mouse_position(to);
    move_grabbed_pond_obstacle_to(to);
  }
};

// EXPECT_EQ allows no rounding, which works because the expected coordinates are whole numbers
// small enough for float and double to hold exactly. Failures are reported at the lines in here,
// so table-driven callers add a SCOPED_TRACE to tell which case failed.
void expect_wall(const pond_obstacle_type& o, double left, double right, double bottom, double top,
                 double length) {
  EXPECT_EQ(o.left, left);
  EXPECT_EQ(o.right, right);
  EXPECT_EQ(o.bottom, bottom);
  EXPECT_EQ(o.top, top);
  EXPECT_EQ(o.length, length);
}

TEST_F(PondTest, StartsWithFullEnergyTheEdgeNoRingAndBothWallsInPlace) {
  pond_type pond;
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.size, 8000.0f);
  EXPECT_EQ(pond_energy_level(), 35000.0f);
  EXPECT_EQ(pond.edge.left, -4000.0f);
  EXPECT_EQ(pond.edge.bottom, -4000.0f);
  EXPECT_EQ(pond.edge.right, 4000.0f);
  EXPECT_EQ(pond.edge.top, 4000.0f);
  EXPECT_EQ(pond.edge.width, 0.0f);
  EXPECT_EQ(pond.edge.height, 0.0f);
  // 7 is the faded end of the ring's count, which a ripple restarts at 0, so a new pond shows no
  // ring.
  EXPECT_EQ(pond.cursor_dab.clock, 7);
  EXPECT_TRUE(pond.cursor_dab.in);

  EXPECT_TRUE(pond.obstacle_1.vertical);
  // Length runs along the wall: -2250 - -2950 = 700 here, and -1800 - -2800 = 1000 for the
  // horizontal one. Both walls are 60 across.
  expect_wall(pond.obstacle_1, -2430, -2370, -2950, -2250, 700);
  EXPECT_FALSE(pond.obstacle_2.vertical);
  expect_wall(pond.obstacle_2, -2800, -1800, -3230, -3170, 1000);
  for (const pond_obstacle_type& o : {pond.obstacle_1, pond.obstacle_2}) {
    EXPECT_EQ(o.mouse_state, ObstacleMouseStateNull);
    EXPECT_EQ(o.grab_part, ObstacleGrabPartNull);
  }
}

TEST_F(PondTest, RestartUndoesADragAndAnEnergyChange) {
  // The wall is deliberately left held, so the restart has to clear the grab as well as put the
  // coordinates back.
  drag({-2400, -2600}, {1000, 1000});
  add_to_pond_energy_level(-123.0f);
  initialize_pond();
  expect_wall(wall_1(), -2430, -2370, -2950, -2250, 700);
  EXPECT_EQ(wall_1().mouse_state, ObstacleMouseStateNull);
  EXPECT_EQ(pond_energy_level(), 35000.0f);
}

TEST_F(PondTest, EnergyHasNoFloor) {
  // 35000 - 35050 = -50: the level goes below zero instead of stopping there, and the debt is paid
  // off by the next gain, giving 50 and not 100.
  add_to_pond_energy_level(-35050.0f);
  EXPECT_EQ(pond_energy_level(), -50.0f);
  add_to_pond_energy_level(100.0f);
  EXPECT_EQ(pond_energy_level(), 50.0f);
}

struct HoverCase {
  vector_2D_type mouse;
  ObstacleGrabPart wall_1_part;  // vertical: left -2430, right -2370, bottom -2950, top -2250
  ObstacleGrabPart wall_2_part;  // horizontal: left -2800, right -1800, bottom -3230, top -3170
};

// An end handle reaches less than 30 to either side of the wall's end, and across the wall the
// cursor must be strictly between the sides. For the top at -2250, -2230 hits the handle but
// -2220, exactly 30 away, misses. On the inner side the same limit hands over to the middle: -2770
// is left + 30 and counts as middle.
TEST_F(PondTest, HoverFindsTheHandleUnderTheCursorWithStrictBounds) {
  const HoverCase cases[] = {
      {{-2400, -2230}, ObstacleGrabPartTop, ObstacleGrabPartNull},     // 20 above the top
      {{-2400, -2270}, ObstacleGrabPartTop, ObstacleGrabPartNull},     // 20 below the top
      {{-2400, -2220}, ObstacleGrabPartNull, ObstacleGrabPartNull},    // exactly 30 above
      {{-2400, -2600}, ObstacleGrabPartMiddle, ObstacleGrabPartNull},  //
      {{-2400, -2930}, ObstacleGrabPartBottom, ObstacleGrabPartNull},  //
      {{-2400, -2970}, ObstacleGrabPartBottom, ObstacleGrabPartNull},  // 20 below the bottom
      {{-2350, -2600}, ObstacleGrabPartNull, ObstacleGrabPartNull},    // 20 to the side
      {{-2430, -2600}, ObstacleGrabPartNull, ObstacleGrabPartNull},    // exactly on left
      {{-2300, -3200}, ObstacleGrabPartNull, ObstacleGrabPartMiddle},  //
      {{-1790, -3200}, ObstacleGrabPartNull, ObstacleGrabPartRight},   // 10 beyond the right end
      {{-1820, -3200}, ObstacleGrabPartNull, ObstacleGrabPartRight},   //
      {{-2810, -3200}, ObstacleGrabPartNull, ObstacleGrabPartLeft},    //
      {{-2770, -3200}, ObstacleGrabPartNull, ObstacleGrabPartMiddle},  // exactly left + 30
      {{-2300, -3170}, ObstacleGrabPartNull, ObstacleGrabPartNull},    // exactly on top
      {{-1770, -3200}, ObstacleGrabPartNull, ObstacleGrabPartNull},    // exactly right + 30
  };
  for (const HoverCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mouse " << c.mouse.x << ", " << c.mouse.y);
    // No restart is needed between cases: nothing is grabbed, so each new position works out the
    // hover of both walls afresh.
    set_pond_mouse_position(c.mouse);
    EXPECT_EQ(wall_1().grab_part, c.wall_1_part);
    EXPECT_EQ(wall_2().grab_part, c.wall_2_part);
    EXPECT_EQ(pond_mouse_position().x, c.mouse.x);
    EXPECT_EQ(pond_mouse_position().y, c.mouse.y);
  }
}

TEST_F(PondTest, GrabTakesOnlyAHoveredWallAndRecordsTheOffset) {
  set_pond_mouse_position({0, 0});
  EXPECT_FALSE(grab_pond_obstacle_at({0, 0}));
  EXPECT_EQ(wall_1().mouse_state, ObstacleMouseStateNull);
  EXPECT_EQ(wall_2().mouse_state, ObstacleMouseStateNull);

  set_pond_mouse_position({-2400, -2600});
  EXPECT_TRUE(grab_pond_obstacle_at({-2400, -2600}));
  EXPECT_EQ(wall_1().mouse_state, ObstacleMouseStateGrabbing);
  // The offset is measured along the wall from its low end: -2950 - -2600 = -350. A middle drag
  // adds it to the mouse to keep the grabbed point under the cursor.
  EXPECT_EQ(wall_1().grab_offset, -350.0);  // bottom - mouse y
  EXPECT_EQ(wall_2().mouse_state, ObstacleMouseStateNull);

  // Lets go of the first wall before the second is tried, so one wall at a time is held.
  release_grabbed_pond_obstacle();
  set_pond_mouse_position({-2300, -3200});
  EXPECT_TRUE(grab_pond_obstacle_at({-2300, -3200}));
  EXPECT_EQ(wall_2().grab_offset, -500.0);  // left - mouse x
}

TEST_F(PondTest, GrabPrefersTheFirstWallWhenBothAreHovered) {
  // Moved across the vertical wall, still 1000 long, so that (-2400, -2600) lies in the middle
  // part of both walls and the order of the grab test decides.
  pond_obstacle_type crossing = wall_2();
  crossing.left = -2900;
  crossing.right = -1900;
  crossing.bottom = -2630;
  crossing.top = -2570;
  replace_walls(wall_1(), crossing);
  set_pond_mouse_position({-2400, -2600});
  ASSERT_EQ(wall_1().grab_part, ObstacleGrabPartMiddle);
  ASSERT_EQ(wall_2().grab_part, ObstacleGrabPartMiddle);
  EXPECT_TRUE(grab_pond_obstacle_at({-2400, -2600}));
  EXPECT_EQ(wall_1().mouse_state, ObstacleMouseStateGrabbing);
  EXPECT_EQ(wall_2().mouse_state, ObstacleMouseStateNull);
}

TEST_F(PondTest, AGrabbedHandleStaysFrozenUntilRelease) {
  // 10 above the top end at -2250, so the top handle is what gets held.
  drag({-2400, -2240}, {500, 500});
  set_pond_mouse_position({0, 0});
  EXPECT_EQ(wall_1().grab_part, ObstacleGrabPartTop);
  EXPECT_EQ(wall_1().mouse_state, ObstacleMouseStateGrabbing);

  // The second wall still shows its hover while the first is held.
  set_pond_mouse_position({-2300, -3200});
  EXPECT_EQ(wall_2().grab_part, ObstacleGrabPartMiddle);

  release_grabbed_pond_obstacle();
  for (const pond_obstacle_type& o : {wall_1(), wall_2()}) {
    EXPECT_EQ(o.mouse_state, ObstacleMouseStateNull);
    EXPECT_EQ(o.grab_part, ObstacleGrabPartNull);
  }
  const pond_obstacle_type before = wall_1();
  // With nothing held a move must change nothing, even though the wall was being dragged just
  // before.
  move_grabbed_pond_obstacle_to({3000, 3000});
  expect_wall(wall_1(), before.left, before.right, before.bottom, before.top, before.length);
}

struct DragCase {
  const char* name;
  bool first_wall;
  vector_2D_type grab;
  vector_2D_type to;
  double left, right, bottom, top, length;
};

// A dragged end stops 30 short of the pool's edge, at 3970 or -3970, and no closer than 60 to the
// other end. A middle drag keeps the length: lengthwise it obeys the same 3970 limit, but sideways
// the wall may touch the edge at 4000. For example, the vertical wall dragged to y 3900 would have
// its bottom at 3900 - 350 = 3550 and its top at 4250; the top is held to 3970, which puts the
// bottom at 3270.
TEST_F(PondTest, DragsStopAtTheEdgesAndAtTheMinimumLength) {
  const DragCase cases[] = {
      {"top handle below the bottom end", true, {-2400, -2260}, {-2400, -3500}, -2430, -2370, -2950, -2890, 60},
      {"top handle beyond the pool", true, {-2400, -2260}, {-2400, 5000}, -2430, -2370, -2950, 3970, 6920},
      {"bottom handle beyond the pool", true, {-2400, -2940}, {0, -4500}, -2430, -2370, -3970, -2250, 1720},
      {"bottom handle above the top end", true, {-2400, -2940}, {-2400, 0}, -2430, -2370, -2310, -2250, 60},
      {"middle keeps the grabbed point", true, {-2400, -2600}, {100, 200}, 70, 130, -150, 550, 700},
      {"middle against the left edge", true, {-2400, -2600}, {-3990, -2600}, -4000, -3940, -2950, -2250, 700},
      {"middle against the right edge", true, {-2400, -2600}, {3995, -2600}, 3940, 4000, -2950, -2250, 700},
      {"middle beyond the top", true, {-2400, -2600}, {-2400, 3900}, -2430, -2370, 3270, 3970, 700},
      {"middle beyond the bottom", true, {-2400, -2600}, {-2400, -3900}, -2430, -2370, -3970, -3270, 700},
      {"right handle beyond the pool", false, {-1810, -3200}, {4100, 0}, -2800, 3970, -3230, -3170, 6770},
      {"right handle past the left end", false, {-1810, -3200}, {-3500, -3200}, -2800, -2740, -3230, -3170, 60},
      {"left handle past the right end", false, {-2790, -3200}, {0, -3200}, -1860, -1800, -3230, -3170, 60},
      {"left handle beyond the pool", false, {-2790, -3200}, {-3999, -3200}, -3970, -1800, -3230, -3170, 2170},
      {"middle to the far right", false, {-2300, -3200}, {3900, -3200}, 2970, 3970, -3230, -3170, 1000},
      {"middle against the bottom edge", false, {-2300, -3200}, {-2300, -3990}, -2800, -1800, -4000, -3940, 1000},
      {"middle against the top edge", false, {-2300, -3200}, {-2300, 3999}, -2800, -1800, 3940, 4000, 1000},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The expected numbers assume the starting walls, which the case before has moved.
    initialize_pond();
    drag(c.grab, c.to);
    const pond_obstacle_type moved = c.first_wall ? wall_1() : wall_2();
    // The wall that was not grabbed must stay where it started.
    const pond_obstacle_type still = c.first_wall ? wall_2() : wall_1();
    expect_wall(moved, c.left, c.right, c.bottom, c.top, c.length);
    if (c.first_wall) {
      expect_wall(still, -2800, -1800, -3230, -3170, 1000);
    } else {
      expect_wall(still, -2430, -2370, -2950, -2250, 700);
    }
    release_grabbed_pond_obstacle();
  }
}

TEST_F(PondTest, MinimumLengthWinsOverTheEdgeRule) {
  pond_obstacle_type high = wall_1();
  high.bottom = 3950;
  high.top = 3960;
  high.length = 10;
  replace_walls(high, wall_2());
  // The edge rule would hold the top to 3970, only 20 above the bottom at 3950. The minimum of 60
  // then pushes it to 4010, beyond the pool's edge at 4000. The low end does not give way.
  drag({-2400, 3959}, {-2400, 5000});
  expect_wall(wall_1(), -2430, -2370, 3950, 4010, 60);
}

TEST_F(PondTest, AMiddleDragFollowsTheMouseFrameByFrame) {
  drag({-2300, -3200}, {0, 0});
  // The offset from the grab still applies: left = 10 - 500 = -490, and the 60 thickness is
  // centred on y 20, giving -10 to 50. Taking a new offset on each move would let the wall drift.
  move_grabbed_pond_obstacle_to({10, 20});
  expect_wall(wall_2(), -490, 510, -10, 50, 1000);
}

struct SightCase {
  const char* name;
  vector_2D_type p1;
  vector_2D_type p2;
  bool blocked;
};

// Touching does not block: a line at y -2250 passes through the vertical wall's top end and is
// clear, while one at -2251 is blocked. In the clipping case the line is at y -3180 when it
// reaches x -2800, inside the wall, yet both ends of the lower side at -3230 are below it, so it
// counts as clear.
TEST_F(PondTest, LineOfSightFollowsTheSideTestExactly) {
  const SightCase cases[] = {
      {"along the horizontal wall", {-3000, -3200}, {-1000, -3200}, false},
      {"across the horizontal wall", {-2300, -3500}, {-2300, -2900}, true},
      {"across the vertical wall", {-2600, -2600}, {-2200, -2600}, true},
      {"along the vertical wall", {-2400, -3000}, {-2400, -2000}, false},
      {"both left of the vertical wall", {-3000, -2300}, {-2431, -2900}, false},
      {"both right of everything", {0, 0}, {100, -3900}, false},
      {"through the top end exactly", {-2600, -2250}, {-2200, -2250}, false},
      {"one unit below the top end", {-2600, -2251}, {-2200, -2251}, true},
      {"on the lower side of the horizontal wall", {-3000, -3230}, {-1000, -3230}, false},
      // The side test alone decides: this line enters the wall at its left
      // end, but the wall's lower side lies wholly on one side of it.
      {"clipping the end of the horizontal wall", {-3000, -3200}, {-2500, -3150}, false},
      // and this one stops inside the vertical wall, short of its left side.
      {"stopping short of the vertical wall's left side", {-2300, -2600}, {-2380, -2600}, true},
  };
  for (const SightCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(obscured_by_pond_obstacle(c.p1, c.p2), c.blocked);
    // Sight has to be mutual, so swapping the two points must give the same answer.
    EXPECT_EQ(obscured_by_pond_obstacle(c.p2, c.p1), c.blocked);
  }
}

TEST_F(PondTest, LineOfSightFollowsAWallThatWasMoved) {
  const vector_2D_type west = {-500, 0};
  const vector_2D_type east = {500, 0};
  EXPECT_FALSE(obscured_by_pond_obstacle(west, east));
  // The wall now spans x -30 to 30 and y -350 to 350: it cuts the line at y 0, while the one at y
  // 1000 passes above it. It blocks although it is still held.
  drag({-2400, -2600}, {0, 0});
  EXPECT_TRUE(obscured_by_pond_obstacle(west, east));
  EXPECT_FALSE(obscured_by_pond_obstacle({-500, 1000}, {500, 1000}));
}

TEST_F(PondTest, RippleRestartsTheRingAndAgesOutAfterSevenFrames) {
  make_pond_ripple({12.5f, -40.0f}, false);
  pond_type pond;
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.cursor_dab.clock, 0);
  EXPECT_FALSE(pond.cursor_dab.in);
  EXPECT_EQ(pond.cursor_dab.position.x, 12.5f);
  EXPECT_EQ(pond.cursor_dab.position.y, -40.0f);
  for (int frame = 0; frame < 7; frame++) compute_pond();
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.cursor_dab.clock, 7);
  // More frames than the 65536 values of a 16-bit count, so a clock that kept running would have
  // wrapped and shown the ring again.
  for (int frame = 0; frame < 70000; frame++) compute_pond();
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.cursor_dab.clock, 7);  // a faded ring stays faded, never wrapping round to 0

  pond.cursor_dab.clock = 65535;  // from a pool file written before the clock stopped
  set_pond_data(pond);
  // A clock already past 7 is left as it is, neither advanced to 0 nor pulled back to 7.
  compute_pond();
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.cursor_dab.clock, 65535);
}

TEST_F(PondTest, SetPondDataReplacesTheWholeRecord) {
  pond_type saved;
  get_pond_data_for_saving_file(&saved);
  saved.energy_level = 1234.5f;
  saved.obstacle_1.left = 100;
  saved.obstacle_1.right = 160;
  saved.obstacle_1.bottom = -300;
  saved.obstacle_1.top = 300;
  saved.obstacle_1.length = 600;
  saved.cursor_dab.clock = 3;
  set_pond_data(saved);
  // The restart wipes the first set, so the checks below can pass only if the second one brings
  // the whole record back from the caller's copy.
  initialize_pond();
  set_pond_data(saved);

  pond_type restored;
  get_pond_data_for_saving_file(&restored);
  EXPECT_EQ(pond_energy_level(), 1234.5f);
  expect_wall(restored.obstacle_1, 100, 160, -300, 300, 600);
  expect_wall(restored.obstacle_2, -2800, -1800, -3230, -3170, 1000);
  EXPECT_EQ(restored.cursor_dab.clock, 3);
  EXPECT_TRUE(obscured_by_pond_obstacle({0, 0}, {300, 0}));
}

// An 800 x 800 window showing the whole pool: pixel (x, y) is pool point
// (x * 10 - 4000, 4000 - y * 10).
TEST_F(PondTest, WindowPixelsReachTheWallsThroughACamera) {
  // Pixel y grows downwards while pool y grows upwards: pixel (160, 660) gives x = 1600 - 4000 =
  // -2400 and y = 4000 - 6600 = -2600, the middle of the vertical wall.
  const K_camera_type camera = {800, 800, -4000.0f, 4000.0f, -4000.0f, 4000.0f};
  set_pond_mouse_position(pond_point_of_pixel(camera, 160, 660));
  EXPECT_EQ(pond_mouse_position().x, -2400.0f);
  EXPECT_EQ(pond_mouse_position().y, -2600.0f);
  EXPECT_EQ(wall_1().grab_part, ObstacleGrabPartMiddle);
  EXPECT_TRUE(grab_pond_obstacle_at(pond_point_of_pixel(camera, 160, 660)));
  // Pixel (400, 400) is pool point (0, 0), so the offset of -350 puts the bottom at -350 and the
  // top at 350.
  move_grabbed_pond_obstacle_to(pond_point_of_pixel(camera, 400, 400));
  expect_wall(wall_1(), -30, 30, -350, 350, 700);

  make_pond_ripple(pond_point_of_pixel(camera, 500, 300), true);
  pond_type pond;
  get_pond_data_for_saving_file(&pond);
  EXPECT_EQ(pond.cursor_dab.position.x, 1000.0f);
  EXPECT_EQ(pond.cursor_dab.position.y, 1000.0f);
  EXPECT_TRUE(pond.cursor_dab.in);
  EXPECT_EQ(pond.cursor_dab.clock, 0);
}

}  // namespace
