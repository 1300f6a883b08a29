// A picture kept as the raster layer's calls instead of pixels: each command is
// one K_raster call with its pixel coordinates and colours already worked out,
// so replaying the list onto an image writes exactly the pixels the calls would
// have written, in the same order, and reads nothing else. The storage only
// grows: once a list has held the largest picture, recording allocates nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/K_raster.h"

// Every command is a header pair {kind, colours} followed by its points.
struct K_display_list_type {
  std::vector<K_raster_point_type> storage;  // grown on demand, never shrunk
  size_t used;                                // pairs of the commands recorded since the last clear
  int commands;                               // commands recorded since the last clear
};

void K_clear_display_list(K_display_list_type* list);  // no commands; the storage stays

// The same arguments as the raster layer's calls of the same names.
void K_record_line(K_display_list_type* list, int x0, int y0, int x1, int y1, uint16_t pixel);
void K_record_fill_rectangle(K_display_list_type* list, int x1, int y1, int x2, int y2, uint16_t pixel);
void K_record_ellipse(K_display_list_type* list, int left, int top, int right, int bottom, uint16_t fill,
                      uint16_t outline);
// n is kept to what K_raster_polygon draws: nothing below 1, at most K_RASTER_MAX_POLYGON_POINTS.
void K_record_polygon(K_display_list_type* list, const K_raster_point_type* points, int n, uint16_t fill,
                      uint16_t outline);

// Makes the raster calls the list holds, in order, on image.
void K_replay_display_list(const K_display_list_type& list, const K_raster_image_type& image);
