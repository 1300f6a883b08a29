// The pool panel's slots. A header that does not agree with its file's length,
// or a file that cannot be read, makes the slot unchoosable; damage deeper in
// a file is found only by a load, which refuses it as before.
#include "app/pool_slots.h"

#include <cstdio>

bool pool_slot_file_location(int number, char (&path)[K_FILE_LOCATION_BYTES]) {
  char name[32];
  std::snprintf(name, sizeof name, "pool_%d.tdm", number);
  return K_file_location(name, path);
}

pool_slot_type pool_slot_of_summary(const pool_file_summary_type& summary) {
  if (!summary.present) return {PoolSlotEmpty, 0, 0};
  switch (summary.status) {
    case PoolFileOK: return {PoolSlotHoldsPool, summary.time, summary.num_swimmers};
    case PoolFileWrongVersion: return {PoolSlotOtherVersion, 0, 0};
    default: return {PoolSlotDamaged, 0, 0};
  }
}

void refresh_pool_slots() {
  for (int number = 1; number <= NUM_FILE_SLOTS; number++) {
    char path[K_FILE_LOCATION_BYTES];
    pool_file_summary_type summary = {};
    if (pool_slot_file_location(number, path)) {
      summarize_pool_file(path, &summary);
    } else {
      summary.present = true;  // a folder too long to name: nothing there can be loaded
      summary.status = PoolFileCantOpen;
    }
    set_interface_pool_slot(number, pool_slot_of_summary(summary));
  }
}
