// The application controller.
//
// Invariants:
// - Time counts frames: 0 at a start or a new pool, the stored time after a
//   load, +1 at the beginning of every compute.
// - Every module is started, stepped and shut down from here, in one fixed
//   order; the runner uses the same pieces, so a seed gives the same pool.
// - A start always begins from blank tables and the random stream's start
//   state, so a second start in one process (tests, benchmarks) matches a
//   fresh process.
// - The census counts the births by mating and the deaths that happen while
//   the swimbots are stepped.
// - The scene's only random draws (the sparkles) are taken by
//   advance_scene_animation, once at start-up (for the first picture) and at
//   the end of every compute (for the picture that follows it); drawing takes
//   none and changes no simulation state, so a pool runs the same however
//   often, or whether, it is drawn.
#include "app/control.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <thread>

#include "app/K_mouse.h"
#include "app/commands.h"
#include "kit/K_assert.h"
#include "kit/K_file_io.h"
#include "kit/K_palette.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "render/show_food.h"
#include "render/show_pond.h"
#include "render/show_stats.h"
#include "render/show_swimmers.h"
#include "ui/interface.h"
#include "ui/show_interface.h"
#include "sim/food.h"
#include "sim/pond.h"

namespace {

constexpr double START_UP_VIEW_SIZE = 513.0;  // pool units the view first shows around a dense area
constexpr int WATER_COLOR = PALETTE_WATER;  // colour-map entry the back buffer is cleared to

uint32_t monotonic_milliseconds() {
  const auto since_start = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(since_start).count());
}

// Reset by start_up.
struct controller_state_type {
  uint32_t Time;
  int selected_swimmer;   // -1 for none
  uint32_t tick_count;    // tick at the end of the previous pacing; 0 before the first
  swimbot_trail_type swimbot_trail;
  population_census_type census;
};

controller_state_type controller = {};

