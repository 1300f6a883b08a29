#include "ui/interface_scale.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "kit/K_randomizer.h"
#include "sim/attraction.h"
#include "ui/interface.h"
#include "ui/show_interface.h"
#include "ui/status_line.h"

namespace {

constexpr int WATER = 27;
constexpr int FRAMES_TO_OPEN = 7;

TEST(InterfaceScale, TheWindowChoosesTheLargestWholeScaleAtWhichTheOpeningLayoutFits) {
  struct Case {
    int width, height, density, scale;
  } cases[] = {
      {500, 520, 1, 1},   {960, 520, 1, 1},   {1280, 800, 1, 1},  {2560, 1440, 1, 2}, {1000, 1040, 1, 2},
      {999, 1040, 1, 1},  {1000, 1039, 1, 1}, {1500, 1560, 1, 3}, {3840, 2160, 1, 4}, {7680, 4320, 1, 4},
      {320, 240, 1, 1},   {0, 0, 1, 1},       {-500, -520, 0, 1}, {500, 520, 2, 2},   {2560, 1440, 3, 3},
      {500, 520, 99, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(automatic_interface_scale(c.width, c.height, c.density), c.scale)
        << c.width << " x " << c.height << " at density " << c.density;
  }
  struct Choice {
    int choice, scale;
  } choices[] = {{0, 2}, {1, 1}, {3, 3}, {4, 3}, {5, 2}, {-1, 2}};  // by hand: one above the rule at most
  for (const Choice& c : choices) EXPECT_EQ(interface_scale_in_force(c.choice, 2560, 1440, 1), c.scale) << c.choice;
}

// The interface drawn on a window of a given size at the scale it chooses.
class ScaledInterfaceTest : public ::testing::Test {
 protected:
  void TearDown() override {
    initialize_interface_scale();
    initialize_K_graphics_library();
  }

  static void start(const K_window_type& window) {
    K_reset_randomizer();
    initialize_K_graphics_library();
    ginit(window);
    set_attraction_criterion(NORMAL_ATTRACTION);
    initialize_interface();
    initialize_interface_scale();
    apply_interface_scale();
  }

  static void draw() {
    color(WATER);
    clear();
    show_interface();
  }

  static uint16_t pixel(int x, int y) {
    const K_back_buffer_type b = K_get_back_buffer();
    return b.pixels[y * b.width + x];
  }

  // Runs of water and of anything else along a line of pixels, counted.
  static int runs(const std::vector<uint16_t>& line) {
    int n = 0;
    for (size_t i = 0; i < line.size(); i++) {
      const bool water = line[i] == K_color_pixel(WATER);
      if (i == 0 || water != (line[i - 1] == K_color_pixel(WATER))) n++;
    }
    return n;
  }
};

TEST_F(ScaledInterfaceTest, APanelsShadowKeepsToItsEdgeAtEveryScale) {
  // From the water outside into the panel: the shadow, at least as thick as
  // the scale, then at most as much water as the scale, then the bevel and
  // the panel without a gap. A shadow left a window fraction away while the
  // strokes grow with the scale would stand apart from the edge: doubled.
  const K_window_type windows[] = {{500, 520}, {1040, 1080}, {1500, 1560}, {2560, 1440}};
  for (const K_window_type& w : windows) {
    start(w);
    const int s = K_interface_scale();
    switch_off_all_interface_screens();
    switch_title(0);
    switch_file_screen(1);
    for (int i = 0; i < FRAMES_TO_OPEN; i++) compute_interface();
    draw();
    const interface_type& i = interface_record();
    const int middle_y = static_cast<int>((1.0f - (i.file_screen.bottom + i.file_screen.top) / 2) * w.height);
    const int middle_x = static_cast<int>((i.file_screen.left + i.file_screen.right) / 2 * w.width);
    const int left_px = static_cast<int>(i.file_screen.left * w.width);
    const int bottom_px = static_cast<int>((1.0f - i.file_screen.bottom) * w.height);
    std::vector<uint16_t> across;  // from the window's left edge to inside the panel's
    for (int x = 0; x < left_px + 10 * s; x++) across.push_back(pixel(x, middle_y));
    std::vector<uint16_t> up;  // from the window's bottom to inside the panel's bottom edge
    for (int y = w.height - 1; y > bottom_px - 10 * s; y--) up.push_back(pixel(middle_x, y));
    for (const std::vector<uint16_t>* line : {&across, &up}) {
      size_t k = 0;
      while (k < line->size() && (*line)[k] == K_color_pixel(WATER)) k++;
      int shadow = 0;
      for (; k < line->size() && (*line)[k] == K_color_pixel(PALETTE_GREY_63); k++) shadow++;
      int gap = 0;
      for (; k < line->size() && (*line)[k] == K_color_pixel(WATER); k++) gap++;
      int water_inside = 0;
      for (; k < line->size(); k++) water_inside += (*line)[k] == K_color_pixel(WATER);
      const char* which = line == &across ? "across" : "up";
      EXPECT_GE(shadow, s) << w.width << " x " << w.height << " " << which;
      EXPECT_LE(gap, s) << w.width << " x " << w.height << " " << which;
      EXPECT_EQ(water_inside, 0) << w.width << " x " << w.height << " " << which;
    }
  }
}

TEST_F(ScaledInterfaceTest, TheStatusLineGrowsWithTheScaleAndLeavesTheViewButtonWhole) {
  const status_line_facts_type facts = {4000000000u, 0, 123456, false, 1000, 7, 4294967295u, true};
  const K_window_type windows[] = {{500, 520}, {480, 400}, {960, 520}, {1280, 800}, {1040, 1080}, {2560, 1440}};
  for (const K_window_type& w : windows) {
    start(w);
    switch_title(0);
    const int s = K_interface_scale();
    // Hit tests: each control is 22 pixels wide and the strip 16 high, times the scale.
    EXPECT_EQ(status_control_at(STATUS_CONTROL_WIDTH * s - 1, w.height - STATUS_LINE_HEIGHT * s, w.height),
              STATUS_CONTROL_SLOWER);
    EXPECT_EQ(status_control_at(3 * STATUS_CONTROL_WIDTH * s, w.height - 1, w.height), STATUS_CONTROL_FASTER);
    EXPECT_EQ(status_control_at(4 * STATUS_CONTROL_WIDTH * s, w.height - 1, w.height), STATUS_CONTROL_NONE);
    EXPECT_EQ(status_control_at(0, w.height - STATUS_LINE_HEIGHT * s - 1, w.height), STATUS_CONTROL_NONE);

    draw();
    const K_back_buffer_type b = K_get_back_buffer();
    const std::vector<uint16_t> without(b.pixels, b.pixels + w.width * w.height);
    show_status_line(facts);
    // The controls are drawn where they are hit; the strip is as high as they are.
    for (int c = 0; c < NUM_STATUS_CONTROLS; c++) {
      const int x = (c * STATUS_CONTROL_WIDTH + 2) * s;
      EXPECT_EQ(pixel(x, w.height - 3 * s), K_color_pixel(PALETTE_GREY_63)) << w.width << " control " << c;
    }
    EXPECT_EQ(pixel(2 * s, w.height - STATUS_LINE_HEIGHT * s - 1), K_color_pixel(WATER)) << w.width;
    // Nothing changes right of where the View button's shadow begins.
    const int view_left = static_cast<int>(K_button_left(BUTTON_VIEW) * w.width) - 4 * s;
    int changed = 0;
    for (int y = 0; y < w.height; y++)
      for (int x = view_left; x < w.width; x++) changed += pixel(x, y) != without[y * w.width + x];
    EXPECT_EQ(changed, 0) << w.width << " x " << w.height;
  }
}

}  // namespace
