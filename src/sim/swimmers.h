// The swimbot population: the table of swimbot records and everything done to it.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"
#include "sim/genetics.h"
#include "sim/pond.h"
#include "sim/swimmer_body.h"
#include "sim/swimmer_brain.h"
#include "sim/swimmer_record.h"
#include "sim/swimmer_table.h"

enum SwimmerInitialization : int32_t {
  SWIMMER_INITIALIZATION_NULL = -1,
  SWIMMER_INITIALIZATION_RANDOM = 0,
  SWIMMER_INITIALIZATION_SNAKE = 1,
  SWIMMER_INITIALIZATION_FROGGY = 2,
  NUM_SWIMMER_INITIALIZATIONS = 3
};

// ---------------------------------------------------------------------------
// The population: every operation on the table of MAX_SWIMMERS records (sim/swimmer_table),
// whose bodies (sim/swimmer_body) and brains (sim/swimmer_brain) this header also brings.
// Swimbots are named by slot (0 to MAX_SWIMMERS - 1, -1 for none).

// A reference to one swimbot that cannot go stale: once that swimbot dies, or its slot is
// filled again, the handle names nobody (as a handle of slot -1 does).
struct swimmer_handle {
  int slot = -1;
  unsigned generation = 0;
};
swimmer_handle swimmer_handle_of(int slot);  // the swimbot now in slot; none for -1 or a dead slot
int swimmer_slot_of(swimmer_handle handle);  // its slot, or -1 when it has died or its slot was reused

// Copies the two Great Walls from the pool; the swimbots collide with these copies.
void initialize_swimmer_pond_world();
// Empties the table and makes the first population from the pool's energy (50 each, at most 200).
void initialize_all_swimmers(SwimmerInitialization initialization_scheme);
// Empties the table as a new population does, with no swimbot made and no random number drawn;
// the pool's energy is not touched and the attraction criterion is back to normal.
void clear_swimmers();
void clone_swimmer(int parent);  // a copy is born beside the parent; nothing when 999 or more live
// A swimbot born full-grown from a genome at a pool point, costing the pool 50. Gives its slot in
// new_s (-1 when no slot was free) and returns whether one was born. The core of loading a genome file.
bool a_swimmer_is_born_from_genome(int* new_s, const dna_type& dna, vector_2D_type position);
// Full-grown swimbots of random genomes born at random points of a disk of the given radius around
// the pool's centre until `living` live or no slot is free: a crowded pool for measuring. Returns how
// many live.
int crowd_pool_with_random_swimbots(int living, double radius);

// The mouse, in pool coordinates. Grabbing takes the living swimbot whose centre of mass lies strictly
// inside the 40 x 40 box around the point and whose position is nearest it; returns its slot or -1.
int grab_swimmer_at_pond_location(vector_2D_type location);
bool move_grabbed_swimmer_to_pond_location(vector_2D_type location);  // false when nothing is held
// Throws the held swimbot with its last drag step; true when one was held.
bool release_grabbed_swimmer();
int get_grabbed_swimmer();  // -1 when nothing is held

// Rankings over the living: the slot with the strictly highest value (lowest slot wins ties), -1 when none lives.
int best_mate_pursuer();  // num_offspring_as_pursuer
int most_pursued();       // num_offspring_as_pursued
int biggest_eater();      // num_food_bits_eaten
int most_efficient();     // energy_efficiency

// Averages and sums over the living; 0 when none lives.
float get_average_num_offspring();      // offspring as pursuer + as pursued, per swimbot
float get_average_energy_efficiency();
float measure_swimmer_energy();

// A random walk of 100 steps from slot 0's centre of mass toward places where more swimbots lie
// strictly within area_radius.
vector_2D_type get_centroid_of_dense_clump_of_swimmers(double area_radius);
// Mean position of the living inside the open square of side area_size around area_center; the
// centre itself when nobody is there (found_swimmer false).
vector_2D_type centroid_of_swimmers_in_area(const vector_2D_type& area_center, double area_size, bool* found_swimmer);

// Groups for the microscope: searches one of the given kind, keeps it, and returns its found flag.
int set_swimmer_group(SwimmerGroupKind kind);
void get_swimmer_group(swimmer_group_type* g);
void clear_swimmer_group();  // no group, as after a new population

// The pool-wide attraction criterion (an Attraction_criterion value); setting it makes every
// swimbot that pursues a mate drop it.
void set_attraction_criterion(int criterion);
int get_attraction_criterion();

// ---------------------------------------------------------------------------
// One frame: ageing, brain, anatomy and swimming of every living swimbot in slot order.
void compute_all_swimmers();
void compute_swimmer(int s);
void compute_physics(int s);  // the water, the edges and walls, then one step of motion
