// The swimbot population, its anatomy and swimming physics, and its brains.
//
// Invariants:
// - A slot holds a living swimbot while its record's `alive` is set; death clears
//   only that flag, so a dead record keeps its last values until a birth reuses it.
// - Every birth takes the lowest free slot and goes through a_swimmer_is_born.
// - Energy moves between the pool, the food and the swimbots and is never made here:
//   the first population and genome births take 50 from the pool, swimming and death
//   give energy back, mating and cloning only move it between swimbots.
// - Living swimbots are stepped once per frame in slot order; a swimbot sees lower
//   slots already moved and higher slots not yet moved.
// - Nothing on the per-frame path allocates.
#include "sim/swimmers.h"

#include <cmath>

#include "kit/K_assert.h"
#include "kit/float_trig.h"
#include "kit/K_graphics_library.h"
#include "kit/K_math_tools.h"
#include "kit/K_randomizer.h"
#include "sim/attraction.h"
#include "sim/designer_genes.h"
#include "sim/embryology.h"
#include "sim/food.h"
#include "sim/pond.h"

namespace {

// Life cycle.
constexpr int INITIAL_POPULATION = 200;
constexpr float INITIAL_SWIMMER_ENERGY = 50.0f;  // also what a genome birth costs the pool
constexpr float INITIAL_POPULATION_RADIUS = 1600.0f;
constexpr double NEIGHBORHOOD_GENE_SCALE = 0.000125;  // one over the pool's side
constexpr uint32_t FULL_GROWN_AGE = 1000;              // growth period, frames
constexpr uint32_t OLD_AGE = 39000;                    // the muscle clock slows from here
constexpr uint32_t DEATH_AGE = 40000;                  // older than this dies

// Muscle clock.
constexpr float CLOCK_ACCELERATION = 0.01f;
constexpr float WEAK_ENERGY = 1.0f;
constexpr float SLOWEST_WEAK_CLOCK = 0.1f;
constexpr float OLD_AGE_CLOCK_SLOWDOWN = 0.001f;

// Swimming.
constexpr float ENERGY_COST_FACTOR = 0.01f;
constexpr float TORQUE_FACTOR = 0.4f;
constexpr float SPIN_DAMPING = 0.95f;
constexpr float POND_EDGE = 4000.0f;
constexpr float EDGE_TEST_BAND = 3800.0f;
constexpr double WALL_REACH = 200.0;
constexpr float FOCUS_PUSH = 0.5f;
constexpr uint32_t EFFICIENCY_PERIOD = 100;
constexpr float EFFICIENCY_SPEED_SCALE = 0.01f;  // one over the efficiency period
constexpr float EATEN_ENERGY_ALLOWANCE = 50.0f;  // added to a negative burn (the swimbot ate)

// Brain.
constexpr uint32_t DECISION_PERIOD = 50;
constexpr float HUNGER_THRESHOLD = 50.0f;
constexpr double SIGHT_RANGE_SQUARED = 90000.0;
constexpr double CONTACT_RANGE_SQUARED = 100.0;
constexpr float FOOD_ENERGY = 50.0f;
constexpr float FOCUS_WANDER = 0.1f;
constexpr float STEERING_WEIGHT = 0.5f;
constexpr int MOST_VISIBLE_NEIGHBORS = MAX_VISIBLE_NEIGHBORS - 1;
constexpr double LEAST_ATTRACTIVENESS = -1.0;
constexpr float SIGHT_RANGE = 300.0f;  // handed to the food search, which does not bound by it

// Mouse and surveys.
constexpr float GRAB_HALF_BOX = 20.0f;
constexpr double GRAB_SEARCH_DISTANCE = 8000.0;
constexpr float CLONE_PUSH = 3.0f;
constexpr float CLONE_SPIN = 2.0f;
constexpr float CLONE_TIMER_SPREAD = 100.0f;
constexpr float RANKING_START = -1000.0f;
constexpr int DENSE_CLUMP_STEPS = 100;
constexpr float DENSE_CLUMP_STEP = 800.0f;
constexpr double RESOURCE_GROUP_RADIUS_SQUARED = 250000.0;
constexpr int MAX_GROUP_MEMBERS = 6;

// The table and what lives as long as it: reset by initialize_all_swimmers.
struct population_state {
  swimmer_type swimmer[MAX_SWIMMERS];
  int grabbed_swimmer;
  vector_2D_type previous_position_while_grabbed;
  swimmer_group_type group;
  // Where and with how much energy each slot's last efficiency period began.
  vector_2D_type reference_position[MAX_SWIMMERS];
  float last_energy_level[MAX_SWIMMERS];
  // Drawn at every new population, used by the neighbourhood scheme only.
  float neighborhood_x_offset[NUM_GENES];
  float neighborhood_y_offset[NUM_GENES];
  bool neighborhood_axis[NUM_GENES];
  // Scratch of the resources group search: pursuers per food bit.
  int pursuers_of_food_bit[MAX_FOOD_BITS];
  // Life events since the last new population; read by tools, never saved.
  population_event_counts_type events;
};

// Copies of the Great Walls: reset by initialize_swimmer_pond_world, refreshed every frame.
struct wall_copies {
  pond_obstacle_type obstacle_1;
  pond_obstacle_type obstacle_2;
};

population_state population;

swimmer_event_hook_type event_hook = nullptr;

void report_event(swimmer_event_kind kind, int s, int parent_1, int parent_2) {
  if (event_hook != nullptr) event_hook({kind, s, parent_1, parent_2, &population.swimmer[s]});
}

wall_copies walls;

// The vector tools' arithmetic, inlined for the per-frame path (the same operations in the
// same order, so the same results).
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

swimmer_type& swimmer_at(int s) {
  K_ASSERT_TEXT(s >= 0, "swimmer_index >= 0");
  K_ASSERT_TEXT(s < MAX_SWIMMERS, "swimmer_index < MAX_SWIMMERS");
  return population.swimmer[s];
}

bool is_slot(int s) { return s >= 0 && s < MAX_SWIMMERS; }

vector_2D_type genital_end(const swimmer_type& sw) { return sw.part[sw.genital].end; }
vector_2D_type mouth_end(const swimmer_type& sw) { return sw.part[sw.mouth].end; }

void initialize_brain(brain_type* brain) {
  brain->state = LOOKING_FOR_MATE;
  brain->mate_search_index = -1;
  brain->chosen_mate = -1;
  brain->chosen_prey = -1;
  brain->feared_swimbot = -1;
  brain->focus_direction = {1.0f, 0.0f};
}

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

void initialize_body_attributes(int s) {
  swimmer_type& sw = swimmer_at(s);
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

// A collision turns the wanted direction away from the edge or wall.
void normalized_push(vector_2D_type* focus, float dx, float dy) {
  focus->x += dx;
  focus->y += dy;
  normalize_in_place(focus);
}

void reset_group() {
  swimmer_group_type& g = population.group;
  g.kind = SwimmerGroupKindNull;
  g.found = 0;
  g.num_swimmers = 0;
  for (int i = 0; i < MAX_GROUP_MEMBERS; i++) g.swimmer_ID[i] = i;
}

bool pursues_a_mate(const swimmer_type& sw) {
  return sw.alive && sw.brain.state == PURSUING_MATE && is_slot(sw.brain.chosen_mate);
}

void find_mutual_love(swimmer_group_type* g) {
  // Each swimbot pursues one mate, so scanning the pursuers in slot order and keeping the
  // last pair finds the pair whose first member has the highest slot.
  for (int a = 0; a < MAX_SWIMMERS; a++) {
    const swimmer_type& first = population.swimmer[a];
    if (!pursues_a_mate(first)) continue;
    const int b = first.brain.chosen_mate;
    if (b == a || !pursues_a_mate(population.swimmer[b]) || population.swimmer[b].brain.chosen_mate != a) continue;
    g->found = 1;
    g->num_swimmers = 2;
    g->swimmer_ID[0] = a;
    g->swimmer_ID[1] = b;
  }
}

void find_love_triangle(swimmer_group_type* g) {
  for (int a = 0; a < MAX_SWIMMERS; a++) {
    if (!pursues_a_mate(population.swimmer[a])) continue;
    const int b = population.swimmer[a].brain.chosen_mate;
    if (b == a || !pursues_a_mate(population.swimmer[b])) continue;
    const int c = population.swimmer[b].brain.chosen_mate;
    if (c == a || c == b || !pursues_a_mate(population.swimmer[c])) continue;
    if (population.swimmer[c].brain.chosen_mate != a) continue;
    g->found = 1;
    g->num_swimmers = 3;
    g->swimmer_ID[0] = a;
    g->swimmer_ID[1] = b;
    g->swimmer_ID[2] = c;
  }
}

void find_resources_group(swimmer_group_type* g) {
  const int num_bits = number_of_food_bits();
  for (int f = 0; f < num_bits; f++) population.pursuers_of_food_bit[f] = 0;
  for (const swimmer_type& sw : population.swimmer) {
    if (sw.alive && sw.brain.state == PURSUING_FOOD && sw.brain.chosen_food_bit >= 0 &&
        sw.brain.chosen_food_bit < num_bits) {
      population.pursuers_of_food_bit[sw.brain.chosen_food_bit] += 1;
    }
  }
  int contested_bit = 0;
  int most_pursuers = 0;
  for (int f = 0; f < num_bits; f++) {
    if (population.pursuers_of_food_bit[f] > most_pursuers) {
      most_pursuers = population.pursuers_of_food_bit[f];
      contested_bit = f;
    }
  }
  const vector_2D_type bit_position = food_bit_position(contested_bit);
  for (int s = 0; s < MAX_SWIMMERS && g->num_swimmers < MAX_GROUP_MEMBERS; s++) {
    const swimmer_type& sw = population.swimmer[s];
    if (!sw.alive || sw.brain.state != PURSUING_FOOD || sw.brain.chosen_food_bit != contested_bit) continue;
    if (distance_squared(sw.position, bit_position) >= RESOURCE_GROUP_RADIUS_SQUARED) continue;
    g->swimmer_ID[g->num_swimmers] = s;
    g->num_swimmers += 1;
  }
  if (g->num_swimmers > 0) g->found = 1;
}

// The slot of the living swimbot with the strictly highest value; the lowest slot wins ties.
template <typename Value>
int ranking(Value value_of) {
  int best_slot = -1;
  float best_value = RANKING_START;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = population.swimmer[s];
    if (!sw.alive) continue;
    const float v = static_cast<float>(value_of(sw));
    if (v > best_value) {
      best_value = v;
      best_slot = s;
    }
  }
  return best_slot;
}

vector_2D_type direction_between(vector_2D_type from, vector_2D_type to) {
  vector_2D_type d = difference(to, from);
  normalize_in_place(&d);
  return d;
}

}  // namespace

