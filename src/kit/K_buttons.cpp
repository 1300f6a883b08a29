// The button table. Invariants: number_of_buttons <= MAX_BUTTONS; every name
// is zero-terminated within its 64 characters; after any layout operation
// right = left + width and top = bottom + height. Drawing leaves the line
// width at 1.
#include "kit/K_buttons.h"

#include <cstdio>

#include "kit/K_assert.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"

namespace {

// This value is both the starting fill and the mark show_framed_button tests for: a button given
// any other fill does not brighten under the cursor.
constexpr int DEFAULT_BUTTON_COLOR = PALETTE_GREY_127;
constexpr int HOVER_BUTTON_COLOR = PALETTE_GREY_159;
constexpr int DEFAULT_FONT_COLOR = PALETTE_GREY_223;
constexpr int SHADE_DARK = PALETTE_GREY_95;
constexpr int SHADE_PRESSED = PALETTE_GREY_159;
constexpr int SHADE_LIGHT = PALETTE_GREY_191;

// The table, reset whole by K_initialize_buttons.
struct button_table_type {
  // All MAX_BUTTONS records exist from the start. The count decides which ones K_show_buttons
  // draws and which indices checked_button accepts; it allocates nothing.
  K_button_type button[MAX_BUTTONS];
  uint16_t number_of_buttons = 0;
  float font_size = 10.0f;  // shared by every label
};
button_table_type table;

// The stricter of the two lookups, used for naming, sizing and placing. K_set_number_of_buttons
// must come first, because after K_initialize_buttons the count is 0 and every index fails here.
K_button_type& checked_button(uint16_t button_index) {
  K_ASSERT_TEXT(button_index < table.number_of_buttons, "button_index < number_of_buttons");
  return table.button[button_index];
}

// The other operations expect an index below MAX_BUTTONS; beyond the table
// is still stopped rather than read.
K_button_type& table_button(uint16_t b) {
  K_ASSERT(b < MAX_BUTTONS);
  return table.button[b];
}

// The right and top edges are stored, not computed on demand, so each change of position or size
// must end here or drawing and hit tests use stale edges. Left 10 and width 40 give right 50.
void recompute_edges(K_button_type* b) {
  b->right = b->left + b->width;
  b->top = b->bottom + b->height;
}

void place_button(K_button_type* b, float left, float bottom) {
  b->left = left;
  b->bottom = bottom;
  recompute_edges(b);
}

// Paints back to front: panel and label, then the bevel, the corner highlight and the shadow line.
// The empty style skips the panel and label but keeps the rest.
void show_framed_button(const K_button_type& b) {
  const float h = b.height;
  int fill = b.color_index;
  if (fill == DEFAULT_BUTTON_COLOR && b.state == BUTTON_CURSOR_OVER) fill = HOVER_BUTTON_COLOR;
  if (b.style == BUTTON_NORMAL_STYLE) {
    color(fill);
    rectf(b.left, b.bottom, b.right, b.top);
    color(b.font_color_index);
    char_size(table.font_size);
    // The label's offset follows the height, not the width: a button 20 high starts its text 8
    // units in and 4 units up.
    cmov2(b.left + h * 0.4, b.bottom + h * 0.2);
    charstr(b.name);
  }
  const bool pressed = b.state == BUTTON_CURSOR_PRESSING;
  const float s = static_cast<float>(K_interface_scale());
  linewidth(2.0f * s);
  // While pressed, both bevel colours are the same shade, which flattens the raised look; the
  // white corner point is left out for the same state.
  K_draw_bevel({b.left, b.bottom, b.right, b.top, b.left, b.right, pressed ? SHADE_PRESSED : SHADE_DARK,
                pressed ? SHADE_PRESSED : SHADE_LIGHT});
  if (!pressed) {
    color(PALETTE_WHITE);
    K_scaled_point(b.right - K_interface_margin_x(h * 0.1), b.top);
  }
  const float m = h * 0.1f;
  const float mx = static_cast<float>(K_interface_margin_x(m));
  const float my = static_cast<float>(K_interface_margin_y(m));
  color(PALETTE_BLACK);
  K_draw_lower_left_edges(b.left - mx, b.bottom - my, b.right - mx, b.top - my);
}

void show_inset_button(const K_button_type& b) {
  const float h = b.height;
  linewidth(3.0f * static_cast<float>(K_interface_scale()));
  // The top edge stops short by a fifth of the height at both ends, and the right edge drops from
  // its inner end. At height 20 both are drawn 4 units inside the frame.
  K_draw_bevel({b.left, b.bottom, b.right, b.top, b.left + h * 0.2, b.right - h * 0.2, SHADE_LIGHT,
                DEFAULT_BUTTON_COLOR});
}

// The figure shifted by (sx, sy) world units.
void show_arrow_figure(const K_button_type& b, float sx, float sy) {
  const float w = b.width;
  const float h = b.height;
  // Head and tail gap both scale with the width, even for vertical arrows. With width 20 and left
  // edge 0, the left arrow's shaft runs from x 18 to 0 and its barbs end at x 6, 6 units above and
  // below the centre.
  const float a = w * 0.3f;
  const float f = w * 0.1f;
  const float mx = b.left + w * 0.5f;
  const float my = b.bottom + h * 0.5f;
  const float left = b.left + sx;
  const float right = b.right + sx;
  const float bottom = b.bottom + sy;
  const float top = b.top + sy;
  const float cx = mx + sx;
  const float cy = my + sy;
  switch (b.style) {
    case BUTTON_LEFT_ARROW_STYLE:
      move2(right - f, cy);
      draw2(left, cy);
      draw2(left + a, cy + a);
      move2(left, cy);
      draw2(left + a, cy - a);
      break;
    case BUTTON_RIGHT_ARROW_STYLE:
      move2(left + f, cy);
      draw2(right, cy);
      draw2(right - a, cy + a);
      move2(right, cy);
      draw2(right - a, cy - a);
      break;
    case BUTTON_UP_ARROW_STYLE:
      move2(cx, bottom + f);
      draw2(cx, top);
      draw2(cx - a, top - a);
      move2(cx, top);
      draw2(cx + a, top - a);
      break;
    case BUTTON_DOWN_ARROW_STYLE:
      move2(cx, top - f);
      draw2(cx, bottom);
      draw2(cx - a, bottom + a);
      move2(cx, bottom);
      draw2(cx + a, bottom + a);
      break;
    case BUTTON_IN_ARROW_STYLE:
      move2(left + f, cy);
      draw2(right - f, cy);
      move2(cx, bottom + f);
      draw2(cx, top - f);
      break;
    case BUTTON_OUT_ARROW_STYLE:
      move2(left + f, cy);
      draw2(right - f, cy);
      break;
    default:
      break;
  }
}

// One pixel left and one pixel down, in world units of the current view:
// in a view of window fractions one unit is the whole window.
void one_pixel_down_left(float* sx, float* sy) {
  float x0 = 0.0f;
  float y0 = 0.0f;
  float x1 = 0.0f;
  float y1 = 0.0f;
  // Subtracting two mapped pixels cancels the view's origin and leaves its scale. If 500 pixels
  // span 100 units, one pixel is 0.2 units and *sx becomes -0.2.
  map_screen_coordinate_to_world_coordinate(0, 0, &x0, &y0);
  map_screen_coordinate_to_world_coordinate(1, 1, &x1, &y1);
  *sx = x0 - x1;
  *sy = y1 - y0;  // pixel y grows downward
}

// An arrow ignores the record's fill colour; only its state picks the shade. The black shadow goes
// first so that the figure covers it where they overlap.
void show_arrow_button(const K_button_type& b) {
  const int s = K_interface_scale();
  linewidth(2.0f * static_cast<float>(s));
  if (b.state == BUTTON_CURSOR_PRESSING) {
    // Pressed: both passes white and one pixel (one per scale step) down and
    // left, so the shadow is covered.
    float sx = 0.0f;
    float sy = 0.0f;
    one_pixel_down_left(&sx, &sy);
    sx *= static_cast<float>(s);
    sy *= static_cast<float>(s);
    color(PALETTE_WHITE);
    show_arrow_figure(b, sx, sy);
    show_arrow_figure(b, sx, sy);
    return;
  }
  const float shadow = -b.width * 0.2f;
  color(PALETTE_BLACK);
  show_arrow_figure(b, static_cast<float>(K_interface_margin_x(shadow)), static_cast<float>(K_interface_margin_y(shadow)));
  color(b.state == BUTTON_CURSOR_OVER ? PALETTE_WHITE : SHADE_LIGHT);
  show_arrow_figure(b, 0.0f, 0.0f);
}

}  // namespace

