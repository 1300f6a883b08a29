// The application controller: the simulation time, the selected swimbot, the
// order in which every module is started, stepped and shut down, and the frame
// pacing. The desktop host and the headless runner both drive the pool through
// it, so a seed gives the same pool in either.
#pragma once

#include <cstdint>

#include "io/save_load.h"
#include "kit/K_graphics_library.h"
#include "kit/K_vector_tools.h"
#include "sim/swimmers.h"

constexpr int SWIMBOT_TRAIL_MAX_NODES = 50;
constexpr uint16_t SWIMBOT_TRAIL_INTERVAL = 10;  // frames between two trail nodes
constexpr uint32_t FRAME_DURATION_LIMIT = 33;    // milliseconds a paced frame lasts at least
constexpr int FILE_NAME_BYTES = 32;              // a pool or swimbot file name, with its terminator
constexpr const char DEBUG_FILE_NAME[] = "debug.txt";
constexpr const char RECENT_POOL_FILE_NAME[] = "recent_pool_version_4.tdm";
// Where a recent pool that would not load is kept, renamed aside at start-up.
constexpr const char REFUSED_RECENT_POOL_FILE_NAME[] = "recent_pool_version_4.tdm.refused";
// The running pool as it was before a new or loaded pool last replaced it.
constexpr const char PREVIOUS_POOL_FILE_NAME[] = "previous_pool_version_4.tdm";
// The drawing area the runner and the tests start the graphics with.
constexpr int HEADLESS_WINDOW_WIDTH = 500;
constexpr int HEADLESS_WINDOW_HEIGHT = 520;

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

// The millisecond tick the frame pacing polls; it may wrap. Installing nullptr
// turns the pacing off (the runner, tests); the default is a monotonic clock.
using K_millisecond_tick_type = uint32_t (*)();
K_millisecond_tick_type set_frame_tick_source(K_millisecond_tick_type tick);  // returns the previous one
// How the pacing spends the rest of a frame: sleeps for at most the given
// milliseconds, and may return early (the desktop host handles input that
// arrives meanwhile). nullptr polls the tick without sleeping; the default
// sleeps the thread.
using K_frame_wait_type = void (*)(uint32_t milliseconds);
K_frame_wait_type set_frame_wait(K_frame_wait_type wait);  // returns the previous one

// Host entry points. The host runs compute() and then show_graphics() once
// per turn of its loop; a window that is only exposed or resized presents the
// last picture again (or calls show_graphics alone: drawing takes no random
// numbers and leaves the pool as it is). compute() ends with the scene's
// animation step for the picture that follows it, so the headless runner,
// which never draws, keeps the same random stream.
void initialize(const K_window_type& window);     // start-up with the clock seed, then the recent pool
void resize_screen(const K_window_type& window);  // back buffer, viewport, microscope
void compute();                                   // one frame, paced
void show_graphics(const K_window_type& window);  // draws the frame and hands it to the presenter; draws no random numbers
// The scene alone (water, pool, food, annotations, swimbots), without panels
// or graphs, into the back buffer: pictures and films made without a window.
void show_scene();
// The selection, a mutual-love pair and the trail; may change the selection.
void show_swimmer_annotations();
// Saves the recent pool, closes the debug file and the graphics. False when
// the save failed (the file that was there stays intact); the report says why.
bool terminate(file_report_type* report = nullptr);

// Start-up in pieces, for the runner and tests. start_up runs the steps every
// start shares: time 0, the debug file (nullptr: none), the random stream from
// its start state seeded with clock_reading, no selection, graphics on the
// window, pool, swimbot world, food world, microscope, activity tracking aimed
// at the densest area, the mouse and the statistics. One of the pool steps
// below must follow.
// further_draws are discarded after the clock reading's: the runner's streams beyond the window's.
void start_up(const K_window_type& window, uint32_t clock_reading, const char* debug_file_name,
              uint32_t further_draws = 0);
// The program's own ending: restores the recent pool file, or makes a fresh
// random pool when it is missing, refused or of another version. True when
// restored. A file that is there but did not load is first renamed aside
// (set_aside true), so the exit save keeps it.
bool restore_recent_pool(bool* compatible_version, bool* set_aside = nullptr);
// A fresh random pool as a start without a pool file makes one.
void start_fresh_random_pool();
// A new pool of the given kind as the interface's new-pool command starts one
// (time 0, pool, microscope, swimbots, food, statistics, activity tracking).
void start_new_pool(SwimmerInitialization scheme);
// Loads a pool file into the running pool and takes its time; on failure
// nothing changes. The report may be nullptr.
bool restore_pool(const char* name, bool* compatible_version, file_report_type* report);
// Saves the running pool with the current time; true when the file reached the disk.
bool save_pool(const char* name, file_report_type* report);
// Saves the running pool to the backup file, atomically; done before a new or
// loaded pool replaces it, so one mistaken click loses nothing.
bool back_up_running_pool();
// No selected swimbot, no trail, no group: after a new or loaded pool their
// slot numbers would name other swimbots.
void forget_selection();

// The frame pacing: returns once at least FRAME_DURATION_LIMIT ms have passed
// since the previous call (at once when no tick source is installed), spending
// the rest of the frame in the installed wait.
void keepFrameDurationBelowLimit();

// Controller state.
uint32_t get_simulation_time();
int get_selected_swimmer();           // -1 for none
void select_swimmer(int s);           // -1 clears the selection
void get_swimbot_trail(swimbot_trail_type* trail);
void restart_swimbot_trail(int s);    // no nodes, every node at swimbot s's position
void advance_swimbot_trail();         // every 10th frame: a node at the selected swimbot's position
void get_population_census(population_census_type* census);

// The file screens' "OK": carry out the choice made on the pool file screen or
// the swimbot file screen. True when it was carried out (the screen has then
// closed); false when no slot was chosen or the file could not be saved or
// loaded, and the screen stays open with the outcome. Before a loaded pool
// replaces the running one, the running one is kept in the backup file.
bool process_pool_file_choices();
bool process_swimmer_file_choices();
