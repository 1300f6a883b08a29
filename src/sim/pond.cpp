// The pool record and its two Great Walls.
// Invariants: a wall is exactly 60 thick across its short axis; after a handle
// drag its length is at least 60 and its ends stay 30 inside the pool's edge;
// `length` always equals the extent along the long axis. At most one wall is
// grabbed, and a grabbed wall's grab_part stays frozen until release.
#include "sim/pond.h"

#include "sim/parameters.h"


namespace {

// What a new pool resets, whole, in initialize_pond: the pool record (which set_pond_data
// replaces) and the last mouse point in pool coordinates, for hover detection only.
struct pool_state {
  pond_type pond;
  vector_2D_type mouse_position;
};

pool_state pool;

constexpr double HALF_THICKNESS = POND_OBSTACLE_HALF_THICKNESS;
constexpr double THICKNESS = 2.0 * POND_OBSTACLE_HALF_THICKNESS;

// grab_offset is kept: only a grab gives it meaning.
void make_obstacle(pond_obstacle_type* o, double x, double y, bool vertical, double length) {
  o->mouse_state = ObstacleMouseStateNull;
  o->grab_part = ObstacleGrabPartNull;
  o->vertical = vertical;
  o->length = length;
  if (vertical) {
    o->left = x - HALF_THICKNESS;
    o->right = x + HALF_THICKNESS;
    o->bottom = y - length * 0.5;
    o->top = y + length * 0.5;
  } else {
    o->left = x - length * 0.5;
    o->right = x + length * 0.5;
    o->bottom = y - HALF_THICKNESS;
    o->top = y + HALF_THICKNESS;
  }
}

void detect_hover(pond_obstacle_type* o, vector_2D_type m) {
  if (o->mouse_state == ObstacleMouseStateGrabbing) return;
  o->grab_part = ObstacleGrabPartNull;
  const double x = m.x;
  const double y = m.y;
  if (o->vertical) {
    if (x > o->left && x < o->right && y > o->bottom - HALF_THICKNESS && y < o->top + HALF_THICKNESS) {
      if (y > o->top - HALF_THICKNESS) {
        o->grab_part = ObstacleGrabPartTop;
      } else if (y < o->bottom + HALF_THICKNESS) {
        o->grab_part = ObstacleGrabPartBottom;
      } else {
        o->grab_part = ObstacleGrabPartMiddle;
      }
    }
  } else {
    if (x > o->left - HALF_THICKNESS && x < o->right + HALF_THICKNESS && y > o->bottom && y < o->top) {
      if (x > o->right - HALF_THICKNESS) {
        o->grab_part = ObstacleGrabPartRight;
      } else if (x < o->left + HALF_THICKNESS) {
        o->grab_part = ObstacleGrabPartLeft;
      } else {
        o->grab_part = ObstacleGrabPartMiddle;
      }
    }
  }
}

void take_obstacle(pond_obstacle_type* o, vector_2D_type m) {
  o->mouse_state = ObstacleMouseStateGrabbing;
  o->grab_offset = o->vertical ? o->bottom - m.y : o->left - m.x;
}

// A wall seen along its length, whichever way it lies: its two ends on the long
// axis, its two sides across it, the pointer and the pool's edge on both axes.
struct wall_axes_type {
  double* start;      // bottom of a vertical wall, left of a horizontal one
  double* end;        // top, right
  double* side_low;   // left of a vertical wall, bottom of a horizontal one
  double* side_high;  // right, top
  float pointer_along;
  float pointer_across;
  float edge_start;
  float edge_end;
  float edge_side_low;
  float edge_side_high;
};

// The edge rule comes first, the minimum-length rule second, so the minimum wins.
void drag_obstacle_along(pond_obstacle_type* o, ObstacleGrabPart start_part, ObstacleGrabPart end_part,
                         const wall_axes_type& a) {
  if (o->grab_part == start_part) {
    *a.start = a.pointer_along;
    if (*a.start < a.edge_start + HALF_THICKNESS) *a.start = a.edge_start + HALF_THICKNESS;
    if (*a.start > *a.end - POND_OBSTACLE_MIN_LENGTH) *a.start = *a.end - POND_OBSTACLE_MIN_LENGTH;
    o->length = *a.end - *a.start;
  } else if (o->grab_part == end_part) {
    *a.end = a.pointer_along;
    if (*a.end > a.edge_end - HALF_THICKNESS) *a.end = a.edge_end - HALF_THICKNESS;
    if (*a.end < *a.start + POND_OBSTACLE_MIN_LENGTH) *a.end = *a.start + POND_OBSTACLE_MIN_LENGTH;
    o->length = *a.end - *a.start;
  } else if (o->grab_part == ObstacleGrabPartMiddle) {
    *a.side_low = a.pointer_across - HALF_THICKNESS;
    *a.side_high = a.pointer_across + HALF_THICKNESS;
    *a.start = a.pointer_along + o->grab_offset;
    *a.end = *a.start + o->length;
    if (*a.start < a.edge_start + HALF_THICKNESS) {
      *a.start = a.edge_start + HALF_THICKNESS;
      *a.end = *a.start + o->length;
    }
    if (*a.end > a.edge_end - HALF_THICKNESS) {
      *a.end = a.edge_end - HALF_THICKNESS;
      *a.start = *a.end - o->length;
    }
    if (*a.side_low < a.edge_side_low) {
      *a.side_low = a.edge_side_low;
      *a.side_high = *a.side_low + THICKNESS;
    } else if (*a.side_high > a.edge_side_high) {
      *a.side_high = a.edge_side_high;
      *a.side_low = *a.side_high - THICKNESS;
    }
  }
}

void drag_obstacle(pond_obstacle_type* o, vector_2D_type m, const rectangle_type& e) {
  if (o->vertical) {
    drag_obstacle_along(o, ObstacleGrabPartBottom, ObstacleGrabPartTop,
                        {&o->bottom, &o->top, &o->left, &o->right, m.y, m.x, e.bottom, e.top, e.left, e.right});
  } else {
    drag_obstacle_along(o, ObstacleGrabPartLeft, ObstacleGrabPartRight,
                        {&o->left, &o->right, &o->bottom, &o->top, m.x, m.y, e.left, e.right, e.bottom, e.top});
  }
}

// The four rejections decide most calls before any vector arithmetic. After
// them, only the side test decides: the wall's reference side must have its
// two ends strictly on opposite sides of the infinite line through p1 and p2.
bool obscured_by_one_obstacle(const pond_obstacle_type& o, const vector_2D_type& p1,
                              const vector_2D_type& p2) {
  if (p1.x < o.left && p2.x < o.left) return false;
  if (p1.x > o.right && p2.x > o.right) return false;
  if (p1.y < o.bottom && p2.y < o.bottom) return false;
  if (p1.y > o.top && p2.y > o.top) return false;

  const vector_2D_type normal = K_perpendicular_2D(K_difference_2D(p2, p1));
  vector_2D_type a;
  vector_2D_type b;
  if (o.vertical) {
    K_set_2D(&a, o.left, o.top);
    K_set_2D(&b, o.left, o.bottom);
  } else {
    K_set_2D(&a, o.right, o.bottom);
    K_set_2D(&b, o.left, o.bottom);
  }
  const double dot_1 = K_dot_product_2D(normal, K_difference_2D(a, p1));
  const double dot_2 = K_dot_product_2D(normal, K_difference_2D(b, p1));
  return (dot_1 > 0.0 && dot_2 < 0.0) || (dot_1 < 0.0 && dot_2 > 0.0);
}

}  // namespace

