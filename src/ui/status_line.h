// The status line along the bottom of the window: four small time controls
// (slower, pause or resume, one step, faster), then the frame number, the
// speed, living swimbots, the attraction criterion, "custom parameters" when
// the pool's knobs are not the defaults, and the start-up clock reading. Drawn in window pixels with the stroke font over a dark strip.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int STATUS_LINE_HEIGHT = 16;       // pixels, at the bottom of the window
constexpr int STATUS_CONTROL_WIDTH = 22;     // pixels, each of the four controls
constexpr int STATUS_TEXT_GAP = 6;           // pixels between the controls and the text
constexpr size_t STATUS_LINE_BYTES = 200;

// What the line reports; the caller gathers it.
struct status_line_facts_type {
  uint32_t frame;
  uint32_t frames_per_turn;        // 1, 2, 4, ...; 0 at max speed
  uint32_t max_frames_per_second;  // measured at max, 0 before the first measure
  bool paused;
  int living_swimbots;
  int attraction_criterion;        // an Attraction_criterion
  uint32_t clock_reading;          // the random stream's start-up seed
  bool custom_parameters;          // the pool runs with knobs other than the defaults
};

enum StatusControl : int32_t {
  STATUS_CONTROL_NONE = -1,
  STATUS_CONTROL_SLOWER = 0,
  STATUS_CONTROL_PAUSE = 1,  // pauses or resumes
  STATUS_CONTROL_STEP = 2,
  STATUS_CONTROL_FASTER = 3,
  NUM_STATUS_CONTROLS = 4
};

// The criterion's short name ("normal", "big", ...), "unknown" outside the table.
const char* attraction_criterion_name(int criterion);
// The line's text after the controls, in as much detail as the window has room
// for: FULL names the clock reading, one less leaves it out, the least is terse.
// A pool with no swimbot left says so and points to the new-pool buttons.
constexpr int STATUS_DETAIL_FULL = 2;
void format_status_line(const status_line_facts_type& facts, int detail, char (&text)[STATUS_LINE_BYTES]);
// The control under a pixel (origin top left) of a window of the given height.
StatusControl status_control_at(int x, int y, int window_height);
// Draws the line into the back buffer at the current window size.
void show_status_line(const status_line_facts_type& facts);
