// A swimbot's body: anatomy and swimming physics, one record at a time.
//
// Invariants:
// - The layout is a pure function of the record (position, orientation, age, timer,
//   muscles, focus): laying a body out twice in a row gives the same parts.
// - Energy the water takes from a swimbot goes to the pool while the swimbot has any left;
//   nothing here makes energy.
// - Nothing here allocates or draws from the random stream.

#include "sim/swimmer_body.h"

#include <cmath>

#include "kit/K_assert.h"
#include "kit/float_trig.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmer_fluid.h"
#include "sim/swimmer_vectors.h"

namespace {

constexpr float POND_EDGE = 4000.0f;
constexpr float EDGE_TEST_BAND = 3800.0f;
constexpr double WALL_REACH = 200.0;
constexpr float FOCUS_PUSH = 0.5f;
constexpr float EFFICIENCY_SPEED_SCALE = 0.01f;  // one over the efficiency period

// Copies of the Great Walls: refreshed at every new pool and every frame.
struct wall_copies {
  pond_obstacle_type obstacle_1;
  pond_obstacle_type obstacle_2;
};

wall_copies walls;

void determine_part_decendents(swimmer_type* sw) {
  for (int p = 1; p <= sw->num_parts; p++) {
    part_type& part = sw->part[p];
    part.num_decendents = 0;
    for (int d = 1; d <= sw->num_parts; d++) {
      int ancestor = sw->part[d].root;
      while (ancestor != p && ancestor != ROOT_PART) ancestor = sw->part[ancestor].root;
      if (ancestor == p) {
        part.num_decendents += 1;
        part.decendent[part.num_decendents] = d;
        K_ASSERT_TEXT(part.num_decendents < MAX_SWIMMER_PARTS,
                      "swimmer[s].part[p].num_decendents < MAX_SWIMMER_PARTS");
      }
    }
  }
}

void compute_moment_factors(swimmer_type* sw) {
  determine_part_decendents(sw);
  for (int p = 2; p <= sw->num_parts; p++) {
    part_type& part = sw->part[p];
    float subtree_mass = part.mass;
    for (int d = 1; d <= part.num_decendents; d++) subtree_mass += sw->part[part.decendent[d]].mass;
    part.moment_factor = subtree_mass / sw->mass;
  }
}

// A collision turns the wanted direction away from the edge or wall.
void normalized_push(vector_2D_type* focus, float dx, float dy) {
  focus->x += dx;
  focus->y += dy;
  normalize_in_place(focus);
}

// The focus turned away from what the body hit, along one axis: toward higher values
// when `away` is positive.
void push_focus_along(swimmer_type* sw, float vector_2D_type::*axis, float away) {
  vector_2D_type push{0.0f, 0.0f};
  push.*axis = away;
  normalized_push(&sw->brain.focus_direction, push.x, push.y);
}

// Pushes every part that crossed one edge of the pool (the high or the low one, on one
// axis) back inside by its own reach, and turns the swimbot back from that edge.
void push_inside_edge(swimmer_type* sw, float vector_2D_type::*axis, bool high) {
  const float side = high ? 1.0f : -1.0f;
  for (int p = 1; p <= sw->num_parts; p++) {
    const float limit = side * POND_EDGE - side * (sw->part[p].length + sw->part[p].thickness);
    const float end = sw->part[p].end.*axis;
    if (high ? end > limit : end < limit) {
      sw->position.*axis += limit - end;
      push_focus_along(sw, axis, -side * FOCUS_PUSH);
      compute_anatomy(sw);
      float& speed = sw->velocity.*axis;
      if (high ? speed > 0.0f : speed < 0.0f) speed = -speed;
    }
  }
}

// Pushes every part within its reach of a Great Wall off the wall along one axis: past the
// wall's high side when the swimbot lies beyond the wall's centre line, past its low side
// otherwise, and turns the swimbot away.
void push_off_wall(swimmer_type* sw, float vector_2D_type::*axis, double low, double high, double half_thickness) {
  for (int p = 1; p <= sw->num_parts; p++) {
    const float radius = sw->part[p].length + sw->part[p].thickness;
    const double end = sw->part[p].end.*axis;
    float& position = sw->position.*axis;
    float& speed = sw->velocity.*axis;
    if (position > low + half_thickness) {
      if (end < high + radius) {
        position = static_cast<float>(position + ((high + radius) - end));
        push_focus_along(sw, axis, FOCUS_PUSH);
        compute_anatomy(sw);
        if (speed < 0.0f) speed = -speed;
      }
    } else if (end > low - radius) {
      position = static_cast<float>(position - (end - (low - radius)));
      push_focus_along(sw, axis, -FOCUS_PUSH);
      compute_anatomy(sw);
      if (speed > 0.0f) speed = -speed;
    }
  }
}

}  // namespace

