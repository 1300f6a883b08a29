// The drawing library. Invariants: `view` stays within 0 .. MAX_WORLD_VIEWS-1
// (fatal assertion otherwise); a colour entry's drawn pixel is fixed by its
// first mapcolor and never changes until gexit; every world coordinate
// reaches the raster layer through K_raster_coordinate, so no conversion is
// undefined and nothing is written outside the back buffer. The buffer is
// only reallocated by K_set_up_back_buffer (start-up and resize), never per frame.
// While recording, no pixel is written: the same raster calls go to the
// display list, and the drawing state moves exactly as when drawing.
#include "kit/K_graphics_library.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/K_assert.h"
#include "kit/K_camera.h"
#include "kit/K_characters.h"
#include "kit/K_display_list.h"
#include "kit/K_host_services.h"
#include "kit/K_math_tools.h"
#include "kit/K_palette.h"
#include "kit/K_raster.h"

namespace {

// One level of the view stack. The sizes and reciprocals are derived from the four edges, so edges
// are changed through ortho2, which recomputes them together; pixel_x and pixel_y read the
// reciprocals.
struct world_view_type {
  float left, right, bottom, top;
  float width, height;
  float one_over_width, one_over_height;
};

struct size_type {
  float x;                    // width in pixels
  float y;                    // height in pixels
  float x_over_aspect_ratio;  // equals the height
};

struct window_type {
  size_type size;
  float aspect_ratio;  // width / height
};

// Everything below is reset by initialize_K_graphics_library; ginit's
// one-time part sets the drawing state again.
struct graphics_state_type {
  // Used as a stack with view as the index of the level in force; the levels below keep their
  // edges until popmatrix returns to them.
  world_view_type world_view[MAX_WORLD_VIEWS];
  int view;
  window_type window;
  // The channels as last given to mapcolor, not reduced to five bits; they can differ from what
  // pen draws.
  int colormap[K_NUM_COLORS][3];
  uint16_t pen[K_NUM_COLORS];  // the pixel each entry draws with (pen and brush alike)
  int pen_initialized[K_NUM_COLORS];
  // A pixel value and not an index, so mapping an entry again does not affect what is being drawn
  // with.
  uint16_t current_pen;
  float line_width;
  // Wide lines start from this position and thin lines from current_point. move2 sets both, while
  // text moves only current_point.
  vector_2D_type graphics_cursor;   // pixel of the last primitive's end point
  K_raster_point_type current_point;  // where the next thin line starts
  // The text position in world units. It is turned into a pixel only when a string is drawn, with
  // the view in force at that time.
  float x_char, y_char;
  // Set by char_size and returned by K_get_text_size; the size of drawn glyphs comes from
  // interface_scale.
  float text_size;
  uint32_t wave_clock;
  character_type character[K_NUM_CHARACTERS];
  float circle_x[CIRCLE_POINTS];
  float circle_y[CIRCLE_POINTS];
  K_raster_point_type polygon_point[MAX_POLYGON_POINTS];
  int initialized_already;
  // False until ginit or resize_viewport; while it is false, target() hands out an image with no
  // pixels.
  bool buffer_is_target;
  int interface_scale;  // 1 to K_MAX_INTERFACE_SCALE; 0 reads as 1
};

graphics_state_type g;

// The back buffer: made at start-up and again at each resize, emptied whole
// by initialize_K_graphics_library.
struct back_buffer_state {
  std::vector<uint16_t> pixels;  // width * height, rows packed
  int width = 0;
  int height = 0;
};
back_buffer_state back_buffer;

// A view into the vector, not a copy: it must not be kept across K_set_up_back_buffer, which may
// move the pixels. The last value is the row length in pixels.
K_raster_image_type back_buffer_image() {
  if (back_buffer.pixels.empty()) return {nullptr, 0, 0, 0};
  return {back_buffer.pixels.data(), back_buffer.width, back_buffer.height, back_buffer.width};
}

K_raster_image_type target() {
  if (!g.buffer_is_target) return {nullptr, 0, 0, 0};
  return back_buffer_image();
}

// A picture recorded instead of drawn: made at the first recording, kept until
// initialize_K_graphics_library.
struct recording_state_type {
  // While this is set, the four target_ functions append to the list and leave the buffer as it
  // is.
  bool on;
  bool into_back_buffer;  // the buffer was the target when the recording started
  K_display_list_type list;
};
recording_state_type recording;

// Every pixel the library writes into its target goes through these four: drawn
// at once, or appended to the display list while recording.
void target_line(int x0, int y0, int x1, int y1, uint16_t pixel) {
  if (recording.on) {
    K_record_line(&recording.list, x0, y0, x1, y1, pixel);
  } else {
    K_raster_line(target(), x0, y0, x1, y1, pixel);
  }
}

void target_fill_rectangle(int x1, int y1, int x2, int y2, uint16_t pixel) {
  if (recording.on) {
    K_record_fill_rectangle(&recording.list, x1, y1, x2, y2, pixel);
  } else {
    K_raster_fill_rectangle(target(), x1, y1, x2, y2, pixel);
  }
}

void target_ellipse(int left, int top, int right, int bottom, uint16_t fill, uint16_t outline) {
  if (recording.on) {
    K_record_ellipse(&recording.list, left, top, right, bottom, fill, outline);
  } else {
    K_raster_ellipse(target(), left, top, right, bottom, fill, outline);
  }
}

// Recording copies the points into the list, so the caller may reuse its array, as polygon does
// with the staging area in g.
void target_polygon(const K_raster_point_type* points, int n, uint16_t fill, uint16_t outline) {
  if (recording.on) {
    K_record_polygon(&recording.list, points, n, fill, outline);
  } else {
    K_raster_polygon(target(), points, n, fill, outline);
  }
}

// Red goes to bits 10 to 14, green to bits 5 to 9 and blue to bits 0 to 4; the top bit stays
// clear. For example 255, 150, 0 becomes 31, 18, 0 and so 31744 + 576 = 32320.
uint16_t rgb555(int red, int green, int blue) {
  // Each channel modulo 256, then its top five bits.
  const int r = (red & 0xFF) >> 3;
  const int gr = (green & 0xFF) >> 3;
  const int b = (blue & 0xFF) >> 3;
  return static_cast<uint16_t>((r << 10) | (gr << 5) | b);
}

// World x is scaled by the window's height, not by its width. With a view from 0 to 1 and a window
// of 800 by 600, x 0.5 falls on pixel 300 and x 1 on pixel 600. The order of the float operations
// matches pixel_of_pond_point, so the two have to be changed together.
float pixel_x(double x) {
  const world_view_type& v = g.world_view[g.view];
  return (static_cast<float>(x) - v.left) * v.one_over_width * g.window.size.x_over_aspect_ratio;
}

// The subtraction from 1 turns y over: the view's bottom lands on the window's height and its top
// on 0. In a view from 0 to 1 on 600 pixels, y 0.25 gives 450.
float pixel_y(double y) {
  const world_view_type& v = g.world_view[g.view];
  return (1.0f - (static_cast<float>(y) - v.bottom) * v.one_over_height) * g.window.size.y;
}

K_raster_point_type pixel_of(double x, double y) {
  return {K_raster_coordinate(pixel_x(x)), K_raster_coordinate(pixel_y(y))};
}

// Moving current_point to the end lets successive calls form a connected path, in which each line
// lights the pixel its predecessor left out.
void line_to(K_raster_point_type end) {
  target_line(g.current_point.x, g.current_point.y, end.x, end.y, g.current_pen);
  g.current_point = end;
}

// Integer part of v, kept defined for huge or non-finite line widths.
int64_t truncate_width(double v) {
  // clamp would pass a NaN through, and converting that to an integer is undefined.
  if (std::isnan(v)) return 0;
  return static_cast<int64_t>(std::clamp(v, -1e9, 1e9));
}

int scale() { return std::clamp(g.interface_scale, 1, K_MAX_INTERFACE_SCALE); }

// A glyph drawn at scale 1 into a small mask, so a larger scale enlarges the
// very pixels of the one-pixel font (strokes thicken, ends stay where the
// font put them) instead of drawing longer one-pixel strokes.
constexpr int GLYPH_MASK_SIDE = 40;
// Offsets from -20 to 19 fit in the mask. The font stays well inside, with x from -1 to 10 and,
// after the flip, y from -10 to 5.
constexpr int GLYPH_MASK_ORIGIN = 20;  // the glyph's origin inside the mask, both axes
// Scratch space shared by all scaled glyphs; it holds nothing between calls that may be relied on.
uint16_t glyph_mask[GLYPH_MASK_SIDE * GLYPH_MASK_SIDE];

// x and y are the glyph's origin in the target. The glyph is drawn once with the value 1 into the
// mask, and then each lit mask pixel becomes one square of side s in the current pen.
void draw_scaled_glyph(const character_type& glyph, int x, int y, int s) {
  const K_raster_image_type mask{glyph_mask, GLYPH_MASK_SIDE, GLYPH_MASK_SIDE, GLYPH_MASK_SIDE};
  // Without this the previous glyph's pixels would be drawn again together with the new ones.
  for (uint16_t& p : glyph_mask) p = 0;
  K_raster_point_type from{GLYPH_MASK_ORIGIN, GLYPH_MASK_ORIGIN};
  for (int i = 0; i < glyph.num && i < MAX_CHARACTER_POINTS; i++) {
    const K_raster_point_type to{GLYPH_MASK_ORIGIN + glyph.x[i], GLYPH_MASK_ORIGIN + glyph.y[i]};
    // Goes to the raster layer directly and not through target_line: the mask is working space and
    // must be drawn at once even while recording. Only the squares below reach the display list.
    if (glyph.d[i]) K_raster_line(mask, from.x, from.y, to.x, to.y, 1);
    from = to;
  }
  for (int row = 0; row < GLYPH_MASK_SIDE; row++) {
    for (int column = 0; column < GLYPH_MASK_SIDE; column++) {
      if (glyph_mask[row * GLYPH_MASK_SIDE + column] == 0) continue;
      // Mask offsets are multiplied by s from the origin. With x 100 and s 2, a pixel 4 to the
      // right of the origin gives a square starting at 108.
      const int left = x + (column - GLYPH_MASK_ORIGIN) * s;
      const int top = y + (row - GLYPH_MASK_ORIGIN) * s;
      target_fill_rectangle(left, top, left + s, top + s, g.current_pen);
    }
  }
  // Where the pen would stand after the glyph's last point, as at scale 1.
  if (glyph.num > 0) g.current_point = {x + glyph.x[glyph.num - 1] * s, y + glyph.y[glyph.num - 1] * s};
}

// Shared by plain and wavy text. dx and dy displace only the drawing; *x grows by the advance
// alone, so a wave does not change the spacing of the characters that follow.
void draw_glyph(int c, int* x, int y, int dx, int dy) {
  // Codes outside the table draw nothing and do not advance. Where char is signed, bytes above 127
  // arrive here as negative numbers.
  if (c < 0 || c >= K_NUM_CHARACTERS) return;
  const character_type& glyph = g.character[c];
  const int s = scale();
  if (s > 1) {
    draw_scaled_glyph(glyph, *x + dx * s, y + dy * s, s);
    *x += glyph.k * s;
    return;
  }
  for (int i = 0; i < glyph.num && i < MAX_CHARACTER_POINTS; i++) {
    const K_raster_point_type point{*x + glyph.x[i] + dx, y + glyph.y[i] + dy};
    // The stroke starts at the point before it, which is held in g.current_point. This is why a
    // glyph must begin with a move: otherwise it would be joined to whatever was drawn last.
    if (glyph.d[i]) target_line(g.current_point.x, g.current_point.y, point.x, point.y, g.current_pen);
    g.current_point = point;
  }
  *x += glyph.k;
}

K_raster_point_type text_origin() {
  // The pixel of the text position, clamped so that advancing the pen stays defined.
  return pixel_of(g.x_char, g.y_char);
}

}  // namespace

