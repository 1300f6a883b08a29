// The water's push on a swimbot's body.
//
// Invariants:
// - A lane performs one part's operations in the order the part-by-part loop does,
//   with no fused multiply-adds; division and square root are correctly rounded in
//   every lane, so each part's terms are the floats the scalar code gives.
// - The sums over the parts run in part order on both paths.
// - Nothing here allocates or draws from the random stream.

#include "sim/swimmer_fluid.h"

#include <cmath>
#include <cstddef>

#include "sim/swimmer_vectors.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define SWIMMER_FLUID_LANES 1
#endif

namespace {

constexpr float TORQUE_FACTOR = 0.4f;
constexpr float SPIN_DAMPING = 0.95f;

// For the whole run: whether the lanes may be used.
struct lanes_switch_state {
  bool switched_off;
};

lanes_switch_state lanes_switch = {false};

#ifdef SWIMMER_FLUID_LANES
#define LANES_PATH [[gnu::target("avx512f")]]
// GCC 12's sixteen-float intrinsics pass an undefined vector where nothing is masked,
// which its uninitialised-use warnings then flag inside its own header.
#if !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

// What every part adds, element p - 1 for part p.
struct part_terms_type {
  float energy_lost[MAX_SWIMMER_PARTS];
  float x_force[MAX_SWIMMER_PARTS];
  float y_force[MAX_SWIMMER_PARTS];
  float torque[MAX_SWIMMER_PARTS];
};

// The sums over the parts, in part order, and what they change.
float apply_part_terms(swimmer_type* swimmer, const part_terms_type& terms) {
  swimmer_type& sw = *swimmer;
  float x_force = 0.0f;
  float y_force = 0.0f;
  float torque = 0.0f;
  float energy_lost = 0.0f;
  float energy = sw.energy;
  for (int i = 0; i < sw.num_parts; i++) {
    energy -= terms.energy_lost[i];
    energy_lost += terms.energy_lost[i];
    x_force += terms.x_force[i];
    y_force += terms.y_force[i];
    torque += terms.torque[i];
  }
  sw.energy = energy;
  sw.velocity.x -= x_force;
  sw.velocity.y -= y_force;
  sw.spin -= torque;
  sw.spin *= SPIN_DAMPING;
  return energy_lost;
}

// A part's mid, end, old mid and old end lie side by side: one eight-float row per part.
constexpr std::size_t MOTION_ROW = offsetof(part_type, mid);
static_assert(offsetof(part_type, end) == MOTION_ROW + 2 * sizeof(float));
static_assert(offsetof(part_type, old_mid) == MOTION_ROW + 4 * sizeof(float));
static_assert(offsetof(part_type, old_end) == MOTION_ROW + 6 * sizeof(float));
static_assert(sizeof(swimmer_type::part) / sizeof(part_type) == MAX_SWIMMER_PARTS + 1);

LANES_PATH inline __m512 negated(__m512 values) {
  return _mm512_castsi512_ps(
      _mm512_xor_si512(_mm512_castps_si512(values), _mm512_set1_epi32(static_cast<int>(0x80000000u))));
}

// Eight floats of the motion rows of parts a + 1 (low half) and b + 1 (high half).
LANES_PATH inline __m512 motion_rows(const swimmer_type& sw, int a, int b) {
  const float* low = &sw.part[a + 1].mid.x;
  const float* high = &sw.part[b + 1].mid.x;
  return _mm512_castpd_ps(_mm512_insertf64x4(_mm512_castpd256_pd512(_mm256_castps_pd(_mm256_loadu_ps(low))),
                                             _mm256_castps_pd(_mm256_loadu_ps(high)), 1));
}

// Every part's terms, part p + 1 in lane p. Lanes past the last part read the record's
// unused parts and are never summed.
LANES_PATH void lane_terms(const swimmer_type& sw, float swim_cost, part_terms_type* terms) {
  // The motion rows of the sixteen parts turned into one register per field: within
  // each half, an eight-by-eight transpose (parts 1 to 8 in the low half, 9 to 16 in
  // the high half).
  __m512 rows[8];
  for (int k = 0; k < 8; k++) rows[k] = motion_rows(sw, k, k + 8);
  const __m512 t0 = _mm512_unpacklo_ps(rows[0], rows[1]);
  const __m512 t1 = _mm512_unpackhi_ps(rows[0], rows[1]);
  const __m512 t2 = _mm512_unpacklo_ps(rows[2], rows[3]);
  const __m512 t3 = _mm512_unpackhi_ps(rows[2], rows[3]);
  const __m512 t4 = _mm512_unpacklo_ps(rows[4], rows[5]);
  const __m512 t5 = _mm512_unpackhi_ps(rows[4], rows[5]);
  const __m512 t6 = _mm512_unpacklo_ps(rows[6], rows[7]);
  const __m512 t7 = _mm512_unpackhi_ps(rows[6], rows[7]);
  const __m512 s0 = _mm512_shuffle_ps(t0, t2, 0x44);
  const __m512 s1 = _mm512_shuffle_ps(t0, t2, 0xEE);
  const __m512 s2 = _mm512_shuffle_ps(t1, t3, 0x44);
  const __m512 s3 = _mm512_shuffle_ps(t1, t3, 0xEE);
  const __m512 s4 = _mm512_shuffle_ps(t4, t6, 0x44);
  const __m512 s5 = _mm512_shuffle_ps(t4, t6, 0xEE);
  const __m512 s6 = _mm512_shuffle_ps(t5, t7, 0x44);
  const __m512 s7 = _mm512_shuffle_ps(t5, t7, 0xEE);
  // The low (fields 0 to 3) and high (fields 4 to 7) quarters of each half, from both sources.
  const __m512i low_quarters = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 8, 9, 10, 11, 24, 25, 26, 27);
  const __m512i high_quarters = _mm512_setr_epi32(4, 5, 6, 7, 20, 21, 22, 23, 12, 13, 14, 15, 28, 29, 30, 31);
  const __m512 mid_x = _mm512_permutex2var_ps(s0, low_quarters, s4);
  const __m512 mid_y = _mm512_permutex2var_ps(s1, low_quarters, s5);
  const __m512 end_x = _mm512_permutex2var_ps(s2, low_quarters, s6);
  const __m512 end_y = _mm512_permutex2var_ps(s3, low_quarters, s7);
  const __m512 old_mid_x = _mm512_permutex2var_ps(s0, high_quarters, s4);
  const __m512 old_mid_y = _mm512_permutex2var_ps(s1, high_quarters, s5);

