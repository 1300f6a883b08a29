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
// - The frame worker runs only between a fast turn's handing it the frames and
//   that turn's waiting for them; meanwhile this thread only replays the
//   recorded picture into the back buffer and presents it, touching nothing
//   the frames read or write.
#include "app/control.h"

#include <atomic>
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

// A browser build without threads computes every turn's frames before drawing.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define TIDEMERE_FRAME_WORKER 0
#else
#define TIDEMERE_FRAME_WORKER 1
#include <semaphore>
#include <thread>
#endif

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
  bool frames_beside_picture_on;  // fast turns compute on the worker (where the build has threads)
};

controller_state_type controller = {};

const statistics_type blank_statistics = {};  // too large for the stack

void stop_frame_worker();  // joins the worker thread, if one runs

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
  controller.frames_beside_picture_on = true;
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

void set_frames_beside_picture(bool on) { controller.frames_beside_picture_on = on; }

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

// What show_window draws, without handing it to the presenter.
static void draw_window() {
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
}

void show_window(const K_window_type& window) {
  draw_window();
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
  stop_frame_worker();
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

// A turn's frames, on whichever thread computes them: a fixed number, or (at
// max) as many as fit before the turn's time is used up, at least one.
struct frame_job_type {
  uint32_t fixed_frames;  // 0: until the clock says the turn is full
  uint32_t turn_start;    // tick the turn's time counts from
  uint32_t budget;        // milliseconds from turn_start the frames may fill
  const std::atomic<bool>* picture_pending;  // while set, frames go on past the budget; nullptr: none
  uint32_t computed;      // out: frames computed
  uint32_t end_tick;      // out: the clock after the last frame (turn_start with a fixed count)
};

void run_frame_job(frame_job_type* job) {
  job->computed = 0;
  job->end_tick = job->turn_start;
  if (job->fixed_frames > 0) {
    for (; job->computed < job->fixed_frames; job->computed++) compute_frame();
    return;
  }
  const K_host_services_type& host = K_host_services();
  uint32_t now = job->turn_start;
  do {
    compute_frame();
    job->computed++;
    now = host.tick();
  } while (now - job->turn_start < job->budget ||
           (job->picture_pending != nullptr && job->picture_pending->load(std::memory_order_acquire)));
  job->end_tick = now;
}

void start_rate_measure(uint32_t now) {
  if (controller.measuring_rate) return;
  controller.measuring_rate = true;
  controller.rate_start_tick = now;
  controller.rate_frames = 0;
}

// The max speed's rate, measured over about a second.
void count_rate(uint32_t frames, uint32_t now) {
  controller.rate_frames += frames;
  const uint32_t elapsed = now - controller.rate_start_tick;
  if (elapsed >= RATE_WINDOW_MILLISECONDS) {
    set_measured_frames_per_second(static_cast<uint32_t>(uint64_t{controller.rate_frames} * 1000 / elapsed));
    controller.rate_start_tick = now;
    controller.rate_frames = 0;
  }
}

// As many frames as fit in the paced frame beside the picture.
void run_max_speed_frames() {
  const K_host_services_type& host = K_host_services();
  if (host.tick == nullptr) {
    for (uint32_t f = 0; f < FRAMES_PER_TURN_WITHOUT_TICK; f++) compute_frame();
    return;
  }
  start_rate_measure(host.tick());
  const uint32_t budget =
      controller.draw_milliseconds < FRAME_DURATION_LIMIT ? FRAME_DURATION_LIMIT - controller.draw_milliseconds : 1;
  frame_job_type job = {0, controller.tick_count, budget, nullptr, 0, 0};
  run_frame_job(&job);
  count_rate(job.computed, job.end_tick);
}

void show_window_timed(const K_window_type& window) {
  const K_host_services_type& host = K_host_services();
  const uint32_t before = host.tick != nullptr ? host.tick() : 0;
  show_window(window);
  controller.draw_milliseconds = host.tick != nullptr ? host.tick() - before : 0;
}

#if TIDEMERE_FRAME_WORKER
// The second core's thread: made at the first fast turn and kept until
// terminate. The main thread hands it a job and waits for it within one turn,
// so nothing else on the main thread (input, autosave, files) ever runs beside
// its frames; what runs beside them reads only the display list and writes only
// the back buffer and the window.
struct frame_worker_type {
  std::thread thread;
  std::binary_semaphore job_given{0};
  std::binary_semaphore job_done{0};
  frame_job_type job;
  std::atomic<bool> picture_pending{false};  // the main thread is still putting the picture on screen
  bool quit = false;
};

// Never destroyed: a process that ends without terminate leaves the thread
// waiting for a job, and no destructor joins it from the wrong thread.
frame_worker_type* frame_worker = nullptr;

void run_frame_worker(frame_worker_type* w) {
  for (;;) {
    w->job_given.acquire();
    if (w->quit) return;
    run_frame_job(&w->job);
    w->job_done.release();
  }
}

frame_worker_type& started_frame_worker() {
  if (frame_worker == nullptr) frame_worker = new frame_worker_type;
  if (!frame_worker->thread.joinable()) {
    frame_worker->quit = false;
    frame_worker->thread = std::thread(run_frame_worker, frame_worker);
  }
  return *frame_worker;
}

void stop_frame_worker() {
  if (frame_worker == nullptr || !frame_worker->thread.joinable()) return;
  frame_worker->quit = true;
  frame_worker->job_given.release();
  frame_worker->thread.join();
}

// A fast turn on two cores: the picture of the pool as it is now is recorded
// here, then the worker computes the turn's frames while this thread replays
// the picture into the back buffer and hands it to the presenter. The picture
// therefore shows the pool as it was before the turn's frames.
void run_frames_beside_picture(const K_window_type& window, uint32_t fixed_frames) {
  K_start_recording();
  draw_window();
  K_stop_recording();
  frame_worker_type& w = started_frame_worker();
  const K_host_services_type& host = K_host_services();
  if (fixed_frames == 0) start_rate_measure(host.tick());
  w.job = {fixed_frames, controller.tick_count, FRAME_DURATION_LIMIT, &w.picture_pending, 0, 0};
  w.picture_pending.store(true, std::memory_order_release);
  w.job_given.release();
  K_replay_recording();
  swapbuffers(window);
  w.picture_pending.store(false, std::memory_order_release);
  w.job_done.acquire();
  if (fixed_frames == 0) count_rate(w.job.computed, w.job.end_tick);
}
#else
void run_frames_beside_picture(const K_window_type&, uint32_t) {}
void stop_frame_worker() {}
#endif

// Turns at the fast speeds (x2 and up, and max) compute their frames beside
// the picture where the build has threads and the host has a clock.
bool frames_go_beside_picture(const time_controls_type& t) {
  return TIDEMERE_FRAME_WORKER && controller.frames_beside_picture_on && K_host_services().tick != nullptr &&
         !t.paused && frames_per_turn(t.speed_level) != 1;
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
    if (frames_go_beside_picture(t)) {
      run_frames_beside_picture(window, frames_per_turn(t.speed_level));
    } else {
      if (at_max) {
        run_max_speed_frames();
      } else {
        for (uint32_t f = frames_per_turn(t.speed_level); f > 0; f--) compute_frame();
      }
      show_window_timed(window);
    }
  }
  // Between the picture and the wait: the autosave's reading of the pool is
  // paid for out of the frame's spare time. Without a clock there is none.
  if (K_host_services().tick != nullptr) autosave_turn(clock_now(), running);
  keepFrameDurationBelowLimit();
}