void initialize_pond() {
  pool = {};

  pool.pond.energy_level = static_cast<float>(pool_parameters().total_energy);
  pool.pond.size = POND_SIZE;
  pool.pond.edge.left = -pool.pond.size * 0.5f;
  pool.pond.edge.right = pool.pond.size * 0.5f;
  pool.pond.edge.bottom = -pool.pond.size * 0.5f;
  pool.pond.edge.top = pool.pond.size * 0.5f;

  pool.pond.cursor_dab.position = {0.0f, 0.0f};
  pool.pond.cursor_dab.clock = CURSOR_DAB_LIFE;
  pool.pond.cursor_dab.in = true;

  make_obstacle(&pool.pond.obstacle_1, pool.pond.edge.left + 1600.0, pool.pond.edge.bottom + 1400.0, true, 700.0);
  make_obstacle(&pool.pond.obstacle_2, pool.pond.edge.left + 1700.0, pool.pond.edge.bottom + 800.0, false, 1000.0);
}

// The clock stops once the ring has faded, so a quiet pool never wraps it
// round to a ring that nothing started.
void compute_pond() {
  if (pool.pond.cursor_dab.clock < CURSOR_DAB_LIFE) pool.pond.cursor_dab.clock += 1;
}

float pond_energy_level() { return pool.pond.energy_level; }

