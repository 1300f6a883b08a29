/*
 * Draws through the graphics library and reads the 16-bit pixels of its back buffer to pin down
 * exactly which ones each call sets. The library keeps its state globally (colour, line width,
 * cursor, view stack, buffer), so the fixture sets it up again around each test and leaves a black
 * image with white as the current colour. Expected positions come from the mapping of world points
 * to pixels, where y goes up in the world and rows count down from the top. Other tests cover the
 * colour map, buffer swaps and resizing, failed assertions and PNG output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include <png.h>

#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"
#include "kit/K_png.h"
#include "kit/K_randomizer.h"

namespace {

constexpr int WHITE = 1;
constexpr int BLACK = 0;

// Packs five bits per channel and drops the low three: (50, 80, 100) becomes 6, 10 and 12, packed
// as 6 * 1024 + 10 * 32 + 12 = 6476. Colours that differ only in the dropped bits compare equal.
uint16_t rgb555(int r, int g, int b) { return static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3)); }

// A fresh library on a square window, where world units equal pixels on
// both axes (y up) after ginit.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    K_reset_randomizer();
    start(200, 200);
  }
  void TearDown() override { initialize_K_graphics_library(); }

  // The library must be initialized before ginit, since a repeated ginit keeps the colour map.
  // clear paints in the current colour, hence black first and white afterwards for the test's own
  // drawing.
  void start(int width, int height) {
    initialize_K_graphics_library();
    ginit({width, height});
    color(BLACK);
    clear();
    color(WHITE);
  }
  // The pitch is in bytes and a pixel takes two, so half of it is the step from row to row.
  // Nothing checks the range: x and y must lie inside the buffer.
  uint16_t pixel(int x, int y) const {
    const K_back_buffer_type b = K_get_back_buffer();
    return b.pixels[y * (b.pitch / 2) + x];
  }
  int count(uint16_t value) const {
    const K_back_buffer_type b = K_get_back_buffer();
    int n = 0;
    for (int y = 0; y < b.height; y++)
      for (int x = 0; x < b.width; x++) n += pixel(x, y) == value;
    return n;
  }
  int count_white() const { return count(K_color_pixel(WHITE)); }
  // Rows come out in ascending order, so expected lists must be ascending too.
  std::vector<int> white_rows_in_column(int x) const {
    std::vector<int> rows;
    for (int y = 0; y < K_get_back_buffer().height; y++)
      if (pixel(x, y) == K_color_pixel(WHITE)) rows.push_back(y);
    return rows;
  }
  std::vector<int> white_columns_in_row(int y) const {
    std::vector<int> columns;
    for (int x = 0; x < K_get_back_buffer().width; x++)
      if (pixel(x, y) == K_color_pixel(WHITE)) columns.push_back(x);
    return columns;
  }
  // World coordinates of a pixel's centre under the square start-up view
  // (the centre keeps float rounding of the mapping away from truncation).
  static double world_x(int pixel_column) { return pixel_column + 0.5; }
  // Holds only for a window 200 pixels high. Row 20 gives 179.5, which maps back to 200 - 179.5 =
  // 20.5 and truncates to 20.
  static double world_y(int pixel_row) { return 200 - pixel_row - 0.5; }
};

// 400 pixels of height for 100 units give 4 pixels per unit on both axes. The right edge given to
// ortho2, x = 100, therefore lands at 400 and not at 600, while (150, 50) gives x = 600 and y =
// 400 - 200 = 200.
TEST_F(GraphicsTest, MappingOnAWideWindowScalesBothAxesByTheHeight) {
  set_window_size(600, 400);
  ortho2(0, 100, 0, 100);
  struct Case {
    double wx, wy;
    int px, py;
  } cases[] = {{100, 0, 400, 400}, {150, 50, 600, 200}, {0, 100, 0, 0}, {50, 25, 200, 300}};
  for (const Case& c : cases) {
    int x = -1, y = -1;
    map_world_coordinate_to_screen_coordinate(c.wx, c.wy, &x, &y);
    EXPECT_EQ(x, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(y, c.py) << c.wx << "," << c.wy;
  }
  float wx = 0, wy = 0;
  map_screen_coordinate_to_world_coordinate(600, 200, &wx, &wy);
  EXPECT_FLOAT_EQ(wx, 150.0f);
  EXPECT_FLOAT_EQ(wy, 50.0f);
  map_screen_coordinate_to_world_coordinate(0, 400, &wx, &wy);
  EXPECT_FLOAT_EQ(wx, 0.0f);
  EXPECT_FLOAT_EQ(wy, 0.0f);
  int w = 0, h = 0;
  get_graphics_window_size(&w, &h);
  EXPECT_EQ(w, 600);
  EXPECT_EQ(h, 400);
}

TEST_F(GraphicsTest, HugeAndNonFiniteWorldPointsMapToClampedPixels) {
  int x = 0, y = 0;
  map_world_coordinate_to_screen_coordinate(1e30, -1e30, &x, &y);
  EXPECT_GT(x, 200);
  EXPECT_GT(y, 200);
  // NaN has no side of its own to clamp to, and the test fixes it as negative. Infinity in y is
  // far up, which is also a negative row.
  map_world_coordinate_to_screen_coordinate(NAN, INFINITY, &x, &y);
  EXPECT_LT(x, 0);
  EXPECT_LT(y, 0);
}

TEST_F(GraphicsTest, AfterGinitYGoesUpAndRowZeroOfTheWorldFallsBelowTheImage) {
  // Valid rows are 0 to 399, so world y = 0 maps to row 400, y = 1 to the last row and y = 400 to
  // the first.
  start(500, 400);
  int x = -1, y = -1;
  map_world_coordinate_to_screen_coordinate(0, 0, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 400);
  pnt2(0, 0);  // pixel row 400 is just outside
  EXPECT_EQ(count_white(), 0);
  pnt2(0, 1);
  EXPECT_EQ(pixel(0, 399), K_color_pixel(WHITE));
  pnt2(0, 400);
  EXPECT_EQ(pixel(0, 0), K_color_pixel(WHITE));
  EXPECT_EQ(count_white(), 2);
}

TEST_F(GraphicsTest, PointsAreOnePixelAndBigPointsTwoByTwo) {
  pnt2(world_x(10), world_y(20));
  EXPECT_EQ(count_white(), 1);
  EXPECT_EQ(pixel(10, 20), K_color_pixel(WHITE));
  // The cursor is kept in screen pixels, already truncated: the world point 10.5 leaves 10.
  EXPECT_EQ(K_get_graphics_cursor().x, 10.0f);
  EXPECT_EQ(K_get_graphics_cursor().y, 20.0f);

  big_pnt2(world_x(50), world_y(60));
  // One pixel from pnt2 plus four from big_pnt2, which extends right and down from the mapped
  // pixel.
  EXPECT_EQ(count_white(), 5);
  for (int dy = 0; dy < 2; dy++)
    for (int dx = 0; dx < 2; dx++) EXPECT_EQ(pixel(50 + dx, 60 + dy), K_color_pixel(WHITE));
}

// The width is truncated to a whole number n, with at least one copy drawn. The shifts run from
// -(n / 2) up to n - n / 2 - 1, so width 4 gives -2 to 1 and an even width has its extra copy on
// the negative side.
TEST_F(GraphicsTest, LineWidthsGiveBundlesOfShiftedCopies) {
  struct Case {
    float width;
    std::vector<int> shifts;
  } cases[] = {{0.0f, {0}}, {1.0f, {0}}, {1.9f, {0}}, {2.0f, {-1, 0}}, {3.0f, {-1, 0, 1}}, {4.0f, {-2, -1, 0, 1}}};
  for (const Case& c : cases) {
    // Horizontal: copies shifted vertically.
    color(BLACK);
    clear();
    color(WHITE);
    linewidth(c.width);
    move2(world_x(20), world_y(100));
    draw2(world_x(80), world_y(100));
    std::vector<int> expected_rows;
    for (int s : c.shifts) expected_rows.push_back(100 + s);
    EXPECT_EQ(white_rows_in_column(50), expected_rows) << c.width;
    // A line leaves out its end pixel: 20 to 80 lights 60 pixels, not 61. Width 3 gives 180.
    EXPECT_EQ(count_white(), 60 * static_cast<int>(c.shifts.size())) << c.width;

    // Vertical and exactly diagonal: copies shifted horizontally.
    color(BLACK);
    clear();
    color(WHITE);
    move2(world_x(100), world_y(20));
    draw2(world_x(100), world_y(80));
    std::vector<int> expected_columns;
    for (int s : c.shifts) expected_columns.push_back(100 + s);
    EXPECT_EQ(white_columns_in_row(50), expected_columns) << c.width;

    color(BLACK);
    clear();
    color(WHITE);
    move2(world_x(100), world_y(100));
    draw2(world_x(110), world_y(110));
    std::vector<int> diagonal_columns;
    // The line passes through column 105 in row 105. Width 3 must light 104, 105 and 106 there,
    // which shows that a slope of exactly 1 takes the sideways shift.
    for (int s : c.shifts) diagonal_columns.push_back(105 + s);
    EXPECT_EQ(white_columns_in_row(105), diagonal_columns) << c.width;
  }
  linewidth(1.0f);
}

TEST_F(GraphicsTest, ThinLineAfterAWideOneStartsAtTheLastCopysEnd) {
  linewidth(3.0f);
  move2(world_x(20), world_y(100));
  draw2(world_x(80), world_y(100));  // last copy shifted +1: ends at pixel (80, 101)
  linewidth(1.0f);
  draw2(world_x(80), world_y(150));
  EXPECT_EQ(pixel(80, 101), K_color_pixel(WHITE));
  // Row 149 is the last one lit, as the end pixel at row 150 is left out.
  EXPECT_EQ(pixel(80, 149), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(80, 100), 0);  // the thin line doesn't start at the cursor
}

TEST_F(GraphicsTest, CircleOfRadiusZeroDrawsNothingButMovesTheCursor) {
  circ(world_x(30), world_y(40), 0.0);
  EXPECT_EQ(count_white(), 0);
  EXPECT_EQ(K_get_graphics_cursor().x, 30.0f);
  EXPECT_EQ(K_get_graphics_cursor().y, 40.0f);

  circ(world_x(100), world_y(100), 20.0);  // the outline passes through its top, right, bottom and left
  EXPECT_EQ(pixel(100, 80), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(120, 100), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(100, 120), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(80, 100), K_color_pixel(WHITE));
  // The centre stays black because circ draws the outline only.
  EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(GraphicsTest, FilledCircleFillsItsPixelBox) {
  circf(world_x(100), world_y(100), 10.0);
  EXPECT_EQ(pixel(100, 100), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(90, 100), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(100, 90), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(110, 100), 0);  // the box stops before its right and bottom edges
  EXPECT_EQ(pixel(100, 110), 0);
  EXPECT_EQ(pixel(90, 90), 0);
  const int area = count_white();
  // The ideal area is about 314 pixels. The margin of 20 allows for the stepped edge.
  EXPECT_NEAR(area, M_PI * 100, 20);
  circf(world_x(50), world_y(50), 0.0);
  EXPECT_EQ(count_white(), area);
}

TEST_F(GraphicsTest, RectangleFillAndOutline) {
  rectf(world_x(40), world_y(30), world_x(10), world_y(20));  // corners in either order
  // Columns 10 to 39 and rows 20 to 29 are filled. The larger coordinate of each pair is excluded,
  // whichever corner is given first.
  EXPECT_EQ(count_white(), 30 * 10);
  EXPECT_EQ(pixel(10, 20), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(39, 29), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(40, 25), 0);

  color(BLACK);
  clear();
  color(WHITE);
  rect(world_x(100), world_y(100), world_x(120), world_y(110));
  // Each side leaves out its end pixel, which the next side draws as its start, so the closed
  // outline has 20 + 10 + 20 + 10 = 60 pixels with no corner missing or counted twice.
  EXPECT_EQ(count_white(), 2 * 20 + 2 * 10);
  EXPECT_EQ(pixel(120, 110), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(110, 105), 0);
}

TEST_F(GraphicsTest, PolygonFillsAnOctagon) {
  vector_2D_type octagon[8];
  for (int i = 0; i < 8; i++) {
    const double a = i * M_PI / 4;
    octagon[i] = {static_cast<float>(world_x(100) + 20 * std::cos(a)), static_cast<float>(world_y(100) + 20 * std::sin(a))};
  }
  polygon(octagon, 8);
  EXPECT_EQ(pixel(100, 100), K_color_pixel(WHITE));
  EXPECT_EQ(pixel(119, 100), K_color_pixel(WHITE));
  // (83, 83) is 17 pixels from the centre on both axes, a distance of about 24, so it lies beyond
  // the radius of 20 though inside the octagon's bounding box.
  EXPECT_EQ(pixel(83, 83), 0);
  // A regular octagon of radius r has the area 2 * sqrt(2) * r * r, here about 1131. The accepted
  // count runs from about 1111 to 1259.
  const double area = 2 * std::sqrt(2.0) * 400;
  EXPECT_GT(count_white(), area - 20);
  EXPECT_LT(count_white(), area + 8 * 16);  // plus at most the outline
}

// outlined_polygon is polygon, color, move2 and draw2 around: the same pixels,
// cursor and colour, whatever the line width, including shapes cut by the edges.
TEST_F(GraphicsTest, OutlinedPolygonDrawsWhatTheSeparateCallsDraw) {
  // The shapes cover the cases where a combined fill and outline could differ from separate calls:
  // concave and self-crossing edges, clipping at the image's borders, repeated points, and a
  // polygon with no extent.
  const std::vector<std::vector<vector_2D_type>> shapes = {
      {{40, 40}, {90, 45}, {95, 120}, {60, 140}, {30, 100}},              // convex
      {{20, 20}, {180, 20}, {180, 180}, {100, 60}, {20, 180}},            // a notch
      {{20, 20}, {180, 180}, {180, 20}, {20, 180}},                       // a bow tie
      {{-50, 100}, {120, -30}, {250, 170}, {90, 260}},                     // past every edge
      {{70.4f, 70.6f}, {70.4f, 70.6f}, {71.2f, 70.1f}},                   // a speck
      {{100, 100}},                                                       // one point
  };
  const float widths[] = {0.0f, 1.0f, 1.9f, 2.0f, 3.5f};
  for (const float width : widths) {
    for (size_t s = 0; s < shapes.size(); s++) {
      SCOPED_TRACE(testing::Message() << "width " << width << ", shape " << s);
      const int n = static_cast<int>(shapes[s].size());
      start(200, 200);
      linewidth(width);
      polygon(shapes[s].data(), n);
      color(BLACK + 2);
      move2(shapes[s][0].x, shapes[s][0].y);
      for (int i = 1; i < n; i++) draw2(shapes[s][i].x, shapes[s][i].y);
      draw2(shapes[s][0].x, shapes[s][0].y);
      const K_back_buffer_type b = K_get_back_buffer();
      // Copied because the buffer is drawn on again below. Reading it as one run needs rows
      // without padding, that is, a pitch of exactly twice the width.
      const std::vector<uint16_t> expected(b.pixels, b.pixels + b.width * b.height);
      const vector_2D_type expected_cursor = K_get_graphics_cursor();
      draw2(190, 30);  // the next line starts where the outline ended, in its colour
      const std::vector<uint16_t> expected_after(b.pixels, b.pixels + b.width * b.height);

      // Starting again gives both versions the same black image, cursor and drawing state, so any
      // difference comes from the calls being compared.
      start(200, 200);
      linewidth(width);
      outlined_polygon(shapes[s].data(), n, BLACK + 2);
      const K_back_buffer_type c = K_get_back_buffer();
      EXPECT_EQ(std::vector<uint16_t>(c.pixels, c.pixels + c.width * c.height), expected);
      EXPECT_EQ(K_get_graphics_cursor().x, expected_cursor.x);
      EXPECT_EQ(K_get_graphics_cursor().y, expected_cursor.y);
      // The cursor alone doesn't show where the next line will begin, since a wide line can end on
      // a shifted copy. Drawing one more line makes that hidden position, and the colour left
      // behind, visible in the pixels.
      draw2(190, 30);
      EXPECT_EQ(std::vector<uint16_t>(c.pixels, c.pixels + c.width * c.height), expected_after);
    }
  }
}

TEST_F(GraphicsTest, ClearFillsTheWholeBufferWithTheCurrentColour) {
  color(27);
  clear();
  EXPECT_EQ(count(rgb555(50, 80, 100)), 200 * 200);
}

TEST_F(GraphicsTest, PrimitivesFarOutsideTheImageWriteNothingOutOfBounds) {
  // Includes values just off the image, values beyond the 32-bit integer range (3e9 against about
  // 2.1e9), and NaN and the infinities, which have no integer value at all. Converting these to
  // int without clamping first would be undefined behaviour.
  const double far[] = {-1e30, -3e9, -1, 250, 3e9, 1e30, NAN, INFINITY, -INFINITY};
  vector_2D_type points[4];
  // Each pair of values is tried in both orders, so one coordinate may be ordinary while the other
  // is extreme.
  for (double a : far)
    for (double b : far) {
      linewidth(3.0f);
      move2(a, b);
      draw2(b, a);
      linewidth(1.0f);
      draw2(100, b);
      pnt2(a, b);
      big_pnt2(b, a);
      circ(a, b, 1e20);
      circf(a, 100, std::fabs(b));
      rectf(a, b, 100, 100);
      rect(a, b, b, a);
      points[0] = {static_cast<float>(a), static_cast<float>(b)};
      points[1] = {100, 100};
      points[2] = {static_cast<float>(b), 50};
      points[3] = {static_cast<float>(a), static_cast<float>(a)};
      polygon(points, 4);
      cmov2(a, b);
      charstr("AB");
      wavy_charstr("AB", static_cast<float>(a), static_cast<float>(b));
    }
  // A rectangle spanning everything fills exactly the image (checked under sanitizers too).
  color(2);
  rectf(-1e30, -1e30, 1e30, 1e30);
  // An exact count shows that clamping loses no row or column at the borders.
  EXPECT_EQ(count(K_color_pixel(2)), 200 * 200);
}

TEST_F(GraphicsTest, ColourMapKeepsLavenderPenForEntry44) {
  // The greys follow two truncated ramps. From entry 14 the level is (index - 14) * 255 / 8, so 18
  // gives 127. From entry 44 it is (index - 44) * 255 / 211, so 100 gives 67, and 44 itself would
  // be 0 but for its own drawn colour.
  struct Case {
    int index;
    int r, g, b;  // drawn colour
  } cases[] = {{0, 0, 0, 0},        {1, 255, 255, 255},   {2, 255, 0, 0},     {8, 200, 60, 60},
               {13, 140, 100, 240}, {14, 0, 0, 0},        {15, 31, 31, 31},   {18, 127, 127, 127},
               {21, 223, 223, 223}, {22, 255, 255, 255},  {27, 50, 80, 100},  {43, 150, 100, 200},
               {44, 180, 160, 210}, {45, 1, 1, 1},        {100, 67, 67, 67},  {255, 255, 255, 255}};
  for (const Case& c : cases) {
    EXPECT_EQ(K_color_pixel(c.index), rgb555(c.r, c.g, c.b)) << c.index;
    color(c.index);
    pnt2(world_x(5), world_y(5));
    EXPECT_EQ(pixel(5, 5), rgb555(c.r, c.g, c.b)) << c.index;
  }
  int r = -1, g = -1, b = -1;
  K_get_colormap_entry(44, &r, &g, &b);  // the stored triple was overwritten by the grey ramp
  EXPECT_EQ(r + g + b, 0);
  K_get_colormap_entry(45, &r, &g, &b);
  EXPECT_EQ(r, 1);
}

TEST_F(GraphicsTest, MapcolorChangesTheStoredTripleOnlyAndTakesChannelsModulo256) {
  // Drawing uses the pens made by ginit, so entry 3 still draws green after its stored triple has
  // changed.
  mapcolor(3, 10, 20, 30);
  EXPECT_EQ(K_color_pixel(3), rgb555(0, 255, 0));
  int r, g, b;
  K_get_colormap_entry(3, &r, &g, &b);
  EXPECT_EQ(g, 20);
  // Without pens the drawn colour comes from the stored triple, which makes the wrapped channels
  // visible: 264 becomes 8, -8 becomes 248 and 511 becomes 255.
  initialize_K_graphics_library();  // no pens at all
  mapcolor(3, 256 + 8, -8, 511);
  EXPECT_EQ(K_color_pixel(3), rgb555(8, 248, 255));
}

TEST_F(GraphicsTest, PushOrthoDrawPopLeavesThePreviousViewUnchanged) {
  set_window_size(600, 400);
  ortho2(-4000, 4000, -4000, 4000);
  int before_x, before_y;
  // 400 pixels for 8000 units make 0.05 pixel per unit, so the point lands at x = 250 and y = 400
  // - 175 = 225. The nested view must not disturb this.
  map_world_coordinate_to_screen_coordinate(1000, -500, &before_x, &before_y);
  pushmatrix();
  EXPECT_EQ(K_get_view_depth(), 1);
  ortho2(0, 1, 0, 1);
  rectf(0.1, 0.1, 0.2, 0.2);
  popmatrix();
  EXPECT_EQ(K_get_view_depth(), 0);
  int after_x, after_y;
  map_world_coordinate_to_screen_coordinate(1000, -500, &after_x, &after_y);
  EXPECT_EQ(after_x, before_x);
  EXPECT_EQ(after_y, before_y);

  pushmatrix();  // nothing is copied: level 1 still has its own rectangle
  map_world_coordinate_to_screen_coordinate(1, 0, &after_x, &after_y);
  // Level 1 still maps 0 to 1 over the 400 pixels of height, so (1, 0) is at (400, 400). Code that
  // pushes a view must call ortho2 before it draws.
  EXPECT_EQ(after_x, 400);
  EXPECT_EQ(after_y, 400);
  popmatrix();
}

TEST_F(GraphicsTest, SwapbuffersHandsTheWholeBufferToThePresenter) {
  // Static so that the lambda can reach them without a capture. They outlive the test body, so the
  // counter is set to 0 before each run.
  static int calls;
  static K_back_buffer_type shown;
  calls = 0;
  K_host_services_type services = {};
  services.present = [](const K_back_buffer_type& b) {
    calls++;
    shown = b;
  };
  // Host services are global and aren't part of what the fixture resets, so the previous set is
  // kept and put back at the end.
  const K_host_services_type previous = K_install_host_services(services);
  start(600, 400);
  pnt2(0, 400);
  swapbuffers({600, 400});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(shown.width, 600);
  EXPECT_EQ(shown.height, 400);
  EXPECT_EQ(shown.pitch, 1200);
  EXPECT_EQ(shown.pixels[0], K_color_pixel(WHITE));
  // With no presenter installed, swapbuffers must return without calling the old one, so the count
  // stays at 1.
  K_install_host_services({});
  swapbuffers({600, 400});
  EXPECT_EQ(calls, 1);
  K_install_host_services(previous);
}

TEST_F(GraphicsTest, ResizeMakesANewBufferAndWindowSize) {
  pnt2(0, 200);
  // The buffer and the window size are set by separate calls, and a resize needs both. The white
  // pixel drawn before must not appear in the new buffer.
  K_set_up_back_buffer({320, 240});
  resize_viewport({320, 240});
  const K_back_buffer_type b = K_get_back_buffer();
  EXPECT_EQ(b.width, 320);
  EXPECT_EQ(b.height, 240);
  EXPECT_EQ(count_white(), 0);
  int w, h;
  get_graphics_window_size(&w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 240);
  ginit({320, 240});  // later calls keep the colour map and reset the view to the window
  EXPECT_EQ(K_color_pixel(44), rgb555(180, 160, 210));
  int x, y;
  map_world_coordinate_to_screen_coordinate(0, 240, &x, &y);
  EXPECT_EQ(y, 0);
}

TEST_F(GraphicsTest, GinitStartsTheDrawingState) {
  EXPECT_EQ(K_get_view_depth(), 0);
  EXPECT_EQ(K_get_text_size(), 10.0f);
  EXPECT_EQ(K_get_wave_clock(), 0u);
}

using GraphicsDeathTest = GraphicsTest;

// EXPECT_DEATH runs its statement in a child process, so the failed calls don't change this test's
// library state. The text is matched against the child's error output, which ties these checks to
// the wording of the asserted conditions.
TEST_F(GraphicsDeathTest, BadColourIndexOrViewDepthEndsTheProcess) {
  EXPECT_DEATH(color(256), "index <= 255");
  EXPECT_DEATH(color(-1), "index >= 0");
  EXPECT_DEATH(mapcolor(300, 0, 0, 0), "index <= 255");
  EXPECT_DEATH(popmatrix(), "view > -1");
  EXPECT_DEATH(
      {
        for (int i = 0; i < MAX_WORLD_VIEWS; i++) pushmatrix();
      },
      "view < MAX_WORLD_VIEWS");
  vector_2D_type points[MAX_POLYGON_POINTS + 1] = {};
  EXPECT_DEATH(polygon(points, MAX_POLYGON_POINTS + 1), "n <= MAX_POLYGON_POINTS");
}

TEST_F(GraphicsTest, DeepestViewIsUsable) {
  // Counting from 1 stops one push short of the limit. The matching loop at the end brings the
  // depth back to 0.
  for (int i = 1; i < MAX_WORLD_VIEWS; i++) pushmatrix();
  EXPECT_EQ(K_get_view_depth(), MAX_WORLD_VIEWS - 1);
  // A pushed view doesn't inherit the rectangle below it, so world_x and world_y are valid here
  // only after this call.
  ortho2(0, 200, 0, 200);
  pnt2(world_x(3), world_y(4));
  EXPECT_EQ(pixel(3, 4), K_color_pixel(WHITE));
  for (int i = 1; i < MAX_WORLD_VIEWS; i++) popmatrix();
}

TEST_F(GraphicsTest, BackBufferWritesToAPngFile) {
  color(2);
  rectf(world_x(0), world_y(0), world_x(10), world_y(5));
  const char* file_name = "graphics_library_test_buffer.png";
  ASSERT_TRUE(K_write_back_buffer_png(file_name));

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, file_name));
  image.format = PNG_FORMAT_RGB;
  // PNG_IMAGE_SIZE depends on the chosen format, so the format must be set first. RGB takes three
  // bytes per pixel.
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 200u);
  EXPECT_EQ(image.height, 200u);
  EXPECT_EQ(rgb[0], 255);  // top-left: red
  EXPECT_EQ(rgb[1], 0);
  // Byte offset of row 6, column 0: 6 * 200 * 3 = 3600. The red rectangle covers rows 0 to 4, so
  // this pixel must be black.
  const size_t below = (6 * 200 + 0) * 3;
  EXPECT_EQ(rgb[below], 0);
  std::remove(file_name);

  // Failures are reported by returning false: a folder that doesn't exist, a buffer with no
  // pixels, and a last argument of 0.
  EXPECT_FALSE(K_write_back_buffer_png("no_such_folder/buffer.png"));
  EXPECT_FALSE(K_write_png_file(file_name, {nullptr, 0, 0, 0}, 1));
  EXPECT_FALSE(K_write_png_file(file_name, K_get_back_buffer(), 0));
}

}  // namespace
