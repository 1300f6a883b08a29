// inspect: what a pool file holds, or why it is refused.
#include "batch/inspect.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "batch/common.h"
#include "batch/safe_run.h"
#include "io/parameter_file.h"
#include "io/save_load.h"
#include "observe/lineage.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/parameters.h"

namespace {

// Reads a pool file without running it and prints a summary, with an optional CSV table of its
// swimbots. Parsing fills the two file names, and the callback only queues the work, which reads
// them later. The work checks the output name, installs the knobs, loads the pool into the shared
// inspected_pool, prints, and writes the table last. The table writer takes its rows from
// inspected_pool, so it must run after a successful load.
std::string inspected_file;
std::string swimbots_csv;

// Large: static rather than on the stack.
pool_file_contents_type inspected_pool;

// Readable names for the printed summary; the CSV uses criterion_short_name instead. A value
// outside 0 to 11 gives "unknown" rather than an index past the table.
const char* criterion_name(int criterion) {
  static const char* const names[] = {"none",  "normal",         "similar colour", "big",   "hyper", "long",
                                      "straight", "opposite colour", "small",       "still", "short", "crooked"};
  return criterion >= 0 && criterion < 12 ? names[criterion] : "unknown";
}

void print_wall(const char* label, const pond_obstacle_type& wall) {
  std::printf("%-19s %s, left %.1f right %.1f bottom %.1f top %.1f\n", label,
              wall.vertical ? "vertical" : "horizontal", wall.left, wall.right, wall.bottom, wall.top);
}

// Indexed by the same color value as COLOR_NAMES, so both must keep one order: 0 is r and red, 5
// is v and violet. The extra element holds the terminating zero.
const char PART_COLOR_LETTERS[NUM_PART_COLORS + 1] = "roygbv";  // red orange yellow green blue violet
const char* const COLOR_NAMES[NUM_PART_COLORS] = {"red", "orange", "yellow", "green", "blue", "violet"};

const char* color_name(int color) { return color >= 0 && color < NUM_PART_COLORS ? COLOR_NAMES[color] : "none"; }

// One row per living swimbot of the inspected pool, in slot order.
// Written whole or not at all: the table that was there stays when this fails.
bool write_swimbots_csv(const std::string& name) {
  // Rows go to an atomic output, which becomes the named file only through close_atomic_output at
  // the end.
  FILE* csv = open_atomic_output(name);
  if (csv == nullptr) return false;
  std::fputs("id,slot,age,energy,parts,color,part_colors,preferred_criterion,ideal_mate_color,"
             "ideal_num_sexy_parts,offspring_as_pursuer,offspring_as_pursued,food_bits_eaten,genome\n",
             csv);
  const pool_file_contents_type& pool = inspected_pool;
  for (int s = 0; s < pool.num_swimmers; s++) {
    const swimmer_type& sw = pool.swimmer[s];
    const swimbot_identity_type id = identity_of_swimbot(sw, pool.time);
    // Zero-filled with one spare element, so the text is terminated even with the largest number
    // of parts.
    char part_colors[MAX_SWIMMER_PARTS + 1] = {};
    // Parts count from 1 but the text from 0: part 1 gives the first letter. The second bound
    // keeps a large part count inside the buffer.
    for (int p = 1; p <= sw.num_parts && p <= MAX_SWIMMER_PARTS; p++) {
      const int c = sw.part[p].color;
      // An unknown color still takes one place, so a letter's position keeps naming its part.
      part_colors[p - 1] = c >= 0 && c < NUM_PART_COLORS ? PART_COLOR_LETTERS[c] : '?';
    }
    // The id is birth time and slot joined by a colon, while the next column is the index in this
    // file. Nine significant digits are enough to read a float energy back exactly. The line ends
    // in a comma because the genome follows as the last column.
    std::fprintf(csv, "%" PRId64 ":%d,%d,%" PRIu32 ",%.9g,%d,%s,%s,%s,%s,%d,%d,%d,%d,", id.birth_time, id.slot, s,
                 sw.age, static_cast<double>(sw.energy), sw.num_parts, color_name(perceived_coloration(sw)),
                 part_colors, criterion_short_name(sw.brain.attraction_criteria), color_name(sw.brain.ideal_mate_color),
                 sw.brain.ideal_num_sexy_parts_in_mate, sw.num_offspring_as_pursuer, sw.num_offspring_as_pursued,
                 sw.num_food_bits_eaten);
    // Two hex digits a gene without separators, so gene g starts at character 2 * g of the column;
    // a gene of 10 is written 0a.
    for (int g = 0; g < NUM_GENES; g++) std::fprintf(csv, "%02x", sw.dna.gene[g]);
    std::fputc('\n', csv);
  }
  return close_atomic_output(csv, name);
}

int inspect(const char* name) {
  // Comes before any reading, so a refused output name ends the command with nothing printed about
  // the pool.
  const int refused = check_outputs(name, "", {swimbots_csv});
  if (refused != EXIT_DONE) return refused;
  // The knobs kept beside the pool set the budget its energy is checked against.
  parameters_type knobs;
  const std::string knob_file = parameter_file_name_for_pool(name);
  std::error_code missing;
  // With the error code given, exists does not throw; a path that cannot be examined counts as
  // having no knob file.
  const bool has_knob_file = std::filesystem::exists(knob_file, missing);
  std::string error;
  // A knob file that is present but unreadable stops the command instead of falling back to the
  // defaults, under which the pool would be judged by another budget.
  if (has_knob_file && !read_parameter_file(knob_file, &knobs, &error)) {
    std::fprintf(stderr, "tidemere-batch: the knobs beside %s are refused: %s\n", name, error.c_str());
    return EXIT_BAD_ARGUMENTS;
  }
  // Must precede inspect_pool_file. Without a knob file this installs the values knobs was
  // constructed with.
  install_parameters(knobs);
  file_report_type report = {};
  const bool loadable = inspect_pool_file(name, &inspected_pool, &report);
  if (!loadable) {
    std::printf("file:               %s\n", name);
    // Only a version mismatch prints the version; for other refusals the reason on stderr has to
    // do.
    if (report.status == PoolFileWrongVersion) std::printf("version:            %" PRId32 "\n", report.version);
    std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", name, report.reason);
    return EXIT_REFUSED;
  }
  const pool_file_contents_type& pool = inspected_pool;
  double swimmer_energy = 0.0;
  for (int s = 0; s < pool.num_swimmers; s++) swimmer_energy += pool.swimmer[s].energy;
  // The knob is narrowed to float before the multiplication in double, so a knob of 0.1 counts as
  // about 0.100000001 for each bit.
  const double food_energy =
      static_cast<double>(pool.num_food_bits) * static_cast<double>(static_cast<float>(knobs.food_bit_energy));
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
  if (has_knob_file) {
    // An empty text means the file changes nothing, which is reported differently from having no
    // knob file.
    const std::string custom = custom_parameters_text(knobs);
    std::printf("knobs:              %s: %s\n", knob_file.c_str(), custom.empty() ? "the defaults" : custom.c_str());
  } else {
    std::printf("knobs:              default\n");
  }
  print_wall("wall 1:", pool.pond.obstacle_1);
  print_wall("wall 2:", pool.pond.obstacle_2);
  std::printf("statistics counter: %d\n", pool.statistics.counter);
  if (!swimbots_csv.empty()) {
    // The summary is already printed by now, so a failed table shows in the exit code and not as a
    // missing summary.
    if (!write_swimbots_csv(swimbots_csv)) return EXIT_REFUSED;
    std::printf("swimbots written:   %s\n", swimbots_csv.c_str());
  }
  return EXIT_DONE;
}

}  // namespace

void add_inspect_command(CLI::App* app) {
  CLI::App* command = app->add_subcommand("inspect", "Prints what a pool file holds, or why it is refused (exit 1).");
  command->add_option("file", inspected_file, "The pool file.")->required()->type_name("FILE");
  // add_text_option rejects an empty value, so an empty swimbots_csv can only mean that no table
  // was asked for. The type name set there, FILE, is replaced by CSV.
  add_text_option(command, "--swimbots", &swimbots_csv,
                  "Writes the population table: one CSV row per living swimbot with its id (as in --events), "
                  "slot, age, energy, parts, dominant color, part colors (r o y g b v, part 1 first), "
                  "preferred criterion, ideal mate color, ideal number of attractive parts, offspring as "
                  "pursuer and pursued, food bits eaten and its 1000 genes in hex.")
      ->type_name("CSV");
  // The inner function runs after parsing and reads the file name then; the string is static, so
  // its characters are still there.
  command->callback([] { choose_command([] { return inspect(inspected_file.c_str()); }); });
}
