// Drawing the interface's open panels: the title, the frames, inset boxes,
// check marks, labels, file statuses and the selected swimbot's readout. The
// buttons are drawn afterwards by the button library.
#pragma once

#include <cstddef>

#include "ui/interface.h"

// The panels in interface space, then the buttons (see ui/interface.h).
void show_interface();

// Pushes interface space as the view: x from 0 to height / width, y from 0 to 1,
// the window's whole width, as the hit test reads it. False, with nothing
// pushed, for a window with no area; otherwise the caller pops.
bool push_interface_space();

// Draws every screen of interface_record() that is on, in interface space
// (the caller sets the view).
void display_interface_graphics();

// The panels' look, for panels drawn by other modules in interface space: a filled frame with its
// bevel and shadow, and an inset box.
void show_interface_panel(int panel_color, float left, float bottom, float right, float top);
void show_interface_inset(float left, float bottom, float right, float top);

// The swimbot readout's texts, exactly as drawn; each buffer holds any value a
// pool file can carry. A value too wide for the room beside its label at the
// current window width is written in a shorter exponent form.
constexpr size_t READOUT_TEXT_BYTES = 64;
struct swimbot_readout_type {
  char energy[READOUT_TEXT_BYTES];
  char food_bits_eaten[READOUT_TEXT_BYTES];
  char offspring[READOUT_TEXT_BYTES];
};
void format_swimbot_readout(const swimmer_type& swimmer, swimbot_readout_type* readout);

// The line that names a brain state, "error in brain state data" for any other value.
const char* brain_state_text(int state);

// The status lines shown on a file panel (nullptr-terminated; empty for none).
// The swimbot file panel has room for one line.
constexpr int MAX_STATUS_LINES = 3;
struct file_status_text_type {
  const char* line[MAX_STATUS_LINES + 1];
  int color_index;
};
file_status_text_type pool_file_status_text(FileStatus status);
file_status_text_type swimmer_file_status_text(FileStatus status);
