// A table of up to 100 rectangular buttons: geometry, label, colours,
// enabled flag, drawing style and hover/press state. Coordinates are world
// coordinates of the view current when they are used.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"

constexpr int MAX_BUTTONS = 100;
constexpr int BUTTON_NAME_LENGTH = 64;  // including the terminating zero

enum button_style : int32_t {
  BUTTON_NULL_STYLE = -1,
  BUTTON_NORMAL_STYLE = 0,     // filled panel with label
  BUTTON_INSET_STYLE = 1,      // inset frame
  BUTTON_EMPTY_STYLE = 2,      // frame only
  BUTTON_INVISIBLE_STYLE = 3,  // never drawn, still hit-testable
  BUTTON_UP_ARROW_STYLE = 4,
  BUTTON_DOWN_ARROW_STYLE = 5,
  BUTTON_LEFT_ARROW_STYLE = 6,
  BUTTON_RIGHT_ARROW_STYLE = 7,
  BUTTON_IN_ARROW_STYLE = 8,   // plus sign
  BUTTON_OUT_ARROW_STYLE = 9,  // minus sign
  BUTTON_NUM_STYLES = 10
};

enum button_state : int32_t {
  BUTTON_NULL_STATE = -1,
  BUTTON_CURSOR_OVER = 0,
  BUTTON_CURSOR_PRESSING = 1,
  BUTTON_NUM_STATES = 2
};

struct K_button_type {
  int enabled;           // non-zero: shown
  button_style style;
  int color_index;       // fill colour, PALETTE_GREY_127 by default
  int font_color_index;  // label colour, PALETTE_GREY_223 by default
  int state;             // a button_state value
  float left, right, bottom, top;
  float width, height;
  char name[BUTTON_NAME_LENGTH];  // zero-terminated label
};

void K_initialize_buttons();                   // every button disabled, default colours, named "BUTTON"
void K_set_number_of_buttons(uint16_t n);      // n <= MAX_BUTTONS
void K_set_button_name(uint16_t b, const char* name);  // at most 63 characters are kept
void K_set_button_width_and_height(uint16_t b, float width, float height);
void K_set_button_left_bottom(uint16_t b, float left, float bottom);
void K_put_this_button_to_the_right_of_that_button(uint16_t this_button, uint16_t that_button, float spacing);
void K_put_this_button_to_the_left_of_that_button(uint16_t this_button, uint16_t that_button, float spacing);
void K_put_this_button_below_that_button(uint16_t this_button, uint16_t that_button, float spacing);
void K_set_button_color(uint16_t b, int color_index);
void K_set_button_font_color(uint16_t b, int color_index);
void K_set_button_font_size(uint16_t b, float size);  // the one size shared by all buttons
void K_set_button_to_enabled(uint16_t b);
void K_set_button_to_disabled(uint16_t b);
int K_button_enabled(uint16_t b);
void K_set_button_state(uint16_t b, int state);
void K_set_button_style(uint16_t b, button_style style);
float K_button_left(uint16_t b);
float K_button_right(uint16_t b);
float K_button_bottom(uint16_t b);
float K_button_top(uint16_t b);
vector_2D_type K_button_center(uint16_t b);
int K_cursor_over_button(uint16_t b, float x, float y);  // 1 strictly inside, else 0; ignores enabled and style
void K_show_buttons();  // every enabled, visible button below the count, in index order
// One button record drawn as the table's are, for a panel that keeps buttons of its own.
void K_show_button(const K_button_type& button);

// A bevelled frame as buttons and panels draw it, at the line width in force:
// the left and bottom edges in lower_left_color, then the top edge from
// inner_left to inner_right and the right edge down from there in
// upper_right_color. inner_left = left and inner_right = right make a plain frame.
struct K_bevel_type {
  double left, bottom, right, top;
  double inner_left, inner_right;
  int lower_left_color, upper_right_color;
};
void K_draw_bevel(const K_bevel_type& bevel);
// The left and bottom edges as one pen path in the colour in force (moved
// down and left, a drop shadow).
void K_draw_lower_left_edges(double left, double bottom, double right, double top);

// Read-outs for tests and tools.
uint16_t K_get_number_of_buttons();
void K_get_button(uint16_t b, K_button_type* button);
float K_get_button_font_size();