// Also clears initialized_already, so the next ginit runs its one-time part again. Pointers
// obtained from K_get_back_buffer are no longer valid after this.
void initialize_K_graphics_library() {
  g = {};
  // Clearing g left the scale at 0.
  g.interface_scale = 1;
  back_buffer = {};
  recording = {};
}

void K_set_interface_scale(int scale) { g.interface_scale = std::clamp(scale, 1, K_MAX_INTERFACE_SCALE); }
int K_interface_scale() { return scale(); }

// Takes a fraction of the opening window's width and returns the fraction of the present window
// that covers s times as many pixels. At scale 2 in a window twice as wide as the opening one, the
// result equals the argument. At scale 1 the fraction is returned unchanged.
double K_interface_margin_x(double fraction) {
  const int s = scale();
  // The second test keeps a window without width from causing a division by zero.
  if (s == 1 || g.window.size.x <= 0.0f) return fraction;
  return fraction * K_OPENING_WINDOW_WIDTH * s / g.window.size.x;
}

double K_interface_margin_y(double fraction) {
  const int s = scale();
  if (s == 1 || g.window.size.y <= 0.0f) return fraction;
  return fraction * K_OPENING_WINDOW_HEIGHT * s / g.window.size.y;
}

// A point that grows with the interface: above scale 1 it is a square of side s that extends right
// and down from the point's pixel.
void K_scaled_point(double x, double y) {
  const int s = scale();
  if (s == 1) {
    pnt2(x, y);
    return;
  }
  const K_raster_point_type p = pixel_of(x, y);
  target_fill_rectangle(p.x, p.y, p.x + s, p.y + s, g.current_pen);
  // Both pen positions go to the point's own pixel, unlike pnt2, which leaves current_point one
  // pixel to its right.
  g.current_point = p;
  g.graphics_cursor = {static_cast<float>(p.x), static_cast<float>(p.y)};
}

