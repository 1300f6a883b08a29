// lineage: loads a pool with its lineage, as the program does, and writes what
// the lineage holds. A lineage that does not load is said on stderr and the
// outputs show the fresh one the pool starts with (each living swimbot a root).
#include "batch/lineage_outputs.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <vector>

#include "app/control.h"
#include "app/session.h"
#include "batch/common.h"
#include "batch/pictures.h"
#include "batch/safe_run.h"
#include "io/lineage_file.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "tool_outputs.h"

namespace {

// Restores a pool, measures the family tree of its swimbots and writes that tree as Newick text, a
// CSV table or a PNG drawing. Parsing fills one static options record, and the queued work checks
// the output names, starts the program's state, restores the pool and only then reads the lineage,
// which is shared state behind the phylogeny functions. An empty output name means that output is
// not wanted. The other functions lend the clash check, the trait series writer and the diversity
// columns to callers elsewhere.
struct lineage_options_type {
  std::string pool;
  std::string newick;
  std::string csv;
  std::string picture;
  K_window_type size = {960, 520};
};
lineage_options_type lineage_options;

constexpr const char LINEAGE_FOOTER[] =
    "The lineage is kept beside the pool: for pool_1.tdm, pool_1.lineage (the table --csv writes) and\n"
    "pool_1.traits (the trait series). Every swimbot has two parents; the tree follows one line: the\n"
    "parent that pursued (a clone's original), the other parent is the table's other_parent column.\n"
    "--newick: the living swimbots are the leaves, named by their ids; a dead ancestor where lines part\n"
    "is named by its id; branch lengths are frames between births.\n"
    "--picture: time runs to the right, one row per living swimbot, lines in each swimbot's body colour.";

// Writes the text by its length, not up to a zero byte. The result is that of closing the atomic
// output, so callers learn of failure only after the close.
bool write_text_output(const std::string& name, const std::string& text) {
  FILE* file = open_atomic_output(name);
  if (file == nullptr) return false;
  std::fwrite(text.data(), 1, text.size(), file);
  return close_atomic_output(file, name);
}

// The living tree on a time axis: a horizontal line per swimbot from its birth to its death (or
// now), a vertical one from a parent's line to each child's at the child's birth.
void draw_living_tree(const K_window_type& size, uint32_t time) {
  const double w = size.width;
  const double h = size.height;
  pushmatrix();
  ortho2(0.0, h, 0.0, h);  // one unit a pixel: a view's width is measured over the window's height
  color(PALETTE_GREY_31);
  clear();
  // One entry per node slot, not per swimbot. lay_out_phylogeny fills in the row of each node to
  // be drawn; a negative entry marks a slot that is left out.
  std::vector<float> row(static_cast<std::size_t>(phylogeny_capacity()));
  const int rows = lay_out_phylogeny(row);
  // Starts at the present, so a tree without drawn nodes gets an empty time range, and otherwise
  // moves back to the earliest birth among the drawn nodes.
  int64_t first = time;
  for (int n = 0; n < phylogeny_capacity(); n++) {
    if (row[static_cast<std::size_t>(n)] >= 0.0f) first = std::min(first, phylogeny_node(n).origin_time);
  }
  // At least one frame, since x_of divides by it: when all drawn swimbots were born in the current
  // frame the difference is 0.
  const double span = std::max<double>(1.0, static_cast<double>(static_cast<int64_t>(time) - first));
  // The legend: on one line when it fits, else on two above the tree.
  char count[64];
  std::snprintf(count, sizeof count, "%d living swimbots", phylogeny_living_count());
  const char legend[] = "lines follow the pursuing parent, in body colour";
  // 24 is the gap between the two texts and 16 the two side margins of 8. The outcome also sets
  // the top of the tree, so the second line does not cover the first row.
  const bool one_line = K_string_width(count) + 24 + K_string_width(legend) <= w - 16.0;
  const double left = 8.0, right = w - 8.0, bottom = 22.0, top = h - (one_line ? 22.0 : 36.0);
  // Maps time linearly between the margins. With a width of 960, a first birth at 1000 and the
  // present at 3000, frame 2000 falls at 8 + 944 * 1000 / 2000 = 480.
  auto x_of = [&](int64_t t) { return left + (right - left) * static_cast<double>(t - first) / span; };
  // Centres a line in its band, with row 0 at the top. With a height of 520, a one-line legend and
  // 4 rows, row 0 lies at 498 - 476 * 0.5 / 4 = 438.5. The max keeps an empty tree from dividing
  // by 0.
  auto y_of = [&](float r) { return top - (top - bottom) * (static_cast<double>(r) + 0.5) / std::max(rows, 1); };
  for (int n = 0; n < phylogeny_capacity(); n++) {
    const float r = row[static_cast<std::size_t>(n)];
    if (r < 0.0f) continue;
    const phylogeny_node_type& node = phylogeny_node(n);
    color(PALETTE_FIRST_PART + node.color);
    // A living swimbot's line runs to the right edge; a dead one's stops at its death.
    const int64_t end = node.alive ? static_cast<int64_t>(time) : node.destruction_time;
    K_line(x_of(node.origin_time), y_of(r), x_of(end), y_of(r));
    // Children form a linked list that ends at -1. The connecting line keeps the parent's color
    // set above, and a child without a row is passed over.
    for (int c = node.first_child; c != -1; c = phylogeny_node(c).next_sibling) {
      const float rc = row[static_cast<std::size_t>(c)];
      if (rc >= 0.0f) K_line(x_of(phylogeny_node(c).origin_time), y_of(r), x_of(phylogeny_node(c).origin_time), y_of(rc));
    }
  }
  color(PALETTE_WHITE);
  K_text_at(left, h - 16.0, count);
  K_text_at(one_line ? right - K_string_width(legend) : left, one_line ? h - 16.0 : h - 30.0, legend);
  char text[64];
  std::snprintf(text, sizeof text, "frame %" PRId64, first);
  K_text_at(left, 6.0, text);
  std::snprintf(text, sizeof text, "frame %" PRIu32, time);
  K_text_at(right - K_string_width(text), 6.0, text);
  popmatrix();
}

int write_lineage_outputs(const lineage_options_type& options) {
  const std::vector<std::string> outputs = {options.newick, options.csv, options.picture};
  int refused = check_outputs(options.pool, "", outputs);
  // The second check runs only when the first passed, so one bad name gives one message.
  if (refused == EXIT_DONE) refused = check_lineage_clashes(options.pool, "", outputs);
  if (refused != EXIT_DONE) return refused;
  // The program's state has to exist before a pool can be restored into it; gexit at the end
  // closes the graphics again.
  start_up(options.size, 0, nullptr);
  bool compatible_version = true;
  file_report_type report = {};
  if (!restore_pool_with_its_knobs(options.pool.c_str(), &compatible_version, &report)) {
    std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", options.pool.c_str(), report.reason);
    return EXIT_REFUSED;
  }
  // A lineage problem is a warning here, not a refusal: the work goes on and the exit code is
  // unaffected.
  if (lineage_notice()[0] != '\0') std::fprintf(stderr, "tidemere-batch: %s\n", lineage_notice());
  const uint32_t time = get_simulation_time();
  const phylogenetic_diversity_type diversity = measure_phylogenetic_diversity(time);
  std::printf("living swimbots:    %d\n", phylogeny_living_count());
  std::printf("lineage rows:       %d\n", phylogeny_size());
  std::printf("phylogenetic diversity: %.0f frames\n", diversity.diversity);
  std::printf("mean pairwise distance: %.1f frames\n", diversity.mean_pairwise);
  if (diversity.has_common_ancestor) {
    std::printf("common ancestor:    %" PRId64 " frames ago, generation %" PRIu32 "\n",
                diversity.common_ancestor_depth, diversity.common_ancestor_generation);
  } else {
    std::printf("common ancestor:    none (the living swimbots descend from more than one root)\n");
  }
  // A failed output does not stop the ones after it; one failure is enough to make the exit code
  // 1.
  int result = EXIT_DONE;
  if (!options.newick.empty()) {
    if (!write_text_output(options.newick, phylogeny_newick_text())) result = EXIT_REFUSED;
  }
  if (!options.csv.empty()) {
    if (!write_text_output(options.csv, phylogeny_csv_text())) result = EXIT_REFUSED;
  }
  if (!options.picture.empty()) {
    // The screen takes the picture's size before drawing, because the PNG is taken from the back
    // buffer that the drawing fills.
    resize_screen(options.size);
    draw_living_tree(options.size, time);
    std::string reason;
    if (!write_png_atomically(options.picture, K_get_back_buffer(), 1, &reason)) {
      std::fprintf(stderr, "tidemere-batch: couldn't write %s: %s\n", options.picture.c_str(), reason.c_str());
      result = EXIT_REFUSED;
    }
  }
  gexit();
  return result;
}

}  // namespace