void copy_pond_walls_for_swimmers() {
  get_pond_obstacle_1(&walls.obstacle_1);
  get_pond_obstacle_2(&walls.obstacle_2);
}

void initialize_body_attributes(swimmer_type* swimmer) {
  swimmer_type& sw = *swimmer;
  K_ASSERT_TEXT(sw.num_parts >= 1 && sw.num_parts <= MAX_SWIMMER_PARTS,
                "swimmer[s].num_parts <= MAX_SWIMMER_PARTS");
  sw.sum_lengths = 0.0f;
  sw.mass = 0.0f;
  for (int p = 1; p <= sw.num_parts; p++) {
    part_type& part = sw.part[p];
    K_ASSERT_TEXT(part.thickness >= MIN_SWIMMER_PART_THICKNESS,
                  "swimmer[s].part[p].thickness >= MIN_SWIMMER_PART_THICKNESS");
    K_ASSERT_TEXT(part.thickness <= MAX_SWIMMER_PART_THICKNESS,
                  "swimmer[s].part[p].thickness <= MAX_SWIMMER_PART_THICKNESS");
    K_ASSERT_TEXT(part.length >= MIN_SWIMMER_PART_LENGTH, "swimmer[s].part[p].length >= MIN_SWIMMER_PART_LENGTH");
    K_ASSERT_TEXT(part.length <= MAX_SWIMMER_PART_LENGTH, "swimmer[s].part[p].length <= MAX_SWIMMER_PART_LENGTH");
    // The descendant search walks parents downward, so a root must lie below its part.
    K_ASSERT_TEXT(part.root >= 0 && part.root < p, "swimmer[s].part[p].root < p");
    K_ASSERT_TEXT(part.color >= 0 && part.color < NUM_PART_COLORS, "swimmer[s].part[p].color < NUM_PART_COLORS");
    sw.sum_lengths += part.length;
    part.mass = part.length * part.thickness;
    sw.mass += part.mass;
  }
  sw.part[ROOT_PART].thickness = sw.part[1].thickness;
  compute_moment_factors(&sw);
}

float get_moment_adjustment(const swimmer_type& sw) {
  float adjustment = 0.0f;
  for (int p = 2; p <= sw.num_parts; p++) adjustment += sw.part[p].muscle.bend_angle * sw.part[p].moment_factor;
  return adjustment;
}