K_back_buffer_type K_get_back_buffer() {
  if (back_buffer.pixels.empty()) return {nullptr, 0, 0, 0};
  // Here the row length is in bytes, two for each pixel, while back_buffer_image gives it in
  // pixels.
  return {back_buffer.pixels.data(), back_buffer.width, back_buffer.height, back_buffer.width * static_cast<int>(sizeof(uint16_t))};
}

// The first call builds the buffer, the tables and the colours. Later calls only make the buffer
// the target again, take over the window's size and reset the view in force; they do not
// reallocate the buffer.
void ginit(const K_window_type& window) {
  if (!g.initialized_already) {
    g.wave_clock = 0;
    K_set_up_back_buffer(window);
    // Points of a unit circle in steps of a sixteenth of a turn. With the sine in x and the cosine
    // in y, point 0 is at the top (0, 1) and point 4 at the right, near (1, 0).
    for (int i = 0; i < CIRCLE_POINTS; i++) {
      g.circle_x[i] = static_cast<float>(std::sin(i * 0.0625 * 6.2831852));
      g.circle_y[i] = static_cast<float>(std::cos(i * 0.0625 * 6.2831852));
    }
    // The order matters: the second grey ramp passes over entry 44 again, so
    // its stored triple ends grey 0 while it still draws lavender.
    mapcolor(PALETTE_BLACK, 0, 0, 0);
    mapcolor(PALETTE_WHITE, 255, 255, 255);
    mapcolor(PALETTE_RED, 255, 0, 0);
    mapcolor(PALETTE_GREEN, 0, 255, 0);
    mapcolor(PALETTE_BLUE, 0, 0, 255);
    mapcolor(PALETTE_CYAN, 0, 255, 255);
    mapcolor(PALETTE_MAGENTA, 255, 0, 255);
    mapcolor(PALETTE_YELLOW, 255, 255, 0);
    mapcolor(PALETTE_ORANGE, 255, 150, 0);
    mapcolor(PALETTE_PURPLE, 180, 50, 230);
    mapcolor(PALETTE_BROWN, 100, 60, 40);
    mapcolor(PALETTE_TAN, 170, 150, 120);
    mapcolor(PALETTE_WATER, 50, 80, 100);
    mapcolor(PALETTE_DEEP_WATER, 40, 60, 70);
    mapcolor(PALETTE_LIGHT_WATER, 50, 120, 140);
    mapcolor(PALETTE_SELECTION, 70, 140, 160);
    mapcolor(PALETTE_PALE_BLUE, 180, 180, 255);
    mapcolor(PALETTE_SKY, 180, 200, 255);
    mapcolor(PALETTE_SLATE, 60, 100, 120);
    mapcolor(PALETTE_DARK_GREEN, 50, 100, 10);
    mapcolor(PALETTE_BRIGHT_GREEN, 100, 255, 50);
    mapcolor(PALETTE_OLIVE, 190, 170, 70);
    mapcolor(PALETTE_PINK, 255, 170, 170);
    mapcolor(PALETTE_LAVENDER, 180, 160, 210);
    mapcolor(PALETTE_FIRST_PART, 200, 60, 60);
    mapcolor(PALETTE_FIRST_PART + 1, 200, 140, 60);
    mapcolor(PALETTE_FIRST_PART + 2, 200, 200, 60);
    mapcolor(PALETTE_FOOD, 60, 200, 60);
    mapcolor(PALETTE_FIRST_PART + 4, 100, 140, 255);
    mapcolor(PALETTE_FIRST_PART + 5, 140, 100, 240);
    mapcolor(PALETTE_FIRST_PALE_PART, 200, 100, 100);
    mapcolor(PALETTE_FIRST_PALE_PART + 1, 200, 150, 100);
    mapcolor(PALETTE_FIRST_PALE_PART + 2, 200, 200, 100);
    mapcolor(PALETTE_FIRST_PALE_PART + 3, 100, 200, 100);
    mapcolor(PALETTE_FIRST_PALE_PART + 4, 100, 150, 200);
    mapcolor(PALETTE_FIRST_PALE_PART + 5, 150, 100, 200);
    // A step of 31.875, truncated: the entry 3 past the first gets grey 95.
    for (int i = PALETTE_GREY_0; i <= PALETTE_GREY_255; i++) {
      const int grey = static_cast<int>((i - PALETTE_GREY_0) * 0.125 * 255);
      mapcolor(i, grey, grey, grey);
    }
    for (int i = PALETTE_LAVENDER; i < K_NUM_COLORS; i++) {
      // Multiplying before the integer division keeps the steps: 100 entries up, 25500 / 211 gives
      // 120, whereas 100 / 211 alone would be 0.
      const int grey = (i - PALETTE_LAVENDER) * 255 / 211;
      mapcolor(i, grey, grey, grey);
    }
    K_initialize_math_tools();
    initialize_K_characters(g.character);
    // Follows the mapcolor calls because color copies the entry's pixel at once.
    color(0);
    g.view = 0;
    g.line_width = 0.0f;
    g.text_size = 10.0f;
    g.graphics_cursor = {0.0f, 0.0f};
    g.initialized_already = 1;
  }
  g.buffer_is_target = true;
  set_window_size(window.width, window.height);
  ortho2(0.0, window.width, 0.0, window.height);
}

