// The user's hold on time: pause, a single step while paused, and the speed,
// from x1 (the paced frame rate) by doublings to "max" (as many frames as fit
// between two pictures). How many frames a turn computes is all they decide:
// the frames themselves are the same at every speed, so a pool's future does
// not depend on them. Also whether the status line is shown.
#pragma once

#include <cstdint>

constexpr int SPEED_LEVEL_MAX = 7;  // x1, x2, ... x64, then max
constexpr uint32_t FRAMES_PER_TURN_WITHOUT_TICK = 64;  // max speed when the host has no clock

struct time_controls_type {
  bool paused;
  bool step_requested;        // one frame is owed while paused
  int speed_level;            // 0 (x1) to SPEED_LEVEL_MAX (max)
  bool status_line_shown;
  bool redraw_requested;      // input arrived: a paused window draws again
  bool view_turns_requested;  // input moved the view: a paused window lets it settle
  uint32_t frames_per_second; // measured while computing at max, 0 before the first measure
};

void initialize_time_controls();  // running at x1, status line shown
const time_controls_type& time_controls_record();

void toggle_pause();
void request_single_step();  // only while paused; the next turn computes one frame
void double_speed();         // up to max
void halve_speed();          // down to x1
void toggle_status_line();
void request_redraw();
void request_view_turns();
// Clears and returns the owed step and redraw.
bool take_step_request();
bool take_redraw_request();
bool take_view_turns_request();
void set_measured_frames_per_second(uint32_t frames_per_second);

// Frames a turn computes at the speed level: 1, 2, 4, ...; 0 at max, where the clock decides.
uint32_t frames_per_turn(int speed_level);
