// The same seed gives the same pool, byte for byte, in every build: the saved
// pool of each kind after a fixed run is hashed and compared with the hash
// pinned here. A change meant to alter the simulation updates these hashes in
// the same commit and says why; any other change must leave them alone.
// The runner gives the same files: tidemere-batch new --kind K --seed 1234
// --frames 3000 --out F, then the FNV-1a 64 hash of F.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "app/control.h"
#include "io/save_load.h"
#include "kit/float_trig.h"
#include "sim/swimmers.h"
#include "test_files.h"

namespace {

constexpr uint32_t SEED = 1234;
constexpr int FRAMES = 3000;
constexpr char RANDOM_POOL_HASH[] = "a6d0a8384a4c1bcd";

uint64_t fnv1a_64(const std::vector<uint8_t>& bytes) {
  uint64_t hash = 14695981039346656037ull;
  for (uint8_t byte : bytes) {
    hash ^= byte;
    hash *= 1099511628211ull;
  }
  return hash;
}

// Starts a pool of this kind the way the runner does, runs the frames and
// returns the hash of the pool file saved at the end.
uint64_t saved_pool_hash(SwimmerInitialization kind) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, SEED, nullptr);
  if (kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(kind);
  }
  resize_screen(window);
  for (int f = 0; f < FRAMES; f++) compute();

  const std::string name = "determinism_" + std::to_string(getpid()) + "_" + std::to_string(kind) + ".tdm";
  file_report_type report = {};
  const bool saved = save_pool(name.c_str(), &report);
  EXPECT_TRUE(saved) << report.reason;
  const std::vector<uint8_t> bytes = test_files::read_bytes(name);
  std::remove(name.c_str());
  EXPECT_GT(bytes.size(), EMPTY_POOL_FILE_BYTES);
  return fnv1a_64(bytes);
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

TEST(DeterminismTest, SavedPoolOfEachKindMatchesItsPinnedHash) {
  struct pinned_case {
    SwimmerInitialization kind;
    const char* hash;
  };
  const pinned_case cases[] = {
      {SWIMMER_INITIALIZATION_RANDOM, RANDOM_POOL_HASH},
      {SWIMMER_INITIALIZATION_SNAKE, "866bdc02840898e9"},
      {SWIMMER_INITIALIZATION_FROGGY, "9211e5a4a279bef4"},
  };
  for (const pinned_case& c : cases) {
    SCOPED_TRACE(c.kind);
    EXPECT_EQ(hex(saved_pool_hash(c.kind)), c.hash);
  }
}

// The sines and cosines give the same floats on every path, so the pool is the same too.
TEST(DeterminismTest, EveryTrigPathGivesTheSamePool) {
  const FloatTrigPath previous = float_trig_path();
  for (FloatTrigPath path : {FloatTrigPathLibrary, FloatTrigPathPortable}) {
    SCOPED_TRACE(path);
    set_float_trig_path(path);
    EXPECT_EQ(hex(saved_pool_hash(SWIMMER_INITIALIZATION_RANDOM)), RANDOM_POOL_HASH);
  }
  set_float_trig_path(previous);
}

}  // namespace
