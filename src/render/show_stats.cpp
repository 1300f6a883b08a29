// The population graph. Reads the statistics in place and changes nothing.
#include "render/show_stats.h"

#include <cstdio>

#include "kit/K_assert.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"

namespace {

// Draws the population history as two curves with a scale, caption and readouts, placed relative
// to one panel rectangle. show_statistics checks the display flag and hands the statistics to
// display_statistics_in_panel, which derives the panel's size and runs the drawing steps from back
// to front: shadow, scale lines, curves, then text. The helpers share no state beyond the panel
// and statistics passed to them, and they rely on the counter having been checked as an index
// first.
constexpr int TIME_READOUT_COLOR = PALETTE_GREY_31;
constexpr int SCALE_NUMBER_COLOR = PALETTE_GREY_63;
constexpr int SCALE_LINE_COLOR = PALETTE_GREY_95;
constexpr int CAPTION_COLOR = PALETTE_GREY_159;
constexpr int SCALE_SHADOW_COLOR = PALETTE_GREY_191;
constexpr int FOOD_COUNT_COLOR = PALETTE_BRIGHT_GREEN;
// Tied to SAMPLE_STEP: 1000 samples of 0.001 fill the panel's width, so changing one alone makes
// the axis labels disagree with the curves.
constexpr uint32_t TIME_AXIS_SPAN = 100000;  // frames: 1000 samples, one every 100
constexpr double SAMPLE_STEP = 0.001;        // of the width per sample
// A count of about 1428 reaches the panel's top. The fractions in show_tic_marks are worked out
// from this step.
constexpr double COUNT_STEP = 0.0007;        // of the height per swimbot or food bit
const char* const CAPTION_LETTERS[] = {"P", "O", "P", "U", "L", "A", "T", "I", "O", "N"};

struct panel_type {
  double left, bottom, right, top, width, height;
};

// Two strips form an L along the left and bottom sides, shifted down and left. Both offsets come
// from the width, even vertically: a width of 0.5 gives 0.03 and 0.0005. The strips meet at bottom
// - b without overlapping.
void show_background_shadow(const panel_type& p) {
  const double a = 0.06 * p.width;
  const double b = 0.001 * p.width;
  color(PALETTE_BLACK);
  rectf(p.left - a, p.top - a, p.left - b, p.bottom - b);
  rectf(p.left - a, p.bottom - b, p.right - a, p.bottom - a);
}

void show_tic_marks(const panel_type& p) {
  const double m = 0.05 * p.width;
  const double e = 0.005 * p.width;
  struct level_type {
    double fraction;
    const char* label;
  };
  // Each fraction is the labelled count times COUNT_STEP, 500 * 0.0007 = 0.35 and 1000 * 0.0007 =
  // 0.7, so the lines match the curves only while these agree.
  const level_type levels[] = {{0.35, "500"}, {0.7, "1000"}};
  linewidth(1.0f);
  for (const level_type& level : levels) {
    const double y = p.bottom + level.fraction * p.height;
    color(SCALE_LINE_COLOR);
    K_line(p.left + m, y, p.right - m, y);
    color(SCALE_SHADOW_COLOR);
    K_line(p.left + m, y - e, p.right - m, y - e);
    color(SCALE_NUMBER_COLOR);
    K_text_at(p.left + m, y + e, level.label);
  }
}

void show_population_graphs(const panel_type& p, const statistics_type& stats) {
  const auto y_of = [&p](int n) { return p.bottom + n * COUNT_STEP * p.height; };
  // Sample 1 is drawn at the left edge itself, so the first segment spans two steps, ending at
  // 0.002 of the width for t = 2.
  double x_previous = p.left;
  // Each pass joins a sample to the one before it. Entry 0 is never plotted, and a counter below 2
  // draws no curve.
  for (int t = 2; t <= stats.counter; t++) {
    const double x = p.left + t * SAMPLE_STEP * p.width;
    color(PALETTE_WHITE);
    K_line(x_previous, y_of(stats.swimmer_count[t - 1]), x, y_of(stats.swimmer_count[t]));
    color(PALETTE_GREEN);
    K_line(x_previous, y_of(stats.food_count[t - 1]), x, y_of(stats.food_count[t]));
    x_previous = x;
  }
}

void show_labels(const panel_type& p, const statistics_type& stats) {
  const double s = 0.04 * p.width;
  linewidth(1.0f);
  color(CAPTION_COLOR);
  for (int k = 1; k <= 10; k++) {
    K_text_at(p.left - s, p.bottom + p.height * (p.top - 0.3 * p.height - k * s), CAPTION_LETTERS[k - 1]);
  }
  char left_label[STATS_LABEL_BYTES];
  char right_label[STATS_LABEL_BYTES];
  format_time_axis(stats.time, left_label, right_label);
  const double axis_y = p.bottom - 0.03 * p.height;
  K_text_at(p.left, axis_y, left_label);
  K_text_at(p.left + 0.3 * p.width, axis_y, "-- time --");
  K_text_at(p.left + 0.8 * p.width, axis_y, right_label);

  // The counter is the index of the newest sample, not one past it, so the readouts show the same
  // entry on which the curves end.
  const int newest_swimmers = stats.swimmer_count[stats.counter];
  const int newest_food = stats.food_count[stats.counter];
  K_ASSERT_TEXT(newest_swimmers >= 0, "stats.swimmer_count[ stats.counter ] >= 0");
  K_ASSERT_TEXT(newest_food >= 0, "stats.food_count [ stats.counter ] >= 0");
  char time_label[STATS_LABEL_BYTES];
  char swimmer_count_label[STATS_LABEL_BYTES];
  char food_count_label[STATS_LABEL_BYTES];
  std::snprintf(time_label, sizeof time_label, "time %u", static_cast<unsigned>(stats.time));
  std::snprintf(swimmer_count_label, sizeof swimmer_count_label, "%d swimbots", newest_swimmers);
  std::snprintf(food_count_label, sizeof food_count_label, "%d food bits", newest_food);
  const double x = p.left + 0.4 * s;
  const double y0 = p.top - 0.1 * s;
  // The three readouts hang below the panel's top at one, two and three of these steps.
  const double step = 0.05 * p.height;
  color(TIME_READOUT_COLOR);
  K_text_at(x, y0 - step, time_label);
  color(PALETTE_WHITE);
  K_text_at(x, y0 - 2 * step, swimmer_count_label);
  color(FOOD_COUNT_COLOR);
  K_text_at(x, y0 - 3 * step, food_count_label);
}

}  // namespace

