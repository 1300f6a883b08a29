// Population statistics.
//
// Invariants: counter lies in 0..999; samples occupy entries 1..counter until
// the series first fill, then 0..999 oldest first. Right after a sample the
// pool's energy, the food's and the swimbots' sum to the knob total_energy (the difference
// measured at the sample is poured into, or taken from, the pool).
#include "observe/stats.h"

#include "kit/K_assert.h"
#include "sim/food.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

constexpr int LAST_SAMPLE = MAX_STATISTICS_SAMPLES - 1;

// The pool's statistics, as a pool file holds them: a new pool (initialize_statistics) restarts
// the counter and the clock; a pool file replaces the record.
statistics_type statistics = {};

// What lives for the whole run: the query the interface installs, kept across starts.
struct statistics_run_state {
  statistics_graph_panel_query_type graph_panel_query;
};

statistics_run_state run = {nullptr};

int interface_shows_graph_panel() { return run.graph_panel_query != nullptr ? run.graph_panel_query() : 0; }

template <typename T>
void scroll_series(T (&series)[MAX_STATISTICS_SAMPLES]) {
  for (int i = 0; i < LAST_SAMPLE; i++) series[i] = series[i + 1];
}

void scroll_all_series() {
  scroll_series(statistics.food_count);
  scroll_series(statistics.swimmer_count);
  scroll_series(statistics.energy_efficiency);
  scroll_series(statistics.food_energy);
  scroll_series(statistics.birth_rate);
  scroll_series(statistics.swimmer_energy);
  scroll_series(statistics.pond_energy);
  scroll_series(statistics.total_energy);
}

template <typename T>
void copy_series(T (&to)[MAX_STATISTICS_SAMPLES], const T (&from)[MAX_STATISTICS_SAMPLES]) {
  for (int i = 0; i < MAX_STATISTICS_SAMPLES; i++) to[i] = from[i];
}

void copy_saved_fields(statistics_type* to, const statistics_type& from) {
  to->mate_preference_status = from.mate_preference_status;
  to->time = from.time;
  to->counter = from.counter;
  copy_series(to->food_count, from.food_count);
  copy_series(to->swimmer_count, from.swimmer_count);
  copy_series(to->energy_efficiency, from.energy_efficiency);
  copy_series(to->food_energy, from.food_energy);
  copy_series(to->birth_rate, from.birth_rate);
  copy_series(to->swimmer_energy, from.swimmer_energy);
  copy_series(to->pond_energy, from.pond_energy);
  copy_series(to->total_energy, from.total_energy);
}

}  // namespace

void set_statistics_graph_panel_query(statistics_graph_panel_query_type query) { run.graph_panel_query = query; }

void initialize_statistics(uint32_t Time) {
  statistics.graphics = 0;
  statistics.counter = 0;
  statistics.time = Time;
  statistics.mate_preference_status = get_attraction_criterion();
}

void compute_statistics(uint32_t Time) {
  statistics.graphics = interface_shows_graph_panel() != 0 ? 1 : 0;
  if (Time % STATISTICS_SAMPLE_PERIOD != 0) return;
  statistics.time = Time;
  if (statistics.counter < LAST_SAMPLE) {
    statistics.counter += 1;
  } else {
    scroll_all_series();
  }
  const int c = statistics.counter;
  const int swimmers = get_number_of_swimmers();
  statistics.food_count[c] = number_of_food_bits();
  statistics.swimmer_count[c] = swimmers;
  statistics.swimmer_energy[c] = measure_swimmer_energy();
  // With nobody alive the averages have nothing to divide by: store 0 so the
  // series (and the pool file) stay finite.
  statistics.energy_efficiency[c] = swimmers > 0 ? get_average_energy_efficiency() : 0.0f;
  statistics.birth_rate[c] = swimmers > 0 ? get_average_num_offspring() : 0.0f;
  statistics.pond_energy[c] = pond_energy_level();
  const parameters_type& knobs = pool_parameters();
  statistics.food_energy[c] = static_cast<float>(statistics.food_count[c]) * static_cast<float>(knobs.food_bit_energy);
  statistics.total_energy[c] = statistics.pond_energy[c] + statistics.food_energy[c] + statistics.swimmer_energy[c];
  add_to_pond_energy_level(static_cast<float>(knobs.total_energy) - statistics.total_energy[c]);
}

void get_stats_data_for_saving_file(statistics_type* stats_data) { copy_saved_fields(stats_data, statistics); }

const statistics_type& statistics_record() { return statistics; }

void set_stats_data(const statistics_type& stats_data) {
  K_ASSERT(stats_data.counter >= 0 && stats_data.counter < MAX_STATISTICS_SAMPLES);
  copy_saved_fields(&statistics, stats_data);
}
