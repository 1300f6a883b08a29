// Who descended from whom: a CSV row for every birth and death of a swimbot,
// with stable identities, parents and generations, for the runner's event file.
//
// A swimbot's identity is its birth time and its slot at birth. The birth time
// is the simulation time minus its age, and the slot at birth is the record's
// index; a pool file keeps both (loading packs the swimbots into the first
// slots but keeps their indices), so the identity reads the same after a save
// and a load. Slots are reused; the occupants of one slot are born at
// different times. A clone takes its original's age and a genome's swimbot is
// born full-grown, so their birth times are set back by that age.
//
// Events arrive from the swimbot population through its event hook while a
// frame runs and wait in a fixed buffer; record_lineage_events writes them out
// after the frame, when each newborn's age is settled. Nothing allocates.
#pragma once

#include <cstdint>
#include <cstdio>

#include "sim/swimmers.h"

struct swimbot_identity_type {
  int64_t birth_time;  // negative for a first population's swimbots, born before time 0
  int slot;  // at birth
};
swimbot_identity_type identity_of_swimbot(const swimmer_type& record, uint32_t time);

// Rows written so far, by what they record.
struct lineage_counts_type {
  uint64_t born_of_mating;
  uint64_t cloned;
  uint64_t born_from_genome;
  uint64_t born_in_new_pool;
  uint64_t loaded;  // the swimbots a loaded pool held
  uint64_t died;
  uint64_t lost;    // events that found the buffer full; not written
};

// Writes the header to csv, empties the buffer and installs the hook. The file stays the caller's.
void start_lineage(FILE* csv);
// One "loaded" row for every living swimbot of a pool just loaded at `time`, with the generation the
// phylogeny gives it (0 for a swimbot it does not hold).
void record_loaded_swimbots(uint32_t time);
// Writes the events of the frame that ended at `time`, in the order they happened.
void record_lineage_events(uint32_t time);
// Uninstalls the hook; events after this are not recorded.
void stop_lineage();
void get_lineage_counts(lineage_counts_type* counts);
