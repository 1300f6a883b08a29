#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <vector>

#include "kit/K_raster.h"

namespace {

constexpr uint16_t INK = 0x7FFF;
constexpr uint16_t OTHER_INK = 0x001F;
constexpr uint16_t CANARY = 0x1234;
constexpr int MARGIN = 8;

// An image inside a larger block: MARGIN canary rows above and below and
// MARGIN canary columns right of every row, so a stray write shows up.
class RasterTest : public ::testing::Test {
 protected:
  void make_image(int width, int height) {
    pitch = width + MARGIN;
    block.assign(static_cast<size_t>(pitch) * (height + 2 * MARGIN), CANARY);
    image = {block.data() + static_cast<size_t>(MARGIN) * pitch, width, height, pitch};
    for (int y = 0; y < height; y++)
      for (int x = 0; x < width; x++) at(x, y) = 0;
  }
  void SetUp() override { make_image(20, 12); }

  uint16_t& at(int x, int y) { return image.pixels[y * pitch + x]; }
  int count(uint16_t value) {
    int n = 0;
    for (int y = 0; y < image.height; y++)
      for (int x = 0; x < image.width; x++) n += at(x, y) == value;
    return n;
  }
  bool canaries_intact() const {
    for (size_t i = 0; i < block.size(); i++) {
      const int row = static_cast<int>(i / pitch) - MARGIN;
      const int column = static_cast<int>(i % pitch);
      const bool inside = row >= 0 && row < image.height && column < image.width;
      if (!inside && block[i] != CANARY) return false;
    }
    return true;
  }

