// Saving the running pool on its own, every so many minutes of running time,
// into AUTOSAVE_FILES files in turn ("autosave_1.tdm" ...), the one written
// longest ago replaced each time. Running time is the host clock's time while
// the pool runs: paused time does not count, and a minute at x8 or at max
// counts as a minute, as the user lives it. An autosave only reads the pool:
// it draws no random number and changes no state, so a pool's future is the
// same with or without it. The file is written off the frame's path (the
// pool's bytes are gathered at once, the disk is waited for on a thread of
// its own) and atomically, so a failure leaves the file that was there whole.
#pragma once

#include <cstdint>

#include "kit/K_host_services.h"

constexpr int AUTOSAVE_FILES = 3;
constexpr uint32_t AUTOSAVE_DEFAULT_MINUTES = 10;
constexpr uint32_t MILLISECONDS_PER_MINUTE = 60000;
constexpr int AUTOSAVE_REASON_BYTES = 320;

// ---- the rotation, a pure record driven by the clock readings it is given ----

struct autosave_rotation_type {
  uint64_t interval;      // milliseconds of running time between two autosaves; 0: never
  uint64_t running;       // milliseconds of running time since the last autosave was due
  uint32_t last_reading;  // the clock at the previous turn
  bool has_reading;       // false before the first turn
  int next_file;          // 1 to AUTOSAVE_FILES: the file the next autosave replaces
};

// A rotation with nothing counted yet that starts with `first_file` (1 to AUTOSAVE_FILES).
autosave_rotation_type start_autosave_rotation(uint32_t minutes, int first_file);
// One turn of the window at clock reading `now` (milliseconds; may wrap). The
// time since the previous turn counts when this turn runs frames. Returns the
// file due now (1 to AUTOSAVE_FILES) and moves the rotation on, or 0.
int autosave_file_due(autosave_rotation_type* rotation, uint32_t now, bool running);

// What is known of an autosave file on disk, for choosing where the rotation starts.
struct autosave_file_age_type {
  bool exists;
  int64_t modified;  // nanoseconds since the epoch; only when it exists
};
// The file the rotation starts with: the first missing one, else the one
// modified longest ago (the lowest number among equals).
int oldest_autosave_file(const autosave_file_age_type (&ages)[AUTOSAVE_FILES]);

// ---- the running program's autosaves ----

// The last autosave that finished.
struct autosave_outcome_type {
  int file;        // 1 to AUTOSAVE_FILES; 0 before the first
  uint32_t frame;  // the pool's time in it
  bool saved;      // false: the file that was there is unchanged
  char reason[AUTOSAVE_REASON_BYTES];  // why it failed; "" when saved
};

struct autosave_state_type {
  autosave_rotation_type rotation;
  bool writing;    // a file is being written on the writer's thread
  int finished;    // autosaves finished since start-up, saved or not
  autosave_outcome_type last;
};

// The interval for this and every later start, in minutes (0: never). Kept
// through start-ups; the default is AUTOSAVE_DEFAULT_MINUTES.
void set_autosave_interval(uint32_t minutes);
uint32_t autosave_interval();
// At every start-up: waits for a save in progress, counts from zero and starts
// the rotation at the oldest autosave file in the host's folder.
void initialize_autosave();
const autosave_state_type& autosave_record();
// The name of autosave file `file` (1 to AUTOSAVE_FILES) in the host's folder;
// false when the path does not fit.
bool autosave_file_location(int file, char (&path)[K_FILE_LOCATION_BYTES]);
// Once a turn of the window, with the host clock's reading and whether the
// turn runs frames: reports an autosave that has finished (the debug file;
// a failure also as a notice on screen and on stderr) and starts the next
// when it is due. A save that is due while the previous one is still being
// written waits for it.
void autosave_turn(uint32_t now, bool running);
// Waits until a save in progress is on the disk or has failed, and reports it
// (at exit, and for tests).
void finish_autosave();
