// The raster layer under the drawing library. Invariants: every write goes
// through a bounds check against the image (or a range already clipped to
// it), except the steps a short line takes past its end, which write to a
// spare pixel of its own; coordinates are clamped to
// +-K_RASTER_COORDINATE_LIMIT first, so all integer arithmetic fits in 64
// bits and loops never run past the image.
#include "kit/K_raster.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace {

int clamp_coordinate(int v) { return std::clamp(v, -K_RASTER_COORDINATE_LIMIT, K_RASTER_COORDINATE_LIMIT); }

int64_t floor_divide(int64_t numerator, int64_t denominator) {  // denominator > 0
  int64_t q = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) q--;
  return q;
}

using eight_pixels_type = uint16_t __attribute__((vector_size(16)));

// Writes count pixels from `to`: the first and last eight (overlapping in a
// run of up to sixteen), the eight after and before those (up to thirty-two),
// then eight at a time between; a short run as two overlapping stores of four
// or two.
inline __attribute__((always_inline)) void fill_pixels(uint16_t* to, int count, uint16_t pixel) {
  if (count >= 8) {
    eight_pixels_type eight;
    for (int i = 0; i < 8; i++) eight[i] = pixel;
    std::memcpy(to, &eight, sizeof eight);
    std::memcpy(to + count - 8, &eight, sizeof eight);
    if (count > 16) {
      std::memcpy(to + 8, &eight, sizeof eight);
      std::memcpy(to + count - 16, &eight, sizeof eight);
      for (int i = 16; i < count - 16; i += 8) std::memcpy(to + i, &eight, sizeof eight);
    }
  } else if (count >= 4) {
    const uint64_t four = pixel * uint64_t{0x0001000100010001};
    std::memcpy(to, &four, sizeof four);
    std::memcpy(to + count - 4, &four, sizeof four);
  } else if (count >= 2) {
    const uint32_t two = pixel * uint32_t{0x00010001};
    std::memcpy(to, &two, sizeof two);
    std::memcpy(to + count - 2, &two, sizeof two);
  } else if (count == 1) {
    to[0] = pixel;
  }
}

int32_t floor_divide_32(int32_t numerator, int32_t denominator) {  // denominator > 0
  int32_t q = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) q--;
  return q;
}

void fill_span(const K_raster_image_type& image, int y, int x_begin, int x_end, uint16_t pixel) {
  if (y < 0 || y >= image.height) return;
  x_begin = std::max(x_begin, 0);
  x_end = std::min(x_end, image.width);
  if (x_begin >= x_end) return;
  fill_pixels(image.pixels + static_cast<int64_t>(y) * image.pitch_in_pixels + x_begin, x_end - x_begin, pixel);
}

// Pixels whose centres lie inside the ellipse on row y, as [begin, end) within the box.
struct span_type {
  int begin;
  int end;
};

struct ellipse_box_type {
  int left, top, right, bottom;
  double centre_x, centre_y, radius_x, radius_y;
};

span_type ellipse_span(const ellipse_box_type& e, int y) {
  if (y < e.top || y >= e.bottom) return {0, 0};
  const double dy = (y + 0.5 - e.centre_y) / e.radius_y;
  const double t = 1.0 - dy * dy;
  if (t < 0.0) return {0, 0};
  const double half = e.radius_x * std::sqrt(t);
  int begin = static_cast<int>(std::ceil(e.centre_x - half - 0.5));
  int end = static_cast<int>(std::floor(e.centre_x + half - 0.5)) + 1;
  begin = std::max(begin, e.left);
  end = std::min(end, e.right);
  if (begin >= end) return {0, 0};
  return {begin, end};
}

// The same as static_cast<int>(std::ceil(v)) for |v| < 2^31, without the
// library call: truncation moves up by one where it went down.
int ceiling(double v) {
  const int t = static_cast<int>(v);
  return t + (static_cast<double>(t) < v);
}