  const __m512i part_offsets =
      _mm512_mullo_epi32(_mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15),
                         _mm512_set1_epi32(static_cast<int>(sizeof(part_type))));
  // The parts' lengths and parents, sixteen at a time (every lane taken).
  const __mmask16 all = static_cast<__mmask16>(0xFFFF);
  const __m512 length = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), all, part_offsets, &sw.part[1].length, 1);
  const __m512i root =
      _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), all, part_offsets, &sw.part[1].root, 1);
  // A parent's end: part r's from lane r - 1, the root point's (r = 0, index 31) from the
  // second source, which holds it in every lane.
  const __m512i parent = _mm512_sub_epi32(root, _mm512_set1_epi32(1));
  const __m512 parent_end_x = _mm512_permutex2var_ps(end_x, parent, _mm512_set1_ps(sw.part[ROOT_PART].end.x));
  const __m512 parent_end_y = _mm512_permutex2var_ps(end_y, parent, _mm512_set1_ps(sw.part[ROOT_PART].end.y));

  const __m512 zero = _mm512_setzero_ps();
  const __m512 fraction_of_whole = _mm512_div_ps(length, _mm512_set1_ps(sw.sum_lengths));
  const __m512 velocity_x = _mm512_sub_ps(mid_x, old_mid_x);
  const __m512 velocity_y = _mm512_sub_ps(mid_y, old_mid_y);
  const __m512 perpendicular_x = _mm512_div_ps(negated(_mm512_sub_ps(end_y, parent_end_y)), length);
  const __m512 perpendicular_y = _mm512_div_ps(_mm512_sub_ps(end_x, parent_end_x), length);
  const __m512 stroke_power = _mm512_mul_ps(
      _mm512_add_ps(_mm512_mul_ps(velocity_x, perpendicular_x), _mm512_mul_ps(velocity_y, perpendicular_y)),
      fraction_of_whole);
  _mm512_storeu_ps(terms->energy_lost, _mm512_mul_ps(_mm512_abs_ps(stroke_power), _mm512_set1_ps(swim_cost)));
  _mm512_storeu_ps(terms->x_force, _mm512_mul_ps(perpendicular_x, stroke_power));
  _mm512_storeu_ps(terms->y_force, _mm512_mul_ps(perpendicular_y, stroke_power));
  const __m512 from_center_x = _mm512_sub_ps(mid_x, _mm512_set1_ps(sw.position.x));
  const __m512 from_center_y = _mm512_sub_ps(mid_y, _mm512_set1_ps(sw.position.y));
  const __m512 magnitude = _mm512_maskz_sqrt_ps(
      all,
      _mm512_add_ps(_mm512_mul_ps(from_center_x, from_center_x), _mm512_mul_ps(from_center_y, from_center_y)));
  // Where the magnitude is not above zero (or not a number) the direction is zero.
  const __mmask16 positive = _mm512_cmp_ps_mask(magnitude, zero, _CMP_GT_OQ);
  const __m512 direction_x = _mm512_maskz_div_ps(positive, from_center_x, magnitude);
  const __m512 direction_y = _mm512_maskz_div_ps(positive, from_center_y, magnitude);
  // The part's velocity turned a quarter to the left.
  const __m512 turning =
      _mm512_add_ps(_mm512_mul_ps(direction_x, negated(velocity_y)), _mm512_mul_ps(direction_y, velocity_x));
  _mm512_storeu_ps(terms->torque,
                   _mm512_mul_ps(_mm512_mul_ps(turning, fraction_of_whole), _mm512_set1_ps(TORQUE_FACTOR)));
}
#if !defined(__clang__)
#pragma GCC diagnostic pop
#endif
#endif

}  // namespace

