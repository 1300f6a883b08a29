// The kernel: reduce the angle by the nearest multiple of pi/2 in three parts
// (the first two hold 33 bits each, so k times them is exact for k < 2^20),
// then minimax polynomials for sine and cosine on [-pi/4, pi/4], good to about
// one unit in the last place of a double. A lane is usable when the angle is
// finite and at most REDUCTION_LIMIT and the reduced angle is not tiny (near a
// multiple of pi/2 the reduction's own error would count; the C library takes
// those). Its float is kept when the doubles MARGIN either side of the kernel's
// value round to the same float: the C library's value lies well inside that
// margin, and rounding is monotonic, so it rounds to that float too.
#include "kit/float_trig.h"

#include <cmath>
#include <cstdint>
#include <cstring>

// Every function passing these vectors is inlined into its caller, so the
// calling convention for four-double vectors never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using v4d = double __attribute__((vector_size(32)));
using v4l = long long __attribute__((vector_size(32)));
using v4f = float __attribute__((vector_size(16)));
using v4i = int __attribute__((vector_size(16)));

constexpr double TWO_OVER_PI = 6.36619772367581382433e-01;
constexpr double PIO2_1 = 1.57079632673412561417e+00;   // first 33 bits of pi/2
constexpr double PIO2_2 = 6.07710050630396597660e-11;   // next 33 bits
constexpr double PIO2_2T = 2.02226624879595063154e-21;  // pi/2 - PIO2_1 - PIO2_2
constexpr double ROUNDING_SHIFT = 6755399441055744.0;   // 1.5 x 2^52: adding it rounds to an integer
constexpr double REDUCTION_LIMIT = 1.0e5;               // keeps k far below 2^20
constexpr double SMALLEST_REDUCED = 0x1p-30;
constexpr double MARGIN = 0x1p-44;  // relative: 256 to 512 units in the last place

constexpr double S1 = -1.66666666666666324348e-01;
constexpr double S2 = 8.33333333332248946124e-03;
constexpr double S3 = -1.98412698298579493134e-04;
constexpr double S4 = 2.75573137070700676789e-06;
constexpr double S5 = -2.50507602534068634195e-08;
constexpr double S6 = 1.58969099521155010221e-10;
constexpr double C1 = 4.16666666666666019037e-02;
constexpr double C2 = -1.38888888888741095749e-03;
constexpr double C3 = 2.48015872894767294178e-05;
constexpr double C4 = -2.75573143513906633035e-07;
constexpr double C5 = 2.08757232129817482790e-09;
constexpr double C6 = -1.13596475577881948265e-11;

// For the whole run: the path chosen once (or set), and the count of values handed to the
// library one by one.
struct trig_path_state {
  long long fallbacks;
  bool path_chosen;
  FloatTrigPath path;
};

trig_path_state trig = {0, false, FloatTrigPathPortable};

struct lanes_type {
  v4d sine;
  v4d cosine;
  v4l usable;  // all ones where the kernel's values may be used
};

// Written once over vector types; each caller below compiles it for its own instructions.
[[gnu::always_inline]] inline lanes_type kernel_lanes(v4d r) {
  const v4d shifted = r * TWO_OVER_PI + ROUNDING_SHIFT;
  const v4d k = shifted - ROUNDING_SHIFT;
  const v4l quadrant = __builtin_bit_cast(v4l, shifted) & 3;  // k mod 4, also for negative k
  const v4d z = ((r - k * PIO2_1) - k * PIO2_2) - k * PIO2_2T;
  // The polynomials in pairs of terms (shorter chains of dependent steps than nesting them all).
  const v4d zz = z * z;
  const v4d z4 = zz * zz;
  const v4d sin_poly = (S1 + zz * S2) + z4 * ((S3 + zz * S4) + z4 * (S5 + zz * S6));
  const v4d cos_poly = (C1 + zz * C2) + z4 * ((C3 + zz * C4) + z4 * (C5 + zz * C6));
  const v4d sin_z = z + (zz * z) * sin_poly;
  const v4d cos_z = 1.0 - (0.5 * zz - z4 * cos_poly);
  const v4l swap = (quadrant & 1) != 0;
  const v4l negate_sine = (quadrant & 2) != 0;
  const v4l negate_cosine = ((quadrant + 1) & 2) != 0;
  const v4d sine = swap ? cos_z : sin_z;
  const v4d cosine = swap ? sin_z : cos_z;
  lanes_type lanes;
  lanes.sine = negate_sine ? -sine : sine;
  lanes.cosine = negate_cosine ? -cosine : cosine;
  lanes.usable = (r <= REDUCTION_LIMIT) & (r >= -REDUCTION_LIMIT) & ((z >= SMALLEST_REDUCED) | (z <= -SMALLEST_REDUCED));
  return lanes;
}