void sleep_milliseconds(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// Configuration from the host; kept across starts.
K_millisecond_tick_type tick_source = monotonic_milliseconds;
K_frame_wait_type frame_wait = sleep_milliseconds;

statistics_type blank_statistics = {};  // too large for the stack
swimmer_type selected_swimmer_copy = {};  // handed to the interface each frame

void reset_swimbot_trail() {
  swimbot_trail_type& trail = controller.swimbot_trail;
  trail.time_interval = SWIMBOT_TRAIL_INTERVAL;
  trail.num_nodes = 0;
  for (vector_2D_type& node : trail.position) node = {0.0f, 0.0f};
}

// Empties the swimbot and food tables and the statistics series left by an
// earlier run in this process. The random draws this takes are undone by the
// reset of the stream that follows.
void clear_leftovers_of_an_earlier_run() {
  initialize_pond();
  add_to_pond_energy_level(-pond_energy_level());  // nothing to make swimbots or food from
  initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
  initialize_food();
  set_stats_data(blank_statistics);
}

// The scene's animation step for the picture that follows: the sparkles age
// and the spent ones are placed anew in the view.
void advance_scene_animation() { advance_sparkles(); }

// A recent pool file that is there but would not load is renamed aside, so
// the exit save cannot overwrite what may be the only copy of a user's pool.
bool set_aside_refused_recent_pool() {
  std::error_code error;
  if (!std::filesystem::exists(RECENT_POOL_FILE_NAME, error)) return false;
  std::filesystem::rename(RECENT_POOL_FILE_NAME, REFUSED_RECENT_POOL_FILE_NAME, error);
  K_print_text(error ? "Could not set aside '" : "Set aside '");
  K_print_text(RECENT_POOL_FILE_NAME);
  K_print_text("' as '");
  K_print_text(REFUSED_RECENT_POOL_FILE_NAME);
  K_print_text("'");
  K_new_line();
  return !error;
}

// With the swimbot screen open: the panel gets the selected swimbot's record,
// its trail grows, and a selection that has died is dropped and the screen
// closes.
void follow_up_selected_swimmer() {
  if (!swimbot_screen_on()) return;
  const int s = controller.selected_swimmer;
  swimmer_type& record = selected_swimmer_copy;
  if (s != -1) get_swimmer_data(s, &record);
  if (s != -1 && !record.alive) {
    controller.selected_swimmer = -1;
    set_selected_swimmer(-1);
    switch_swimbot_screen(0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  } else if (s != -1) {
    advance_swimbot_trail();
  }
  setSwimmerInfoForInterface(controller.selected_swimmer, record);
}

// The slot's file name: "<prefix><slot><suffix>", slot 1 to 4.
void slot_file_name(char (&name)[FILE_NAME_BYTES], const char* prefix, int slot, const char* suffix) {
  std::snprintf(name, sizeof name, "%s%d%s", prefix, slot, suffix);
}

FileStatus status_of_refused_pool_file(PoolFileStatus status) {
  switch (status) {
    case PoolFileWrongVersion: return FileStatusWrongVersion;
    case PoolFileRefused: return FileStatusDamagedFile;
    default: return FileStatusCantFindFile;
  }
}

void step_swimmers_and_count_census() {
  population_event_counts_type before, after;
  get_population_event_counts(&before);
  compute_all_swimmers();
  get_population_event_counts(&after);
  controller.census.births += after.births_by_mating - before.births_by_mating;
  controller.census.deaths += after.deaths - before.deaths;
}

}  // namespace

K_millisecond_tick_type set_frame_tick_source(K_millisecond_tick_type tick) {
  const K_millisecond_tick_type previous = tick_source;
  tick_source = tick;
  return previous;
}

K_frame_wait_type set_frame_wait(K_frame_wait_type wait) {
  const K_frame_wait_type previous = frame_wait;
  frame_wait = wait;
  return previous;
}

void start_up(const K_window_type& window, uint32_t clock_reading, const char* debug_file_name,
              uint32_t further_draws) {
  clear_leftovers_of_an_earlier_run();
  controller = {};
  controller.Time = 0;
  if (debug_file_name != nullptr) K_open_file(debug_file_name);
  K_reset_randomizer();
  K_initialize_randomizer(clock_reading);
  K_discard_random_draws(further_draws);
  controller.selected_swimmer = -1;
  ginit(window);
  initialize_all_swimmer_graphics();
  initialize_interface();
  initialize_pond();
  initialize_display_pond();
  initialize_swimmer_pond_world();
  initialize_food_pond_world();
  initialize_microscope();
  switch_title(1);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  aim_microscope_at_dense_area_of_swimmers(START_UP_VIEW_SIZE);
  K_initialize_mouse();
  initialize_commands();
  initialize_statistics(controller.Time);
  reset_swimbot_trail();
  advance_scene_animation();  // the first picture's step (it places no sparkle yet)
}

bool restore_recent_pool(bool* compatible_version, bool* set_aside) {
  const bool restored = restore_pool(RECENT_POOL_FILE_NAME, compatible_version, nullptr);
  bool moved = false;
  if (!restored) {
    moved = set_aside_refused_recent_pool();
    if (moved) {
      // Opening the screen clears its status, so the notice follows it.
      switch_file_screen(1);
      set_interface_pool_file_status(FileStatusWrongVersion);  // "I cannot load that file", damaged or not
    }
    initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
    initialize_food();
  }
  if (set_aside != nullptr) *set_aside = moved;
  reset_swimbot_trail();
  return restored;
}

void start_fresh_random_pool() {
  initialize_all_swimmers(SWIMMER_INITIALIZATION_RANDOM);
  initialize_food();
  reset_swimbot_trail();
  controller.census = {};
}

void start_new_pool(SwimmerInitialization scheme) {
  initialize_microscope_timer();
  controller.Time = 0;
  initialize_pond();
  initialize_display_pond();
  initialize_microscope();
  initialize_all_swimmers(scheme);
  initialize_food();
  initialize_statistics(controller.Time);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  if (scheme == SWIMMER_INITIALIZATION_FROGGY) {
    aim_microscope_at_best_mate_pursuer(START_UP_VIEW_SIZE);
  } else {
    aim_microscope_at_dense_area_of_swimmers(START_UP_VIEW_SIZE);
  }
  controller.census = {};
}

bool restore_pool(const char* name, bool* compatible_version, file_report_type* report) {
  uint32_t loaded_time = 0;
  if (!load_pool_file(&loaded_time, name, compatible_version, report)) return false;
  controller.Time = loaded_time;
  controller.census = {};
  return true;
}

bool save_pool(const char* name, file_report_type* report) { return save_pool_file(controller.Time, name, report); }

bool back_up_running_pool() { return save_pool(PREVIOUS_POOL_FILE_NAME, nullptr); }

void forget_selection() {
  controller.selected_swimmer = -1;
  set_selected_swimmer(-1);
  reset_swimbot_trail();
  clear_swimmer_group();
}

void initialize(const K_window_type& window) {
  start_up(window, static_cast<uint32_t>(std::clock()), DEBUG_FILE_NAME);
  bool compatible_version = true;
  restore_recent_pool(&compatible_version);
  K_print_text("Starting at time ");
  K_print_int(static_cast<int>(controller.Time));
  K_print_text(" with ");
  K_print_int(get_number_of_swimmers());
  K_print_text(" swimbots");
  K_new_line();
}

void resize_screen(const K_window_type& window) {
  K_set_up_back_buffer(window);
  resize_viewport(window);
  adjust_microscope_to_resize(window.width, window.height);
  notify_interface_size_change();
}

void compute() {
  controller.Time += 1;
  K_compute_mouse();
  compute_mouse_triggered_events();
  compute_interface();
  compute_pond();
  compute_microscope();
  step_swimmers_and_count_census();
  compute_food();
  compute_statistics(controller.Time);
  if (microscope_autotracking_style() == MicroscopeAutotrackingStyleSelected) {
    set_selected_swimmer(controller.selected_swimmer);
  }
  follow_up_selected_swimmer();
  advance_scene_animation();
  keepFrameDurationBelowLimit();
}

void show_scene() {
  color(WATER_COLOR);
  clear();
  show_pond();
  show_food();
  show_swimmer_annotations();
  show_all_swimmers();
}

void show_graphics(const K_window_type& window) {
  show_scene();
  show_interface();
  const stats_screen_type& graph_panel = interface_record().stats_screen;
  show_statistics(graph_panel.left, graph_panel.bottom, graph_panel.right, graph_panel.top);
  swapbuffers(window);
}

void show_swimmer_annotations() {
  const swimbot_trail_type& trail = controller.swimbot_trail;
  controller.selected_swimmer =
      display_swimmer_annotations(controller.selected_swimmer, trail.position, trail.num_nodes, swimbot_screen_on());
}

bool terminate(file_report_type* report) {
  const bool saved = save_pool_file(controller.Time, RECENT_POOL_FILE_NAME, report);
  K_close_file();
  gexit();
  return saved;
}

// The frame's start is taken when the wait ends, so every frame lasts at least
// the limit from the end of the previous wait, and a slow frame is followed by
// a normal one rather than a burst.
void keepFrameDurationBelowLimit() {
  if (tick_source == nullptr) return;
  const uint32_t previous = controller.tick_count;
  uint32_t now = tick_source();
  while (now - previous < FRAME_DURATION_LIMIT) {
    if (frame_wait != nullptr) frame_wait(FRAME_DURATION_LIMIT - (now - previous));
    now = tick_source();
  }
  controller.tick_count = now;
}

uint32_t get_simulation_time() { return controller.Time; }

int get_selected_swimmer() { return controller.selected_swimmer; }

void select_swimmer(int s) {
  K_ASSERT(s >= -1 && s < MAX_SWIMMERS);
  controller.selected_swimmer = s;
}

void get_swimbot_trail(swimbot_trail_type* trail) { *trail = controller.swimbot_trail; }

void restart_swimbot_trail(int s) {
  swimbot_trail_type& trail = controller.swimbot_trail;
  const vector_2D_type position = position_of_swimmer(s);
  trail.num_nodes = 0;
  for (vector_2D_type& node : trail.position) node = position;
}

void advance_swimbot_trail() {
  swimbot_trail_type& trail = controller.swimbot_trail;
  if (controller.selected_swimmer == -1 || controller.Time % trail.time_interval != 0) return;
  trail.num_nodes += 1;
  if (trail.num_nodes > SWIMBOT_TRAIL_MAX_NODES) {
    trail.num_nodes = SWIMBOT_TRAIL_MAX_NODES;
    for (int i = 0; i < SWIMBOT_TRAIL_MAX_NODES - 1; i++) trail.position[i] = trail.position[i + 1];
  }
  trail.position[trail.num_nodes - 1] = position_of_swimmer(controller.selected_swimmer);
}

void get_population_census(population_census_type* census) { *census = controller.census; }

bool process_pool_file_choices() {
  int file_number = -1;
  const FileAction action = interface_file_IO_action(&file_number);
  if (file_number < 1 || file_number > NUM_FILE_SLOTS) {
    set_interface_pool_file_status(FileStatusNothingChosen);
    return false;
  }
  char name[FILE_NAME_BYTES];
  slot_file_name(name, "pool_", file_number, ".tdm");
  if (action == FileActionSave) {
    if (!save_pool(name, nullptr)) {
      set_interface_pool_file_status(FileStatusCantSave);
      return false;
    }
    switch_file_screen(0);
  } else if (action == FileActionLoad) {
    // The running pool is kept in the backup only when the file would replace it.
    auto contents = std::make_unique<pool_file_contents_type>();
    file_report_type report = {};
    bool compatible_version = true;
    if (!inspect_pool_file(name, contents.get(), &report) || !back_up_running_pool() ||
        !restore_pool(name, &compatible_version, &report)) {
      set_interface_pool_file_status(report.status == PoolFileOK ? FileStatusCantSave
                                                                  : status_of_refused_pool_file(report.status));
      return false;
    }
    forget_selection();
    set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(get_attraction_criterion()));
    switch_file_screen(0);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  }
  return true;
}

