// Mate attraction. Every chooser is judged by the one pool-wide criterion, not by
// its own grown `attraction_criteria`. Scores of the one-dimensional criteria lie
// in 0..1 and the normal criterion's in 0..4; the normalising constants are the
// greatest values their quantities reach under the body limits, which keeps the
// range assertions true. Measurements read the candidate's current pose and masses.
#include "sim/attraction.h"

#include <cmath>

#include "kit/K_assert.h"

namespace {

constexpr double GREATEST_TOTAL_MASS = 2000.0;
constexpr double GREATEST_PART_MASS = 125.0;
constexpr double GREATEST_SPAN = 400.0;
constexpr double SPAN_FACTOR = 0.0025;  // 1 / GREATEST_SPAN
constexpr double NUM_PART_PAIRS = 240.0;  // ordered pairs of 16 parts
constexpr double MOTION_FACTOR = 0.4;
constexpr double COUNT_SPREAD = 15.0;

// What a new pool resets (initialize_all_swimmers sets it back to normal) and a pool file sets.
struct pool_attraction_state {
  Attraction_criterion criterion;
};

pool_attraction_state pool_attraction = {NORMAL_ATTRACTION};

int checked_num_parts(const swimmer_type& s) {
  K_ASSERT(s.num_parts >= 0 && s.num_parts <= MAX_SWIMMER_PARTS);
  return s.num_parts;
}

double total_part_mass(const swimmer_type& s) {
  const int n = checked_num_parts(s);
  double mass = 0.0;
  for (int p = 1; p <= n; p++) mass += s.part[p].mass;
  return mass;
}

// Sum over parts of how far each midpoint moved since the previous step.
double part_motion(const swimmer_type& s) {
  const int n = checked_num_parts(s);
  double motion = 0.0;
  for (int p = 1; p <= n; p++) motion += K_distance_2D(s.part[p].old_mid, s.part[p].mid);
  return motion;
}

double greatest_span(const swimmer_type& s) {
  const int n = checked_num_parts(s);
  double span = 0.0;
  for (int p = 1; p <= n; p++) {
    for (int q = p + 1; q <= n; q++) {
      const double distance = K_distance_2D(s.part[p].mid, s.part[q].mid);
      if (distance > span) span = distance;
    }
  }
  return span;
}

// Sum over ordered pairs of different parts of |u_p . u_q|, u the unit vector from
// the centre of mass to a part's midpoint: greatest when the parts line up.
double alignment(const swimmer_type& s) {
  const int n = checked_num_parts(s);
  vector_2D_type direction[MAX_SWIMMER_PARTS + 1];
  for (int p = 1; p <= n; p++) {
    direction[p] = K_subtract_2D(s.part[p].mid, s.center_of_mass);
    K_normalize_2D(&direction[p]);
  }
  double sum = 0.0;
  for (int p = 1; p <= n; p++) {
    for (int q = 1; q <= n; q++) {
      if (p != q) sum += std::fabs(K_dot_product_2D(direction[p], direction[q]));
    }
  }
  return sum;
}

double at_most_one(double value) { return value > 1.0 ? 1.0 : value; }

// Rounding can carry a score a last bit past its range (the products of 16
// lined-up float unit vectors sum past 240), and numbers near the end of the
// float range overflow a sum into NaN. Such a score settles at its bound, and a
// NaN earns nothing; a score further out still stops the program, for then the
// body limits that the normalising constants rest on were broken.
double settled(double value, double low, double high) {
  constexpr double ROUNDING = 1e-5;
  if (std::isnan(value)) return low;
  if (value < low && value >= low - ROUNDING) return low;
  if (value > high && value <= high + ROUNDING) return high;
  return value;
}

// Flags up to the chooser's wanted number of the heaviest candidate parts of the
// favourite colour; of equal masses the highest-numbered part is taken first.
int determine_attractive_parts(const swimmer_type& s, const swimmer_type& sw, int favorite_color,
                               bool* is_an_attractive_part) {
  const int n = checked_num_parts(sw);
  int num_attractive = 0;
  for (int i = 0; i < s.brain.ideal_num_sexy_parts_in_mate; i++) {
    int heaviest = -1;
    float largest_mass = 0.0f;
    for (int p = 1; p <= n; p++) {
      if (sw.part[p].color != favorite_color || is_an_attractive_part[p]) continue;
      if (sw.part[p].mass >= largest_mass) {
        largest_mass = sw.part[p].mass;
        heaviest = p;
      }
    }
    if (heaviest < 0) break;
    is_an_attractive_part[heaviest] = true;
    num_attractive++;
  }
  return num_attractive;
}

// A few large, far-out, evenly spread parts of the chooser's own dominant colour,
// as many as the chooser wants.
double use_normal_attraction_criterion(const swimmer_type& s, const swimmer_type& sw) {
  const int favorite_color = perceived_coloration(s);
  if (get_num_parts_of_color(sw, favorite_color) == 0) return 0.0;
  const int wanted = s.brain.ideal_num_sexy_parts_in_mate;
  K_ASSERT(wanted >= MIN_IDEAL_SEXY_PARTS && wanted <= MAX_IDEAL_SEXY_PARTS);

  const vector_2D_type centroid = get_centroid(sw);
  bool is_an_attractive_part[MAX_SWIMMER_PARTS + 1] = {};
  const int num_attractive = determine_attractive_parts(s, sw, favorite_color, is_an_attractive_part);
  K_ASSERT(num_attractive > 0);

  const int n = checked_num_parts(sw);
  double total_mass = 0.0;
  double total_distances = 0.0;
  for (int p = 1; p <= n; p++) {
    if (!is_an_attractive_part[p]) continue;
    total_mass += sw.part[p].mass;
    total_distances += K_distance_2D(sw.part[p].mid, centroid);
  }

  double average_dot_diff = 0.0;
  if (num_attractive > 1) {
    double sum_dot_diff = 0.0;
    int num_measurements = 0;
    for (int p = 1; p <= n; p++) {
      if (!is_an_attractive_part[p]) continue;
      for (int o = p + 1; o <= n; o++) {
        if (!is_an_attractive_part[o]) continue;
        vector_2D_type u = K_subtract_2D(sw.part[p].mid, centroid);
        vector_2D_type w = K_subtract_2D(sw.part[o].mid, centroid);
        K_normalize_2D(&u);
        K_normalize_2D(&w);
        double dot_diff = K_dot_product_2D(u, w);
        if (std::isnan(dot_diff)) dot_diff = 1.0;  // a direction lost to overflow: no spacing credit
        if (dot_diff > 1.0) dot_diff = 1.0;
        if (dot_diff < -1.0) dot_diff = -1.0;
        K_ASSERT(dot_diff >= -1.0);
        K_ASSERT(dot_diff <= 1.0);
        sum_dot_diff += 1.0 - (dot_diff + 1.0) / 2.0;  // 0 side by side, 1 on opposite sides
        num_measurements++;
      }
    }
    K_ASSERT(num_measurements > 0);
    average_dot_diff = settled(sum_dot_diff / num_measurements, 0.0, 1.0);
    K_ASSERT(average_dot_diff >= 0.0);
    K_ASSERT(average_dot_diff <= 1.0);
  }

  const double diff_normalized = (COUNT_SPREAD - std::abs(num_attractive - wanted)) / COUNT_SPREAD;
  const double total_mass_normalized = settled((total_mass / num_attractive) / GREATEST_PART_MASS, 0.0, 1.0);
  const double total_distances_normalized =
      settled(at_most_one(total_distances * SPAN_FACTOR / num_attractive), 0.0, 1.0);
  K_ASSERT(diff_normalized >= 0.0);
  K_ASSERT(diff_normalized <= 1.0);
  K_ASSERT(total_mass_normalized >= 0.0);
  K_ASSERT(total_mass_normalized <= 1.0);
  K_ASSERT(total_distances_normalized >= 0.0);
  K_ASSERT(total_distances_normalized <= 1.0);

  double score = diff_normalized + total_mass_normalized + total_distances_normalized;
  if (average_dot_diff > 0.0) score += average_dot_diff;
  return score;
}

}  // namespace

