// The population's table: MAX_SWIMMERS slots of swimbot records, births into them and deaths.
// Swimbots are named by slot (0 to MAX_SWIMMERS - 1, -1 for none).
#pragma once

#include <cstdint>
#include <span>

#include "kit/K_vector_tools.h"
#include "sim/pond.h"
#include "sim/swimmer_record.h"

// Every slot free and every field zero; the life event counts back to zero.
void reset_swimmer_table();

// Brings slot s to life at (x, y) with orientation (degrees) and energy; its dna must already be in the slot.
void a_swimmer_is_born(int s, float x, float y, float orientation, float energy);
int reincarnate_dead_swimmer();  // lowest free slot, or -1; changes nothing
void kill_swimmer(int s);        // its energy returns to the pool; the record keeps its last values
void kill_all_swimmers();        // every slot, living or not (stale energy returns too)

// Whole records and single values.
void get_swimmer_data(int s, swimmer_type* record);
// The record of slot s in place, for drawing: no copy of the table each frame.
const swimmer_type& swimmer_record(int s);
// The slot now holds this record: a new swimbot as far as handles are concerned (see the generation).
void set_swimmer_data(int s, const swimmer_type& record);
bool get_swimmer_alive(int s);
vector_2D_type position_of_swimmer(int s);  // the centre of mass
int get_number_of_swimmers();               // living swimbots

// The record of slot s to change, for the population's own modules (brain, frame, mouse).
swimmer_type& swimmer_at(int s);
std::span<swimmer_type, MAX_SWIMMERS> swimmer_slots();  // every record in slot order, for their loops
inline bool is_swimmer_slot(int s) { return s >= 0 && s < MAX_SWIMMERS; }
// Changes every time slot s is filled with a swimbot (any birth, or a record set into it) and never
// comes back to an earlier value in a run (0 is never used): a new pool does not reset it. Not saved.
unsigned swimmer_generation(int s);

// The body functions for a slot.
void compute_anatomy(int s);  // lays the body out around the swimbot's position
void compute_boundary_collisions(int s);
void compute_obstacle_collisions(int s, const pond_obstacle_type& wall);
void compute_energy_efficiency(int s, bool initializing);

// Births by mating and deaths (of any cause, user kills included) since the last new population.
struct population_event_counts_type {
  uint64_t births_by_mating;
  uint64_t deaths;
};
void get_population_event_counts(population_event_counts_type* counts);

// Births and deaths as they happen, for whoever keeps a pool's history (the runner's event file).
// The hook only looks: it must not change the pool or draw from the random stream.
enum swimmer_event_kind : int32_t {
  SwimmerEventBornOfMating = 0,    // parent_1 the pursuer, parent_2 the pursued
  SwimmerEventCloned = 1,          // parent_1 the original
  SwimmerEventBornFromGenome = 2,  // a genome file's swimbot
  SwimmerEventBornInNewPool = 3,   // one of a new pool's first population, its age already mixed
  SwimmerEventDied = 4,            // the record keeps its last values
};
struct swimmer_event_type {
  swimmer_event_kind kind;
  int swimmer;   // slot
  int parent_1;  // slot, -1 for none
  int parent_2;  // slot, -1 for none
  const swimmer_type* record;  // the swimbot as it is at the event
};
using swimmer_event_hook_type = void (*)(const swimmer_event_type& event);
swimmer_event_hook_type set_swimmer_event_hook(swimmer_event_hook_type hook);  // returns the previous one
// Counts a birth by mating and tells the hook of an event (deaths are counted by kill_swimmer).
void report_swimmer_event(swimmer_event_kind kind, int s, int parent_1, int parent_2);
