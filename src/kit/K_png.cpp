// PNG output through libpng, into a caller's sink. Invariant: libpng's error
// jumps never cross an object with a destructor; a file written here is either
// whole or removed.
#include "kit/K_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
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

// Everything libpng may jump out of; plain data only.
bool write_rows(sink_state_type* state, const K_back_buffer_type& image, int scale, uint8_t* row) {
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
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width * scale), static_cast<png_uint_32>(image.height * scale),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < image.height; y++) {
    fill_row(image, y, scale, row);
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

bool K_encode_png(const K_back_buffer_type& image, int scale, K_png_sink_type sink, void* context) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
  if (scale < 1 || scale > MAX_SCALE || sink == nullptr) return false;
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * scale * 3);
  sink_state_type state = {sink, context};
  return write_rows(&state, image, scale, row.data());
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
