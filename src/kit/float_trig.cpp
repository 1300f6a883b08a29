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

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#endif

// Every function passing these vectors is inlined into its caller, so the
// calling convention for four-double vectors never applies.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace {

using v4d = double __attribute__((vector_size(32)));
using v4l = long long __attribute__((vector_size(32)));
using v4f = float __attribute__((vector_size(16)));
using v4i = int __attribute__((vector_size(16)));

// The vectors of one width: doubles, their masks, floats and the floats' masks.
template <int N>
struct lanes_of;
template <>
struct lanes_of<4> {
  using d = v4d;
  using l = v4l;
  using f = v4f;
  using i = v4i;
};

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

template <int N>
struct lanes_type {
  typename lanes_of<N>::d sine;
  typename lanes_of<N>::d cosine;
  typename lanes_of<N>::l usable;  // all ones where the kernel's values may be used
};

// Written once over vector types; each caller below compiles it for its own instructions.
template <int N>
[[gnu::always_inline]] inline lanes_type<N> kernel_lanes(typename lanes_of<N>::d r) {
  using D = typename lanes_of<N>::d;
  using L = typename lanes_of<N>::l;
  const D shifted = r * TWO_OVER_PI + ROUNDING_SHIFT;
  const D k = shifted - ROUNDING_SHIFT;
  const L quadrant = __builtin_bit_cast(L, shifted) & 3;  // k mod 4, also for negative k
  const D z = ((r - k * PIO2_1) - k * PIO2_2) - k * PIO2_2T;
  // The polynomials in pairs of terms (shorter chains of dependent steps than nesting them all).
  const D zz = z * z;
  const D z4 = zz * zz;
  const D sin_poly = (S1 + zz * S2) + z4 * ((S3 + zz * S4) + z4 * (S5 + zz * S6));
  const D cos_poly = (C1 + zz * C2) + z4 * ((C3 + zz * C4) + z4 * (C5 + zz * C6));
  const D sin_z = z + (zz * z) * sin_poly;
  const D cos_z = 1.0 - (0.5 * zz - z4 * cos_poly);
  const L swap = (quadrant & 1) != 0;
  const L negate_sine = (quadrant & 2) != 0;
  const L negate_cosine = ((quadrant + 1) & 2) != 0;
  const D sine = swap ? cos_z : sin_z;
  const D cosine = swap ? sin_z : cos_z;
  lanes_type<N> lanes;
  lanes.sine = negate_sine ? -sine : sine;
  lanes.cosine = negate_cosine ? -cosine : cosine;
  lanes.usable = (r <= REDUCTION_LIMIT) & (r >= -REDUCTION_LIMIT) & ((z >= SMALLEST_REDUCED) | (z <= -SMALLEST_REDUCED));
  return lanes;
}

// All ones in the lanes whose float is certain: the margin either side rounds alike.
template <int N>
[[gnu::always_inline]] inline typename lanes_of<N>::i certain(typename lanes_of<N>::d value,
                                                              typename lanes_of<N>::l usable) {
  using F = typename lanes_of<N>::f;
  using I = typename lanes_of<N>::i;
  const typename lanes_of<N>::d size = value < 0.0 ? -value : value;
  const F low = __builtin_convertvector(value - size * MARGIN, F);
  const F high = __builtin_convertvector(value + size * MARGIN, F);
  return (low == high) & __builtin_convertvector(usable, I);
}

template <int N>
[[gnu::always_inline]] inline typename lanes_of<N>::i certain_scaled(typename lanes_of<N>::d value,
                                                                     typename lanes_of<N>::d amplitude,
                                                                     typename lanes_of<N>::l usable) {
  using F = typename lanes_of<N>::f;
  using I = typename lanes_of<N>::i;
  const typename lanes_of<N>::d size = value < 0.0 ? -value : value;
  const F low = __builtin_convertvector(amplitude * (value - size * MARGIN), F);
  const F high = __builtin_convertvector(amplitude * (value + size * MARGIN), F);
  return (low == high) & __builtin_convertvector(usable, I);
}

