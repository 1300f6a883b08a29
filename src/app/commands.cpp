// The mouse and keyboard commands.
//
// Invariants:
// - What a press takes hold of (a swimbot, a food bit, a wall or the view) is
//   decided once, at the press, and dragged until the release.
// - Panning or zooming by keys, buttons or the wheel lets go of a held swimbot.
#include "app/commands.h"

#include "app/K_file_io.h"
#include "app/K_mouse.h"
#include "app/control.h"
#include "app/host_keys.h"
#include "observe/microscope.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

struct command_state_type {
  int mouse_x;  // pixels of the last mouse event
  int mouse_y;
  bool grabbing_food;           // the last press on the water took a food bit
  bool grabbing_pond_obstacle;  // the last press on the water took a wall; cleared at release
};

command_state_type commands = {};

void store_mouse_position(int x, int y) {
  commands.mouse_x = x;
  commands.mouse_y = y;
  K_set_mouse_position(x, y);
}

void zoom_and_let_go(float zoom_amount) {
  zoom_microscope(zoom_amount);
  release_grabbed_swimmer(commands.mouse_x, commands.mouse_y);
}

void translate_and_let_go(float x, float y) {
  translate_microscope(x, y);
  release_grabbed_swimmer(commands.mouse_x, commands.mouse_y);
}

// A press on the pool: the first of a swimbot, a food bit and a wall under
// the cursor is taken; the water is touched whatever was taken.
void press_on_pool() {
  const int grabbed = grab_swimmer(commands.mouse_x, commands.mouse_y);
  if (grabbed != -1) {
    select_swimmer(grabbed);
    restart_swimbot_trail(grabbed);
  } else {
    commands.grabbing_food = grab_food(commands.mouse_x, commands.mouse_y);
    if (!commands.grabbing_food) {
      commands.grabbing_pond_obstacle = grab_pond_obstacle(commands.mouse_x, commands.mouse_y);
    }
  }
  touch_pond_water_from_screen(commands.mouse_x, commands.mouse_y, true);
}

void drag_on_pool() {
  if (move_grabbed_swimmer(commands.mouse_x, commands.mouse_y)) return;
  if (commands.grabbing_food) {
    move_grabbed_food(commands.mouse_x, commands.mouse_y);
  } else if (commands.grabbing_pond_obstacle) {
    move_grabbed_pond_obstacle(commands.mouse_x, commands.mouse_y);
  } else {
    push_microscope_view(commands.mouse_x, commands.mouse_y);
  }
}

void release_on_pool() {
  release_grabbed_swimmer(commands.mouse_x, commands.mouse_y);
  release_grabbed_food();
  if (commands.grabbing_pond_obstacle) {
    release_grabbed_pond_obstacle();
    commands.grabbing_pond_obstacle = false;
  }
  touch_pond_water_from_screen(commands.mouse_x, commands.mouse_y, false);
  move_all_overalapping_food_bits_from_obstacles();
}

}  // namespace

void initialize_commands() { commands = {}; }

void move_mouse(int x, int y) {
  store_mouse_position(x, y);
  set_mouse_position_in_pond(x, y);
}

void press_mouse_button(int left_or_right_button, int x, int y) {
  (void)left_or_right_button;
  store_mouse_position(x, y);
  K_set_mouse_down();
  compute_mouse_triggered_events();
}

void release_mouse_button(int left_or_right_button, int x, int y) {
  (void)left_or_right_button;
  store_mouse_position(x, y);
  K_set_mouse_up();
  compute_mouse_triggered_events();
}

void compute_mouse_triggered_events() {
  switch (K_get_mouse_button_status()) {
    case K_MOUSE_PRESSED:
      press_on_pool();
      break;
    case K_MOUSE_HELD:
      drag_on_pool();
      break;
    case K_MOUSE_RELEASED:
      release_on_pool();
      break;
    default:
      break;
  }
}

void press_key(uint16_t k) {
  K_print_int(k);
  K_print_text(" key pressed");
  K_new_line();
  switch (k) {
    case VK_NUMPAD_PLUS:
    case VK_PLUS_EQUALS:
      zoom_and_let_go(-1.0f);
      break;
    case VK_NUMPAD_MINUS:
    case VK_MINUS:
      zoom_and_let_go(1.0f);
      break;
    default:
      break;
  }
}

void press_left_arrow_key() { translate_and_let_go(-1.0f, 0.0f); }
void press_right_arrow_key() { translate_and_let_go(1.0f, 0.0f); }
void press_up_arrow_key() { translate_and_let_go(0.0f, 1.0f); }
void press_down_arrow_key() { translate_and_let_go(0.0f, -1.0f); }

void turn_mouse_wheel(int notches) {
  for (; notches > 0; notches--) zoom_and_let_go(-1.0f);
  for (; notches < 0; notches++) zoom_and_let_go(1.0f);
}