// 1.0 / k for short lengths, read instead of divided: a division's wait
// would hold up every edge and line set up after it. The same doubles as
// the division gives, so nothing drawn depends on which was used.
constexpr int RECIPROCALS = 1024;
constexpr std::array<double, RECIPROCALS> reciprocal_table = [] {
  std::array<double, RECIPROCALS> table{};
  for (int k = 1; k < RECIPROCALS; k++) table[k] = 1.0 / k;
  return table;
}();

// 1.0 / k for k > 0.
double reciprocal(int k) { return k < RECIPROCALS ? reciprocal_table[k] : 1.0 / k; }

// Edges whose points all lie within this bound take their crossings from
// exact integer steps: the exact crossing minus one half is a fraction with a
// denominator of at most 2^15, so unless it is a whole number it lies further from
// one than the few units in the last place by which the floating-point
// formula can stray, and both round up to the same pixel.
constexpr int EXACT_STEP_LIMIT = 1 << 13;

// An edge crosses the centres of rows [first_row, end_row). Its crossing on a
// row is worked out from its start point exactly as the edge runs, so the
// rounding, and with it every pixel, does not depend on the walk order.
struct polygon_edge_type {
  int first_row;
  int end_row;
  double start_x, start_y, delta_x, delta_y;
  // On the current row the crossing minus one half is (quotient + remainder /
  // denominator) exactly, 0 <= remainder < denominator; each row adds the step.
  // Within the exact-step bound every term fits 32 bits.
  int32_t quotient, remainder, denominator, step_quotient, step_remainder;
};

// The first pixel at or right of the crossing: the pixel whose centre is not left of it.
template <typename edge_type>
int crossing_pixel(const edge_type& e, int y) {
  const double t = (y + 0.5 - e.start_y) / e.delta_y;
  return ceiling(e.start_x + t * e.delta_x - 0.5);
}

polygon_edge_type make_edge(const K_raster_point_type& a, const K_raster_point_type& b, int top, int end,
                            bool exact_steps) {
  polygon_edge_type e{top, end, static_cast<double>(a.x), static_cast<double>(a.y),
                      static_cast<double>(b.x) - a.x, static_cast<double>(b.y) - a.y, 0, 0, 0, 0, 0};
  if (exact_steps) {
    // crossing - 1/2 = ((2 ax - 1) dy + (2 y + 1 - 2 ay) dx) / (2 dy)
    const int64_t dx = static_cast<int64_t>(b.x) - a.x;
    const int64_t dy = static_cast<int64_t>(b.y) - a.y;
    const int64_t sign = dy > 0 ? 1 : -1;
    const int64_t numerator = sign * ((2 * static_cast<int64_t>(a.x) - 1) * dy + (2 * static_cast<int64_t>(top) + 1 - 2 * static_cast<int64_t>(a.y)) * dx);
    const int64_t step = sign * 2 * dx;
    const int32_t denominator = static_cast<int32_t>(sign * 2 * dy);
    e.denominator = denominator;
    e.quotient = floor_divide_32(static_cast<int32_t>(numerator), denominator);
    e.remainder = static_cast<int32_t>(numerator - int64_t{e.quotient} * denominator);
    // A steep edge moves less than a pixel a row: no division for its step.
    e.step_quotient = step >= 0 && step < denominator    ? 0
                      : step < 0 && step >= -denominator ? -1
                                                         : floor_divide_32(static_cast<int32_t>(step), denominator);
    e.step_remainder = static_cast<int32_t>(step - int64_t{e.step_quotient} * denominator);
  }
  return e;
}

// The crossing's pixel on row y, then one row on; rows must be visited in order from first_row.
template <bool exact_steps>
inline __attribute__((always_inline)) int next_crossing(polygon_edge_type* e, int y) {
  if (!exact_steps) return crossing_pixel(*e, y);
  // A whole number: the floating-point formula decides which side it rounds to.
  const int x = __builtin_expect(e->remainder != 0, 1) ? e->quotient + 1 : crossing_pixel(*e, y);
  const int32_t remainder = e->remainder + e->step_remainder;
  const int32_t carry = remainder >= e->denominator;
  e->remainder = remainder - (e->denominator & -carry);
  e->quotient += e->step_quotient + carry;
  return x;
}

