// The food bits: made from the pool's ambient energy, eaten by swimbots,
// dragged by the user, pushed out of moved Great Walls.
#pragma once

#include "kit/K_vector_tools.h"

constexpr int MAX_FOOD_BITS = 2000;
constexpr int NUM_FOOD_COLORS = 6;
// The defaults of the knobs the running pool reads from pool_parameters() (sim/parameters).
constexpr float FOOD_BIT_ENERGY = 50.0f;  // taken from the pool when made, given to the eater
constexpr int FOOD_BUDDING_PERIOD = 21;   // frames between budding attempts

struct food_bit_type {
  int color;                // 0 to NUM_FOOD_COLORS - 1; read by no behaviour
  vector_2D_type position;  // pool coordinates
  vector_2D_type velocity;  // always (0, 0)
};

struct food_type {
  int grabbed_food_bit;  // index of the bit held by the mouse, or -1
  int clock;             // frames since the last budding attempt, 0 to 20 between frames
  int num_bits;          // live bits, packed at the front of bit[]
  food_bit_type bit[MAX_FOOD_BITS];
};

void initialize_food_pond_world();  // nothing to set up
// Empties the table and pours the pool's energy into bits around the centre.
void initialize_food();
// Empties the table as initialize_food does, with no bit made and no random number drawn;
// the pool's energy is not touched.
void clear_food();
// One frame: the budding clock.
void compute_food();

// Removes live bit f; the last live bit moves into slot f.
void kill_food_bit(int f);
// Index of the nearest bit a straight line from reference_position reaches
// past the walls, within a squared distance of 8,000,000, or -1; its position
// goes to nearest_position. preferred_color and max_distance do not bound the
// choice: the caller applies its own range.
int nearest_non_obscured_food_bit(const vector_2D_type& reference_position, int preferred_color,
                                  float max_distance, vector_2D_type* nearest_position);
// Position held in slot f. A slot beyond the live bits still holds the last
// position it had; an index outside the table gives the pool's centre.
vector_2D_type food_bit_position(int f);
int number_of_food_bits();
// The whole table in place, for drawing.
const food_type& food_record();
bool food_bit_exists(int f);  // 0 <= f < number of bits

// Mouse handling, in pool coordinates.
bool grab_food_at(vector_2D_type pond_point);       // true when a bit lies within 10 units
int move_grabbed_food_to(vector_2D_type pond_point);  // 1 when a held bit was moved, else 0
bool release_grabbed_food();                          // true when a bit was held
int grabbed_food_bit();                               // -1 when none
// Pushes every bit lying inside a Great Wall out across it.
void move_all_overalapping_food_bits_from_obstacles();

// Per-bit access for the pool file: colour and position only; velocity untouched.
void get_food_data_for_saving_file(int f, food_bit_type* bit_data);
void set_food_data(int f, const food_bit_type& bit_data);
void set_food_bit_count(int count);  // 0 to MAX_FOOD_BITS
