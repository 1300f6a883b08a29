// Pool drawing.
//
// Invariants: sparkle ages stay within 0..NUM_SPARKLES after every advance,
// so the sine table is never read past its end; only advance_sparkles draws
// random numbers or changes the sparkles, and drawing reads them only.
#include "render/show_pond.h"

#include <cmath>
#include <numbers>

#include "kit/K_assert.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "render/scene_view.h"

namespace {

constexpr int WALL_COLOR = PALETTE_GREY_127;
constexpr int EDGE_COLOR = PALETTE_GREY_191;  // edge lines and the walls' end discs
constexpr int HOVERED_WALL_COLOR = PALETTE_GREY_223;
constexpr int SPARKLE_COLOR = PALETTE_LIGHT_WATER;
constexpr int RING_LATE_COLOR = PALETTE_LIGHT_WATER;
constexpr int RING_EARLY_COLOR = PALETTE_PALE_BLUE;
constexpr double BAND_DEPTH = 1000.0;      // pool units of black outside each edge
constexpr double WALL_HANDLE_RADIUS = 30.0;  // half the wall's thickness
constexpr float SPARKLE_SIZE_RATE = 0.03f;   // of the view width
constexpr float RING_SIZE_RATE = 0.03f;      // of the view width, the ring's full radius

// The water's sparkles, from one new pool to the next: every field set by initialize_display_pond.
struct display_pond_type {
  sparkle_type sparkle[MAX_SPARKLES];
  double sine_table[MAX_SPARKLES];
  int num_sparkles;
};

display_pond_type display_pond = {};
// view_width: pool units across the projected view.
void display_cursor_dab(const cursor_dab_type& dab, float view_width) {
  const float c = dab.in ? static_cast<float>(CURSOR_DAB_LIFE - dab.clock) : static_cast<float>(dab.clock);
  color(c < 3.5f ? RING_EARLY_COLOR : RING_LATE_COLOR);
  const float radius = c * (1.0f / static_cast<float>(CURSOR_DAB_LIFE)) * (view_width * RING_SIZE_RATE);
  circ(dab.position.x, dab.position.y, radius);
}

void display_sparkles() {
  color(SPARKLE_COLOR);
  for (int i = 0; i < display_pond.num_sparkles; i++) {
    const sparkle_type& s = display_pond.sparkle[i];
    const double h = s.size * display_pond.sine_table[s.age];
    move2(s.position.x - h, s.position.y);
    draw2(s.position.x + h, s.position.y);
  }
}

// What the window shows under the current projection. It can reach beyond
// the projected square: the whole pool on a wide window leaves room on its right.
rectangle_type shown_rectangle() {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  rectangle_type shown = {};
  map_screen_coordinate_to_world_coordinate(0, 0, &shown.left, &shown.top);
  map_screen_coordinate_to_world_coordinate(width, height, &shown.right, &shown.bottom);
  return shown;
}

// A band and an edge line for every edge of the pool that lies inside what the window shows.
void display_boundary(const pond_type& pond) {
  const rectangle_type& e = pond.edge;
  const rectangle_type v = shown_rectangle();
  if (v.bottom < e.bottom) {
    color(PALETTE_BLACK);
    rectf(e.left - BAND_DEPTH, e.bottom, e.right + BAND_DEPTH, e.bottom - BAND_DEPTH);
    color(EDGE_COLOR);
    move2(e.left, e.bottom);
    draw2(e.right, e.bottom);
  }
  if (e.top < v.top) {
    color(PALETTE_BLACK);
    rectf(e.left - BAND_DEPTH, e.top, e.right + BAND_DEPTH, e.top + BAND_DEPTH);
    color(EDGE_COLOR);
    move2(e.left, e.top);
    draw2(e.right, e.top);
  }
  if (v.left < e.left) {
    color(PALETTE_BLACK);
    rectf(e.left, e.bottom, e.left - BAND_DEPTH, e.top);
    color(EDGE_COLOR);
    move2(e.left, e.top);
    draw2(e.left, e.bottom);
  }
  if (e.right < v.right) {
    color(PALETTE_BLACK);
    rectf(e.right, e.bottom, e.right + BAND_DEPTH, e.top);
    color(EDGE_COLOR);
    move2(e.right, e.top);
    draw2(e.right, e.bottom);
  }
}

void display_obstacle(const pond_obstacle_type& o) {
  color(WALL_COLOR);
  rectf(o.left, o.bottom, o.right, o.top);
  if (o.grab_part == ObstacleGrabPartMiddle) {
    color(HOVERED_WALL_COLOR);
    rect(o.left, o.bottom, o.right, o.top);
  }
  // The handles sit on the wall's centre line at its two ends; a vertical
  // wall has bottom and top handles, a horizontal one left and right.
  const double r = WALL_HANDLE_RADIUS;
  double first_x, first_y, second_x, second_y;
  ObstacleGrabPart first_part, second_part;
  if (o.vertical) {
    first_x = second_x = o.left + r;
    first_y = o.bottom;
    second_y = o.top;
    first_part = ObstacleGrabPartBottom;
    second_part = ObstacleGrabPartTop;
  } else {
    first_x = o.left;
    second_x = o.right;
    first_y = second_y = o.bottom + r;
    first_part = ObstacleGrabPartLeft;
    second_part = ObstacleGrabPartRight;
  }
  color(EDGE_COLOR);
  circf(first_x, first_y, r);
  circf(second_x, second_y, r);
  if (o.grab_part == first_part) {
    color(PALETTE_WHITE);
    circ(first_x, first_y, r);
  } else if (o.grab_part == second_part) {
    color(PALETTE_WHITE);
    circ(second_x, second_y, r);
  }
}

}  // namespace

void initialize_display_pond() {
  display_pond.num_sparkles = NUM_SPARKLES;
  for (int i = 0; i < MAX_SPARKLES; i++) display_pond.sparkle[i] = {{0.0f, 0.0f}, i, 0.0f};
  for (int a = 0; a < MAX_SPARKLES; a++) {
    display_pond.sine_table[a] =
        std::sin(static_cast<double>(a) / static_cast<double>(display_pond.num_sparkles) * std::numbers::pi);
  }
}

void advance_sparkles() {
  rectangle_type view;
  get_microscope_projected_view(&view);
  for (int i = 0; i < display_pond.num_sparkles; i++) {
    sparkle_type& s = display_pond.sparkle[i];
    s.age += 1;
    if (s.age > display_pond.num_sparkles) {
      s.position.x = view.left + K_random() * view.width;
      s.position.y = view.bottom + K_random() * view.height;
      s.age = 0;
      s.size = view.width * SPARKLE_SIZE_RATE;
    }
  }
}

void display_pond_graphics(const pond_type& pond) {
  apply_scene_camera();
  rectangle_type view;
  get_microscope_projected_view(&view);
  if (pond.cursor_dab.clock < CURSOR_DAB_LIFE) display_cursor_dab(pond.cursor_dab, view.width);
  display_sparkles();
  display_boundary(pond);
  display_obstacle(pond.obstacle_1);
  display_obstacle(pond.obstacle_2);
}

void show_pond() {
  pond_type pond;
  get_pond_data_for_saving_file(&pond);
  display_pond_graphics(pond);
}

void get_sparkle(int i, sparkle_type* sparkle) {
  K_ASSERT(i >= 0 && i < MAX_SPARKLES);
  *sparkle = display_pond.sparkle[i];
}