// An edge of a path that crosses each row twice, stepped in 32.32 fixed
// point. Within the exact-step bound the crossing minus one half is a
// multiple of 1/D, D = 2|dy| <= 2^15. position holds 2^32 times (the crossing
// minus one half plus 1/(2D)) to within |dy| + 2 units, less than a quarter of
// 2^32/D: so its whole part is that of the crossing minus one half, and its
// fraction falls below 2^32/D exactly where the crossing minus one half is a
// whole number (where the floating-point formula decides).
struct side_edge_type {
  int first_row;
  int end_row;
  int64_t position;       // on the current row
  int64_t step;           // per row
  uint32_t whole_below;   // 2^32 / D
  double start_x, start_y, delta_x, delta_y;
};

// Sets *e up in place: a record built aside and copied in would be written
// in halves and read back whole, which the processor cannot forward.
inline __attribute__((always_inline)) void make_side_edge(side_edge_type* e, const K_raster_point_type& a,
                                                          const K_raster_point_type& b, int top, int end,
                                                          bool exact_steps) {
  e->first_row = top;
  e->end_row = end;
  e->start_x = a.x;
  e->start_y = a.y;
  e->delta_x = static_cast<double>(b.x) - a.x;
  e->delta_y = static_cast<double>(b.y) - a.y;
  e->position = 0;  // stepped but unread without exact steps
  e->step = 0;
  e->whole_below = 0;
  if (exact_steps) {
    constexpr double ONE = 4294967296.0;  // 2^32
    const int dy = b.y - a.y;
    const double per_dy = dy > 0 ? reciprocal(dy) : -reciprocal(-dy);
    const double per_row = e->delta_x * per_dy;
    const double half_grid = 0.25 * std::abs(per_dy);  // 1/(2D)
    // Each term is off by far less than a unit; truncation adds less than one.
    e->position = static_cast<int64_t>((e->start_x - 0.5 + (top + 0.5 - e->start_y) * per_row + half_grid) * ONE);
    e->step = static_cast<int64_t>(per_row * ONE);
    e->whole_below = static_cast<uint32_t>(half_grid * 2.0 * ONE);
  }
}

// The crossing's pixel on row y, from the position on that row.
template <bool exact_steps>
inline __attribute__((always_inline)) int side_crossing(const side_edge_type& e, int64_t position, int y) {
  if (!exact_steps || __builtin_expect(static_cast<uint32_t>(position) < e.whole_below, 0)) return crossing_pixel(e, y);
  return static_cast<int>(position >> 32) + 1;
}

// Rows [y, end_row) of a two-sided fill, one span a row between the current
// edges of the two sides, each side's position in a register while its edge
// lasts. The left side's edges run forward from `left`, the right side's
// backward from `right`. Clipped to the image only when the path reaches past its left or
// right edge.
template <bool exact_steps, bool clip>
void fill_between_sides(const K_raster_image_type& image, side_edge_type* left, side_edge_type* right, int y,
                        int end_row, uint16_t pixel) {
  const int64_t pitch = image.pitch_in_pixels;
  const int width = image.width;
  uint16_t* row = image.pixels + y * pitch;
  for (;;) {
    const int stop = std::min(left->end_row, right->end_row);
    int64_t left_position = left->position;
    int64_t right_position = right->position;
    for (; y < stop; y++, row += pitch, left_position += left->step, right_position += right->step) {
      const int a = side_crossing<exact_steps>(*left, left_position, y);
      const int b = side_crossing<exact_steps>(*right, right_position, y);
      int begin = std::min(a, b);
      int end = std::max(a, b);
      if (clip) {
        begin = std::max(begin, 0);
        end = std::min(end, width);
      }
      if (begin < end) fill_pixels(row + begin, end - begin, pixel);
    }
    left->position = left_position;
    right->position = right_position;
    if (y >= end_row) return;
    left += left->end_row <= y;
    right -= right->end_row <= y;
  }
}