// All ones in the lanes whose float is certain: the margin either side rounds alike.
[[gnu::always_inline]] inline v4i certain(v4d value, v4l usable) {
  const v4d size = value < 0.0 ? -value : value;
  const v4f low = __builtin_convertvector(value - size * MARGIN, v4f);
  const v4f high = __builtin_convertvector(value + size * MARGIN, v4f);
  return (low == high) & __builtin_convertvector(usable, v4i);
}

[[gnu::always_inline]] inline v4i certain_scaled(v4d value, v4d amplitude, v4l usable) {
  const v4d size = value < 0.0 ? -value : value;
  const v4f low = __builtin_convertvector(amplitude * (value - size * MARGIN), v4f);
  const v4f high = __builtin_convertvector(amplitude * (value + size * MARGIN), v4f);
  return (low == high) & __builtin_convertvector(usable, v4i);
}

// Up to four angles into a vector; missing lanes hold 0, whose results are not stored.
[[gnu::always_inline]] inline v4d load_lanes(const float* values, int n) {
  v4f packed = {0.0f, 0.0f, 0.0f, 0.0f};
  if (n == 4) {
    std::memcpy(&packed, values, sizeof packed);
  } else {
    for (int lane = 0; lane < n; lane++) packed[lane] = values[lane];
  }
  return __builtin_convertvector(packed, v4d);
}

[[gnu::always_inline]] inline bool all_four(v4i keep) { return (keep[0] & keep[1] & keep[2] & keep[3]) != 0; }

void library_sines_cosines(float degrees, float* sine, float* cosine) {
  const double radians = static_cast<double>(degrees) * FLOAT_TRIG_RADIANS_PER_DEGREE;
  *sine = static_cast<float>(std::sin(radians));
  *cosine = static_cast<float>(std::cos(radians));
}

float library_scaled_sine(float radians, float amplitude) {
  return static_cast<float>(amplitude * std::sin(static_cast<double>(radians)));
}

[[gnu::always_inline]] inline void degrees_lanes(const float* degrees, int count, float* sines, float* cosines) {
  for (int i = 0; i < count; i += 4) {
    const int n = count - i < 4 ? count - i : 4;
    const lanes_type lanes = kernel_lanes(load_lanes(degrees + i, n) * FLOAT_TRIG_RADIANS_PER_DEGREE);
    const v4i keep = certain(lanes.sine, lanes.usable) & certain(lanes.cosine, lanes.usable);
    const v4f sine = __builtin_convertvector(lanes.sine, v4f);
    const v4f cosine = __builtin_convertvector(lanes.cosine, v4f);
    if (n == 4 && all_four(keep)) {
      std::memcpy(sines + i, &sine, sizeof sine);
      std::memcpy(cosines + i, &cosine, sizeof cosine);
      continue;
    }
    for (int lane = 0; lane < n; lane++) {
      if (keep[lane] != 0) {
        sines[i + lane] = sine[lane];
        cosines[i + lane] = cosine[lane];
      } else {
        trig.fallbacks++;
        library_sines_cosines(degrees[i + lane], &sines[i + lane], &cosines[i + lane]);
      }
    }
  }
}