// Up to N angles into a vector; missing lanes hold 0, whose results are not stored.
template <int N>
[[gnu::always_inline]] inline typename lanes_of<N>::d load_lanes(const float* values, int n) {
  typename lanes_of<N>::f packed = {};
  if (n == N) {
    std::memcpy(&packed, values, sizeof packed);
  } else {
    for (int lane = 0; lane < n; lane++) packed[lane] = values[lane];
  }
  return __builtin_convertvector(packed, typename lanes_of<N>::d);
}

template <int N>
[[gnu::always_inline]] inline bool all_lanes(typename lanes_of<N>::i keep) {
  int all = -1;
  for (int lane = 0; lane < N; lane++) all &= keep[lane];
  return all != 0;
}

void library_sines_cosines(float degrees, float* sine, float* cosine) {
  const double radians = static_cast<double>(degrees) * FLOAT_TRIG_RADIANS_PER_DEGREE;
  *sine = static_cast<float>(std::sin(radians));
  *cosine = static_cast<float>(std::cos(radians));
}

float library_scaled_sine(float radians, float amplitude) {
  return static_cast<float>(amplitude * std::sin(static_cast<double>(radians)));
}

template <int N>
[[gnu::always_inline]] inline void degrees_lanes(const float* degrees, int count, float* sines, float* cosines) {
  using F = typename lanes_of<N>::f;
  for (int i = 0; i < count; i += N) {
    const int n = count - i < N ? count - i : N;
    const lanes_type<N> lanes = kernel_lanes<N>(load_lanes<N>(degrees + i, n) * FLOAT_TRIG_RADIANS_PER_DEGREE);
    const typename lanes_of<N>::i keep = certain<N>(lanes.sine, lanes.usable) & certain<N>(lanes.cosine, lanes.usable);
    const F sine = __builtin_convertvector(lanes.sine, F);
    const F cosine = __builtin_convertvector(lanes.cosine, F);
    if (n == N && all_lanes<N>(keep)) {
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

template <int N>
[[gnu::always_inline]] inline void scaled_lanes(const float* radians, const float* amplitudes, int count,
                                                float* results) {
  using F = typename lanes_of<N>::f;
  for (int i = 0; i < count; i += N) {
    const int n = count - i < N ? count - i : N;
    const lanes_type<N> lanes = kernel_lanes<N>(load_lanes<N>(radians + i, n));
    const typename lanes_of<N>::d amplitude = load_lanes<N>(amplitudes + i, n);
    const typename lanes_of<N>::i keep = certain_scaled<N>(lanes.sine, amplitude, lanes.usable);
    const F scaled = __builtin_convertvector(amplitude * lanes.sine, F);
    if (n == N && all_lanes<N>(keep)) {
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
  degrees_lanes<4>(degrees, count, sines, cosines);
}
void scaled_portable(const float* radians, const float* amplitudes, int count, float* results) {
  scaled_lanes<4>(radians, amplitudes, count, results);
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define FLOAT_TRIG_WIDE 1
// The wide paths fuse multiplies and adds: the kernel's doubles then differ from the
// portable path's in their last bits, far inside the margin, so the floats kept are
// the same.
#if defined(__clang__)
#define WIDE_PATH [[gnu::target("avx2,fma")]]
#define WIDEST_PATH [[gnu::target("avx512f,avx512dq,avx512vl,avx2,fma")]]
#else
#define WIDE_PATH [[gnu::target("avx2,fma"), gnu::optimize("fp-contract=fast")]]
#define WIDEST_PATH [[gnu::target("avx512f,avx512dq,avx512vl,avx2,fma"), gnu::optimize("fp-contract=fast")]]
#endif

// The four-lane path in the processor's own instructions: lane tests as bit masks, fused
// polynomial steps (inside the margin, as on the eight-lane path below).
struct wide_lanes_type {
  __m256d sine;
  __m256d cosine;
  int usable;  // bit i set where lane i's values may be used
};

WIDE_PATH inline __m256d magnitudes(__m256d values) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), values); }

WIDE_PATH inline __m256d wide_term_pair(__m256d zz, double low, double high) {
  return _mm256_fmadd_pd(zz, _mm256_set1_pd(high), _mm256_set1_pd(low));
}

// All ones in the 64-bit lanes of `values` whose bit `bit` is set.
WIDE_PATH inline __m256d lanes_with_bit(__m256i values, long long bit) {
  const __m256i b = _mm256_set1_epi64x(bit);
  return _mm256_castsi256_pd(_mm256_cmpeq_epi64(_mm256_and_si256(values, b), b));
}

WIDE_PATH inline wide_lanes_type kernel_wide(__m256d r) {
  const __m256d rounding_shift = _mm256_set1_pd(ROUNDING_SHIFT);
  const __m256d shifted = _mm256_fmadd_pd(r, _mm256_set1_pd(TWO_OVER_PI), rounding_shift);
  const __m256d k = _mm256_sub_pd(shifted, rounding_shift);
  const __m256i quadrant = _mm256_castpd_si256(shifted);  // its two low bits are k mod 4
  const __m256d z = _mm256_fnmadd_pd(
      k, _mm256_set1_pd(PIO2_2T),
      _mm256_fnmadd_pd(k, _mm256_set1_pd(PIO2_2), _mm256_fnmadd_pd(k, _mm256_set1_pd(PIO2_1), r)));
  const __m256d zz = _mm256_mul_pd(z, z);
  const __m256d z4 = _mm256_mul_pd(zz, zz);
  const __m256d sin_poly = _mm256_fmadd_pd(
      z4, _mm256_fmadd_pd(z4, wide_term_pair(zz, S5, S6), wide_term_pair(zz, S3, S4)), wide_term_pair(zz, S1, S2));
  const __m256d cos_poly = _mm256_fmadd_pd(
      z4, _mm256_fmadd_pd(z4, wide_term_pair(zz, C5, C6), wide_term_pair(zz, C3, C4)), wide_term_pair(zz, C1, C2));
  const __m256d sin_z = _mm256_fmadd_pd(_mm256_mul_pd(zz, z), sin_poly, z);
  const __m256d cos_z = _mm256_sub_pd(
      _mm256_set1_pd(1.0), _mm256_fnmadd_pd(z4, cos_poly, _mm256_mul_pd(_mm256_set1_pd(0.5), zz)));
  const __m256d swap = lanes_with_bit(quadrant, 1);
  const __m256d sign = _mm256_set1_pd(-0.0);
  const __m256d negate_sine = _mm256_and_pd(lanes_with_bit(quadrant, 2), sign);
  const __m256d negate_cosine =
      _mm256_and_pd(lanes_with_bit(_mm256_add_epi64(quadrant, _mm256_set1_epi64x(1)), 2), sign);
  wide_lanes_type lanes;
  lanes.sine = _mm256_xor_pd(_mm256_blendv_pd(sin_z, cos_z, swap), negate_sine);
  lanes.cosine = _mm256_xor_pd(_mm256_blendv_pd(cos_z, sin_z, swap), negate_cosine);
  lanes.usable =
      _mm256_movemask_pd(_mm256_and_pd(_mm256_cmp_pd(magnitudes(r), _mm256_set1_pd(REDUCTION_LIMIT), _CMP_LE_OQ),
                                       _mm256_cmp_pd(magnitudes(z), _mm256_set1_pd(SMALLEST_REDUCED), _CMP_GE_OQ)));
  return lanes;
}

// Bit i set where lane i's float is certain: the margin either side of amplitude x value rounds alike.
WIDE_PATH inline int certain_wide(__m256d value, __m256d amplitude) {
  const __m256d margin = _mm256_mul_pd(magnitudes(value), _mm256_set1_pd(MARGIN));
  const __m128 low = _mm256_cvtpd_ps(_mm256_mul_pd(amplitude, _mm256_sub_pd(value, margin)));
  const __m128 high = _mm256_cvtpd_ps(_mm256_mul_pd(amplitude, _mm256_add_pd(value, margin)));
  return _mm_movemask_ps(_mm_cmpeq_ps(low, high));
}

// Up to four floats from `values`, zero past `count` (lanes of a short batch's tail).
WIDE_PATH inline __m256d load_wide(const float* values, int count) {
  if (count >= 4) return _mm256_cvtps_pd(_mm_loadu_ps(values));
  const __m128i lane = _mm_setr_epi32(0, 1, 2, 3);
  return _mm256_cvtps_pd(_mm_maskload_ps(values, _mm_cmpgt_epi32(_mm_set1_epi32(count), lane)));
}

// Stores the lanes whose bit is set in `keep`.
WIDE_PATH inline void store_wide(float* values, __m128 lanes, int keep) {
  if (keep == 0xF) {
    _mm_storeu_ps(values, lanes);
    return;
  }
  const __m128i bit = _mm_setr_epi32(1, 2, 4, 8);
  const __m128i chosen = _mm_and_si128(_mm_set1_epi32(keep), bit);
  _mm_maskstore_ps(values, _mm_cmpeq_epi32(chosen, bit), lanes);
}

WIDE_PATH void degrees_wide(const float* degrees, int count, float* sines, float* cosines) {
  const __m256d one = _mm256_set1_pd(1.0);
  for (int i = 0; i < count; i += 4) {
    const int present = count - i >= 4 ? 0xF : (1 << (count - i)) - 1;
    const __m256d radians =
        _mm256_mul_pd(load_wide(degrees + i, count - i), _mm256_set1_pd(FLOAT_TRIG_RADIANS_PER_DEGREE));
    const wide_lanes_type lanes = kernel_wide(radians);
    const int keep = present & lanes.usable & certain_wide(lanes.sine, one) & certain_wide(lanes.cosine, one);
    store_wide(sines + i, _mm256_cvtpd_ps(lanes.sine), keep);
    store_wide(cosines + i, _mm256_cvtpd_ps(lanes.cosine), keep);
    for (unsigned missing = static_cast<unsigned>(present & ~keep); missing != 0; missing &= missing - 1) {
      const int lane = i + __builtin_ctz(missing);
      trig.fallbacks++;
      library_sines_cosines(degrees[lane], &sines[lane], &cosines[lane]);
    }
  }
}

WIDE_PATH void scaled_wide(const float* radians, const float* amplitudes, int count, float* results) {
  for (int i = 0; i < count; i += 4) {
    const int present = count - i >= 4 ? 0xF : (1 << (count - i)) - 1;
    const wide_lanes_type lanes = kernel_wide(load_wide(radians + i, count - i));
    const __m256d amplitude = load_wide(amplitudes + i, count - i);
    const int keep = present & lanes.usable & certain_wide(lanes.sine, amplitude);
    store_wide(results + i, _mm256_cvtpd_ps(_mm256_mul_pd(amplitude, lanes.sine)), keep);
    for (unsigned missing = static_cast<unsigned>(present & ~keep); missing != 0; missing &= missing - 1) {
      const int lane = i + __builtin_ctz(missing);
      trig.fallbacks++;
      results[lane] = library_scaled_sine(radians[lane], amplitudes[lane]);
    }
  }
}

// The eight-lane path in the processor's own mask registers and fused steps; the margin
// covers the fused steps' rounding, as it covers the polynomial's error.
struct widest_lanes_type {
  __m512d sine;
  __m512d cosine;
  __mmask8 usable;
};

// Two terms of a polynomial in zz: low + zz x high.
WIDEST_PATH inline __m512d term_pair(__m512d zz, double low, double high) {
  return _mm512_fmadd_pd(zz, _mm512_set1_pd(high), _mm512_set1_pd(low));
}

WIDEST_PATH inline widest_lanes_type kernel_widest(__m512d r) {
  const __m512d rounding_shift = _mm512_set1_pd(ROUNDING_SHIFT);
  const __m512d shifted = _mm512_fmadd_pd(r, _mm512_set1_pd(TWO_OVER_PI), rounding_shift);
  const __m512d k = _mm512_sub_pd(shifted, rounding_shift);
  const __m512i quadrant = _mm512_and_si512(_mm512_castpd_si512(shifted), _mm512_set1_epi64(3));
  const __m512d z = _mm512_fnmadd_pd(
      k, _mm512_set1_pd(PIO2_2T),
      _mm512_fnmadd_pd(k, _mm512_set1_pd(PIO2_2), _mm512_fnmadd_pd(k, _mm512_set1_pd(PIO2_1), r)));
  const __m512d zz = _mm512_mul_pd(z, z);
  const __m512d z4 = _mm512_mul_pd(zz, zz);
  const __m512d sin_poly = _mm512_fmadd_pd(z4, _mm512_fmadd_pd(z4, term_pair(zz, S5, S6), term_pair(zz, S3, S4)),
                                           term_pair(zz, S1, S2));
  const __m512d cos_poly = _mm512_fmadd_pd(z4, _mm512_fmadd_pd(z4, term_pair(zz, C5, C6), term_pair(zz, C3, C4)),
                                           term_pair(zz, C1, C2));
  const __m512d sin_z = _mm512_fmadd_pd(_mm512_mul_pd(zz, z), sin_poly, z);
  const __m512d cos_z = _mm512_sub_pd(
      _mm512_set1_pd(1.0), _mm512_fnmadd_pd(z4, cos_poly, _mm512_mul_pd(_mm512_set1_pd(0.5), zz)));
  const __mmask8 swap = _mm512_test_epi64_mask(quadrant, _mm512_set1_epi64(1));
  const __mmask8 negate_sine = _mm512_test_epi64_mask(quadrant, _mm512_set1_epi64(2));
  const __mmask8 negate_cosine =
      _mm512_test_epi64_mask(_mm512_add_epi64(quadrant, _mm512_set1_epi64(1)), _mm512_set1_epi64(2));
  const __m512d sign = _mm512_set1_pd(-0.0);
  const __m512d sine = _mm512_mask_blend_pd(swap, sin_z, cos_z);
  const __m512d cosine = _mm512_mask_blend_pd(swap, cos_z, sin_z);
  widest_lanes_type lanes;
  lanes.sine = _mm512_mask_xor_pd(sine, negate_sine, sine, sign);
  lanes.cosine = _mm512_mask_xor_pd(cosine, negate_cosine, cosine, sign);
  lanes.usable = _mm512_cmp_pd_mask(_mm512_abs_pd(r), _mm512_set1_pd(REDUCTION_LIMIT), _CMP_LE_OQ) &
                 _mm512_cmp_pd_mask(_mm512_abs_pd(z), _mm512_set1_pd(SMALLEST_REDUCED), _CMP_GE_OQ);
  return lanes;
}

// Conversions in their zero-masked forms: GCC's plain forms pass an undefined vector
// that its warnings then flag.
WIDEST_PATH inline __m512d to_doubles(__m256 floats) { return _mm512_maskz_cvtps_pd(0xFF, floats); }
WIDEST_PATH inline __m256 to_floats(__m512d doubles) { return _mm512_maskz_cvtpd_ps(0xFF, doubles); }

// The lanes whose float is certain: the margin either side of amplitude x value rounds alike.
WIDEST_PATH inline __mmask8 certain_widest(__m512d value, __m512d amplitude) {
  const __m512d margin = _mm512_mul_pd(_mm512_abs_pd(value), _mm512_set1_pd(MARGIN));
  const __m256 low = to_floats(_mm512_mul_pd(amplitude, _mm512_sub_pd(value, margin)));
  const __m256 high = to_floats(_mm512_mul_pd(amplitude, _mm512_add_pd(value, margin)));
  return _mm256_cmp_ps_mask(low, high, _CMP_EQ_OQ);
}

// The lanes of eight beginning at `first` that hold one of count values.
inline __mmask8 present_lanes(int first, int count) {
  return count - first >= 8 ? static_cast<__mmask8>(0xFF) : static_cast<__mmask8>((1u << (count - first)) - 1u);
}

WIDEST_PATH void degrees_widest(const float* degrees, int count, float* sines, float* cosines) {
  const __m512d one = _mm512_set1_pd(1.0);
  for (int i = 0; i < count; i += 8) {
    const __mmask8 present = present_lanes(i, count);
    const __m512d radians = _mm512_mul_pd(to_doubles(_mm256_maskz_loadu_ps(present, degrees + i)),
                                          _mm512_set1_pd(FLOAT_TRIG_RADIANS_PER_DEGREE));
    const widest_lanes_type lanes = kernel_widest(radians);
    const __mmask8 keep =
        present & lanes.usable & certain_widest(lanes.sine, one) & certain_widest(lanes.cosine, one);
    _mm256_mask_storeu_ps(sines + i, keep, to_floats(lanes.sine));
    _mm256_mask_storeu_ps(cosines + i, keep, to_floats(lanes.cosine));
    for (unsigned missing = present & ~keep & 0xFFu; missing != 0; missing &= missing - 1) {
      const int lane = i + __builtin_ctz(missing);
      trig.fallbacks++;
      library_sines_cosines(degrees[lane], &sines[lane], &cosines[lane]);
    }
  }
}

WIDEST_PATH void scaled_widest(const float* radians, const float* amplitudes, int count, float* results) {
  for (int i = 0; i < count; i += 8) {
    const __mmask8 present = present_lanes(i, count);
    const widest_lanes_type lanes = kernel_widest(to_doubles(_mm256_maskz_loadu_ps(present, radians + i)));
    const __m512d amplitude = to_doubles(_mm256_maskz_loadu_ps(present, amplitudes + i));
    const __mmask8 keep = present & lanes.usable & certain_widest(lanes.sine, amplitude);
    _mm256_mask_storeu_ps(results + i, keep, to_floats(_mm512_mul_pd(amplitude, lanes.sine)));
    for (unsigned missing = present & ~keep & 0xFFu; missing != 0; missing &= missing - 1) {
      const int lane = i + __builtin_ctz(missing);
      trig.fallbacks++;
      results[lane] = library_scaled_sine(radians[lane], amplitudes[lane]);
    }
  }
}
#endif

FloatTrigPath path_in_use() {
  if (!trig.path_chosen) {
    set_float_trig_path(FloatTrigPathWidest);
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

bool float_trig_widest_path_available() {
#ifdef FLOAT_TRIG_WIDE
  return float_trig_wide_path_available() && __builtin_cpu_supports("avx512f") != 0 &&
         __builtin_cpu_supports("avx512dq") != 0 && __builtin_cpu_supports("avx512vl") != 0;
#else
  return false;
#endif
}

FloatTrigPath float_trig_path() { return path_in_use(); }

void set_float_trig_path(FloatTrigPath chosen) {
  if (chosen == FloatTrigPathWidest && !float_trig_widest_path_available()) chosen = FloatTrigPathWide;
  if (chosen == FloatTrigPathWide && !float_trig_wide_path_available()) chosen = FloatTrigPathPortable;
  trig.path = chosen;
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
    case FloatTrigPathWidest:
      degrees_widest(degrees, count, sines, cosines);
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
    case FloatTrigPathWidest:
      scaled_widest(radians, amplitudes, count, results);
      return;
#endif
    default:
      scaled_portable(radians, amplitudes, count, results);
  }
}

bool float_trig_kernel(double radians, double* sine, double* cosine) {
  const lanes_type<4> lanes = kernel_lanes<4>(v4d{radians, 0.0, 0.0, 0.0});
  *sine = lanes.sine[0];
  *cosine = lanes.cosine[0];
  return lanes.usable[0] != 0;
}