// The fill of a path that crosses each row twice: the edges going down and
// the edges going up each cover the rows once, in order, so every row is one
// span between the current edge of each side, with no sorting.
// Walked from a topmost point (top_point) such a path goes down once, then up
// once; false, with nothing drawn, for a path that turns down again.
template <bool exact_steps>
bool fill_two_sided_rows(const K_raster_image_type& image, const K_raster_point_type* p, int n, int top_point,
                         int first_row, int last_row, bool clip, uint16_t pixel) {
  // The edges going down come in the order of their rows, those going up in
  // reverse (and are taken from the last).
  side_edge_type down[K_RASTER_MAX_POLYGON_POINTS];
  side_edge_type up[K_RASTER_MAX_POLYGON_POINTS];
  int num_down = 0;
  int num_up = 0;
  bool going_up = false;
  for (int k = 0, i = top_point; k < n; k++, i = i + 1 == n ? 0 : i + 1) {
    const K_raster_point_type& a = p[i];
    const K_raster_point_type& b = p[i + 1 == n ? 0 : i + 1];
    if (a.y == b.y) continue;
    const bool going_down = a.y < b.y;
    if (going_down && going_up) return false;
    going_up = !going_down;
    const int top = std::max(std::min(a.y, b.y), first_row);
    const int end = std::min(std::max(a.y, b.y), last_row + 1);
    if (top >= end) continue;
    if (going_down) {
      make_side_edge(&down[num_down++], a, b, top, end, exact_steps);
    } else {
      make_side_edge(&up[num_up++], a, b, top, end, exact_steps);
    }
  }
  if (num_down == 0 || num_up == 0) return true;
  // Both sides cover the same rows: from the path's top to its bottom, clipped.
  const int end_row = down[num_down - 1].end_row;
  if (clip) {
    fill_between_sides<exact_steps, true>(image, down, up + num_up - 1, down[0].first_row, end_row, pixel);
  } else {
    fill_between_sides<exact_steps, false>(image, down, up + num_up - 1, down[0].first_row, end_row, pixel);
  }
  return true;
}

// Even-odd fill sampled at pixel centres, rows first_row..last_row (inside the
// image): only the edges that span a row are visited on it, and each pair of
// sorted crossings becomes one span.
template <bool exact_steps>
void fill_polygon_rows(const K_raster_image_type& image, const K_raster_point_type* p, int n, int first_row,
                       int last_row, uint16_t pixel) {
  polygon_edge_type edge[K_RASTER_MAX_POLYGON_POINTS];
  int num_edges = 0;
  for (int i = 0; i < n; i++) {
    const K_raster_point_type& a = p[i];
    const K_raster_point_type& b = p[i + 1 == n ? 0 : i + 1];
    if (a.y == b.y) continue;
    // Row y's centre y + 0.5 lies between integer ends exactly when min <= y < max.
    const int top = std::max(std::min(a.y, b.y), first_row);
    const int end = std::min(std::max(a.y, b.y), last_row + 1);
    if (top >= end) continue;
    // Kept in order of first row, so the active ones are found by a moving start.
    int k = num_edges++;
    for (; k > 0 && edge[k - 1].first_row > top; k--) edge[k] = edge[k - 1];
    edge[k] = make_edge(a, b, top, end, exact_steps);
  }

  int active[K_RASTER_MAX_POLYGON_POINTS];
  int num_active = 0;
  int next_edge = 0;
  uint16_t* row = image.pixels + static_cast<int64_t>(first_row) * image.pitch_in_pixels;
  for (int y = first_row; y <= last_row; y++, row += image.pitch_in_pixels) {
    int kept = 0;
    for (int i = 0; i < num_active; i++) {
      if (edge[active[i]].end_row > y) active[kept++] = active[i];
    }
    num_active = kept;
    while (next_edge < num_edges && edge[next_edge].first_row <= y) active[num_active++] = next_edge++;
    if (num_active == 0 && next_edge == num_edges) break;

    // Rounding up is monotonic, so sorting the pixels equals sorting the crossings.
    int crossing[K_RASTER_MAX_POLYGON_POINTS];
    for (int i = 0; i < num_active; i++) {
      const int x = next_crossing<exact_steps>(&edge[active[i]], y);
      int k = i;
      for (; k > 0 && crossing[k - 1] > x; k--) crossing[k] = crossing[k - 1];
      crossing[k] = x;
    }
    for (int i = 0; i + 1 < num_active; i += 2) {
      const int begin = std::max(crossing[i], 0);
      const int end = std::min(crossing[i + 1], image.width);
      if (begin < end) fill_pixels(row + begin, end - begin, pixel);
    }
  }
}

}  // namespace

