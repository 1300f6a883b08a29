// The running pool's session.
//
// Invariants:
// - Time counts frames: 0 at a start or a new pool, the stored time after a
//   load, +1 at the beginning of every frame.
// - The selection is kept here only: the microscope asks for it when it
//   follows the selection, and the swimbot panel is handed its record once a
//   frame.
// - The census counts the births by mating and the deaths that happen while
//   the swimbots are stepped, since the last start of a pool.
#include "app/session.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/pool_slots.h"
#include "io/atomic_file.h"
#include "io/lineage_file.h"
#include "io/parameter_file.h"
#include "kit/K_assert.h"
#include "kit/K_file_io.h"
#include "kit/K_host_services.h"
#include "observe/microscope.h"
#include "observe/phylogeny.h"
#include "observe/stats.h"
#include "observe/trait_series.h"
#include "render/show_pond.h"
#include "render/show_swimmers.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "ui/interface.h"
#include "ui/notice.h"

namespace {

// Reset whole by initialize_session.
session_type session = {};

// What the last lineage load or save said; lives for the whole run.
constexpr std::size_t LINEAGE_NOTICE_BYTES = 512;
char lineage_notice_text[LINEAGE_NOTICE_BYTES] = "";

void set_lineage_notice(const std::string& text) {
  std::snprintf(lineage_notice_text, sizeof lineage_notice_text, "%s", text.c_str());
}

void load_lineage_beside(const char* pool_name) {
  std::string message;
  load_lineage_beside_pool(pool_name, session.time, &message);
  set_lineage_notice(message);
}

void save_lineage_beside(const char* pool_name) {
  std::string reason;
  set_lineage_notice(save_lineage_beside_pool(pool_name, &reason) ? "" : "The lineage was not saved: " + reason);
}

// While a load checks a file against the file's own knobs: the running pool's,
// which its backup is saved with.
parameters_type knobs_of_running_pool;

bool back_up_running_pool_with_its_knobs() {
  const parameters_type file_knobs = pool_parameters();
  install_parameters(knobs_of_running_pool);
  const bool saved = back_up_running_pool();
  install_parameters(file_knobs);
  return saved;
}

void refuse_in_report(file_report_type* report, PoolFileStatus status, const std::string& reason) {
  if (report == nullptr) return;
  report->status = status;
  std::snprintf(report->reason, sizeof report->reason, "%s", reason.c_str());
}

void reset_swimbot_trail() {
  swimbot_trail_type& trail = session.trail;
  trail.time_interval = SWIMBOT_TRAIL_INTERVAL;
  trail.num_nodes = 0;
  for (vector_2D_type& node : trail.position) node = {0.0f, 0.0f};
}

// The first of "<refused>", "<refused>.1", "<refused>.2", ... that does not
// exist yet, in the services' folder. False when none is free or fits.
bool free_refused_pool_name(char (&path)[K_FILE_LOCATION_BYTES]) {
  char refused[K_FILE_LOCATION_BYTES];
  if (!K_file_location(REFUSED_RECENT_POOL_FILE_NAME, refused)) return false;
  for (int n = 0; n <= MAX_REFUSED_RECENT_POOLS; n++) {
    const int written = n == 0 ? std::snprintf(path, sizeof path, "%s", refused)
                               : std::snprintf(path, sizeof path, "%s.%d", refused, n);
    if (written < 0 || static_cast<size_t>(written) >= sizeof path) return false;
    struct stat status;
    if (::lstat(path, &status) != 0 && errno == ENOENT) return true;
  }
  return false;
}

// Renames without replacing: where the file system cannot promise that, a
// link and an unlink do the same. A system without the no-replace rename (the
// browser's file system, which has no links either and no other writer) looks
// before it renames.
bool rename_without_replacing(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  if (::link(from, to) != 0) return false;
  return ::unlink(from) == 0;
#else
  struct stat status;
  if (::lstat(to, &status) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
#endif
}

// A recent pool file that is there but would not load is renamed aside, so
// the exit save cannot overwrite what may be the only copy of a user's pool;
// an earlier refused pool is never overwritten either.
bool set_aside_refused_recent_pool() {
  char recent[K_FILE_LOCATION_BYTES], refused[K_FILE_LOCATION_BYTES];
  std::error_code error;
  if (!K_file_location(RECENT_POOL_FILE_NAME, recent) || !std::filesystem::exists(recent, error)) return false;
  bool moved = false;
  // Another program may take the free name between the look and the rename.
  for (int attempt = 0; attempt < 3 && !moved; attempt++) {
    if (!free_refused_pool_name(refused)) break;
    moved = rename_without_replacing(recent, refused);
    if (!moved && errno != EEXIST) break;
  }
  K_print_text(moved ? "Set aside '" : "Could not set aside '");
  K_print_text(recent);
  if (moved) {
    K_print_text("' as '");
    K_print_text(refused);
  }
  K_print_text("'");
  K_new_line();
  return moved;
}

}  // namespace

void initialize_session() {
  session.time = 0;
  session.selected = {};
  reset_swimbot_trail();
  session.census = {};
  session.refused_pool_notice = false;
  initialize_phylogeny();
  initialize_pool_trait_series();
  start_phylogeny_tracking();
  set_lineage_notice("");
}

const session_type& session_record() { return session; }

uint32_t get_simulation_time() { return session.time; }

void advance_simulation_time() { session.time += 1; }

void count_in_census(uint64_t births, uint64_t deaths) {
  session.census.births += births;
  session.census.deaths += deaths;
}

void get_population_census(population_census_type* census) { *census = session.census; }

int get_selected_swimmer() { return swimmer_slot_of(session.selected); }

void select_swimmer(int s) {
  K_ASSERT(s >= -1 && s < MAX_SWIMMERS);
  session.selected = swimmer_handle_of(s);
}

int living_selected_swimmer() {
  const int s = get_selected_swimmer();
  if (s == -1) session.selected = {};
  return s;
}

void forget_selection() {
  session.selected = {};
  reset_swimbot_trail();
  clear_swimmer_group();
}

void follow_up_selected_swimmer() {
  if (!swimbot_screen_on()) return;
  const bool was_selected = session.selected.slot != -1;
  const int s = living_selected_swimmer();
  if (was_selected && s == -1) {
    switch_swimbot_screen(0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  } else if (s != -1) {
    advance_swimbot_trail();
  }
  // Read in place; with no selection the panel keeps what it showed and reads nothing.
  setSwimmerInfoForInterface(s, swimmer_record(s == -1 ? 0 : s));
}

void follow_up_lineage() {
  update_phylogeny(session.time);
  follow_trait_series(&pool_trait_series(), session.time);
}

void start_lineage_afresh() {
  start_phylogeny_from_living_swimbots(session.time);
  initialize_pool_trait_series();
  set_lineage_notice("");
}

const char* lineage_notice() { return lineage_notice_text; }

void post_lineage_notice() {
  if (lineage_notice_text[0] == '\0') return;
  std::fprintf(stderr, "Tidemere: %s\n", lineage_notice_text);
  const K_host_services_type& host = K_host_services();
  post_notice(lineage_notice_text, false, host.tick != nullptr ? host.tick() : 0);
}

void get_swimbot_trail(swimbot_trail_type* trail) { *trail = session.trail; }

void restart_swimbot_trail(int s) {
  swimbot_trail_type& trail = session.trail;
  const vector_2D_type position = position_of_swimmer(s);
  trail.num_nodes = 0;
  for (vector_2D_type& node : trail.position) node = position;
}

void advance_swimbot_trail() {
  swimbot_trail_type& trail = session.trail;
  const int s = get_selected_swimmer();
  if (s == -1 || session.time % trail.time_interval != 0) return;
  trail.num_nodes += 1;
  if (trail.num_nodes > SWIMBOT_TRAIL_MAX_NODES) {
    trail.num_nodes = SWIMBOT_TRAIL_MAX_NODES;
    for (int i = 0; i < SWIMBOT_TRAIL_MAX_NODES - 1; i++) trail.position[i] = trail.position[i + 1];
  }
  trail.position[trail.num_nodes - 1] = position_of_swimmer(s);
}

bool restore_recent_pool(bool* compatible_version, bool* set_aside) {
  char recent[K_FILE_LOCATION_BYTES];
  K_file_location(RECENT_POOL_FILE_NAME, recent);
  // Knobs that do not read refuse the pool as a damaged file does.
  parameters_type knobs;
  bool restored = false;
  if (read_knobs_beside_pool(recent, &knobs, nullptr)) {
    install_parameters(knobs);
    restored = restore_pool(recent, compatible_version, nullptr);
  }
  bool moved = false;
  if (!restored) {
    install_parameters({});
    moved = set_aside_refused_recent_pool();
    if (moved) show_refused_pool_notice();
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
    start_lineage_afresh();
  }
  if (set_aside != nullptr) *set_aside = moved;
  reset_swimbot_trail();
  return restored;
}

bool refused_pool_notice_showing() {
  // The status goes back to none whenever the panel closes.
  if (interface_pool_file_status() != FileStatusWrongVersion) session.refused_pool_notice = false;
  return session.refused_pool_notice;
}

void show_refused_pool_notice() {
  // As the Pool tab opens the panel: the title would lie over it.
  switch_title(0);
  // Opening the screen clears its status, so the notice follows it.
  switch_file_screen(1);
  refresh_pool_slots();
  set_interface_pool_file_status(FileStatusWrongVersion);  // "I cannot load that file", damaged or not
  session.refused_pool_notice = true;
}

void start_fresh_random_pool() {
  initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
  initialize_food();
  reset_swimbot_trail();
  session.census = {};
  start_lineage_afresh();
}

void start_new_pool(SwimmerInitialization scheme) {
  initialize_microscope_timer();
  session.time = 0;
  initialize_pond();
  initialize_display_pond();
  initialize_microscope();
  initialize_all_swimmers(scheme);
  initialize_food();
  initialize_statistics(session.time);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  if (scheme == SWIMMER_INITIALIZATION_FROGGY) {
    aim_microscope_at_best_mate_pursuer(START_UP_VIEW_SIZE);
  } else {
    aim_microscope_at_dense_area_of_swimmers(START_UP_VIEW_SIZE);
  }
  session.census = {};
  start_lineage_afresh();
}

bool restore_pool(const char* name, bool* compatible_version, file_report_type* report) {
  uint32_t loaded_time = 0;
  if (!load_pool_file(&loaded_time, name, compatible_version, report)) return false;
  session.time = loaded_time;
  session.census = {};
  load_lineage_beside(name);
  return true;
}

bool restore_pool_with_its_knobs(const char* name, bool* compatible_version, file_report_type* report) {
  parameters_type knobs;
  if (!read_knobs_beside_pool(name, &knobs, report)) return false;
  install_parameters(knobs);
  return restore_pool(name, compatible_version, report);
}

bool replace_pool_from_file(const char* name, bool* compatible_version, file_report_type* report) {
  parameters_type file_knobs;
  if (!read_knobs_beside_pool(name, &file_knobs, report)) return false;
  // The file is checked against its own knobs (its energy budget); the backup keeps the running pool's.
  knobs_of_running_pool = pool_parameters();
  install_parameters(file_knobs);
  uint32_t loaded_time = 0;
  if (!load_pool_file(&loaded_time, name, compatible_version, report, back_up_running_pool_with_its_knobs)) {
    install_parameters(knobs_of_running_pool);
    return false;
  }
  session.time = loaded_time;
  session.census = {};
  load_lineage_beside(name);
  forget_selection();
  set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(get_attraction_criterion()));
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  return true;
}

bool read_knobs_beside_pool(const char* name, parameters_type* knobs, file_report_type* report) {
  *knobs = {};
  const std::string knob_file = parameter_file_name_for_pool(name);
  std::error_code missing;
  if (!std::filesystem::exists(knob_file, missing)) return true;
  std::string error;
  if (read_parameter_file(knob_file, knobs, &error)) return true;
  refuse_in_report(report, PoolFileRefused, "the knobs beside it are refused: " + error);
  return false;
}

static bool save_pool_and_knobs(const char* name, file_report_type* report, PoolKnobFile* knob_file) {
  const parameters_type& knobs = pool_parameters();
  const std::string knob_name = parameter_file_name_for_pool(name);
  const bool custom = !parameters_are_default(knobs);
  if (knob_file != nullptr) *knob_file = POOL_KNOB_FILE_NONE;
  atomic_file_type pending;
  if (custom) {
    const std::string text = parameter_file_text(knobs);
    if (!begin_atomic_file(&pending, knob_name.c_str()) ||
        !write_atomic_file(&pending, reinterpret_cast<const uint8_t*>(text.data()), text.size())) {
      refuse_in_report(report, PoolFileCantSave,
                       "its knobs could not be written to " + knob_name + ": " + pending.reason);
      return false;
    }
  }
  if (!save_pool_file(session.time, name, report)) {
    if (custom) abandon_atomic_file(&pending);
    return false;
  }
  if (custom) {
    if (!commit_atomic_file(&pending)) {
      refuse_in_report(report, PoolFileCantSave,
                       "the pool was saved but its knobs could not be written to " + knob_name + ": " + pending.reason);
      return false;
    }
    if (knob_file != nullptr) *knob_file = POOL_KNOB_FILE_WRITTEN;
    return true;
  }
  // Knobs of an earlier save no longer describe this pool.
  std::error_code error;
  if (!std::filesystem::is_regular_file(knob_name, error)) return true;
  if (!std::filesystem::remove(knob_name, error)) {
    refuse_in_report(report, PoolFileCantSave,
                     "the pool was saved but " + knob_name + ", knobs it no longer has, could not be removed: " +
                         error.message());
    return false;
  }
  if (knob_file != nullptr) *knob_file = POOL_KNOB_FILE_REMOVED;
  return true;
}

bool save_pool(const char* name, file_report_type* report, PoolKnobFile* knob_file) {
  if (!save_pool_and_knobs(name, report, knob_file)) return false;
  save_lineage_beside(name);
  return true;
}

bool back_up_running_pool() {
  char previous[K_FILE_LOCATION_BYTES];
  return K_file_location(PREVIOUS_POOL_FILE_NAME, previous) && save_pool(previous, nullptr);
}
