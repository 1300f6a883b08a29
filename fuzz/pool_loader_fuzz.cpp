// Feeds pool files to the loader. A file is either refused with a reason, or
// installed; an installed pool must run several frames (decision frames
// included) without a failed assertion, and what it saves, at once and after
// the frames, must load again with a finite energy total. That is what the loader's checks protect:
// indices, loop bounds and invariants read from the file, and numbers whose
// sums the simulation must not overflow.
//
// The mutator knows the format: it decodes a pool, changes fields, counts and
// places the way a hostile or unusual file would (boundary and non-finite
// numbers, full tables, swimbots crowded together, lined up or about to choose
// a mate), and encodes it again. Bytes it cannot decode get byte mutations.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "io/save_load.h"
#include "kit/K_assert.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

namespace {

// Swimbot steps a run may take: small pools run long enough for every swimbot
// to reach a decision frame, full tables a few frames.
constexpr int STEP_BUDGET = 2500;
constexpr int FEWEST_FRAMES = 3;
constexpr int MOST_FRAMES = 51;  // a decision frame comes every 50

// A failed assertion ends the process with exit code 3, which the fuzzer would
// not keep as a crash: abort instead, so the input is saved.
[[noreturn]] void abort_on_assertion(const char* expression, const char* file, int line) {
  std::fprintf(stderr, "Assertion failed: %s, file %s, line %d\n", expression, file, line);
  std::abort();
}

bool start_empty_pool() {
  K_set_assert_handler(abort_on_assertion);
  K_reset_randomizer();
  initialize_pond();
  initialize_swimmer_pond_world();
  clear_swimmers();
  clear_food();
  initialize_microscope();
  initialize_statistics(0);
  return true;
}

void encode(const pool_file_contents_type& contents, std::vector<uint8_t>* bytes) {
  bytes->resize(pool_file_size(contents.num_swimmers, contents.num_food_bits));
  encode_pool_file(contents, bytes->data());
}

// ---- the structure-aware mutator ---------------------------------------------------------------

using random_type = std::minstd_rand;

int pick(random_type* random, int count) { return static_cast<int>((*random)() % static_cast<uint32_t>(count)); }

bool chance(random_type* random, int one_in) { return pick(random, one_in) == 0; }

float interesting_float(random_type* random, float current) {
  static const float values[] = {0.0f,     -0.0f,    1e-40f,    1.0f,     -1.0f,    0.5f,     2.0f,
                                 25.0f,    125.0f,   400.0f,    2000.0f,  4000.0f,  -4000.0f, 3999.9f,
                                 8000.0f,  16000.0f, -16000.0f, 20400.0f, 20401.0f, -20400.0f, 35000.0f,
                                 70000.0f, 1e6f,     1e38f,     -3e38f,   FLT_MAX,  -FLT_MAX, FLT_MIN};
  switch (pick(random, 5)) {
    case 0: return std::numeric_limits<float>::infinity() * (chance(random, 2) ? 1.0f : -1.0f);
    case 1: return std::numeric_limits<float>::quiet_NaN();
    case 2: return current * (1.0f + static_cast<float>(pick(random, 2001) - 1000) * 1e-3f);
    case 3: return std::nextafter(current, chance(random, 2) ? FLT_MAX : -FLT_MAX);
    default: return values[pick(random, static_cast<int>(sizeof values / sizeof values[0]))];
  }
}

double interesting_double(random_type* random, double current) {
  static const double values[] = {0.0, -4000.0, 4000.0, -3970.0, 60.0, 1e300, -1e300, 20400.0, 3.5e38, 1e-310};
  if (chance(random, 3)) return current + static_cast<double>(pick(random, 2001) - 1000);
  return values[pick(random, static_cast<int>(sizeof values / sizeof values[0]))];
}

int interesting_int(random_type* random, int current) {
  static const int values[] = {-2, -1, 0, 1, 2, 3, 5, 15, 16, 17, 19, 20, 999, 1000, 1999, 2000, 0x7FFFFFFF};
  if (chance(random, 3)) {  // a step of -2..2 that stops at the ends of int rather than overflow
    const int64_t stepped = static_cast<int64_t>(current) + pick(random, 5) - 2;
    return static_cast<int>(
        std::clamp<int64_t>(stepped, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  }
  return values[pick(random, static_cast<int>(sizeof values / sizeof values[0]))];
}

void mutate_vector(random_type* random, vector_2D_type* v) {
  if (chance(random, 2)) {
    v->x = interesting_float(random, v->x);
  } else {
    v->y = interesting_float(random, v->y);
  }
}

void translate(swimmer_type* s, vector_2D_type by) {
  const auto move = [by](vector_2D_type* v) {
    v->x += by.x;
    v->y += by.y;
  };
  move(&s->position);
  move(&s->center_of_mass);
  for (part_type& part : s->part) {
    move(&part.mid);
    move(&part.end);
    move(&part.old_mid);
    move(&part.old_end);
  }
}

void mutate_swimmer_number(random_type* random, swimmer_type* s) {
  const int p = pick(random, MAX_SWIMMER_PARTS + 1);
  part_type& part = s->part[p];
  switch (pick(random, 14)) {
    case 0: s->energy = interesting_float(random, s->energy); break;
    case 1: s->mass = interesting_float(random, s->mass); break;
    case 2: s->spin = interesting_float(random, s->spin); break;
    case 3: mutate_vector(random, &s->velocity); break;
    case 4: mutate_vector(random, &s->position); break;
    case 5: mutate_vector(random, &s->center_of_mass); break;
    case 6: mutate_vector(random, &part.mid); break;
    case 7: mutate_vector(random, chance(random, 2) ? &part.end : &part.old_mid); break;
    case 8: part.mass = interesting_float(random, part.mass); break;
    case 9: part.length = interesting_float(random, part.length); break;
    case 10: {
      float* muscle[] = {&part.muscle.frequency, &part.muscle.amp, &part.muscle.phase,
                         &part.muscle.turn_amp_affector, &part.muscle.turn_phase_affector, &part.muscle.bend_angle};
      float* field = muscle[pick(random, 6)];
      *field = interesting_float(random, *field);
      break;
    }
    case 11: s->sum_lengths = interesting_float(random, s->sum_lengths); break;
    case 12: s->timer = interesting_float(random, s->timer); break;
    default: s->energy_efficiency = interesting_float(random, s->energy_efficiency); break;
  }
}

void mutate_swimmer_index(random_type* random, swimmer_type* s) {
  const int p = 1 + pick(random, MAX_SWIMMER_PARTS);
  switch (pick(random, 10)) {
    case 0: s->num_parts = interesting_int(random, s->num_parts); break;
    case 1: s->index = interesting_int(random, s->index); break;
    case 2: s->mouth = interesting_int(random, s->mouth); break;
    case 3: s->part[p].root = interesting_int(random, s->part[p].root); break;
    case 4: s->part[p].color = interesting_int(random, s->part[p].color); break;
    case 5: s->brain.chosen_mate = interesting_int(random, s->brain.chosen_mate); break;
    case 6: s->brain.chosen_food_bit = interesting_int(random, s->brain.chosen_food_bit); break;
    case 7: s->brain.state = static_cast<swimmer_brain_state>(pick(random, 9) - 2); break;
    case 8: s->alive = !chance(random, 4); break;
    default: s->brain.ideal_num_sexy_parts_in_mate = interesting_int(random, s->brain.ideal_num_sexy_parts_in_mate);
  }
}

// The parts of a swimbot on one line through its centre of mass: the body
// whose direction vectors' products sum past their count.
void line_up(random_type* random, swimmer_type* s) {
  const vector_2D_type step = {static_cast<float>(1 + pick(random, 4)), static_cast<float>(pick(random, 5))};
  for (int p = 1; p <= std::min(s->num_parts, MAX_SWIMMER_PARTS); p++) {
    const float k = static_cast<float>(p);
    s->part[p].mid = {s->center_of_mass.x + k * step.x, s->center_of_mass.y + k * step.y};
    s->part[p].old_mid = s->part[p].mid;
  }
}

void mutate_pool(random_type* random, pool_file_contents_type* c) {
  const int n = c->num_swimmers;
  swimmer_type* some = n > 0 ? &c->swimmer[pick(random, n)] : nullptr;
  switch (pick(random, 16)) {
    case 0:
    case 1:
    case 2:
      if (some) mutate_swimmer_number(random, some);
      break;
    case 3:
      if (some) mutate_swimmer_index(random, some);
      break;
    case 4: {  // more swimbots: a few, or a full table
      if (n == 0) break;
      const int target = chance(random, 8) ? MAX_SWIMMERS : std::min(MAX_SWIMMERS, n + 1 + pick(random, 8));
      for (int i = n; i < target; i++) {
        c->swimmer[i] = c->swimmer[pick(random, n)];
        c->swimmer[i].index = i;
        translate(&c->swimmer[i], {static_cast<float>(pick(random, 61) - 30), static_cast<float>(pick(random, 61) - 30)});
      }
      c->num_swimmers = target;
      break;
    }
    case 5:  // fewer swimbots
      if (n > 0) c->num_swimmers = pick(random, n);
      break;
    case 6: {  // food: more, a full table, fewer, or one moved
      const int m = c->num_food_bits;
      const int what = pick(random, 4);
      if (what == 0 || (what == 1 && m == 0)) {
        const int target = chance(random, 4) ? MAX_FOOD_BITS : std::min(MAX_FOOD_BITS, m + 1 + pick(random, 50));
        for (int f = m; f < target; f++) {
          c->food_bit[f] = food_bit_type{pick(random, NUM_FOOD_COLORS),
                                         {static_cast<float>(pick(random, 8001) - 4000),
                                          static_cast<float>(pick(random, 8001) - 4000)},
                                         {0.0f, 0.0f}};
        }
        c->num_food_bits = target;
      } else if (what == 1) {
        c->num_food_bits = pick(random, m);
      } else if (m > 0) {
        food_bit_type& bit = c->food_bit[pick(random, m)];
        if (what == 2) {
          mutate_vector(random, &bit.position);
        } else {
          bit.color = interesting_int(random, bit.color);
        }
      }
      break;
    }
    case 7: {  // a Great Wall
      pond_obstacle_type& wall = chance(random, 2) ? c->pond.obstacle_1 : c->pond.obstacle_2;
      double* sides[] = {&wall.left, &wall.right, &wall.bottom, &wall.top, &wall.length, &wall.grab_offset};
      double* side = sides[pick(random, 6)];
      *side = interesting_double(random, *side);
      if (chance(random, 4)) wall.vertical = !wall.vertical;
      break;
    }
    case 8: c->pond.energy_level = interesting_float(random, c->pond.energy_level); break;
    case 9: c->attraction_criterion = chance(random, 10) ? interesting_int(random, c->attraction_criterion)
                                                         : pick(random, NUM_ATTRACTIONS);
      break;
    case 10:  // every swimbot chooses in the first frames
      for (int i = 0; i < n; i++) c->swimmer[i].age = 50u * static_cast<uint32_t>(1 + pick(random, 700)) - 1u;
      break;
    case 11:  // crowd them together, in sight of each other
      for (int i = 1; i < n; i++) {
        const vector_2D_type to = {c->swimmer[0].position.x + static_cast<float>(pick(random, 101) - 50),
                                   c->swimmer[0].position.y + static_cast<float>(pick(random, 101) - 50)};
        translate(&c->swimmer[i], {to.x - c->swimmer[i].position.x, to.y - c->swimmer[i].position.y});
      }
      break;
    case 12:
      if (some) line_up(random, some);
      break;
    case 13:
      if (some) translate(some, {interesting_float(random, 0.0f), interesting_float(random, 0.0f)});
      break;
    case 14: c->time = static_cast<uint32_t>(interesting_int(random, static_cast<int>(c->time))); break;
    default: {
      statistics_type& st = c->statistics;
      const int i = pick(random, MAX_STATISTICS_SAMPLES);
      if (chance(random, 2)) {
        st.counter = interesting_int(random, st.counter);
      } else {
        st.total_energy[i] = interesting_float(random, st.total_energy[i]);
      }
      break;
    }
  }
}

pool_file_contents_type& scratch_contents() {
  static const auto contents = std::make_unique<pool_file_contents_type>();
  return *contents;
}

void balance_the_energy(pool_file_contents_type* c) {
  double stores = static_cast<double>(c->num_food_bits) * FOOD_BIT_ENERGY;
  for (int s = 0; s < c->num_swimmers; s++) stores += c->swimmer[s].energy;
  const double water = TOTAL_SYSTEM_ENERGY - stores;
  if (std::isfinite(water) && std::fabs(water) < 1e30) c->pond.energy_level = static_cast<float>(water);
}

// What the program would save now must load again (through the whole loading path),
// with a finite energy; the pool it loads is the one saved.
void expect_saved_pool_loads_again(uint32_t time, const char* when) {
  static std::vector<uint8_t> saved;
  pool_file_contents_type& scratch = scratch_contents();
  gather_pool_contents(time, &scratch);
  encode(scratch, &saved);
  double energy = scratch.pond.energy_level + static_cast<double>(scratch.num_food_bits) * FOOD_BIT_ENERGY;
  for (int s = 0; s < scratch.num_swimmers; s++) energy += scratch.swimmer[s].energy;
  if (!std::isfinite(energy)) std::abort();
  uint32_t loaded_time = 0;
  bool compatible_version = true;
  file_report_type again;
  if (!load_pool_bytes(&loaded_time, saved.data(), saved.size(), "saved.tdm", &compatible_version, &again) ||
      loaded_time != time) {
    std::fprintf(stderr, "a pool saved %s was refused: %s\n", when, again.reason);
    std::abort();
  }
}

}  // namespace

// Full tables are far longer than the seeds; let inputs grow to them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  static std::vector<char*> arguments;
  static std::string max_len = "-max_len=" + std::to_string(MAX_POOL_FILE_BYTES);
  bool given = false;
  for (int i = 0; i < *argc; i++) given = given || std::strncmp((*argv)[i], "-max_len=", 9) == 0;
  if (given) return 0;
  arguments.assign(*argv, *argv + *argc);
  arguments.push_back(max_len.data());
  arguments.push_back(nullptr);
  *argc += 1;
  *argv = arguments.data();
  return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
  random_type random(seed);
  pool_file_contents_type& contents = scratch_contents();
  file_report_type report;
  if (chance(&random, 8) || !decode_pool_file(data, size, &contents, &report)) {
    return LLVMFuzzerMutate(data, size, max_size);
  }
  const int changes = 1 + pick(&random, 3);
  for (int i = 0; i < changes; i++) mutate_pool(&random, &contents);
  contents.num_swimmers = std::clamp(contents.num_swimmers, 0, MAX_SWIMMERS);
  contents.num_food_bits = std::clamp(contents.num_food_bits, 0, MAX_FOOD_BITS);
  // Mostly the water takes up what a change to the food or swimbots moved, as a running pool's
  // samples do, so those changes reach the simulation instead of the energy check.
  if (!chance(&random, 4)) balance_the_energy(&contents);
  static std::vector<uint8_t> bytes;
  encode(contents, &bytes);
  if (bytes.size() > max_size) return LLVMFuzzerMutate(data, size, max_size);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start_empty_pool();
  (void)started;

  K_reset_randomizer();
  uint32_t time = 0;
  bool compatible_version = true;
  file_report_type report;
  if (!load_pool_bytes(&time, data, size, "fuzz.tdm", &compatible_version, &report)) {
    if (report.status == PoolFileOK || report.reason[0] == '\0') std::abort();
    if (compatible_version != (report.status != PoolFileWrongVersion)) std::abort();
    return 0;
  }
  expect_saved_pool_loads_again(time, "at once");

  const int living = get_number_of_swimmers();
  const int frames = std::clamp(STEP_BUDGET / std::max(living, 1), FEWEST_FRAMES, MOST_FRAMES);
  for (int frame = 0; frame < frames; frame++) {
    ++time;
    compute_pond();
    compute_microscope();
    compute_all_swimmers();
    compute_food();
    compute_statistics(time);
  }
  expect_saved_pool_loads_again(time, "after the frames");
  return 0;
}
