// tidemere-batch: runs a pool without a window and without frame pacing,
// through the same controller start-up and frame as the desktop program, so a
// seed gives the same pool bit for bit. Exit codes: 0 done, 1 a file was
// refused or could not be written, 2 bad arguments.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "app/control.h"
#include "io/save_load.h"
#include "observe/stats.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

constexpr int EXIT_REFUSED = 1;
constexpr int EXIT_BAD_ARGUMENTS = 2;

const char USAGE[] =
    "Usage:\n"
    "  tidemere-batch new [--kind random|neighborhoods|froggies] [--seed S] --frames N\n"
    "                     [--stats-csv FILE] [--out FILE]\n"
    "  tidemere-batch run --in FILE --frames N [--seed S] [--out FILE] [--stats-csv FILE]\n"
    "  tidemere-batch inspect FILE\n"
    "  tidemere-batch --help\n"
    "\n"
    "new      starts a pool as the program does (random by default), runs N frames\n"
    "         and prints a summary; --out saves the pool when done.\n"
    "run      continues a saved pool for N frames and saves it back (to --out when\n"
    "         given, else over the input).\n"
    "inspect  prints what a pool file holds, or why it is refused (exit 1).\n"
    "\n"
    "--seed S      0 to 4294967295; stands for the clock reading that seeds the random\n"
    "              stream at start-up (the stream skips (S mod 10000) / 10 draws, so\n"
    "              seeds alike in those digits give the same pool). Without it the\n"
    "              process clock is read, as the program does; the summary prints it.\n"
    "--frames N    0 to 4294967295 frames to run.\n"
    "--stats-csv F writes one CSV row per statistics sample (every 100 frames).\n"
    "Saves are atomic: a failed save leaves the previous file as it was.\n"
    "Exit codes: 0 done, 1 a file refused or not written, 2 bad arguments.\n";

enum class Command { NONE, NEW, RUN, INSPECT };

struct options_type {
  Command command = Command::NONE;
  SwimmerInitialization kind = SWIMMER_INITIALIZATION_RANDOM;
  bool has_seed = false;
  uint32_t seed = 0;
  bool has_frames = false;
  uint32_t frames = 0;
  const char* stats_csv = nullptr;
  const char* out = nullptr;
  const char* in = nullptr;
  const char* inspect = nullptr;
};

// Both large: static rather than on the stack.
statistics_type statistics_copy;
pool_file_contents_type inspected_pool;

[[noreturn]] void bad_arguments(const char* what, const char* detail) {
  std::fprintf(stderr, "tidemere-batch: %s%s\nTry 'tidemere-batch --help'.\n", what, detail);
  std::exit(EXIT_BAD_ARGUMENTS);
}

bool parse_count(const char* text, uint32_t* value) {
  if (text[0] < '0' || text[0] > '9') return false;  // no sign, no blank, not empty
  errno = 0;
  char* end = nullptr;
  const unsigned long long parsed = std::strtoull(text, &end, 10);
  if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) return false;
  *value = static_cast<uint32_t>(parsed);
  return true;
}

options_type parse_arguments(int argc, char** argv) {
  options_type options;
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(USAGE, stdout);
      std::exit(0);
    }
  }
  if (argc < 2) bad_arguments("no command given", "");
  const char* command = argv[1];
  if (std::strcmp(command, "new") == 0) {
    options.command = Command::NEW;
  } else if (std::strcmp(command, "run") == 0) {
    options.command = Command::RUN;
  } else if (std::strcmp(command, "inspect") == 0) {
    options.command = Command::INSPECT;
    if (argc != 3 || argv[2][0] == '-') bad_arguments("inspect takes exactly one file name", "");
    options.inspect = argv[2];
    return options;
  } else {
    bad_arguments("unknown command: ", command);
  }

  bool has_kind = false;
  for (int i = 2; i < argc; i++) {
    const char* option = argv[i];
    const bool known = std::strcmp(option, "--kind") == 0 || std::strcmp(option, "--seed") == 0 ||
                       std::strcmp(option, "--frames") == 0 || std::strcmp(option, "--stats-csv") == 0 ||
                       std::strcmp(option, "--out") == 0 || std::strcmp(option, "--in") == 0;
    if (!known) bad_arguments("unknown option: ", option);
    if (i + 1 >= argc || argv[i + 1][0] == '\0' || std::strncmp(argv[i + 1], "--", 2) == 0) bad_arguments("missing value for ", option);
    const char* value = argv[++i];
    if (std::strcmp(option, "--kind") == 0) {
      if (has_kind) bad_arguments("given twice: ", option);
      has_kind = true;
      if (std::strcmp(value, "random") == 0) {
        options.kind = SWIMMER_INITIALIZATION_RANDOM;
      } else if (std::strcmp(value, "neighborhoods") == 0) {
        options.kind = SWIMMER_INITIALIZATION_SNAKE;
      } else if (std::strcmp(value, "froggies") == 0) {
        options.kind = SWIMMER_INITIALIZATION_FROGGY;
      } else {
        bad_arguments("--kind must be random, neighborhoods or froggies, not ", value);
      }
    } else if (std::strcmp(option, "--seed") == 0) {
      if (options.has_seed) bad_arguments("given twice: ", option);
      if (!parse_count(value, &options.seed)) bad_arguments("--seed needs a whole number 0 to 4294967295, not ", value);
      options.has_seed = true;
    } else if (std::strcmp(option, "--frames") == 0) {
      if (options.has_frames) bad_arguments("given twice: ", option);
      if (!parse_count(value, &options.frames)) {
        bad_arguments("--frames needs a whole number 0 to 4294967295, not ", value);
      }
      options.has_frames = true;
    } else {
      const char** target = std::strcmp(option, "--stats-csv") == 0 ? &options.stats_csv
                            : std::strcmp(option, "--out") == 0      ? &options.out
                                                                     : &options.in;
      if (*target != nullptr) bad_arguments("given twice: ", option);
      *target = value;
    }
  }
  if (!options.has_frames) bad_arguments("missing --frames N", "");
  if (options.command == Command::NEW && options.in != nullptr) bad_arguments("--in belongs to run, not new", "");
  if (options.command == Command::RUN && options.in == nullptr) bad_arguments("run needs --in FILE", "");
  if (options.command == Command::RUN && has_kind) bad_arguments("--kind belongs to new, not run", "");
  return options;
}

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
  return 0;
}

