// Our raster layer: one-pixel lines, rectangle fills, ellipses and even-odd
// polygons on a 16-bit image. Every primitive clips to the image and never
// writes outside it, whatever coordinates it gets.
#pragma once

#include <cstdint>

// Pixel coordinates are kept within +-2^26 so that all arithmetic stays
// defined; anything that far out lies off every image anyway.
constexpr int K_RASTER_COORDINATE_LIMIT = 1 << 26;

struct K_raster_image_type {
  uint16_t* pixels;  // row y starts at pixels + y * pitch_in_pixels; nullptr: draws nothing
  int width;
  int height;
  int pitch_in_pixels;
};

struct K_raster_point_type {
  int x;
  int y;
};

// Truncates toward zero after clamping to +-K_RASTER_COORDINATE_LIMIT;
// NaN gives -K_RASTER_COORDINATE_LIMIT (off every image). Inline: every
// point drawn passes through it.
inline int K_raster_coordinate(double v) {
  constexpr double limit = K_RASTER_COORDINATE_LIMIT;
  // Both comparisons are false for NaN: the lower bound is taken.
  const double below_limit = limit < v ? limit : v;
  return static_cast<int>(-limit < below_limit ? below_limit : -limit);
}

// Covers the start pixel and stops before the end pixel (nothing when they are equal).
void K_raster_line(const K_raster_image_type& image, int x0, int y0, int x1, int y1, uint16_t pixel);

// Covers from the smaller corner coordinates up to but not including the larger, on both axes.
void K_raster_fill_rectangle(const K_raster_image_type& image, int x1, int y1, int x2, int y2, uint16_t pixel);

// The ellipse inscribed in the box [left, right) x [top, bottom) (corners in
// either order): its border pixels in outline, the inside in fill.
void K_raster_ellipse(const K_raster_image_type& image, int left, int top, int right, int bottom,
                      uint16_t fill, uint16_t outline);

// Fills by the alternate (even-odd) rule at pixel centres, then outlines the
// closed path with one-pixel lines. n up to K_RASTER_MAX_POLYGON_POINTS.
constexpr int K_RASTER_MAX_POLYGON_POINTS = 64;
void K_raster_polygon(const K_raster_image_type& image, const K_raster_point_type* points, int n,
                      uint16_t fill, uint16_t outline);
