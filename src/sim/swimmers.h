// The swimbot population: the table of swimbot records and everything done to it.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"
#include "sim/genetics.h"
#include "sim/pond.h"
#include "sim/swimmer_record.h"

enum SwimmerInitialization : int32_t {
  SWIMMER_INITIALIZATION_NULL = -1,
  SWIMMER_INITIALIZATION_RANDOM = 0,
  SWIMMER_INITIALIZATION_SNAKE = 1,
  SWIMMER_INITIALIZATION_FROGGY = 2,
  NUM_SWIMMER_INITIALIZATIONS = 3
};

// ---------------------------------------------------------------------------
// The population: the table of MAX_SWIMMERS records and every operation on it.
// Swimbots are named by slot (0 to MAX_SWIMMERS - 1, -1 for none).

// Copies the two Great Walls from the pool; the swimbots collide with these copies.
void initialize_swimmer_pond_world();
// Empties the table and makes the first population from the pool's energy (50 each, at most 200).
void initialize_all_swimmers(SwimmerInitialization initialization_scheme);
// Brings slot s to life at (x, y) with orientation (degrees) and energy; its dna must already be in the slot.
void a_swimmer_is_born(int s, float x, float y, float orientation, float energy);
int reincarnate_dead_swimmer();  // lowest free slot, or -1; changes nothing
void clone_swimmer(int parent);  // a copy is born beside the parent; nothing when 999 or more live
void kill_swimmer(int s);        // its energy returns to the pool; the record keeps its last values
void kill_all_swimmers();        // every slot, living or not (stale energy returns too)
// A swimbot born full-grown from a genome at a pool point, costing the pool 50. Gives its slot in
// new_s (-1 when no slot was free) and returns whether one was born. The core of loading a genome file.
bool a_swimmer_is_born_from_genome(int* new_s, const dna_type& dna, vector_2D_type position);

// The mouse, in pool coordinates. Grabbing takes the living swimbot whose centre of mass lies strictly
// inside the 40 x 40 box around the point and whose position is nearest it; returns its slot or -1.
int grab_swimmer_at_pond_location(vector_2D_type location);
bool move_grabbed_swimmer_to_pond_location(vector_2D_type location);  // false when nothing is held
// Throws the held swimbot with its last drag step; true when one was held. The pixels are not used.
bool release_grabbed_swimmer(int mouse_x, int mouse_y);
int get_grabbed_swimmer();  // -1 when nothing is held
// The same for window pixels, mapped to the pool through the current view.
int grab_swimmer(int mouse_x, int mouse_y);
bool move_grabbed_swimmer(int mouse_x, int mouse_y);

// Whole records and single values.
void get_swimmer_data(int s, swimmer_type* record);
// The record of slot s in place, for drawing: no copy of the table each frame.
const swimmer_type& swimmer_record(int s);
void set_swimmer_data(int s, const swimmer_type& record);
bool get_swimmer_alive(int s);
vector_2D_type position_of_swimmer(int s);  // the centre of mass
int get_number_of_swimmers();               // living swimbots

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
void compute_anatomy(int s);   // lays the body out around the swimbot's position
void compute_physics(int s);
void compute_fluid_forces(int s);
void calculate_center_of_mass(swimmer_type* record);
void adjust_to_center_of_mass(swimmer_type* record);
float get_moment_adjustment(int s);
void compute_boundary_collisions(int s);  // pool edges, then the Great Walls when not near the top or bottom
void compute_obstacle_collisions(int s, const pond_obstacle_type& wall);  // only within 200 of the wall
void compute_energy_efficiency(int s, bool initializing);

// The brain, one frame of swimbot s, before its body moves.
void compute_brain_behavior(int s);
void randomly_shift_brain_focus(swimmer_type* record);
void update_focus_direction(int s, const vector_2D_type& ideal_focus_direction);
void determine_visible_neighbors(int s);
bool object_within_view(int s, const vector_2D_type& position);  // no wall between and nearer than 300
void choose_nearest_visible_food_bit(int s);
void choose_most_attractive_swimbot_as_mate(int s);
bool close_enough_to_mate(int s);
bool close_enough_to_eat(int s, const vector_2D_type& eat_position);
void try_to_mate(int s);
void eat_chosen_food_bit(int s);
