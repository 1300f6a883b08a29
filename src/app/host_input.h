// The window's mouse rules, kept apart from the window system so they are
// tested without a display:
// - Both buttons act alike, so a chord of two is one gesture: only its first
//   press and its last release reach the commands (a left+right chord must
//   not release twice).
// - A drag that leaves the window goes on reporting positions outside it;
//   they are clamped to the drawing area.
// - Losing the focus with a button held releases it, as the release itself
//   would never arrive.
#pragma once

#include <cstdint>

struct host_mouse_buttons_type {
  uint32_t held;  // one bit per button, by the button's number
};

// True when the press starts a gesture (no other button was held).
bool host_mouse_press(host_mouse_buttons_type* buttons, int button);
// True when the release ends the gesture (no other button is still held).
// A release of a button never seen pressed is ignored.
bool host_mouse_release(host_mouse_buttons_type* buttons, int button);
// True when a gesture was under way: it must be released now. Clears every button.
bool host_mouse_focus_lost(host_mouse_buttons_type* buttons);

// A coordinate clamped to 0 .. size - 1.
int clamp_to_drawing_area(int coordinate, int size);
// A side of the drawing area as the commands may see it: at least 1 pixel.
int drawing_area_side(int pixels);
