// The swimbot population: a new pool's first swimbots, clones and genome births, the
// mouse, rankings and groups, and one frame of every living swimbot.
//
// Invariants:
// - Every birth takes the lowest free slot and goes through a_swimmer_is_born.
// - Energy moves between the pool, the food and the swimbots and is never made here:
//   the first population and genome births take 50 from the pool, swimming and death
//   give energy back, mating and cloning only move it between swimbots.
// - Living swimbots are stepped once per frame in slot order; a swimbot sees lower
//   slots already moved and higher slots not yet moved.
// - Nothing on the per-frame path allocates.

#include "sim/swimmers.h"

#include <cmath>
#include <span>

#include "kit/K_assert.h"
#include "kit/K_math_tools.h"
#include "kit/K_randomizer.h"
#include "sim/attraction.h"
#include "sim/designer_genes.h"
#include "sim/embryology.h"
#include "sim/food.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmer_body.h"
#include "sim/swimmer_brain.h"
#include "sim/swimmer_table.h"
#include "sim/swimmer_vectors.h"

namespace {

// A new population; its size, energy and place are knobs (sim/parameters).
constexpr double NEIGHBORHOOD_GENE_SCALE = 0.000125;  // one over the pool's side
// The lifespan less this span is the age at which compute_swimmer starts slowing the clock. It
// goes with OLD_AGE_CLOCK_SLOWDOWN: 1000 frames times 0.001 is 1, so the clock reaches 0 exactly
// at the death age. Change both together.
constexpr uint32_t OLD_AGE_SPAN = 1000;               // the muscle clock slows over the last frames of a life

// Muscle clock.
constexpr float CLOCK_ACCELERATION = 0.01f;
// Below this energy the energy itself becomes the clock's step, so the two scales meet without a
// jump at 1.
constexpr float WEAK_ENERGY = 1.0f;
constexpr float SLOWEST_WEAK_CLOCK = 0.1f;
constexpr float OLD_AGE_CLOCK_SLOWDOWN = 0.001f;
// Counted in the swimbot's own age, not in pool frames, so swimbots of different ages are not all
// recomputed in the same frame.
constexpr uint32_t EFFICIENCY_PERIOD = 100;

// Mouse and surveys.
constexpr float GRAB_HALF_BOX = 20.0f;
// Only the starting value of the nearest search. GRAB_HALF_BOX is what really limits the reach, by
// centre of mass.
constexpr double GRAB_SEARCH_DISTANCE = 8000.0;
constexpr float CLONE_PUSH = 3.0f;
constexpr float CLONE_SPIN = 2.0f;
constexpr float CLONE_TIMER_SPREAD = 100.0f;
// Lies below zero so that a living swimbot with a count of 0 still beats it and can be ranked.
constexpr float RANKING_START = -1000.0f;
constexpr int DENSE_CLUMP_STEPS = 100;
constexpr float DENSE_CLUMP_STEP = 800.0f;
// The square of 500 pool units, compared with distance_squared so that no root is needed.
constexpr double RESOURCE_GROUP_RADIUS_SQUARED = 250000.0;
constexpr int MAX_GROUP_MEMBERS = 6;

// What a new population resets (initialize_all_swimmers); the records themselves are the table's.
struct population_state {
  // The held swimbot's slot, or -1. Zero is a real slot, so clearing the record is not enough to
  // say that nobody is held.
  int grabbed_swimmer;
  // Where the held swimbot was before its latest drag step. release_grabbed_swimmer turns the
  // difference into the throw.
  vector_2D_type previous_position_while_grabbed;
  swimmer_group_type group;
  // Drawn at every new population, used by the neighbourhood scheme only.
  float neighborhood_x_offset[NUM_GENES];
  float neighborhood_y_offset[NUM_GENES];
  bool neighborhood_axis[NUM_GENES];
  // Scratch of the resources group search: pursuers per food bit.
  int pursuers_of_food_bit[MAX_FOOD_BITS];
};

population_state population;

// The members are filled with slots 0 to 5 as placeholders; found and num_swimmers, both 0, say
// that they name no group.
void reset_group() {
  swimmer_group_type& g = population.group;
  g.kind = SwimmerGroupKindNull;
  g.found = 0;
  g.num_swimmers = 0;
  for (int i = 0; i < MAX_GROUP_MEMBERS; i++) g.swimmer_ID[i] = i;
}

// Also the bounds check for the group searches: chosen_mate may index the table only after this
// has returned true for its owner.
bool pursues_a_mate(const swimmer_type& sw) {
  return sw.alive && sw.brain.state == PURSUING_MATE && is_swimmer_slot(sw.brain.chosen_mate);
}

// A pair is met twice, once from each side, and the later meeting overwrites the earlier. If slots
// 3 and 7 pursue each other, a = 3 stores 3, 7 and then a = 7 stores 7, 3, which stays unless a
// later pair replaces it.
void find_mutual_love(swimmer_group_type* g) {
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  // Each swimbot pursues one mate, so scanning the pursuers in slot order and keeping the
  // last pair finds the pair whose first member has the highest slot.
  for (int a = 0; a < MAX_SWIMMERS; a++) {
    const swimmer_type& first = swimmers[a];
    if (!pursues_a_mate(first)) continue;
    const int b = first.brain.chosen_mate;
    // The order of the tests matters: b was range-checked through first, and swimmers[b] must pass
    // the same check before its own choice is compared. The b == a test keeps a swimbot from
    // pairing with itself.
    if (b == a || !pursues_a_mate(swimmers[b]) || swimmers[b].brain.chosen_mate != a) continue;
    g->found = 1;
    g->num_swimmers = 2;
    g->swimmer_ID[0] = a;
    g->swimmer_ID[1] = b;
  }
}

// Follows the choices from a to b to c and accepts only if c leads back to a. A triangle is met
// once from each corner, so for 2 to 5 to 9 to 2 the stored order ends as 9, 2, 5: the last write
// begins with the highest slot.
void find_love_triangle(swimmer_group_type* g) {
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  for (int a = 0; a < MAX_SWIMMERS; a++) {
    if (!pursues_a_mate(swimmers[a])) continue;
    const int b = swimmers[a].brain.chosen_mate;
    if (b == a || !pursues_a_mate(swimmers[b])) continue;
    const int c = swimmers[b].brain.chosen_mate;
    // Without the c == a test a mutual pair would pass as a triangle with one member named twice.
    if (c == a || c == b || !pursues_a_mate(swimmers[c])) continue;
    if (swimmers[c].brain.chosen_mate != a) continue;
    g->found = 1;
    g->num_swimmers = 3;
    g->swimmer_ID[0] = a;
    g->swimmer_ID[1] = b;
    g->swimmer_ID[2] = c;
  }
}

// Works in three passes: count the pursuers of each food bit, pick the most pursued bit, then
// collect its pursuers that are near it. It appends at num_swimmers, so set_swimmer_group must
// have zeroed that first.
void find_resources_group(swimmer_group_type* g) {
  const int num_bits = number_of_food_bits();
  for (int f = 0; f < num_bits; f++) population.pursuers_of_food_bit[f] = 0;
  for (const swimmer_type& sw : swimmer_slots()) {
    if (sw.alive && sw.brain.state == PURSUING_FOOD && sw.brain.chosen_food_bit >= 0 &&
        sw.brain.chosen_food_bit < num_bits) {
      population.pursuers_of_food_bit[sw.brain.chosen_food_bit] += 1;
    }
  }
  int contested_bit = 0;
  int most_pursuers = 0;
  for (int f = 0; f < num_bits; f++) {
    // The strict test leaves a tie with the lowest bit. With no pursuers contested_bit stays 0,
    // the collecting pass matches nobody and found stays 0.
    if (population.pursuers_of_food_bit[f] > most_pursuers) {
      most_pursuers = population.pursuers_of_food_bit[f];
      contested_bit = f;
    }
  }
  const vector_2D_type bit_position = food_bit_position(contested_bit);
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  // Stops at six members, so when more qualify the lowest slots are the ones kept.
  for (int s = 0; s < MAX_SWIMMERS && g->num_swimmers < MAX_GROUP_MEMBERS; s++) {
    const swimmer_type& sw = swimmers[s];
    if (!sw.alive || sw.brain.state != PURSUING_FOOD || sw.brain.chosen_food_bit != contested_bit) continue;
    // Pursuers 500 units away or more were counted when the bit was chosen but do not join, so the
    // group can be smaller than most_pursuers, or even empty.
    if (distance_squared(sw.position, bit_position) >= RESOURCE_GROUP_RADIUS_SQUARED) continue;
    g->swimmer_ID[g->num_swimmers] = s;
    g->num_swimmers += 1;
  }
  if (g->num_swimmers > 0) g->found = 1;
}

// The slot of the living swimbot with the strictly highest value; the lowest slot wins ties.
template <typename Value>
int ranking(Value value_of) {
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  int best_slot = -1;
  float best_value = RANKING_START;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = swimmers[s];
    if (!sw.alive) continue;
    // Counts and measures alike are compared as floats, so integers beyond 2 to the 24th can round
    // to the same value and then tie.
    const float v = static_cast<float>(value_of(sw));
    if (v > best_value) {
      best_value = v;
      best_slot = s;
    }
  }
  return best_slot;
}

