// The window surface's copy of the back buffer. Invariant: after a copy, the
// surface's pixels within the shared size are the table's conversion of the
// buffer's, and `shown` equals the buffer there; vectors grow only when the
// size changes.
#include "app/host_picture.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int NUM_COLORS = 1 << 15;

// Repeating the top three bits at the bottom stretches the range to both ends: 0 stays 0, 16
// becomes 132 and 31 becomes 255, where a plain shift would stop at 248.
uint8_t expand_five_bits(int v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

void convert(const host_picture_type& picture, const uint16_t* from, int count, uint32_t* to) {
  const uint32_t* table = picture.table.data();
  for (int i = 0; i < count; i++) to[i] = table[from[i] & 0x7FFF];
}

}  // namespace

void set_host_picture_format(host_picture_type* picture, host_picture_map_type map, void* context) {
  picture->table.resize(NUM_COLORS);
  for (int c = 0; c < NUM_COLORS; c++) {
    picture->table[c] = map(context, expand_five_bits(c >> 10), expand_five_bits((c >> 5) & 0x1F),
                            expand_five_bits(c & 0x1F));
  }
  // The surface still holds pixels converted with the old table, so even unchanged buffer pixels
  // have to be written again.
  forget_shown_picture(picture);
}

void forget_shown_picture(host_picture_type* picture) {
  picture->width = 0;
  picture->height = 0;
}

int copy_changed_pixels(host_picture_type* picture, const K_back_buffer_type& buffer, uint32_t* surface,
                        int surface_pitch, int surface_width, int surface_height) {
  // Cleared ahead of the checks, so a call that returns 0 leaves no bands of an earlier copy
  // behind.
  picture->bands.clear();
  if (buffer.pixels == nullptr || surface == nullptr || picture->table.size() != NUM_COLORS) return 0;
  const int width = std::min(buffer.width, surface_width);
  const int height = std::min(buffer.height, surface_height);
  if (width <= 0 || height <= 0) return 0;
  // After forget_shown_picture the stored width is 0, which cannot equal a width that passed the
  // check above, so every row is written whole.
  const bool everything = picture->width != width || picture->height != height;
  if (everything) {
    picture->shown.resize(static_cast<size_t>(width) * height);
    picture->bands.reserve(static_cast<size_t>(height));
    picture->width = width;
    picture->height = height;
  }
  host_picture_band_type band = {0, 0, 0, 0};
  for (int y = 0; y < height; y++) {
    const uint16_t* row = buffer.pixels + static_cast<size_t>(y) * (buffer.pitch / 2);
    uint16_t* shown = picture->shown.data() + static_cast<size_t>(y) * width;
    int first = 0;
    int end = width;
    if (!everything) {
      // An equal row leaves the open band as it is. Past this test some pixel differs, and that
      // pixel is what stops the scan from the right, which has no bound of its own.
      if (std::memcmp(row, shown, static_cast<size_t>(width) * sizeof(uint16_t)) == 0) continue;
      while (first < width && row[first] == shown[first]) first++;
      while (row[end - 1] == shown[end - 1]) end--;
    }
    if (first < end) {
      std::memcpy(shown + first, row + first, static_cast<size_t>(end - first) * sizeof(uint16_t));
      uint32_t* to = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(surface) + static_cast<size_t>(y) * surface_pitch);
      convert(*picture, row + first, end - first, to + first);
      // Only a row directly below the band extends it. Columns [10, 15) joined by [8, 12) become x
      // 8, width 7; the old right edge must be taken before x moves.
      if (band.height > 0 && band.y + band.height == y) {
        const int band_end = std::max(band.x + band.width, end);
        band.x = std::min(band.x, first);
        band.width = band_end - band.x;
        band.height++;
      } else {
        if (band.height > 0) picture->bands.push_back(band);
        band = {first, y, end - first, 1};
      }
    }
  }
  if (band.height > 0) picture->bands.push_back(band);
  return static_cast<int>(picture->bands.size());
}
