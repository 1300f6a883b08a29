// The same seed gives the same pool, byte for byte, in every build: the saved
// pool of each kind after a fixed run is hashed and compared with the hash
// pinned here. A change meant to alter the simulation updates these hashes in
// the same commit and says why; any other change must leave them alone.
// The runner gives the same files: tidemere-batch new --kind K --seed 1234
// --frames 3000 --out F, then the FNV-1a 64 hash of F.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kit/float_trig.h"
#include "pool_hash_scenarios.h"

namespace {

using pool_hash_scenarios::hex;

constexpr char RANDOM_POOL_HASH[] = "a6d0a8384a4c1bcd";

uint64_t saved_pool_hash(SwimmerInitialization kind) {
  const pool_hash_scenarios::saved_pool_type pool = pool_hash_scenarios::run_and_save_pool(kind);
  EXPECT_TRUE(pool.saved) << pool.reason;
  EXPECT_GT(pool.bytes.size(), EMPTY_POOL_FILE_BYTES);
  return pool_hash_scenarios::fnv1a_64(pool.bytes);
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
  for (FloatTrigPath path : {FloatTrigPathLibrary, FloatTrigPathPortable, FloatTrigPathWide, FloatTrigPathWidest}) {
    SCOPED_TRACE(path);
    set_float_trig_path(path);
    EXPECT_EQ(hex(saved_pool_hash(SWIMMER_INITIALIZATION_RANDOM)), RANDOM_POOL_HASH);
  }
  set_float_trig_path(previous);
}

}  // namespace
