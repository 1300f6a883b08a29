/*
 * Drives the microscope, the movable view onto the pool, through its public calls and checks the
 * record it keeps and the projection it gives the camera. A test places a view, steers it by pan,
 * zoom, push, aim or tracking style, runs compute_microscope once per frame, then compares state()
 * and projection() with worked numbers. Microscope, window size, randomizer and population outlive
 * a single test, so the fixtures bring them to a known start first. The base fixture covers
 * geometry and motion; the derived one adds hand-made swimbots for the styles that choose what to
 * look at.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "kit/K_graphics_library.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

// Pool coordinates spanned by a square one window height on a side, measured from the window's
// left edge. So right is the window's own right edge only when the window is square: it falls
// inside a wide window and beyond a tall one.
struct projection_type {
  float left;
  float right;
  float bottom;
  float top;
};

class MicroscopeTest : public ::testing::Test {
 protected:
  // The style and the followed-swimmer query are cleared by hand because initialize_microscope
  // keeps the style, and a query set by an earlier test would otherwise still be asked.
  void SetUp() override {
    K_reset_randomizer();
    use_window(400, 400);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
    set_followed_swimmer_query(nullptr);
    initialize_microscope();
  }

  // Two places hold the window's shape: the graphics library, which projection() asks for the
  // size, and the microscope, which keeps the aspect ratio. They must change together or the
  // projection is read at the wrong pixels.
  static void use_window(int width, int height) {
    set_window_size(width, height);
    adjust_microscope_to_resize(width, height);
  }

  // A copy of the whole record, taken through the call that serves saving. Changing the copy has
  // no effect until it goes back through set_microscope_data.
  static microscope_type state() {
    microscope_type m;
    get_microscope_data_for_saving_file(&m);
    return m;
  }

  // Puts the view at a given place and size, at rest, with the settle window open.
  static void place_view(float x, float y, float size) {
    // Starting from the current record keeps style, focus and aspect ratio. The four edges are
    // left as they were, so they match the new centre and size only after the next
    // compute_microscope.
    microscope_type m = state();
    m.center = {x, y};
    m.size = size;
    m.velocity = {0.0f, 0.0f};
    m.zoom_velocity = 0.0f;
    m.timer = 0;
    set_microscope_data(m);
  }

  // The last projection, read back through the camera on the window: the
  // window's bottom-left pixel and the pixel one window height to the right
  // of the left edge, at the top.
  static projection_type projection() {
    // Pixel y grows downward while pool y grows upward, so pixel (0, height) is the bottom left.
    // Using height for the horizontal distance too makes right - left equal top - bottom whenever
    // both axes share one scale.
    int width = 0;
    int height = 0;
    get_graphics_window_size(&width, &height);
    K_camera_type camera = {};
    EXPECT_TRUE(microscope_camera(width, height, &camera));
    const vector_2D_type bottom_left = pond_point_of_pixel(camera, 0, height);
    const vector_2D_type top_right = pond_point_of_pixel(camera, height, 0);
    return {bottom_left.x, top_right.x, bottom_left.y, top_right.y};
  }
};

TEST_F(MicroscopeTest, StartShowsTheWholePoolInASquareWindow) {
  compute_microscope();
  const microscope_type m = state();
  EXPECT_EQ(m.size, 8000.0f);
  EXPECT_EQ(m.center.x, 0.0f);
  EXPECT_EQ(m.center.y, 0.0f);
  // The first two values are marks in width and height. They must survive, since
  // get_microscope_view fills in only the four edges.
  rectangle_type view = {-1.0f, -2.0f, 0.0f, 0.0f, 0.0f, 0.0f};
  get_microscope_view(&view);
  EXPECT_EQ(view.left, -4000.0f);
  EXPECT_EQ(view.right, 4000.0f);
  EXPECT_EQ(view.bottom, -4000.0f);
  EXPECT_EQ(view.top, 4000.0f);
  EXPECT_EQ(view.width, -1.0f);  // not written
  EXPECT_EQ(view.height, -2.0f);
  const projection_type p = projection();
  EXPECT_FLOAT_EQ(p.left, -4000.0f);
  EXPECT_FLOAT_EQ(p.right, 4000.0f);
  EXPECT_FLOAT_EQ(p.bottom, -4000.0f);
  EXPECT_FLOAT_EQ(p.top, 4000.0f);
  // The reported maximum is the pool's full 8000, although a view may be zoomed or set as far as
  // 8800.
  EXPECT_EQ(get_maximum_microscope_size(), 8000.0f);
}

TEST_F(MicroscopeTest, NothingIsProjectedFromInitializeToTheNextRecomputation) {
  compute_microscope();
  initialize_microscope();
  // Recognisable values show that a refused call leaves the caller's camera alone, so a caller has
  // to look at the returned bool before using it.
  K_camera_type camera = {1, 2, 3.0f, 4.0f, 5.0f, 6.0f};
  EXPECT_FALSE(microscope_camera(400, 400, &camera));
  EXPECT_EQ(camera.window_width, 1);  // untouched
  EXPECT_EQ(camera.top, 6.0f);
  // Projects without running a frame, which is enough to make the camera available again.
  project_microscope_view();
  ASSERT_TRUE(microscope_camera(400, 400, &camera));
  EXPECT_EQ(camera.window_width, 400);
  EXPECT_EQ(camera.left, -4000.0f);
  EXPECT_EQ(camera.top, 4000.0f);
}

TEST_F(MicroscopeTest, InitializeKeepsStyleAndWindowShape) {
  use_window(600, 400);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleFittest);
  place_view(1000.0f, 500.0f, 700.0f);
  set_global_view_of_microscope(1);
  initialize_microscope();
  const microscope_type m = state();
  EXPECT_EQ(m.autotracking_style, MicroscopeAutotrackingStyleFittest);
  EXPECT_FLOAT_EQ(m.aspect_ratio, 1.5f);
  EXPECT_EQ(m.size, 8000.0f);
  EXPECT_EQ(m.center.x, 0.0f);
  // The global view was switched off: the projection is the view's again.
  compute_microscope();
  // At 600 x 400 a view of size 8000 shows a band 8000 / 1.5 = 5333.3 high, so its bottom lies at
  // -2666.7. With the global view still on it would be -4000.
  EXPECT_FLOAT_EQ(projection().bottom, -4000.0f + 4000.0f / 3.0f);
}

// Sizes are held between 200 and 8800, which is the pool's 8000 and a tenth more. The values just
// under, on and far past the limits pin the clamp, and the off-centre start shows that setting a
// size also brings the view back to the pool's centre.
TEST_F(MicroscopeTest, SetSizeClampsAndCentres) {
  const struct {
    double asked;
    float given;
  } cases[] = {{100.0, 200.0f}, {199.9, 200.0f}, {200.0, 200.0f}, {513.0, 513.0f},
               {8800.0, 8800.0f}, {9000.0, 8800.0f}, {-5.0, 200.0f}};
  for (const auto& c : cases) {
    place_view(300.0f, -200.0f, 1000.0f);
    set_microscope_size(c.asked);
    EXPECT_EQ(state().size, c.given) << c.asked;
    EXPECT_EQ(state().center.x, 0.0f);
    EXPECT_EQ(state().center.y, 0.0f);
  }
}

// The edges must be worked out from the size after it is clamped, or right - left would differ
// from size on the frame that meets a limit. The first step of 5 at size 8000 gives a zoom
// velocity of 400, damped to 320, so the size goes to 8320; the limit follows soon after.
TEST_F(MicroscopeTest, ZoomStopsAtTheLimitsWithAConsistentView) {
  for (int i = 0; i < 40; i++) {
    zoom_microscope(5.0f);
    compute_microscope();
    const microscope_type m = state();
    ASSERT_LE(m.size, 8800.0f);
    ASSERT_FLOAT_EQ(m.right - m.left, m.size) << "frame " << i;
    ASSERT_FLOAT_EQ(m.top - m.bottom, m.size);
  }
  EXPECT_EQ(state().size, 8800.0f);
  for (int i = 0; i < 200; i++) {
    zoom_microscope(-5.0f);
    compute_microscope();
    const microscope_type m = state();
    ASSERT_GE(m.size, 200.0f);
    ASSERT_FLOAT_EQ(m.right - m.left, m.size) << "frame " << i;
  }
  EXPECT_EQ(state().size, 200.0f);
}

TEST_F(MicroscopeTest, ViewIsKeptNearThePool) {
  // At size 1000 the view may reach 100 beyond each edge.
  const struct {
    // With a half size of 500 and a reach of 100, the centre may go to 4000 + 100 - 500 = 3600 on
    // either side. Each axis is limited by itself, a centre exactly on the limit stays, and one
    // inside it is untouched.
    vector_2D_type center;
    vector_2D_type expected;
  } cases[] = {
      {{-4000.0f, 0.0f}, {-3600.0f, 0.0f}},  {{4000.0f, 0.0f}, {3600.0f, 0.0f}},
      {{0.0f, -4000.0f}, {0.0f, -3600.0f}},  {{0.0f, 4000.0f}, {0.0f, 3600.0f}},
      {{-9000.0f, 9000.0f}, {-3600.0f, 3600.0f}}, {{-3600.0f, 3600.0f}, {-3600.0f, 3600.0f}},
      {{-3500.0f, 1200.0f}, {-3500.0f, 1200.0f}},
  };
  for (const auto& c : cases) {
    place_view(c.center.x, c.center.y, 1000.0f);
    compute_microscope();
    const microscope_type m = state();
    EXPECT_FLOAT_EQ(m.center.x, c.expected.x) << c.center.x << ", " << c.center.y;
    EXPECT_FLOAT_EQ(m.center.y, c.expected.y) << c.center.x << ", " << c.center.y;
    EXPECT_FLOAT_EQ(m.left, c.expected.x - 500.0f);
    EXPECT_FLOAT_EQ(m.top, c.expected.y + 500.0f);
  }
}

// A pan adds a hundredth of the view's size per unit, here 10, and each frame multiplies the
// velocity by 0.8 before moving the centre. The first step is therefore 8 and not 10, then 6.4,
// 5.12 and 4.096. Panning also has to drop the tracking style, or tracking would pull the view
// back.
TEST_F(MicroscopeTest, PanIsDampedAndStopsTracking) {
  place_view(0.0f, 0.0f, 1000.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleBestLover);
  translate_microscope(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(state().velocity.x, 10.0f);
  EXPECT_EQ(state().autotracking_style, MicroscopeAutotrackingStyleNull);
  const float steps[] = {8.0f, 6.4f, 5.12f, 4.096f};
  float x = 0.0f;
  for (float step : steps) {
    compute_microscope();
    x += step;
    EXPECT_NEAR(state().center.x, x, 1e-3f);
    EXPECT_EQ(state().center.y, 0.0f);
  }
  // Vertical pans and zooms scale with the view's size too.
  translate_microscope(0.0f, -2.0f);
  EXPECT_FLOAT_EQ(state().velocity.y, -20.0f);
  zoom_microscope(1.0f);
  EXPECT_FLOAT_EQ(state().zoom_velocity, 10.0f);
  compute_microscope();
  // Zoom is damped the same way: 10 * 0.8 = 8 is added to the size of 1000.
  EXPECT_FLOAT_EQ(state().size, 1008.0f);
}

// Once the timer reaches 20, compute_microscope changes neither the record nor the projection. The
// leftover velocity is not cleared: 10 * 0.8^20 is about 0.115, and it acts again as soon as the
// timer is restarted.
TEST_F(MicroscopeTest, ViewSettlesAfterTwentyFramesAndKeepsItsProjection) {
  place_view(0.0f, 0.0f, 1000.0f);
  translate_microscope(1.0f, 0.0f);
  for (int i = 0; i < 20; i++) compute_microscope();
  const microscope_type settled = state();
  EXPECT_EQ(settled.timer, 20);
  const projection_type shown = projection();
  for (int i = 0; i < 5; i++) compute_microscope();
  const microscope_type later = state();
  EXPECT_EQ(std::memcmp(&settled, &later, sizeof settled), 0);
  EXPECT_EQ(projection().right, shown.right);
  // A view restored at rest is shown through the old projection until it changes.
  microscope_type moved = later;
  // Centre and edges move together so the record agrees with itself. Its timer is still 20, which
  // is why the following frame leaves the old projection in place.
  moved.center.x += 300.0f;
  moved.left += 300.0f;
  moved.right += 300.0f;
  set_microscope_data(moved);
  compute_microscope();
  EXPECT_EQ(projection().right, shown.right);  // not re-projected
  set_microscope_data(later);
  // Reopening the settle window lets one more frame move and project the view. The leftover
  // velocity shifts it by about 0.09, hence a right edge slightly greater than before.
  initialize_microscope_timer();
  compute_microscope();
  EXPECT_NEAR(projection().right, state().right, 1e-2f);
  EXPECT_GT(state().right, later.right);  // the last of the damped motion
}

// A push is measured from the previous push, and counts only if exactly one frame ran in between.
// At size 1000 a move of 10 pixels gives a velocity of 5. Both signs come out negative: the view
// goes left and down so that the pool appears to follow the mouse right and up.
TEST_F(MicroscopeTest, PushMovesOnlyOnConsecutiveFrames) {
  place_view(0.0f, 0.0f, 1000.0f);
  for (int i = 0; i < 3; i++) compute_microscope();
  push_microscope_view(100, 100);  // first push of a drag records only
  EXPECT_EQ(state().velocity.x, 0.0f);
  compute_microscope();
  push_microscope_view(110, 90);  // the mouse went right and up: the pool follows
  EXPECT_FLOAT_EQ(state().velocity.x, -5.0f);
  EXPECT_FLOAT_EQ(state().velocity.y, -5.0f);

  // The pause leaves a small velocity behind, so the checks below compare with the rested values
  // and not with zero. The push still restarts the timer even though it only records a position.
  for (int i = 0; i < 20; i++) compute_microscope();  // pause, view at rest
  const microscope_type rested = state();
  push_microscope_view(300, 300);
  EXPECT_EQ(state().velocity.x, rested.velocity.x);
  EXPECT_EQ(state().velocity.y, rested.velocity.y);
  EXPECT_EQ(state().timer, 0);

  // One frame without a push breaks the drag.
  compute_microscope();
  // The second frame has no push before it, so the next push starts a new drag. The velocity has
  // been damped twice and gained nothing from the 10 pixels.
  compute_microscope();
  push_microscope_view(310, 300);
  EXPECT_EQ(state().velocity.x, rested.velocity.x * 0.8f * 0.8f);
}

// After the pan and one frame the settle timer reads the same as in the middle of a drag, so it
// cannot tell whether a drag is going on. If it were used for that, the jump from (900, 900) to
// (100, 100) would throw the view across the pool.
TEST_F(MicroscopeTest, FirstPushRightAfterAPanOnlyRecords) {
  place_view(0.0f, 0.0f, 1000.0f);
  push_microscope_view(900, 900);  // an old drag
  for (int i = 0; i < 5; i++) compute_microscope();
  translate_microscope(0.0f, 0.0f);  // restarts the settle window
  compute_microscope();
  const float velocity_x = state().velocity.x;
  push_microscope_view(100, 100);  // a new drag starts far from where the old one ended
  EXPECT_EQ(state().velocity.x, velocity_x);
}

TEST_F(MicroscopeTest, PushWhileTrackingStopsTrackingFirst) {
  place_view(0.0f, 0.0f, 1000.0f);
  push_microscope_view(100, 100);
  compute_microscope();
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleFittest);
  // This push ends tracking and records its position without moving the view. The later push to
  // 150 then gives -5, the result of 10 pixels from 140; measured from 100 it would have been -25.
  push_microscope_view(140, 100);  // consecutive, but tracking was on
  EXPECT_EQ(state().velocity.x, 0.0f);
  EXPECT_EQ(state().autotracking_style, MicroscopeAutotrackingStyleNull);
  compute_microscope();
  push_microscope_view(150, 100);
  EXPECT_FLOAT_EQ(state().velocity.x, -5.0f);
}

TEST_F(MicroscopeTest, ProjectionFitsTheWindowShape) {
  const struct {
    int width;
    int height;
    // For 600 x 400 the band is 1000 / 1.5 = 666.7 high, from -333.3 to 333.3, and 400 pixels from
    // the left edge reach -500 + 666.7 = 166.7. For 400 x 600 the width is 666.7, and 600 pixels
    // from -333.3 reach 666.7, past the window's edge.
    projection_type expected;
  } cases[] = {
      // Wide: the full width of the square, a band size / a high.
      {600, 400, {-500.0f, 500.0f - 1000.0f / 3.0f, -500.0f + 500.0f / 3.0f, 500.0f - 500.0f / 3.0f}},
      // Tall: the full height, a band size * a wide.
      {400, 600, {-500.0f + 500.0f / 3.0f, 500.0f + 500.0f / 3.0f, -500.0f, 500.0f}},
      {500, 500, {-500.0f, 500.0f, -500.0f, 500.0f}},
  };
  for (const auto& c : cases) {
    use_window(c.width, c.height);
    place_view(0.0f, 0.0f, 1000.0f);
    compute_microscope();
    const projection_type p = projection();
    EXPECT_NEAR(p.left, c.expected.left, 0.01f) << c.width << " x " << c.height;
    EXPECT_NEAR(p.right, c.expected.right, 0.01f) << c.width << " x " << c.height;
    EXPECT_NEAR(p.bottom, c.expected.bottom, 0.01f) << c.width << " x " << c.height;
    EXPECT_NEAR(p.top, c.expected.top, 0.01f) << c.width << " x " << c.height;
    // The window's far corners show the view at one scale on both axes.
    K_camera_type camera = {};
    ASSERT_TRUE(microscope_camera(c.width, c.height, &camera));
    const vector_2D_type corner = pond_point_of_pixel(camera, c.width, 0);
    if (c.width >= c.height) {
      EXPECT_NEAR(corner.x, 500.0f, 0.01f);
    } else {
      EXPECT_NEAR(corner.y, 500.0f, 0.01f);
      EXPECT_NEAR(corner.x, 500.0f * c.width / c.height, 0.01f);
    }
  }
}

// The pool's full height fills the window's height and its left edge sits at the window's left, so
// in a wide window the extra width shows what lies to the right of the pool. Switching back gives
// a left edge of 1500 - 300 = 1200.
TEST_F(MicroscopeTest, GlobalViewProjectsTheWholePool) {
  use_window(600, 400);
  place_view(1500.0f, -700.0f, 600.0f);
  set_global_view_of_microscope(1);
  compute_microscope();
  const projection_type p = projection();
  EXPECT_FLOAT_EQ(p.left, -4000.0f);
  EXPECT_FLOAT_EQ(p.right, 4000.0f);
  EXPECT_FLOAT_EQ(p.bottom, -4000.0f);
  EXPECT_FLOAT_EQ(p.top, 4000.0f);
  EXPECT_FLOAT_EQ(state().center.x, 1500.0f);  // the view itself is kept
  set_global_view_of_microscope(0);
  compute_microscope();
  EXPECT_FLOAT_EQ(projection().left, 1200.0f);
}

// A height of 0 gives no usable width / height ratio, so the earlier 1.5 is kept. The timer
// restarts all the same.
TEST_F(MicroscopeTest, ResizeToNothingKeepsTheLastShape) {
  use_window(600, 400);
  use_window(600, 0);
  EXPECT_FLOAT_EQ(state().aspect_ratio, 1.5f);
  EXPECT_EQ(state().timer, 0);
  use_window(600, 400);
  place_view(0.0f, 0.0f, 1000.0f);
  compute_microscope();
  EXPECT_NEAR(projection().top, 500.0f - 500.0f / 3.0f, 0.01f);
}

// These styles ignore the focus, so a focus far away must not move the view. The timer reaching 20
// shows that they also let the view settle, unlike the styles that follow something.
TEST_F(MicroscopeTest, StillStylesLeaveTheViewAlone) {
  for (MicroscopeAutotrackingStyle style :
       {MicroscopeAutotrackingStyleNull, MicroscopeAutotrackingStyleFittest, MicroscopeAutotrackingStyleMostLoved,
        MicroscopeAutotrackingStyleSelected}) {  // Selected with nobody selected
    place_view(1234.0f, -567.0f, 900.0f);
    EXPECT_EQ(set_microscope_autotracking_style(style), 0);
    set_microscope_focus({-3000.0f, 3000.0f});
    for (int i = 0; i < 30; i++) compute_microscope();
    const microscope_type m = state();
    EXPECT_EQ(m.center.x, 1234.0f) << style;
    EXPECT_EQ(m.center.y, -567.0f) << style;
    EXPECT_EQ(m.size, 900.0f) << style;
    EXPECT_EQ(m.timer, 20) << style;
  }
}

TEST_F(MicroscopeTest, TrackingGlidesTowardANearFocusAndJumpsToAFarOne) {
  kill_all_swimmers();
  // With nobody alive the ranking names no swimbot, so the focus stays where it was set.
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleMostHungry);
  place_view(0.0f, 0.0f, 8000.0f);
  set_microscope_focus({1000.0f, 0.0f});
  compute_microscope();
  microscope_type m = state();
  // The offset of 1000 gives 1000 * 0.06 = 60, damped to 48. The focus is within two view sizes,
  // so the view glides, while the size closes a tenth of its gap to 513.
  EXPECT_FLOAT_EQ(m.velocity.x, 48.0f);  // 0.06 of the offset, damped once
  EXPECT_FLOAT_EQ(m.center.x, 48.0f);
  EXPECT_FLOAT_EQ(m.size, 8000.0f - (8000.0f - 513.0f) * 0.1f);
  EXPECT_EQ(m.timer, 1);

  place_view(0.0f, 0.0f, 400.0f);
  set_microscope_focus({1000.0f, 0.0f});  // farther than two sizes
  compute_microscope();
  m = state();
  // Two sizes are only 800 here, so the centre jumps to 1000. The velocity was worked out from the
  // offset before the jump and still adds its 48.
  EXPECT_FLOAT_EQ(m.center.x, 1048.0f);  // jumped, then moved by the old offset's velocity
  EXPECT_FLOAT_EQ(m.size, 400.0f - (400.0f - 513.0f) * 0.1f);

  // Tracking keeps the settle window open indefinitely.
  for (int i = 0; i < 80; i++) compute_microscope();
  EXPECT_LT(state().timer, 2);
  EXPECT_NEAR(state().size, 513.0f, 1.0f);
}

// With no swimbot to aim at, the centre stays but the size is still applied, raised from 50 to the
// lower limit of 200. The 25 frames first let the view settle, so a timer of 0 shows that the aim
// reopens the settle window.
TEST_F(MicroscopeTest, BestMatePursuerAimWithNobodyAliveKeepsTheCentre) {
  kill_all_swimmers();
  place_view(700.0f, 800.0f, 1000.0f);
  for (int i = 0; i < 25; i++) compute_microscope();
  aim_microscope_at_best_mate_pursuer(50.0);
  const microscope_type m = state();
  EXPECT_EQ(m.center.x, 700.0f);
  EXPECT_EQ(m.center.y, 800.0f);
  EXPECT_EQ(m.size, 200.0f);
  EXPECT_EQ(m.timer, 0);
}

TEST_F(MicroscopeTest, RecordRoundTripsBitForBit) {
  microscope_type m;
  // memcmp compares raw bytes, including any padding, so the record is zeroed before its fields
  // are set.
  std::memset(&m, 0, sizeof m);
  m.timer = 13;
  m.size = 777.125f;
  m.aspect_ratio = 1.25f;
  m.zoom_velocity = -3.5f;
  m.center = {-123.5f, 456.25f};
  m.autotracking_focus = {9.0f, -9.0f};
  m.velocity = {0.1f, -0.2f};
  m.left = -1.0f;
  m.bottom = -2.0f;
  m.right = 3.0f;
  m.top = 4.0f;
  m.autotracking_style = MicroscopeAutotrackingStyleMostEfficient;
  set_microscope_data(m);
  const microscope_type back = state();
  EXPECT_EQ(std::memcmp(&m, &back, sizeof m), 0);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleMostEfficient);
  EXPECT_EQ(get_microscope_center().y, 456.25f);
}

// EXPECT_DEATH runs its statement in a child process, so the test itself carries on. The query's
// slot is expected to be refused on the first frame, well before the eleventh, when the focus
// would be read from it.
TEST_F(MicroscopeTest, ProgrammingErrorsStopTheProgram) {
  microscope_type m = state();
  m.autotracking_style = static_cast<MicroscopeAutotrackingStyle>(10);
  EXPECT_DEATH(set_microscope_data(m), "autotracking_style");
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
  set_followed_swimmer_query([] { return 1000; });
  EXPECT_DEATH(compute_microscope(), "MAX_SWIMMERS");
}

// With a hand-made population: swimbots are plain live records at given places.
class MicroscopePopulationTest : public MicroscopeTest {
 protected:
  // Runs after the base set-up and empties the pond: no swimbots, none held and no food, so a
  // test's own records are the whole population.
  void SetUp() override {
    MicroscopeTest::SetUp();
    initialize_pond();
    kill_all_swimmers();
    release_grabbed_swimmer();
    set_food_bit_count(0);
  }

  static void place_swimmer(int s, float x, float y) {
    // Zeroed fields would name slot 0 as mate and food bit 0 as food, so both choices are set to
    // -1 for none. The centre of mass is set along with the position because it is what the
    // microscope follows.
    swimmer_type record = {};
    record.alive = true;
    record.index = s;
    record.position = {x, y};
    record.center_of_mass = {x, y};
    record.energy = 100.0f;
    record.brain.state = LOOKING_FOR_MATE;
    record.brain.chosen_mate = -1;
    record.brain.chosen_food_bit = -1;
    set_swimmer_data(s, record);
  }

  // Reads a copy, lets the caller edit it and writes it back whole. Being a template, it also
  // takes lambdas that capture, as pursue_mate needs.
  template <typename Change>
  static void change_swimmer(int s, Change change) {
    swimmer_type record;
    get_swimmer_data(s, &record);
    change(&record);
    set_swimmer_data(s, record);
  }

  static void pursue_mate(int s, int mate) {
    change_swimmer(s, [mate](swimmer_type* r) {
      r->brain.state = PURSUING_MATE;
      r->brain.chosen_mate = mate;
    });
  }
};

// The focus is the mean place of the swimbots in view, (200, 100) for slots 3 and 9. The view
// spans -1000 to 1000, so slot 11 must not count. The offset of 200 gives 200 * 0.01 * 0.8 = 1.6.
TEST_F(MicroscopePopulationTest, ActivityGlidesTowardTheSwimmersInView) {
  place_swimmer(3, 100.0f, 0.0f);
  place_swimmer(9, 300.0f, 200.0f);
  place_swimmer(11, 3000.0f, 3000.0f);  // outside the view
  place_view(0.0f, 0.0f, 2000.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  compute_microscope();
  const microscope_type m = state();
  EXPECT_FLOAT_EQ(m.autotracking_focus.x, 200.0f);
  EXPECT_FLOAT_EQ(m.autotracking_focus.y, 100.0f);
  EXPECT_FLOAT_EQ(m.center.x, 1.6f);  // 0.01 of the offset, damped once
  EXPECT_FLOAT_EQ(m.center.y, 0.8f);
  EXPECT_FLOAT_EQ(m.size, 2000.0f - (2000.0f - 513.0f) * 0.05f);
  EXPECT_EQ(m.timer, 1);
}

TEST_F(MicroscopePopulationTest, ActivityJumpsToADenseClumpWhenTheViewIsEmpty) {
  place_swimmer(0, 3000.0f, 3000.0f);
  place_swimmer(1, 3050.0f, 2950.0f);
  place_swimmer(2, 2900.0f, 3100.0f);
  // The search for a clump draws random numbers, so the randomizer is reset before this call and
  // again before the microscope makes its own. Both then draw the same sequence and can be
  // compared exactly.
  K_reset_randomizer();
  const vector_2D_type clump = get_centroid_of_dense_clump_of_swimmers(513.0);
  K_reset_randomizer();
  place_view(-2000.0f, 0.0f, 1000.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  compute_microscope();
  EXPECT_EQ(state().size, 513.0f);
  EXPECT_EQ(state().center.x, clump.x);
  EXPECT_EQ(state().center.y, clump.y);
  // Next frame the swimbots are in view and the view glides toward them.
  compute_microscope();
  EXPECT_NEAR(state().autotracking_focus.x, 3000.0f, 100.0f);
  EXPECT_NEAR(state().autotracking_focus.y, 3000.0f, 100.0f);
}

// Each style has its own measure: most offspring as pursuer (slot 5), most food bits eaten (slot
// 2) and highest energy efficiency (slot 8). No slot leads in two of them, so a style using the
// wrong measure would focus on the wrong place.
TEST_F(MicroscopePopulationTest, RankingStylesRechooseTheirSwimmerPeriodically) {
  place_swimmer(2, 500.0f, 0.0f);
  place_swimmer(5, -500.0f, 0.0f);
  place_swimmer(8, 0.0f, 700.0f);
  change_swimmer(2, [](swimmer_type* r) { r->num_food_bits_eaten = 9; r->num_offspring_as_pursuer = 3; });
  change_swimmer(5, [](swimmer_type* r) { r->num_offspring_as_pursuer = 7; r->energy_efficiency = 0.5f; });
  change_swimmer(8, [](swimmer_type* r) { r->energy_efficiency = 2.0f; });
  const struct {
    MicroscopeAutotrackingStyle style;
    int frames_to_choose;
    vector_2D_type leader;
  } cases[] = {
      {MicroscopeAutotrackingStyleBestLover, 11, {-500.0f, 0.0f}},
      {MicroscopeAutotrackingStyleMostHungry, 11, {500.0f, 0.0f}},
      {MicroscopeAutotrackingStyleMostEfficient, 31, {0.0f, 700.0f}},
  };
  for (const auto& c : cases) {
    initialize_microscope();  // the re-choice clock starts again
    EXPECT_EQ(set_microscope_autotracking_style(c.style), 0);
    set_microscope_focus({10.0f, 10.0f});
    // Stops one frame short of the choice. The focus of (10, 10) belongs to no swimbot, so finding
    // it unchanged proves that nothing has been chosen yet.
    for (int i = 1; i < c.frames_to_choose; i++) compute_microscope();
    EXPECT_EQ(state().autotracking_focus.x, 10.0f) << c.style;
    compute_microscope();
    EXPECT_EQ(state().autotracking_focus.x, c.leader.x) << c.style;
    EXPECT_EQ(state().autotracking_focus.y, c.leader.y) << c.style;
    // The size eases from 8000 toward 513 by a tenth of the gap each frame.
    EXPECT_NEAR(state().size, 513.0f + 7487.0f * std::pow(0.9f, c.frames_to_choose), 0.5f) << c.style;
  }
}

// Between readings the focus keeps the last place seen, so a moving swimbot is followed in steps.
// Only the centre of mass is changed halfway, which shows that the position is not what is read.
TEST_F(MicroscopePopulationTest, SelectedStyleRereadsItsSwimmerEveryElevenFrames) {
  place_swimmer(4, 1000.0f, -1000.0f);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
  set_followed_swimmer_query([] { return 4; });
  set_microscope_focus({0.0f, 0.0f});
  for (int i = 0; i < 10; i++) compute_microscope();
  EXPECT_EQ(state().autotracking_focus.x, 0.0f);
  compute_microscope();
  EXPECT_EQ(state().autotracking_focus.x, 1000.0f);
  change_swimmer(4, [](swimmer_type* r) { r->center_of_mass = {-2000.0f, 0.0f}; });
  for (int i = 0; i < 10; i++) compute_microscope();
  EXPECT_EQ(state().autotracking_focus.x, 1000.0f);
  compute_microscope();
  EXPECT_EQ(state().autotracking_focus.x, -2000.0f);
  EXPECT_EQ(state().autotracking_style, MicroscopeAutotrackingStyleSelected);
}

// The focus is the mean place of the group's swimbots and the target size is 1.5 times the longer
// side of the box around them. The pair spans 400 x 100, giving 600; the triangle's 900 gives
// 1350. One frame closes a twentieth of the gap, so the pair takes the size from 1000 to 980.
TEST_F(MicroscopePopulationTest, GroupStylesFocusOnTheGroupAndFitItsSize) {
  const struct {
    MicroscopeAutotrackingStyle style;
    void (*make_group)();
    vector_2D_type focus;
    float target_size;
  } cases[] = {
      {MicroscopeAutotrackingStyleMutualLove,
       [] {
         place_swimmer(3, 0.0f, 0.0f);
         place_swimmer(6, 400.0f, 100.0f);
         pursue_mate(3, 6);
         pursue_mate(6, 3);
       },
       {200.0f, 50.0f}, 600.0f},
      {MicroscopeAutotrackingStyleLoveTriangle,
       [] {
         place_swimmer(1, 0.0f, 0.0f);
         place_swimmer(2, 300.0f, 0.0f);
         place_swimmer(7, 0.0f, 900.0f);
         pursue_mate(1, 2);
         pursue_mate(2, 7);
         pursue_mate(7, 1);
       },
       {100.0f, 300.0f}, 1350.0f},
      {MicroscopeAutotrackingStyleResources,
       [] {
         // The shared food bit is left out of the focus: the two swimbots average (1050, 1100),
         // while counting the food would give about (1033, 1067).
         set_food_bit_count(1);
         set_food_data(0, food_bit_type{2, {1000.0f, 1000.0f}, {0.0f, 0.0f}});
         place_swimmer(10, 1100.0f, 1000.0f);
         place_swimmer(12, 1000.0f, 1200.0f);
         for (int s : {10, 12}) {
           change_swimmer(s, [](swimmer_type* r) {
             r->brain.state = PURSUING_FOOD;
             r->brain.chosen_food_bit = 0;
           });
         }
       },
       {1050.0f, 1100.0f}, 300.0f},
  };
  for (const auto& c : cases) {
    kill_all_swimmers();
    c.make_group();
    place_view(0.0f, 0.0f, 1000.0f);
    // The group is looked for as soon as the style is set, and 1 reports that one was found. The
    // population therefore has to be in place before this call.
    EXPECT_EQ(set_microscope_autotracking_style(c.style), 1) << c.style;
    compute_microscope();
    const microscope_type m = state();
    EXPECT_FLOAT_EQ(m.autotracking_focus.x, c.focus.x) << c.style;
    EXPECT_FLOAT_EQ(m.autotracking_focus.y, c.focus.y) << c.style;
    EXPECT_FLOAT_EQ(m.size, 1000.0f - (1000.0f - c.target_size) * 0.05f) << c.style;
  }
}

// A one-sided pursuit is neither a pair nor a triangle, and there is no food to share. The call
// returns 0 and the frames that follow move nothing.
TEST_F(MicroscopePopulationTest, GroupStyleWithoutAGroupLeavesTheViewStill) {
  place_swimmer(3, 0.0f, 0.0f);
  place_swimmer(6, 400.0f, 100.0f);
  pursue_mate(3, 6);  // not returned
  for (MicroscopeAutotrackingStyle style : {MicroscopeAutotrackingStyleMutualLove,
                                            MicroscopeAutotrackingStyleLoveTriangle,
                                            MicroscopeAutotrackingStyleResources}) {
    place_view(-100.0f, 100.0f, 1000.0f);
    EXPECT_EQ(set_microscope_autotracking_style(style), 0) << style;
    for (int i = 0; i < 25; i++) compute_microscope();
    EXPECT_EQ(state().center.x, -100.0f) << style;
    EXPECT_EQ(state().size, 1000.0f) << style;
  }
}

// Slot 5 wins with 2 offspring as pursuer against 0 for the held slot 2. The requested 9999 is cut
// to 8800, and no frame runs afterwards, so the centre is read just as the aim left it.
TEST_F(MicroscopePopulationTest, AimsAtTheBestMatePursuerAndLetsGoOfTheHeldSwimmer) {
  place_swimmer(2, 500.0f, 0.0f);
  place_swimmer(5, -700.0f, 300.0f);
  change_swimmer(5, [](swimmer_type* r) { r->num_offspring_as_pursuer = 2; });
  ASSERT_EQ(grab_swimmer_at_pond_location({500.0f, 0.0f}), 2);
  aim_microscope_at_best_mate_pursuer(9999.0);
  EXPECT_EQ(state().center.x, -700.0f);
  EXPECT_EQ(state().center.y, 300.0f);
  EXPECT_EQ(state().size, 8800.0f);
  EXPECT_EQ(get_grabbed_swimmer(), -1);
}

// Unlike the aim at the best mate pursuer, this one does not restart the settle timer. A view
// already at rest stays at rest, and compute_microscope will not project the new place until
// something reopens the window.
TEST_F(MicroscopePopulationTest, AimAtDenseAreaKeepsTheTimer) {
  place_swimmer(0, -2000.0f, -2000.0f);
  place_swimmer(1, -2010.0f, -1990.0f);
  place_view(0.0f, 0.0f, 1000.0f);
  for (int i = 0; i < 20; i++) compute_microscope();
  K_reset_randomizer();
  const vector_2D_type clump = get_centroid_of_dense_clump_of_swimmers(513.0);
  K_reset_randomizer();
  aim_microscope_at_dense_area_of_swimmers(513.0);
  EXPECT_EQ(state().size, 513.0f);
  EXPECT_EQ(state().center.x, clump.x);
  EXPECT_EQ(state().center.y, clump.y);
  EXPECT_EQ(state().timer, 20);
}

}  // namespace
