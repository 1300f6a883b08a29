// The vector tools' arithmetic, inlined for the swimbots' per-frame paths (the same
// operations in the same order, so the same results).
#pragma once

#include <cmath>

#include "kit/K_vector_tools.h"

inline vector_2D_type difference(vector_2D_type a, vector_2D_type b) { return {a.x - b.x, a.y - b.y}; }
inline vector_2D_type sum(vector_2D_type a, vector_2D_type b) { return {a.x + b.x, a.y + b.y}; }
inline double distance_squared(vector_2D_type a, vector_2D_type b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  return static_cast<double>(dx * dx + dy * dy);
}
inline void normalize_in_place(vector_2D_type* v) {
  const float magnitude = std::sqrt(v->x * v->x + v->y * v->y);
  if (magnitude > 0.0f) {
    v->x /= magnitude;
    v->y /= magnitude;
  } else {
    *v = {0.0f, 0.0f};
  }
}
