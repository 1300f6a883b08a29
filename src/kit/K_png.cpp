// PNG output through libpng, into a caller's sink. Invariant: libpng's error
// jumps never cross an object with a destructor; a file written here is either
// whole or removed.
#include "kit/K_png.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int MAX_SCALE = 16;

uint8_t expand_five_bits(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

void fill_row(const K_back_buffer_type& image, int source_row, int scale, uint8_t* row) {
  const uint16_t* source = image.pixels + static_cast<size_t>(source_row) * (image.pitch / 2);
  uint8_t* out = row;
  for (int x = 0; x < image.width; x++) {
    const uint16_t p = source[x];
    const uint8_t r = expand_five_bits((p >> 10) & 0x1F);
    const uint8_t g = expand_five_bits((p >> 5) & 0x1F);
    const uint8_t b = expand_five_bits(p & 0x1F);
    for (int i = 0; i < scale; i++) {
      *out++ = r;
      *out++ = g;
      *out++ = b;
    }
  }
}

struct sink_state_type {
  K_png_sink_type sink;
  void* context;
};

void write_to_sink(png_structp png, png_bytep data, png_size_t size) {
  const sink_state_type* state = static_cast<const sink_state_type*>(png_get_io_ptr(png));
  if (!state->sink(state->context, data, size)) png_error(png, "the picture's bytes could not be written");
}

void flush_nothing(png_structp) {}

// The caller tells what failed; libpng's own words would only repeat it.
[[noreturn]] void quiet_error(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quiet_warning(png_structp, png_const_charp) {}

// The image's colours in order of first appearance, when it has at most 256
// (every picture the drawing library makes: it draws with 256 pens). A pixel's
// top bit is not part of its colour.
constexpr int NO_INDEX = -1;
constexpr int NUM_FIVE_BIT_COLORS = 1 << 15;
struct palette_type {
  int count;
  png_color color[256];
  int16_t index[NUM_FIVE_BIT_COLORS];  // NO_INDEX for a colour the image does not have
};

bool find_palette(const K_back_buffer_type& image, palette_type* palette) {
  palette->count = 0;
  std::fill(palette->index, palette->index + NUM_FIVE_BIT_COLORS, NO_INDEX);
  for (int y = 0; y < image.height; y++) {
    const uint16_t* source = image.pixels + static_cast<size_t>(y) * (image.pitch / 2);
    for (int x = 0; x < image.width; x++) {
      const int key = source[x] & 0x7FFF;
      if (palette->index[key] != NO_INDEX) continue;
      if (palette->count == 256) return false;
      palette->index[key] = static_cast<int16_t>(palette->count);
      palette->color[palette->count] = {expand_five_bits(key >> 10), expand_five_bits((key >> 5) & 0x1F),
                                        expand_five_bits(key & 0x1F)};
      palette->count++;
    }
  }
  return true;
}

void fill_index_row(const K_back_buffer_type& image, const palette_type& palette, int source_row, int scale,
                    uint8_t* row) {
  const uint16_t* source = image.pixels + static_cast<size_t>(source_row) * (image.pitch / 2);
  uint8_t* out = row;
  for (int x = 0; x < image.width; x++) {
    const uint8_t index = static_cast<uint8_t>(palette.index[source[x] & 0x7FFF]);
    for (int i = 0; i < scale; i++) *out++ = index;
  }
}

// Pictures of the scene are large areas of one colour: indices unfiltered
// compress best, and the least effort zlib offers, looking for runs alone,
// is as fast as its plain least effort and a quarter smaller on them.
void set_compression(png_structp png, K_png_compression compression) {
  switch (compression) {
    case K_PNG_STANDARD:
      break;
    case K_PNG_FAST:
      png_set_compression_level(png, 1);
      png_set_compression_strategy(png, Z_RLE);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      break;
    case K_PNG_SMALLEST:
      png_set_compression_level(png, 9);
      png_set_compression_mem_level(png, 9);
      png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
      break;
  }
}

// Everything libpng may jump out of; plain data only. A palette (nullptr:
// none) makes the picture one byte per pixel, an index into it.
bool write_rows(sink_state_type* state, const K_back_buffer_type& image, int scale, K_png_compression compression,
                const palette_type* palette, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quiet_error, quiet_warning);
  if (png == nullptr) return false;
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, state, write_to_sink, flush_nothing);
  set_compression(png, compression);
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * scale), static_cast<png_uint_32>(image.height * scale),
               8, palette != nullptr ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (palette != nullptr) png_set_PLTE(png, info, palette->color, palette->count);
  png_write_info(png, info);
  for (int y = 0; y < image.height; y++) {
    if (palette != nullptr) {
      fill_index_row(image, *palette, y, scale, row);
    } else {
      fill_row(image, y, scale, row);
    }
    for (int i = 0; i < scale; i++) png_write_row(png, row);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_to_file(void* context, const uint8_t* data, size_t size) {
  return std::fwrite(data, 1, size, static_cast<FILE*>(context)) == size;
}

}  // namespace

bool K_encode_png(const K_back_buffer_type& image, int scale, K_png_sink_type sink, void* context,
                  K_png_compression compression) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
  if (scale < 1 || scale > MAX_SCALE || sink == nullptr) return false;
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * scale * 3);
  sink_state_type state = {sink, context};
  // The standard setting keeps the bytes pictures have always had: full colour.
  std::unique_ptr<palette_type> palette;
  if (compression != K_PNG_STANDARD) {
    palette.reset(new palette_type);  // left uncleared: find_palette sets what it reads
    if (!find_palette(image, palette.get())) palette.reset();
  }
  return write_rows(&state, image, scale, compression, palette.get(), row.data());
}

bool K_write_png_file(const char* file_name, const K_back_buffer_type& image, int scale) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
  if (scale < 1 || scale > MAX_SCALE) return false;
  FILE* file = std::fopen(file_name, "wb");
  if (file == nullptr) return false;
  bool ok = K_encode_png(image, scale, write_to_file, file);
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(file_name);
  return ok;
}

bool K_write_back_buffer_png(const char* file_name) { return K_write_png_file(file_name, K_get_back_buffer(), 1); }
