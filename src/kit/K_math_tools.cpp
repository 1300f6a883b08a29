// The table covers one turn of the program's own 2π (6.2831852); no interpolation.
#include "kit/K_math_tools.h"

#include <cmath>

namespace {

// Filled by K_initialize_math_tools; the same values for the whole run.
struct sine_table_state {
  double fast_sine[FAST_SINE_STEPS];
};

sine_table_state sine_table;

}  // namespace

void K_initialize_math_tools() {
  for (int i = 0; i < FAST_SINE_STEPS; i++) sine_table.fast_sine[i] = std::sin(i * 0.01 * 6.2831852);
}

double K_fast_sine(double n) {
  double step = n * 15.915494580678601;
  // Far outside any caller's range: stay defined rather than convert an
  // unrepresentable value to an integer.
  if (!(std::fabs(step) < 1e15)) step = 0.0;
  long long i = static_cast<long long>(step) % FAST_SINE_STEPS;
  if (i < 0) i += FAST_SINE_STEPS;  // negative angles wrap like positive ones
  return sine_table.fast_sine[i];
}
