// The population's table: slots, births and deaths.
//
// Invariants:
// - A slot holds a living swimbot while its record's `alive` is set; death clears
//   only that flag, so a dead record keeps its last values until a birth reuses it.
// - Every birth goes through a_swimmer_is_born, which gives the newborn a clean body
//   and brain whatever the slot held before.
// - Death gives the swimbot's energy back to the pool; nothing here makes energy.

#include "sim/swimmer_table.h"

#include "kit/K_assert.h"
#include "sim/embryology.h"
#include "sim/pond.h"
#include "sim/swimmer_body.h"

namespace {

// The records and what lives as long as a pool: reset by reset_swimmer_table.
struct swimmer_table_state {
  swimmer_type swimmer[MAX_SWIMMERS];
  efficiency_period_start_type efficiency_start[MAX_SWIMMERS];
  // Life events since the last new population; read by tools, never saved.
  population_event_counts_type events;
};

// What lives for the whole run, never reset: the hook installed by the host, and the slots'
// generations (a new pool keeps counting, so no handle from an earlier pool matches).
struct swimmer_run_state {
  swimmer_event_hook_type event_hook;
  unsigned generation[MAX_SWIMMERS];
};

swimmer_table_state table;
swimmer_run_state run;

void initialize_newborn_brain(brain_type* brain) {
  brain->state = LOOKING_FOR_MATE;
  brain->mate_search_index = -1;
  brain->chosen_mate = -1;
  brain->chosen_prey = -1;
  brain->feared_swimbot = -1;
  brain->focus_direction = {1.0f, 0.0f};
}

// A swimbot now fills slot s.
void next_generation(int s) {
  unsigned& generation = run.generation[s];
  generation += 1;
  if (generation == 0) generation = 1;  // 0 stays the none handle's
}

}  // namespace

void reset_swimmer_table() {
  for (swimmer_type& sw : table.swimmer) sw = {};  // every slot free, every field zero
  for (efficiency_period_start_type& start : table.efficiency_start) start = {};
  table.events = {};
}

swimmer_type& swimmer_at(int s) {
  K_ASSERT_TEXT(s >= 0, "swimmer_index >= 0");
  K_ASSERT_TEXT(s < MAX_SWIMMERS, "swimmer_index < MAX_SWIMMERS");
  return table.swimmer[s];
}

std::span<swimmer_type, MAX_SWIMMERS> swimmer_slots() { return table.swimmer; }

unsigned swimmer_generation(int s) {
  K_ASSERT(is_swimmer_slot(s));
  return run.generation[s];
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
  initialize_newborn_brain(&sw.brain);
  generate_phenotype_from_genotype(&sw, PHENOTYPE_SCHEME_GROWTH);
  initialize_body_attributes(&sw);
  compute_anatomy(&sw);
  for (part_type& part : sw.part) part.old_end = part.end;  // no motion before birth
  compute_energy_efficiency(&sw, &table.efficiency_start[s], true);
  next_generation(s);
}

int reincarnate_dead_swimmer() {
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (!table.swimmer[s].alive) return s;
  }
  return -1;
}

void kill_swimmer(int s) {
  swimmer_type& sw = swimmer_at(s);
  const bool was_alive = sw.alive;
  if (was_alive) table.events.deaths += 1;
  add_to_pond_energy_level(sw.energy);
  sw.alive = false;
  if (was_alive) report_swimmer_event(SwimmerEventDied, s, -1, -1);
  make_pond_ripple(sw.position, true);
  for (swimmer_type& other : table.swimmer) {
    if (other.alive && other.brain.chosen_mate == s) other.brain.state = LOOKING_FOR_MATE;
  }
}

void kill_all_swimmers() {
  for (int s = 0; s < MAX_SWIMMERS; s++) kill_swimmer(s);
}

void get_swimmer_data(int s, swimmer_type* record) { *record = swimmer_at(s); }

void set_swimmer_data(int s, const swimmer_type& record) {
  swimmer_at(s) = record;
  next_generation(s);
}

const swimmer_type& swimmer_record(int s) { return swimmer_at(s); }

bool get_swimmer_alive(int s) { return swimmer_at(s).alive; }

vector_2D_type position_of_swimmer(int s) { return swimmer_at(s).center_of_mass; }

int get_number_of_swimmers() {
  int count = 0;
  for (const swimmer_type& sw : table.swimmer) count += sw.alive ? 1 : 0;
  return count;
}

void compute_anatomy(int s) { compute_anatomy(&swimmer_at(s)); }

void compute_boundary_collisions(int s) { compute_boundary_collisions(&swimmer_at(s)); }

void compute_obstacle_collisions(int s, const pond_obstacle_type& wall) {
  compute_obstacle_collisions(&swimmer_at(s), wall);
}

void compute_energy_efficiency(int s, bool initializing) {
  compute_energy_efficiency(&swimmer_at(s), &table.efficiency_start[s], initializing);
}

void report_swimmer_event(swimmer_event_kind kind, int s, int parent_1, int parent_2) {
  if (kind == SwimmerEventBornOfMating) table.events.births_by_mating += 1;
  if (run.event_hook != nullptr) run.event_hook({kind, s, parent_1, parent_2, &table.swimmer[s]});
}

swimmer_event_hook_type set_swimmer_event_hook(swimmer_event_hook_type hook) {
  const swimmer_event_hook_type previous = run.event_hook;
  run.event_hook = hook;
  return previous;
}

void get_population_event_counts(population_event_counts_type* counts) { *counts = table.events; }