// Negative sizes count as 0 and leave the buffer empty, which then yields a null image. Every
// pixel is set to 0, so the old picture is lost. The window's size in g is not touched;
// resize_viewport sets that.
void K_set_up_back_buffer(const K_window_type& window) {
  back_buffer.width = std::max(window.width, 0);
  back_buffer.height = std::max(window.height, 0);
  // The factors are widened before they are multiplied, so a large window does not overflow int.
  back_buffer.pixels.assign(static_cast<size_t>(back_buffer.width) * static_cast<size_t>(back_buffer.height), 0);
}

// Neither reallocates the buffer nor changes a view: the same world edges are simply spread over
// the new size.
void resize_viewport(const K_window_type& window) {
  set_window_size(window.width, window.height);
  g.buffer_is_target = true;
}

void set_window_size(int width, int height) {
  g.window.size.x = static_cast<float>(width);
  g.window.size.y = static_cast<float>(height);
  g.window.aspect_ratio = g.window.size.x / g.window.size.y;
  // Divided out instead of copied from the height, so that it rounds exactly as the same quotient
  // does in pixel_of_pond_point.
  g.window.size.x_over_aspect_ratio = g.window.size.x / g.window.aspect_ratio;
}

void get_graphics_window_size(int* width, int* height) {
  *width = K_raster_coordinate(g.window.size.x);
  *height = K_raster_coordinate(g.window.size.y);
}

