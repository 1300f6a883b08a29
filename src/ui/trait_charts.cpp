// Trait charts.
//
// Invariants: the series is read in place; every shape goes straight to the
// drawing library, four corners at a time, so drawing allocates nothing.
#include "ui/trait_charts.h"

#include <algorithm>
#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "ui/show_interface.h"

namespace {

// Number of steps between the value labels, so there is one label more than this: 4 steps give
// labels at 0, 1/4, 2/4, 3/4 and the top.
constexpr int Y_TICKS = 4;
constexpr int BAND_COLOR = PALETTE_GREY_95;
constexpr int MEAN_COLOR = PALETTE_YELLOW;

const char* trait_unit(int chart) {
  switch (chart) {
    case TraitParts: return "parts per body";
    case TraitLength: return "body length, pool units";
    case TraitSpeed: return "speed, pool units per frame";
    case TraitOffspring: return "offspring per swimbot";
    default: return "share of each body colour, percent";
  }
}

// Fills one strip between two samples, in the colour set last. The corners go round the outline
// (low left, low right, high right, high left); another order would make the edges cross.
void quad(double x0, double y0_low, double y0_high, double x1, double y1_low, double y1_high) {
  const vector_2D_type corners[4] = {{static_cast<float>(x0), static_cast<float>(y0_low)},
                                     {static_cast<float>(x1), static_cast<float>(y1_low)},
                                     {static_cast<float>(x1), static_cast<float>(y1_high)},
                                     {static_cast<float>(x0), static_cast<float>(y0_high)}};
  polygon(corners, 4);
}

}  // namespace

const char* trait_chart_label(int chart) {
  switch (chart) {
    case TraitParts: return "Parts";
    case TraitLength: return "Length";
    case TraitSpeed: return "Speed";
    case TraitOffspring: return "Offspring";
    default: return "Colours";
  }
}

void show_trait_chart(const ui_box_type& area, const trait_series_type& series, int chart) {
  const float x = area.left + 0.02f;
  evolution_text(x, area.top - 0.035f, PALETTE_WHITE, trait_unit(chart));
  if (chart != CHART_COLOR_RIVER) evolution_text(x, area.top - 0.07f, PALETTE_GREY_223, "mean (yellow), 10th-90th band");
  const size_t n = series.samples.size();
  const trait_sample_type* s = series.samples.data();
  // The river keeps a fixed scale of 100. A trait chart scales to its largest 90th percentile plus
  // a tenth, so a peak of 50 gives a top of 55. When all are zero the top becomes 1, because the
  // vertical scale divides by it.
  double top_value = 100.0;  // the river's percent
  if (chart != CHART_COLOR_RIVER) {
    top_value = 0.0;
    for (size_t i = 0; i < n; i++) top_value = std::max(top_value, static_cast<double>(s[i].trait[chart].p90));
    top_value = top_value > 0.0 ? top_value * 1.1 : 1.0;
  }
  // The value labels, and room left of the plot for the widest.
  char label[Y_TICKS + 1][32];
  // The labels are made before the plot box because the widest one decides where its left edge
  // goes. A top of 100 gives 0, 25, 50, 75 and 100.
  float widest = 0.0f;
  for (int k = 0; k <= Y_TICKS; k++) {
    std::snprintf(label[k], sizeof label[k], "%.3g", top_value * k / Y_TICKS);
    widest = std::max(widest, interface_text_width(label[k]));
  }
  const ui_box_type plot = {x + widest + 0.015f, area.bottom + 0.07f, area.right - 0.02f, area.top - 0.09f};
  color(PALETTE_GREY_31);
  rectf(plot.left, plot.bottom, plot.right, plot.top);
  // A strip or line needs two samples. Returning here also keeps an empty series from reaching the
  // reads of s[0] and s[n - 1] below.
  if (n < 2) {
    show_interface_inset(plot.left, plot.bottom, plot.right, plot.top);
    evolution_text(plot.left + 0.02f, (plot.bottom + plot.top) * 0.5f, PALETTE_WHITE, "No samples yet.");
    return;
  }
  const double t0 = s[0].time;
  // The span is at least one frame, so the division for sx never has a zero divisor, even if the
  // first and last times are equal.
  const double t1 = std::max(static_cast<double>(s[n - 1].time), t0 + 1.0);
  const double sx = (plot.right - plot.left) / (t1 - t0);
  auto at_x = [&](size_t i) { return plot.left + (s[i].time - t0) * sx; };
  const double sy = (plot.top - plot.bottom) / top_value;
  // Values outside the scale are held at the plot's edge. A mean can lie above the 90th percentile
  // that set the scale, and the river's summed shares can round past 100.
  auto at_y = [&](double v) { return plot.bottom + std::clamp(v, 0.0, top_value) * sy; };
  if (chart == CHART_COLOR_RIVER) {
    for (size_t i = 0; i + 1 < n; i++) {
      // Both stacks restart at zero for every pair of samples, and each colour starts where the
      // one before ended: shares of 0.2 and 0.3 fill 0 to 20, then 20 to 50.
      double below_0 = 0.0;
      double below_1 = 0.0;
      for (int c = 0; c < NUM_PART_COLORS; c++) {
        const double above_0 = below_0 + 100.0 * s[i].color_share[c];
        const double above_1 = below_1 + 100.0 * s[i + 1].color_share[c];
        color(PALETTE_FIRST_PART + c);
        quad(at_x(i), at_y(below_0), at_y(above_0), at_x(i + 1), at_y(below_1), at_y(above_1));
        below_0 = above_0;
        below_1 = above_1;
      }
    }
  } else {
    // The band goes down first; drawn after the mean line, it would cover it.
    color(BAND_COLOR);
    for (size_t i = 0; i + 1 < n; i++) {
      const trait_spread_type& a = s[i].trait[chart];
      const trait_spread_type& b = s[i + 1].trait[chart];
      quad(at_x(i), at_y(a.p10), at_y(a.p90), at_x(i + 1), at_y(b.p10), at_y(b.p90));
    }
    color(MEAN_COLOR);
    linewidth(2.0f);
    move2(at_x(0), at_y(s[0].trait[chart].mean));
    for (size_t i = 1; i < n; i++) draw2(at_x(i), at_y(s[i].trait[chart].mean));
    // Line width is drawing state that outlives this call, so it goes back to 1 before the frame
    // is drawn.
    linewidth(1.0f);
  }
  show_interface_inset(plot.left, plot.bottom, plot.right, plot.top);
  for (int k = 0; k <= Y_TICKS; k++) {
    const float y = static_cast<float>(at_y(top_value * k / Y_TICKS));
    // Subtracting the label's own width lines the labels up on their right ends, just left of the
    // plot.
    evolution_text(plot.left - 0.008f - interface_text_width(label[k]), y - 0.008f, PALETTE_BLACK, label[k]);
  }
  char text[64];
  std::snprintf(text, sizeof text, "frame %.0f", t0);
  evolution_text(plot.left, plot.bottom - 0.035f, PALETTE_BLACK, text);
  std::snprintf(text, sizeof text, "frame %.0f", t1);
  evolution_text(plot.right - interface_text_width(text), plot.bottom - 0.035f, PALETTE_BLACK, text);
}