// Compares each named output with the files kept beside both pools, and returns EXIT_BAD_ARGUMENTS
// at the first match. For an input pool_1.tdm, an output pool_1.lineage or pool_1.traits is turned
// down. Empty names, for a pool or an output, are skipped.
int check_lineage_clashes(const std::string& input_pool, const std::string& pool_output,
                          const std::vector<std::string>& outputs) {
  std::vector<std::string> beside;
  for (const std::string* pool : {&input_pool, &pool_output}) {
    if (pool->empty()) continue;
    beside.push_back(lineage_path_for_pool(*pool));
    beside.push_back(traits_path_for_pool(*pool));
  }
  for (const std::string& name : outputs) {
    if (name.empty()) continue;
    for (const std::string& lineage_file : beside) {
      if (same_file(name, lineage_file)) {
        std::fprintf(stderr, "tidemere-batch: the output %s names the lineage file %s of a pool\nTry 'tidemere-batch --help'.\n",
                     name.c_str(), lineage_file.c_str());
        return EXIT_BAD_ARGUMENTS;
      }
    }
  }
  return EXIT_DONE;
}

bool write_trait_series_file(const std::string& name, const trait_series_type& series) {
  return write_text_output(name, trait_series_csv_text(series));
}

// Gives three CSV fields: diversity, mean pairwise distance and depth of the common ancestor. The
// load must come before the measurement, which reads the lineage then held. The number of commas
// is the same in every case, so the caller's columns stay aligned.
std::string phylogeny_summary_values(const std::string& saved_pool, uint32_t time) {
  std::string message;
  // Two commas are three empty fields, for a pool whose lineage did not load.
  if (load_lineage_beside_pool(saved_pool, time, &message) != LineageLoaded) return ",,";
  const phylogenetic_diversity_type d = measure_phylogenetic_diversity(time);
  char values[96];
  if (d.has_common_ancestor) {
    std::snprintf(values, sizeof values, "%.0f,%.6g,%" PRId64, d.diversity, d.mean_pairwise, d.common_ancestor_depth);
  } else {
    // The trailing comma leaves the ancestor field empty, which differs from a depth of 0.
    std::snprintf(values, sizeof values, "%.0f,%.6g,", d.diversity, d.mean_pairwise);
  }
  return values;
}

void add_lineage_command(CLI::App* app) {
  CLI::App* command = app->add_subcommand(
      "lineage", "Loads a pool with its lineage and writes its living tree (Newick), its lineage table (CSV) or a "
                 "drawing of the tree (PNG); prints the tree's diversity.");
  command->add_option("pool", lineage_options.pool, "The pool file.")->required()->type_name("POOL");
  add_text_option(command, "--newick", &lineage_options.newick, "Writes the living tree in Newick.")->type_name("FILE");
  add_text_option(command, "--csv", &lineage_options.csv,
                  "Writes the whole lineage table (id, ancestor_list, origin_time, destruction_time, generation, "
                  "birth_slot, other_parent, parts, length, color).")
      ->type_name("FILE");
  add_text_option(command, "--picture", &lineage_options.picture, "Draws the living tree as a PNG picture.")
      ->type_name("FILE.png");
  add_size_option(command, &lineage_options.size, "The picture's size in pixels (960x520 by default).");
  command->footer(LINEAGE_FOOTER);
  // The options are read when the queued work runs, after parsing has filled them in.
  command->callback([] { choose_command([] { return write_lineage_outputs(lineage_options); }); });
}