void swapbuffers(const K_window_type& window) {
  (void)window;  // the host's presenter knows its window
  const K_host_services_type& host = K_host_services();
  // Shows the back buffer as it stands. A recorded picture appears only if K_replay_recording has
  // written it there first.
  if (host.present != nullptr) host.present(K_get_back_buffer());
}

// Frees the entries for new pixels: the next mapcolor of an index fixes its pixel afresh. The
// stored triples, the current pen and the back buffer stay.
void gexit() {
  for (int i = 0; i < K_NUM_COLORS; i++) {
    g.pen[i] = 0;
    g.pen_initialized[i] = 0;
  }
}

void mapcolor(int index, int red, int green, int blue) {
  K_ASSERT(index >= 0);
  K_ASSERT(index <= 255);
  g.colormap[index][0] = red;
  g.colormap[index][1] = green;
  g.colormap[index][2] = blue;
  // A later call changes only the stored triple. Lavender, mapped first as 180, 160, 210, keeps
  // the pixel 23194 after the grey ramp has set its triple to 0.
  if (!g.pen_initialized[index]) {
    g.pen[index] = rgb555(red, green, blue);
    g.pen_initialized[index] = 1;
  }
}

void color(int index) {
  K_ASSERT(index >= 0);
  K_ASSERT(index <= 255);
  g.current_pen = g.pen[index];
}