// Resets every record, including those above the old count, and leaves the count at 0, so nothing
// is drawn until a count is set.
void K_initialize_buttons() {
  table.font_size = 10.0f;
  table.number_of_buttons = 0;
  for (K_button_type& b : table.button) {
    b = {};
    b.enabled = 0;
    b.color_index = DEFAULT_BUTTON_COLOR;
    b.font_color_index = DEFAULT_FONT_COLOR;
    // Set explicitly because the zero left by the clearing above would mean BUTTON_CURSOR_OVER.
    b.state = BUTTON_NULL_STATE;
    b.style = BUTTON_NORMAL_STYLE;
    std::snprintf(b.name, sizeof b.name, "%s", "BUTTON");
  }
}

// Records are not touched: lowering the count hides the later buttons, and raising it again brings
// them back with their old settings.
void K_set_number_of_buttons(uint16_t n) {
  K_ASSERT_TEXT(n <= MAX_BUTTONS, "number_of_buttons <= MAX_BUTTONS");
  table.number_of_buttons = n;
}

void K_set_button_name(uint16_t button_index, const char* name) {
  // The name goes through "%s", so a percent sign in a label is copied as text.
  std::snprintf(checked_button(button_index).name, BUTTON_NAME_LENGTH, "%s", name);
}

// Left and bottom stay fixed, so the button grows to the right and upward.
void K_set_button_width_and_height(uint16_t button_index, float width, float height) {
  K_button_type& b = checked_button(button_index);
  b.width = width;
  b.height = height;
  recompute_edges(&b);
}

