// A 100-step sine table for cheap periodic wobble in drawing.
#pragma once

constexpr int FAST_SINE_STEPS = 100;

void K_initialize_math_tools();  // fills the table; refilling gives the same values
double K_fast_sine(double n);    // n in radians; a step function, 100 steps per turn
