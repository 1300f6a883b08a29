// The interface scale: how many times larger than at the program's opening
// size (500 x 520) text, button strokes and panel margins are drawn. Chosen
// from the window by a rule, or set by hand; the drawing kit draws with it
// (K_set_interface_scale). The scene is never scaled.
#pragma once

#include "kit/K_graphics_library.h"

constexpr int INTERFACE_SCALE_AUTOMATIC = 0;  // a choice: follow the window

// The largest whole scale at which the opening size's text still fits its
// panels, which are laid out in window fractions: the narrower of the window's
// two proportions to the opening size (500 x 520), rounded down, but at least
// the display's pixel density (drawable pixels per window point, 1 where the
// system reports none).
// From 1 to K_MAX_INTERFACE_SCALE.
int automatic_interface_scale(int width, int height, int pixel_density);
// The scale in force: a hand-set choice (1 to K_MAX_INTERFACE_SCALE) up to
// one step above the rule's (beyond that the text no longer fits its panels
// at all), INTERFACE_SCALE_AUTOMATIC (or anything out of range) by the rule.
int interface_scale_in_force(int choice, int width, int height, int pixel_density);

// The choice for this run: starts automatic with density 1.
void initialize_interface_scale();
void set_interface_scale_choice(int choice);  // out of range: automatic
int interface_scale_choice();
void set_display_pixel_density(int pixel_density);  // below 1 counts as 1
// One step larger (at most one above the rule's) or smaller than the scale in
// force now (a hand-set choice from then on), or back to automatic; each
// applies the result at once.
void enlarge_interface();
void shrink_interface();
void make_interface_scale_automatic();
// Hands the scale in force for the drawing area's current size to the drawing kit.
void apply_interface_scale();
