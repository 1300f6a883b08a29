// Encoding a 16-bit RGB555 image (such as the back buffer) as PNG.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/K_graphics_library.h"

// Receives the encoded bytes in order, a piece at a time; returns false to
// stop the encoding (a failed write).
using K_png_sink_type = bool (*)(void* context, const uint8_t* data, size_t size);

// How the picture is packed; every setting decodes to the same pixels. The
// fast and smallest settings store an image of at most 256 colours (any
// picture the drawing library makes) as indices into its palette, else as
// full colour like the standard one.
enum K_png_compression : uint8_t {
  K_PNG_STANDARD = 0,  // full colour, the library's own choices: the bytes pictures have always had
  K_PNG_FAST = 1,      // several times faster than standard, and a third smaller on pictures of the scene
  K_PNG_SMALLEST = 2,  // a tenth to a fifth fewer bytes than fast, many times slower
};

// Encodes the image as 8-bit RGB, each pixel repeated scale x scale times
// (scale 1 to 16), into the sink. False when the image is empty, the scale out
// of range or the sink refused a piece; the sink then holds part of a picture.
bool K_encode_png(const K_back_buffer_type& image, int scale, K_png_sink_type sink, void* context,
                  K_png_compression compression = K_PNG_STANDARD);

// Writes the encoding straight to a file. Returns false when the image is
// empty or the file can't be written; a partly written file is removed.
bool K_write_png_file(const char* file_name, const K_back_buffer_type& image, int scale);

// The current back buffer at its own size.
bool K_write_back_buffer_png(const char* file_name);