void format_time_axis(uint32_t time, char (&left_label)[STATS_LABEL_BYTES], char (&right_label)[STATS_LABEL_BYTES]) {
  // At exactly 100000 the other branch also gives 0 on the left, so the labels change over without
  // a jump; at 250000 they read 150000 and 250000. The test also keeps the unsigned subtraction
  // from wrapping.
  if (time < TIME_AXIS_SPAN) {
    std::snprintf(left_label, STATS_LABEL_BYTES, "0");
    std::snprintf(right_label, STATS_LABEL_BYTES, "%6u", static_cast<unsigned>(TIME_AXIS_SPAN));
  } else {
    std::snprintf(left_label, STATS_LABEL_BYTES, "%u", static_cast<unsigned>(time - TIME_AXIS_SPAN));
    std::snprintf(right_label, STATS_LABEL_BYTES, "%6u", static_cast<unsigned>(time));
  }
}

void display_statistics_in_panel(const statistics_type& statistics, float left, float bottom, float right,
                                 float top) {
  // The helpers index the sample arrays with the counter unchecked, so it has to be within range
  // before any of them runs.
  K_ASSERT(statistics.counter >= 0 && statistics.counter < MAX_STATISTICS_SAMPLES);
  const panel_type panel = {left, bottom, right, top, static_cast<double>(right - left),
                            static_cast<double>(top - bottom)};
  pushmatrix();
  show_background_shadow(panel);
  show_tic_marks(panel);
  show_population_graphs(panel, statistics);
  show_labels(panel, statistics);
  popmatrix();
}

void show_statistics(float left, float bottom, float right, float top) {
  const statistics_type& statistics = statistics_record();
  // The flag is tested only here; calling display_statistics_in_panel directly draws whatever its
  // value.
  if (statistics.graphics != 0) display_statistics_in_panel(statistics, left, bottom, right, top);
}