void write_statistics_header(FILE* csv) {
  std::fputs("time,swimbots,food_bits,swimbot_energy,food_energy,pond_energy,total_energy,"
             "energy_efficiency,birth_rate\n",
             csv);
}

// The newest sample, just taken by this frame.
void write_statistics_row(FILE* csv) {
  get_stats_data_for_saving_file(&statistics_copy);
  const statistics_type& st = statistics_copy;
  const int c = st.counter;
  std::fprintf(csv, "%" PRIu32 ",%d,%d,%.9g,%.9g,%.9g,%.9g,%.9g,%.9g\n", st.time, st.swimmer_count[c],
               st.food_count[c], static_cast<double>(st.swimmer_energy[c]), static_cast<double>(st.food_energy[c]),
               static_cast<double>(st.pond_energy[c]), static_cast<double>(st.total_energy[c]),
               static_cast<double>(st.energy_efficiency[c]), static_cast<double>(st.birth_rate[c]));
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs the frames; returns the seconds they took.
double run_frames(uint32_t frames, FILE* csv) {
  const bool show_progress = isatty(STDERR_FILENO) != 0;
  const auto start = std::chrono::steady_clock::now();
  double next_progress = 0.25;
  for (uint32_t f = 1; f <= frames; f++) {
    compute();
    if (csv != nullptr && get_simulation_time() % STATISTICS_SAMPLE_PERIOD == 0) write_statistics_row(csv);
    if (show_progress && (f & 63u) == 0) {
      const double elapsed = seconds_since(start);
      if (elapsed >= next_progress) {
        next_progress = elapsed + 0.25;
        std::fprintf(stderr, "\rframe %" PRIu32 " of %" PRIu32 " (%.0f%%), %d swimbots, %.0f frames/s   ", f, frames,
                     100.0 * f / frames, get_number_of_swimmers(), f / elapsed);
      }
    }
  }
  if (show_progress && frames >= 64) std::fputs("\r\033[K", stderr);
  return seconds_since(start);
}

void print_summary(uint32_t seed, uint32_t frames, double seconds) {
  population_census_type census = {};
  get_population_census(&census);
  const double pond = pond_energy_level();
  const double food = static_cast<double>(number_of_food_bits()) * FOOD_BIT_ENERGY;
  const double swimmers = measure_swimmer_energy();
  const double total = pond + food + swimmers;
  std::printf("seed:               %" PRIu32 "\n", seed);
  std::printf("frames:             %" PRIu32 "\n", frames);
  std::printf("simulation time:    %" PRIu32 "\n", get_simulation_time());
  std::printf("living swimbots:    %d\n", get_number_of_swimmers());
  std::printf("food bits:          %d\n", number_of_food_bits());
  std::printf("births by mating:   %" PRIu64 "\n", census.births);
  std::printf("deaths:             %" PRIu64 "\n", census.deaths);
  std::printf("energy:             %.3f of %.0f (pool %.3f + food %.3f + swimbots %.3f)\n", total,
              static_cast<double>(TOTAL_SYSTEM_ENERGY), pond, food, swimmers);
  std::printf("frames per second:  %.0f\n", seconds > 0.0 ? frames / seconds : 0.0);
}

int run_pool(const options_type& options) {
  const uint32_t seed = options.has_seed ? options.seed : static_cast<uint32_t>(std::clock());
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  set_frame_tick_source(nullptr);
  start_up(window, seed, nullptr);
  if (options.command == Command::RUN) {
    bool compatible_version = true;
    file_report_type report = {};
    if (!restore_pool(options.in, &compatible_version, &report)) {
      std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", options.in, report.reason);
      return EXIT_REFUSED;
    }
  } else if (options.kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(options.kind);
  }
  resize_screen(window);

  FILE* csv = nullptr;
  if (options.stats_csv != nullptr) {
    csv = std::fopen(options.stats_csv, "w");
    if (csv == nullptr) {
      std::fprintf(stderr, "tidemere-batch: can't write %s: %s\n", options.stats_csv, std::strerror(errno));
      return EXIT_REFUSED;
    }
    write_statistics_header(csv);
  }
  const double seconds = run_frames(options.frames, csv);
  int result = 0;
  if (csv != nullptr) {
    const bool written = std::ferror(csv) == 0;
    if (std::fclose(csv) != 0 || !written) {
      std::fprintf(stderr, "tidemere-batch: couldn't write all of %s\n", options.stats_csv);
      result = EXIT_REFUSED;
    }
  }
  print_summary(seed, options.frames, seconds);

  const char* out = options.out != nullptr ? options.out : options.in;
  if (out != nullptr) {
    file_report_type report = {};
    if (!save_pool(out, &report)) {
      std::fprintf(stderr, "tidemere-batch: couldn't save %s: %s\n", out, report.reason);
      return EXIT_REFUSED;
    }
    std::printf("saved:              %s\n", out);
  }
  gexit();
  return result;
}

}  // namespace

int main(int argc, char** argv) {
  const options_type options = parse_arguments(argc, argv);
  if (options.command == Command::INSPECT) return inspect(options.inspect);
  return run_pool(options);
}
