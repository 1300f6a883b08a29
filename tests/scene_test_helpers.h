// A window onto the pool for drawing tests: a square window of a given size
// showing a square view of the pool, and pixel queries on the back buffer.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "kit/K_graphics_library.h"
#include "kit/K_raster.h"
#include "observe/microscope.h"
#include "render/scene_view.h"

namespace scene_test {

constexpr int WATER = 27;

// The graphics on a width x height window whose view is the square of side
// view_size around center (no tracking), projected and cleared to the water.
inline void look(int width, int height, float view_size, vector_2D_type center = {0.0f, 0.0f}) {
  initialize_K_graphics_library();
  ginit({width, height});
  adjust_microscope_to_resize(width, height);
  initialize_microscope();
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  microscope_type m;
  get_microscope_data_for_saving_file(&m);
  m.size = view_size;
  m.center = center;
  m.timer = 0;
  m.velocity = {0.0f, 0.0f};
  m.zoom_velocity = 0.0f;
  set_microscope_data(m);
  compute_microscope();  // edges and projection
  apply_scene_camera();  // the view the scene is drawn in, for the pixel queries below
  color(WATER);
  clear();
}
inline void look(int pixels, float view_size, vector_2D_type center = {0.0f, 0.0f}) {
  look(pixels, pixels, view_size, center);
}

inline uint16_t pixel(int x, int y) {
  const K_back_buffer_type b = K_get_back_buffer();
  if (x < 0 || y < 0 || x >= b.width || y >= b.height) return 0xFFFF;
  return b.pixels[y * (b.pitch / 2) + x];
}

// Pixels of colour-map entry `index` inside the pixel box [x0, x1) x [y0, y1), or the whole buffer.
inline int count(int index, int x0 = 0, int y0 = 0, int x1 = INT_MAX, int y1 = INT_MAX) {
  const K_back_buffer_type b = K_get_back_buffer();
  const uint16_t value = K_color_pixel(index);
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, b.height); y++)
    for (int x = std::max(x0, 0); x < std::min(x1, b.width); x++) n += pixel(x, y) == value;
  return n;
}

// Pixels of entry `index` within `radius` pixels of the pool point p.
inline int count_near(int index, vector_2D_type p, int radius) {
  int x = 0, y = 0;
  map_world_coordinate_to_screen_coordinate(p.x, p.y, &x, &y);
  return count(index, x - radius, y - radius, x + radius + 1, y + radius + 1);
}

inline K_raster_point_type pixel_of(double x, double y) {
  K_raster_point_type p{0, 0};
  map_world_coordinate_to_screen_coordinate(x, y, &p.x, &p.y);
  return p;
}

}  // namespace scene_test
