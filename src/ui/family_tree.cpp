// The family tree.
//
// Invariants: the layout lives in one fixed record and the relatives are read
// into fixed arrays, so drawing allocates nothing; the phylogeny and the
// swimbots are only read.
#include "ui/family_tree.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "render/show_swimmers.h"
#include "sim/swimmers.h"
#include "ui/show_interface.h"

namespace {

// Draws one swimbot in the middle of its family, with ancestors in rows above and living
// descendants in rows below. show_family_tree turns the slot into a phylogeny node, has
// lay_out_family_tree fill the shared scratch record with boxes and links, then draws the links,
// the nodes and the caption from it. Entry 0 has to be the swimbot itself, because descendants
// link to it by index, and a child is entered before its parents so that they can link to it. The
// next drawing overwrites the record.
constexpr float MAX_NODE_SIZE = 0.12f;  // interface units of height
constexpr int DESCENDANTS_PER_ROW = 16;

// Reused by every drawing: the layout and the relatives read into it.
struct family_tree_scratch_type {
  family_tree_type tree;
  int ancestors[FAMILY_TREE_ANCESTOR_ENTRIES];
  int descendants[MAX_SWIMMERS];
};

family_tree_scratch_type scratch = {};

// The height comes before the width in the arguments, unlike the usual order.
ui_box_type node_box(float cx, float cy, float size_y, float size_x) {
  return {cx - size_x * 0.5f, cy - size_y * 0.5f, cx + size_x * 0.5f, cy + size_y * 0.5f};
}

// A dead ancestor from its kept traits: num_parts spokes of its colour, as long as its parts on average.
void show_kept_traits(const phylogeny_node_type& n, const ui_box_type& box) {
  // The 0.45 instead of 0.5 keeps the spoke tips a little inside the box.
  const float cx = (box.left + box.right) * 0.5f;
  const float cy = (box.bottom + box.top) * 0.5f;
  const float rx = (box.right - box.left) * 0.45f;
  const float ry = (box.top - box.bottom) * 0.45f;
  // A kept count of 0 still gives one spoke, so the node never looks empty.
  const int parts = std::clamp(n.num_parts, 1, MAX_SWIMMER_PARTS);
  // Longer bodies reach further, up to the box's edge at the longest a body can be.
  const float reach = std::clamp(n.length / (MAX_SWIMMER_PART_LENGTH * 4.0f), 0.25f, 1.0f);
  // The clamp keeps the index among the pale part colours whatever colour number was kept.
  color(PALETTE_FIRST_PALE_PART + std::clamp(n.color, 0, NUM_PART_COLORS - 1));
  linewidth(2.0f);
  for (int p = 0; p < parts; p++) {
    // Spokes are spread evenly from the right-hand side: 4 parts point to 0, 90, 180 and 270
    // degrees.
    const double angle = 6.283185307179586 * p / parts;
    move2(cx, cy);
    draw2(cx + rx * reach * std::cos(angle), cy + ry * reach * std::sin(angle));
  }
  linewidth(1.0f);
}

float center_x(const ui_box_type& b) { return (b.left + b.right) * 0.5f; }

}  // namespace

