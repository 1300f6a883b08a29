// The running pool's session: its time, the selected swimbot and its trail,
// the census, and the pool's life cycle (a fresh or new pool, a load, the
// recent pool at start-up, the backup before a replacement). The controller
// and the commands both call down into it; it calls neither.
#pragma once

#include <cstdint>

#include "io/save_load.h"
#include "kit/K_vector_tools.h"
#include "sim/parameters.h"
#include "sim/swimmers.h"

constexpr int SWIMBOT_TRAIL_MAX_NODES = 50;
constexpr uint16_t SWIMBOT_TRAIL_INTERVAL = 10;  // frames between two trail nodes
constexpr int FILE_NAME_BYTES = 32;              // a pool or swimbot file name, with its terminator
constexpr const char RECENT_POOL_FILE_NAME[] = "recent_pool_version_4.tdm";
// Where a recent pool that would not load is kept, renamed aside at start-up;
// when that name is taken, the first free one of ".refused.1", ".refused.2", ...
constexpr const char REFUSED_RECENT_POOL_FILE_NAME[] = "recent_pool_version_4.tdm.refused";
constexpr int MAX_REFUSED_RECENT_POOLS = 999;  // numbered names tried after the plain one
// The running pool as it was before a new or loaded pool last replaced it.
constexpr const char PREVIOUS_POOL_FILE_NAME[] = "previous_pool_version_4.tdm";
constexpr double START_UP_VIEW_SIZE = 513.0;  // pool units the view first shows around a dense area

// The recent path of the selected swimbot, oldest node first.
struct swimbot_trail_type {
  uint16_t time_interval;  // always SWIMBOT_TRAIL_INTERVAL
  vector_2D_type position[SWIMBOT_TRAIL_MAX_NODES];  // pool coordinates
  uint16_t num_nodes;      // 0 to SWIMBOT_TRAIL_MAX_NODES
};

// Births and deaths that happened while the swimbots were stepped (births by
// mating and deaths of age or exhaustion; clones, genome loads and kills by
// the user are not counted). Counted since the last start of a pool.
struct population_census_type {
  uint64_t births;
  uint64_t deaths;
};

// Everything a start resets: the session is reset whole by initialize_session.
struct session_type {
  uint32_t time;             // frames: 0 at a start or a new pool, the stored time after a load
  swimmer_handle selected;   // reads none once that swimbot has died, whoever takes its slot
  swimbot_trail_type trail;  // of the selected swimbot
  population_census_type census;
  bool refused_pool_notice;  // the pool panel was opened to say the recent pool was set aside
};

void initialize_session();  // time 0, no selection, an empty trail, a zero census, an empty lineage being tracked
const session_type& session_record();

uint32_t get_simulation_time();
void advance_simulation_time();  // +1, at the beginning of every frame
// Adds what the stepping of the swimbots changed to the census.
void count_in_census(uint64_t births, uint64_t deaths);
void get_population_census(population_census_type* census);

// The selection: a swimbot, not a slot. Once it has died it reads -1, even
// when a newborn has taken its slot.
int get_selected_swimmer();  // its slot, -1 for none
void select_swimmer(int s);  // the swimbot now in slot s; -1 (or a dead slot) clears the selection
// The selected swimbot's slot; a selection that has died is dropped.
int living_selected_swimmer();
// No selected swimbot, no trail, no group: after a new or loaded pool their
// slot numbers would name other swimbots.
void forget_selection();
// With the swimbot screen open: the panel gets the selected swimbot's record,
// its trail grows, and a selection that has died is dropped and the screen
// closes. Once a frame.
void follow_up_selected_swimmer();

void get_swimbot_trail(swimbot_trail_type* trail);
void restart_swimbot_trail(int s);  // no nodes, every node at swimbot s's position
void advance_swimbot_trail();       // every 10th frame: a node at the selected swimbot's position

