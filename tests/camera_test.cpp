#include <gtest/gtest.h>

#include <cmath>

#include "kit/K_camera.h"
#include "kit/K_graphics_library.h"

namespace {

// Windows and views of every shape the program makes: square, wide and tall
// windows, the whole pool, a zoomed view off centre, interface fractions.
const K_camera_type CAMERAS[] = {
    {800, 800, -4000.0f, 4000.0f, -4000.0f, 4000.0f},
    {960, 520, -4000.0f, 4000.0f, -4000.0f, 4000.0f},
    {500, 520, 1234.5f, 1747.5f, -256.25f, 256.75f},
    {300, 700, -3000.3f, -2999.1f, 17.0f, 18.2f},
    {640, 480, 0.0f, 0.75f, 0.0f, 1.0f},
};

TEST(CameraTest, PixelsOfASquareWindowOnThePoolAreTenUnitsApart) {
  const K_camera_type camera = CAMERAS[0];
  const vector_2D_type corner = pond_point_of_pixel(camera, 0, 0);
  EXPECT_EQ(corner.x, -4000.0f);
  EXPECT_EQ(corner.y, 4000.0f);
  const vector_2D_type p = pond_point_of_pixel(camera, 160, 660);
  EXPECT_EQ(p.x, -2400.0f);
  EXPECT_EQ(p.y, -2600.0f);
  const K_pixel_type back = pixel_of_pond_point(camera, -2400.0, -2600.0);
  EXPECT_EQ(back.x, 160);
  EXPECT_EQ(back.y, 660);
}

// The drawing library draws a point on the pixel the camera names, and maps
// a pixel to the point the camera names, for the same window and view.
TEST(CameraTest, AgreesWithWhereTheDrawingLibraryDraws) {
  for (const K_camera_type& camera : CAMERAS) {
    initialize_K_graphics_library();
    ginit({camera.window_width, camera.window_height});
    ortho2(camera.left, camera.right, camera.bottom, camera.top);
    const K_camera_type current = K_get_camera();
    EXPECT_EQ(current.window_width, camera.window_width);
    EXPECT_EQ(current.right, camera.right);
    for (int y = -3; y <= camera.window_height + 3; y += 7) {
      for (int x = -3; x <= camera.window_width + 3; x += 5) {
        const vector_2D_type p = pond_point_of_pixel(camera, x, y);
        float wx = 0.0f;
        float wy = 0.0f;
        map_screen_coordinate_to_world_coordinate(x, y, &wx, &wy);
        ASSERT_EQ(p.x, wx);
        ASSERT_EQ(p.y, wy);
        move2(p.x, p.y);
        const vector_2D_type drawn = K_get_graphics_cursor();
        const K_pixel_type pixel = pixel_of_pond_point(camera, p.x, p.y);
        ASSERT_EQ(static_cast<float>(pixel.x), drawn.x) << x << ", " << y;
        ASSERT_EQ(static_cast<float>(pixel.y), drawn.y) << x << ", " << y;
        // Truncation can land one pixel short of where the point came from, never farther.
        EXPECT_LE(std::abs(pixel.x - x), 1);
        EXPECT_LE(std::abs(pixel.y - y), 1);
      }
    }
  }
  initialize_K_graphics_library();
}

TEST(CameraTest, PointsFarOutsideOrNotANumberMapOffTheWindow) {
  const K_camera_type camera = CAMERAS[1];
  const K_pixel_type far = pixel_of_pond_point(camera, 1e30, -1e30);
  EXPECT_EQ(far.x, 1 << 26);
  EXPECT_EQ(far.y, 1 << 26);
  const K_pixel_type nan = pixel_of_pond_point(camera, NAN, NAN);
  EXPECT_EQ(nan.x, -(1 << 26));
  EXPECT_EQ(nan.y, -(1 << 26));
  const vector_2D_type none = pond_point_of_pixel({0, 0, -1.0f, 1.0f, -1.0f, 1.0f}, 5, 5);
  EXPECT_FALSE(std::isfinite(none.x));
}

}  // namespace
