// The display list and the graphics library's recording: a picture recorded and
// then replayed is the picture drawn directly, pixel for pixel, for single
// primitives at the raster layer's edges and for whole windows (the panels,
// the info pages at a larger interface scale, a crowded close view); recording
// writes no pixel and leaves the drawing state as drawing does.
#include "kit/K_display_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "app/commands.h"
#include "app/control.h"
#include "app/host_keys.h"
#include "controller_folder_test.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/microscope.h"
#include "sim/swimmer_table.h"
#include "sim/swimmers.h"
#include "ui/interface.h"
#include "ui/notice.h"

namespace {

std::vector<uint16_t> buffer_pixels() {
  const K_back_buffer_type b = K_get_back_buffer();
  return std::vector<uint16_t>(b.pixels, b.pixels + static_cast<size_t>(b.height) * (b.pitch / 2));
}

// Fills the buffer with a colour the pictures here hardly use, so pixels the
// replay misses show.
void stain_buffer() {
  color(PALETTE_MAGENTA);
  clear();
}

// One raster call: drawn on an image, or recorded into a list.
struct raster_call_type {
  enum { LINE, FILL_RECTANGLE, ELLIPSE, POLYGON } kind;
  int a, b, c, d;  // the corners or end points; a polygon's point count in a
  uint16_t first, second;  // the pixel, or the fill and the outline
  const K_raster_point_type* points;
};

void draw(const raster_call_type& k, const K_raster_image_type& image) {
  switch (k.kind) {
    case raster_call_type::LINE: K_raster_line(image, k.a, k.b, k.c, k.d, k.first); break;
    case raster_call_type::FILL_RECTANGLE: K_raster_fill_rectangle(image, k.a, k.b, k.c, k.d, k.first); break;
    case raster_call_type::ELLIPSE: K_raster_ellipse(image, k.a, k.b, k.c, k.d, k.first, k.second); break;
    case raster_call_type::POLYGON: K_raster_polygon(image, k.points, k.a, k.first, k.second); break;
  }
}

void record(const raster_call_type& k, K_display_list_type* list) {
  switch (k.kind) {
    case raster_call_type::LINE: K_record_line(list, k.a, k.b, k.c, k.d, k.first); break;
    case raster_call_type::FILL_RECTANGLE: K_record_fill_rectangle(list, k.a, k.b, k.c, k.d, k.first); break;
    case raster_call_type::ELLIPSE: K_record_ellipse(list, k.a, k.b, k.c, k.d, k.first, k.second); break;
    case raster_call_type::POLYGON: K_record_polygon(list, k.points, k.a, k.first, k.second); break;
  }
}

// Each raster call at its edges (clipped, off the image, degenerate, a polygon
// longer than the raster layer takes), overlapping so that order matters.
TEST(DisplayListTest, ReplayMakesTheRasterCallsItRecordedInOrder) {
  constexpr int W = 40;
  constexpr int H = 30;
  constexpr int LIMIT = K_RASTER_COORDINATE_LIMIT;
  const K_raster_point_type star[5] = {{20, 0}, {26, 29}, {5, 10}, {35, 10}, {14, 29}};
  std::vector<K_raster_point_type> long_path;
  for (int i = 0; i < K_RASTER_MAX_POLYGON_POINTS + 6; i++) long_path.push_back({(i * 7) % W, (i * 11) % H});
  const int long_n = static_cast<int>(long_path.size());
  using R = raster_call_type;
  const raster_call_type calls[] = {
      {R::ELLIPSE, 2, 2, 38, 28, 0x3456, 0x4567, nullptr},
      {R::LINE, -5, -5, 50, 40, 0x7C00, 0, nullptr},
      {R::LINE, 3, 3, 3, 3, 0x03E0, 0, nullptr},  // start and end one pixel: nothing
      {R::LINE, -LIMIT, 2, LIMIT, 2, 0x001F, 0, nullptr},
      {R::FILL_RECTANGLE, 30, 25, 10, 5, 0x1234, 0, nullptr},  // corners in either order
      {R::FILL_RECTANGLE, -100, -100, -50, -50, 0x2345, 0, nullptr},
      {R::ELLIPSE, 39, 1, -10, 45, 0x5678, 0x6789, nullptr},
      {R::POLYGON, 5, 0, 0, 0, 0x0F0F, 0x7000, star},
      {R::POLYGON, long_n, 0, 0, 0, 0x00FF, 0x7F00, long_path.data()},
      {R::POLYGON, 0, 0, 0, 0, 0x1111, 0x1111, star},
      {R::POLYGON, -3, 0, 0, 0, 0x1111, 0x1111, star},
      {R::LINE, 0, 29, 39, 0, 0x7FFF, 0, nullptr},
  };
  std::vector<uint16_t> direct(W * H, 7);
  std::vector<uint16_t> replayed(W * H, 7);
  K_display_list_type list = {};
  for (const raster_call_type& k : calls) {
    draw(k, {direct.data(), W, H, W});
    record(k, &list);
  }
  EXPECT_EQ(list.commands, 10);  // the polygons of no points are not kept
  K_replay_display_list(list, {replayed.data(), W, H, W});
  EXPECT_EQ(replayed, direct);

  // Cleared and recorded again, the storage is reused, not grown.
  const K_raster_point_type* storage = list.storage.data();
  const size_t capacity = list.storage.size();
  K_clear_display_list(&list);
  EXPECT_EQ(list.commands, 0);
  for (const raster_call_type& k : calls) record(k, &list);
  EXPECT_EQ(list.storage.data(), storage);
  EXPECT_EQ(list.storage.size(), capacity);
}

// A list longer than its first storage grows and still replays every command.
TEST(DisplayListTest, AGrowingListKeepsEveryCommand) {
  constexpr int SIDE = 64;
  std::vector<uint16_t> direct(SIDE * SIDE, 0);
  std::vector<uint16_t> replayed(SIDE * SIDE, 0);
  K_display_list_type list = {};
  int n = 0;
  for (int y = 0; y < SIDE; y++) {
    for (int x = 0; x < SIDE; x++) {
      const uint16_t p = static_cast<uint16_t>(y * SIDE + x + 1);
      K_raster_fill_rectangle({direct.data(), SIDE, SIDE, SIDE}, x, y, x + 1, y + 1, p);
      K_record_fill_rectangle(&list, x, y, x + 1, y + 1, p);
      n++;
    }
  }
  EXPECT_EQ(list.commands, n);
  K_replay_display_list(list, {replayed.data(), SIDE, SIDE, SIDE});
  EXPECT_EQ(replayed, direct);
}

int living_swimbot_nearest_the_centre() {
  int nearest = -1;
  float nearest_distance = 0.0f;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& r = swimmer_record(s);
    const float distance = r.position.x * r.position.x + r.position.y * r.position.y;
    if (r.alive && (nearest < 0 || distance < nearest_distance)) {
      nearest = s;
      nearest_distance = distance;
    }
  }
  return nearest;
}

