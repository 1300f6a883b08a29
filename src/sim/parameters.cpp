// The knobs' table and the installed record. The defaults are the values the
// simulation had as constants, so a pool run with them draws the same numbers
// in the same order and saves the same bytes.
#include "sim/parameters.h"

#include <cmath>
#include <cstring>

#include "kit/K_assert.h"

namespace {

using P = parameters_type;

// The row stores a pointer to a member, not a value, so the one table can read or write that knob
// in whichever record it is given. The integer pointer stays null, and kind tells readers which of
// the two to follow.
constexpr parameter_description_type R(const char* name, double P::*field, double least, double most,
                                       const char* unit, const char* meaning) {
  return {name, PARAMETER_REAL, field, nullptr, least, most, unit, meaning};
}
// Bounds are doubles for whole-number knobs too, which lets a single range test serve every kind.
constexpr parameter_description_type I(const char* name, int P::*field, double least, double most, const char* unit,
                                       const char* meaning) {
  return {name, PARAMETER_INTEGER, nullptr, field, least, most, unit, meaning};
}

const parameter_description_type TABLE[NUM_PARAMETERS] = {
    R("total_energy", &P::total_energy, 1000.0, 1000000.0, "energy",
      "Energy of pool, food and swimbots together; each statistics sample brings the pool back to it."),
    R("food_bit_energy", &P::food_bit_energy, 1.0, 1000.0, "energy",
      "What a food bit takes from the pool when it grows and gives to the swimbot that eats it."),
    R("newborn_energy", &P::newborn_energy, 1.0, 10000.0, "energy",
      "Energy of each swimbot of a fresh pool, and of one born from a genome file."),
    I("initial_swimbots", &P::initial_swimbots, 0.0, 999.0, "swimbots",
      "Swimbots of a fresh pool, at most (fewer when the pool's energy runs out first)."),
    R("start_disk_radius", &P::start_disk_radius, 0.0, 3000.0, "pool units",
      "A fresh pool's swimbots and food lie within this distance of its centre."),
    R("mutation_chance", &P::mutation_chance, 0.0, 1.0, "per gene",
      "Chance that a gene of a child mutates."),
    R("mutation_amplitude", &P::mutation_amplitude, 0.0, 256.0, "gene values",
      "A mutation moves a gene by less than this (small jumps far likelier), wrapping at 256."),
    R("crossover_switch_chance", &P::crossover_switch_chance, 0.0, 1.0, "per gene",
      "Chance that a child starts copying the other parent at a gene."),
    R("swim_cost", &P::swim_cost, 0.0, 1.0, "energy per stroke power",
      "Energy a swimbot spends per unit of its parts' stroke power."),
    I("food_budding_period", &P::food_budding_period, 1.0, 1000000.0, "frames",
      "Frames between two attempts of the food to bud a new bit (smaller grows food faster)."),
    R("food_color_change_chance", &P::food_color_change_chance, 0.0, 1.0, "per bit",
      "Chance that a budded food bit takes a random colour rather than its parent's."),
    R("hunger_threshold", &P::hunger_threshold, 0.0, 1000000.0, "energy",
      "Below this energy a swimbot seeks food rather than a mate."),
    R("sight_range", &P::sight_range, 0.0, 2800.0, "pool units",
      "How far a swimbot sees food and mates."),
    I("lifespan", &P::lifespan, 2000.0, 4000000.0, "frames",
      "Age at which a swimbot dies; its muscle clock slows over the last 1000 frames."),
    {"attraction_criterion", PARAMETER_CRITERION, nullptr, &P::attraction_criterion, 1.0, 11.0, "",
     "Mate criterion of a fresh pool: normal, similar-color, opposite-color, big, hyper, long, straight, small, "
     "still, short or crooked."},
};

// Indexed by criterion value; 0 stands for no attraction, which no pool is started with.
const char* const CRITERION_NAMES[] = {"none",     "normal",         "similar-color", "big",   "hyper", "long",
                                       "straight", "opposite-color", "small",         "still", "short", "crooked"};
// Twelve names make 1 to 11 the usable values, matching the range in the attraction_criterion row.
// That row's text lists them in a different order: opposite-color comes third there but has value
// 7.
constexpr int NUM_CRITERION_NAMES = sizeof(CRITERION_NAMES) / sizeof(CRITERION_NAMES[0]);

// What the host installed; lives for the whole run.
parameters_type installed;

}  // namespace

const parameter_description_type& parameter_description(int index) {
  K_ASSERT(index >= 0 && index < NUM_PARAMETERS);
  return TABLE[index];
}

// The match is exact and case-sensitive: "lifespan" gives 13. Test for -1 before using the result,
// since parameter_description asserts on it.
int parameter_index(const char* name) {
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    if (std::strcmp(TABLE[i].name, name) == 0) return i;
  }
  return -1;
}

double parameter_value(const parameters_type& parameters, int index) {
  const parameter_description_type& d = parameter_description(index);
  // A criterion takes the integer branch, its real pointer being null.
  return d.kind == PARAMETER_REAL ? parameters.*d.real : static_cast<double>(parameters.*d.integer);
}

bool parameter_value_in_range(int index, double value) {
  const parameter_description_type& d = parameter_description(index);
  // Written as a negated "inside" test because comparisons with NaN are false; testing for
  // "outside" would let NaN through.
  if (!(value >= d.least && value <= d.most)) return false;
  // For food_budding_period, 21.0 passes but 21.5 is refused although it lies within the bounds.
  return d.kind == PARAMETER_REAL || value == std::floor(value);
}

void set_parameter_value(parameters_type* parameters, int index, double value) {
  K_ASSERT(parameter_value_in_range(index, value));
  const parameter_description_type& d = parameter_description(index);
  if (d.kind == PARAMETER_REAL) {
    parameters->*d.real = value;
  } else {
    // The cast loses nothing once the range check holds: the value is whole and at most 4000000.
    parameters->*d.integer = static_cast<int>(value);
  }
}

// Compares knob by knob through the table, so padding bytes in the record have no effect, but a
// field without a row would go unnoticed.
bool parameters_equal(const parameters_type& a, const parameters_type& b) {
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    if (parameter_value(a, i) != parameter_value(b, i)) return false;
  }
  return true;
}

// The empty braces build a record from the member initialisers in the header, so the defaults are
// kept in one place.
bool parameters_are_default(const parameters_type& parameters) { return parameters_equal(parameters, {}); }

int criterion_from_parameter_name(const char* name) {
  // Starting at 1 makes "none" return 0, just as an unknown name does.
  for (int c = 1; c < NUM_CRITERION_NAMES; c++) {
    if (std::strcmp(name, CRITERION_NAMES[c]) == 0) return c;
  }
  return 0;
}

const char* criterion_parameter_name(int criterion) {
  return criterion >= 1 && criterion < NUM_CRITERION_NAMES ? CRITERION_NAMES[criterion] : CRITERION_NAMES[0];
}

void install_parameters(const parameters_type& parameters) {
  for (int i = 0; i < NUM_PARAMETERS; i++) K_ASSERT(parameter_value_in_range(i, parameter_value(parameters, i)));
  // A whole-record copy: later edits to the caller's record have no effect until it is installed
  // again, while references already obtained from pool_parameters see the new values at once.
  installed = parameters;
}

const parameters_type& pool_parameters() { return installed; }