void lay_out_family_tree(int node, const ui_box_type& area, family_tree_type* tree) {
  tree->count = 0;
  tree->ancestor_levels = 0;
  tree->living_descendants = 0;
  if (node < 0) return;
  int* heap = scratch.ancestors;
  const int written = phylogeny_ancestors(node, FAMILY_TREE_GENERATIONS, std::span<int>(heap, FAMILY_TREE_ANCESTOR_ENTRIES));
  // The heap still holds the previous call's ancestors, so the places past those just written are
  // marked empty.
  for (int i = written; i < FAMILY_TREE_ANCESTOR_ENTRIES; i++) heap[i] = -1;
  for (int level = 1; level <= FAMILY_TREE_GENERATIONS; level++) {
    // Level n fills heap indices 2^n - 1 to 2^(n+1) - 2: level 2 starts at 3 and the loop runs
    // over 3 to 6.
    const int first = (1 << level) - 1;
    for (int i = first; i < 2 * first + 1; i++) {
      if (heap[i] != -1) tree->ancestor_levels = level;
    }
  }
  const int found = phylogeny_living_descendants(node, std::span<int>(scratch.descendants, MAX_SWIMMERS));
  tree->living_descendants = found;
  const int shown = std::min(found, FAMILY_TREE_MAX_DESCENDANTS);
  // Rounded up: 20 descendants give (20 + 15) / 16 = 2 rows. With 2 ancestor levels that makes 2 +
  // 1 + 2 = 5 rows.
  const int descendant_rows = (shown + DESCENDANTS_PER_ROW - 1) / DESCENDANTS_PER_ROW;
  const int rows = tree->ancestor_levels + 1 + descendant_rows;
  const float width = area.right - area.left;
  const float row_height = (area.top - area.bottom) / static_cast<float>(rows);
  const float size_y = std::min(row_height * 0.8f, MAX_NODE_SIZE);
  int width_px = 0;
  int height_px = 0;
  get_graphics_window_size(&width_px, &height_px);
  // Interface space runs from 0 to 1 both ways, so a square needs its width scaled. In a 1600 by
  // 800 window the factor is 0.5: 0.12 high and 0.06 wide are both 96 pixels.
  const float aspect = width_px > 0 ? static_cast<float>(height_px) / static_cast<float>(width_px) : 1.0f;
  // The entry of each heap index, for the children's links.
  int entry_of_heap[FAMILY_TREE_ANCESTOR_ENTRIES];
  for (int& e : entry_of_heap) e = -1;
  auto row_y = [&](int row_from_top) { return area.top - row_height * (static_cast<float>(row_from_top) + 0.5f); };
  // Appends an entry and returns its index. No bound is tested: the heap places plus the capped
  // descendants fill the entry array at most.
  auto add = [&](int n, int level, int heap_index, int child_entry, float cx, float cy, float slot_width) {
    family_tree_node_type& e = tree->entry[tree->count];
    e.node = n;
    const phylogeny_node_type& p = phylogeny_node(n);
    e.slot = p.alive ? p.slot : -1;
    e.level = level;
    e.heap_index = heap_index;
    e.child_entry = child_entry;
    const float size_x = std::min(size_y * aspect, slot_width * 0.9f);
    // When a crowded row narrows the box, its height shrinks too, so the drawing stays square.
    e.box = node_box(cx, cy, std::min(size_y, size_x / aspect), size_x);
    return tree->count++;
  };
  entry_of_heap[0] = add(node, 0, 0, -1, area.left + width * 0.5f, row_y(tree->ancestor_levels), width);
  for (int level = 1; level <= tree->ancestor_levels; level++) {
    const int first = (1 << level) - 1;
    int held = 0;
    // Counts with the same test that the placing loop uses, so the slots share the width exactly
    // among the ancestors placed. The child of heap index i is (i - 1) / 2: both 5 and 6 lead to
    // 2.
    for (int i = first; i < 2 * first + 1; i++) held += heap[i] != -1 && entry_of_heap[(i - 1) / 2] != -1;
    const float slot_width = width / static_cast<float>(std::max(held, 1));
    int k = 0;
    for (int i = first; i < 2 * first + 1; i++) {
      const int child = entry_of_heap[(i - 1) / 2];
      if (heap[i] == -1 || child == -1) continue;
      const float cx = area.left + slot_width * (static_cast<float>(k) + 0.5f);
      entry_of_heap[i] = add(heap[i], level, i, child, cx, row_y(tree->ancestor_levels - level), slot_width);
      k++;
    }
  }
  for (int d = 0; d < shown; d++) {
    const int row = d / DESCENDANTS_PER_ROW;
    // A short last row spreads over the full width: of 20 descendants, row 1 holds 4.
    const int in_row = std::min(DESCENDANTS_PER_ROW, shown - row * DESCENDANTS_PER_ROW);
    const float slot_width = width / static_cast<float>(in_row);
    const float cx = area.left + slot_width * (static_cast<float>(d % DESCENDANTS_PER_ROW) + 0.5f);
    add(scratch.descendants[d], -1, -1, 0, cx, row_y(tree->ancestor_levels + 1 + row), slot_width);
  }
}

