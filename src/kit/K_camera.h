// A camera: which rectangle of the pool a window shows. A plain record passed
// by value to pure functions, so code that must turn a mouse pixel into a pool
// point (or back) needs neither the drawing library nor its state. The drawing
// library draws through the same arithmetic.
#pragma once

#include "kit/K_vector_tools.h"

// Pixels run right and down from the window's top-left corner; pool y runs up.
// Both axes are scaled by the window's height: the rectangle's height spans
// the window's height, and its width spans a square of that height (a wider
// window shows more to the right).
struct K_camera_type {
  int window_width;   // pixels
  int window_height;  // pixels
  float left;         // pool units at pixel x = 0
  float right;        // pool units at pixel x = window_height
  float bottom;       // pool units at pixel y = window_height
  float top;          // pool units at pixel y = 0
};

struct K_pixel_type {
  int x;
  int y;
};

// The pool point under pixel (x, y). A window with no size gives points that are not finite.
vector_2D_type pond_point_of_pixel(const K_camera_type& camera, int x, int y);
// The pixel the point (x, y) falls on: truncated toward zero after clamping to
// +-2^26, NaN to -2^26 (off every window).
K_pixel_type pixel_of_pond_point(const K_camera_type& camera, double x, double y);
