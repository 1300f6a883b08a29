// The evolution panel's click targets and drawing helpers.
//
// Invariants: the targets are one fixed array, reset by clear_evolution_targets
// at the start of every drawing of the panel; nothing here allocates.
#include "ui/evolution_layout.h"

#include <algorithm>
#include <cstdio>

#include "kit/K_assert.h"
#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "sim/swimmers.h"

namespace {

// Entries below count are current; those above it are leftovers that nobody reads, so clearing is
// just setting count to 0. The order of entries is the order of adding, and evolution_target_at
// searches it backwards so that what was added last wins an overlap.
struct evolution_targets_type {
  int count;
  evolution_target_type target[MAX_EVOLUTION_TARGETS];
};

evolution_targets_type targets = {};

// Sizes below 1 are raised to 1, so the conversions below never divide by zero.
void window_size(int* width, int* height) {
  get_graphics_window_size(width, height);
  if (*width < 1) *width = 1;
  if (*height < 1) *height = 1;
}

}  // namespace

void clear_evolution_targets() { targets.count = 0; }

void add_evolution_target(const ui_box_type& box, evolution_target_kind kind, int value) {
  if (targets.count >= MAX_EVOLUTION_TARGETS) return;
  targets.target[targets.count++] = {box, kind, value};
}

int evolution_target_count() { return targets.count; }

// The reference points into the shared array, which the next drawing overwrites, so a caller that
// may redraw or keep it should copy the target.
const evolution_target_type& evolution_target(int i) {
  K_ASSERT(i >= 0 && i < targets.count);
  return targets.target[i];
}

int evolution_target_at(float x, float y) {
  for (int i = targets.count - 1; i >= 0; i--) {
    const ui_box_type& b = targets.target[i].box;
    // Edges count as inside, so two touching boxes share their border and the later one takes it.
    if (b.left <= x && x <= b.right && b.bottom <= y && y <= b.top) return i;
  }
  return -1;
}

int living_phylogeny_node(int slot) {
  if (slot < 0 || slot >= MAX_SWIMMERS || !get_swimmer_alive(slot)) return -1;
  const int node = phylogeny_node_of_slot(slot);
  if (node < 0 || node >= phylogeny_capacity()) return -1;
  const phylogeny_node_type& n = phylogeny_node(node);
  // The node must be in use, alive and filed under this same slot, so a node left from the slot's
  // earlier swimbot is not taken for the present one.
  return n.in_use && n.alive && n.slot == slot ? node : -1;
}

float interface_x_of_pixels(int pixels) {
  int width = 0;
  int height = 0;
  window_size(&width, &height);
  return static_cast<float>(static_cast<double>(pixels) / width);
}

float interface_y_of_pixels(int pixels) {
  int width = 0;
  int height = 0;
  window_size(&width, &height);
  return static_cast<float>(static_cast<double>(pixels) / height);
}

float interface_text_width(const char* text) { return interface_x_of_pixels(K_string_width(text)); }

// The square is centred in the box. In an 800 x 400 window, a box from 0.25 to 0.75 across and
// 0.25 to 0.5 up is 400 x 100 pixels at 200, 200; the side is 100 and x moves to 350.
void pixels_of_box(const ui_box_type& box, int* x, int* y, int* side) {
  int width = 0;
  int height = 0;
  window_size(&width, &height);
  *x = static_cast<int>(box.left * static_cast<float>(width));
  *y = static_cast<int>((1.0f - box.top) * static_cast<float>(height));
  const int w = static_cast<int>((box.right - box.left) * static_cast<float>(width));
  const int h = static_cast<int>((box.top - box.bottom) * static_cast<float>(height));
  *side = std::min(w, h);
  *x += (w - *side) / 2;
  *y += (h - *side) / 2;
}

void evolution_text(float x, float y, int color_index, const char* text) {
  color(color_index);
  cmov2(x, y);
  charstr(text);
}

void show_evolution_button(const ui_box_type& box, const char* label, bool chosen) {
  K_button_type b = {};
  b.enabled = 1;
  b.style = BUTTON_NORMAL_STYLE;
  b.color_index = chosen ? PALETTE_GREY_95 : PALETTE_GREY_127;
  b.font_color_index = chosen ? PALETTE_WHITE : PALETTE_GREY_223;
  b.state = BUTTON_NULL_STATE;
  b.left = box.left;
  b.right = box.right;
  b.bottom = box.bottom;
  b.top = box.top;
  b.width = box.right - box.left;
  b.height = box.top - box.bottom;
  // A label too long for the name field is cut to fit and still terminated.
  std::snprintf(b.name, sizeof b.name, "%s", label);
  K_show_button(b);
}