// ---------------------------------------------------------------------------
// Creation and removal.

void initialize_swimmer_pond_world() {
  get_pond_obstacle_1(&walls.obstacle_1);
  get_pond_obstacle_2(&walls.obstacle_2);
}

void initialize_all_swimmers(SwimmerInitialization initialization_scheme) {
  K_initialize_math_tools();
  population.grabbed_swimmer = -1;
  population.previous_position_while_grabbed = {0.0f, 0.0f};
  population.events = {};
  set_attraction(NORMAL_ATTRACTION);
  for (swimmer_type& sw : population.swimmer) sw = {};  // every slot free, every field zero
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    population.reference_position[s] = {0.0f, 0.0f};
    population.last_energy_level[s] = 0.0f;
  }
  for (int f = 0; f < MAX_FOOD_BITS; f++) population.pursuers_of_food_bit[f] = 0;

  for (int g = 0; g < NUM_GENES; g++) {
    population.neighborhood_x_offset[g] = 2.0f * K_random() - 1.0f;
    population.neighborhood_y_offset[g] = 2.0f * K_random() - 1.0f;
    population.neighborhood_axis[g] = !(K_random() < 0.5f);
  }

  int swimmer_index = 0;
  while (pond_energy_level() > INITIAL_SWIMMER_ENERGY && swimmer_index < INITIAL_POPULATION) {
    double x = 0.0;
    double y = 0.0;
    K_get_random_location_in_disk(0.0, 0.0, INITIAL_POPULATION_RADIUS, &x, &y);
    swimmer_type& sw = population.swimmer[swimmer_index];
    switch (initialization_scheme) {
      case SWIMMER_INITIALIZATION_SNAKE:
        get_neighborhood_genes(&sw.dna, static_cast<float>(x * NEIGHBORHOOD_GENE_SCALE),
                               static_cast<float>(y * NEIGHBORHOOD_GENE_SCALE), population.neighborhood_x_offset,
                               population.neighborhood_y_offset, population.neighborhood_axis);
        break;
      case SWIMMER_INITIALIZATION_FROGGY:
        get_froggy_genes(&sw.dna);
        break;
      default:
        randomize_genes(&sw.dna);
        break;
    }
    const float orientation = K_random_angle();
    a_swimmer_is_born(swimmer_index, static_cast<float>(x), static_cast<float>(y), orientation,
                      INITIAL_SWIMMER_ENERGY);
    // Mixed ages crowding toward full growth: no newborns in a fresh pool.
    const float u1 = K_random();
    const float u2 = K_random();
    const float u3 = K_random();
    const float u4 = K_random();
    sw.age = static_cast<uint32_t>(static_cast<float>(FULL_GROWN_AGE) +
                                   static_cast<float>(DEATH_AGE - FULL_GROWN_AGE) * u1 * u2 * u3 * u4);
    add_to_pond_energy_level(-INITIAL_SWIMMER_ENERGY);
    report_event(SwimmerEventBornInNewPool, swimmer_index, -1, -1);
    swimmer_index++;
  }
  K_ASSERT(swimmer_index >= 0);
  K_ASSERT(swimmer_index < MAX_SWIMMERS);
  reset_group();
}

