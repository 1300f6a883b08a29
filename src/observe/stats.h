// Population statistics: a sample of the pool every 100 frames, the last 1000
// samples of eight series, and the closing of the energy budget at 35000.
#pragma once

#include <cstdint>

#include "kit/K_vector_tools.h"

constexpr int MAX_STATISTICS_SAMPLES = 1000;       // entries per series
constexpr uint32_t STATISTICS_SAMPLE_PERIOD = 100;  // frames
constexpr float TOTAL_SYSTEM_ENERGY = 35000.0f;     // by default (the knob total_energy): pool + food + swimbots after each sample

// Samples sit in entries 1..counter until the series first fill, then in
// 0..999 oldest first. The pool file stores the record field by field;
// frame and margin carry nothing and are written as zeros.
struct statistics_type {
  int graphics;                // 1 while the graph panel is showing
  int mate_preference_status;  // attraction criterion when the statistics were started
  rectangle_type frame;        // unused
  uint32_t time;               // simulation time of the newest sample, frames
  int counter;                 // entry of the newest sample, 0 to 999; 0: none yet
  int food_count[MAX_STATISTICS_SAMPLES];
  int swimmer_count[MAX_STATISTICS_SAMPLES];
  float energy_efficiency[MAX_STATISTICS_SAMPLES];  // mean over live swimbots
  float food_energy[MAX_STATISTICS_SAMPLES];        // food bits * 50
  float birth_rate[MAX_STATISTICS_SAMPLES];         // mean offspring per live swimbot
  float swimmer_energy[MAX_STATISTICS_SAMPLES];
  float pond_energy[MAX_STATISTICS_SAMPLES];        // before the budget correction
  float total_energy[MAX_STATISTICS_SAMPLES];       // pond + food + swimmer energy
  float margin;                // unused
};

// Whether the graph panel is fully open (1) or not (0). The interface, a layer
// above, installs its query at start-up; nullptr (the default) counts the panel
// as closed, as in the headless runner.
using statistics_graph_panel_query_type = int (*)();
void set_statistics_graph_panel_query(statistics_graph_panel_query_type query);

// Restarts sampling at counter 0 without clearing the series.
void initialize_statistics(uint32_t Time);
// Once per frame after the food, with the already advanced time.
void compute_statistics(uint32_t Time);

// Copy mate_preference_status, time, counter and the eight series out and in;
// the other fields of the given record are left untouched.
void get_stats_data_for_saving_file(statistics_type* stats_data);
void set_stats_data(const statistics_type& stats_data);
// The record in place, for drawing the graph.
const statistics_type& statistics_record();
