// The application controller.
//
// Invariants:
// - Every module is started, stepped and shut down from here, in one fixed
//   order; the runner uses the same pieces, so a seed gives the same pool.
// - A start always begins from blank tables and the random stream's start
//   state, so a second start in one process (tests, benchmarks) matches a
//   fresh process.
// - The scene's only random draws (the sparkles) are taken by
//   advance_scene_animation, once at start-up (for the first picture) and at
//   the end of every compute (for the picture that follows it); drawing takes
//   none and changes no simulation state, so a pool runs the same however
//   often, or whether, it is drawn.
#include "app/control.h"

#include <ctime>

#include "app/K_mouse.h"
#include "app/autosave.h"
#include "app/commands.h"
#include "app/time_controls.h"
#include "kit/K_assert.h"
#include "kit/K_file_io.h"
#include "kit/K_host_services.h"
#include "kit/K_palette.h"
#include "kit/K_randomizer.h"
#include "observe/microscope.h"
#include "observe/stats.h"
#include "render/show_food.h"
#include "render/show_pond.h"
#include "render/show_stats.h"
#include "render/show_swimmers.h"
#include "ui/evolution_panel.h"
#include "ui/interface.h"
#include "ui/notice.h"
#include "ui/show_interface.h"
#include "ui/status_line.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/parameters.h"
#include "sim/pond.h"

namespace {

constexpr int WATER_COLOR = PALETTE_WATER;  // colour-map entry the back buffer is cleared to
constexpr uint32_t RATE_WINDOW_MILLISECONDS = 1000;  // the max speed's rate is measured over about this long
// Turns a paused window goes on drawing (and moving the panels, and the view
// when the input moved it) after input, so an opening panel or a zoom settles.
constexpr int PAUSED_TURNS_AFTER_INPUT = 30;

// Reset by start_up.
struct controller_state_type {
  uint32_t tick_count;    // tick at the end of the previous pacing; 0 before the first
  uint32_t clock_reading; // the random stream's seed at start-up
  uint32_t draw_milliseconds;  // the last picture's drawing time, left out of a max-speed turn's computing
  bool measuring_rate;    // the previous turn ran at max
  uint32_t rate_start_tick;
  uint32_t rate_frames;   // computed since rate_start_tick
  int paused_turns_left;  // turns a paused window still draws
  int paused_view_turns_left;  // of which the view moves too
  bool notice_on_screen;  // the last picture shows a notice
};

controller_state_type controller = {};

const statistics_type blank_statistics = {};  // too large for the stack

// Empties the swimbot and food tables and the statistics series left by an
// earlier run in this process, without a random draw.
void clear_leftovers_of_an_earlier_run() {
  clear_swimmers();
  clear_food();
  set_stats_data(blank_statistics);
}

// The scene's animation step for the picture that follows: the sparkles age
// and the spent ones are placed anew in the view.
void advance_scene_animation() { advance_sparkles(); }

// The host clock's reading; 0 without a clock (a notice then stays until the next).
uint32_t clock_now() {
  const K_host_services_type& host = K_host_services();
  return host.tick != nullptr ? host.tick() : 0;
}

void step_swimmers_and_count_census() {
  population_event_counts_type before, after;
  get_population_event_counts(&before);
  compute_all_swimmers();
  get_population_event_counts(&after);
  count_in_census(after.births_by_mating - before.births_by_mating, after.deaths - before.deaths);
}

}  // namespace

void start_up(const K_window_type& window, uint32_t clock_reading, const char* debug_file_name,
              uint32_t further_draws) {
  clear_leftovers_of_an_earlier_run();
  controller = {};
  controller.clock_reading = clock_reading;
  initialize_session();
  initialize_time_controls();
  initialize_notice();
  if (debug_file_name != nullptr) K_open_file(debug_file_name);
  K_reset_randomizer();
  K_initialize_randomizer(clock_reading);
  K_discard_random_draws(further_draws);
  ginit(window);
  initialize_all_swimmer_graphics();
  initialize_interface();
  initialize_evolution_panel();
  initialize_pond();
  initialize_display_pond();
  initialize_swimmer_pond_world();
  initialize_food_pond_world();
  initialize_microscope();
  set_followed_swimmer_query(get_selected_swimmer);
  switch_title(1);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
  aim_microscope_at_dense_area_of_swimmers(START_UP_VIEW_SIZE);
  K_initialize_mouse();
  initialize_commands();
  initialize_statistics(get_simulation_time());
  initialize_autosave();
  advance_scene_animation();  // the first picture's step (it places no sparkle yet)
}