bool process_swimmer_file_choices() {
  int file_number = -1;
  const FileAction action = interface_swimmer_file_IO_action(&file_number);
  if (file_number < 1 || file_number > NUM_FILE_SLOTS) {
    set_interface_swimmer_file_status(FileStatusNothingChosen);
    return false;
  }
  char name[FILE_NAME_BYTES];
  slot_file_name(name, "swimbot_", file_number, ".dna");
  if (action == FileActionSave) {
    const int s = controller.selected_swimmer;
    if (s == -1 || !get_swimmer_alive(s)) {
      select_swimmer(-1);
      return false;
    }
    if (!save_swimmer(s, name)) {
      set_interface_swimmer_file_status(FileStatusCantSave);
      return false;
    }
    switch_swimmer_file_screen(0);
  } else if (action == FileActionLoad) {
    int new_swimmer = -1;
    if (!load_swimmer(&new_swimmer, name, get_microscope_center())) {
      set_interface_swimmer_file_status(FileStatusCantFindFile);
      return false;
    }
    K_print_text("new selected swimmer = ");
    K_print_int(new_swimmer);
    K_new_line();
    select_swimmer(new_swimmer);
    restart_swimbot_trail(new_swimmer);
    set_interface_swimmer_file_status(FileStatusOK);
    switch_swimmer_file_screen(0);
    switch_microscope_screen(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  }
  return true;
}
