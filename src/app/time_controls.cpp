/*
 * Keeps one shared record of pause, speed and pending requests: the input calls change it, and
 * each take function returns its flag and clears it, so repeated requests before a take count as
 * one.
 */
#include "app/time_controls.h"

namespace {

time_controls_type controls = {};

}  // namespace

void initialize_time_controls() {
  controls = {};
  controls.status_line_shown = true;
}

const time_controls_type& time_controls_record() { return controls; }

void toggle_pause() {
  controls.paused = !controls.paused;
  // A step still owed is dropped, so it cannot carry over into running or a later pause.
  controls.step_requested = false;
  controls.redraw_requested = true;
}

void request_single_step() {
  if (controls.paused) controls.step_requested = true;
}

void double_speed() {
  if (controls.speed_level < SPEED_LEVEL_MAX) controls.speed_level++;
  controls.redraw_requested = true;
}

void halve_speed() {
  if (controls.speed_level > 0) controls.speed_level--;
  controls.redraw_requested = true;
}

void toggle_status_line() {
  controls.status_line_shown = !controls.status_line_shown;
  controls.redraw_requested = true;
}

void request_redraw() { controls.redraw_requested = true; }

void request_view_turns() {
  controls.view_turns_requested = true;
  // The two flags are taken separately: taking the redraw leaves the view turns pending.
  controls.redraw_requested = true;
}

bool take_step_request() {
  const bool step = controls.step_requested;
  controls.step_requested = false;
  return step;
}

bool take_redraw_request() {
  const bool redraw = controls.redraw_requested;
  controls.redraw_requested = false;
  return redraw;
}

bool take_view_turns_request() {
  const bool view = controls.view_turns_requested;
  controls.view_turns_requested = false;
  return view;
}

void set_measured_frames_per_second(uint32_t frames_per_second) { controls.frames_per_second = frames_per_second; }

uint32_t frames_per_turn(int speed_level) {
  if (speed_level >= SPEED_LEVEL_MAX) return 0;
  if (speed_level <= 0) return 1;
  // Only levels 1 to 6 get here, so the shift gives 2 to 64: level 3 gives 1u << 3 = 8.
  return 1u << speed_level;
}
