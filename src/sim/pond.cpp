// The pool record and its two Great Walls.
// Invariants: a wall is exactly 60 thick across its short axis; after a handle
// drag its length is at least 60 and its ends stay 30 inside the pool's edge;
// `length` always equals the extent along the long axis. At most one wall is
// grabbed, and a grabbed wall's grab_part stays frozen until release.
#include "sim/pond.h"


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

// The edge rule comes first, the minimum-length rule second, so the minimum wins.
void drag_vertical_obstacle(pond_obstacle_type* o, vector_2D_type m, const rectangle_type& e) {
  switch (o->grab_part) {
    case ObstacleGrabPartBottom:
      o->bottom = m.y;
      if (o->bottom < e.bottom + HALF_THICKNESS) o->bottom = e.bottom + HALF_THICKNESS;
      if (o->bottom > o->top - POND_OBSTACLE_MIN_LENGTH) o->bottom = o->top - POND_OBSTACLE_MIN_LENGTH;
      o->length = o->top - o->bottom;
      break;
    case ObstacleGrabPartTop:
      o->top = m.y;
      if (o->top > e.top - HALF_THICKNESS) o->top = e.top - HALF_THICKNESS;
      if (o->top < o->bottom + POND_OBSTACLE_MIN_LENGTH) o->top = o->bottom + POND_OBSTACLE_MIN_LENGTH;
      o->length = o->top - o->bottom;
      break;
    case ObstacleGrabPartMiddle:
      o->left = m.x - HALF_THICKNESS;
      o->right = m.x + HALF_THICKNESS;
      o->bottom = m.y + o->grab_offset;
      o->top = o->bottom + o->length;
      if (o->bottom < e.bottom + HALF_THICKNESS) {
        o->bottom = e.bottom + HALF_THICKNESS;
        o->top = o->bottom + o->length;
      }
      if (o->top > e.top - HALF_THICKNESS) {
        o->top = e.top - HALF_THICKNESS;
        o->bottom = o->top - o->length;
      }
      if (o->left < e.left) {
        o->left = e.left;
        o->right = o->left + THICKNESS;
      } else if (o->right > e.right) {
        o->right = e.right;
        o->left = o->right - THICKNESS;
      }
      break;
    default:
      break;
  }
}

void drag_horizontal_obstacle(pond_obstacle_type* o, vector_2D_type m, const rectangle_type& e) {
  switch (o->grab_part) {
    case ObstacleGrabPartLeft:
      o->left = m.x;
      if (o->left < e.left + HALF_THICKNESS) o->left = e.left + HALF_THICKNESS;
      if (o->left > o->right - POND_OBSTACLE_MIN_LENGTH) o->left = o->right - POND_OBSTACLE_MIN_LENGTH;
      o->length = o->right - o->left;
      break;
    case ObstacleGrabPartRight:
      o->right = m.x;
      if (o->right > e.right - HALF_THICKNESS) o->right = e.right - HALF_THICKNESS;
      if (o->right < o->left + POND_OBSTACLE_MIN_LENGTH) o->right = o->left + POND_OBSTACLE_MIN_LENGTH;
      o->length = o->right - o->left;
      break;
    case ObstacleGrabPartMiddle:
      o->bottom = m.y - HALF_THICKNESS;
      o->top = m.y + HALF_THICKNESS;
      o->left = m.x + o->grab_offset;
      o->right = o->left + o->length;
      if (o->left < e.left + HALF_THICKNESS) {
        o->left = e.left + HALF_THICKNESS;
        o->right = o->left + o->length;
      }
      if (o->right > e.right - HALF_THICKNESS) {
        o->right = e.right - HALF_THICKNESS;
        o->left = o->right - o->length;
      }
      if (o->bottom < e.bottom) {
        o->bottom = e.bottom;
        o->top = o->bottom + THICKNESS;
      } else if (o->top > e.top) {
        o->top = e.top;
        o->bottom = o->top - THICKNESS;
      }
      break;
    default:
      break;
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

  pool.pond.energy_level = POND_INITIAL_ENERGY_LEVEL;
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
  if (o->vertical) {
    drag_vertical_obstacle(o, pond_point, pool.pond.edge);
  } else {
    drag_horizontal_obstacle(o, pond_point, pool.pond.edge);
  }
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