void initialize(const K_window_type& window, const uint32_t* fixed_clock_reading) {
  char debug_file[K_FILE_LOCATION_BYTES];
  const uint32_t clock_reading =
      fixed_clock_reading != nullptr ? *fixed_clock_reading : static_cast<uint32_t>(std::clock());
  start_up(window, clock_reading, K_file_location(DEBUG_FILE_NAME, debug_file) ? debug_file : nullptr);
  // Without a recent pool, tidemere-batch new --seed with this reading replays the run.
  K_print_text("Clock reading ");
  K_print_int(static_cast<int>(clock_reading));
  K_print_text(" (tidemere --seed ");
  K_print_int(static_cast<int>(clock_reading));
  K_print_text(" starts with it again)");
  K_new_line();
  bool compatible_version = true;
  restore_recent_pool(&compatible_version);
  post_lineage_notice();
  K_print_text("Starting at time ");
  K_print_int(static_cast<int>(get_simulation_time()));
  K_print_text(" with ");
  K_print_int(get_number_of_swimmers());
  K_print_text(" swimbots");
  K_new_line();
}

void resize_screen(const K_window_type& window) {
  const bool refused_pool_notice = refused_pool_notice_showing();
  K_set_up_back_buffer(window);
  resize_viewport(window);
  adjust_microscope_to_resize(window.width, window.height);
  notify_interface_size_change();
  if (refused_pool_notice) show_refused_pool_notice();
}

uint32_t start_up_clock_reading() { return controller.clock_reading; }

void compute() {
  compute_frame();
  keepFrameDurationBelowLimit();
}

void compute_frame() {
  advance_simulation_time();
  K_compute_mouse();
  compute_mouse_triggered_events();
  compute_interface();
  compute_pond();
  compute_microscope();
  step_swimmers_and_count_census();
  compute_food();
  compute_statistics(get_simulation_time());
  follow_up_selected_swimmer();
  follow_up_lineage();
  advance_scene_animation();
}

void show_scene() {
  color(WATER_COLOR);
  clear();
  show_pond();
  show_food();
  show_swimmer_annotations();
  show_all_swimmers();
}

// The scene and every panel over it, without the window's own lines.
static void draw_scene_and_panels() {
  show_scene();
  show_interface();
  const stats_screen_type& graph_panel = interface_record().stats_screen;
  show_statistics(graph_panel.left, graph_panel.bottom, graph_panel.right, graph_panel.top);
  set_evolution_panel_context(session_record().selected, get_simulation_time());
  show_evolution_panel();
}

void show_graphics(const K_window_type& window) {
  draw_scene_and_panels();
  swapbuffers(window);
}

void show_window(const K_window_type& window) {
  draw_scene_and_panels();
  const time_controls_type& t = time_controls_record();
  if (t.status_line_shown) {
    const status_line_facts_type facts = {get_simulation_time(), frames_per_turn(t.speed_level), t.frames_per_second,
                                          t.paused, get_number_of_swimmers(), get_attraction(),
                                          controller.clock_reading, !parameters_are_default(pool_parameters())};
    show_status_line(facts);
  }
  const uint32_t now = clock_now();
  controller.notice_on_screen = notice_showing(now);
  show_notice(now, t.status_line_shown ? STATUS_LINE_HEIGHT * K_interface_scale() : 0);
  swapbuffers(window);
}

void show_swimmer_annotations() {
  const swimbot_trail_type& trail = session_record().trail;
  const int selected = get_selected_swimmer();
  const int picked = display_swimmer_annotations(selected, trail.position, trail.num_nodes, swimbot_screen_on());
  // A selection that has died stays for the frame's follow-up to drop (it closes the swimbot screen).
  if (picked != selected) select_swimmer(picked);
}

bool terminate(file_report_type* report) {
  finish_autosave();
  char recent_pool[K_FILE_LOCATION_BYTES];
  K_file_location(RECENT_POOL_FILE_NAME, recent_pool);
  const bool saved = save_pool(recent_pool, report);
  K_close_file();
  gexit();
  return saved;
}

