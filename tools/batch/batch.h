// The headless runner's shared pieces. Each subcommand adds itself to the
// command line in its own function (add_*_command) and, once its arguments are
// parsed and checked, hands main the work to run with choose_command.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <functional>
#include <string>

#include "app/control.h"
#include "kit/K_graphics_library.h"

constexpr int EXIT_DONE = 0;
constexpr int EXIT_REFUSED = 1;        // a file was refused or could not be written
constexpr int EXIT_BAD_ARGUMENTS = 2;  // also every CLI::ParseError

// The work of the chosen subcommand; returns the exit code.
using batch_command_type = std::function<int()>;

// Called from a subcommand's callback: main runs `command` after parsing.
void choose_command(batch_command_type command);

// Rejects the command line with this message (exit 2, with the hint to --help).
[[noreturn]] void reject_arguments(const std::string& message);

// --name N, a whole number 0 to 4294967295 without sign or blanks. *given (may
// be nullptr) is set when the option appears.
CLI::Option* add_count_option(CLI::App* command, const std::string& name, uint32_t* value, bool* given,
                              const std::string& help);
// --name VALUE, a non-empty text such as a file name.
CLI::Option* add_text_option(CLI::App* command, const std::string& name, std::string* value,
                             const std::string& help);

// The eleven mate criteria by their button names in lower case ("normal", "similar-color", ...):
// the criterion's value, or 0 for an unknown name; and the name of a value (1 to 11, else "none").
int criterion_from_name(const std::string& name);
const char* criterion_short_name(int criterion);
// --name CRITERION, one of the eleven names.
CLI::Option* add_criterion_option(CLI::App* command, const std::string& name, int* value, const std::string& help);


// The living swimbots' mean body: parts, mass (length times thickness, summed) and summed part lengths.
struct mean_body_type {
  int living;
  double parts;
  double mass;
  double length;
};
mean_body_type measure_mean_body();

// The subcommands.
void add_new_and_run_commands(CLI::App* app);
void add_inspect_command(CLI::App* app);
void add_sweep_command(CLI::App* app);
void add_snapshot_command(CLI::App* app);

// Pictures of the scene (pictures.cpp).
bool parse_picture_size(const std::string& text, K_window_type* size);  // "WxH", each 1 to 4096
CLI::Option* add_size_option(CLI::App* command, K_window_type* size, const std::string& help);

// Filming a run: a picture of the scene every `every` frames into `folder`.
struct movie_options_type {
  std::string folder;  // empty: no film
  uint32_t every = 0;
  bool every_given = false;
  K_window_type size = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};  // the drawing area the run is shown in
};
struct movie_type {
  movie_options_type options;
  uint32_t pictures_written;
  bool failed;  // a picture could not be written; filming stopped there
};
void add_movie_options(CLI::App* command, movie_options_type* movie);  // --movie, --movie-every, --size
void check_movie_options(const movie_options_type& movie);             // rejects half-given options
bool start_movie(const movie_options_type& options, movie_type* movie);  // makes the folder; false, said why
// After frame `frame` of the run: a picture when it is due. False when it could not be written.
bool film_frame(movie_type* movie, uint32_t frame);
std::string movie_picture_name(uint32_t number);  // frame_000001.png for 1

// A pool run without a window: new (a pool started as the program does) or run (a saved pool continued).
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
};
// Runs it, prints the summary and writes the files asked for; returns the exit code.
int run_pool(const pool_run_options_type& options);
