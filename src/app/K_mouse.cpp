// The one mouse record. A press or release is seen as such only until the next
// frame starts; from then on the status reads held or up.
#include "app/K_mouse.h"

namespace {

// Reset whole by K_initialize_mouse at every start.
mouse_type mouse = {};

}  // namespace

void K_initialize_mouse() { mouse = {K_MOUSE_UP, {0.0f, 0.0f}, {0.0f, 0.0f}, {0.0f, 0.0f}}; }

void K_set_mouse_position(int x, int y) { mouse.position = {static_cast<float>(x), static_cast<float>(y)}; }

void K_set_mouse_down() {
  mouse.button_status = K_MOUSE_PRESSED;
  mouse.click = mouse.position;
}

void K_set_mouse_up() {
  mouse.button_status = K_MOUSE_RELEASED;
  mouse.unclick = mouse.position;
}

void K_compute_mouse() {
  if (mouse.button_status == K_MOUSE_PRESSED) {
    mouse.button_status = K_MOUSE_HELD;
  } else if (mouse.button_status == K_MOUSE_RELEASED) {
    mouse.button_status = K_MOUSE_UP;
  }
}

int K_get_mouse_button_status() { return mouse.button_status; }

void K_get_mouse(mouse_type* record) { *record = mouse; }
