// The application controller: the order in which every module is started,
// stepped and shut down, and the frame pacing (the session it runs, with the
// time, the selection and the pool's life cycle, is app/session). The desktop host and the headless runner both drive the pool through
// it, so a seed gives the same pool in either.
#pragma once

#include <cstdint>

#include "app/session.h"
#include "io/save_load.h"
#include "kit/K_graphics_library.h"

constexpr uint32_t FRAME_DURATION_LIMIT = 33;    // milliseconds a paced frame lasts at least
constexpr const char DEBUG_FILE_NAME[] = "debug.txt";
// The drawing area the runner and the tests start the graphics with.
constexpr int HEADLESS_WINDOW_WIDTH = 500;
constexpr int HEADLESS_WINDOW_HEIGHT = 520;

// Host entry points. The host runs compute() and then show_graphics() once
// per turn of its loop; a window that is only exposed or resized presents the
// last picture again (or calls show_graphics alone: drawing takes no random
// numbers and leaves the pool as it is). compute() ends with the scene's
// animation step for the picture that follows it, so the headless runner,
// which never draws, keeps the same random stream.
// Start-up seeded with the process clock's reading, or with *fixed_clock_reading
// when given (so a run can be replayed), then the recent pool. The reading is
// written to the debug file.
void initialize(const K_window_type& window, const uint32_t* fixed_clock_reading = nullptr);
uint32_t start_up_clock_reading();  // the reading the random stream was seeded with
void resize_screen(const K_window_type& window);  // back buffer, viewport, microscope
void compute();                                   // one frame, paced
void compute_frame();                             // one frame, unpaced
void show_graphics(const K_window_type& window);  // draws the frame and hands it to the presenter; draws no random numbers
// show_graphics with the status line over it when it is shown.
void show_window(const K_window_type& window);
// One turn of the desktop host's loop under the time controls (app/time_controls):
// the frames they ask for (none while paused unless a step is owed, 1, 2, 4,
// ... or, at max, as many as fit before the next picture is due), then the
// picture when there is something new to show, then the autosave when one is
// due (app/autosave: running time is the clock's while not paused), then the
// pacing's wait, in which input arrives. Input is taken between frames only, and every frame is
// compute_frame, so a pool runs the same at every speed and through pauses. At the
// fast speeds the picture comes first and the frames run beside it (set_frames_beside_picture).
// While paused, a turn after input still moves the mouse, the panels and the
// view (a drag, a zoom) and draws them.
void run_turn(const K_window_type& window);
// At the fast speeds (x2 and up, and max) a turn first records the picture of
// the pool as it is, then a worker thread computes the turn's frames (the same
// compute_frame calls, at max until the paced frame is full and the picture is
// on screen) while this thread writes the recorded picture into the back
// buffer and hands it to the presenter; the turn waits for the worker before
// it ends. The picture then shows the pool one turn earlier than the frames
// have reached. This needs threads in the build and a clock in the host
// services, whose tick the worker reads. start_up turns it on; off, every
// turn computes its frames and then draws, on this thread alone (for tests
// and measurements).
void set_frames_beside_picture(bool on);
// The scene alone (water, pool, food, annotations, swimbots), without panels
// or graphs, into the back buffer: pictures and films made without a window.
void show_scene();
// The selection, a mutual-love pair and the trail; may change the selection.
void show_swimmer_annotations();
// Waits for an autosave in progress, saves the recent pool, closes the debug file and the graphics. False when
// the save failed (the file that was there stays intact); the report says why.
bool terminate(file_report_type* report = nullptr);

// Start-up in pieces, for the runner and tests. start_up runs the steps every
// start shares: time 0, the debug file (nullptr: none; a bare name lies in the
// services' folder), the random stream from
// its start state seeded with clock_reading, no selection, graphics on the
// window, pool, swimbot world, food world, microscope, activity tracking aimed
// at the densest area, the mouse and the statistics. One of the session's pool
// steps (restore_recent_pool, start_fresh_random_pool) must follow.
// further_draws are discarded after the clock reading's: the runner's streams beyond the window's.
void start_up(const K_window_type& window, uint32_t clock_reading, const char* debug_file_name,
              uint32_t further_draws = 0);

// The frame pacing: returns once at least FRAME_DURATION_LIMIT ms have passed
// since the previous call (at once when the host services have no tick),
// spending the rest of the frame in the services' wait.
void keepFrameDurationBelowLimit();

