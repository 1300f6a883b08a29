#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cmath>
#include <vector>

#include "kit/K_raster.h"

namespace {

// The fill and line as first written, one crossing test per edge per row and
// one pixel at a time; the raster layer must draw exactly the same pixels.
namespace reference {

int64_t floor_divide(int64_t numerator, int64_t denominator) {
  int64_t q = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) q--;
  return q;
}

void line(const K_raster_image_type& image, int x0, int y0, int x1, int y1, uint16_t pixel) {
  const int64_t dx = static_cast<int64_t>(x1) - x0;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  if (dx == 0 && dy == 0) return;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major_start = x_major ? x0 : y0;
  const int64_t minor_start = x_major ? y0 : x0;
  const int64_t major_delta = x_major ? dx : dy;
  const int64_t minor_delta = x_major ? dy : dx;
  const int64_t length = std::llabs(major_delta);
  const int64_t direction = major_delta > 0 ? 1 : -1;
  for (int64_t i = 0; i < length; i++) {
    const int64_t major = major_start + direction * i;
    const int64_t minor = minor_start + floor_divide(2 * i * minor_delta + length, 2 * length);
    const int64_t x = x_major ? major : minor;
    const int64_t y = x_major ? minor : major;
    if (x >= 0 && x < image.width && y >= 0 && y < image.height) image.pixels[y * image.pitch_in_pixels + x] = pixel;
  }
}

void polygon(const K_raster_image_type& image, const K_raster_point_type* p, int n, uint16_t fill, uint16_t outline) {
  for (int y = 0; y < image.height; y++) {
    const double sample_y = y + 0.5;
    std::vector<double> crossing;
    for (int i = 0; i < n; i++) {
      const K_raster_point_type& a = p[i];
      const K_raster_point_type& b = p[(i + 1) % n];
      if ((a.y > sample_y) == (b.y > sample_y)) continue;
      const double t = (sample_y - a.y) / (static_cast<double>(b.y) - a.y);
      crossing.push_back(a.x + t * (static_cast<double>(b.x) - a.x));
    }
    std::sort(crossing.begin(), crossing.end());
    for (size_t i = 0; i + 1 < crossing.size(); i += 2) {
      const int begin = std::max(static_cast<int>(std::ceil(crossing[i] - 0.5)), 0);
      const int end = std::min(static_cast<int>(std::ceil(crossing[i + 1] - 0.5)), image.width);
      for (int x = begin; x < end; x++) image.pixels[y * image.pitch_in_pixels + x] = fill;
    }
  }
  for (int i = 0; i < n; i++) line(image, p[i].x, p[i].y, p[(i + 1) % n].x, p[(i + 1) % n].y, outline);
}

}  // namespace reference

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