  std::vector<uint16_t> block;
  K_raster_image_type image{};
  int pitch = 0;
};

TEST(RasterCoordinate, ClampsBeforeTruncating) {
  struct Case {
    double value;
    int expected;
  } cases[] = {{3.9, 3},
               {-3.9, -3},
               {0.0, 0},
               {1e300, K_RASTER_COORDINATE_LIMIT},
               {-1e300, -K_RASTER_COORDINATE_LIMIT},
               {INFINITY, K_RASTER_COORDINATE_LIMIT},
               {-INFINITY, -K_RASTER_COORDINATE_LIMIT},
               {NAN, -K_RASTER_COORDINATE_LIMIT}};
  for (const Case& c : cases) EXPECT_EQ(K_raster_coordinate(c.value), c.expected) << c.value;
}

TEST_F(RasterTest, LineCoversItsStartButNotItsEnd) {
  K_raster_line(image, 2, 3, 6, 3, INK);
  for (int x = 2; x < 6; x++) EXPECT_EQ(at(x, 3), INK) << x;
  EXPECT_EQ(at(6, 3), 0);
  EXPECT_EQ(count(INK), 4);

  K_raster_line(image, 9, 9, 9, 5, OTHER_INK);  // upward
  for (int y = 6; y <= 9; y++) EXPECT_EQ(at(9, y), OTHER_INK) << y;
  EXPECT_EQ(count(OTHER_INK), 4);

  make_image(20, 12);
  K_raster_line(image, 0, 0, 4, 4, INK);  // a diagonal covers one pixel per step
  for (int i = 0; i < 4; i++) EXPECT_EQ(at(i, i), INK) << i;
  EXPECT_EQ(count(INK), 4);

  make_image(20, 12);
  K_raster_line(image, 5, 5, 5, 5, INK);
  EXPECT_EQ(count(INK), 0);
}

TEST_F(RasterTest, ShallowLineStepsOnePixelPerColumn) {
  K_raster_line(image, 0, 0, 10, 3, INK);
  EXPECT_EQ(count(INK), 10);
  for (int x = 0; x < 10; x++) {
    int rows = 0;
    for (int y = 0; y < image.height; y++) rows += at(x, y) == INK;
    EXPECT_EQ(rows, 1) << x;
  }
  EXPECT_EQ(at(0, 0), INK);
  EXPECT_EQ(at(9, 3), INK);
}

TEST_F(RasterTest, LinesFromFarOutsideAreClippedNotWrapped) {
  K_raster_line(image, -1000000000, 4, 1000000000, 4, INK);
  EXPECT_EQ(count(INK), image.width);
  for (int x = 0; x < image.width; x++) EXPECT_EQ(at(x, 4), INK);

  const int extremes[] = {INT_MIN, -K_RASTER_COORDINATE_LIMIT - 1, -1, 0, 7, 19, 20, K_RASTER_COORDINATE_LIMIT, INT_MAX};
  for (int x0 : extremes)
    for (int y0 : extremes)
      for (int x1 : extremes)
        for (int y1 : extremes) K_raster_line(image, x0, y0, x1, y1, OTHER_INK);
  EXPECT_TRUE(canaries_intact());
}

TEST_F(RasterTest, RectangleFillTakesCornersInEitherOrder) {
  K_raster_fill_rectangle(image, 5, 5, 2, 3, INK);
  EXPECT_EQ(count(INK), 3 * 2);
  EXPECT_EQ(at(2, 3), INK);
  EXPECT_EQ(at(4, 4), INK);
  EXPECT_EQ(at(5, 4), 0);
  EXPECT_EQ(at(4, 5), 0);

  make_image(20, 12);
  K_raster_fill_rectangle(image, 4, 4, 4, 9, INK);  // no width: nothing
  EXPECT_EQ(count(INK), 0);

  K_raster_fill_rectangle(image, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INK);
  EXPECT_EQ(count(INK), image.width * image.height);
  EXPECT_TRUE(canaries_intact());
}

TEST_F(RasterTest, EllipseStaysInsideItsBoxWithOutlineAroundFill) {
  K_raster_ellipse(image, 12, 10, 2, 1, INK, OTHER_INK);  // corners in either order
  for (int y = 0; y < image.height; y++)
    for (int x = 0; x < image.width; x++) {
      if (at(x, y) == 0) continue;
      EXPECT_TRUE(x >= 2 && x < 12 && y >= 1 && y < 10) << x << "," << y;
    }
  // Touches all four sides of the box, filled inside, outlined at its edge.
  EXPECT_EQ(at(2, 5), OTHER_INK);
  EXPECT_EQ(at(11, 5), OTHER_INK);
  EXPECT_EQ(at(7, 1), OTHER_INK);
  EXPECT_EQ(at(7, 9), OTHER_INK);
  EXPECT_EQ(at(7, 5), INK);
  EXPECT_EQ(at(2, 1), 0);  // corners stay out
  EXPECT_EQ(at(11, 9), 0);
  // Symmetric left to right.
  for (int y = 1; y < 10; y++)
    for (int x = 2; x < 7; x++) EXPECT_EQ(at(x, y), at(13 - x, y)) << x << "," << y;
}

TEST_F(RasterTest, TinyAndEmptyEllipses) {
  K_raster_ellipse(image, 3, 3, 4, 4, INK, OTHER_INK);
  EXPECT_EQ(count(OTHER_INK), 1);
  EXPECT_EQ(at(3, 3), OTHER_INK);
  K_raster_ellipse(image, 6, 6, 6, 9, INK, OTHER_INK);
  EXPECT_EQ(count(OTHER_INK) + count(INK), 1);
}

TEST_F(RasterTest, HugeShapesNeverWriteOutside) {
  K_raster_ellipse(image, INT_MIN, INT_MIN, INT_MAX, INT_MAX, INK, OTHER_INK);
  EXPECT_EQ(count(INK), image.width * image.height);  // the image lies deep inside
  const K_raster_point_type huge[] = {{INT_MIN, INT_MIN}, {INT_MAX, 5}, {3, INT_MAX}, {-900000000, 7}};
  K_raster_polygon(image, huge, 4, OTHER_INK, OTHER_INK);
  K_raster_ellipse(image, -50, -50, 70, 5, INK, OTHER_INK);
  EXPECT_TRUE(canaries_intact());
}

TEST_F(RasterTest, PolygonFillsBySquareAndOutlinesEveryVertex) {
  const K_raster_point_type square[] = {{2, 2}, {8, 2}, {8, 7}, {2, 7}};
  K_raster_polygon(image, square, 4, INK, OTHER_INK);
  for (int y = 2; y <= 7; y++)
    for (int x = 2; x <= 8; x++) {
      const bool edge = x == 2 || x == 8 || y == 2 || y == 7;
      EXPECT_EQ(at(x, y), edge ? OTHER_INK : INK) << x << "," << y;
    }
  EXPECT_EQ(count(INK) + count(OTHER_INK), 7 * 6);
}

TEST_F(RasterTest, PolygonUsesTheAlternateRule) {
  make_image(40, 40);
  // A pentagram: its centre is crossed twice, so even-odd leaves it empty.
  const K_raster_point_type star[] = {{20, 2}, {31, 36}, {2, 14}, {38, 14}, {9, 36}};
  K_raster_polygon(image, star, 5, INK, OTHER_INK);
  EXPECT_EQ(at(20, 21), 0);
  EXPECT_EQ(at(20, 8), INK);   // a point of the star
  EXPECT_EQ(at(6, 15), INK);
  EXPECT_EQ(at(2, 14), OTHER_INK);
}

TEST_F(RasterTest, NullImageDrawsNothing) {
  const K_raster_image_type none{nullptr, 10, 10, 10};
  const K_raster_point_type p[] = {{0, 0}, {5, 0}, {5, 5}};
  K_raster_line(none, 0, 0, 5, 5, INK);
  K_raster_fill_rectangle(none, 0, 0, 5, 5, INK);
  K_raster_ellipse(none, 0, 0, 5, 5, INK, INK);
  K_raster_polygon(none, p, 3, INK, INK);
  EXPECT_TRUE(canaries_intact());
}

}  // namespace
