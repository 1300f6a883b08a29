// Writing a 16-bit RGB555 image (such as the back buffer) to a PNG file.
#pragma once

#include "kit/K_graphics_library.h"

// Writes the image as 8-bit RGB, each pixel repeated scale x scale times
// (scale 1 to 16). Returns false when the image is empty or the file can't
// be written; a partly written file is removed.
bool K_write_png_file(const char* file_name, const K_back_buffer_type& image, int scale);

// The current back buffer at its own size.
bool K_write_back_buffer_png(const char* file_name);
