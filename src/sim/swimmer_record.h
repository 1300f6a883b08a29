// The swimbot record: a swimbot's body, muscles, brain and genome, as the
// population table, embryology, attraction and the pool file hold it.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"
#include "sim/genetics.h"

constexpr int MAX_SWIMMERS = 1000;
constexpr int MAX_SWIMMER_PARTS = 16;  // the part array has one more entry: the root
constexpr int ROOT_PART = 0;
constexpr float MIN_SWIMMER_PART_LENGTH = 2.0f;
constexpr float MAX_SWIMMER_PART_LENGTH = 25.0f;
constexpr float MIN_SWIMMER_PART_THICKNESS = 0.5f;
constexpr float MAX_SWIMMER_PART_THICKNESS = 5.0f;
constexpr int MAX_VISIBLE_NEIGHBORS = 20;  // at most 19 entries are filled
constexpr int NUM_PART_COLORS = 6;         // red, orange, yellow, green, blue, violet
constexpr int MIN_IDEAL_SEXY_PARTS = 1;    // the range of a brain's ideal_num_sexy_parts_in_mate
constexpr int MAX_IDEAL_SEXY_PARTS = 3;

enum swimmer_brain_state : int32_t {
  NULL_BRAIN_STATE = -1,
  RESTING = 0,
  LOOKING_FOR_MATE = 1,
  PURSUING_MATE = 2,
  LOOKING_FOR_FOOD = 3,
  PURSUING_FOOD = 4,
  FLEEING_FEARED_SWIMBOT = 5,
  NUM_SWIMMER_STATES = 6
};

enum Diet : int32_t { DIET_NULL = -1, DIET_VEGETARIAN = 0, DIET_CARNIVOROUS = 1, DIET_NUM_DIETS = 2 };

enum SwimmerGroupKind : int32_t {
  SwimmerGroupKindNull = -1,
  SwimmerGroupKindMutualLove = 0,
  SwimmerGroupKindLoveTriangle = 1,
  SwimmerGroupKindResources = 2,
  SwimmerGroupKindNumSwimmerGroupTypes = 3
};

struct muscle_type {
  float frequency;            // sine rate per unit of muscle clock
  float amp;                  // degrees
  float phase;                // radians
  float turn_amp_affector;    // how much turning adds to the amplitude
  float turn_phase_affector;  // how much turning shifts the phase
  float bend_angle;           // this frame's bend, degrees
};

struct part_type {
  int root;                               // parent part, lower than this index; 0 = the root point
  int color;                              // 0 to NUM_PART_COLORS - 1
  int num_decendents;                     // parts below this one in the tree
  int decendent[MAX_SWIMMER_PARTS + 1];   // their indices, increasing, from element 1 on
  float moment_factor;                    // share of the total mass in this part's subtree
  float resting_angle;                    // degrees, relative to the parent
  float orientation;                      // degrees, absolute, this frame
  float length;                           // 2.0 to 25.0
  float thickness;                        // 0.5 to 5.0; the root entry copies part 1's
  float mass;                             // length * thickness
  muscle_type muscle;
  vector_2D_type mid;      // midpoint this frame
  vector_2D_type end;      // end point this frame; for the root entry, the root point
  vector_2D_type old_mid;  // mid of the previous frame
  vector_2D_type old_end;  // end of the previous frame
};

struct brain_type {
  swimmer_brain_state state;
  int ideal_mate_color;              // 0 to 5
  int ideal_food_color;              // 0 to 5
  int ideal_num_sexy_parts_in_mate;  // 1 to 3
  int feared_color;                  // carried
  int ideal_prey_color;              // carried
  int attraction_criteria;           // SIMILAR_COLOR_ATTRACTION to CROOKED_ATTRACTION
  int chosen_mate;                   // swimbot pursued as mate, -1 for none
  int chosen_prey;                   // carried; -1 at birth
  int feared_swimbot;                // carried; -1 at birth
  int chosen_food_bit;               // food bit pursued
  int mate_search_index;             // carried; -1 at birth
  int sizing_up;                     // carried
  int num_visible_neighbors;         // 0 to 19
  int visible_neighbor[MAX_VISIBLE_NEIGHBORS];  // living swimbots in sight, increasing index
  vector_2D_type focus_direction;    // unit vector: where the swimbot wants to go
};

// Carried in the record and the pool file; no swimbot of this system grows one.
struct whip_type {
  uint8_t exists;
  float length;
  int color;
  vector_2D_type p1;
  vector_2D_type p2;
  vector_2D_type v1;
  vector_2D_type v2;
};

struct swimmer_type {
  uint32_t age;                  // frames lived
  int num_parts;                 // 1 to MAX_SWIMMER_PARTS
  int index;                     // own slot, set at birth
  int mouth;                     // part whose end point is the mouth
  int genital;                   // part whose end point is the genital
  bool alive;
  int num_offspring_as_pursuer;
  int num_offspring_as_pursued;
  int num_food_bits_eaten;
  float timer;                   // muscle clock, radians
  float timer_delta;             // 0 to 1 per frame
  float color_shift;             // carried
  float energy;
  float energy_efficiency;       // distance swum per energy spent
  float sum_lengths;
  float mass;
  float orientation;             // degrees
  float spin;                    // degrees per frame
  vector_2D_type position;
  vector_2D_type center_of_mass;
  vector_2D_type velocity;       // pool units per frame
  vector_2D_type heading;        // unit vector of orientation
  dna_type dna;
  whip_type whip;
  part_type part[MAX_SWIMMER_PARTS + 1];
  brain_type brain;
  Diet diet;
};

struct swimmer_group_type {
  SwimmerGroupKind kind;
  int found;                // 1 when a group was found
  uint16_t num_swimmers;
  int swimmer_ID[6];        // members
};
