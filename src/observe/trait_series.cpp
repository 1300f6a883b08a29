// A sample reads every living record once into fixed scratch arrays; the
// percentiles pick by nth_element. The pool's series lives for the whole run
// and is emptied by initialize_pool_trait_series.
#include "observe/trait_series.h"

#include <algorithm>
#include <cmath>

#include "sim/attraction.h"
#include "sim/swimmers.h"

namespace {

// Reduces the records of living swimmers to summary samples and collects them in a series that
// thins itself when full. follow_trait_series decides whether a frame is due, makes room if
// needed, then has measure_traits pack one scratch row per trait and reduce each row to a mean and
// two percentiles. Every measurement shares the same scratch rows, so two must not overlap. A
// series has to pass through start_trait_series first, because following one divides by its
// interval.
struct trait_scratch_type {
  float value[NUM_TRAITS][MAX_SWIMMERS];
};
trait_scratch_type scratch;

trait_series_type pool_series;

// The value at fraction q of the sorted values (nearest rank, rounded down), without sorting them all.
float percentile(float* values, int count, float q) {
  // Needs a count of at least 1. With 5 values, q = 0.9 gives 3.6 and picks index 3, while q = 0.1
  // gives 0.4 and picks index 0.
  const int k = std::clamp(static_cast<int>(q * static_cast<float>(count - 1)), 0, count - 1);
  // This reorders the caller's row in place; a later call on the same row still works, since the
  // values themselves are unchanged.
  std::nth_element(values, values + k, values + count);
  return values[k];
}

}  // namespace

const char* trait_name(trait_kind trait) {
  switch (trait) {
    case TraitParts:
      return "parts";
    case TraitLength:
      return "length";
    case TraitSpeed:
      return "speed";
    case TraitOffspring:
      return "offspring";
    case NUM_TRAITS:
      break;
  }
  return "unknown";
}

trait_sample_type measure_traits(uint32_t time) {
  trait_sample_type sample = {};
  sample.time = time;
  int count = 0;
  int colors[NUM_PART_COLORS] = {};
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& sw = swimmer_record(s);
    if (!sw.alive) continue;
    scratch.value[TraitParts][count] = static_cast<float>(sw.num_parts);
    scratch.value[TraitLength][count] = sw.sum_lengths;
    scratch.value[TraitSpeed][count] = std::sqrt(sw.velocity.x * sw.velocity.x + sw.velocity.y * sw.velocity.y);
    scratch.value[TraitOffspring][count] =
        static_cast<float>(sw.num_offspring_as_pursuer + sw.num_offspring_as_pursued);
    // The perceived colour is used directly as an index, so it must lie in 0 to NUM_PART_COLORS -
    // 1.
    colors[perceived_coloration(sw)] += 1;
    count += 1;
  }
  sample.living = count;
  // Leaving here keeps the zeroed figures and protects the divisions and percentile from an empty
  // row.
  if (count == 0) return sample;
  for (int t = 0; t < NUM_TRAITS; t++) {
    float* values = scratch.value[t];
    double sum = 0.0;
    for (int i = 0; i < count; i++) sum += values[i];
    sample.trait[t].mean = static_cast<float>(sum / count);
    sample.trait[t].p10 = percentile(values, count, 0.1f);
    sample.trait[t].p90 = percentile(values, count, 0.9f);
  }
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    sample.color_share[c] = static_cast<float>(colors[c]) / static_cast<float>(count);
  }
  return sample;
}

void start_trait_series(trait_series_type* series, uint32_t every, std::size_t capacity) {
  series->every = std::max(every, 1u);
  // Clearing the lowest bit makes the capacity even: 5 becomes 4, and 1 becomes 0, then is raised
  // to 2.
  series->capacity = capacity == 0 ? 0 : std::max<std::size_t>(capacity & ~std::size_t{1}, 2);
  series->samples.clear();
  if (series->capacity > 0) series->samples.reserve(series->capacity);
}

void follow_trait_series(trait_series_type* series, uint32_t time) {
  if (time % series->every != 0) return;
  // A repeated or earlier time is ignored, which keeps the samples in strictly rising order.
  if (!series->samples.empty() && series->samples.back().time >= time) return;
  if (series->capacity > 0 && series->samples.size() >= series->capacity) {
    // Keep the samples on the doubled interval's grid; the rest go.
    const uint32_t doubled = series->every > UINT32_MAX / 2 ? UINT32_MAX : series->every * 2;
    std::size_t kept = 0;
    for (const trait_sample_type& s : series->samples) {
      // Compacting in place works because kept never passes the sample being read. Times 0, 100,
      // 200, 300 with a doubled interval of 200 leave 0 and 200.
      if (s.time % doubled == 0) series->samples[kept++] = s;
    }
    series->samples.resize(kept);
    series->every = doubled;
    // The current time passed the old interval but may miss the new one: 500 is a multiple of 100,
    // not of 200.
    if (time % series->every != 0) return;
    // If every old sample was already on the wider grid, thinning freed nothing, so the oldest
    // goes to hold the bound.
    if (series->samples.size() >= series->capacity) series->samples.erase(series->samples.begin());
  }
  series->samples.push_back(measure_traits(time));
}

trait_series_type& pool_trait_series() { return pool_series; }

void initialize_pool_trait_series() { start_trait_series(&pool_series, POOL_TRAIT_INTERVAL, POOL_TRAIT_CAPACITY); }