namespace {

// Lines inside the image shorter than this move their minor coordinate in
// 32.32 fixed point. After i steps the exact move is a multiple of
// 1/(2 length); the fixed-point one, started half of that higher, strays by
// less than length + 1 units, under half of 2^32 / (2 length): so its whole
// part is exact.
constexpr int FIXED_POINT_LINE_LIMIT = 1 << 15;

// 2^48 / k rounded up, for short lengths read instead of divided.
constexpr std::array<uint64_t, RECIPROCALS> line_reciprocal_table = [] {
  std::array<uint64_t, RECIPROCALS> table{};
  for (uint64_t k = 1; k < RECIPROCALS; k++) table[k] = ((uint64_t{1} << 48) + k - 1) / k;
  return table;
}();

// 2^48 / length rounded up, length > 0.
uint64_t line_reciprocal(int length) {
  const uint64_t k = static_cast<uint64_t>(length);
  return k < RECIPROCALS ? line_reciprocal_table[k] : ((uint64_t{1} << 48) + k - 1) / k;
}

// Step i writes at to + i major strides plus ((offset + i step) >> 32) minor strides.
inline __attribute__((always_inline)) void walk_line_inside(uint16_t* to, int64_t major_stride, int64_t minor_stride,
                                                            int length, int64_t offset, int64_t step, uint16_t pixel) {
  // A short line takes a fixed number of steps, those past its end writing
  // to a spare pixel: no branch on where the line ends.
  constexpr int SHORT_LINE = 16;
  if (length <= SHORT_LINE) {
    uint16_t spare[1];
    for (int k = 0; k < SHORT_LINE; k++) {
      const bool on = k < length;
      const int64_t index = k * major_stride + ((offset + k * step) >> 32) * minor_stride;
      (on ? to : spare)[on ? index : 0] = pixel;
    }
    return;
  }
  // Two steps a turn: the second's offset does not wait on the first's.
  int i = 0;
  for (; i + 1 < length; i += 2, to += 2 * major_stride, offset += 2 * step) {
    to[(offset >> 32) * minor_stride] = pixel;
    to[major_stride + ((offset + step) >> 32) * minor_stride] = pixel;
  }
  if (i < length) to[(offset >> 32) * minor_stride] = pixel;
}

// A line whose both ends lie inside the image: every pixel does (the minor
// coordinate stays between the ends'), so no step is checked or clipped.
// The same steps as the general walk from its start.
inline __attribute__((always_inline)) void line_inside(const K_raster_image_type& image, int x0, int y0, int x1,
                                                       int y1, uint16_t pixel) {
  const int dx = x1 - x0;
  const int dy = y1 - y0;
  const bool x_major = std::abs(dx) >= std::abs(dy);
  const int length = x_major ? std::abs(dx) : std::abs(dy);
  const int minor_delta = x_major ? dy : dx;
  const int pitch = image.pitch_in_pixels;
  // A line of one or two steps costs less in whole numbers than the set-up of fixed point.
  if (length >= 3 && length < FIXED_POINT_LINE_LIMIT) {
    // The move after i steps is (start + i * 2|minor_delta|) / (2 length) rounded
    // down, start = length, or length - 1 going back (halves toward the start).
    // With r = 2^48 / length rounded up, offset and step lie within one unit of
    // 2^32 (start + 1/2) / (2 length) and 2^32 |minor_delta| / length.
    const uint64_t r = line_reciprocal(length);
    const uint64_t start = minor_delta >= 0 ? length : length - 1;
    const int64_t offset = static_cast<int64_t>(((2 * start + 1) * r) >> 18);
    const int64_t step = static_cast<int64_t>((static_cast<uint64_t>(std::abs(minor_delta)) * r) >> 16);
    uint16_t* to = image.pixels + static_cast<int64_t>(y0) * pitch + x0;
    const int64_t major_stride = x_major ? (dx > 0 ? 1 : -1) : (dy > 0 ? pitch : -pitch);
    const int64_t minor_stride = (x_major ? pitch : 1) * (minor_delta >= 0 ? 1 : -1);
    walk_line_inside(to, major_stride, minor_stride, length, offset, step, pixel);
    return;
  }
  const int major_stride = x_major ? (dx > 0 ? 1 : -1) : (dy > 0 ? pitch : -pitch);
  const int minor_stride = (x_major ? pitch : 1) * (minor_delta >= 0 ? 1 : -1);
  const int denominator = 2 * length;
  const int increment = 2 * std::abs(minor_delta);  // at most the denominator
  // The minor coordinate of step i rounds i * d_minor / length to nearest,
  // halves away from the start's side as the general walk does.
  int progress = minor_delta >= 0 ? length : length - 1;
  uint16_t* to = image.pixels + static_cast<int64_t>(y0) * pitch + x0;
  for (int i = 0; i < length; i++) {
    *to = pixel;
    to += major_stride;
    progress += increment;
    const int moves = progress >= denominator ? 1 : 0;
    progress -= denominator & -moves;
    to += minor_stride & -moves;
  }
}

}  // namespace