void a_swimmer_is_born(int s, float x, float y, float orientation, float energy) {
  swimmer_type& sw = swimmer_at(s);
  sw.num_offspring_as_pursuer = 0;
  sw.num_offspring_as_pursued = 0;
  sw.num_food_bits_eaten = 0;
  sw.index = s;
  sw.position = {x, y};
  sw.center_of_mass = {x, y};
  sw.orientation = orientation;
  sw.energy = energy;
  sw.alive = true;
  sw.age = 0;
  sw.timer = 0.0f;
  sw.timer_delta = 0.0f;
  sw.spin = 0.0f;
  sw.velocity = {0.0f, 0.0f};
  // The slot still holds its last occupant's body. Growth sets only what it
  // grows, and the layout reads the root entry and the muscles' bend, so the
  // newborn starts from a clean body rooted at its birthplace: nothing of the
  // dead (a stray number from a pool file included) lives on in it.
  sw.color_shift = 0.0f;
  sw.whip = whip_type{};
  for (part_type& part : sw.part) part = part_type{};
  part_type& root = sw.part[ROOT_PART];
  root.mid = root.end = root.old_mid = root.old_end = sw.position;
  initialize_brain(&sw.brain);
  generate_phenotype_from_genotype(&sw, PHENOTYPE_SCHEME_GROWTH);
  initialize_body_attributes(s);
  compute_anatomy(s);
  for (part_type& part : sw.part) part.old_end = part.end;  // no motion before birth
  compute_energy_efficiency(s, true);
}

int reincarnate_dead_swimmer() {
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (!population.swimmer[s].alive) return s;
  }
  return -1;
}

void clone_swimmer(int parent) {
  swimmer_type& original = swimmer_at(parent);
  if (get_number_of_swimmers() >= MAX_SWIMMERS - 1) return;
  const int c = reincarnate_dead_swimmer();
  if (c == -1) return;
  swimmer_type& clone = population.swimmer[c];
  clone.dna = original.dna;
  a_swimmer_is_born(c, original.position.x, original.position.y, original.orientation, INITIAL_SWIMMER_ENERGY);
  clone.age = original.age;
  clone.timer = CLONE_TIMER_SPREAD * K_random();  // so the two do not beat in step
  original.velocity.x += CLONE_PUSH;
  clone.velocity.x -= CLONE_PUSH;
  original.spin += CLONE_SPIN;
  clone.spin -= CLONE_SPIN;
  const float half_energy = original.energy * 0.5f;
  original.energy = half_energy;
  clone.energy = half_energy;
  report_event(SwimmerEventCloned, c, parent, -1);
}

void kill_swimmer(int s) {
  swimmer_type& sw = swimmer_at(s);
  const bool was_alive = sw.alive;
  if (was_alive) population.events.deaths += 1;
  add_to_pond_energy_level(sw.energy);
  sw.alive = false;
  if (was_alive) report_event(SwimmerEventDied, s, -1, -1);
  make_pond_ripple(sw.position, true);
  for (swimmer_type& other : population.swimmer) {
    if (other.alive && other.brain.chosen_mate == s) other.brain.state = LOOKING_FOR_MATE;
  }
}

void kill_all_swimmers() {
  for (int s = 0; s < MAX_SWIMMERS; s++) kill_swimmer(s);
}

bool a_swimmer_is_born_from_genome(int* new_s, const dna_type& dna, vector_2D_type position) {
  *new_s = reincarnate_dead_swimmer();
  if (*new_s == -1) return false;
  swimmer_type& sw = population.swimmer[*new_s];
  sw.dna = dna;
  a_swimmer_is_born(*new_s, position.x, position.y, K_random_angle(), INITIAL_SWIMMER_ENERGY);
  sw.age = FULL_GROWN_AGE;
  add_to_pond_energy_level(-INITIAL_SWIMMER_ENERGY);
  report_event(SwimmerEventBornFromGenome, *new_s, -1, -1);
  return true;
}