Attraction_criterion get_attraction() { return pool_attraction.criterion; }

void set_attraction(Attraction_criterion new_attraction) { pool_attraction.criterion = new_attraction; }

double measure_attractiveness(swimmer_type* s, const swimmer_type& visible_neighbor) {
  const swimmer_type& candidate = visible_neighbor;
  double amount = 0.0;
  switch (pool_attraction.criterion) {
    case NORMAL_ATTRACTION:
      return use_normal_attraction_criterion(*s, candidate);
    case SIMILAR_COLOR_ATTRACTION:
      s->brain.ideal_mate_color = perceived_coloration(*s);
      amount = percentage_of_body_color(candidate, s->brain.ideal_mate_color);
      break;
    case OPPOSITE_COLOR_ATTRACTION:
      s->brain.ideal_mate_color = (perceived_coloration(*s) + 3) % NUM_PART_COLORS;
      amount = percentage_of_body_color(candidate, s->brain.ideal_mate_color);
      break;
    case BIG_ATTRACTION:
      amount = total_part_mass(candidate) / GREATEST_TOTAL_MASS;
      break;
    case SMALL_ATTRACTION:
      amount = 1.0 - total_part_mass(candidate) / GREATEST_TOTAL_MASS;
      break;
    case HYPER_ATTRACTION:
      amount = at_most_one(MOTION_FACTOR * part_motion(candidate));
      break;
    case STILL_ATTRACTION:
      amount = 1.0 - at_most_one(MOTION_FACTOR * part_motion(candidate));
      break;
    case LONG_ATTRACTION:
      amount = greatest_span(candidate) / GREATEST_SPAN;
      break;
    case SHORT_ATTRACTION:
      amount = 1.0 - greatest_span(candidate) / GREATEST_SPAN;
      break;
    case STRAIGHT_ATTRACTION:
      amount = at_most_one(alignment(candidate) / NUM_PART_PAIRS);
      break;
    case CROOKED_ATTRACTION:
      amount = 1.0 - alignment(candidate) / NUM_PART_PAIRS;
      break;
    default:
      return 0.0;  // NO_ATTRACTION, or a value outside the table
  }
  amount = settled(amount, 0.0, 1.0);
  K_ASSERT(amount >= 0.0 && amount <= 1.0);
  return amount;
}