void add_to_pond_energy_level(float amount) { pool.pond.energy_level += amount; }

void get_pond_obstacle_1(pond_obstacle_type* wall) { *wall = pool.pond.obstacle_1; }

void get_pond_obstacle_2(pond_obstacle_type* wall) { *wall = pool.pond.obstacle_2; }

bool obscured_by_pond_obstacle(const vector_2D_type& p1, const vector_2D_type& p2) {
  const bool blocked_by_1 = obscured_by_one_obstacle(pool.pond.obstacle_1, p1, p2);
  const bool blocked_by_2 = obscured_by_one_obstacle(pool.pond.obstacle_2, p1, p2);
  return blocked_by_1 || blocked_by_2;
}

void set_pond_mouse_position(vector_2D_type pond_point) {
  pool.mouse_position = pond_point;
  detect_hover(&pool.pond.obstacle_1, pool.mouse_position);
  detect_hover(&pool.pond.obstacle_2, pool.mouse_position);
}

bool grab_pond_obstacle_at(vector_2D_type pond_point) {
  if (pool.pond.obstacle_1.grab_part != ObstacleGrabPartNull) {
    take_obstacle(&pool.pond.obstacle_1, pond_point);
    return true;
  }
  if (pool.pond.obstacle_2.grab_part != ObstacleGrabPartNull) {
    take_obstacle(&pool.pond.obstacle_2, pond_point);
    return true;
  }
  return false;
}

void move_grabbed_pond_obstacle_to(vector_2D_type pond_point) {
  pond_obstacle_type* o = nullptr;
  if (pool.pond.obstacle_1.mouse_state == ObstacleMouseStateGrabbing) {
    o = &pool.pond.obstacle_1;
  } else if (pool.pond.obstacle_2.mouse_state == ObstacleMouseStateGrabbing) {
    o = &pool.pond.obstacle_2;
  } else {
    return;
  }
  drag_obstacle(o, pond_point, pool.pond.edge);
}

void release_grabbed_pond_obstacle() {
  pool.pond.obstacle_1.mouse_state = ObstacleMouseStateNull;
  pool.pond.obstacle_1.grab_part = ObstacleGrabPartNull;
  pool.pond.obstacle_2.mouse_state = ObstacleMouseStateNull;
  pool.pond.obstacle_2.grab_part = ObstacleGrabPartNull;
}

vector_2D_type pond_mouse_position() { return pool.mouse_position; }

void make_pond_ripple(vector_2D_type p, bool in_or_out) {
  pool.pond.cursor_dab.position = p;
  pool.pond.cursor_dab.in = in_or_out;
  pool.pond.cursor_dab.clock = 0;
}

void get_pond_data_for_saving_file(pond_type* pond_data) { *pond_data = pool.pond; }

void set_pond_data(const pond_type& pond_data) { pool.pond = pond_data; }
