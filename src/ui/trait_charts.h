// Trait charts: the pool's trait series over time. For parts per body, body
// length, swimming speed and offspring per swimbot, the mean as a line over a
// band from the 10th to the 90th percentile; and a colour river, the share of
// each body colour stacked from bottom to top.
#pragma once

#include "observe/trait_series.h"
#include "ui/evolution_layout.h"

constexpr int CHART_COLOR_RIVER = NUM_TRAITS;  // after the four traits
constexpr int NUM_TRAIT_CHARTS = NUM_TRAITS + 1;

const char* trait_chart_label(int chart);  // the chooser's label

// Draws chart `chart` of `series` inside `area`.
void show_trait_chart(const ui_box_type& area, const trait_series_type& series, int chart);