void K_get_colormap_entry(int index, int* red, int* green, int* blue) {
  K_ASSERT(index >= 0);
  K_ASSERT(index <= 255);
  *red = g.colormap[index][0];
  *green = g.colormap[index][1];
  *blue = g.colormap[index][2];
}

// What the entry really draws with, which need not match the triple from K_get_colormap_entry.
uint16_t K_color_pixel(int index) {
  K_ASSERT(index >= 0);
  K_ASSERT(index <= 255);
  return g.pen[index];
}

// Changes only the view in force. Equal edges give an infinite reciprocal; the resulting pixel
// coordinates are kept defined by K_raster_coordinate.
void ortho2(double left, double right, double bottom, double top) {
  world_view_type& v = g.world_view[g.view];
  v.left = static_cast<float>(left);
  v.right = static_cast<float>(right);
  v.bottom = static_cast<float>(bottom);
  v.top = static_cast<float>(top);
  v.width = v.right - v.left;
  v.height = v.top - v.bottom;
  v.one_over_width = 1.0f / v.width;
  v.one_over_height = 1.0f / v.height;
}

// The new level is not a copy of the old one: it holds the edges it had when last used, or zeros.
// Call ortho2 before drawing in it.
void pushmatrix() {
  K_ASSERT_TEXT(g.view + 1 < MAX_WORLD_VIEWS, "view < MAX_WORLD_VIEWS");
  g.view++;
}

void popmatrix() {
  K_ASSERT_TEXT(g.view - 1 > -1, "view > -1");
  g.view--;
}

// A snapshot by value: later calls of ortho2 or set_window_size do not reach a camera already
// handed out.
K_camera_type K_get_camera() {
  const world_view_type& v = g.world_view[g.view];
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  return {width, height, v.left, v.right, v.bottom, v.top};
}

void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y) {
  // In a window of 800 by 600 with a view from 0 to 1, pixel (300, 150) gives x 300/800 * 800/600
  // = 0.5 and y 1 - 150/600 = 0.75.
  const vector_2D_type p = pond_point_of_pixel(K_get_camera(), screen_x, screen_y);
  *world_x = p.x;
  *world_y = p.y;
}

void map_world_coordinate_to_screen_coordinate(double world_x, double world_y, int* screen_x, int* screen_y) {
  const K_pixel_type p = pixel_of_pond_point(K_get_camera(), world_x, world_y);
  *screen_x = p.x;
  *screen_y = p.y;
}

void move2(double x, double y) {
  const K_raster_point_type p = pixel_of(x, y);
  g.graphics_cursor = {static_cast<float>(p.x), static_cast<float>(p.y)};
  g.current_point = p;
}

