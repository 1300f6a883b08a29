// The food table.
// Invariants: live bits are packed in bit[0 .. num_bits - 1]; every bit made
// takes exactly a food bit's energy (a knob) out of the pool, so pool + bits never gains
// energy here; at most one bit buds every budding period (21 frames by default); a new bit lies within the
// margins 50 inside the pool's edge (bits moved by the mouse or pushed out of a
// wall are not held to them). The order and number of random draws is part of
// the behaviour: the same stream gives the same food.
#include "sim/food.h"

#include <cmath>

#include "kit/K_assert.h"
#include "kit/K_randomizer.h"
#include "sim/parameters.h"
#include "sim/pond.h"

namespace {

// Reset by initialize_food (every field); the file replaces num_bits and the bits.
food_type food;

constexpr float pond_margin_left = -3950.0f;
constexpr float pond_margin_right = 3950.0f;
constexpr float pond_margin_bottom = -3950.0f;
constexpr float pond_margin_top = 3950.0f;
constexpr float pond_margin_width = pond_margin_right - pond_margin_left;
constexpr float pond_margin_height = pond_margin_top - pond_margin_bottom;

constexpr float MAX_BUDDING_OFFSET = 3000.0f;
constexpr double GRAB_DISTANCE_SQUARED = 100.0;
constexpr double SEARCH_DISTANCE_SQUARED = 8000000.0;

// Mirrors a coordinate past a margin back inside by the whole units it overshot.
// The remainder is taken of the truncated overshoot as an integer remainder would be
// (sign of the dividend), but in floating point, so that a far-off position read
// from a pool file cannot overflow an integer conversion.
float whole_units_modulo(float overshoot, float span) {
  const double whole_span = std::trunc(static_cast<double>(span));
  return static_cast<float>(std::fmod(std::trunc(static_cast<double>(overshoot)), whole_span));
}

float reflect_off_margins(float v, float low, float high, float span) {
  if (v > high) return high - whole_units_modulo(v - high, span);
  if (v < low) return low - whole_units_modulo(v - low, span);
  return v;
}

void reflect_bit_off_margins(food_bit_type* bit) {
  bit->position.x = reflect_off_margins(bit->position.x, pond_margin_left, pond_margin_right, pond_margin_width);
  bit->position.y = reflect_off_margins(bit->position.y, pond_margin_bottom, pond_margin_top, pond_margin_height);
}

int random_food_color() { return static_cast<int>(K_random() * NUM_FOOD_COLORS); }

// A bit anywhere in the start-up disk: position first, then colour.
void make_food_bit_in_start_up_disk() {
  food_bit_type* bit = &food.bit[food.num_bits];
  double x = 0.0;
  double y = 0.0;
  K_get_random_location_in_disk(0.0, 0.0, pool_parameters().start_disk_radius, &x, &y);
  K_set_2D(&bit->position, x, y);
  bit->velocity = {0.0f, 0.0f};
  bit->color = random_food_color();
  reflect_bit_off_margins(bit);
  food.num_bits += 1;
  add_to_pond_energy_level(-static_cast<float>(pool_parameters().food_bit_energy));
}

// Each axis offset is a product of two draws, so short hops are far likelier than long ones.
void bud_food_bit() {
  const int parent = static_cast<int>(K_random() * static_cast<float>(food.num_bits));
  const int child = food.num_bits;
  food.num_bits += 1;
  food.bit[child] = food.bit[parent];
  food_bit_type* bit = &food.bit[child];

  const float x_draw_1 = K_random();
  const float x_draw_2 = K_random();
  const float y_draw_1 = K_random();
  const float y_draw_2 = K_random();
  float xx = x_draw_1 * x_draw_2;
  float yy = y_draw_1 * y_draw_2;
  if (K_random() < 0.5) xx = -xx;
  if (K_random() < 0.5) yy = -yy;

  const vector_2D_type parent_position = food.bit[parent].position;
  const vector_2D_type offset = {xx * MAX_BUDDING_OFFSET, yy * MAX_BUDDING_OFFSET};
  bit->position = K_add_2D(parent_position, offset);
  bit->velocity = {0.0f, 0.0f};
  if (K_random() < pool_parameters().food_color_change_chance) bit->color = random_food_color();

  // A wall in the way sends the bit to the other side; that place is not tested again.
  if (obscured_by_pond_obstacle(parent_position, bit->position)) {
    bit->position = K_subtract_2D(parent_position, offset);
  }
  reflect_bit_off_margins(bit);
  add_to_pond_energy_level(-static_cast<float>(pool_parameters().food_bit_energy));
}

// Shifts a bit inside a wall across it by half the wall's thickness, away from its centre line.
void push_food_out_of_obstacle(const pond_obstacle_type& o) {
  for (int f = 0; f < food.num_bits; f++) {
    vector_2D_type* p = &food.bit[f].position;
    if (!(p->x > o.left && p->x < o.right && p->y > o.bottom && p->y < o.top)) continue;
    if (o.vertical) {
      const float mid = static_cast<float>((o.right - o.left) * 0.5 + o.left);
      const float from_mid = p->x - mid;
      p->x = static_cast<float>(from_mid + (mid < p->x ? o.right : o.left));
    } else {
      const float mid = static_cast<float>((o.top - o.bottom) * 0.5 + o.bottom);
      const float from_mid = p->y - mid;
      p->y = static_cast<float>(from_mid + (mid < p->y ? o.top : o.bottom));
    }
  }
}

bool inside_table(int f) { return f >= 0 && f < MAX_FOOD_BITS; }

}  // namespace