// Whole windows drawn as the controller draws them, once directly and once
// recorded and replayed, each from the same start.
class RecordedWindowTest : public ControllerFolderTest {
 protected:
  struct scene_type {
    const char* what;
    int width;
    int height;
    int interface_scale;
    void (*set_up)();
  };

  static void frames(int n) {
    for (int f = 0; f < n; f++) compute_frame();
  }

  // The scene from a fresh library and pool, so both drawings start alike
  // (the waving title's clock included).
  static void start(const scene_type& scene) {
    const K_window_type window = {scene.width, scene.height};
    initialize_K_graphics_library();
    start_up(window, 77, nullptr);
    start_fresh_random_pool();
    resize_screen(window);
    K_set_interface_scale(scene.interface_scale);
    scene.set_up();
  }

  static void check(const scene_type& scene) {
    SCOPED_TRACE(scene.what);
    const K_window_type window = {scene.width, scene.height};
    // The microscope's projected view outlives a start until the next frame:
    // a first start leaves it as the second finds it.
    start(scene);
    start(scene);
    show_window(window);
    const std::vector<uint16_t> direct = buffer_pixels();
    const uint32_t wave_clock = K_get_wave_clock();
    const vector_2D_type cursor = K_get_graphics_cursor();
    const int selected = get_selected_swimmer();

    start(scene);
    stain_buffer();
    const std::vector<uint16_t> stained = buffer_pixels();
    K_start_recording();
    show_window(window);
    K_stop_recording();
    EXPECT_FALSE(K_recording());
    EXPECT_EQ(buffer_pixels(), stained) << "recording wrote pixels";
    EXPECT_GT(K_recorded_display_list().commands, 0);
    EXPECT_EQ(K_get_wave_clock(), wave_clock);
    EXPECT_EQ(K_get_graphics_cursor().x, cursor.x);
    EXPECT_EQ(K_get_graphics_cursor().y, cursor.y);
    EXPECT_EQ(get_selected_swimmer(), selected);
    K_replay_recording();
    const std::vector<uint16_t> replayed = buffer_pixels();
    ASSERT_EQ(replayed.size(), direct.size());
    EXPECT_TRUE(replayed == direct) << "the replayed picture differs from the drawn one";
  }
};

TEST_F(RecordedWindowTest, PanelsAndPagesReplayAsDrawn) {
  const scene_type scenes[] = {
      {"the title over the pool, with the status line", 500, 520, 1, [] {}},
      {"the pool panel", 500, 520, 1,
       [] {
         press_key('P');
         frames(8);
       }},
      {"the mate screen and the microscope's buttons", 960, 520, 1,
       [] {
         press_key('L');
         frames(8);
       }},
      {"the graph panel over a running pool", 500, 520, 1,
       [] {
         switch_title(0);
         switch_stats_screen(1);
         frames(40);
       }},
      {"the swimbot panel with a selection", 500, 520, 1,
       [] {
         select_swimmer(3);
         press_key('S');
         frames(8);
       }},
      {"the evolution panel", 960, 520, 1,
       [] {
         select_swimmer(3);
         press_key('E');
         frames(8);
       }},
      {"info page 3 at scale 2", 1280, 800, 2,
       [] {
         press_key(VK_F1);
         frames(8);
         press_key(VK_PAGE_DOWN);
         press_key(VK_PAGE_DOWN);
       }},
      {"a warning notice at scale 3, status line hidden", 1600, 1000, 3,
       [] {
         press_key(VK_STATUS_LINE);
         post_notice("Autosave to autosave_2.tdm failed: writing failed", true, 0);
       }},
  };
  for (const scene_type& scene : scenes) check(scene);
}

// The closest view of a crowd of 1000, with a selected swimbot and its trail:
// the polygons, ellipses and wide lines of the scene at their busiest.
TEST_F(RecordedWindowTest, ACrowdedCloseViewReplaysAsDrawn) {
  check({"1000 swimbots in the closest view", 800, 800, 1, [] {
           crowd_pool_with_random_swimbots(1000, 180.0);
           set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
           microscope_type m;
           get_microscope_data_for_saving_file(&m);
           m.size = MIN_MICROSCOPE_SIZE;
           m.center = {0.0f, 0.0f};
           m.velocity = {0.0f, 0.0f};
           m.zoom_velocity = 0.0f;
           m.timer = 0;
           set_microscope_data(m);
           switch_title(0);
           select_swimmer(living_swimbot_nearest_the_centre());
           frames(30);
         }});
}

}  // namespace