[[gnu::always_inline]] inline void scaled_lanes(const float* radians, const float* amplitudes, int count,
                                                float* results) {
  for (int i = 0; i < count; i += 4) {
    const int n = count - i < 4 ? count - i : 4;
    const lanes_type lanes = kernel_lanes(load_lanes(radians + i, n));
    const v4d amplitude = load_lanes(amplitudes + i, n);
    const v4i keep = certain_scaled(lanes.sine, amplitude, lanes.usable);
    const v4f scaled = __builtin_convertvector(amplitude * lanes.sine, v4f);
    if (n == 4 && all_four(keep)) {
      std::memcpy(results + i, &scaled, sizeof scaled);
      continue;
    }
    for (int lane = 0; lane < n; lane++) {
      if (keep[lane] != 0) {
        results[i + lane] = scaled[lane];
      } else {
        trig.fallbacks++;
        results[i + lane] = library_scaled_sine(radians[i + lane], amplitudes[i + lane]);
      }
    }
  }
}

void degrees_portable(const float* degrees, int count, float* sines, float* cosines) {
  degrees_lanes(degrees, count, sines, cosines);
}
void scaled_portable(const float* radians, const float* amplitudes, int count, float* results) {
  scaled_lanes(radians, amplitudes, count, results);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLOAT_TRIG_WIDE 1
// The wide path may fuse multiplies and adds (GCC does; clang keeps them apart):
// the kernel's doubles then differ from the portable path's in their last bits,
// far inside the margin, so the floats kept are the same.
#if defined(__clang__)
#define WIDE_PATH [[gnu::target("avx2,fma")]]
#else
#define WIDE_PATH [[gnu::target("avx2,fma"), gnu::optimize("fp-contract=fast")]]
#endif
WIDE_PATH void degrees_wide(const float* degrees, int count, float* sines, float* cosines) {
  degrees_lanes(degrees, count, sines, cosines);
}
WIDE_PATH void scaled_wide(const float* radians, const float* amplitudes, int count, float* results) {
  scaled_lanes(radians, amplitudes, count, results);
}
#endif

FloatTrigPath path_in_use() {
  if (!trig.path_chosen) {
    trig.path = float_trig_wide_path_available() ? FloatTrigPathWide : FloatTrigPathPortable;
    trig.path_chosen = true;
  }
  return trig.path;
}

}  // namespace

bool float_trig_wide_path_available() {
#ifdef FLOAT_TRIG_WIDE
  return __builtin_cpu_supports("avx2") != 0 && __builtin_cpu_supports("fma") != 0;
#else
  return false;
#endif
}

FloatTrigPath float_trig_path() { return path_in_use(); }

void set_float_trig_path(FloatTrigPath chosen) {
  trig.path = chosen == FloatTrigPathWide && !float_trig_wide_path_available() ? FloatTrigPathPortable : chosen;
  trig.path_chosen = true;
}

long long float_trig_library_fallbacks() { return trig.fallbacks; }

void float_sines_cosines_of_degrees(const float* degrees, int count, float* sines, float* cosines) {
  switch (path_in_use()) {
    case FloatTrigPathLibrary:
      for (int i = 0; i < count; i++) library_sines_cosines(degrees[i], &sines[i], &cosines[i]);
      return;
#ifdef FLOAT_TRIG_WIDE
    case FloatTrigPathWide:
      degrees_wide(degrees, count, sines, cosines);
      return;
#endif
    default:
      degrees_portable(degrees, count, sines, cosines);
  }
}

void float_scaled_sines(const float* radians, const float* amplitudes, int count, float* results) {
  switch (path_in_use()) {
    case FloatTrigPathLibrary:
      for (int i = 0; i < count; i++) results[i] = library_scaled_sine(radians[i], amplitudes[i]);
      return;
#ifdef FLOAT_TRIG_WIDE
    case FloatTrigPathWide:
      scaled_wide(radians, amplitudes, count, results);
      return;
#endif
    default:
      scaled_portable(radians, amplitudes, count, results);
  }
}

bool float_trig_kernel(double radians, double* sine, double* cosine) {
  const lanes_type lanes = kernel_lanes(v4d{radians, 0.0, 0.0, 0.0});
  *sine = lanes.sine[0];
  *cosine = lanes.cosine[0];
  return lanes.usable[0] != 0;
}
