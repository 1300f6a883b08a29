// The phylogeny view.
//
// Invariants: the layout's rows live in one buffer kept between drawings and
// grown only when the phylogeny's capacity has grown past it; the phylogeny is
// only read.
#include "ui/phylogeny_view.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <span>
#include <vector>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "ui/show_interface.h"

namespace {

constexpr int AXIS_TICKS = 4;

// Kept for the life of the program: the rows of the last layout.
std::vector<float>& row_buffer() {
  // Built on the first call and handed out by reference, so the caller's resize persists into the
  // next drawing.
  static std::vector<float> rows;
  return rows;
}

}  // namespace

void show_phylogeny_view(const ui_box_type& area, uint32_t time, int selected_slot) {
  const float x = area.left + 0.02f;
  const int capacity = phylogeny_capacity();
  if (phylogeny_size() == 0) {
    evolution_text(x, area.top - 0.05f, PALETTE_WHITE, "No lineage is kept yet.");
    return;
  }
  std::vector<float>& rows = row_buffer();
  // Growing to twice the capacity leaves room to spare: a capacity of 100 allocates 200 rows, and
  // the next resize waits until the capacity passes 200. The layout is still given exactly
  // `capacity` rows.
  if (rows.size() < static_cast<size_t>(capacity)) rows.resize(static_cast<size_t>(capacity) * 2);
  const int leaves = lay_out_phylogeny(std::span<float>(rows.data(), static_cast<size_t>(capacity)));
  // Signed 64-bit times keep the differences below from wrapping as unsigned 32-bit ones would.
  int64_t first = static_cast<int64_t>(time);
  for (int i = 0; i < capacity; i++) {
    const phylogeny_node_type& n = phylogeny_node(i);
    if (n.in_use) first = std::min(first, n.origin_time);
  }
  // The axis spans at least one frame, so the division by `span` holds even when everything was
  // born in the current frame.
  const int64_t last = std::max<int64_t>(static_cast<int64_t>(time), first + 1);
  const ui_box_type plot = {area.left + 0.02f, area.bottom + 0.09f, area.right - 0.02f, area.top - 0.05f};
  color(PALETTE_GREY_31);
  rectf(plot.left, plot.bottom, plot.right, plot.top);
  const double span = static_cast<double>(last - first);
  const double px = (plot.right - plot.left) / span;
  const double py = (plot.top - plot.bottom) / std::max(leaves, 1);
  auto at_x = [&](int64_t t) { return plot.left + static_cast<double>(t - first) * px; };
  // Row 0 is at the top, and the added half centres a line in its band: with 4 leaves, row 0 lies
  // an eighth of the plot's height below the top.
  auto at_y = [&](float row) { return plot.top - (static_cast<double>(row) + 0.5) * py; };
  for (int i = 0; i < capacity; i++) {
    const phylogeny_node_type& n = phylogeny_node(i);
    // A node with a negative row has no line, and the same test keeps its children from being
    // joined to it.
    if (!n.in_use || rows[static_cast<size_t>(i)] < 0.0f) continue;
    const int64_t end = n.alive ? static_cast<int64_t>(time) : n.destruction_time;
    const double y = at_y(rows[static_cast<size_t>(i)]);
    color(PALETTE_FIRST_PART + std::clamp(n.color, 0, NUM_PART_COLORS - 1));
    move2(at_x(n.origin_time), y);
    // The end is never left of the birth, so a line cannot run backwards.
    draw2(at_x(std::max(end, n.origin_time)), y);
    // The joint is vertical, at the child's birth time, from the parent's row to the child's. The
    // -1 test must come first because the parent indexes the rows.
    if (n.parent != -1 && rows[static_cast<size_t>(n.parent)] >= 0.0f) {
      move2(at_x(n.origin_time), at_y(rows[static_cast<size_t>(n.parent)]));
      draw2(at_x(n.origin_time), y);
    }
  }
  const int selected = living_phylogeny_node(selected_slot);
  if (selected != -1 && rows[static_cast<size_t>(selected)] >= 0.0f) {
    // A frame around the selected swimbot's line where it ends, now.
    const double sx = at_x(static_cast<int64_t>(time));
    const double sy = at_y(rows[static_cast<size_t>(selected)]);
    color(PALETTE_SELECTION);
    rect(sx - 0.03, sy - 0.008, sx + 0.004, sy + 0.008);
  }
  show_interface_inset(plot.left, plot.bottom, plot.right, plot.top);
  // The time axis: frames at evenly spaced ticks.
  char text[64];
  color(PALETTE_BLACK);
  for (int k = 0; k <= AXIS_TICKS; k++) {
    // Multiplying before dividing spreads the rounding: from 100 to 110 the ticks are 100, 102,
    // 105, 107 and 110, with the last exact.
    const int64_t t = first + (last - first) * k / AXIS_TICKS;
    const double tx = at_x(t);
    move2(tx, plot.bottom);
    draw2(tx, plot.bottom - 0.012);
    std::snprintf(text, sizeof text, "%" PRId64, t);
    const float w = interface_text_width(text);
    // A label is centred under its tick, then pushed inward at the ends. The clamp needs the area
    // to be at least as wide as the label.
    const float left = std::clamp(static_cast<float>(tx) - w * 0.5f, area.left, area.right - w);
    evolution_text(left, plot.bottom - 0.04f, PALETTE_BLACK, text);
  }
  std::snprintf(text, sizeof text, "%d living, %d kept; time in frames", phylogeny_living_count(), phylogeny_size());
  evolution_text(x, area.bottom + 0.01f, PALETTE_BLACK, text);
  evolution_text(x, area.top - 0.035f, PALETTE_WHITE, "Ancestry of the living swimbots");
}