// ---------------------------------------------------------------------------
// The mouse.

int grab_swimmer_at_pond_location(vector_2D_type location) {
  population.grabbed_swimmer = -1;
  double best_distance = GRAB_SEARCH_DISTANCE;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = population.swimmer[s];
    if (!sw.alive) continue;
    if (!(sw.center_of_mass.x > location.x - GRAB_HALF_BOX && sw.center_of_mass.x < location.x + GRAB_HALF_BOX &&
          sw.center_of_mass.y > location.y - GRAB_HALF_BOX && sw.center_of_mass.y < location.y + GRAB_HALF_BOX)) {
      continue;
    }
    const double distance = K_distance_2D(sw.position, location);
    if (distance < best_distance) {
      best_distance = distance;
      population.grabbed_swimmer = s;
      population.previous_position_while_grabbed = sw.position;
    }
  }
  if (population.grabbed_swimmer != -1) {
    swimmer_type& held = population.swimmer[population.grabbed_swimmer];
    for (int p = 1; p <= held.num_parts; p++) held.part[p].muscle.frequency *= 2.0f;  // it wriggles while held
  }
  return population.grabbed_swimmer;
}

bool move_grabbed_swimmer_to_pond_location(vector_2D_type location) {
  if (population.grabbed_swimmer == -1) return false;
  const int s = population.grabbed_swimmer;
  swimmer_type& sw = population.swimmer[s];
  population.previous_position_while_grabbed = sw.position;
  sw.position.x += location.x - sw.center_of_mass.x;
  sw.position.y += location.y - sw.center_of_mass.y;
  sw.velocity = {0.0f, 0.0f};
  sw.spin = 0.0f;
  compute_boundary_collisions(s);
  compute_anatomy(s);
  return true;
}

bool release_grabbed_swimmer(int /*mouse_x*/, int /*mouse_y*/) {
  if (population.grabbed_swimmer == -1) return false;
  swimmer_type& sw = population.swimmer[population.grabbed_swimmer];
  sw.velocity = difference(sw.position, population.previous_position_while_grabbed);  // the last step throws
  sw.timer_delta = 0.0f;
  sw.spin = 0.0f;
  for (int p = 1; p <= sw.num_parts; p++) sw.part[p].muscle.frequency *= 0.5f;
  population.grabbed_swimmer = -1;
  return true;
}

int get_grabbed_swimmer() { return population.grabbed_swimmer; }

int grab_swimmer(int mouse_x, int mouse_y) {
  vector_2D_type location{0.0f, 0.0f};
  map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, &location.x, &location.y);
  return grab_swimmer_at_pond_location(location);
}

bool move_grabbed_swimmer(int mouse_x, int mouse_y) {
  vector_2D_type location{0.0f, 0.0f};
  map_screen_coordinate_to_world_coordinate(mouse_x, mouse_y, &location.x, &location.y);
  return move_grabbed_swimmer_to_pond_location(location);
}

// ---------------------------------------------------------------------------
// Whole records and single values.

void get_swimmer_data(int s, swimmer_type* record) { *record = swimmer_at(s); }

void set_swimmer_data(int s, const swimmer_type& record) { swimmer_at(s) = record; }

const swimmer_type& swimmer_record(int s) { return swimmer_at(s); }

bool get_swimmer_alive(int s) { return swimmer_at(s).alive; }

vector_2D_type position_of_swimmer(int s) { return swimmer_at(s).center_of_mass; }

int get_number_of_swimmers() {
  int count = 0;
  for (const swimmer_type& sw : population.swimmer) count += sw.alive ? 1 : 0;
  return count;
}

int best_mate_pursuer() {
  return ranking([](const swimmer_type& sw) { return sw.num_offspring_as_pursuer; });
}

int most_pursued() {
  return ranking([](const swimmer_type& sw) { return sw.num_offspring_as_pursued; });
}

int biggest_eater() {
  return ranking([](const swimmer_type& sw) { return sw.num_food_bits_eaten; });
}

int most_efficient() {
  return ranking([](const swimmer_type& sw) { return sw.energy_efficiency; });
}