// One step of the swimbot in slot s (its record sw): the water, the edges and walls, then motion.
void step_physics(int s, swimmer_type* record) {
  swimmer_type& sw = *record;
  compute_fluid_forces(&sw);
  compute_boundary_collisions(&sw);
  // Velocity is added whole, without a time factor, so it is measured in pool units per frame, and
  // spin likewise in angle per frame.
  sw.position = sum(sw.position, sw.velocity);
  sw.orientation += sw.spin;
  // Tested after the motion, so a swimbot that runs out of energy still completes this frame's
  // step before it dies.
  if (sw.energy <= 0.0f) kill_swimmer(s);
  if (sw.age % EFFICIENCY_PERIOD == 0) compute_energy_efficiency(s, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// Handles.

swimmer_handle swimmer_handle_of(int slot) {
  if (!is_swimmer_slot(slot) || !get_swimmer_alive(slot)) return {};
  return {slot, swimmer_generation(slot)};
}

int swimmer_slot_of(swimmer_handle handle) {
  if (!is_swimmer_slot(handle.slot) || !get_swimmer_alive(handle.slot)) return -1;
  // Being alive is not enough, since the slot may hold a later swimbot. A handle with generation 7
  // gives -1 once the slot's generation reads 8.
  return swimmer_generation(handle.slot) == handle.generation ? handle.slot : -1;
}

// ---------------------------------------------------------------------------
// Creation and removal.

void initialize_swimmer_pond_world() { copy_pond_walls_for_swimmers(); }

// Also the first step of initialize_all_swimmers, which builds on the empty table, the normal
// criterion and the released mouse left here.
void clear_swimmers() {
  K_initialize_math_tools();
  set_attraction(NORMAL_ATTRACTION);
  reset_swimmer_table();
  population = {};
  // Must follow the clearing above, which leaves 0 here and would mean that slot 0 is held.
  population.grabbed_swimmer = -1;
  reset_group();
}

void initialize_all_swimmers(SwimmerInitialization initialization_scheme) {
  clear_swimmers();
  const parameters_type& knobs = pool_parameters();
  // Has to come after clear_swimmers, which sets the criterion back to normal.
  set_attraction(static_cast<Attraction_criterion>(knobs.attraction_criterion));
  const float newborn_energy = static_cast<float>(knobs.newborn_energy);
  const double radius = knobs.start_disk_radius;
  const uint32_t death_age = static_cast<uint32_t>(knobs.lifespan);
  // Drawn for every scheme, though only one uses them, so the choice of scheme does not change how
  // many random numbers are taken before the first birth.
  for (int g = 0; g < NUM_GENES; g++) {
    population.neighborhood_x_offset[g] = 2.0f * K_random() - 1.0f;
    population.neighborhood_y_offset[g] = 2.0f * K_random() - 1.0f;
    population.neighborhood_axis[g] = !(K_random() < 0.5f);
  }

  int swimmer_index = 0;
  // The comparison is strict, so a birth never takes the pool's last energy. With a newborn energy
  // of 50 and 120 in the pool, two are born (120, 70, 20) and the loop stops at 20. Slots are
  // filled from 0 upwards because the table has just been emptied.
  while (pond_energy_level() > newborn_energy && swimmer_index < knobs.initial_swimbots) {
    double x = 0.0;
    double y = 0.0;
    K_get_random_location_in_disk(0.0, 0.0, radius, &x, &y);
    swimmer_type& sw = swimmer_at(swimmer_index);
    // The genes are written into the record before the birth, because a_swimmer_is_born is given
    // no genome. Cloning and genome births keep the same order.
    switch (initialization_scheme) {
      case SWIMMER_INITIALIZATION_SNAKE:
        // The birthplace is scaled to a fraction of the pool's side, so x = 2000 becomes 0.25 and
        // the genes depend on where the swimbot starts.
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
    a_swimmer_is_born(swimmer_index, static_cast<float>(x), static_cast<float>(y), orientation, newborn_energy);
    // Mixed ages crowding toward full growth: no newborns in a fresh pool.
    const float u1 = K_random();
    const float u2 = K_random();
    const float u3 = K_random();
    const float u4 = K_random();
    // The product of four draws is mostly small, which is what crowds the ages. Four draws of 0.5
    // give 0.0625, a sixteenth of the way from full growth to the death age.
    sw.age = static_cast<uint32_t>(static_cast<float>(FULL_GROWN_AGE) +
                                   static_cast<float>(death_age - FULL_GROWN_AGE) * u1 * u2 * u3 * u4);
    // Pairs with the energy handed to the birth above, so the sum of pool and swimbots is
    // unchanged. The loop condition reads the reduced level on its next turn.
    add_to_pond_energy_level(-newborn_energy);
    report_swimmer_event(SwimmerEventBornInNewPool, swimmer_index, -1, -1);
    swimmer_index++;
  }
  K_ASSERT(swimmer_index >= 0);
  K_ASSERT(swimmer_index < MAX_SWIMMERS);
}

void clone_swimmer(int parent) {
  swimmer_type& original = swimmer_at(parent);
  // Cloning stops one short of a full table, so it never takes the last free slot.
  if (get_number_of_swimmers() >= MAX_SWIMMERS - 1) return;
  const int c = reincarnate_dead_swimmer();
  if (c == -1) return;
  swimmer_type& clone = swimmer_at(c);
  clone.dna = original.dna;
  // The newborn energy passed here is only provisional: it is replaced by half the parent's energy
  // below, which is why the pool is not charged.
  a_swimmer_is_born(c, original.position.x, original.position.y, original.orientation,
                    static_cast<float>(pool_parameters().newborn_energy));
  clone.age = original.age;
  clone.timer = CLONE_TIMER_SPREAD * K_random();  // so the two do not beat in step
  // The clone is born exactly on its parent, so equal and opposite pushes and spins part them.
  original.velocity.x += CLONE_PUSH;
  clone.velocity.x -= CLONE_PUSH;
  original.spin += CLONE_SPIN;
  clone.spin -= CLONE_SPIN;
  // Halved once and given to both: a parent with 80 leaves two swimbots with 40 each.
  const float half_energy = original.energy * 0.5f;
  original.energy = half_energy;
  clone.energy = half_energy;
  report_swimmer_event(SwimmerEventCloned, c, parent, -1);
}

bool a_swimmer_is_born_from_genome(int* new_s, const dna_type& dna, vector_2D_type position) {
  *new_s = reincarnate_dead_swimmer();
  // Returns before the pool is charged or an event reported, so a failed birth changes nothing but
  // new_s.
  if (*new_s == -1) return false;
  swimmer_type& sw = swimmer_at(*new_s);
  sw.dna = dna;
  const float newborn_energy = static_cast<float>(pool_parameters().newborn_energy);
  a_swimmer_is_born(*new_s, position.x, position.y, K_random_angle(), newborn_energy);
  // Set after the birth so that the swimbot starts full-grown instead of growing up from a
  // newborn.
  sw.age = FULL_GROWN_AGE;
  add_to_pond_energy_level(-newborn_energy);
  report_swimmer_event(SwimmerEventBornFromGenome, *new_s, -1, -1);
  return true;
}

int crowd_pool_with_random_swimbots(int living, double radius) {
  dna_type dna;
  while (get_number_of_swimmers() < living) {
    randomize_genes(&dna);
    double x = 0.0;
    double y = 0.0;
    K_get_random_location_in_disk(0.0, 0.0, radius, &x, &y);
    int born = -1;
    // Without this break a target above the number of slots would loop forever once the table is
    // full.
    if (!a_swimmer_is_born_from_genome(&born, dna, {static_cast<float>(x), static_cast<float>(y)})) break;
  }
  return get_number_of_swimmers();
}

// ---------------------------------------------------------------------------
// The mouse.

int grab_swimmer_at_pond_location(vector_2D_type location) {
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  // Forgets any earlier hold first, so a click that finds nobody leaves nobody held.
  population.grabbed_swimmer = -1;
  double best_distance = GRAB_SEARCH_DISTANCE;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = swimmers[s];
    if (!sw.alive) continue;
    if (!(sw.center_of_mass.x > location.x - GRAB_HALF_BOX && sw.center_of_mass.x < location.x + GRAB_HALF_BOX &&
          sw.center_of_mass.y > location.y - GRAB_HALF_BOX && sw.center_of_mass.y < location.y + GRAB_HALF_BOX)) {
      continue;
    }
    // The box tests the centre of mass but the ranking uses position, and these two points can
    // differ. On equal distances the lower slot stays.
    const double distance = K_distance_2D(sw.position, location);
    if (distance < best_distance) {
      best_distance = distance;
      population.grabbed_swimmer = s;
      population.previous_position_while_grabbed = sw.position;
    }
  }
  if (population.grabbed_swimmer != -1) {
    swimmer_type& held = swimmer_at(population.grabbed_swimmer);
    // Doubled here and halved in release_grabbed_swimmer. The two loops must cover the same parts,
    // 1 to num_parts, and their factors must cancel.
    for (int p = 1; p <= held.num_parts; p++) held.part[p].muscle.frequency *= 2.0f;  // it wriggles while held
  }
  return population.grabbed_swimmer;
}

bool move_grabbed_swimmer_to_pond_location(vector_2D_type location) {
  if (population.grabbed_swimmer == -1) return false;
  const int s = population.grabbed_swimmer;
  swimmer_type& sw = swimmer_at(s);
  // Saved at each drag step before the move, so only the last step decides the throw.
  population.previous_position_while_grabbed = sw.position;
  // Shifts position by the distance from the centre of mass to the mouse, so the body's centre
  // lands under the pointer. With position 100, centre 104 and mouse 200, position becomes 196.
  sw.position.x += location.x - sw.center_of_mass.x;
  sw.position.y += location.y - sw.center_of_mass.y;
  sw.velocity = {0.0f, 0.0f};
  sw.spin = 0.0f;
  // The collisions are worked out at the new place, and the anatomy last, so that the body's parts
  // follow the moved position.
  compute_boundary_collisions(s);
  compute_anatomy(s);
  return true;
}

bool release_grabbed_swimmer() {
  if (population.grabbed_swimmer == -1) return false;
  swimmer_type& sw = swimmer_at(population.grabbed_swimmer);
  // One drag step becomes one frame's motion: dragged from x = 190 to 196, it leaves with velocity
  // 6.
  sw.velocity = difference(sw.position, population.previous_position_while_grabbed);  // the last step throws
  // The clock restarts from rest, and compute_swimmer brings it back up by 0.01 a frame.
  sw.timer_delta = 0.0f;
  sw.spin = 0.0f;
  for (int p = 1; p <= sw.num_parts; p++) sw.part[p].muscle.frequency *= 0.5f;
  population.grabbed_swimmer = -1;
  return true;
}

int get_grabbed_swimmer() { return population.grabbed_swimmer; }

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
  for (const swimmer_type& sw : swimmer_slots()) {
    if (!sw.alive) continue;
    // Summed wide: a pool file may bring either count to the ends of int.
    sum += static_cast<float>(static_cast<int64_t>(sw.num_offspring_as_pursued) + sw.num_offspring_as_pursuer);
    count++;
  }
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float get_average_energy_efficiency() {
  float sum = 0.0f;
  int count = 0;
  for (const swimmer_type& sw : swimmer_slots()) {
    if (!sw.alive) continue;
    sum += sw.energy_efficiency;
    count++;
  }
  return count == 0 ? 0.0f : sum / static_cast<float>(count);
}

float measure_swimmer_energy() {
  float sum = 0.0f;
  for (const swimmer_type& sw : swimmer_slots()) {
    if (sw.alive) sum += sw.energy;
  }
  return sum;
}

// ---------------------------------------------------------------------------
// Places and groups.

vector_2D_type get_centroid_of_dense_clump_of_swimmers(double area_radius) {
  const double radius_squared = area_radius * area_radius;
  // The walk starts here even if slot 0 is dead, and this point is returned unchanged if no test
  // point has anyone in range.
  vector_2D_type best = swimmer_at(0).center_of_mass;
  int best_count = 0;
  for (int step = 0; step < DENSE_CLUMP_STEPS; step++) {
    // Centres the draw on zero: 0.25 gives 200 - 400 = -200, and 0.5 gives no step on this axis.
    const float dx = DENSE_CLUMP_STEP * K_random() - DENSE_CLUMP_STEP * 0.5f;
    const float dy = DENSE_CLUMP_STEP * K_random() - DENSE_CLUMP_STEP * 0.5f;
    const vector_2D_type test_point{best.x + dx, best.y + dy};
    int count = 0;
    for (const swimmer_type& sw : swimmer_slots()) {
      if (sw.alive && distance_squared(sw.position, test_point) < radius_squared) count++;
    }
    // Moves only on a strictly higher count, so the walk never steps to an equal or emptier place.
    // The result is the best point tried, not a mean of the swimbots around it.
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
  for (const swimmer_type& sw : swimmer_slots()) {
    if (!sw.alive) continue;
    if (std::fabs(static_cast<double>(sw.position.x) - area_center.x) < half_size &&
        std::fabs(static_cast<double>(sw.position.y) - area_center.y) < half_size) {
      sum_x += sw.position.x;
      sum_y += sw.position.y;
      count++;
    }
  }
  *found_swimmer = count > 0;
  // Returning the centre also keeps the division below from having a count of 0.
  if (count == 0) return area_center;
  return {sum_x / static_cast<float>(count), sum_y / static_cast<float>(count)};
}

int set_swimmer_group(SwimmerGroupKind kind) {
  swimmer_group_type& g = population.group;
  // Both are cleared before the search: the pair searches set found only on success, and the
  // resources search uses num_swimmers as its append index. Entries of swimmer_ID past
  // num_swimmers may be left from an earlier group.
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
    // Another kind is still recorded but finds nothing, so the function returns 0.
    default:
      break;
  }
  return g.found;
}

void get_swimmer_group(swimmer_group_type* g) { *g = population.group; }

void clear_swimmer_group() { reset_group(); }

void set_attraction_criterion(int criterion) {
  set_attraction(static_cast<Attraction_criterion>(criterion));
  for (swimmer_type& sw : swimmer_slots()) {
    // Those pursuing a mate chose under the old criterion, so they go back to looking and choose
    // again. Other states are left as they are.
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
  const std::span<swimmer_type, MAX_SWIMMERS> swimmers = swimmer_slots();
  // Refreshed each frame, so walls changed in the pool since the last frame take effect before
  // anyone moves.
  copy_pond_walls_for_swimmers();
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    // Life is checked at the slot's own turn, so a swimbot killed earlier in this frame is not
    // stepped.
    if (swimmers[s].alive) compute_swimmer(s);
  }
}

void compute_swimmer(int s) {
  swimmer_type& sw = swimmer_at(s);
  const uint32_t death_age = static_cast<uint32_t>(pool_parameters().lifespan);
  const uint32_t old_age = death_age - OLD_AGE_SPAN;
  sw.age += 1;
  if (sw.age < old_age) {
    // From a standstill the clock needs 100 frames to reach its full rate of 1.
    sw.timer_delta += CLOCK_ACCELERATION;
    if (sw.timer_delta > 1.0f) sw.timer_delta = 1.0f;
    if (sw.energy < WEAK_ENERGY) {
      // Overrides the ramp: energy 0.4 gives a step of 0.4, and 0.05 is held at 0.1, so a starving
      // swimbot still beats slowly. Once fed it speeds up from that step again.
      sw.timer_delta = sw.energy <= SLOWEST_WEAK_CLOCK ? SLOWEST_WEAK_CLOCK : sw.energy;
    }
  } else if (sw.age > death_age) {
    // The test is strictly greater, so the last full frame is lived at the death age itself. The
    // return keeps the dead swimbot from thinking or moving.
    kill_swimmer(s);
    return;
  } else {
    // 250 frames into old age this gives 1 - 0.25 = 0.75. Energy plays no part here, so the
    // weak-energy rule ends with the earlier phase.
    sw.timer_delta = 1.0f - static_cast<float>(sw.age - old_age) * OLD_AGE_CLOCK_SLOWDOWN;
  }
  sw.timer += sw.timer_delta;
  // The order is fixed: the brain acts first, the anatomy is computed after it, and the motion
  // comes last, working on this frame's body.
  compute_brain_behavior(s);
  compute_anatomy(&sw);
  step_physics(s, &sw);
}

// Motion alone: age and clock do not advance, so repeated calls at an age divisible by 100 compute
// the efficiency each time.
void compute_physics(int s) { step_physics(s, &swimmer_at(s)); }