// Shapes on a 23 x 17 image (odd sizes): thin, concave, self-crossing, clipped
// at every edge and corner, degenerate and sub-pixel, plus random ones.
TEST_F(RasterTest, PolygonsAndLinesMatchTheReferencePixelForPixel) {
  constexpr int W = 23;
  constexpr int H = 17;
  std::vector<std::vector<K_raster_point_type>> shapes = {
      {{3, 3}, {4, 14}},                                  // two points: a line there and back
      {{5, 5}},                                           // one point: nothing
      {{7, 7}, {7, 7}, {7, 7}},                           // all on one pixel
      {{2, 4}, {20, 5}, {2, 5}},                          // a sliver one row high
      {{10, 1}, {11, 16}, {10, 16}},                      // a sliver one column wide
      {{1, 1}, {21, 1}, {21, 2}, {1, 2}},                 // a flat bar
      {{2, 2}, {20, 2}, {20, 15}, {11, 6}, {2, 15}},      // concave notch from below
      {{2, 2}, {20, 15}, {20, 2}, {2, 15}},               // a bow tie
      {{11, 1}, {17, 15}, {2, 6}, {20, 6}, {5, 15}},      // a pentagram
      {{-6, 3}, {8, -4}, {12, 9}},                        // out past left and top
      {{15, 3}, {30, 8}, {14, 12}},                       // out past the right
      {{4, 10}, {18, 11}, {9, 25}},                       // out past the bottom
      {{-5, -5}, {28, -5}, {28, 22}, {-5, 22}},           // covering the whole image
      {{-9, -9}, {-1, -3}, {-4, 30}},                     // wholly to the left
      {{24, 0}, {40, 3}, {30, 10}},                       // wholly to the right
      {{3, -10}, {9, -1}, {15, -6}},                      // wholly above
      {{3, 17}, {9, 30}, {15, 18}},                       // wholly below
      {{-3, -3}, {25, 19}, {26, 18}, {-2, -4}},           // a thin diagonal across all
      {{12, 8}, {13, 8}, {13, 9}},                        // sub-pixel triangle
      {{6, 6}, {7, 6}, {7, 7}, {6, 7}},                   // one pixel square
      {{1, 8}, {6, 3}, {11, 8}, {16, 3}, {21, 8}, {16, 13}, {11, 8}, {6, 13}},  // touching at a vertex
      {{0, 0}, {22, 0}, {22, 16}, {0, 16}, {0, 0}, {11, 4}, {18, 8}, {11, 12}, {4, 8}, {11, 4}},  // a hole
  };
  std::srand(7);
  for (int i = 0; i < 400; i++) {
    std::vector<K_raster_point_type> random_shape(3 + std::rand() % 14);
    for (K_raster_point_type& q : random_shape) q = {std::rand() % 41 - 9, std::rand() % 33 - 8};
    shapes.push_back(random_shape);
  }
  // Octagons as a swimbot's parts are drawn, at every angle and size, many of
  // them cut by the image's edges or folded by rounding to whole pixels.
  for (int i = 0; i < 300; i++) {
    const double angle = (std::rand() % 3600) * 0.1 * M_PI / 180.0;
    const double length = 0.5 + std::rand() % 300 * 0.1;
    const double thickness = 0.2 + std::rand() % 60 * 0.1;
    const double root_x = std::rand() % 41 - 9;
    const double root_y = std::rand() % 33 - 8;
    const double ux = std::cos(angle), uy = std::sin(angle);
    const double octagon[8][3] = {{1.0, 0.0, 0.0},  {0.4, 0.0, -1.0}, {-0.4, 0.0, -1.0}, {-1.0, 0.0, 0.0},
                                  {-1.0, 1.0, 0.0}, {-0.4, 1.0, 1.0}, {0.4, 1.0, 1.0},   {1.0, 1.0, 0.0}};
    std::vector<K_raster_point_type> part(8);
    for (int k = 0; k < 8; k++) {
      const double across = octagon[k][0] * thickness;
      const double along = octagon[k][1] * length + octagon[k][2] * thickness;
      part[k] = {static_cast<int>(root_x + ux * along + uy * across), static_cast<int>(root_y + uy * along - ux * across)};
    }
    shapes.push_back(part);
  }
  std::vector<uint16_t> expected(static_cast<size_t>(W) * H);
  const K_raster_image_type expected_image{expected.data(), W, H, W};
  for (size_t s = 0; s < shapes.size(); s++) {
    make_image(W, H);
    std::fill(expected.begin(), expected.end(), 0);
    const std::vector<K_raster_point_type>& shape = shapes[s];
    const int n = static_cast<int>(shape.size());
    K_raster_polygon(image, shape.data(), n, INK, OTHER_INK);
    reference::polygon(expected_image, shape.data(), n, INK, OTHER_INK);
    // A line from each vertex to the image's centre and one from far outside through it.
    for (const K_raster_point_type& q : shape) {
      K_raster_line(image, q.x, q.y, 11, 8, CANARY + 1);
      reference::line(expected_image, q.x, q.y, 11, 8, CANARY + 1);
      K_raster_line(image, 11 - 9 * q.x, 8 - 9 * q.y, 11 + 9 * q.y, 8 + 9 * q.x, CANARY + 2);
      reference::line(expected_image, 11 - 9 * q.x, 8 - 9 * q.y, 11 + 9 * q.y, 8 + 9 * q.x, CANARY + 2);
    }
    int differences = 0;
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) differences += at(x, y) != expected[static_cast<size_t>(y) * W + x];
    EXPECT_EQ(differences, 0) << "shape " << s;
    EXPECT_TRUE(canaries_intact()) << "shape " << s;
  }
}

}  // namespace