double percentage_of_body_color(const swimmer_type& s, int which_color) {
  const int n = checked_num_parts(s);
  double total_mass = 0.0;
  double color_mass = 0.0;
  for (int p = 1; p <= n; p++) {
    total_mass += s.part[p].mass;
    if (s.part[p].color == which_color) color_mass += s.part[p].mass;
  }
  if (total_mass <= 0.0) return 0.0;  // a body without mass shows no colour
  const double percentage = settled(color_mass / total_mass, 0.0, 1.0);
  K_ASSERT(percentage <= 1.0);
  return percentage;
}

int perceived_coloration(const swimmer_type& s) {
  int dominant_color = 0;
  float dominant_share = 0.0f;
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    const float share = static_cast<float>(percentage_of_body_color(s, c));
    if (share > dominant_share) {
      dominant_share = share;
      dominant_color = c;
    }
  }
  K_ASSERT(dominant_color < NUM_PART_COLORS);
  return dominant_color;
}

int get_num_parts_of_color(const swimmer_type& s, int c) {
  const int n = checked_num_parts(s);
  int count = 0;
  for (int p = 1; p <= n; p++) {
    if (s.part[p].color == c) count++;
  }
  return count;
}

vector_2D_type get_centroid(const swimmer_type& s) {
  const int n = checked_num_parts(s);
  vector_2D_type centroid{0.0f, 0.0f};
  if (n == 0) return centroid;
  for (int p = 1; p <= n; p++) centroid = K_add_2D(centroid, s.part[p].mid);
  centroid.x /= static_cast<float>(n);
  centroid.y /= static_cast<float>(n);
  return centroid;
}