void K_set_button_left_bottom(uint16_t button_index, float left, float bottom) {
  place_button(&checked_button(button_index), left, bottom);
}

// Reads the other button's edges once, so that button must be sized and placed first, and moving
// it later does not carry this one along. A right edge at 50 with spacing 5 puts this left edge at
// 55.
void K_put_this_button_to_the_right_of_that_button(uint16_t this_button, uint16_t that_button, float spacing) {
  const K_button_type& that = table_button(that_button);
  place_button(&table_button(this_button), that.right + spacing, that.bottom);
}

void K_put_this_button_to_the_left_of_that_button(uint16_t this_button, uint16_t that_button, float spacing) {
  const K_button_type& that = table_button(that_button);
  // The gap equals the spacing only when both widths match. With the other at left 100, width 40
  // and spacing 5, this one starts at 55: a width of 40 ends at 95, a width of 30 at 85.
  place_button(&table_button(this_button), that.left - that.width - spacing, that.bottom);  // by that one's width
}

void K_put_this_button_below_that_button(uint16_t this_button, uint16_t that_button, float spacing) {
  const K_button_type& that = table_button(that_button);
  // Likewise, the vertical gap equals the spacing only for equal heights.
  place_button(&table_button(this_button), that.left, that.bottom - that.height - spacing);  // by that one's height
}

