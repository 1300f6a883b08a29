// new and run: a pool run without a window, started as the program does or
// continued from a saved pool.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "app/control.h"
#include "batch/params.h"
#include "batch/pictures.h"

void add_new_and_run_commands(CLI::App* app);

// The living swimbots' mean body: parts, mass (length times thickness, summed) and summed part lengths.
struct mean_body_type {
  int living;
  double parts;
  double mass;
  double length;
};
mean_body_type measure_mean_body();

struct pool_run_options_type {
  bool continue_saved_pool = false;  // run rather than new
  SwimmerInitialization kind = SWIMMER_INITIALIZATION_RANDOM;
  bool has_seed = false;
  uint32_t seed = 0;
  uint32_t frames = 0;
  bool has_stream = false;
  uint32_t stream = 0;  // draws skipped at start-up beyond the seed's
  int criterion = 0;    // 0: the pool's own
  std::string stats_csv;
  std::string events;
  std::string bodies_csv;
  std::string out;
  std::string in;
  movie_options_type movie;
  parameter_options_type parameters;  // over the defaults, or over the knobs kept beside --in
};
// Runs it, prints the summary and writes the files asked for; returns the exit code.
int run_pool(const pool_run_options_type& options);
