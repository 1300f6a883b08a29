// The pinned pool runs computed by the build this is compiled with (the
// WebAssembly one, run under Node.js): prints "<kind> <hash>" for each kind,
// which tests/web/check_pool_hashes.js compares with the pins of the native
// test (the last line: the random pool with the C library's sines). Exits 1
// when a pool could not be saved.
#include <cstdio>
#include <string>

#include "kit/float_trig.h"
#include "pool_hash_scenarios.h"

int main() {
  struct named_kind {
    const char* name;
    SwimmerInitialization kind;
  };
  const named_kind kinds[] = {
      {"random", SWIMMER_INITIALIZATION_RANDOM},
      {"snake", SWIMMER_INITIALIZATION_SNAKE},
      {"froggy", SWIMMER_INITIALIZATION_FROGGY},
  };
  int failures = 0;
  for (const named_kind& k : kinds) {
    const pool_hash_scenarios::saved_pool_type pool = pool_hash_scenarios::run_and_save_pool(k.kind);
    if (!pool.saved) {
      std::fprintf(stderr, "%s: the pool was not saved: %s\n", k.name, pool.reason.c_str());
      failures++;
      continue;
    }
    std::printf("%s %s\n", k.name, pool_hash_scenarios::hex(pool_hash_scenarios::fnv1a_64(pool.bytes)).c_str());
    std::fflush(stdout);
  }
  // The random pool again with every sine taken from this build's C library.
  const FloatTrigPath previous = float_trig_path();
  set_float_trig_path(FloatTrigPathLibrary);
  const pool_hash_scenarios::saved_pool_type library =
      pool_hash_scenarios::run_and_save_pool(SWIMMER_INITIALIZATION_RANDOM);
  set_float_trig_path(previous);
  if (library.saved) {
    const std::string hash = pool_hash_scenarios::hex(pool_hash_scenarios::fnv1a_64(library.bytes));
    std::printf("random-library-trig %s\n", hash.c_str());
  } else {
    failures++;
  }
  return failures == 0 ? 0 : 1;
}