// These setters check against MAX_BUTTONS, not the count, so a record can be prepared before the
// count includes it.
void K_set_button_color(uint16_t b, int color_index) { table_button(b).color_index = color_index; }
void K_set_button_font_color(uint16_t b, int color_index) { table_button(b).font_color_index = color_index; }
// The index is ignored and not even checked; the last call sets the size for every label.
void K_set_button_font_size(uint16_t /*b*/, float size) { table.font_size = size; }
void K_set_button_to_enabled(uint16_t b) { table_button(b).enabled = 1; }
void K_set_button_to_disabled(uint16_t b) { table_button(b).enabled = 0; }
int K_button_enabled(uint16_t b) { return table_button(b).enabled; }
// Stored without a range check; a value other than cursor-over or pressing draws as a button at
// rest.
void K_set_button_state(uint16_t b, int state) { table_button(b).state = state; }
void K_set_button_style(uint16_t b, button_style style) { table_button(b).style = style; }
float K_button_left(uint16_t b) { return table_button(b).left; }
float K_button_right(uint16_t b) { return table_button(b).right; }
float K_button_bottom(uint16_t b) { return table_button(b).bottom; }
float K_button_top(uint16_t b) { return table_button(b).top; }

vector_2D_type K_button_center(uint16_t b) {
  const K_button_type& button_record = table_button(b);
  vector_2D_type center;
  center.x = (button_record.right - button_record.left) * 0.5f + button_record.left;
  center.y = (button_record.top - button_record.bottom) * 0.5f + button_record.bottom;
  return center;
}

// Strict comparisons mean that two buttons sharing an edge never both claim the cursor; a point
// exactly on that edge hits neither. A button of zero width or height is never hit.
int K_cursor_over_button(uint16_t b, float x, float y) {
  const K_button_type& r = table_button(b);
  return (r.left < x && x < r.right && r.bottom < y && y < r.top) ? 1 : 0;
}

// Works on any record, in the table or not, but the label size still comes from the table.
void K_show_button(const K_button_type& b) {
  if (!b.enabled || b.style == BUTTON_INVISIBLE_STYLE) return;
  switch (b.style) {
    case BUTTON_NORMAL_STYLE:
    case BUTTON_EMPTY_STYLE:
      show_framed_button(b);
      break;
    case BUTTON_INSET_STYLE:
      show_inset_button(b);
      break;
    case BUTTON_UP_ARROW_STYLE:
    case BUTTON_DOWN_ARROW_STYLE:
    case BUTTON_LEFT_ARROW_STYLE:
    case BUTTON_RIGHT_ARROW_STYLE:
    case BUTTON_IN_ARROW_STYLE:
    case BUTTON_OUT_ARROW_STYLE:
      show_arrow_button(b);
      break;
    // The null style and unknown values draw nothing.
    default:
      break;
  }
  // The drawing helpers widen the line by the interface scale, so it is put back here for whatever
  // is drawn next.
  linewidth(1.0f);
}

void K_show_buttons() {
  // Where buttons overlap, the higher index is painted on top.
  for (uint16_t i = 0; i < table.number_of_buttons; i++) K_show_button(table.button[i]);
}

// Leaves upper_right_color as the current colour, so callers set their own before drawing on.
void K_draw_bevel(const K_bevel_type& bevel) {
  color(bevel.lower_left_color);
  K_draw_lower_left_edges(bevel.left, bevel.bottom, bevel.right, bevel.top);
  color(bevel.upper_right_color);
  move2(bevel.inner_left, bevel.top);
  draw2(bevel.inner_right, bevel.top);
  draw2(bevel.inner_right, bevel.bottom);
}

void K_draw_lower_left_edges(double left, double bottom, double right, double top) {
  move2(left, top);
  draw2(left, bottom);
  draw2(right, bottom);
}

uint16_t K_get_number_of_buttons() { return table.number_of_buttons; }
// Hands out a copy, so changing *out does not alter the table. Records above the count can be read
// too.
void K_get_button(uint16_t b, K_button_type* out) { *out = table_button(b); }
float K_get_button_font_size() { return table.font_size; }
