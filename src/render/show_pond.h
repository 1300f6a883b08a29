// Drawing the pool: the water's drifting sparkles, the ring that marks a touch
// of the water, the black surroundings and edge lines, and the Great Walls.
#pragma once

#include "sim/pond.h"

constexpr int MAX_SPARKLES = 60;
constexpr int NUM_SPARKLES = 50;  // only the first 50 entries are used

struct sparkle_type {
  vector_2D_type position;  // pool units
  int age;                  // frames since it was placed, 0 to NUM_SPARKLES
  float size;               // pool units, the glint's full half-length
};

// Staggered ages, nothing placed yet, so the sparkles appear one by one.
void initialize_display_pond();
// One frame of sparkle life: each ages by one, and one past its life is placed
// anew in the projected view (two draws from the random stream, x first).
// Draws no pixels. The controller takes it once per computed frame, so a seed
// gives the same pool whether or not, and however often, the scene is drawn.
void advance_sparkles();
// Draws the pool as it stands; takes no random numbers and changes nothing.
void display_pond_graphics(const pond_type& pond);
void show_pond();

void get_sparkle(int i, sparkle_type* sparkle);  // entry 0 to MAX_SPARKLES - 1