void K_raster_line(const K_raster_image_type& image, int x0, int y0, int x1, int y1, uint16_t pixel) {
  if (image.pixels == nullptr) return;
  if (static_cast<unsigned>(x0) < static_cast<unsigned>(image.width) &&
      static_cast<unsigned>(x1) < static_cast<unsigned>(image.width) &&
      static_cast<unsigned>(y0) < static_cast<unsigned>(image.height) &&
      static_cast<unsigned>(y1) < static_cast<unsigned>(image.height)) {
    line_inside(image, x0, y0, x1, y1, pixel);
    return;
  }
  x0 = clamp_coordinate(x0);
  y0 = clamp_coordinate(y0);
  x1 = clamp_coordinate(x1);
  y1 = clamp_coordinate(y1);
  const int64_t dx = static_cast<int64_t>(x1) - x0;
  const int64_t dy = static_cast<int64_t>(y1) - y0;
  if (dx == 0 && dy == 0) return;

  // Step one pixel at a time along the major axis; the minor coordinate of
  // step i is the start's plus i * d_minor / length, rounded to nearest.
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major_start = x_major ? x0 : y0;
  const int64_t minor_start = x_major ? y0 : x0;
  const int64_t major_delta = x_major ? dx : dy;
  const int64_t minor_delta = x_major ? dy : dx;
  const int64_t major_size = x_major ? image.width : image.height;
  const int64_t minor_size = x_major ? image.height : image.width;
  const int64_t length = std::llabs(major_delta);
  const int64_t direction = major_delta > 0 ? 1 : -1;

  // Steps whose major coordinate falls inside the image; the end pixel (step length) is excluded.
  int64_t first = 0;
  int64_t last = length - 1;
  if (direction > 0) {
    first = std::max(first, -major_start);
    last = std::min(last, major_size - 1 - major_start);
  } else {
    first = std::max(first, major_start - (major_size - 1));
    last = std::min(last, major_start);
  }
  if (first > last) return;

  const int64_t denominator = 2 * length;
  const int64_t increment = 2 * minor_delta;
  const int64_t numerator = 2 * first * minor_delta + length;
  // A line that starts inside the image starts half a step in, without a division.
  int64_t quotient = first == 0 ? 0 : floor_divide(numerator, denominator);
  int64_t remainder = numerator - quotient * denominator;
  // Walk a pixel offset: one major stride per step, one minor stride when the
  // minor coordinate moves; the minor coordinate is checked against the image.
  const int64_t pitch = image.pitch_in_pixels;
  const int64_t major_stride = (x_major ? 1 : pitch) * direction;
  const int64_t minor_stride = x_major ? pitch : 1;
  int64_t minor = minor_start + quotient;
  const int64_t major = major_start + direction * first;
  int64_t offset = x_major ? minor * pitch + major : major * pitch + minor;
  // The minor coordinate only ever moves one way, so each step adds a whole
  // stride or nothing, chosen by a mask rather than a branch.
  const int64_t minor_direction = minor_delta >= 0 ? 1 : -1;
  const int64_t step_stride = minor_direction * minor_stride;
  const int64_t step_increment = minor_direction * increment;  // >= 0
  // Count the remainder toward the next minor step, from 0 up to denominator.
  int64_t progress = minor_direction > 0 ? remainder : denominator - 1 - remainder;
  uint16_t* const pixels = image.pixels;
  const uint64_t size = static_cast<uint64_t>(minor_size);
  // Two walks, over the even and the odd steps, each two steps at a time: the
  // two do not wait on each other. Two steps move the minor coordinate by
  // two_moves or one more (step_increment is at most the denominator).
  int64_t two_increment = 2 * step_increment;
  int64_t two_moves = 0;
  for (int k = 0; k < 2; k++) {
    const int64_t over = two_increment >= denominator ? 1 : 0;
    two_increment -= denominator & -over;
    two_moves += over;
  }
  const int64_t two_major_stride = 2 * major_stride;
  int64_t odd_progress = progress + step_increment;
  const int64_t odd_moves = odd_progress >= denominator ? 1 : 0;
  odd_progress -= denominator & -odd_moves;
  int64_t odd_minor = minor + (minor_direction & -odd_moves);
  int64_t odd_offset = offset + major_stride + (step_stride & -odd_moves);
  int64_t i = first;
  for (; i < last; i += 2) {
    if (static_cast<uint64_t>(minor) < size) pixels[offset] = pixel;
    if (static_cast<uint64_t>(odd_minor) < size) pixels[odd_offset] = pixel;
    progress += two_increment;
    const int64_t even_carry = progress >= denominator ? 1 : 0;
    progress -= denominator & -even_carry;
    minor += minor_direction * (two_moves + even_carry);
    offset += two_major_stride + step_stride * (two_moves + even_carry);
    odd_progress += two_increment;
    const int64_t odd_carry = odd_progress >= denominator ? 1 : 0;
    odd_progress -= denominator & -odd_carry;
    odd_minor += minor_direction * (two_moves + odd_carry);
    odd_offset += two_major_stride + step_stride * (two_moves + odd_carry);
  }
  if (i == last && static_cast<uint64_t>(minor) < size) pixels[offset] = pixel;
}

