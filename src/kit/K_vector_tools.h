// Plain 2D vectors of floats (every pool and screen point) and 3D vectors of doubles.
#pragma once

struct vector_2D_type {
  float x;
  float y;
};

struct vector_3D_type {
  double x;
  double y;
  double z;
};

// An axis-aligned rectangle: the pool's edge, the microscope's view.
struct rectangle_type {
  float width;
  float height;
  float left;
  float bottom;
  float right;
  float top;
};

void K_clear_2D(vector_2D_type* v);
void K_set_2D(vector_2D_type* v, double x, double y);  // stored as floats
double K_magnitude_2D(vector_2D_type v);
vector_2D_type K_difference_2D(vector_2D_type a, vector_2D_type b);  // a - b
vector_2D_type K_subtract_2D(vector_2D_type a, vector_2D_type b);    // a - b
vector_2D_type K_add_2D(vector_2D_type a, vector_2D_type b);
vector_2D_type K_scale_2D(vector_2D_type v, double s);  // s rounded to float first
vector_2D_type K_perpendicular_2D(vector_2D_type v);    // (y, -x): a quarter turn clockwise
void K_normalize_2D(vector_2D_type* v);                 // (0, 0) stays (0, 0)
double K_dot_product_2D(vector_2D_type a, vector_2D_type b);
double K_distance_2D(vector_2D_type a, vector_2D_type b);
double K_distance_squared_2D(vector_2D_type a, vector_2D_type b);
void K_clear_3D(vector_3D_type* v);
vector_3D_type K_zero_3D_vector();
