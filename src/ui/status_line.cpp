/*
 * Draws a strip along the window's bottom edge: a row of control boxes, then one line of text
 * about the run. show_status_line has format_status_line write that text in ever shorter forms
 * until one fits the window's width, then draws everything in window pixels. status_control_at
 * turns a pointer position back into a control using the same box width and strip height, so a
 * change to the layout has to suit both.
 */
#include "ui/status_line.h"

#include <cinttypes>
#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "kit/K_vector_tools.h"

namespace {

constexpr int TEXT_BASELINE = 4;  // pixels above the window's bottom edge
constexpr int NUM_NAMED_CRITERIA = 12;
// Indexed directly by the criterion's number, so the order matters: 2 is "similar color" and 7 is
// "opposite color".
constexpr const char* CRITERION_NAMES[NUM_NAMED_CRITERIA] = {
    "none",  "normal",   "similar color", "big",   "hyper", "long",
    "straight", "opposite color", "small", "still", "short", "crooked"};

// Points left when tip_x is less than base_x, otherwise right.
void triangle(float tip_x, float tip_y, float base_x, float half_height) {
  const vector_2D_type corners[3] = {
      {base_x, tip_y - half_height}, {base_x, tip_y + half_height}, {tip_x, tip_y}};
  polygon(corners, 3);
}

// The control's picture, centred on (x, y): the stroke font has no arrows.
void draw_control_icon(int control, bool paused, float x, float y) {
  switch (control) {
    case STATUS_CONTROL_SLOWER:
      triangle(x - 5.0f, y, x, 4.0f);
      triangle(x, y, x + 5.0f, 4.0f);
      break;
    case STATUS_CONTROL_PAUSE:
      if (paused) {
        triangle(x + 4.0f, y, x - 3.0f, 5.0f);
      } else {
        rectf(x - 4.0f, y - 4.0f, x - 2.0f, y + 4.0f);
        rectf(x + 1.0f, y - 4.0f, x + 3.0f, y + 4.0f);
      }
      break;
    case STATUS_CONTROL_STEP:
      triangle(x + 1.0f, y, x - 4.0f, 4.0f);
      rectf(x + 2.0f, y - 4.0f, x + 4.0f, y + 4.0f);
      break;
    default:
      triangle(x, y, x - 5.0f, 4.0f);
      triangle(x + 5.0f, y, x, 4.0f);
      break;
  }
}

}  // namespace

const char* attraction_criterion_name(int criterion) {
  if (criterion < 0 || criterion >= NUM_NAMED_CRITERIA) return "unknown";
  return CRITERION_NAMES[criterion];
}

// Higher detail gives longer text. Taking the array by reference keeps sizeof text equal to
// STATUS_LINE_BYTES; with a plain pointer it would be the pointer's size.
void format_status_line(const status_line_facts_type& facts, int detail, char (&text)[STATUS_LINE_BYTES]) {
  char speed[40];
  // The order of the tests decides: paused hides any speed, and the frame rate cap shows only when
  // frames_per_turn is 0. So 0 with a cap of 60 reads "max 60/s", while 3 reads "x3" whatever the
  // cap.
  if (facts.paused) {
    std::snprintf(speed, sizeof speed, "paused");
  } else if (facts.frames_per_turn == 0 && facts.max_frames_per_second == 0) {
    std::snprintf(speed, sizeof speed, "max");
  } else if (facts.frames_per_turn == 0) {
    std::snprintf(speed, sizeof speed, "max %" PRIu32 "/s", facts.max_frames_per_second);
  } else {
    std::snprintf(speed, sizeof speed, "x%" PRIu32, facts.frames_per_turn);
  }
  const char* criterion = attraction_criterion_name(facts.attraction_criterion);
  const char* knobs = facts.custom_parameters ? (detail > 0 ? "  custom parameters" : "  custom") : "";
  if (facts.living_swimbots <= 0) {
    std::snprintf(text, sizeof text, "frame %" PRIu32 "  %s  %s", facts.frame, speed,
                  detail > 0 ? "no swimbot left: start a new pool (P)" : "none left: new pool (P)");
  } else if (detail >= STATUS_DETAIL_FULL) {
    std::snprintf(text, sizeof text, "frame %" PRIu32 "  %s  %d swimbots  attraction: %s%s  seed %" PRIu32,
                  facts.frame, speed, facts.living_swimbots, criterion, knobs, facts.clock_reading);
  } else if (detail == 1) {
    std::snprintf(text, sizeof text, "frame %" PRIu32 "  %s  %d swimbots  attraction: %s%s", facts.frame, speed,
                  facts.living_swimbots, criterion, knobs);
  } else {
    std::snprintf(text, sizeof text, "frame %" PRIu32 "  %s  %d alive  %s%s", facts.frame, speed,
                  facts.living_swimbots, criterion, knobs);
  }
}

StatusControl status_control_at(int x, int y, int window_height) {
  // Here y counts down from the window's top, while the drawing counts up from its bottom.
  // Negative x must be refused before the division, which rounds toward zero and would put -1 in
  // the first control.
  if (y < window_height - STATUS_LINE_HEIGHT || y >= window_height || x < 0) return STATUS_CONTROL_NONE;
  const int control = x / STATUS_CONTROL_WIDTH;
  return control < NUM_STATUS_CONTROLS ? static_cast<StatusControl>(control) : STATUS_CONTROL_NONE;
}

void show_status_line(const status_line_facts_type& facts) {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  if (width <= 0 || height <= 0) return;
  const int text_left = NUM_STATUS_CONTROLS * STATUS_CONTROL_WIDTH + STATUS_TEXT_GAP;
  char text[STATUS_LINE_BYTES];
  // If no form fits, text keeps the detail 0 form, and that is what gets drawn.
  for (int detail = STATUS_DETAIL_FULL; detail >= 0; detail--) {
    format_status_line(facts, detail, text);
    if (text_left + K_string_width(text) + STATUS_TEXT_GAP <= width) break;
  }
  pushmatrix();
  ortho2(0.0, width, 0.0, height);  // window pixels, origin bottom left
  color(PALETTE_GREY_31);
  rectf(text_left - STATUS_TEXT_GAP / 2, 0, text_left + K_string_width(text) + STATUS_TEXT_GAP / 2,
        STATUS_LINE_HEIGHT - 1);
  for (int c = 0; c < NUM_STATUS_CONTROLS; c++) {
    const int left = c * STATUS_CONTROL_WIDTH;
    color(PALETTE_GREY_63);
    rectf(left + 1, 1, left + STATUS_CONTROL_WIDTH - 2, STATUS_LINE_HEIGHT - 2);
    color(PALETTE_GREY_191);
    rect(left + 1, 1, left + STATUS_CONTROL_WIDTH - 2, STATUS_LINE_HEIGHT - 2);
    color(PALETTE_WHITE);
    // The half pixel centres the icon in its box: a width of 20 gives a box from 1 to 18, whose
    // middle is 9.5.
    draw_control_icon(c, facts.paused, static_cast<float>(left) + STATUS_CONTROL_WIDTH / 2.0f - 0.5f,
                      STATUS_LINE_HEIGHT / 2.0f - 0.5f);
  }
  color(facts.living_swimbots <= 0 ? PALETTE_YELLOW : PALETTE_WHITE);
  cmov2(text_left, TEXT_BASELINE);
  charstr(text);
  popmatrix();
}
