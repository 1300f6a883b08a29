// The population graph inside the graph panel: swimbots in white and food
// bits in green over the last 1000 samples, on a scale marked at 500 and
// 1000, with a drop shadow, a vertical caption, a time axis and readouts of
// the newest sample. Drawn in interface space (window fractions) under the
// projection the interface set on the next level of the view stack.
#pragma once

#include <cstddef>
#include <cstdint>

#include "observe/stats.h"

// Draws the graph in the given panel rectangle (interface space).
void display_statistics_in_panel(const statistics_type& statistics, float left, float bottom, float right,
                                 float top);
// The graph in the panel the caller names, while the statistics say the panel has fully opened.
void show_statistics(float left, float bottom, float right, float top);

// The time axis spans the last 100000 frames: "0" to " 100000" until then,
// else time - 100000 to time.
constexpr size_t STATS_LABEL_BYTES = 100;
void format_time_axis(uint32_t time, char (&left_label)[STATS_LABEL_BYTES], char (&right_label)[STATS_LABEL_BYTES]);
