// Mate attraction: how attractive a candidate looks to a chooser under the
// pool-wide criterion, and the colour measures of a body.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"
#include "sim/swimmer_record.h"

enum Attraction_criterion : int32_t {
  NO_ATTRACTION = 0,
  NORMAL_ATTRACTION = 1,
  SIMILAR_COLOR_ATTRACTION = 2,
  BIG_ATTRACTION = 3,
  HYPER_ATTRACTION = 4,
  LONG_ATTRACTION = 5,
  STRAIGHT_ATTRACTION = 6,
  OPPOSITE_COLOR_ATTRACTION = 7,
  SMALL_ATTRACTION = 8,
  STILL_ATTRACTION = 9,
  SHORT_ATTRACTION = 10,
  CROOKED_ATTRACTION = 11,
  NUM_ATTRACTIONS = 12
};

// The criterion in force for the whole pool. set_attraction only stores it.
Attraction_criterion get_attraction();
void set_attraction(Attraction_criterion new_attraction);

// The candidate's score as the chooser s sees it: 0..1 for criteria 2 to 11,
// 0..4 for NORMAL_ATTRACTION, 0 for NO_ATTRACTION and unknown values. The two
// colour criteria store the colour sought in s->brain.ideal_mate_color.
double measure_attractiveness(swimmer_type* s, const swimmer_type& visible_neighbor);

// Share (0..1) of the mass of parts 1 to num_parts in parts of colour which_color;
// 0 for a body without mass.
double percentage_of_body_color(const swimmer_type& s, int which_color);

// The colour (0 to 5) with the greatest share of body mass; the lowest colour wins a tie.
int perceived_coloration(const swimmer_type& s);

// How many of parts 1 to num_parts have colour c.
int get_num_parts_of_color(const swimmer_type& s, int c);

// Mean of the midpoints of parts 1 to num_parts.
vector_2D_type get_centroid(const swimmer_type& s);