// The pool's life cycle.
// The program's own ending: restores the recent pool file, or makes a fresh
// random pool when it is missing, refused or of another version. True when
// restored. A file that is there but did not load is first renamed aside
// (set_aside true), so the exit save keeps it.
bool restore_recent_pool(bool* compatible_version, bool* set_aside = nullptr);
// Whether the pool panel still shows the notice that the recent pool was set
// aside; once it does not, the notice is over. A size change, which closes
// every panel, asks before and shows it again after.
bool refused_pool_notice_showing();
void show_refused_pool_notice();
// A fresh random pool as a start without a pool file makes one.
void start_fresh_random_pool();
// A new pool of the given kind as the interface's new-pool command starts one
// (time 0, pool, microscope, swimbots, food, statistics, activity tracking).
void start_new_pool(SwimmerInitialization scheme);
// Loads a pool file into the running pool and takes its time; on failure
// nothing changes. The report may be nullptr. The installed knobs stay: the
// caller installs the pool's own first (read_knobs_beside_pool).
bool restore_pool(const char* name, bool* compatible_version, file_report_type* report);
// restore_pool with the knobs that lie beside the file installed first (the
// defaults when none do); a knob file that does not read refuses the pool.
bool restore_pool_with_its_knobs(const char* name, bool* compatible_version, file_report_type* report);
// Loads a pool file in place of the running pool, as the pool file screen does:
// once the file has passed every check the running pool goes to the backup,
// then the file's pool is installed (the file is read and decoded once), the
// selection is forgotten and the interface takes the loaded criterion. The
// pool's knobs come with it (the defaults when none lie beside it); a knob file
// beside it that does not read refuses the pool. On failure nothing changes
// (the knobs neither); when only the backup failed the report stays OK.
bool replace_pool_from_file(const char* name, bool* compatible_version, file_report_type* report);
// A pool's knobs lie beside its file (io/parameter_file: pool.tdm, pool.params.toml)
// when they are not the defaults.
// Reads them into *knobs, the defaults when there is no such file. A file that does
// not read: false, the report (may be nullptr) refused with the file, line and knob.
bool read_knobs_beside_pool(const char* name, parameters_type* knobs, file_report_type* report);
// What a save did with the knob file beside the pool.
enum PoolKnobFile : int32_t {
  POOL_KNOB_FILE_NONE = 0,     // default knobs, and no knob file was there
  POOL_KNOB_FILE_WRITTEN = 1,  // the installed knobs are not the defaults
  POOL_KNOB_FILE_REMOVED = 2,  // default knobs: a knob file of an earlier save was removed
};
// Saves the running pool with the current time, and its knobs beside it: custom
// knobs are written to a temporary first and take their name once the pool is
// saved; with the defaults a knob file left there is removed. True when the pool
// and its knobs reached the disk. knob_file (may be nullptr) tells what became of it.
// The lineage files follow the pool (see below); one that cannot be written is only
// a notice.
bool save_pool(const char* name, file_report_type* report, PoolKnobFile* knob_file = nullptr);
// The pool's lineage (observe/phylogeny and the trait series) goes with it: a save writes the lineage
// files beside the pool file (io/lineage_file), a load reads them or starts the lineage afresh from
// the living swimbots, and a new pool starts it afresh.
// Files the frame's births and deaths and takes the trait sample that is due; once a frame.
void follow_up_lineage();
// Starts the phylogeny afresh from the living swimbots at the present time, with an empty trait series.
void start_lineage_afresh();
// What the last load or save said about the lineage ("" when all went well): a lineage file that was
// missing or refused, or one that could not be written. For the status line or stderr.
const char* lineage_notice();
// The window's way of saying it: the lineage notice, if there is one, over the water for a moment and on stderr.
void post_lineage_notice();
// Saves the running pool to the backup file, atomically; done before a new or
// loaded pool replaces it, so one mistaken click loses nothing.
bool back_up_running_pool();
