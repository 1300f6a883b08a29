// The raster layer under the drawing library. Invariants: every write goes
// through a bounds check against the image (or a range already clipped to
// it); coordinates are clamped to +-K_RASTER_COORDINATE_LIMIT first, so all
// integer arithmetic fits in 64 bits and loops never run past the image.
#include "kit/K_raster.h"

#include <algorithm>
#include <cmath>

namespace {

int clamp_coordinate(int v) { return std::clamp(v, -K_RASTER_COORDINATE_LIMIT, K_RASTER_COORDINATE_LIMIT); }

int64_t floor_divide(int64_t numerator, int64_t denominator) {  // denominator > 0
  int64_t q = numerator / denominator;
  if (numerator % denominator != 0 && numerator < 0) q--;
  return q;
}

void fill_span(const K_raster_image_type& image, int y, int x_begin, int x_end, uint16_t pixel) {
  if (y < 0 || y >= image.height) return;
  x_begin = std::max(x_begin, 0);
  x_end = std::min(x_end, image.width);
  if (x_begin >= x_end) return;
  std::fill_n(image.pixels + static_cast<int64_t>(y) * image.pitch_in_pixels + x_begin, x_end - x_begin, pixel);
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

}  // namespace

int K_raster_coordinate(double v) {
  if (std::isnan(v)) return -K_RASTER_COORDINATE_LIMIT;
  v = std::clamp(v, static_cast<double>(-K_RASTER_COORDINATE_LIMIT), static_cast<double>(K_RASTER_COORDINATE_LIMIT));
  return static_cast<int>(v);
}

void K_raster_line(const K_raster_image_type& image, int x0, int y0, int x1, int y1, uint16_t pixel) {
  if (image.pixels == nullptr) return;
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
  int64_t quotient = floor_divide(numerator, denominator);
  int64_t remainder = numerator - quotient * denominator;
  for (int64_t i = first; i <= last; i++) {
    const int64_t major = major_start + direction * i;
    const int64_t minor = minor_start + quotient;
    if (minor >= 0 && minor < minor_size) {
      const int64_t x = x_major ? major : minor;
      const int64_t y = x_major ? minor : major;
      image.pixels[y * image.pitch_in_pixels + x] = pixel;
    }
    remainder += increment;  // |increment| <= denominator, so one correction at most
    if (remainder >= denominator) {
      remainder -= denominator;
      quotient++;
    } else if (remainder < 0) {
      remainder += denominator;
      quotient--;
    }
  }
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
  K_raster_point_type p[K_RASTER_MAX_POLYGON_POINTS];
  int min_y = K_RASTER_COORDINATE_LIMIT;
  int max_y = -K_RASTER_COORDINATE_LIMIT;
  for (int i = 0; i < n; i++) {
    p[i] = {clamp_coordinate(points[i].x), clamp_coordinate(points[i].y)};
    min_y = std::min(min_y, p[i].y);
    max_y = std::max(max_y, p[i].y);
  }

  // Even-odd fill, sampled at pixel centres.
  const int first_row = std::max(min_y, 0);
  const int last_row = std::min(max_y, image.height - 1);
  for (int y = first_row; y <= last_row; y++) {
    const double sample_y = y + 0.5;
    double crossing[K_RASTER_MAX_POLYGON_POINTS];
    int num_crossings = 0;
    for (int i = 0; i < n; i++) {
      const K_raster_point_type& a = p[i];
      const K_raster_point_type& b = p[(i + 1) % n];
      if ((a.y > sample_y) == (b.y > sample_y)) continue;
      const double t = (sample_y - a.y) / (static_cast<double>(b.y) - a.y);
      crossing[num_crossings++] = a.x + t * (static_cast<double>(b.x) - a.x);
    }
    std::sort(crossing, crossing + num_crossings);
    for (int i = 0; i + 1 < num_crossings; i += 2) {
      const int begin = static_cast<int>(std::ceil(crossing[i] - 0.5));
      const int end = static_cast<int>(std::ceil(crossing[i + 1] - 0.5));
      fill_span(image, y, begin, end, fill);
    }
  }

  for (int i = 0; i < n; i++) {
    const K_raster_point_type& a = p[i];
    const K_raster_point_type& b = p[(i + 1) % n];
    K_raster_line(image, a.x, a.y, b.x, b.y, outline);
  }
}