float get_average_num_offspring() {
  float sum = 0.0f;
  int count = 0;
  for (const swimmer_type& sw : population.swimmer) {
    if (!sw.alive) continue;
    sum += static_cast<float>(sw.num_offspring_as_pursued + sw.num_offspring_as_pursuer);
    count++;
  }
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float get_average_energy_efficiency() {
  float sum = 0.0f;
  int count = 0;
  for (const swimmer_type& sw : population.swimmer) {
    if (!sw.alive) continue;
    sum += sw.energy_efficiency;
    count++;
  }
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float measure_swimmer_energy() {
  float sum = 0.0f;
  for (const swimmer_type& sw : population.swimmer) {
    if (sw.alive) sum += sw.energy;
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Places and groups.

vector_2D_type get_centroid_of_dense_clump_of_swimmers(double area_radius) {
  const double radius_squared = area_radius * area_radius;
  vector_2D_type best = population.swimmer[0].center_of_mass;
  int best_count = 0;
  for (int step = 0; step < DENSE_CLUMP_STEPS; step++) {
    const float dx = DENSE_CLUMP_STEP * K_random() - DENSE_CLUMP_STEP * 0.5f;
    const float dy = DENSE_CLUMP_STEP * K_random() - DENSE_CLUMP_STEP * 0.5f;
    const vector_2D_type test_point{best.x + dx, best.y + dy};
    int count = 0;
    for (const swimmer_type& sw : population.swimmer) {
      if (sw.alive && distance_squared(sw.position, test_point) < radius_squared) count++;
    }
    if (count > best_count) {
      best_count = count;
      best = test_point;
    }
  }
  return best;
}

vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type& area_center, double area_size, bool* found_swimmer) {
  const double half_size = area_size * 0.5;
  float sum_x = 0.0f;
  float sum_y = 0.0f;
  int count = 0;
  for (const swimmer_type& sw : population.swimmer) {
    if (!sw.alive) continue;
    if (std::fabs(static_cast<double>(sw.position.x) - area_center.x) < half_size &&
        std::fabs(static_cast<double>(sw.position.y) - area_center.y) < half_size) {
      sum_x += sw.position.x;
      sum_y += sw.position.y;
      count++;
    }
  }
  *found_swimmer = count > 0;
  if (count == 0) return area_center;
  return {sum_x / static_cast<float>(count), sum_y / static_cast<float>(count)};
}

int set_swimmer_group(SwimmerGroupKind kind) {
  swimmer_group_type& g = population.group;
  g.found = 0;
  g.num_swimmers = 0;
  g.kind = kind;
  switch (kind) {
    case SwimmerGroupKindMutualLove:
      find_mutual_love(&g);
      break;
    case SwimmerGroupKindLoveTriangle:
      find_love_triangle(&g);
      break;
    case SwimmerGroupKindResources:
      find_resources_group(&g);
      break;
    default:
      break;
  }
  return g.found;
}

void get_swimmer_group(swimmer_group_type* g) { *g = population.group; }

void clear_swimmer_group() { reset_group(); }

void set_attraction_criterion(int criterion) {
  set_attraction(static_cast<Attraction_criterion>(criterion));
  for (swimmer_type& sw : population.swimmer) {
    if (sw.alive && sw.brain.state == PURSUING_MATE) {
      sw.brain.chosen_mate = -1;
      sw.brain.state = LOOKING_FOR_MATE;
    }
  }
}

int get_attraction_criterion() { return get_attraction(); }

// ---------------------------------------------------------------------------
// One frame of the population: ageing, brain, anatomy, swimming.

void compute_all_swimmers() {
  get_pond_obstacle_1(&walls.obstacle_1);
  get_pond_obstacle_2(&walls.obstacle_2);
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (population.swimmer[s].alive) compute_swimmer(s);
  }
}

void compute_swimmer(int s) {
  swimmer_type& sw = swimmer_at(s);
  sw.age += 1;
  if (sw.age < OLD_AGE) {
    sw.timer_delta += CLOCK_ACCELERATION;
    if (sw.timer_delta > 1.0f) sw.timer_delta = 1.0f;
    if (sw.energy < WEAK_ENERGY) {
      sw.timer_delta = sw.energy <= SLOWEST_WEAK_CLOCK ? SLOWEST_WEAK_CLOCK : sw.energy;
    }
  } else if (sw.age > DEATH_AGE) {
    kill_swimmer(s);
    return;
  } else {
    sw.timer_delta = 1.0f - static_cast<float>(sw.age - OLD_AGE) * OLD_AGE_CLOCK_SLOWDOWN;
  }
  sw.timer += sw.timer_delta;
  compute_brain_behavior(s);
  compute_anatomy(s);
  compute_physics(s);
}

float get_moment_adjustment(int s) {
  const swimmer_type& sw = swimmer_at(s);
  float adjustment = 0.0f;
  for (int p = 2; p <= sw.num_parts; p++) adjustment += sw.part[p].muscle.bend_angle * sw.part[p].moment_factor;
  return adjustment;
}

// In phases over the parts (all bend sines, then all orientations, then all
// headings, then all positions), so the sines and cosines are taken many at a
// time instead of each waiting on the last; every value is as a part-by-part
// walk would give it.
void compute_anatomy(int s) {
  swimmer_type& sw = swimmer_at(s);
  part_type& root = sw.part[ROOT_PART];
  root.old_end = root.end;
  root.end = sw.position;
  root.orientation = sw.orientation - get_moment_adjustment(s);  // bending a limb turns the body the other way
  float sine = 0.0f;
  float cosine = 0.0f;
  float_sines_cosines_of_degrees(&sw.orientation, 1, &sine, &cosine);
  sw.heading = {sine, cosine};
  const vector_2D_type left_of_heading{-sw.heading.y, sw.heading.x};
  const float direction_difference =
      left_of_heading.x * sw.brain.focus_direction.x + left_of_heading.y * sw.brain.focus_direction.y;
  const float size_factor =
      sw.age < FULL_GROWN_AGE ? static_cast<float>(sw.age) / static_cast<float>(FULL_GROWN_AGE) : 1.0f;
  const bool newborn = sw.age <= 1;
  const int num_parts = sw.num_parts;

  // Part 1 does not bend; every other part bends by its muscle's sine wave.
  float amplitudes[MAX_SWIMMER_PARTS + 1];
  float waves[MAX_SWIMMER_PARTS + 1];
  float bends[MAX_SWIMMER_PARTS + 1];
  for (int p = 2; p <= num_parts; p++) {
    const muscle_type& muscle = sw.part[p].muscle;
    amplitudes[p] = muscle.amp + direction_difference * muscle.turn_amp_affector;
    waves[p] = sw.timer * muscle.frequency + muscle.phase + direction_difference * muscle.turn_phase_affector;
  }
  // The sine is taken in double precision, as every other angle of the body is.
  if (num_parts >= 2) float_scaled_sines(waves + 2, amplitudes + 2, num_parts - 1, bends + 2);
  bends[1] = 0.0f;

  float orientations[MAX_SWIMMER_PARTS + 1];
  for (int p = 1; p <= num_parts; p++) {
    part_type& part = sw.part[p];
    part.muscle.bend_angle = bends[p];
    part.orientation = sw.part[part.root].orientation + part.resting_angle + part.muscle.bend_angle;
    orientations[p] = part.orientation;
  }
  float sines[MAX_SWIMMER_PARTS + 1];
  float cosines[MAX_SWIMMER_PARTS + 1];
  float_sines_cosines_of_degrees(orientations + 1, num_parts, sines + 1, cosines + 1);

  for (int p = 1; p <= num_parts; p++) {
    part_type& part = sw.part[p];
    const part_type& parent = sw.part[part.root];
    part.old_end = part.end;
    part.end = {parent.end.x + sines[p] * part.length * size_factor,
                parent.end.y + cosines[p] * part.length * size_factor};
    part.old_mid = part.mid;
    part.mid = {(parent.end.x + part.end.x) / 2.0f, (parent.end.y + part.end.y) / 2.0f};
  }
  calculate_center_of_mass(&sw);
  adjust_to_center_of_mass(&sw);
  calculate_center_of_mass(&sw);
  if (newborn) {
    // A newborn's parts have no velocity. Taken after the centring, which would otherwise
    // leave its shift as a tiny part velocity and thrust in the first frame.
    for (int p = 1; p <= sw.num_parts; p++) sw.part[p].old_mid = sw.part[p].mid;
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

void compute_physics(int s) {
  swimmer_type& sw = swimmer_at(s);
  compute_fluid_forces(s);
  compute_boundary_collisions(s);
  sw.position = sum(sw.position, sw.velocity);
  sw.orientation += sw.spin;
  if (sw.energy <= 0.0f) kill_swimmer(s);
  if (sw.age % EFFICIENCY_PERIOD == 0) compute_energy_efficiency(s, false);
}

void compute_fluid_forces(int s) {
  swimmer_type& sw = swimmer_at(s);
  float x_force = 0.0f;
  float y_force = 0.0f;
  float torque = 0.0f;
  float energy_lost = 0.0f;
  for (int p = 1; p <= sw.num_parts; p++) {
    const part_type& part = sw.part[p];
    const part_type& parent = sw.part[part.root];
    const float fraction_of_whole = part.length / sw.sum_lengths;
    const vector_2D_type part_velocity = difference(part.mid, part.old_mid);
    const vector_2D_type part_perpendicular{-(part.end.y - parent.end.y) / part.length,
                                            (part.end.x - parent.end.x) / part.length};
    // Each part resists the water across its length only.
    const float stroke_power =
        (part_velocity.x * part_perpendicular.x + part_velocity.y * part_perpendicular.y) * fraction_of_whole;
    const float part_energy_lost = std::fabs(stroke_power) * ENERGY_COST_FACTOR;
    sw.energy -= part_energy_lost;
    energy_lost += part_energy_lost;
    x_force += part_perpendicular.x * stroke_power;
    y_force += part_perpendicular.y * stroke_power;
    vector_2D_type direction_of_part_from_center = difference(part.mid, sw.position);
    normalize_in_place(&direction_of_part_from_center);
    const vector_2D_type muscle_perpendicular{-part_velocity.y, part_velocity.x};
    torque += (direction_of_part_from_center.x * muscle_perpendicular.x +
               direction_of_part_from_center.y * muscle_perpendicular.y) *
              fraction_of_whole * TORQUE_FACTOR;
  }
  sw.velocity.x -= x_force;
  sw.velocity.y -= y_force;
  sw.spin -= torque;
  sw.spin *= SPIN_DAMPING;
  if (sw.energy > 0.0f) {
    add_to_pond_energy_level(energy_lost);
  } else {
    sw.energy = 0.0f;
  }
}

void compute_boundary_collisions(int s) {
  swimmer_type& sw = swimmer_at(s);
  if (sw.position.x < -EDGE_TEST_BAND) {
    for (int p = 1; p <= sw.num_parts; p++) {
      const float limit = -POND_EDGE + (sw.part[p].length + sw.part[p].thickness);
      if (sw.part[p].end.x < limit) {
        sw.position.x += limit - sw.part[p].end.x;
        normalized_push(&sw.brain.focus_direction, FOCUS_PUSH, 0.0f);
        compute_anatomy(s);
        if (sw.velocity.x < 0.0f) sw.velocity.x = -sw.velocity.x;
      }
    }
  } else if (sw.position.x > EDGE_TEST_BAND) {
    for (int p = 1; p <= sw.num_parts; p++) {
      const float limit = POND_EDGE - (sw.part[p].length + sw.part[p].thickness);
      if (sw.part[p].end.x > limit) {
        sw.position.x -= sw.part[p].end.x - limit;
        normalized_push(&sw.brain.focus_direction, -FOCUS_PUSH, 0.0f);
        compute_anatomy(s);
        if (sw.velocity.x > 0.0f) sw.velocity.x = -sw.velocity.x;
      }
    }
  }
  if (sw.position.y < -EDGE_TEST_BAND) {
    for (int p = 1; p <= sw.num_parts; p++) {
      const float limit = -POND_EDGE + (sw.part[p].length + sw.part[p].thickness);
      if (sw.part[p].end.y < limit) {
        sw.position.y += limit - sw.part[p].end.y;
        normalized_push(&sw.brain.focus_direction, 0.0f, FOCUS_PUSH);
        compute_anatomy(s);
        if (sw.velocity.y < 0.0f) sw.velocity.y = -sw.velocity.y;
      }
    }
  } else if (sw.position.y > EDGE_TEST_BAND) {
    for (int p = 1; p <= sw.num_parts; p++) {
      const float limit = POND_EDGE - (sw.part[p].length + sw.part[p].thickness);
      if (sw.part[p].end.y > limit) {
        sw.position.y -= sw.part[p].end.y - limit;
        normalized_push(&sw.brain.focus_direction, 0.0f, -FOCUS_PUSH);
        compute_anatomy(s);
        if (sw.velocity.y > 0.0f) sw.velocity.y = -sw.velocity.y;
      }
    }
  } else {
    compute_obstacle_collisions(s, walls.obstacle_1);
    compute_obstacle_collisions(s, walls.obstacle_2);
  }
}

void compute_obstacle_collisions(int s, const pond_obstacle_type& wall) {
  swimmer_type& sw = swimmer_at(s);
  const double x = sw.position.x;
  const double y = sw.position.y;
  if (!(y < wall.top + WALL_REACH && y > wall.bottom - WALL_REACH && x < wall.right + WALL_REACH &&
        x > wall.left - WALL_REACH)) {
    return;
  }
  if (!wall.vertical) {
    const double half_thickness = (wall.top - wall.bottom) / 2.0;
    if (!(wall.left - half_thickness < x && x < wall.right + half_thickness)) return;
    for (int p = 1; p <= sw.num_parts; p++) {
      const float radius = sw.part[p].length + sw.part[p].thickness;
      const double end_y = sw.part[p].end.y;
      if (sw.position.y > wall.bottom + half_thickness) {
        if (end_y < wall.top + radius) {
          sw.position.y = static_cast<float>(sw.position.y + ((wall.top + radius) - end_y));
          normalized_push(&sw.brain.focus_direction, 0.0f, FOCUS_PUSH);
          compute_anatomy(s);
          if (sw.velocity.y < 0.0f) sw.velocity.y = -sw.velocity.y;
        }
      } else if (end_y > wall.bottom - radius) {
        sw.position.y = static_cast<float>(sw.position.y - (end_y - (wall.bottom - radius)));
        normalized_push(&sw.brain.focus_direction, 0.0f, -FOCUS_PUSH);
        compute_anatomy(s);
        if (sw.velocity.y > 0.0f) sw.velocity.y = -sw.velocity.y;
      }
    }
  } else {
    const double half_thickness = (wall.right - wall.left) / 2.0;
    if (!(wall.bottom - half_thickness < y && y < wall.top + half_thickness)) return;
    for (int p = 1; p <= sw.num_parts; p++) {
      const float radius = sw.part[p].length + sw.part[p].thickness;
      const double end_x = sw.part[p].end.x;
      if (sw.position.x > wall.left + half_thickness) {
        if (end_x < wall.right + radius) {
          sw.position.x = static_cast<float>(sw.position.x + ((wall.right + radius) - end_x));
          normalized_push(&sw.brain.focus_direction, FOCUS_PUSH, 0.0f);
          compute_anatomy(s);
          if (sw.velocity.x < 0.0f) sw.velocity.x = -sw.velocity.x;
        }
      } else if (end_x > wall.left - radius) {
        sw.position.x = static_cast<float>(sw.position.x - (end_x - (wall.left - radius)));
        normalized_push(&sw.brain.focus_direction, -FOCUS_PUSH, 0.0f);
        compute_anatomy(s);
        if (sw.velocity.x > 0.0f) sw.velocity.x = -sw.velocity.x;
      }
    }
  }
}

void compute_energy_efficiency(int s, bool initializing) {
  swimmer_type& sw = swimmer_at(s);
  if (initializing) {
    sw.energy_efficiency = 0.0f;
  } else {
    const float average_speed =
        static_cast<float>(K_magnitude_2D(difference(sw.position, population.reference_position[s]))) *
        EFFICIENCY_SPEED_SCALE;
    float average_energy_burn = population.last_energy_level[s] - sw.energy;
    if (average_energy_burn < 0.0f) average_energy_burn += EATEN_ENERGY_ALLOWANCE;
    // A swimbot that ate twice in the period can make the divisor 0; an infinite
    // efficiency would poison the averages, the statistics and the saved pool.
    const float divisor = average_energy_burn + 1.0f;
    sw.energy_efficiency = divisor != 0.0f ? average_speed / divisor : 0.0f;
  }
  population.reference_position[s] = sw.position;
  population.last_energy_level[s] = sw.energy;
}

// ---------------------------------------------------------------------------
// The brain.

void compute_brain_behavior(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  const bool decision_frame = sw.age % DECISION_PERIOD == 0;
  if (decision_frame) {
    if (sw.energy < HUNGER_THRESHOLD) {
      if (brain.state != PURSUING_FOOD) brain.state = LOOKING_FOR_FOOD;
    } else if (brain.state != PURSUING_MATE) {
      brain.state = LOOKING_FOR_MATE;
    }
  }
  K_ASSERT_TEXT(brain.state > NULL_BRAIN_STATE, "swimmer[s].brain.state > NULL_BRAIN_STATE");
  K_ASSERT_TEXT(brain.state < NUM_SWIMMER_STATES, "swimmer[s].brain.state < NUM_SWIMMER_STATES");
  switch (brain.state) {
    case LOOKING_FOR_MATE:
      randomly_shift_brain_focus(&sw);
      if (decision_frame) {
        determine_visible_neighbors(s);
        choose_most_attractive_swimbot_as_mate(s);
      }
      break;
    case PURSUING_MATE: {
      const int m = brain.chosen_mate;
      if (!is_slot(m)) {  // a mate index from outside (a pool file) that names no slot
        brain.state = LOOKING_FOR_MATE;
        break;
      }
      if (close_enough_to_mate(s)) try_to_mate(s);
      const swimmer_type& mate = population.swimmer[m];
      if (!object_within_view(s, mate.position)) brain.state = LOOKING_FOR_MATE;
      update_focus_direction(s, direction_between(genital_end(sw), genital_end(mate)));
      break;
    }
    case LOOKING_FOR_FOOD:
      randomly_shift_brain_focus(&sw);
      if (decision_frame) choose_nearest_visible_food_bit(s);
      break;
    case PURSUING_FOOD: {
      const vector_2D_type goal = food_bit_position(brain.chosen_food_bit);
      if (close_enough_to_eat(s, goal)) eat_chosen_food_bit(s);
      update_focus_direction(s, direction_between(mouth_end(sw), goal));
      if (decision_frame) {
        if (!object_within_view(s, goal)) brain.state = LOOKING_FOR_FOOD;
        choose_nearest_visible_food_bit(s);
      }
      break;
    }
    default:  // resting and fleeing: no swimbot of this system is ever in them
      break;
  }
}

void randomly_shift_brain_focus(swimmer_type* record) {
  vector_2D_type& focus = record->brain.focus_direction;
  focus.x += FOCUS_WANDER * K_random() - FOCUS_WANDER * 0.5f;
  focus.y += FOCUS_WANDER * K_random() - FOCUS_WANDER * 0.5f;
  normalize_in_place(&focus);
}

void update_focus_direction(int s, const vector_2D_type& ideal_focus_direction) {
  vector_2D_type& focus = swimmer_at(s).brain.focus_direction;
  focus.x += STEERING_WEIGHT * ideal_focus_direction.x;
  focus.y += STEERING_WEIGHT * ideal_focus_direction.y;
  normalize_in_place(&focus);
}

bool object_within_view(int s, const vector_2D_type& position) {
  const swimmer_type& sw = swimmer_at(s);
  // The range test is cheap and decides most cases before the line of sight is traced.
  return distance_squared(sw.position, position) < SIGHT_RANGE_SQUARED &&
         !obscured_by_pond_obstacle(sw.position, position);
}

void determine_visible_neighbors(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  brain.num_visible_neighbors = 0;
  for (int i = 0; i < MAX_SWIMMERS && brain.num_visible_neighbors < MOST_VISIBLE_NEIGHBORS; i++) {
    const swimmer_type& other = population.swimmer[i];
    if (i == s || !other.alive) continue;
    if (distance_squared(sw.position, other.position) >= SIGHT_RANGE_SQUARED) continue;
    if (obscured_by_pond_obstacle(sw.position, other.position)) continue;
    brain.visible_neighbor[brain.num_visible_neighbors] = i;
    brain.num_visible_neighbors += 1;
  }
  K_ASSERT_TEXT(brain.num_visible_neighbors < MAX_VISIBLE_NEIGHBORS,
                "s->brain.num_visible_neighbors < MAX_VISIBLE_NEIGHBORS");
}

void choose_nearest_visible_food_bit(int s) {
  swimmer_type& sw = swimmer_at(s);
  vector_2D_type food_position{0.0f, 0.0f};
  const int nearest_visible_food_bit =
      nearest_non_obscured_food_bit(sw.position, sw.brain.ideal_food_color, SIGHT_RANGE, &food_position);
  if (nearest_visible_food_bit == -1) return;
  if (distance_squared(sw.position, food_position) >= SIGHT_RANGE_SQUARED) return;
  K_ASSERT_TEXT(food_bit_exists(nearest_visible_food_bit), "food_bit_exists( nearest_visible_food_bit )");
  sw.brain.state = PURSUING_FOOD;
  sw.brain.chosen_food_bit = nearest_visible_food_bit;
}

void choose_most_attractive_swimbot_as_mate(int s) {
  swimmer_type& sw = swimmer_at(s);
  brain_type& brain = sw.brain;
  brain.chosen_mate = -1;
  if (get_attraction_criterion() == NO_ATTRACTION) {
    brain.state = LOOKING_FOR_MATE;
    return;
  }
  double best = LEAST_ATTRACTIVENESS;
  for (int n = 0; n < brain.num_visible_neighbors; n++) {
    const int candidate = brain.visible_neighbor[n];
    const double attractiveness = measure_attractiveness(&sw, population.swimmer[candidate]);
    if (attractiveness > best) {
      best = attractiveness;
      brain.chosen_mate = candidate;
      brain.state = PURSUING_MATE;
    }
  }
}

bool close_enough_to_mate(int s) {
  const swimmer_type& sw = swimmer_at(s);
  const swimmer_type& mate = swimmer_at(sw.brain.chosen_mate);
  return distance_squared(genital_end(sw), genital_end(mate)) < CONTACT_RANGE_SQUARED;
}

bool close_enough_to_eat(int s, const vector_2D_type& eat_position) {
  return distance_squared(mouth_end(swimmer_at(s)), eat_position) < CONTACT_RANGE_SQUARED;
}

void try_to_mate(int s) {
  swimmer_type& pursuer = swimmer_at(s);
  const int m = pursuer.brain.chosen_mate;
  swimmer_type& pursued = swimmer_at(m);
  if (!pursued.alive || m == s) return;
  const int c = reincarnate_dead_swimmer();
  if (c == -1) return;
  const float energy_given_to_newborn = pursued.energy * 0.5f + pursuer.energy * 0.5f;
  pursuer.energy *= 0.5f;
  pursued.energy *= 0.5f;
  swimmer_type& child = population.swimmer[c];
  mate_genes(pursuer.dna, pursued.dna, &child.dna);
  pursuer.num_offspring_as_pursuer += 1;
  pursued.num_offspring_as_pursued += 1;
  pursuer.velocity = {0.0f, 0.0f};
  pursuer.timer_delta = 0.0f;  // the muscles restart slowly
  pursued.velocity = {0.0f, 0.0f};
  pursued.timer_delta = 0.0f;
  const vector_2D_type pursuer_genital = genital_end(pursuer);
  const vector_2D_type pursued_genital = genital_end(pursued);
  const float birth_x = (pursuer_genital.x + pursued_genital.x) / 2.0f;
  const float birth_y = (pursuer_genital.y + pursued_genital.y) / 2.0f;
  const float orientation = 360.0f * K_random() - 180.0f;
  a_swimmer_is_born(c, birth_x, birth_y, orientation, energy_given_to_newborn);
  population.events.births_by_mating += 1;
  report_event(SwimmerEventBornOfMating, c, s, m);
  make_pond_ripple(pursued_genital, false);
  pursuer.brain.state = LOOKING_FOR_MATE;
  if (pursued.brain.chosen_mate == s) pursued.brain.state = LOOKING_FOR_MATE;
}

void eat_chosen_food_bit(int s) {
  swimmer_type& sw = swimmer_at(s);
  const int eaten = sw.brain.chosen_food_bit;
  if (!food_bit_exists(eaten)) {
    sw.brain.state = LOOKING_FOR_FOOD;
    return;
  }
  kill_food_bit(eaten);
  sw.energy += FOOD_ENERGY;
  sw.timer_delta = 0.0f;
  sw.num_food_bits_eaten += 1;
  for (swimmer_type& other : population.swimmer) {
    if (other.alive && other.brain.chosen_food_bit == eaten) other.brain.state = LOOKING_FOR_FOOD;
  }
}

swimmer_event_hook_type set_swimmer_event_hook(swimmer_event_hook_type hook) {
  const swimmer_event_hook_type previous = event_hook;
  event_hook = hook;
  return previous;
}

void get_population_event_counts(population_event_counts_type* counts) { *counts = population.events; }
