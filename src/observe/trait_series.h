// Pool-wide traits over time: for each sample, the living swimbots' mean and
// spread (10th to 90th percentile) of parts per body, body length, swimming
// speed and offspring, and the share of each perceived colour.
//
// A series samples every `every` frames. With a capacity, a full series keeps
// every other sample and doubles its interval, so it covers a pool's whole
// past in bounded memory; its storage is reserved when it starts, so sampling
// allocates nothing. Without a capacity (the runner's file) it grows amortised.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/swimmer_record.h"

enum trait_kind : int32_t {
  TraitParts = 0,      // parts per body
  TraitLength = 1,     // summed part lengths, pool units
  TraitSpeed = 2,      // pool units per frame
  TraitOffspring = 3,  // offspring as pursuer and as pursued
  NUM_TRAITS = 4
};
const char* trait_name(trait_kind trait);  // "parts", "length", "speed", "offspring"

struct trait_spread_type {
  float mean;
  float p10;  // 10th percentile
  float p90;  // 90th percentile
};

struct trait_sample_type {
  uint32_t time;  // frames
  int living;     // 0: every figure is 0
  trait_spread_type trait[NUM_TRAITS];
  float color_share[NUM_PART_COLORS];  // fractions of the living, summing to 1 when any live
};

struct trait_series_type {
  uint32_t every;       // frames between samples, at least 1
  std::size_t capacity; // 0: unbounded
  std::vector<trait_sample_type> samples;  // oldest first
};

// The living swimbots now. Allocates nothing.
trait_sample_type measure_traits(uint32_t time);

// An empty series; a capacity of at least 2 is reserved now (an odd one is rounded down).
void start_trait_series(trait_series_type* series, uint32_t every, std::size_t capacity);
// Takes a sample when `time` is a multiple of the interval (and not already taken).
void follow_trait_series(trait_series_type* series, uint32_t time);

// The pool's own series, which the window charts and the lineage file keeps.
constexpr uint32_t POOL_TRAIT_INTERVAL = 100;  // frames, at the start; doubles each time it fills
constexpr std::size_t POOL_TRAIT_CAPACITY = 2048;
trait_series_type& pool_trait_series();
void initialize_pool_trait_series();  // empty, every POOL_TRAIT_INTERVAL frames
