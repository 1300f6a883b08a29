// The knobs of a pool: one record with a field per knob, its defaults the values
// the simulation always had, and a table that describes each knob (name, type,
// default, range, unit, meaning) for the files and screens that show or set them.
// The host installs a record once per pool; the simulation reads its fields, never
// a knob by name.
#pragma once

#include <cstddef>
#include <cstdint>

struct parameters_type {
  double total_energy = 35000.0;           // pool + food + swimbots after each statistics sample
  double food_bit_energy = 50.0;           // a bit takes this from the pool when made and gives it to its eater
  double newborn_energy = 50.0;            // a swimbot of a fresh pool or born from a genome
  int initial_swimbots = 200;              // at most, in a fresh pool (fewer when the energy runs out)
  double start_disk_radius = 1600.0;       // pool units: a fresh pool's swimbots and food lie within it
  double mutation_chance = 0.02;           // per gene of a child
  double mutation_amplitude = 256.0;       // gene values: a mutation's jump lies below it
  double crossover_switch_chance = 0.2;    // per gene: the child copies the other parent from here
  double swim_cost = 0.01;                 // energy per unit of stroke power
  int food_budding_period = 21;            // frames between two budding attempts
  double food_color_change_chance = 0.3;   // a budded bit takes a new colour
  double hunger_threshold = 50.0;          // below this energy a swimbot looks for food, not a mate
  double sight_range = 300.0;              // pool units a swimbot sees food and mates within
  int lifespan = 40000;                    // frames; the muscle clock slows over the last 1000
  int attraction_criterion = 1;            // an Attraction_criterion (1 normal to 11 crooked) of a fresh pool
};

enum ParameterKind : int32_t {
  PARAMETER_REAL = 0,       // a number, a whole one allowed
  PARAMETER_INTEGER = 1,    // a whole number
  PARAMETER_CRITERION = 2,  // a mate criterion by name ("normal", "big", ...)
};

// One knob as the files and screens see it. Exactly one of real and integer is set,
// after kind (a criterion is an integer field).
struct parameter_description_type {
  const char* name;
  ParameterKind kind;
  double parameters_type::*real;
  int parameters_type::*integer;
  double least;  // valid range, both ends included
  double most;
  const char* unit;     // "" when it has none
  const char* meaning;  // one line
};

constexpr int NUM_PARAMETERS = 15;
// The table, in the order files list the knobs.
const parameter_description_type& parameter_description(int index);  // 0 to NUM_PARAMETERS - 1
int parameter_index(const char* name);                                 // -1 for an unknown name

// A knob's value as a number (a criterion as its value), and setting it; the value must be in range.
double parameter_value(const parameters_type& parameters, int index);
void set_parameter_value(parameters_type* parameters, int index, double value);
bool parameter_value_in_range(int index, double value);  // also false for NaN
bool parameters_equal(const parameters_type& a, const parameters_type& b);
bool parameters_are_default(const parameters_type& parameters);

// The mate criteria by their lower-case button names ("normal", "similar-color", ...): the
// criterion's value, or 0 for an unknown name; and the name of a value (1 to 11, else "none").
int criterion_from_parameter_name(const char* name);
const char* criterion_parameter_name(int criterion);

// The knobs the simulation reads. Installed by the host before a pool is made or
// loaded; the defaults until then. Every value must be in range.
void install_parameters(const parameters_type& parameters);
const parameters_type& pool_parameters();