void K_raster_fill_rectangle(const K_raster_image_type& image, int x1, int y1, int x2, int y2, uint16_t pixel) {
  if (image.pixels == nullptr) return;
  const int left = std::max(std::min(x1, x2), 0);
  const int right = std::min(std::max(x1, x2), image.width);
  const int top = std::max(std::min(y1, y2), 0);
  const int bottom = std::min(std::max(y1, y2), image.height);
  for (int y = top; y < bottom; y++) fill_span(image, y, left, right, pixel);
}

void K_raster_ellipse(const K_raster_image_type& image, int left, int top, int right, int bottom,
                      uint16_t fill, uint16_t outline) {
  if (image.pixels == nullptr) return;
  ellipse_box_type e{};
  e.left = clamp_coordinate(std::min(left, right));
  e.right = clamp_coordinate(std::max(left, right));
  e.top = clamp_coordinate(std::min(top, bottom));
  e.bottom = clamp_coordinate(std::max(top, bottom));
  if (e.left == e.right || e.top == e.bottom) return;
  e.centre_x = (static_cast<double>(e.left) + e.right) * 0.5;
  e.centre_y = (static_cast<double>(e.top) + e.bottom) * 0.5;
  e.radius_x = (static_cast<double>(e.right) - e.left) * 0.5;
  e.radius_y = (static_cast<double>(e.bottom) - e.top) * 0.5;

  const int first_row = std::max(e.top, 0);
  const int last_row = std::min(e.bottom, image.height) - 1;
  for (int y = first_row; y <= last_row; y++) {
    const span_type row = ellipse_span(e, y);
    if (row.begin >= row.end) continue;
    // A pixel is on the border when a 4-neighbour lies outside the ellipse.
    const span_type above = ellipse_span(e, y - 1);
    const span_type below = ellipse_span(e, y + 1);
    int inner_begin = std::max({row.begin + 1, above.begin, below.begin});
    int inner_end = std::min({row.end - 1, above.end, below.end});
    if (above.begin >= above.end || below.begin >= below.end) inner_end = inner_begin;
    fill_span(image, y, row.begin, row.end, outline);
    if (inner_begin < inner_end) fill_span(image, y, inner_begin, inner_end, fill);
  }
}

