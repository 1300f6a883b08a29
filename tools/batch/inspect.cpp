// inspect: what a pool file holds, or why it is refused.
#include <cinttypes>
#include <cstdio>

#include "batch/batch.h"
#include "io/save_load.h"
#include "sim/food.h"

namespace {

std::string inspected_file;

// Large: static rather than on the stack.
pool_file_contents_type inspected_pool;

const char* criterion_name(int criterion) {
  static const char* const names[] = {"none",  "normal",         "similar colour", "big",   "hyper", "long",
                                      "straight", "opposite colour", "small",       "still", "short", "crooked"};
  return criterion >= 0 && criterion < 12 ? names[criterion] : "unknown";
}

void print_wall(const char* label, const pond_obstacle_type& wall) {
  std::printf("%-19s %s, left %.1f right %.1f bottom %.1f top %.1f\n", label,
              wall.vertical ? "vertical" : "horizontal", wall.left, wall.right, wall.bottom, wall.top);
}

int inspect(const char* name) {
  file_report_type report = {};
  const bool loadable = inspect_pool_file(name, &inspected_pool, &report);
  if (!loadable) {
    std::printf("file:               %s\n", name);
    if (report.status == PoolFileWrongVersion) std::printf("version:            %" PRId32 "\n", report.version);
    std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", name, report.reason);
    return EXIT_REFUSED;
  }
  const pool_file_contents_type& pool = inspected_pool;
  double swimmer_energy = 0.0;
  for (int s = 0; s < pool.num_swimmers; s++) swimmer_energy += pool.swimmer[s].energy;
  const double food_energy = static_cast<double>(pool.num_food_bits) * FOOD_BIT_ENERGY;
  std::printf("file:               %s\n", name);
  std::printf("version:            %" PRId32 "\n", pool.version);
  std::printf("simulation time:    %" PRIu32 "\n", pool.time);
  std::printf("criterion:          %" PRId32 " (%s)\n", pool.attraction_criterion,
              criterion_name(pool.attraction_criterion));
  std::printf("living swimbots:    %" PRId32 "\n", pool.num_swimmers);
  std::printf("food bits:          %" PRId32 "\n", pool.num_food_bits);
  std::printf("energy:             %.3f (pool %.3f + food %.3f + swimbots %.3f)\n",
              pool.pond.energy_level + food_energy + swimmer_energy, static_cast<double>(pool.pond.energy_level),
              food_energy, swimmer_energy);
  print_wall("wall 1:", pool.pond.obstacle_1);
  print_wall("wall 2:", pool.pond.obstacle_2);
  std::printf("statistics counter: %d\n", pool.statistics.counter);
  return EXIT_DONE;
}

}  // namespace

void add_inspect_command(CLI::App* app) {
  CLI::App* command = app->add_subcommand("inspect", "Prints what a pool file holds, or why it is refused (exit 1).");
  command->add_option("file", inspected_file, "The pool file.")->required()->type_name("FILE");
  command->callback([] { choose_command([] { return inspect(inspected_file.c_str()); }); });
}
