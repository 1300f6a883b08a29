// Sines and cosines of many angles at once, stored as floats that are exactly
// the C library's: static_cast<float>(std::sin(x)) bit for bit. A polynomial
// kernel evaluates four or eight doubles at a time; a lane keeps its result only when
// every double within a wide margin of it rounds to the same float, and asks
// the C library otherwise, so the saved pool never depends on the path taken.
#pragma once

enum FloatTrigPath : int {
  FloatTrigPathLibrary = 0,  // one C library call per angle
  FloatTrigPathPortable = 1, // the kernel on the instructions every x86-64 (or other) machine has
  FloatTrigPathWide = 2,     // the kernel on four-double registers, where the processor has them
  FloatTrigPathWidest = 3,   // the kernel on eight-double registers, where the processor has them
};

constexpr double FLOAT_TRIG_RADIANS_PER_DEGREE = 0.017453292519943295;

// For every i < count: sines[i] and cosines[i] of degrees[i] x
// FLOAT_TRIG_RADIANS_PER_DEGREE, taken in double precision.
void float_sines_cosines_of_degrees(const float* degrees, int count, float* sines, float* cosines);

// For every i < count: amplitudes[i] x sin(radians[i]), multiplied in double precision.
void float_scaled_sines(const float* radians, const float* amplitudes, int count, float* results);

// The path in use: the widest the processor runs, unless a test or benchmark chose one.
FloatTrigPath float_trig_path();
// A path the processor cannot run falls back to the next narrower one.
void set_float_trig_path(FloatTrigPath path);
bool float_trig_wide_path_available();
bool float_trig_widest_path_available();

// Lanes that fell back to the C library since the start (for benchmarks and tests).
long long float_trig_library_fallbacks();

// The kernel's own double results, for tests that measure its error. False
// when the angle lies outside what the kernel reduces accurately (the C library
// answers those).
bool float_trig_kernel(double radians, double* sine, double* cosine);