// The frame's start is taken when the wait ends, so every frame lasts at least
// the limit from the end of the previous wait, and a slow frame is followed by
// a normal one rather than a burst.
void keepFrameDurationBelowLimit() {
  const K_host_services_type& host = K_host_services();
  if (host.tick == nullptr) return;
  const uint32_t previous = controller.tick_count;
  uint32_t now = host.tick();
  while (now - previous < FRAME_DURATION_LIMIT) {
    if (host.wait != nullptr) host.wait(FRAME_DURATION_LIMIT - (now - previous));
    now = host.tick();
  }
  controller.tick_count = now;
}


namespace {

// A paused turn: no frame, but the mouse, the panels and (after input that
// moved it) the view go on, for a while after input.
bool run_paused_turn() {
  if (take_step_request()) {
    compute_frame();
    return true;
  }
  if (take_redraw_request()) controller.paused_turns_left = PAUSED_TURNS_AFTER_INPUT;
  if (take_view_turns_request()) controller.paused_view_turns_left = PAUSED_TURNS_AFTER_INPUT;
  if (K_get_mouse_button_status() != K_MOUSE_UP) controller.paused_turns_left = PAUSED_TURNS_AFTER_INPUT;
  // A notice comes and goes on its own: the picture follows it.
  if (controller.paused_turns_left <= 0 && (controller.notice_on_screen || notice_showing(clock_now()))) {
    controller.paused_turns_left = 1;
  }
  if (controller.paused_turns_left <= 0) return false;
  controller.paused_turns_left--;
  K_compute_mouse();
  compute_mouse_triggered_events();
  compute_interface();
  if (controller.paused_view_turns_left > 0) {
    controller.paused_view_turns_left--;
    compute_microscope();
  }
  return true;
}

// As many frames as fit in the paced frame beside the picture; the rate is
// measured over about a second.
void run_max_speed_frames() {
  const K_host_services_type& host = K_host_services();
  if (host.tick == nullptr) {
    for (uint32_t f = 0; f < FRAMES_PER_TURN_WITHOUT_TICK; f++) compute_frame();
    return;
  }
  uint32_t now = host.tick();
  if (!controller.measuring_rate) {
    controller.measuring_rate = true;
    controller.rate_start_tick = now;
    controller.rate_frames = 0;
  }
  const uint32_t budget =
      controller.draw_milliseconds < FRAME_DURATION_LIMIT ? FRAME_DURATION_LIMIT - controller.draw_milliseconds : 1;
  do {
    compute_frame();
    controller.rate_frames++;
    now = host.tick();
  } while (now - controller.tick_count < budget);
  const uint32_t elapsed = now - controller.rate_start_tick;
  if (elapsed >= RATE_WINDOW_MILLISECONDS) {
    set_measured_frames_per_second(static_cast<uint32_t>(uint64_t{controller.rate_frames} * 1000 / elapsed));
    controller.rate_start_tick = now;
    controller.rate_frames = 0;
  }
}

void show_window_timed(const K_window_type& window) {
  const K_host_services_type& host = K_host_services();
  const uint32_t before = host.tick != nullptr ? host.tick() : 0;
  show_window(window);
  controller.draw_milliseconds = host.tick != nullptr ? host.tick() - before : 0;
}

}  // namespace

void run_turn(const K_window_type& window) {
  const time_controls_type& t = time_controls_record();
  const bool running = !t.paused;
  const bool at_max = !t.paused && frames_per_turn(t.speed_level) == 0;
  if (!at_max) controller.measuring_rate = false;
  if (t.paused) {
    if (run_paused_turn()) show_window_timed(window);
  } else {
    take_step_request();
    take_redraw_request();
    take_view_turns_request();
    controller.paused_turns_left = 0;
    controller.paused_view_turns_left = 0;
    if (at_max) {
      run_max_speed_frames();
    } else {
      for (uint32_t f = frames_per_turn(t.speed_level); f > 0; f--) compute_frame();
    }
    show_window_timed(window);
  }
  // Between the picture and the wait: the autosave's reading of the pool is
  // paid for out of the frame's spare time. Without a clock there is none.
  if (K_host_services().tick != nullptr) autosave_turn(clock_now(), running);
  keepFrameDurationBelowLimit();
}