// Lines thinner than 2 are single strokes; wider ones are a bundle of parallel strokes, each
// displaced by one pixel.
void draw2(double x, double y) {
  const K_raster_point_type end = pixel_of(x, y);
  if (g.line_width < 2.0f) {
    line_to(end);
  } else {
    // Taken from graphics_cursor because the bundle moves current_point with each stroke.
    const K_raster_point_type start{static_cast<int>(g.graphics_cursor.x), static_cast<int>(g.graphics_cursor.y)};
    // The bundle is spread across the line's main direction: a mostly horizontal line is shifted
    // in y, any other in x. A line at exactly 45 degrees is shifted in x.
    const bool mostly_horizontal = std::llabs(static_cast<int64_t>(end.x) - start.x) >
                                   std::llabs(static_cast<int64_t>(end.y) - start.y);
    const double half_width = g.line_width * 0.5;
    // Truncation toward zero sets the first shift: width 3 gives -1, 0, 1 and width 4 gives -2,
    // -1, 0, 1. A NaN width draws nothing, as the comparison fails at once.
    for (int64_t i = truncate_width(-half_width); i < half_width; i++) {
      const int shift = static_cast<int>(i);
      const int sx = mostly_horizontal ? 0 : shift;
      const int sy = mostly_horizontal ? shift : 0;
      g.current_point = {start.x + sx, start.y + sy};
      line_to({end.x + sx, end.y + sy});
    }
  }
  // The unshifted end, so the next wide line starts on the centre line and not at the edge of this
  // bundle.
  g.graphics_cursor = {static_cast<float>(end.x), static_cast<float>(end.y)};
}

void linewidth(float width) { g.line_width = width; }

void pnt2(double x, double y) {
  const K_raster_point_type p = pixel_of(x, y);
  g.current_point = p;
  // A stroke leaves out its end pixel, so one that is a pixel long lights just the point itself.
  line_to({p.x + 1, p.y});
  g.graphics_cursor = {static_cast<float>(p.x), static_cast<float>(p.y)};
}

void big_pnt2(double x, double y) {
  const K_raster_point_type p = pixel_of(x, y);
  g.current_point = p;
  // The four strokes go round a square, and each lights its own start: together they fill two by
  // two pixels.
  line_to({p.x + 1, p.y});
  line_to({p.x + 1, p.y + 1});
  line_to({p.x, p.y + 1});
  line_to(p);
  g.graphics_cursor = {static_cast<float>(p.x), static_cast<float>(p.y)};
}

// A closed chain of draw2 lines, so it follows the line width; the last call returns to the first
// point.
void circ(double x, double y, double radius) {
  move2(x + radius * g.circle_x[0], y + radius * g.circle_y[0]);
  for (int i = 1; i < CIRCLE_POINTS; i++) draw2(x + radius * g.circle_x[i], y + radius * g.circle_y[i]);
  draw2(x + radius * g.circle_x[0], y + radius * g.circle_y[0]);
}

void circf(double x, double y, double radius) {
  const K_raster_point_type a = pixel_of(x - radius, y - radius);
  const K_raster_point_type b = pixel_of(x + radius, y + radius);
  target_ellipse(a.x, a.y, b.x, b.y, g.current_pen, g.current_pen);
}

void rect(double x1, double y1, double x2, double y2) {
  move2(x1, y1);
  draw2(x2, y1);
  draw2(x2, y2);
  draw2(x1, y2);
  draw2(x1, y1);
}

void rectf(double x1, double y1, double x2, double y2) {
  const K_raster_point_type a = pixel_of(x1, y1);
  const K_raster_point_type b = pixel_of(x2, y2);
  target_fill_rectangle(a.x, a.y, b.x, b.y, g.current_pen);
}

void polygon(const vector_2D_type* points, int n) {
  K_ASSERT(n <= MAX_POLYGON_POINTS);  // the staging area holds 30 points
  if (n < 1) return;
  // One staging array serves every polygon; its contents are used or copied before the call
  // returns.
  for (int i = 0; i < n; i++) g.polygon_point[i] = pixel_of(points[i].x, points[i].y);
  target_polygon(g.polygon_point, n, g.current_pen, g.current_pen);
}

// On every path the outline's colour is left as the current pen, even when there are no points.
void outlined_polygon(const vector_2D_type* points, int n, int outline_index) {
  K_ASSERT(n <= MAX_POLYGON_POINTS);
  if (n < 1) {
    color(outline_index);
    return;
  }
  if (g.line_width >= 2.0f) {  // the outline is a bundle of lines: drawn as the calls would
    polygon(points, n);
    color(outline_index);
    move2(points[0].x, points[0].y);
    for (int i = 1; i < n; i++) draw2(points[i].x, points[i].y);
    draw2(points[0].x, points[0].y);
    return;
  }
  // One-pixel outlines are the polygon's own edges: drawn once in the outline's
  // colour instead of in the fill's and again over it.
  for (int i = 0; i < n; i++) g.polygon_point[i] = pixel_of(points[i].x, points[i].y);
  // Saved first, since color replaces the current pen.
  const uint16_t fill = g.current_pen;
  color(outline_index);
  target_polygon(g.polygon_point, n, fill, g.current_pen);
  // Leaves the pen at the first point, where the closing line of a separately drawn outline would
  // end.
  g.current_point = g.polygon_point[0];
  g.graphics_cursor = {static_cast<float>(g.current_point.x), static_cast<float>(g.current_point.y)};
}

