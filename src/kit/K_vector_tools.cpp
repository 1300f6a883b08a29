// Vector arithmetic in single precision, with double results where the
// callers compare magnitudes.
#include "kit/K_vector_tools.h"

#include <cmath>

// The 2D helpers work on float components and widen to double only after the sums of products are
// formed, so their double results carry float accuracy; no state is kept between calls.
void K_clear_2D(vector_2D_type* v) { *v = {0.0f, 0.0f}; }

void K_set_2D(vector_2D_type* v, double x, double y) {
  v->x = static_cast<float>(x);
  v->y = static_cast<float>(y);
}

double K_magnitude_2D(vector_2D_type v) {
  // The cast wraps the finished float sum, so only the root is taken in double; casting the
  // components instead would change low bits of the result.
  return std::sqrt(static_cast<double>(v.x * v.x + v.y * v.y));
}

vector_2D_type K_difference_2D(vector_2D_type a, vector_2D_type b) { return {a.x - b.x, a.y - b.y}; }

vector_2D_type K_subtract_2D(vector_2D_type a, vector_2D_type b) { return {a.x - b.x, a.y - b.y}; }

vector_2D_type K_add_2D(vector_2D_type a, vector_2D_type b) { return {a.x + b.x, a.y + b.y}; }

vector_2D_type K_scale_2D(vector_2D_type v, double s) {
  const float f = static_cast<float>(s);
  return {v.x * f, v.y * f};
}

vector_2D_type K_perpendicular_2D(vector_2D_type v) { return {v.y, -v.x}; }

void K_normalize_2D(vector_2D_type* v) {
  const float magnitude = std::sqrt(v->x * v->x + v->y * v->y);
  // NaN also fails this test and gives (0, 0), as do components near 1e-23, whose squares
  // underflow to zero; (3, 4) has magnitude 5 and becomes (0.6, 0.8).
  if (magnitude > 0.0f) {
    v->x /= magnitude;
    v->y /= magnitude;
  } else {
    *v = {0.0f, 0.0f};
  }
}

double K_dot_product_2D(vector_2D_type a, vector_2D_type b) {
  return static_cast<double>(a.x * b.x + a.y * b.y);
}

double K_distance_2D(vector_2D_type a, vector_2D_type b) {
  return std::sqrt(K_distance_squared_2D(a, b));
}

double K_distance_squared_2D(vector_2D_type a, vector_2D_type b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return static_cast<double>(dx * dx + dy * dy);
}

void K_clear_3D(vector_3D_type* v) { *v = {0.0, 0.0, 0.0}; }

vector_3D_type K_zero_3D_vector() { return {0.0, 0.0, 0.0}; }
