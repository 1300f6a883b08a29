// Encoding a 16-bit RGB555 image (such as the back buffer) as PNG.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/K_graphics_library.h"

// Receives the encoded bytes in order, a piece at a time; returns false to
// stop the encoding (a failed write).
using K_png_sink_type = bool (*)(void* context, const uint8_t* data, size_t size);

// Encodes the image as 8-bit RGB, each pixel repeated scale x scale times
// (scale 1 to 16), into the sink. False when the image is empty, the scale out
// of range or the sink refused a piece; the sink then holds part of a picture.
bool K_encode_png(const K_back_buffer_type& image, int scale, K_png_sink_type sink, void* context);

// Writes the encoding straight to a file. Returns false when the image is
// empty or the file can't be written; a partly written file is removed.
bool K_write_png_file(const char* file_name, const K_back_buffer_type& image, int scale);

// The current back buffer at its own size.
bool K_write_back_buffer_png(const char* file_name);
