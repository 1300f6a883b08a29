// The pool file format: bytes to records and back, and the checks a file must pass.
// No file is opened here.
//
// Invariants: a pool file is written and read field by field, little-endian,
// every record at its offset and every hole zero, so no compiler padding ever
// reaches a file. A file is decoded and checked whole into a record; nothing of
// the running pool is read or changed here.
#include "io/pool_format.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "kit/K_assert.h"
#include "kit/K_vector_tools.h"
#include "sim/attraction.h"
#include "sim/embryology.h"
#include "sim/parameters.h"

namespace {

// ---- little-endian primitives ---------------------------------------------

struct byte_writer {
  uint8_t* at;
};

void put_u8(byte_writer* w, uint8_t value) { *w->at++ = value; }

void put_i8(byte_writer* w, int value) { put_u8(w, static_cast<uint8_t>(static_cast<int8_t>(value))); }

void put_bool(byte_writer* w, bool value) { put_u8(w, value ? 1 : 0); }

void put_u16(byte_writer* w, uint16_t value) {
  put_u8(w, static_cast<uint8_t>(value));
  put_u8(w, static_cast<uint8_t>(value >> 8));
}

void put_u32(byte_writer* w, uint32_t value) {
  for (int shift = 0; shift < 32; shift += 8) put_u8(w, static_cast<uint8_t>(value >> shift));
}

void put_i32(byte_writer* w, int32_t value) { put_u32(w, static_cast<uint32_t>(value)); }

void put_f32(byte_writer* w, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  put_u32(w, bits);
}

void put_f64(byte_writer* w, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  for (int shift = 0; shift < 64; shift += 8) put_u8(w, static_cast<uint8_t>(bits >> shift));
}

void put_vector(byte_writer* w, vector_2D_type v) {
  put_f32(w, v.x);
  put_f32(w, v.y);
}

void put_hole(byte_writer* w, size_t size) {
  std::memset(w->at, 0, size);
  w->at += size;
}

struct byte_reader {
  const uint8_t* at;
};

uint8_t get_u8(byte_reader* r) { return *r->at++; }

int8_t get_i8(byte_reader* r) { return static_cast<int8_t>(get_u8(r)); }

bool get_bool(byte_reader* r) { return get_u8(r) != 0; }

uint16_t get_u16(byte_reader* r) {
  const uint16_t low = get_u8(r);
  const uint16_t high = get_u8(r);
  return static_cast<uint16_t>(low | (high << 8));
}

uint32_t get_u32(byte_reader* r) {
  uint32_t value = 0;
  for (int shift = 0; shift < 32; shift += 8) value |= static_cast<uint32_t>(get_u8(r)) << shift;
  return value;
}

int32_t get_i32(byte_reader* r) { return static_cast<int32_t>(get_u32(r)); }

float get_f32(byte_reader* r) {
  const uint32_t bits = get_u32(r);
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

double get_f64(byte_reader* r) {
  uint64_t bits = 0;
  for (int shift = 0; shift < 64; shift += 8) bits |= static_cast<uint64_t>(get_u8(r)) << shift;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

vector_2D_type get_vector(byte_reader* r) {
  vector_2D_type v;
  v.x = get_f32(r);
  v.y = get_f32(r);
  return v;
}

void skip_hole(byte_reader* r, size_t size) { r->at += size; }

// ---- one field in either direction --------------------------------------------
// Each record's layout is written once, as a walk over its fields: walked with a writer
// it encodes the record, with a reader it decodes it, so the two cannot disagree.

void field(byte_writer* w, const uint8_t& v) { put_u8(w, v); }
void field(byte_reader* r, uint8_t& v) { v = get_u8(r); }
void field(byte_writer* w, const bool& v) { put_bool(w, v); }
void field(byte_reader* r, bool& v) { v = get_bool(r); }
void field(byte_writer* w, const uint16_t& v) { put_u16(w, v); }
void field(byte_reader* r, uint16_t& v) { v = get_u16(r); }
void field(byte_writer* w, const uint32_t& v) { put_u32(w, v); }
void field(byte_reader* r, uint32_t& v) { v = get_u32(r); }
void field(byte_writer* w, const int32_t& v) { put_i32(w, v); }
void field(byte_reader* r, int32_t& v) { v = get_i32(r); }
void field(byte_writer* w, const float& v) { put_f32(w, v); }
void field(byte_reader* r, float& v) { v = get_f32(r); }
void field(byte_writer* w, const double& v) { put_f64(w, v); }
void field(byte_reader* r, double& v) { v = get_f64(r); }
void field(byte_writer* w, const vector_2D_type& v) { put_vector(w, v); }
void field(byte_reader* r, vector_2D_type& v) { v = get_vector(r); }

// An enumeration stored in one signed byte.
template <typename Enum>
void byte_field(byte_writer* w, const Enum& v) {
  put_i8(w, static_cast<int>(v));
}
template <typename Enum>
void byte_field(byte_reader* r, Enum& v) {
  v = static_cast<Enum>(get_i8(r));
}

template <typename Stream, typename Value, size_t N>
void fields(Stream* io, Value (&values)[N]) {
  for (Value& value : values) field(io, value);
}

void hole(byte_writer* w, size_t size) { put_hole(w, size); }
void hole(byte_reader* r, size_t size) { skip_hole(r, size); }

void raw_bytes(byte_writer* w, const uint8_t* bytes, size_t size) {
  std::memcpy(w->at, bytes, size);
  w->at += size;
}
void raw_bytes(byte_reader* r, uint8_t* bytes, size_t size) {
  std::memcpy(bytes, r->at, size);
  r->at += size;
}

// ---- the records' layouts --------------------------------------------------------
// Part is `part_type` or `const part_type`, and so on: the same walk for both directions.

template <typename Stream, typename Part>
void walk_part(Stream* io, Part& p) {
  field(io, p.root);
  field(io, p.color);
  field(io, p.num_decendents);
  fields(io, p.decendent);
  field(io, p.moment_factor);
  field(io, p.resting_angle);
  field(io, p.orientation);
  field(io, p.length);
  field(io, p.thickness);
  field(io, p.mass);
  field(io, p.muscle.frequency);
  field(io, p.muscle.amp);
  field(io, p.muscle.phase);
  field(io, p.muscle.turn_amp_affector);
  field(io, p.muscle.turn_phase_affector);
  field(io, p.muscle.bend_angle);
  field(io, p.mid);
  field(io, p.end);
  field(io, p.old_mid);
  field(io, p.old_end);
}

template <typename Stream, typename Swimmer>
void walk_swimmer(Stream* io, Swimmer& s) {
  field(io, s.age);
  field(io, s.num_parts);
  field(io, s.index);
  field(io, s.mouth);
  field(io, s.genital);
  field(io, s.alive);
  hole(io, 3);
  field(io, s.num_offspring_as_pursuer);
  field(io, s.num_offspring_as_pursued);
  field(io, s.num_food_bits_eaten);
  field(io, s.timer);
  field(io, s.timer_delta);
  field(io, s.color_shift);
  field(io, s.energy);
  field(io, s.energy_efficiency);
  field(io, s.sum_lengths);
  field(io, s.mass);
  field(io, s.orientation);
  field(io, s.spin);
  field(io, s.position);
  field(io, s.center_of_mass);
  field(io, s.velocity);
  field(io, s.heading);
  raw_bytes(io, s.dna.gene, NUM_GENES);
  field(io, s.whip.exists);
  hole(io, 3);
  field(io, s.whip.length);
  field(io, s.whip.color);
  field(io, s.whip.p1);
  field(io, s.whip.p2);
  field(io, s.whip.v1);
  field(io, s.whip.v2);
  for (auto& part : s.part) walk_part(io, part);
  auto& b = s.brain;
  byte_field(io, b.state);
  hole(io, 3);
  field(io, b.ideal_mate_color);
  field(io, b.ideal_food_color);
  field(io, b.ideal_num_sexy_parts_in_mate);
  field(io, b.feared_color);
  field(io, b.ideal_prey_color);
  field(io, b.attraction_criteria);
  field(io, b.chosen_mate);
  field(io, b.chosen_prey);
  field(io, b.feared_swimbot);
  field(io, b.chosen_food_bit);
  field(io, b.mate_search_index);
  field(io, b.sizing_up);
  field(io, b.num_visible_neighbors);
  fields(io, b.visible_neighbor);
  field(io, b.focus_direction);
  byte_field(io, s.diet);
  hole(io, 3);
}

template <typename Stream, typename FoodBit>
void walk_food_bit(Stream* io, FoodBit& bit) {
  field(io, bit.color);
  field(io, bit.position);
  hole(io, 8);  // the velocity is always zero and is not stored
}

template <typename Stream, typename Wall>
void walk_wall(Stream* io, Wall& o) {
  field(io, o.vertical);
  hole(io, 7);
  field(io, o.left);
  field(io, o.right);
  field(io, o.bottom);
  field(io, o.top);
  field(io, o.grab_offset);
  field(io, o.length);
  byte_field(io, o.mouse_state);
  byte_field(io, o.grab_part);
  hole(io, 6);
}

template <typename Stream, typename Pond>
void walk_pond(Stream* io, Pond& pond) {
  field(io, pond.size);
  field(io, pond.energy_level);
  field(io, pond.cursor_dab.in);
  hole(io, 3);
  field(io, pond.cursor_dab.position);
  field(io, pond.cursor_dab.clock);
  hole(io, 2);
  field(io, pond.edge.width);
  field(io, pond.edge.height);
  field(io, pond.edge.left);
  field(io, pond.edge.bottom);
  field(io, pond.edge.right);
  field(io, pond.edge.top);
  walk_wall(io, pond.obstacle_1);
  walk_wall(io, pond.obstacle_2);
}

template <typename Stream, typename Statistics>
void walk_statistics(Stream* io, Statistics& st) {
  hole(io, 4);  // graphics: a display flag, not pool state
  field(io, st.mate_preference_status);
  hole(io, 24);  // frame
  field(io, st.time);
  field(io, st.counter);
  fields(io, st.food_count);
  fields(io, st.swimmer_count);
  fields(io, st.energy_efficiency);
  fields(io, st.food_energy);
  fields(io, st.birth_rate);
  fields(io, st.swimmer_energy);
  fields(io, st.pond_energy);
  fields(io, st.total_energy);
  hole(io, 4);  // margin
}

template <typename Stream, typename Microscope>
void walk_microscope(Stream* io, Microscope& m) {
  field(io, m.timer);
  field(io, m.size);
  field(io, m.aspect_ratio);
  field(io, m.zoom_velocity);
  field(io, m.center);
  field(io, m.autotracking_focus);
  field(io, m.velocity);
  field(io, m.left);
  field(io, m.bottom);
  field(io, m.right);
  field(io, m.top);
  byte_field(io, m.autotracking_style);
  hole(io, 3);
}

// Walks one record of exactly `size` stored bytes.
template <typename Record, typename Walk>
void encode_record(const Record& record, uint8_t* bytes, size_t size, Walk walk) {
  byte_writer w{bytes};
  walk(&w, record);
  K_ASSERT(w.at == bytes + size);
}
template <typename Record, typename Walk>
void decode_record(const uint8_t* bytes, Record* record, size_t size, Walk walk) {
  byte_reader r{bytes};
  walk(&r, *record);
  K_ASSERT(r.at == bytes + size);
}

// ---- checks -------------------------------------------------------------------

// Records why a file was refused; always returns false so a check can end with it.
[[gnu::format(printf, 2, 3)]] bool refuse(file_report_type* report, const char* format, ...) {
  report->status = PoolFileRefused;
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(report->reason, sizeof report->reason, format, arguments);
  va_end(arguments);
  return false;
}

bool within(long long value, long long low, long long high) { return value >= low && value <= high; }

bool finite_vector(vector_2D_type v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool finite_part(const part_type& p) {
  const muscle_type& m = p.muscle;
  return std::isfinite(p.moment_factor) && std::isfinite(p.resting_angle) && std::isfinite(p.orientation) &&
         std::isfinite(p.length) && std::isfinite(p.thickness) && std::isfinite(p.mass) &&
         std::isfinite(m.frequency) && std::isfinite(m.amp) && std::isfinite(m.phase) &&
         std::isfinite(m.turn_amp_affector) && std::isfinite(m.turn_phase_affector) && std::isfinite(m.bend_angle) &&
         finite_vector(p.mid) && finite_vector(p.end) && finite_vector(p.old_mid) && finite_vector(p.old_end);
}

// Every float that moves or draws the body, and the energy bookkeeping.
bool finite_motion(const swimmer_type& s) {
  return std::isfinite(s.timer) && std::isfinite(s.timer_delta) && std::isfinite(s.sum_lengths) &&
         std::isfinite(s.mass) && std::isfinite(s.orientation) && std::isfinite(s.spin) && finite_vector(s.position) &&
         finite_vector(s.center_of_mass) && finite_vector(s.velocity) && finite_vector(s.heading) &&
         finite_vector(s.brain.focus_direction) && std::isfinite(s.energy) && std::isfinite(s.energy_efficiency);
}

// How far out and how fast anything in a real pool can be, with room to spare.
// The mouse can throw a swimbot across the whole pool in one frame, and a save
// can come one such step beyond the edge before the collision brings it back;
// its parts lie within a body's length of it. Sums of numbers this size (centres
// of mass, centroids, spans) stay far from the float range, which numbers near
// its end would overflow into infinities and NaN.
constexpr float FASTEST_SPEED = 2.0f * POND_SIZE;  // pool units per frame, each axis
constexpr float FARTHEST_REACH = POND_RIGHT + FASTEST_SPEED + MAX_SWIMMER_PARTS * MAX_SWIMMER_PART_LENGTH;
constexpr float FASTEST_SPIN = 360.0f * 1000.0f;  // degrees per frame
constexpr float LIGHTEST_PART = MIN_SWIMMER_PART_LENGTH * MIN_SWIMMER_PART_THICKNESS;
constexpr float HEAVIEST_PART = MAX_SWIMMER_PART_LENGTH * MAX_SWIMMER_PART_THICKNESS;
// Muscles: the grown ranges; the frequency doubles while the mouse holds a
// swimbot, and a pool saved then keeps it doubled, so it gets ample room.
constexpr float FASTEST_MUSCLE = static_cast<float>(MAX_SWIMMER_FREQUENCY) * 1024.0f;
constexpr float GREATEST_MUSCLE_ANGLE = 360.0f;  // degrees or radians: phase, bend, turn phase
// Energy: a pool holds the installed knobs' total_energy in all (the budget),
// exactly so at each statistics sample; a swimbot's energy is never negative, the
// water's may be. No store comes near twice the budget. Between samples float
// rounding moves the total by less than one unit in thousands of frames; a file
// holding more than a hundredth beyond the budget was not saved by a running pool.
float energy_budget() { return static_cast<float>(pool_parameters().total_energy); }
float greatest_energy() { return 2.0f * energy_budget(); }
// A swimbot's efficiency divides the distance it swam by an energy burn that may
// come near zero, so it has no small bound (a frame reaches about 1e12); the
// pool's mean sums a thousand of them, which stays finite while each is below 1e30.
constexpr float GREATEST_EFFICIENCY = 1e30f;
// The Great Walls: a new pool puts them inside the pool's edge and every drag keeps
// them there (the ends 30 inside it), so nothing pushed out of a wall lands farther
// out than a body beyond the edge. The grab offset is only read through a drag,
// which brings the wall back inside the edge whatever it is.
constexpr double WALL_REACH = POND_RIGHT;
constexpr double LONGEST_WALL = POND_SIZE - 2.0 * POND_OBSTACLE_HALF_THICKNESS;

bool within_reach(float value) { return value >= -FARTHEST_REACH && value <= FARTHEST_REACH; }

bool within_reach(vector_2D_type v) { return within_reach(v.x) && within_reach(v.y); }

bool within_range(float value, float low, float high) { return value >= low && value <= high; }

bool muscle_possible(const muscle_type& m) {
  return within_range(m.frequency, 0.0f, FASTEST_MUSCLE) &&
         within_range(m.amp, static_cast<float>(MIN_MUSCLE_AMP), static_cast<float>(MAX_MUSCLE_AMP)) &&
         within_range(m.turn_amp_affector, static_cast<float>(MIN_MUSCLE_TURN_AMP),
                      static_cast<float>(MAX_MUSCLE_TURN_AMP)) &&
         within_range(m.phase, -GREATEST_MUSCLE_ANGLE, GREATEST_MUSCLE_ANGLE) &&
         within_range(m.turn_phase_affector, -GREATEST_MUSCLE_ANGLE, GREATEST_MUSCLE_ANGLE) &&
         within_range(m.bend_angle, -GREATEST_MUSCLE_ANGLE, GREATEST_MUSCLE_ANGLE);
}

// The fields of a swimbot that later code uses as indices, loop bounds or
// drawn geometry, the body invariants that the simulation asserts, and the
// numbers no frame can produce. Unused parts (beyond num_parts) are carried as
// they are.
bool check_swimmer(const swimmer_type& s, int record, file_report_type* report) {
  // Only living swimbots are written; a dead one would be counted by some
  // readers and taken for a free slot by others.
  if (!s.alive) return refuse(report, "swimbot record %d is marked as not alive", record);
  if (!within(s.num_parts, 1, MAX_SWIMMER_PARTS))
    return refuse(report, "swimbot record %d: num_parts %d is outside 1 to %d", record, s.num_parts,
                  MAX_SWIMMER_PARTS);
  if (!within(s.index, 0, MAX_SWIMMERS - 1))
    return refuse(report, "swimbot record %d: index %d is outside 0 to %d", record, s.index, MAX_SWIMMERS - 1);
  if (!within(s.mouth, 0, s.num_parts))
    return refuse(report, "swimbot record %d: mouth %d is not one of its parts", record, s.mouth);
  if (!within(s.genital, 0, s.num_parts))
    return refuse(report, "swimbot record %d: genital %d is not one of its parts", record, s.genital);
  if (!finite_motion(s))
    return refuse(report, "swimbot record %d: its position, motion or energy is not a finite number", record);
  if (!within_range(s.energy, 0.0f, greatest_energy()))
    return refuse(report, "swimbot record %d: energy %g is outside 0 to %g", record, static_cast<double>(s.energy),
                  static_cast<double>(greatest_energy()));
  if (!within_range(s.energy_efficiency, -GREATEST_EFFICIENCY, GREATEST_EFFICIENCY))
    return refuse(report, "swimbot record %d: energy efficiency %g is beyond anything a swimbot reaches", record,
                  static_cast<double>(s.energy_efficiency));
  if (!within_reach(s.position) || !within_reach(s.center_of_mass))
    return refuse(report, "swimbot record %d: it lies farther than %g from the pool's centre", record,
                  static_cast<double>(FARTHEST_REACH));
  if (!within_range(s.velocity.x, -FASTEST_SPEED, FASTEST_SPEED) ||
      !within_range(s.velocity.y, -FASTEST_SPEED, FASTEST_SPEED) ||
      !within_range(s.spin, -FASTEST_SPIN, FASTEST_SPIN))
    return refuse(report, "swimbot record %d: its velocity or spin is faster than anything swims", record);
  if (!within_range(s.mass, LIGHTEST_PART, MAX_SWIMMER_PARTS * HEAVIEST_PART) ||
      !within_range(s.sum_lengths, MIN_SWIMMER_PART_LENGTH, MAX_SWIMMER_PARTS * MAX_SWIMMER_PART_LENGTH))
    return refuse(report, "swimbot record %d: its mass or length is outside the body limits", record);
  // The root entry (part 0) is a point: only its numbers are used, and its
  // midpoint is carried along rather than laid out, so only its end is placed.
  for (int p = 0; p <= s.num_parts; ++p) {
    const part_type& part = s.part[p];
    if (!finite_part(part))
      return refuse(report, "swimbot record %d, part %d: its geometry or muscle is not a finite number", record, p);
    if (!within_reach(part.end) || !within_reach(part.old_end))
      return refuse(report, "swimbot record %d, part %d: it lies farther than %g from the pool's centre", record, p,
                    static_cast<double>(FARTHEST_REACH));
    if (p == ROOT_PART) continue;
    if (!within_reach(part.mid) || !within_reach(part.old_mid))
      return refuse(report, "swimbot record %d, part %d: it lies farther than %g from the pool's centre", record, p,
                    static_cast<double>(FARTHEST_REACH));
    if (!muscle_possible(part.muscle))
      return refuse(report, "swimbot record %d, part %d: its muscle is outside what grows", record, p);
    if (!within(part.root, 0, p - 1))
      return refuse(report, "swimbot record %d, part %d: root %d is not below the part's own index", record, p,
                    part.root);
    if (!within(part.color, 0, NUM_PART_COLORS - 1))
      return refuse(report, "swimbot record %d, part %d: colour %d is outside 0 to %d", record, p, part.color,
                    NUM_PART_COLORS - 1);
    if (!within(part.num_decendents, 0, MAX_SWIMMER_PARTS - 1))
      return refuse(report, "swimbot record %d, part %d: num_decendents %d is outside 0 to %d", record, p,
                    part.num_decendents, MAX_SWIMMER_PARTS - 1);
    for (int d = 1; d <= part.num_decendents; ++d) {
      if (!within(part.decendent[d], 1, s.num_parts))
        return refuse(report, "swimbot record %d, part %d: decendent %d is %d, not one of its parts", record, p, d,
                      part.decendent[d]);
    }
    if (!(part.length >= MIN_SWIMMER_PART_LENGTH && part.length <= MAX_SWIMMER_PART_LENGTH) ||
        !(part.thickness >= MIN_SWIMMER_PART_THICKNESS && part.thickness <= MAX_SWIMMER_PART_THICKNESS) ||
        !(part.mass >= LIGHTEST_PART && part.mass <= HEAVIEST_PART))
      return refuse(report, "swimbot record %d, part %d: its length, thickness or mass is outside the body limits",
                    record, p);
  }
  // The body's numbers are its parts', summed in part order as the body sums
  // them whenever it is built. Every frame centres the parts on the position
  // through the mass: with a mass not theirs the centre of mass stays behind
  // while the position swims off, beyond the edge that only the parts meet.
  float mass = 0.0f;
  float sum_lengths = 0.0f;
  for (int p = 1; p <= s.num_parts; ++p) {
    const part_type& part = s.part[p];
    if (part.mass != part.length * part.thickness)
      return refuse(report, "swimbot record %d, part %d: its mass is not its length times its thickness", record, p);
    sum_lengths += part.length;
    mass += part.mass;
  }
  if (s.mass != mass || s.sum_lengths != sum_lengths)
    return refuse(report, "swimbot record %d: its mass or length is not the sum of its parts'", record);
  // Rigid parts joined end to end: no two midpoints lie farther apart than the
  // longest possible body (mate attraction measures and asserts this span).
  constexpr double longest_body = MAX_SWIMMER_PARTS * static_cast<double>(MAX_SWIMMER_PART_LENGTH);
  for (int p = 1; p <= s.num_parts; ++p) {
    for (int q = p + 1; q <= s.num_parts; ++q) {
      if (K_distance_2D(s.part[p].mid, s.part[q].mid) > longest_body)
        return refuse(report, "swimbot record %d: parts %d and %d lie farther apart than the longest body", record,
                      p, q);
    }
  }
  const brain_type& brain = s.brain;
  if (!within(brain.state, RESTING, NUM_SWIMMER_STATES - 1))
    return refuse(report, "swimbot record %d: brain state %d is outside %d to %d", record, brain.state, RESTING,
                  NUM_SWIMMER_STATES - 1);
  if (!within(brain.chosen_mate, -1, MAX_SWIMMERS - 1))
    return refuse(report, "swimbot record %d: chosen_mate %d is outside -1 to %d", record, brain.chosen_mate,
                  MAX_SWIMMERS - 1);
  if (!within(brain.chosen_food_bit, -1, MAX_FOOD_BITS - 1))
    return refuse(report, "swimbot record %d: chosen_food_bit %d is outside -1 to %d", record,
                  brain.chosen_food_bit, MAX_FOOD_BITS - 1);
  if (!within(brain.num_visible_neighbors, 0, MAX_VISIBLE_NEIGHBORS - 1))
    return refuse(report, "swimbot record %d: num_visible_neighbors %d is outside 0 to %d", record,
                  brain.num_visible_neighbors, MAX_VISIBLE_NEIGHBORS - 1);
  for (int n = 0; n < brain.num_visible_neighbors; ++n) {
    if (!within(brain.visible_neighbor[n], 0, MAX_SWIMMERS - 1))
      return refuse(report, "swimbot record %d: visible_neighbor %d is %d, outside 0 to %d", record, n,
                    brain.visible_neighbor[n], MAX_SWIMMERS - 1);
  }
  if (!within(brain.ideal_num_sexy_parts_in_mate, MIN_IDEAL_SEXY_PARTS, MAX_IDEAL_SEXY_PARTS))
    return refuse(report, "swimbot record %d: ideal_num_sexy_parts_in_mate %d is outside %d to %d", record,
                  brain.ideal_num_sexy_parts_in_mate, MIN_IDEAL_SEXY_PARTS, MAX_IDEAL_SEXY_PARTS);
  return true;
}

bool within_range_double(double value, double low, double high) { return value >= low && value <= high; }

bool finite_wall(const pond_obstacle_type& o) {
  return std::isfinite(o.left) && std::isfinite(o.right) && std::isfinite(o.bottom) && std::isfinite(o.top) &&
         std::isfinite(o.grab_offset) && std::isfinite(o.length);
}

bool check_wall(const pond_obstacle_type& o, int number, file_report_type* report) {
  if (!within(o.mouse_state, ObstacleMouseStateNull, NumMouseObstacleMouseStates - 1))
    return refuse(report, "Great Wall %d: mouse state %d is outside -1 to %d", number, o.mouse_state,
                  NumMouseObstacleMouseStates - 1);
  if (!within(o.grab_part, ObstacleGrabPartNull, NumMouseObstacleGrabParts - 1))
    return refuse(report, "Great Wall %d: grab part %d is outside -1 to %d", number, o.grab_part,
                  NumMouseObstacleGrabParts - 1);
  if (!finite_wall(o)) return refuse(report, "Great Wall %d: its place or length is not a finite number", number);
  // The collisions turn wall sides into swimbot positions, and a drag keeps the
  // length: both must be those of a wall inside the pool.
  if (!within_range_double(o.left, -WALL_REACH, WALL_REACH) || !within_range_double(o.right, -WALL_REACH, WALL_REACH) ||
      !within_range_double(o.bottom, -WALL_REACH, WALL_REACH) || !within_range_double(o.top, -WALL_REACH, WALL_REACH))
    return refuse(report, "Great Wall %d: it lies outside the pool's edge, %g from its centre", number, WALL_REACH);
  if (!within_range_double(o.length, 0.0, LONGEST_WALL))
    return refuse(report, "Great Wall %d: its length %g is outside 0 to %g", number, o.length, LONGEST_WALL);
  const double reach = FARTHEST_REACH;
  if (!within_range_double(o.grab_offset, -2.0 * reach, 2.0 * reach))
    return refuse(report, "Great Wall %d: its grab offset %g is outside %g to %g", number, o.grab_offset,
                  -2.0 * reach, 2.0 * reach);
  return true;
}

bool check_pond(const pond_type& pond, file_report_type* report) {
  const rectangle_type& e = pond.edge;
  if (!std::isfinite(pond.size) || !finite_vector(pond.cursor_dab.position) || !std::isfinite(e.width) ||
      !std::isfinite(e.height) || !std::isfinite(e.left) || !std::isfinite(e.bottom) || !std::isfinite(e.right) ||
      !std::isfinite(e.top))
    return refuse(report, "the pool record's size, edge or ring is not a finite number");
  // The drags hold the walls inside this edge.
  if (pond.size != POND_SIZE || e.left != -POND_RIGHT || e.right != POND_RIGHT || e.bottom != -POND_RIGHT ||
      e.top != POND_RIGHT)
    return refuse(report, "the pool's size %g or edge (%g, %g to %g, %g) is not the pool's %g", static_cast<double>(pond.size),
                  static_cast<double>(e.left), static_cast<double>(e.bottom), static_cast<double>(e.right),
                  static_cast<double>(e.top), static_cast<double>(POND_SIZE));
  const float greatest = greatest_energy();
  if (!std::isfinite(pond.energy_level) || !within_range(pond.energy_level, -greatest, greatest))
    return refuse(report, "the pool's energy %g is outside %g to %g", static_cast<double>(pond.energy_level),
                  static_cast<double>(-greatest), static_cast<double>(greatest));
  return check_wall(pond.obstacle_1, 1, report) && check_wall(pond.obstacle_2, 2, report);
}

// Energy only moves between the water, the food and the swimbots, and every
// statistics sample brings the total back to the budget by changing the water's
// share. Between two samples a running pool never gains energy, but it loses the
// rest of a swimbot whose last stroke took more than it had, so a pool saved
// between samples may hold less than the budget (the next sample makes it up). A
// file holding more was not saved by a running pool: its water would be pushed far
// below zero to make up the difference. It is refused rather than corrected, so a
// file loads as it was saved.
bool energy_within_budget(const pool_file_contents_type& c, file_report_type* report) {
  const parameters_type& knobs = pool_parameters();
  const double budget = static_cast<double>(energy_budget());
  double total = static_cast<double>(c.pond.energy_level) +
                 static_cast<double>(c.num_food_bits) * static_cast<double>(static_cast<float>(knobs.food_bit_energy));
  for (int i = 0; i < c.num_swimmers; ++i) total += c.swimmer[i].energy;
  if (!(total - budget <= 0.01 * budget))
    return refuse(report, "the energy of pool, food and swimbots adds up to %.1f, more than the pool's %g", total,
                  budget);
  return true;
}

bool check_statistics(const statistics_type& st, file_report_type* report) {
  if (!within(st.counter, 0, MAX_STATISTICS_SAMPLES - 1))
    return refuse(report, "the statistics counter %d is outside 0 to %d", st.counter, MAX_STATISTICS_SAMPLES - 1);
  for (int i = 0; i < MAX_STATISTICS_SAMPLES; ++i) {
    if (!within(st.food_count[i], 0, MAX_FOOD_BITS))
      return refuse(report, "statistics entry %d: food count %d is outside 0 to %d", i, st.food_count[i],
                    MAX_FOOD_BITS);
    if (!within(st.swimmer_count[i], 0, MAX_SWIMMERS))
      return refuse(report, "statistics entry %d: swimbot count %d is outside 0 to %d", i, st.swimmer_count[i],
                    MAX_SWIMMERS);
  }
  // The graphs scale by these.
  const float* const series[] = {st.energy_efficiency, st.food_energy,    st.birth_rate,
                                 st.swimmer_energy,    st.pond_energy,    st.total_energy};
  for (const float* values : series) {
    for (int i = 0; i < MAX_STATISTICS_SAMPLES; ++i) {
      if (!std::isfinite(values[i])) return refuse(report, "statistics entry %d: a value is not a finite number", i);
    }
  }
  return true;
}

bool check_microscope(const microscope_type& m, file_report_type* report) {
  if (!within(m.autotracking_style, MicroscopeAutotrackingStyleNull,
              MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles - 1))
    return refuse(report, "the microscope's autotracking style %d is outside -1 to %d", m.autotracking_style,
                  MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles - 1);
  if (!std::isfinite(m.size) || !std::isfinite(m.zoom_velocity) || !finite_vector(m.center) ||
      !finite_vector(m.autotracking_focus) || !finite_vector(m.velocity) || !std::isfinite(m.left) ||
      !std::isfinite(m.bottom) || !std::isfinite(m.right) || !std::isfinite(m.top))
    return refuse(report, "the microscope's view is not a finite number");
  // The projection divides by it.
  if (!std::isfinite(m.aspect_ratio) || !(m.aspect_ratio > 0.0f))
    return refuse(report, "the microscope's aspect ratio is not a positive finite number");
  return true;
}

}  // namespace

void clear_file_report(file_report_type* report) {
  report->status = PoolFileOK;
  report->version = 0;
  report->reason[0] = '\0';
}


// ---- one record at a time -------------------------------------------------------

void encode_swimmer_record(const swimmer_type& s, uint8_t* bytes) {
  encode_record(s, bytes, SWIMMER_RECORD_BYTES, [](byte_writer* w, const swimmer_type& r) { walk_swimmer(w, r); });
}

void decode_swimmer_record(const uint8_t* bytes, swimmer_type* s) {
  decode_record(bytes, s, SWIMMER_RECORD_BYTES, [](byte_reader* r, swimmer_type& v) { walk_swimmer(r, v); });
}

void encode_food_bit_record(const food_bit_type& bit, uint8_t* bytes) {
  encode_record(bit, bytes, FOOD_BIT_RECORD_BYTES, [](byte_writer* w, const food_bit_type& r) { walk_food_bit(w, r); });
}

void decode_food_bit_record(const uint8_t* bytes, food_bit_type* bit) {
  decode_record(bytes, bit, FOOD_BIT_RECORD_BYTES, [](byte_reader* r, food_bit_type& v) { walk_food_bit(r, v); });
  bit->velocity = {0.0f, 0.0f};
}

void encode_pond_record(const pond_type& pond, uint8_t* bytes) {
  encode_record(pond, bytes, POND_RECORD_BYTES, [](byte_writer* w, const pond_type& r) { walk_pond(w, r); });
}

void decode_pond_record(const uint8_t* bytes, pond_type* pond) {
  decode_record(bytes, pond, POND_RECORD_BYTES, [](byte_reader* r, pond_type& v) { walk_pond(r, v); });
}

void encode_statistics_record(const statistics_type& st, uint8_t* bytes) {
  encode_record(st, bytes, STATISTICS_RECORD_BYTES,
                [](byte_writer* w, const statistics_type& r) { walk_statistics(w, r); });
}

void decode_statistics_record(const uint8_t* bytes, statistics_type* st) {
  decode_record(bytes, st, STATISTICS_RECORD_BYTES, [](byte_reader* r, statistics_type& v) { walk_statistics(r, v); });
  st->graphics = 0;
  st->frame = {};
  st->margin = 0.0f;
}

void encode_microscope_record(const microscope_type& m, uint8_t* bytes) {
  encode_record(m, bytes, MICROSCOPE_RECORD_BYTES,
                [](byte_writer* w, const microscope_type& r) { walk_microscope(w, r); });
}

void decode_microscope_record(const uint8_t* bytes, microscope_type* m) {
  decode_record(bytes, m, MICROSCOPE_RECORD_BYTES, [](byte_reader* r, microscope_type& v) { walk_microscope(r, v); });
}

// ---- the whole pool file ------------------------------------------------------------

void encode_pool_file(const pool_file_contents_type& c, uint8_t* bytes) {
  K_ASSERT(within(c.num_swimmers, 0, MAX_SWIMMERS));
  K_ASSERT(within(c.num_food_bits, 0, MAX_FOOD_BITS));
  byte_writer w{bytes};
  put_i32(&w, c.version);
  put_u32(&w, c.time);
  put_i32(&w, c.attraction_criterion);
  put_i32(&w, c.num_swimmers);
  for (int i = 0; i < c.num_swimmers; ++i) {
    encode_swimmer_record(c.swimmer[i], w.at);
    w.at += SWIMMER_RECORD_BYTES;
  }
  put_i32(&w, c.num_food_bits);
  for (int f = 0; f < c.num_food_bits; ++f) {
    encode_food_bit_record(c.food_bit[f], w.at);
    w.at += FOOD_BIT_RECORD_BYTES;
  }
  encode_pond_record(c.pond, w.at);
  w.at += POND_RECORD_BYTES;
  encode_statistics_record(c.statistics, w.at);
  w.at += STATISTICS_RECORD_BYTES;
  encode_microscope_record(c.microscope, w.at);
  w.at += MICROSCOPE_RECORD_BYTES;
  K_ASSERT(w.at == bytes + pool_file_size(c.num_swimmers, c.num_food_bits));
}

bool decode_pool_file(const uint8_t* bytes, size_t size, pool_file_contents_type* c, file_report_type* report) {
  clear_file_report(report);
  if (size < 4) return refuse(report, "the file is %zu bytes long and ends before its version number", size);
  byte_reader r{bytes};
  c->version = get_i32(&r);
  report->version = c->version;
  if (c->version != currentVersionNumber) {
    report->status = PoolFileWrongVersion;
    std::snprintf(report->reason, sizeof report->reason, "the file is of version %d, not %d", c->version,
                  currentVersionNumber);
    return false;
  }
  if (size < POOL_FILE_HEADER_BYTES)
    return refuse(report, "the file is %zu bytes long and ends inside its header", size);
  c->time = get_u32(&r);
  c->attraction_criterion = get_i32(&r);
  c->num_swimmers = get_i32(&r);
  if (!within(c->num_swimmers, 0, MAX_SWIMMERS))
    return refuse(report, "the swimbot count %d is outside 0 to %d", c->num_swimmers, MAX_SWIMMERS);
  const size_t food_count_at = POOL_FILE_HEADER_BYTES + SWIMMER_RECORD_BYTES * static_cast<size_t>(c->num_swimmers);
  if (size < food_count_at + 4)
    return refuse(report, "the file is %zu bytes long and ends before the food count that follows %d swimbots",
                  size, c->num_swimmers);
  byte_reader food_count{bytes + food_count_at};
  c->num_food_bits = get_i32(&food_count);
  if (!within(c->num_food_bits, 0, MAX_FOOD_BITS))
    return refuse(report, "the food count %d is outside 0 to %d", c->num_food_bits, MAX_FOOD_BITS);
  const size_t expected = pool_file_size(c->num_swimmers, c->num_food_bits);
  if (size != expected)
    return refuse(report, "the file is %zu bytes long where %d swimbots and %d food bits take %zu", size,
                  c->num_swimmers, c->num_food_bits, expected);
  if (!within(c->attraction_criterion, NO_ATTRACTION, NUM_ATTRACTIONS - 1))
    return refuse(report, "the attraction criterion %d is outside %d to %d", c->attraction_criterion,
                  NO_ATTRACTION, NUM_ATTRACTIONS - 1);

  for (int i = 0; i < c->num_swimmers; ++i) {
    decode_swimmer_record(r.at, &c->swimmer[i]);
    r.at += SWIMMER_RECORD_BYTES;
    if (!check_swimmer(c->swimmer[i], i, report)) return false;
  }
  r.at += 4;  // the food count, read above
  for (int f = 0; f < c->num_food_bits; ++f) {
    food_bit_type& bit = c->food_bit[f];
    decode_food_bit_record(r.at, &bit);
    r.at += FOOD_BIT_RECORD_BYTES;
    if (!within(bit.color, 0, NUM_FOOD_COLORS - 1))
      return refuse(report, "food bit %d: colour %d is outside 0 to %d", f, bit.color, NUM_FOOD_COLORS - 1);
    if (!finite_vector(bit.position)) return refuse(report, "food bit %d: its position is not a finite number", f);
    if (!within_reach(bit.position))
      return refuse(report, "food bit %d: it lies farther than %g from the pool's centre", f,
                    static_cast<double>(FARTHEST_REACH));
  }
  decode_pond_record(r.at, &c->pond);
  r.at += POND_RECORD_BYTES;
  if (!check_pond(c->pond, report)) return false;
  if (!energy_within_budget(*c, report)) return false;
  decode_statistics_record(r.at, &c->statistics);
  r.at += STATISTICS_RECORD_BYTES;
  if (!check_statistics(c->statistics, report)) return false;
  decode_microscope_record(r.at, &c->microscope);
  r.at += MICROSCOPE_RECORD_BYTES;
  if (!check_microscope(c->microscope, report)) return false;
  K_ASSERT(r.at == bytes + size);
  return true;
}
