// The fixed runs whose saved pools are pinned by hash: a pool of one kind
// started from one seed the way the runner starts it, run for a number of
// frames unpaced and saved. Shared by the native test and the WebAssembly
// program that checks the same hashes, so both run the very same scenario.
#pragma once

#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/control.h"
#include "io/save_load.h"
#include "sim/swimmers.h"
#include "test_files.h"

namespace pool_hash_scenarios {

constexpr uint32_t SEED = 1234;
constexpr int FRAMES = 3000;

inline uint64_t fnv1a_64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

inline std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

struct saved_pool_type {
  bool saved;
  std::string reason;          // why the save failed
  std::vector<uint8_t> bytes;  // the file as saved
};

// Starts a pool of this kind the way the runner does, runs the frames and
// returns the pool file saved at the end.
inline saved_pool_type run_and_save_pool(SwimmerInitialization kind, uint32_t seed = SEED, int frames = FRAMES) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, seed, nullptr);
  if (kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(kind);
  }
  resize_screen(window);
  for (int f = 0; f < frames; f++) compute();

  const std::string name = "determinism_" + std::to_string(getpid()) + "_" + std::to_string(kind) + ".tdm";
  file_report_type report = {};
  saved_pool_type result = {};
  result.saved = save_pool(name.c_str(), &report);
  result.reason = report.reason;
  result.bytes = test_files::read_bytes(name);
  std::remove(name.c_str());
  return result;
}

}  // namespace pool_hash_scenarios
