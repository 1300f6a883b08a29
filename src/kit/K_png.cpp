// PNG output through libpng. Invariant: the file is either written whole or
// removed; libpng's error jumps never cross an object with a destructor.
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

// Everything libpng may jump out of; plain data only.
bool write_rows(FILE* file, const K_back_buffer_type& image, int scale, uint8_t* row) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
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
  png_init_io(png, file);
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

}  // namespace

bool K_write_png_file(const char* file_name, const K_back_buffer_type& image, int scale) {
  if (image.pixels == nullptr || image.width <= 0 || image.height <= 0) return false;
  if (scale < 1 || scale > MAX_SCALE) return false;
  std::vector<uint8_t> row(static_cast<size_t>(image.width) * scale * 3);
  FILE* file = std::fopen(file_name, "wb");
  if (file == nullptr) return false;
  bool ok = write_rows(file, image, scale, row.data());
  if (std::fclose(file) != 0) ok = false;
  if (!ok) std::remove(file_name);
  return ok;
}

bool K_write_back_buffer_png(const char* file_name) { return K_write_png_file(file_name, K_get_back_buffer(), 1); }
