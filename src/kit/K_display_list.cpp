// The display list. Invariants: `used` never exceeds the storage's size; each
// command starts with its header pair, whose x holds the kind in its low byte
// and a polygon's point count above it, and whose y holds the pixel (or the
// fill in its low half and the outline in its high half); the points follow.
#include "kit/K_display_list.h"

#include <algorithm>

#include "kit/K_assert.h"

namespace {

enum command_kind : int32_t {
  COMMAND_LINE = 1,            // {from}, {to}
  COMMAND_FILL_RECTANGLE = 2,  // {corner}, {corner}
  COMMAND_ELLIPSE = 3,         // {left, top}, {right, bottom}
  COMMAND_POLYGON = 4,         // n points
};

constexpr size_t FIRST_STORAGE_PAIRS = 1 << 14;

int32_t two_pixels(uint16_t low, uint16_t high) {
  return static_cast<int32_t>(static_cast<uint32_t>(low) | (static_cast<uint32_t>(high) << 16));
}
uint16_t low_pixel(int32_t word) { return static_cast<uint16_t>(static_cast<uint32_t>(word) & 0xFFFFu); }
uint16_t high_pixel(int32_t word) { return static_cast<uint16_t>(static_cast<uint32_t>(word) >> 16); }

// Room for a command of `pairs` pairs (header included); returns where it goes.
K_raster_point_type* append(K_display_list_type* list, size_t pairs) {
  if (list->used + pairs > list->storage.size()) {
    list->storage.resize(std::max({list->storage.size() * 2, list->used + pairs, FIRST_STORAGE_PAIRS}));
  }
  K_raster_point_type* command = list->storage.data() + list->used;
  list->used += pairs;
  list->commands += 1;
  return command;
}

}  // namespace

void K_clear_display_list(K_display_list_type* list) {
  list->used = 0;
  list->commands = 0;
}

void K_record_line(K_display_list_type* list, int x0, int y0, int x1, int y1, uint16_t pixel) {
  K_raster_point_type* c = append(list, 3);
  c[0] = {COMMAND_LINE, pixel};
  c[1] = {x0, y0};
  c[2] = {x1, y1};
}

void K_record_fill_rectangle(K_display_list_type* list, int x1, int y1, int x2, int y2, uint16_t pixel) {
  K_raster_point_type* c = append(list, 3);
  c[0] = {COMMAND_FILL_RECTANGLE, pixel};
  c[1] = {x1, y1};
  c[2] = {x2, y2};
}

void K_record_ellipse(K_display_list_type* list, int left, int top, int right, int bottom, uint16_t fill,
                      uint16_t outline) {
  K_raster_point_type* c = append(list, 3);
  c[0] = {COMMAND_ELLIPSE, two_pixels(fill, outline)};
  c[1] = {left, top};
  c[2] = {right, bottom};
}

void K_record_polygon(K_display_list_type* list, const K_raster_point_type* points, int n, uint16_t fill,
                      uint16_t outline) {
  if (n <= 0) return;  // the raster layer draws nothing either
  n = std::min(n, K_RASTER_MAX_POLYGON_POINTS);
  K_raster_point_type* c = append(list, 1 + static_cast<size_t>(n));
  c[0] = {COMMAND_POLYGON | (n << 8), two_pixels(fill, outline)};
  std::copy(points, points + n, c + 1);
}

void K_replay_display_list(const K_display_list_type& list, const K_raster_image_type& image) {
  const K_raster_point_type* c = list.storage.data();
  const K_raster_point_type* const end = c + list.used;
  while (c < end) {
    const int32_t kind = c[0].x & 0xFF;
    const int32_t colours = c[0].y;
    switch (kind) {
      case COMMAND_LINE:
        K_raster_line(image, c[1].x, c[1].y, c[2].x, c[2].y, low_pixel(colours));
        c += 3;
        break;
      case COMMAND_FILL_RECTANGLE:
        K_raster_fill_rectangle(image, c[1].x, c[1].y, c[2].x, c[2].y, low_pixel(colours));
        c += 3;
        break;
      case COMMAND_ELLIPSE:
        K_raster_ellipse(image, c[1].x, c[1].y, c[2].x, c[2].y, low_pixel(colours), high_pixel(colours));
        c += 3;
        break;
      case COMMAND_POLYGON: {
        const int n = c[0].x >> 8;
        K_raster_polygon(image, c + 1, n, low_pixel(colours), high_pixel(colours));
        c += 1 + n;
        break;
      }
      default:
        K_ASSERT_TEXT(false, "a display list command of a known kind");
        return;
    }
  }
}