void K_raster_polygon(const K_raster_image_type& image, const K_raster_point_type* points, int n,
                      uint16_t fill, uint16_t outline) {
  if (image.pixels == nullptr || n <= 0) return;
  n = std::min(n, K_RASTER_MAX_POLYGON_POINTS);
  int min_x = points[0].x;
  int max_x = points[0].x;
  int min_y = points[0].y;
  int max_y = points[0].y;
  int top_point = 0;
  for (int i = 1; i < n; i++) {
    min_x = std::min(min_x, points[i].x);
    max_x = std::max(max_x, points[i].x);
    top_point = points[i].y < min_y ? i : top_point;
    min_y = std::min(min_y, points[i].y);
    max_y = std::max(max_y, points[i].y);
  }
  // Points within the coordinate limit, as nearly all are, are used as they
  // are; clamping keeps the order of coordinates, so the box and the topmost
  // point hold for the clamped ones.
  const K_raster_point_type* p = points;
  K_raster_point_type clamped[K_RASTER_MAX_POLYGON_POINTS];
  if (min_x < -K_RASTER_COORDINATE_LIMIT || max_x > K_RASTER_COORDINATE_LIMIT || min_y < -K_RASTER_COORDINATE_LIMIT ||
      max_y > K_RASTER_COORDINATE_LIMIT) {
    for (int i = 0; i < n; i++) clamped[i] = {clamp_coordinate(points[i].x), clamp_coordinate(points[i].y)};
    min_x = clamp_coordinate(min_x);
    max_x = clamp_coordinate(max_x);
    min_y = clamp_coordinate(min_y);
    max_y = clamp_coordinate(max_y);
    p = clamped;
  }
  // Fill spans and outline both stay within the points' bounding box.
  if (max_x < 0 || min_x >= image.width || max_y < 0 || min_y >= image.height) return;

  const int first_row = std::max(min_y, 0);
  const int last_row = std::min(max_y, image.height - 1);
  const bool exact_steps = -EXACT_STEP_LIMIT <= min_x && max_x <= EXACT_STEP_LIMIT && -EXACT_STEP_LIMIT <= min_y &&
                           max_y <= EXACT_STEP_LIMIT;
  if (first_row <= last_row) {
    // Crossings lie between the points' smallest and largest x.
    const bool clip = min_x < 0 || max_x > image.width;
    const bool filled = exact_steps
                            ? fill_two_sided_rows<true>(image, p, n, top_point, first_row, last_row, clip, fill)
                            : fill_two_sided_rows<false>(image, p, n, top_point, first_row, last_row, clip, fill);
    if (!filled && exact_steps) {
      fill_polygon_rows<true>(image, p, n, first_row, last_row, fill);
    } else if (!filled) {
      fill_polygon_rows<false>(image, p, n, first_row, last_row, fill);
    }
  }

  const bool inside = min_x >= 0 && max_x < image.width && min_y >= 0 && max_y < image.height;
  for (int i = 0; i < n; i++) {
    const K_raster_point_type& a = p[i];
    const K_raster_point_type& b = p[i + 1 == n ? 0 : i + 1];
    if (inside) {
      line_inside(image, a.x, a.y, b.x, b.y, outline);
    } else {
      K_raster_line(image, a.x, a.y, b.x, b.y, outline);
    }
  }
}
