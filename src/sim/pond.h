// The pool: its fixed square edge, the ambient energy the water holds, the two
// movable Great Walls, the touch/birth/death ring, and the line-of-sight test.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"

// Pool coordinates: origin at the centre, x to the right, y upward.
constexpr float POND_SIZE = 8000.0f;
constexpr float POND_LEFT = -4000.0f;
constexpr float POND_RIGHT = 4000.0f;
constexpr float POND_BOTTOM = -4000.0f;
constexpr float POND_TOP = 4000.0f;
constexpr float POND_INITIAL_ENERGY_LEVEL = 35000.0f;  // by default: the knob total_energy (sim/parameters)
constexpr double POND_OBSTACLE_HALF_THICKNESS = 30.0;  // also the handle depth and the end clearance
constexpr double POND_OBSTACLE_MIN_LENGTH = 60.0;      // when resized by a handle
constexpr int CURSOR_DAB_LIFE = 7;                     // frames the ring stays visible

// Enumerations inside the pool record are one signed byte, as the pool file stores them.
enum ObstacleMouseState : int8_t {
  ObstacleMouseStateNull = -1,
  ObstacleMouseStateOver = 0,  // part of the set, never set: hovering is told by grab_part
  ObstacleMouseStateGrabbing = 1,
  NumMouseObstacleMouseStates = 2
};

enum ObstacleGrabPart : int8_t {
  ObstacleGrabPartNull = -1,
  ObstacleGrabPartMiddle = 0,
  ObstacleGrabPartLeft = 1,    // horizontal walls only
  ObstacleGrabPartBottom = 2,  // vertical walls only
  ObstacleGrabPartRight = 3,   // horizontal walls only
  ObstacleGrabPartTop = 4,     // vertical walls only
  NumMouseObstacleGrabParts = 5
};

// The ring that marks a touch of the water, a birth or a death.
struct cursor_dab_type {
  bool in;                  // true: contracts over its life; false: expands
  vector_2D_type position;  // pool coordinates
  uint16_t clock;           // frames since started, up to 7; visible while < 7
};

// One Great Wall: an axis-aligned rectangle 60 thick, pool coordinates.
struct pond_obstacle_type {
  bool vertical;  // true: the long axis runs along y
  double left;
  double right;
  double bottom;
  double top;
  double grab_offset;  // set by a grab: bottom - mouse y (vertical), left - mouse x (horizontal)
  double length;       // extent along the long axis
  ObstacleMouseState mouse_state;
  ObstacleGrabPart grab_part;  // the part under the cursor (hover), or the part being dragged
};

struct pond_type {
  float size;          // side of the pool, 8000
  float energy_level;  // ambient energy, the reservoir food is made from; may go negative
  cursor_dab_type cursor_dab;
  rectangle_type edge;  // left, bottom, right, top set; width and height stay 0
  pond_obstacle_type obstacle_1;  // starts vertical
  pond_obstacle_type obstacle_2;  // starts horizontal
};

// Start or restart: energy 35000, the edge, no ring showing, both walls in
// their starting places, no hover and no drag.
void initialize_pond();
// One frame: ages the ring until it has faded.
void compute_pond();

float pond_energy_level();
void add_to_pond_energy_level(float amount);  // negative takes energy out; no bound

void get_pond_obstacle_1(pond_obstacle_type* wall);
void get_pond_obstacle_2(pond_obstacle_type* wall);

// True when either wall blocks the straight line of sight from p1 to p2.
bool obscured_by_pond_obstacle(const vector_2D_type& p1, const vector_2D_type& p2);

// Mouse handling, in pool coordinates.
void set_pond_mouse_position(vector_2D_type pond_point);   // stores it and runs hover detection
bool grab_pond_obstacle_at(vector_2D_type pond_point);      // true when a hovered wall was taken
void move_grabbed_pond_obstacle_to(vector_2D_type pond_point);  // nothing when no wall is held
void release_grabbed_pond_obstacle();                       // both walls: no drag, no hover
vector_2D_type pond_mouse_position();                       // last point given to hover detection

// Starts the ring at p (pool coordinates); in_or_out true makes it contract.
void make_pond_ripple(vector_2D_type p, bool in_or_out);

// Whole-record copies for the pool file.
void get_pond_data_for_saving_file(pond_type* pond_data);
void set_pond_data(const pond_type& pond_data);
