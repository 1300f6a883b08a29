// Frames allocate nothing: every operator new of the process is counted while a
// full pool runs and is drawn. It replaces the global operator new, so it is a
// program of its own rather than one of the unit tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "app/control.h"
#include "app/session.h"
#include "app/time_controls.h"
#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"
#include "observe/lineage.h"
#include "observe/phylogeny.h"
#include "sim/swimmers.h"
#include "ui/evolution_panel.h"
#include "ui/trait_charts.h"
#include "test_pools.h"

namespace {

bool counting = false;
long allocations = 0;

void* counted_allocation(std::size_t size, std::size_t alignment) {
  if (counting) allocations += 1;
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size)
                                                   : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (p == nullptr) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size, 0); }
void* operator new[](std::size_t size) { return counted_allocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) { return counted_allocation(size, static_cast<std::size_t>(a)); }
void* operator new[](std::size_t size, std::align_val_t a) { return counted_allocation(size, static_cast<std::size_t>(a)); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace {

TEST(FrameAllocation, AFullPoolRunsAndIsDrawnWithoutAllocating) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, 1234, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  test_pools::fill_swimmers(MAX_SWIMMERS, test_pools::random_dna_with_parts(11));
  ASSERT_EQ(get_number_of_swimmers(), MAX_SWIMMERS);
  ASSERT_TRUE(phylogeny_tracking());  // the pool's phylogeny and trait series are kept in the counted frames too
  FILE* events = std::tmpfile();
  ASSERT_NE(events, nullptr);
  start_lineage(events);

  // A first frame may set up what lasts (the debug file's buffer, the stream's); then none.
  for (int frame = 0; frame < 5; frame++) {
    compute();
    record_lineage_events(static_cast<uint32_t>(frame));
    show_graphics(window);
  }
  counting = true;
  for (int frame = 0; frame < 100; frame++) {
    compute();
    record_lineage_events(static_cast<uint32_t>(frame));
    show_graphics(window);
  }
  counting = false;

  stop_lineage();
  std::fclose(events);
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(get_number_of_swimmers(), MAX_SWIMMERS / 2);  // the frames ran a full pool
}

// A clock for the turns below: every reading is a millisecond later, and a wait passes as asked.
uint32_t fake_clock = 0;
uint32_t fake_tick() { return fake_clock += 1; }
void fake_wait(uint32_t milliseconds) { fake_clock += milliseconds; }

// The window's fast turns over a full pool, at x8 and at max: the picture is
// recorded, the worker computes the frames while the recording is replayed and
// presented. Once the worker and the display list exist, none allocates.
TEST(FrameAllocation, FastTurnsBesideThePictureRunWithoutAllocating) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, 1234, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  test_pools::fill_swimmers(MAX_SWIMMERS, test_pools::random_dna_with_parts(11));
  const K_host_services_type previous = K_install_host_services({fake_tick, fake_wait, nullptr, nullptr, nullptr});
  for (int level = 0; level < 3; level++) double_speed();  // x8
  allocations = 0;
  for (int turn = 0; turn < 5; turn++) run_turn(window);
  for (int level = 3; level < SPEED_LEVEL_MAX; level++) double_speed();
  for (int turn = 0; turn < 5; turn++) run_turn(window);
  counting = true;
  for (int turn = 0; turn < 20; turn++) run_turn(window);
  for (int level = SPEED_LEVEL_MAX; level > 3; level--) halve_speed();
  for (int turn = 0; turn < 20; turn++) run_turn(window);
  counting = false;
  K_install_host_services(previous);
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(get_simulation_time(), 20u * 8 + 20);
}

// The evolution panel drawn over a full pool, each view and chart in turn: after a first drawing of
// each has sized what lasts, none allocates.
TEST(FrameAllocation, TheEvolutionPanelDrawsEveryViewWithoutAllocating) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, 1234, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  test_pools::fill_swimmers(MAX_SWIMMERS, test_pools::random_dna_with_parts(11));
  select_swimmer(0);
  allocations = 0;
  struct shown_type {
    evolution_view view;
    int chart;
  };
  const shown_type shown[] = {{EvolutionInspector, 0},        {EvolutionFamilyTree, 0}, {EvolutionPhylogeny, 0},
                              {EvolutionTraits, 0},           {EvolutionTraits, 2},     {EvolutionTraits, CHART_COLOR_RIVER}};
  auto frame = [&](int f) {
    compute();
    const shown_type& s = shown[f % 6];
    open_evolution_panel(s.view);
    choose_trait_chart(s.chart);
    show_graphics(window);
  };
  for (int f = 0; f < 12; f++) frame(f);
  counting = true;
  for (int f = 0; f < 120; f++) frame(f);
  counting = false;
  close_evolution_panel();
  EXPECT_EQ(allocations, 0);
}

}  // namespace
