#include "observe/lineage.h"

#include <cinttypes>

#include "observe/phylogeny.h"
#include "sim/attraction.h"

namespace {

constexpr int EVENT_BUFFER_SIZE = 4 * MAX_SWIMMERS;  // a frame's births and deaths, with room

// What an event needs that a later event in the same frame may overwrite (a death's slot can be
// reborn before the frame ends); a birth's final age is read when it is written out.
struct buffered_event_type {
  swimmer_event_kind kind;
  int swimmer;
  int parent_1;
  int parent_2;
  const swimmer_type* record;
  uint32_t age;
  float energy;
  int num_parts;
  int color;
  int offspring_as_pursuer;
  int offspring_as_pursued;
};

struct lineage_state {
  FILE* csv;
  int num_buffered;
  buffered_event_type buffered[EVENT_BUFFER_SIZE];
  // The identity of each slot's present or last occupant. Its slot at birth is the record's
  // index, which differs from the slot it lives in after a load packed the swimbots.
  int64_t birth_time[MAX_SWIMMERS];
  int birth_slot[MAX_SWIMMERS];
  uint32_t generation[MAX_SWIMMERS];
  lineage_counts_type counts;
  swimmer_event_hook_type previous_hook;
};

lineage_state lineage;

const char* const COLOR_NAMES[NUM_PART_COLORS] = {"red", "orange", "yellow", "green", "blue", "violet"};

const char* event_name(swimmer_event_kind kind) {
  switch (kind) {
    case SwimmerEventBornOfMating:
      return "mating";
    case SwimmerEventCloned:
      return "clone";
    case SwimmerEventBornFromGenome:
      return "genome";
    case SwimmerEventBornInNewPool:
      return "new-pool";
    case SwimmerEventDied:
      return "death";
  }
  return "unknown";
}

void buffer_event(const swimmer_event_type& event) {
  if (lineage.previous_hook != nullptr) lineage.previous_hook(event);  // the phylogeny, when it is tracked
  if (lineage.num_buffered == EVENT_BUFFER_SIZE) {
    lineage.counts.lost += 1;
    return;
  }
  const swimmer_type& sw = *event.record;
  lineage.buffered[lineage.num_buffered++] = {event.kind,
                                              event.swimmer,
                                              event.parent_1,
                                              event.parent_2,
                                              event.record,
                                              sw.age,
                                              sw.energy,
                                              sw.num_parts,
                                              perceived_coloration(sw),
                                              sw.num_offspring_as_pursuer,
                                              sw.num_offspring_as_pursued};
}

// "birth_time:slot", or nothing for no swimbot.
void write_identity(int slot) {
  if (slot >= 0) std::fprintf(lineage.csv, "%" PRId64 ":%d", lineage.birth_time[slot], lineage.birth_slot[slot]);
}

void write_row(uint32_t time, const char* name, const buffered_event_type& e) {
  std::fprintf(lineage.csv, "%" PRIu32 ",%s,", time, name);
  write_identity(e.swimmer);
  std::fputc(',', lineage.csv);
  write_identity(e.parent_1);
  std::fputc(',', lineage.csv);
  write_identity(e.parent_2);
  std::fprintf(lineage.csv, ",%" PRIu32 ",%" PRIu32 ",%.9g,%d,%s,%d,%d\n", lineage.generation[e.swimmer], e.age,
               static_cast<double>(e.energy), e.num_parts, COLOR_NAMES[e.color], e.offspring_as_pursuer,
               e.offspring_as_pursued);
}

// The age a newborn of event `i` has at the end of the frame: its death's age when it died
// within the frame, else its record's.
uint32_t settled_age(int i) {
  const int slot = lineage.buffered[i].swimmer;
  for (int j = i + 1; j < lineage.num_buffered; j++) {
    const buffered_event_type& later = lineage.buffered[j];
    if (later.swimmer == slot && later.kind == SwimmerEventDied) return later.age;
  }
  return lineage.buffered[i].record->age;
}

uint32_t generation_at_birth(const buffered_event_type& e) {
  switch (e.kind) {
    case SwimmerEventBornOfMating: {
      const uint32_t a = lineage.generation[e.parent_1];
      const uint32_t b = lineage.generation[e.parent_2];
      return (a > b ? a : b) + 1;
    }
    case SwimmerEventCloned:
      return lineage.generation[e.parent_1];
    default:
      return 0;
  }
}

}  // namespace

swimbot_identity_type identity_of_swimbot(const swimmer_type& record, uint32_t time) {
  return {static_cast<int64_t>(time) - static_cast<int64_t>(record.age), record.index};
}

void start_lineage(FILE* csv) {
  lineage.csv = csv;
  lineage.num_buffered = 0;
  lineage.counts = {};
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    lineage.birth_time[s] = 0;
    lineage.birth_slot[s] = s;
    lineage.generation[s] = 0;
  }
  std::fputs("time,event,id,parent_1,parent_2,generation,age,energy,parts,color,offspring_as_pursuer,"
             "offspring_as_pursued\n",
             csv);
  lineage.previous_hook = set_swimmer_event_hook(buffer_event);
}

void record_loaded_swimbots(uint32_t time) {
  swimmer_type record;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    get_swimmer_data(s, &record);
    if (!record.alive) continue;
    const swimbot_identity_type identity = identity_of_swimbot(record, time);
    lineage.birth_time[s] = identity.birth_time;
    lineage.birth_slot[s] = identity.slot;
    // The pool's phylogeny, loaded with it, knows the generations that went before.
    const int node = phylogeny_node_of_slot(s);
    const bool known = node != -1 && phylogeny_node(node).origin_time == identity.birth_time &&
                       phylogeny_node(node).birth_slot == identity.slot;
    lineage.generation[s] = known ? phylogeny_node(node).generation : 0;
    const buffered_event_type e = {SwimmerEventBornFromGenome,
                                   s,
                                   -1,
                                   -1,
                                   nullptr,
                                   record.age,
                                   record.energy,
                                   record.num_parts,
                                   perceived_coloration(record),
                                   record.num_offspring_as_pursuer,
                                   record.num_offspring_as_pursued};
    write_row(time, "loaded", e);
    lineage.counts.loaded += 1;
  }
}

void record_lineage_events(uint32_t time) {
  for (int i = 0; i < lineage.num_buffered; i++) {
    const buffered_event_type& e = lineage.buffered[i];
    if (e.kind == SwimmerEventDied) {
      lineage.counts.died += 1;
    } else {
      // Read the parents' generations before the newborn's slot takes its own.
      const uint32_t generation = generation_at_birth(e);
      lineage.birth_time[e.swimmer] = static_cast<int64_t>(time) - static_cast<int64_t>(settled_age(i));
      lineage.birth_slot[e.swimmer] = e.swimmer;
      lineage.generation[e.swimmer] = generation;
      uint64_t* counter = e.kind == SwimmerEventBornOfMating ? &lineage.counts.born_of_mating
                          : e.kind == SwimmerEventCloned     ? &lineage.counts.cloned
                          : e.kind == SwimmerEventBornFromGenome ? &lineage.counts.born_from_genome
                                                                 : &lineage.counts.born_in_new_pool;
      *counter += 1;
    }
    write_row(time, event_name(e.kind), e);
  }
  lineage.num_buffered = 0;
}

void stop_lineage() {
  set_swimmer_event_hook(lineage.previous_hook);
  lineage.previous_hook = nullptr;
  lineage.csv = nullptr;
  lineage.num_buffered = 0;
}

void get_lineage_counts(lineage_counts_type* counts) { *counts = lineage.counts; }