void initialize_food_pond_world() {}

void clear_food() {
  food.grabbed_food_bit = -1;
  food.num_bits = 0;
  for (auto& bit : food.bit) bit = {};
  food.clock = 0;
}

void initialize_food() {
  clear_food();
  if (food.num_bits < MAX_FOOD_BITS && pond_energy_level() > static_cast<float>(pool_parameters().food_bit_energy)) {
    make_food_bit_in_start_up_disk();
    while (food.num_bits < MAX_FOOD_BITS && pond_energy_level() > 0.0f) make_food_bit_in_start_up_disk();
  }
}

void compute_food() {
  const parameters_type& knobs = pool_parameters();
  food.clock += 1;
  if (food.clock < knobs.food_budding_period) return;
  food.clock = 0;
  if (food.num_bits >= MAX_FOOD_BITS || !(pond_energy_level() > static_cast<float>(knobs.food_bit_energy))) return;
  // With every bit eaten there is no parent: start afresh as the start-up filling does.
  if (food.num_bits == 0) {
    make_food_bit_in_start_up_disk();
  } else {
    bud_food_bit();
  }
}

void kill_food_bit(int f) {
  K_ASSERT(food_bit_exists(f));
  if (f == food.grabbed_food_bit) food.grabbed_food_bit = -1;
  food.num_bits -= 1;
  const food_bit_type& last = food.bit[food.num_bits];
  food.bit[f].position = last.position;
  food.bit[f].color = last.color;
  // A held bit that was last in the table moved into slot f: the hand keeps it.
  if (food.grabbed_food_bit == food.num_bits) food.grabbed_food_bit = f;
}

int nearest_non_obscured_food_bit(const vector_2D_type& reference_position, int preferred_color,
                                  float max_distance, vector_2D_type* nearest_position) {
  (void)preferred_color;  // colour and range do not enter the choice; the caller limits range
  (void)max_distance;
  int nearest = -1;
  double best = SEARCH_DISTANCE_SQUARED;
  for (int f = 0; f < food.num_bits; f++) {
    const double distance_squared = K_distance_squared_2D(reference_position, food.bit[f].position);
    // The costly wall test runs only for a bit nearer than the best so far.
    if (distance_squared < best && !obscured_by_pond_obstacle(reference_position, food.bit[f].position)) {
      nearest = f;
      best = distance_squared;
    }
  }
  if (nearest != -1) *nearest_position = food.bit[nearest].position;
  return nearest;
}

vector_2D_type food_bit_position(int f) {
  if (!inside_table(f)) return {0.0f, 0.0f};
  return food.bit[f].position;
}

const food_type& food_record() { return food; }

int number_of_food_bits() { return food.num_bits; }

bool food_bit_exists(int f) { return f >= 0 && f < food.num_bits; }

bool grab_food_at(vector_2D_type pond_point) {
  int nearest = -1;
  double best = 0.0;
  for (int f = 0; f < food.num_bits; f++) {
    const double distance_squared = K_distance_squared_2D(pond_point, food.bit[f].position);
    if (nearest == -1 || distance_squared < best) {
      nearest = f;
      best = distance_squared;
    }
  }
  if (nearest == -1 || !(best < GRAB_DISTANCE_SQUARED)) return false;
  food.grabbed_food_bit = nearest;
  return true;
}

int move_grabbed_food_to(vector_2D_type pond_point) {
  if (!food_bit_exists(food.grabbed_food_bit)) return 0;
  food.bit[food.grabbed_food_bit].position = pond_point;
  return 1;
}

bool release_grabbed_food() {
  const bool was_held = food.grabbed_food_bit != -1;
  food.grabbed_food_bit = -1;
  return was_held;
}

int grabbed_food_bit() { return food.grabbed_food_bit; }


void move_all_overalapping_food_bits_from_obstacles() {
  pond_obstacle_type wall_1;
  pond_obstacle_type wall_2;
  get_pond_obstacle_1(&wall_1);
  get_pond_obstacle_2(&wall_2);
  push_food_out_of_obstacle(wall_1);
  push_food_out_of_obstacle(wall_2);
}

void get_food_data_for_saving_file(int f, food_bit_type* bit_data) {
  K_ASSERT(inside_table(f));
  bit_data->color = food.bit[f].color;
  bit_data->position = food.bit[f].position;
}

void set_food_data(int f, const food_bit_type& bit_data) {
  K_ASSERT(inside_table(f));
  food.bit[f].color = bit_data.color;
  food.bit[f].position = bit_data.position;
}

void set_food_bit_count(int count) {
  K_ASSERT(count >= 0 && count <= MAX_FOOD_BITS);
  food.num_bits = count;
}
