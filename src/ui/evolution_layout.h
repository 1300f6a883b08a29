// What the evolution panel's views share: boxes in interface space, the
// click targets a drawing leaves behind, and a few drawing helpers in the
// interface's own look (stroke font, button frames).
//
// The views draw in interface space (x 0 to 1 across the window, y 0 to 1 up
// it). Each drawing of the panel clears the targets and adds one for every
// thing a click can act on, so a click always acts on what was last shown.
#pragma once

#include <cstdint>

struct ui_box_type {
  float left, bottom, right, top;  // interface space
};

enum evolution_target_kind : int32_t {
  EvolutionTargetSwimbot = 0,  // value: the living swimbot's slot
  EvolutionTargetView = 1,     // value: an evolution_view
  EvolutionTargetChart = 2,    // value: a chart, 0 to NUM_TRAIT_CHARTS - 1
  EvolutionTargetClose = 3,
};

struct evolution_target_type {
  ui_box_type box;
  evolution_target_kind kind;
  int value;
};

constexpr int MAX_EVOLUTION_TARGETS = 640;  // the family tree's 511 ancestors and its descendants fit

void clear_evolution_targets();
void add_evolution_target(const ui_box_type& box, evolution_target_kind kind, int value);  // ignored once full
int evolution_target_count();
const evolution_target_type& evolution_target(int i);
// The target under the interface point, the one added last first; -1 for none.
int evolution_target_at(float x, float y);

// The phylogeny node of the swimbot living in `slot`, checked against the node's own record; -1 when
// the lineage does not hold it (none kept yet, or a slot whose swimbot it has not filed).
int living_phylogeny_node(int slot);

// Interface space and window pixels at the current window size.
float interface_x_of_pixels(int pixels);
float interface_y_of_pixels(int pixels);
float interface_text_width(const char* text);
// The box's window pixels: left and top edges (origin top left) and the side of the largest square in it.
void pixels_of_box(const ui_box_type& box, int* x, int* y, int* side);

void evolution_text(float x, float y, int color_index, const char* text);
// A button drawn as the interface's buttons are, its label in white when chosen.
void show_evolution_button(const ui_box_type& box, const char* label, bool chosen);
