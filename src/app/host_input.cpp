/*
 * Holds the pressed buttons as a bit mask, so a gesture runs from the mask leaving zero until it
 * returns there.
 */
#include "app/host_input.h"

#include <algorithm>

namespace {

// A number outside 0 to 31 gets no bit, so its press and release both return false and change
// nothing.
uint32_t button_bit(int button) { return (button >= 0 && button < 32) ? (1u << button) : 0u; }

}  // namespace

bool host_mouse_press(host_mouse_buttons_type* buttons, int button) {
  const bool starts = buttons->held == 0;
  buttons->held |= button_bit(button);
  return starts && buttons->held != 0;
}

bool host_mouse_release(host_mouse_buttons_type* buttons, int button) {
  const uint32_t bit = button_bit(button);
  if ((buttons->held & bit) == 0) return false;
  buttons->held &= ~bit;
  return buttons->held == 0;
}

bool host_mouse_focus_lost(host_mouse_buttons_type* buttons) {
  const bool under_way = buttons->held != 0;
  buttons->held = 0;
  return under_way;
}

// std::clamp needs an upper bound not below 0, so a size under 1 counts as 1.
int clamp_to_drawing_area(int coordinate, int size) { return std::clamp(coordinate, 0, std::max(size, 1) - 1); }

int drawing_area_side(int pixels) { return std::max(pixels, 1); }
