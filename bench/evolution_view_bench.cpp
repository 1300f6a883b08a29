// Drawing the evolution panel on a 1000 x 1000 window over a 1000-swimbot pool
// that has run with its lineage kept: the phylogeny view (every kept node a
// line and a link), the family tree and the inspector of a swimbot born in
// the run, and the colour river.
#include <benchmark/benchmark.h>

#include "app/control.h"
#include "app/session.h"
#include "bench_pools.h"
#include "observe/phylogeny.h"
#include "sim/swimmers.h"
#include "ui/evolution_panel.h"
#include "ui/trait_charts.h"

namespace {

const K_window_type WINDOW = {1000, 1000};
constexpr int LIVING = 1000;
constexpr int FRAMES = 15000;

// Run once for all the benchmarks: the pool crowded to 1000, run so that lineages branch, and topped
// up to 1000 every 500 frames so that the views see a full pool at the end.
int prepare_pool() {
  static int newest = -1;
  static bool ready = false;
  if (ready) return newest;
  bench_pools::start_random_pool_with(WINDOW, LIVING, 1600.0);
  for (int f = 1; f <= FRAMES; f++) {
    compute();
    if (f % 500 == 0) crowd_pool_with_random_swimbots(LIVING, 1600.0);
  }
  // The living swimbot of the highest generation.
  uint32_t best = 0;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const int node = phylogeny_node_of_slot(s);
    if (node == -1) continue;
    if (newest == -1 || phylogeny_node(node).generation > best) {
      best = phylogeny_node(node).generation;
      newest = s;
    }
  }
  ready = true;
  return newest;
}

void run_view(benchmark::State& state, evolution_view view, int chart) {
  const int selected = prepare_pool();
  open_evolution_panel(view);
  choose_trait_chart(chart);
  set_evolution_panel_context(swimmer_handle_of(selected), get_simulation_time());
  show_evolution_panel();  // the first drawing sizes the row buffer
  for (auto _ : state) show_evolution_panel();
  state.counters["living"] = get_number_of_swimmers();
  state.counters["kept"] = phylogeny_size();
  close_evolution_panel();
}

void BM_PhylogenyView(benchmark::State& state) { run_view(state, EvolutionPhylogeny, 0); }
BENCHMARK(BM_PhylogenyView)->Unit(benchmark::kMicrosecond);

void BM_FamilyTreeView(benchmark::State& state) { run_view(state, EvolutionFamilyTree, 0); }
BENCHMARK(BM_FamilyTreeView)->Unit(benchmark::kMicrosecond);

void BM_InspectorView(benchmark::State& state) { run_view(state, EvolutionInspector, 0); }
BENCHMARK(BM_InspectorView)->Unit(benchmark::kMicrosecond);

void BM_ColourRiverView(benchmark::State& state) { run_view(state, EvolutionTraits, CHART_COLOR_RIVER); }
BENCHMARK(BM_ColourRiverView)->Unit(benchmark::kMicrosecond);

}  // namespace