float push_body_by_water_one_by_one(swimmer_type* swimmer, float swim_cost) {
  swimmer_type& sw = *swimmer;
  float x_force = 0.0f;
  float y_force = 0.0f;
  float torque = 0.0f;
  float energy_lost = 0.0f;
  for (int p = 1; p <= sw.num_parts; p++) {
    const part_type& part = sw.part[p];
    const part_type& parent = sw.part[part.root];
    const float fraction_of_whole = part.length / sw.sum_lengths;
    const vector_2D_type part_velocity = difference(part.mid, part.old_mid);
    const vector_2D_type part_perpendicular{-(part.end.y - parent.end.y) / part.length,
                                            (part.end.x - parent.end.x) / part.length};
    // Each part resists the water across its length only.
    const float stroke_power =
        (part_velocity.x * part_perpendicular.x + part_velocity.y * part_perpendicular.y) * fraction_of_whole;
    const float part_energy_lost = std::fabs(stroke_power) * swim_cost;
    sw.energy -= part_energy_lost;
    energy_lost += part_energy_lost;
    x_force += part_perpendicular.x * stroke_power;
    y_force += part_perpendicular.y * stroke_power;
    vector_2D_type direction_of_part_from_center = difference(part.mid, sw.position);
    normalize_in_place(&direction_of_part_from_center);
    const vector_2D_type muscle_perpendicular{-part_velocity.y, part_velocity.x};
    torque += (direction_of_part_from_center.x * muscle_perpendicular.x +
               direction_of_part_from_center.y * muscle_perpendicular.y) *
              fraction_of_whole * TORQUE_FACTOR;
  }
  sw.velocity.x -= x_force;
  sw.velocity.y -= y_force;
  sw.spin -= torque;
  sw.spin *= SPIN_DAMPING;
  return energy_lost;
}

float push_body_by_water(swimmer_type* sw, float swim_cost) {
#ifdef SWIMMER_FLUID_LANES
  if (body_lanes_in_use()) {
    part_terms_type terms;
    lane_terms(*sw, swim_cost, &terms);
    return apply_part_terms(sw, terms);
  }
#endif
  return push_body_by_water_one_by_one(sw, swim_cost);
}

bool body_lanes_available() {
#ifdef SWIMMER_FLUID_LANES
  return __builtin_cpu_supports("avx512f") != 0;
#else
  return false;
#endif
}

void use_body_lanes(bool on) { lanes_switch.switched_off = !on; }

bool body_lanes_in_use() { return !lanes_switch.switched_off && body_lanes_available(); }
