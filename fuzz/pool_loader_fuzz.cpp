// Feeds arbitrary bytes to the pool loader. A file is either refused with a
// reason, or installed; an installed pool must save again as a file that loads,
// and must survive a frame of the simulation, which is what the loader's checks
// protect (indices, loop bounds and asserted invariants read from the file).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "io/save_load.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

bool start_empty_pool() {
  K_reset_randomizer();
  initialize_pond();
  initialize_swimmer_pond_world();
  kill_all_swimmers();
  set_food_bit_count(0);
  initialize_microscope();
  initialize_statistics(0);
  return true;
}

std::vector<uint8_t> running_pool_bytes(uint32_t time, pool_file_contents_type* scratch) {
  gather_pool_contents(time, scratch);
  std::vector<uint8_t> bytes(pool_file_size(scratch->num_swimmers, scratch->num_food_bits));
  encode_pool_file(*scratch, bytes.data());
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool started = start_empty_pool();
  static const auto scratch = std::make_unique<pool_file_contents_type>();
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
  const std::vector<uint8_t> saved = running_pool_bytes(time, scratch.get());
  file_report_type again;
  if (!decode_pool_file(saved.data(), saved.size(), scratch.get(), &again)) std::abort();

  compute_pond();
  compute_microscope();
  compute_all_swimmers();
  compute_food();
  compute_statistics(time + 1);
  return 0;
}
