// Putting the back buffer into a window's own 32-bit surface, as a host does
// where there is no graphics hardware: the pixels that changed since the last
// picture only, converted through a table, in bands of rows for the host to
// hand to the window system. No window system here.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/K_graphics_library.h"

// Rows [y, y + height) and columns [x, x + width) of the surface.
struct host_picture_band_type {
  int x, y, width, height;
};

// Made again at a new size or pixel format; nothing in it is allocated per picture.
struct host_picture_type {
  std::vector<uint32_t> table;  // the surface's pixel for each RGB555 colour (top bit ignored)
  std::vector<uint16_t> shown;  // the back buffer's pixels as last copied, width x height
  int width;                    // of shown; 0: nothing shown yet, the next copy writes everything
  int height;
  std::vector<host_picture_band_type> bands;  // what the last copy changed
};

// The table from the surface's own mapping of 8-bit red, green and blue; forgets what was shown.
using host_picture_map_type = uint32_t (*)(void* context, uint8_t red, uint8_t green, uint8_t blue);
void set_host_picture_format(host_picture_type* picture, host_picture_map_type map, void* context);

// The next copy writes every pixel (the window was uncovered or its surface made anew).
void forget_shown_picture(host_picture_type* picture);

// Copies into the surface (rows of surface_pitch bytes) the pixels of the
// buffer that differ from those last shown, within the smaller of the two
// sizes; picture->bands lists them, each band a run of changed rows spanning
// the columns that changed in any of them. Returns the number of bands.
int copy_changed_pixels(host_picture_type* picture, const K_back_buffer_type& buffer, uint32_t* surface,
                        int surface_pitch, int surface_width, int surface_height);