void clear() {
  target_fill_rectangle(0, 0, K_raster_coordinate(g.window.size.x), K_raster_coordinate(g.window.size.y),
                        g.current_pen);
}

void K_line(double x1, double y1, double x2, double y2) {
  move2(x1, y1);
  draw2(x2, y2);
}

// Drawing a string does not move this position, so two charstr calls without a cmov2 between them
// start at the same place.
void cmov2(double x, double y) {
  g.x_char = static_cast<float>(x);
  g.y_char = static_cast<float>(y);
}

void char_size(double size) { g.text_size = static_cast<float>(size); }

void charstr(const char* string) {
  const K_raster_point_type origin = text_origin();
  int x = origin.x;
  for (const char* s = string; *s != '\0'; s++) show_K_character(*s, &x, origin.y);
}

void K_text_at(double x, double y, const char* string) {
  cmov2(x, y);
  charstr(string);
}

void wavy_charstr(const char* string, float amplitude, float frequency) {
  const K_raster_point_type origin = text_origin();
  int x = origin.x;
  for (const char* s = string; *s != '\0'; s++) show_wavy_K_character(*s, &x, origin.y, frequency, amplitude);
}

void show_K_character(int c, int* x, int y) { draw_glyph(c, x, y, 0, 0); }

// Counts with the rule of draw_glyph, so codes outside the table add nothing. "Hi" is 12 + 5 = 17
// pixels at scale 1 and 34 at scale 2.
int K_string_width(const char* string) {
  int width = 0;
  for (const char* s = string; *s != '\0'; s++) {
    const int c = *s;
    if (c >= 0 && c < K_NUM_CHARACTERS) width += g.character[c].k;
  }
  return width * scale();
}

void show_wavy_K_character(int c, int* x, int y, float frequency, float amplitude) {
  if (c < 0 || c >= K_NUM_CHARACTERS) return;
  // One tick for each character, drawn or recorded, so the same text has another phase in the next
  // frame. Replaying a list does not tick.
  g.wave_clock += 1;
  // After a character with an advance of 12, the next one is 12 * 6 + 1 = 73 steps further along
  // the wave, times the frequency.
  const double r = (static_cast<double>(*x) * 6.0 + g.wave_clock + static_cast<double>(y) * 5.0) * frequency;
  const double s = K_fast_sine(r);
  // The sideways swing is half the vertical one: amplitude 4 at the crest shifts a glyph by 2 and
  // 4 pixels, before any interface scale.
  const int dx = K_raster_coordinate(s * amplitude * 0.5);
  const int dy = K_raster_coordinate(s * amplitude);
  draw_glyph(c, x, y, dx, dy);
}

void K_start_recording() {
  recording.on = true;
  // Remembered now because the replay has to behave as direct drawing would have at this moment,
  // even if the buffer becomes the target later.
  recording.into_back_buffer = g.buffer_is_target;
  K_clear_display_list(&recording.list);
}

// The list stays as it is and can be replayed repeatedly until the next K_start_recording empties
// it.
void K_stop_recording() { recording.on = false; }
bool K_recording() { return recording.on; }
// Refers to the live list, so the next recording changes what the caller sees.
const K_display_list_type& K_recorded_display_list() { return recording.list; }

void K_replay_recording() {
  if (!recording.into_back_buffer) return;  // drawn directly, it would have written nothing
  // Writes to the buffer as it is now, with pixel coordinates worked out while recording; after a
  // resize the picture has to be recorded again to fit. The pen, the cursor and the view are not
  // moved.
  K_replay_display_list(recording.list, back_buffer_image());
}

uint32_t K_get_wave_clock() { return g.wave_clock; }
float K_get_text_size() { return g.text_size; }
vector_2D_type K_get_graphics_cursor() { return g.graphics_cursor; }
int K_get_view_depth() { return g.view; }
