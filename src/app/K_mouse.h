// The mouse record: where the pointer is in window pixels, where the last press
// and release happened, and a button status that turns a press or release into
// "held" or "up" once a frame has seen it.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"

enum K_mouse_button_status : int32_t {
  K_MOUSE_UP = 0,
  K_MOUSE_PRESSED = 1,   // pressed since the last frame
  K_MOUSE_HELD = 2,
  K_MOUSE_RELEASED = 3,  // released since the last frame
};

struct mouse_type {
  int button_status;        // a K_mouse_button_status
  vector_2D_type position;  // window pixels, origin top left, y downward
  vector_2D_type click;     // position at the last press
  vector_2D_type unclick;   // position at the last release
};

void K_initialize_mouse();               // up, everything at (0, 0)
void K_set_mouse_position(int x, int y);
void K_set_mouse_down();                 // pressed; click = position
void K_set_mouse_up();                   // released; unclick = position
void K_compute_mouse();                  // once per frame: pressed becomes held, released becomes up
int K_get_mouse_button_status();
void K_get_mouse(mouse_type* record);    // a copy of the whole record