const family_tree_type& drawn_family_tree() { return scratch.tree; }

void show_family_tree(const ui_box_type& area, int slot) {
  const float x = area.left + 0.02f;
  const int node = living_phylogeny_node(slot);
  if (node == -1) {
    // Tells drawn_family_tree that no tree is on show.
    scratch.tree.count = 0;
    evolution_text(x, area.top - 0.05f, PALETTE_WHITE, "Select a swimbot to see its family.");
    return;
  }
  // The strip of 0.115 left at the bottom holds the three lines of text.
  const ui_box_type tree_area = {area.left + 0.01f, area.bottom + 0.115f, area.right - 0.01f, area.top - 0.01f};
  family_tree_type& tree = scratch.tree;
  lay_out_family_tree(node, tree_area, &tree);
  // Links first, so the drawings lie over them: each ancestor to its child, each descendant to the swimbot.
  color(PALETTE_GREY_63);
  // Starts at 1 because the swimbot itself has no child entry to link to.
  for (int i = 1; i < tree.count; i++) {
    const family_tree_node_type& e = tree.entry[i];
    const ui_box_type& to = tree.entry[e.child_entry].box;
    if (e.level > 0) {
      move2(center_x(e.box), e.box.bottom);
      draw2(center_x(to), to.top);
    } else {
      move2(center_x(to), to.bottom);
      draw2(center_x(e.box), e.box.top);
    }
  }
  for (int i = 0; i < tree.count; i++) {
    const family_tree_node_type& e = tree.entry[i];
    const phylogeny_node_type& n = phylogeny_node(e.node);
    color(PALETTE_GREY_31);
    rectf(e.box.left, e.box.bottom, e.box.right, e.box.top);
    if (e.slot != -1) {
      int px = 0;
      int py = 0;
      int side = 0;
      pixels_of_box(e.box, &px, &py, &side);
      display_swimmer_portrait(swimmer_record(e.slot), px + 1, py + 1, side - 2);
      // Only living nodes become click targets; a dead one has no slot to select.
      add_evolution_target(e.box, EvolutionTargetSwimbot, e.slot);
    } else {
      show_kept_traits(n, e.box);
    }
    // Drawn after the portrait so that the outline lies over it.
    if (i == 0) {
      color(PALETTE_SELECTION);
      linewidth(2.0f);
      rect(e.box.left, e.box.bottom, e.box.right, e.box.top);
      linewidth(1.0f);
    }
  }
  char text[96];
  // What remains after taking away the swimbot and its ancestors. It falls short of the living
  // total when the cap applied, and the caption then adds the number drawn.
  const int drawn_descendants = tree.count - 1 - [&] {
    int ancestors = 0;
    for (int i = 1; i < tree.count; i++) ancestors += tree.entry[i].level > 0;
    return ancestors;
  }();
  const char* plural = tree.living_descendants == 1 ? "" : "s";
  std::snprintf(text, sizeof text, "%d generations above, %d living descendant%s", tree.ancestor_levels,
                tree.living_descendants, plural);
  if (drawn_descendants < tree.living_descendants) {
    std::snprintf(text, sizeof text, "%d generations above, %d living descendant%s (%d drawn)", tree.ancestor_levels,
                  tree.living_descendants, plural, drawn_descendants);
  }
  evolution_text(x, area.bottom + 0.075f, PALETTE_BLACK, text);
  evolution_text(x, area.bottom + 0.045f, PALETTE_GREY_63, "Click a living one to select it. Stars died:");
  evolution_text(x, area.bottom + 0.015f, PALETTE_GREY_63, "drawn from their kept parts, length, colour.");
}
