#include "render/show_stats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "kit/K_graphics_library.h"
#include "scene_test_helpers.h"

namespace {

using scene_test::count;

constexpr int WHITE = 1;
constexpr int PURE_GREEN = 3;
constexpr int CAPTION_GREY = 19;
constexpr float LEFT = 0.1f, BOTTOM = 0.1f, RIGHT = 0.9f, TOP = 0.9f;  // the panel, fully open

// A 500 x 500 window whose next view level shows interface space, as the
// interface leaves it for the graph.
class ShowStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    initialize_K_graphics_library();
    ginit({500, 500});
    pushmatrix();
    ortho2(0.0, 1.0, 0.0, 1.0);
    popmatrix();
    stats_ = std::make_unique<statistics_type>();
  }
  void TearDown() override { initialize_K_graphics_library(); }
  static void clear_to_water() {
    color(scene_test::WATER);
    clear();
  }
  // Caption-grey pixels in the band of the time axis (below the panel).
  static std::string axis_band() {
    std::string band;
    const K_back_buffer_type b = K_get_back_buffer();
    for (int y = 450; y < 480; y++)
      for (int x = 0; x < b.width; x++) band += scene_test::pixel(x, y) == K_color_pixel(CAPTION_GREY) ? '#' : '.';
    return band;
  }
  std::unique_ptr<statistics_type> stats_;
};

TEST_F(ShowStatsTest, TimeAxisSpansTheLastHundredThousandFrames) {
  struct Case {
    uint32_t time;
    const char* left;
    const char* right;
  } cases[] = {{0, "0", "100000"}, {99999, "0", "100000"}, {100000, "0", "100000"}, {150000, "50000", "150000"},
               {4294967295u, "4294867295", "4294967295"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time);
    char left[STATS_LABEL_BYTES];
    char right[STATS_LABEL_BYTES];
    format_time_axis(c.time, left, right);
    EXPECT_STREQ(left, c.left);
    EXPECT_STREQ(right + std::strspn(right, " "), c.right);
    EXPECT_GE(std::strlen(right), 6u);

    // On the picture: the axis band holds exactly these labels at their places.
    stats_->time = c.time;
    clear_to_water();
    display_statistics_in_panel(*stats_, LEFT, BOTTOM, RIGHT, TOP);
    const std::string drawn = axis_band();
    clear_to_water();
    pushmatrix();
    color(CAPTION_GREY);
    const double width = RIGHT - LEFT;  // as the graph works them out
    const double height = TOP - BOTTOM;
    const double y = BOTTOM - 0.03 * height;
    cmov2(LEFT, y);
    charstr(c.left);
    cmov2(LEFT + 0.3 * width, y);
    charstr("-- time --");
    cmov2(LEFT + 0.8 * width, y);
    charstr(right);
    popmatrix();
    EXPECT_EQ(drawn, axis_band());
  }
}

TEST_F(ShowStatsTest, CurvesStartAtTheThirdSampleAndLeaveTheFrameAsTheyFoundIt) {
  // Below two samples: shadow, scale, caption and readouts, but no curve.
  stats_->counter = 1;
  stats_->swimmer_count[1] = 1000;
  stats_->food_count[1] = 500;
  clear_to_water();
  display_statistics_in_panel(*stats_, LEFT, BOTTOM, RIGHT, TOP);
  EXPECT_EQ(count(PURE_GREEN), 0);
  const int white_without_curves = count(WHITE);  // the swimbot readout only
  EXPECT_GT(white_without_curves, 0);
  EXPECT_GT(count(0), 0);  // the shadow
  EXPECT_GT(count(CAPTION_GREY), 0);

  // 1000 swimbots plot at 0.7 of the panel's height, on the upper scale line.
  stats_->counter = 600;
  for (int t = 0; t <= 600; t++) {
    stats_->swimmer_count[t] = 1000;
    stats_->food_count[t] = 500;
  }
  clear_to_water();
  display_statistics_in_panel(*stats_, LEFT, BOTTOM, RIGHT, TOP);
  EXPECT_GT(count(PURE_GREEN), 0);
  int x = 0, y = 0;
  pushmatrix();
  map_world_coordinate_to_screen_coordinate(0.5, BOTTOM + 0.7 * 0.8, &x, &y);
  popmatrix();
  EXPECT_GT(count(WHITE, x, y - 1, x + 1, y + 2), 0);  // within a pixel of the line
  EXPECT_EQ(count(WHITE, x, 0, x + 1, y - 1), 0);       // nothing above it
  EXPECT_EQ(K_get_view_depth(), 0);
}

}  // namespace
