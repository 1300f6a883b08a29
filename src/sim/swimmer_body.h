// A swimbot's body: its anatomy laid out from the muscles, and its swimming physics.
// Works on one record at a time; knows nothing of the population table.
#pragma once

#include "kit/K_vector_tools.h"
#include "sim/pond.h"
#include "sim/swimmer_record.h"

constexpr uint32_t FULL_GROWN_AGE = 1000;  // growth period, frames

// Where and with how much energy a swimbot's last efficiency period began.
struct efficiency_period_start_type {
  vector_2D_type position;
  float energy;
};

// Copies the two Great Walls from the pool; swimbots collide with these copies.
void copy_pond_walls_for_swimmers();

// Masses, lengths and moment factors from the parts the genes grew.
void initialize_body_attributes(swimmer_type* sw);
// Lays the body out around the swimbot's position from its muscles and age.
void compute_anatomy(swimmer_type* sw);
// compute_anatomy on each of count records (at most MAX_SWIMMERS), their sines and cosines taken together.
void compute_anatomies(swimmer_type* const* records, int count);
void calculate_center_of_mass(swimmer_type* record);
void adjust_to_center_of_mass(swimmer_type* record);
float get_moment_adjustment(const swimmer_type& sw);
// The water's push on every part; the energy it costs goes to the pool while the swimbot has any.
void compute_fluid_forces(swimmer_type* sw);
void compute_boundary_collisions(swimmer_type* sw);  // pool edges, then the Great Walls when not near the top or bottom
void compute_obstacle_collisions(swimmer_type* sw, const pond_obstacle_type& wall);  // only within 200 of the wall
// Speed over energy burnt since the period began; starts a new period.
void compute_energy_efficiency(swimmer_type* sw, efficiency_period_start_type* start, bool initializing);
