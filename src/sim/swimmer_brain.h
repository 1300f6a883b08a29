// A swimbot's brain: each frame it looks for a mate or food, steers toward what it chose,
// mates and eats. Runs before the body moves.
#pragma once

#include "kit/K_vector_tools.h"
#include "sim/swimmer_record.h"

// One frame of the brain of the living swimbot in slot s.
void compute_brain_behavior(int s);
// Whether the coming frame of that brain (the swimbot one frame older) reads or changes
// nothing but its own record, the food's places and the random stream, and no body of
// a swimbot marked in `unsettled` (MAX_SWIMMERS flags): no decision, no mating, no eating,
// no mate among the unsettled. The frame may then run it before those bodies move.
bool brain_keeps_to_itself(int s, const bool* unsettled);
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