namespace {

// Counts the pixels of two equal-sized images that differ.
int differing_pixels(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
  return n;
}

// Every line inside an image, for each length up to 96 and every slope,
// both axes and all four directions; then long ones up to the longest a
// wide image holds, whose minor coordinate has the most room to stray.
TEST(RasterLines, InsideTheImageMatchTheReferenceAtEveryLengthAndSlope) {
  constexpr int SIDE = 200;
  std::vector<uint16_t> got(static_cast<size_t>(SIDE) * SIDE);
  std::vector<uint16_t> expected(got.size());
  const K_raster_image_type got_image{got.data(), SIDE, SIDE, SIDE};
  const K_raster_image_type expected_image{expected.data(), SIDE, SIDE, SIDE};
  constexpr int C = SIDE / 2;
  for (int length = 1; length <= 96; length++) {
    std::fill(got.begin(), got.end(), 0);
    std::fill(expected.begin(), expected.end(), 0);
    for (int minor = -length; minor <= length; minor++) {
      // Each slope's four directions along x and four along y, in a colour of its own.
      const uint16_t ink = static_cast<uint16_t>(1 + (minor + length) % 4000);
      const int ends[8][2] = {{length, minor}, {-length, minor}, {length, -minor}, {-length, -minor},
                              {minor, length}, {minor, -length}, {-minor, length}, {-minor, -length}};
      for (const auto& end : ends) {
        K_raster_line(got_image, C, C, C + end[0], C + end[1], ink);
        reference::line(expected_image, C, C, C + end[0], C + end[1], ink);
      }
    }
    EXPECT_EQ(differing_pixels(got, expected), 0) << "length " << length;
  }

  constexpr int WIDE = (1 << 15) + 4;
  constexpr int HIGH = 48;
  got.assign(static_cast<size_t>(WIDE) * HIGH, 0);
  expected.assign(got.size(), 0);
  const K_raster_image_type wide{got.data(), WIDE, HIGH, WIDE};
  const K_raster_image_type wide_expected{expected.data(), WIDE, HIGH, WIDE};
  std::srand(11);
  const int lengths[] = {(1 << 15) - 1, 1 << 15, (1 << 15) + 2, 30001, 4097, 1000};
  for (const int length : lengths) {
    for (int minor = 1; minor < HIGH; minor += 1 + std::rand() % 5) {
      const bool forward = std::rand() % 2;
      const bool down = std::rand() % 2;
      const int x0 = forward ? 1 : length + 1;
      const int y0 = down ? 0 : HIGH - 1;
      const int y1 = down ? minor : HIGH - 1 - minor;
      const uint16_t ink = static_cast<uint16_t>(1 + minor);
      K_raster_line(wide, x0, y0, forward ? x0 + length : x0 - length, y1, ink);
      reference::line(wide_expected, x0, y0, forward ? x0 + length : x0 - length, y1, ink);
    }
    EXPECT_EQ(differing_pixels(got, expected), 0) << "length " << length;
  }
}

// Polygons taller than the rows the fill works out at a time, and edges as
// long and steep as the exact stepping takes (points out to 2^13 and a little
// beyond), drawn over each other as a crowd of parts is: each picture as the
// reference draws it.
TEST(RasterPolygons, LargeAndFarReachingShapesMatchTheReference) {
  constexpr int W = 301;
  constexpr int H = 263;
  std::vector<uint16_t> got(static_cast<size_t>(W) * H, 0);
  std::vector<uint16_t> expected(got.size(), 0);
  const K_raster_image_type got_image{got.data(), W, H, W};
  const K_raster_image_type expected_image{expected.data(), W, H, W};
  std::srand(5);
  const int reaches[] = {40, 150, 400, 7891, 8200};
  for (int i = 0; i < 600; i++) {
    const int reach = reaches[i % 5];
    std::vector<K_raster_point_type> shape;
    if (i % 3 == 0) {
      // A convex fan around a point: crosses each row twice.
      const int cx = std::rand() % W;
      const int cy = std::rand() % H;
      const int points = 3 + std::rand() % 12;
      for (int k = 0; k < points; k++) {
        const double angle = 2.0 * M_PI * (k + 0.01 * (std::rand() % 90)) / points;
        const double radius = 1 + std::rand() % reach;
        shape.push_back({cx + static_cast<int>(radius * std::cos(angle)), cy + static_cast<int>(radius * std::sin(angle))});
      }
    } else if (i % 3 == 1) {
      // A long part: an octagon with its points rounded to whole pixels.
      const double angle = (std::rand() % 3600) * 0.1 * M_PI / 180.0;
      const double length = 1 + std::rand() % reach;
      const double thickness = 0.5 + std::rand() % 200 * 0.1;
      const double ux = std::cos(angle), uy = std::sin(angle);
      const double root_x = std::rand() % W, root_y = std::rand() % H;
      const double octagon[8][3] = {{1.0, 0.0, 0.0},  {0.4, 0.0, -1.0}, {-0.4, 0.0, -1.0}, {-1.0, 0.0, 0.0},
                                    {-1.0, 1.0, 0.0}, {-0.4, 1.0, 1.0}, {0.4, 1.0, 1.0},   {1.0, 1.0, 0.0}};
      for (const auto& v : octagon) {
        const double across = v[0] * thickness;
        const double along = v[1] * length + v[2] * thickness;
        shape.push_back({static_cast<int>(root_x + ux * along + uy * across),
                         static_cast<int>(root_y + uy * along - ux * across)});
      }
    } else {
      // Anything: random points around the image.
      const int points = 3 + std::rand() % 10;
      for (int k = 0; k < points; k++) {
        shape.push_back({std::rand() % (W + 2 * reach) - reach, std::rand() % (H + 2 * reach) - reach});
      }
    }
    const uint16_t fill = static_cast<uint16_t>(1 + i);
    const uint16_t outline = static_cast<uint16_t>(1000 + i);
    const int n = static_cast<int>(shape.size());
    K_raster_polygon(got_image, shape.data(), n, fill, outline);
    reference::polygon(expected_image, shape.data(), n, fill, outline);
    if (i % 50 == 49) {
      EXPECT_EQ(differing_pixels(got, expected), 0) << "after shape " << i;
      std::fill(got.begin(), got.end(), 0);
      std::fill(expected.begin(), expected.end(), 0);
    }
  }
}

}  // namespace