// The layout in phases (the heading, then every bend's sine, then every part's
// orientation, then the positions), so the sines and cosines are taken many at a
// time, of one body or of many bodies at once, instead of each waiting on the
// last; every value is as a part-by-part walk would give it.
namespace {

// The root takes the position; returns the angle whose sine and cosine give the heading.
float begin_layout(swimmer_type* swimmer) {
  swimmer_type& sw = *swimmer;
  part_type& root = sw.part[ROOT_PART];
  root.old_end = root.end;
  root.end = sw.position;
  root.orientation = sw.orientation - get_moment_adjustment(sw);  // bending a limb turns the body the other way
  return sw.orientation;
}

// Sets the heading; fills the amplitude and the wave of every part after the first (which
// does not bend) and returns how many that is.
int muscle_waves(swimmer_type* swimmer, float sine, float cosine, float* amplitudes, float* waves) {
  swimmer_type& sw = *swimmer;
  sw.heading = {sine, cosine};
  const vector_2D_type left_of_heading{-sw.heading.y, sw.heading.x};
  const float direction_difference =
      left_of_heading.x * sw.brain.focus_direction.x + left_of_heading.y * sw.brain.focus_direction.y;
  for (int p = 2; p <= sw.num_parts; p++) {
    const muscle_type& muscle = sw.part[p].muscle;
    amplitudes[p - 2] = muscle.amp + direction_difference * muscle.turn_amp_affector;
    waves[p - 2] = sw.timer * muscle.frequency + muscle.phase + direction_difference * muscle.turn_phase_affector;
  }
  return sw.num_parts - 1;
}

// Bends every part from 2 on by bends[p - 2] and fills orientations[p - 1] for every part.
void bend_parts(swimmer_type* swimmer, const float* bends, float* orientations) {
  swimmer_type& sw = *swimmer;
  for (int p = 1; p <= sw.num_parts; p++) {
    part_type& part = sw.part[p];
    part.muscle.bend_angle = p == 1 ? 0.0f : bends[p - 2];
    part.orientation = sw.part[part.root].orientation + part.resting_angle + part.muscle.bend_angle;
    orientations[p - 1] = part.orientation;
  }
}

// Places every part from the sines and cosines of its orientation (element p - 1), then
// centres the body on its position: calculate_center_of_mass, adjust_to_center_of_mass and
// calculate_center_of_mass again, each sum taken in the same order as the part is moved.
void place_parts(swimmer_type* swimmer, const float* sines, const float* cosines) {
  swimmer_type& sw = *swimmer;
  const float size_factor =
      sw.age < FULL_GROWN_AGE ? static_cast<float>(sw.age) / static_cast<float>(FULL_GROWN_AGE) : 1.0f;
  const int num_parts = sw.num_parts;
  float sum_x = 0.0f;
  float sum_y = 0.0f;
  for (int p = 1; p <= num_parts; p++) {
    part_type& part = sw.part[p];
    const part_type& parent = sw.part[part.root];
    part.old_end = part.end;
    part.end = {parent.end.x + sines[p - 1] * part.length * size_factor,
                parent.end.y + cosines[p - 1] * part.length * size_factor};
    part.old_mid = part.mid;
    part.mid = {(parent.end.x + part.end.x) / 2.0f, (parent.end.y + part.end.y) / 2.0f};
    sum_x += part.mid.x * part.mass;
    sum_y += part.mid.y * part.mass;
  }
  const vector_2D_type offset = difference(sw.position, {sum_x / sw.mass, sum_y / sw.mass});
  part_type& root = sw.part[ROOT_PART];
  root.end = sum(root.end, offset);
  root.mid = sum(root.mid, offset);
  sum_x = 0.0f;
  sum_y = 0.0f;
  for (int p = 1; p <= num_parts; p++) {
    part_type& part = sw.part[p];
    part.end = sum(part.end, offset);
    part.mid = sum(part.mid, offset);
    sum_x += part.mid.x * part.mass;
    sum_y += part.mid.y * part.mass;
  }
  sw.center_of_mass = {sum_x / sw.mass, sum_y / sw.mass};
  if (sw.age <= 1) {
    // A newborn's parts have no velocity. Taken after the centring, which would otherwise
    // leave its shift as a tiny part velocity and thrust in the first frame.
    for (int p = 1; p <= num_parts; p++) sw.part[p].old_mid = sw.part[p].mid;
  }
}

// The angles of many bodies side by side, each body's from its own offset.
struct layout_batch_scratch {
  float headings[MAX_SWIMMERS];
  float heading_sines[MAX_SWIMMERS];
  float heading_cosines[MAX_SWIMMERS];
  int first_angle[MAX_SWIMMERS];
  float amplitudes[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
  float waves[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
  float bends[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
  float orientations[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
  float sines[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
  float cosines[MAX_SWIMMERS * MAX_SWIMMER_PARTS];
};

layout_batch_scratch batch;

}  // namespace

void compute_anatomy(swimmer_type* swimmer) {
  swimmer_type& sw = *swimmer;
  const float heading = begin_layout(&sw);
  float sine = 0.0f;
  float cosine = 0.0f;
  float_sines_cosines_of_degrees(&heading, 1, &sine, &cosine);
  float amplitudes[MAX_SWIMMER_PARTS];
  float waves[MAX_SWIMMER_PARTS];
  float bends[MAX_SWIMMER_PARTS];
  const int num_bends = muscle_waves(&sw, sine, cosine, amplitudes, waves);
  // The sine is taken in double precision, as every other angle of the body is.
  if (num_bends > 0) float_scaled_sines(waves, amplitudes, num_bends, bends);
  float orientations[MAX_SWIMMER_PARTS];
  bend_parts(&sw, bends, orientations);
  float sines[MAX_SWIMMER_PARTS];
  float cosines[MAX_SWIMMER_PARTS];
  float_sines_cosines_of_degrees(orientations, sw.num_parts, sines, cosines);
  place_parts(&sw, sines, cosines);
}

void compute_anatomies(swimmer_type* const* records, int count) {
  K_ASSERT(count >= 0 && count <= MAX_SWIMMERS);
  for (int i = 0; i < count; i++) batch.headings[i] = begin_layout(records[i]);
  float_sines_cosines_of_degrees(batch.headings, count, batch.heading_sines, batch.heading_cosines);
  int num_bends = 0;
  for (int i = 0; i < count; i++) {
    num_bends += muscle_waves(records[i], batch.heading_sines[i], batch.heading_cosines[i],
                              batch.amplitudes + num_bends, batch.waves + num_bends);
  }
  float_scaled_sines(batch.waves, batch.amplitudes, num_bends, batch.bends);
  int num_angles = 0;
  num_bends = 0;
  for (int i = 0; i < count; i++) {
    batch.first_angle[i] = num_angles;
    bend_parts(records[i], batch.bends + num_bends, batch.orientations + num_angles);
    num_bends += records[i]->num_parts - 1;
    num_angles += records[i]->num_parts;
  }
  float_sines_cosines_of_degrees(batch.orientations, num_angles, batch.sines, batch.cosines);
  for (int i = 0; i < count; i++) {
    place_parts(records[i], batch.sines + batch.first_angle[i], batch.cosines + batch.first_angle[i]);
  }
}

void calculate_center_of_mass(swimmer_type* record) {
  float sum_x = 0.0f;
  float sum_y = 0.0f;
  for (int p = 1; p <= record->num_parts; p++) {
    sum_x += record->part[p].mid.x * record->part[p].mass;
    sum_y += record->part[p].mid.y * record->part[p].mass;
  }
  record->center_of_mass = {sum_x / record->mass, sum_y / record->mass};
}

void adjust_to_center_of_mass(swimmer_type* record) {
  const vector_2D_type offset = difference(record->position, record->center_of_mass);
  for (int p = ROOT_PART; p <= record->num_parts; p++) {
    part_type& part = record->part[p];
    part.end = sum(part.end, offset);
    part.mid = sum(part.mid, offset);
  }
}

void compute_fluid_forces(swimmer_type* sw) {
  const float energy_lost = push_body_by_water(sw, static_cast<float>(pool_parameters().swim_cost));
  if (sw->energy > 0.0f) {
    add_to_pond_energy_level(energy_lost);
  } else {
    sw->energy = 0.0f;
  }
}

void compute_boundary_collisions(swimmer_type* swimmer) {
  swimmer_type& sw = *swimmer;
  if (sw.position.x < -EDGE_TEST_BAND) {
    push_inside_edge(&sw, &vector_2D_type::x, false);
  } else if (sw.position.x > EDGE_TEST_BAND) {
    push_inside_edge(&sw, &vector_2D_type::x, true);
  }
  if (sw.position.y < -EDGE_TEST_BAND) {
    push_inside_edge(&sw, &vector_2D_type::y, false);
  } else if (sw.position.y > EDGE_TEST_BAND) {
    push_inside_edge(&sw, &vector_2D_type::y, true);
  } else {
    compute_obstacle_collisions(&sw, walls.obstacle_1);
    compute_obstacle_collisions(&sw, walls.obstacle_2);
  }
}

void compute_obstacle_collisions(swimmer_type* swimmer, const pond_obstacle_type& wall) {
  swimmer_type& sw = *swimmer;
  const double x = sw.position.x;
  const double y = sw.position.y;
  if (!(y < wall.top + WALL_REACH && y > wall.bottom - WALL_REACH && x < wall.right + WALL_REACH &&
        x > wall.left - WALL_REACH)) {
    return;
  }
  if (!wall.vertical) {
    const double half_thickness = (wall.top - wall.bottom) / 2.0;
    if (!(wall.left - half_thickness < x && x < wall.right + half_thickness)) return;
    push_off_wall(&sw, &vector_2D_type::y, wall.bottom, wall.top, half_thickness);
  } else {
    const double half_thickness = (wall.right - wall.left) / 2.0;
    if (!(wall.bottom - half_thickness < y && y < wall.top + half_thickness)) return;
    push_off_wall(&sw, &vector_2D_type::x, wall.left, wall.right, half_thickness);
  }
}

void compute_energy_efficiency(swimmer_type* swimmer, efficiency_period_start_type* start, bool initializing) {
  swimmer_type& sw = *swimmer;
  if (initializing) {
    sw.energy_efficiency = 0.0f;
  } else {
    const float average_speed =
        static_cast<float>(K_magnitude_2D(difference(sw.position, start->position))) *
        EFFICIENCY_SPEED_SCALE;
    float average_energy_burn = start->energy - sw.energy;
    // A negative burn means the swimbot ate: a food bit's energy is allowed for.
    if (average_energy_burn < 0.0f) average_energy_burn += static_cast<float>(pool_parameters().food_bit_energy);
    // A swimbot that ate twice in the period can make the divisor 0; an infinite
    // efficiency would poison the averages, the statistics and the saved pool.
    const float divisor = average_energy_burn + 1.0f;
    sw.energy_efficiency = divisor != 0.0f ? average_speed / divisor : 0.0f;
  }
  start->position = sw.position;
  start->energy = sw.energy;
}
