// The swimbot inspector.
//
// Invariants: reads the swimbot's record in place and the phylogeny's nodes;
// changes neither. Every text is formatted into a fixed buffer.
#include "ui/inspector.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/phylogeny.h"
#include "render/show_swimmers.h"
#include "sim/embryology.h"
#include "sim/genetics.h"
#include "sim/swimmers.h"
#include "ui/show_interface.h"

namespace {

// Gathers the facts about one living swimbot and draws them as lines of text, a portrait and two
// strips of its genes. show_inspector first calls inspect_swimbot, which copies values out of the
// swimmer record and the phylogeny, then works down the panel by lowering y after each line.
// gene_region_of sorts genes into regions, and region_color colours both the strips and most of
// the legend, so the two agree.
constexpr int TEXT_BYTES = 96;
constexpr float LINE = 0.042f;  // interface units between two lines

// block_color matters only for a growth block; the legend passes -1 for the other regions.
int region_color(gene_region region, int block_color) {
  switch (region) {
    case GeneRegionMating: return PALETTE_PINK;
    case GeneRegionStartColor: return PALETTE_WHITE;
    case GeneRegionRhythm: return PALETTE_SKY;
    case GeneRegionPartColorBlock: return PALETTE_FIRST_PART + block_color;
    default: return PALETTE_GREY_95;
  }
}

// One column per gene from `first` to `last` across the box, its height the gene's value.
void show_gene_strip(const dna_type& dna, int first, int last, const ui_box_type& box) {
  color(PALETTE_GREY_31);
  rectf(box.left, box.bottom, box.right, box.top);
  // Both ends are included, hence the + 1: genes 0 to 9 make ten columns.
  const float step = (box.right - box.left) / static_cast<float>(last - first + 1);
  const float height = box.top - box.bottom;
  for (int g = first; g <= last; g++) {
    int block = -1;
    const gene_region region = gene_region_of(g, &block);
    const float x = box.left + step * static_cast<float>(g - first);
    const float value = static_cast<float>(dna.gene[g]) / static_cast<float>(MAX_GENE_VALUE);
    color(region_color(region, block));
    // A gene of value 0 still gets a column 15% high, so its region colour stays visible; the
    // largest value fills the box.
    rectf(x, box.bottom, x + step, box.bottom + height * (0.15f + 0.85f * value));
  }
}

// Three outcomes: no parent known, a known parent that is gone, and a living one. The last alone
// gets a frame and a click target.
void show_parent(const inspector_facts_type& f, int which, float x, float y, float right) {
  char text[TEXT_BYTES];
  const char* role = which == 0 ? "pursuer" : "pursued";
  if (!f.parent_known[which]) {
    std::snprintf(text, sizeof text, "%s: none known", role);
    evolution_text(x, y, PALETTE_GREY_63, text);
    return;
  }
  if (f.parent_slot[which] == -1) {
    std::snprintf(text, sizeof text, "%s: id %" PRIu64 " (gone)", role, f.parent_id[which]);
    evolution_text(x, y, PALETTE_GREY_63, text);
    return;
  }
  std::snprintf(text, sizeof text, "%s: id %" PRIu64 ", gen %" PRIu32, role, f.parent_id[which],
                f.parent_generation[which]);
  // The frame fits the text but is held within the text column, away from the portrait.
  const float width = std::min(interface_text_width(text) + 0.02f, right - x);
  const ui_box_type box = {x - 0.005f, y - 0.01f, x - 0.005f + width, y + 0.028f};
  show_interface_inset(box.left, box.bottom, box.right, box.top);
  evolution_text(x + 0.005f, y, PALETTE_WHITE, text);
  add_evolution_target(box, EvolutionTargetSwimbot, f.parent_slot[which]);
}

void show_legend(float x, float y, float right) {
  struct entry_type {
    gene_region region;
    const char* label;
  };
  const entry_type entries[] = {{GeneRegionMating, "mating"},
                                {GeneRegionStartColor, "seed colour"},
                                {GeneRegionRhythm, "rhythm"},
                                {GeneRegionPartColorBlock, "growth per part colour"},
                                {GeneRegionUnread, "unread"}};
  const float swatch = 0.018f;
  float at = x;
  for (const entry_type& e : entries) {
    const float width = swatch + 0.008f + interface_text_width(e.label) + 0.02f;
    // An entry wraps when it would pass the right edge, unless it is first in its row; moving that
    // one down would gain no room.
    if (at + width > right && at > x) {
      at = x;
      y -= 0.035f;
    }
    // This region has a colour for each part colour, so its swatch is split into that many
    // stripes.
    if (e.region == GeneRegionPartColorBlock) {
      for (int c = 0; c < NUM_PART_COLORS; c++) {
        color(PALETTE_FIRST_PART + c);
        const float w = swatch / NUM_PART_COLORS;
        rectf(at + w * static_cast<float>(c), y, at + w * static_cast<float>(c + 1), y + swatch);
      }
    } else {
      color(region_color(e.region, -1));
      rectf(at, y, at + swatch, y + swatch);
    }
    evolution_text(at + swatch + 0.008f, y, PALETTE_BLACK, e.label);
    at += width;
  }
}

}  // namespace

// The tests run in ascending gene order and each relies on the earlier ones having failed. Rhythm
// is whatever remains below FIRST_CATEGORY_GENE. Gene FIRST_CATEGORY_GENE + GENES_PER_CATEGORY is
// the first of block 1.
gene_region gene_region_of(int gene, int* block_color) {
  *block_color = -1;
  if (gene <= GENE_ATTRACTION_CRITERIA) return GeneRegionMating;
  if (gene == GENE_START_COLOR) return GeneRegionStartColor;
  if (gene < FIRST_CATEGORY_GENE) return GeneRegionRhythm;
  if (gene < NUM_SHAPING_GENES) {
    *block_color = (gene - FIRST_CATEGORY_GENE) / GENES_PER_CATEGORY;
    return GeneRegionPartColorBlock;
  }
  return GeneRegionUnread;
}

// show_legend holds its own copies of these words, so a change of wording belongs in both places.
const char* gene_region_name(gene_region region) {
  switch (region) {
    case GeneRegionMating: return "mating";
    case GeneRegionStartColor: return "seed colour";
    case GeneRegionRhythm: return "rhythm";
    case GeneRegionPartColorBlock: return "growth per part colour";
    default: return "unread";
  }
}

// The facts are cleared first, so after a false return they hold zeros, including slot 0 and node
// 0. Callers must go by the return value.
bool inspect_swimbot(int slot, inspector_facts_type* facts) {
  *facts = {};
  // The range is tested before the slot is looked up.
  if (slot < 0 || slot >= MAX_SWIMMERS || !get_swimmer_alive(slot)) return false;
  const swimmer_type& s = swimmer_record(slot);
  inspector_facts_type& f = *facts;
  f.slot = slot;
  f.node = living_phylogeny_node(slot);
  f.age = s.age;
  // Set by hand because the cleared value, 0, is a valid slot.
  f.parent_slot[0] = -1;
  f.parent_slot[1] = -1;
  // Without a node, the id, generation and birth stay 0 and both parents stay unknown.
  if (f.node != -1) {
    const phylogeny_node_type& n = phylogeny_node(f.node);
    f.id = n.id;
    f.generation = n.generation;
    f.born = n.origin_time;
    const int parent_node[2] = {n.parent, n.other_parent};
    const uint64_t parent_id[2] = {n.parent_id, n.other_parent_id};
    for (int k = 0; k < 2; k++) {
      // Known is judged by the kept id, not by the node, so a parent whose node is no longer there
      // can still be named.
      f.parent_known[k] = parent_id[k] != NO_PHYLOGENY_ID;
      f.parent_id[k] = parent_id[k];
      // Leaves the slot at -1, which show_parent reports as gone.
      if (parent_node[k] == -1) continue;
      const phylogeny_node_type& p = phylogeny_node(parent_node[k]);
      f.parent_generation[k] = p.generation;
      if (p.alive) f.parent_slot[k] = p.slot;
    }
  }
  // Added in 64 bits so that the sum cannot overflow before the clamp: two counts of 2,000,000,000
  // give 4,000,000,000, shown as 2,147,483,647.
  const int64_t offspring = static_cast<int64_t>(s.num_offspring_as_pursuer) + s.num_offspring_as_pursued;
  f.offspring = static_cast<int>(std::clamp<int64_t>(offspring, INT32_MIN, INT32_MAX));
  f.offspring_as_pursuer = s.num_offspring_as_pursuer;
  f.offspring_as_pursued = s.num_offspring_as_pursued;
  f.energy = s.energy;
  f.efficiency = s.energy_efficiency;
  f.parts = s.num_parts;
  f.length = s.sum_lengths;
  f.mass = s.mass;
  return true;
}

void show_inspector(const ui_box_type& area, int slot) {
  inspector_facts_type f;
  const float x = area.left + 0.02f;
  float y = area.top - 0.05f;
  if (!inspect_swimbot(slot, &f)) {
    evolution_text(x, y, PALETTE_WHITE, "Select a swimbot: click it in the pool,");
    evolution_text(x, y - LINE, PALETTE_WHITE, "or a living relative in the family tree.");
    return;
  }
  char text[TEXT_BYTES];
  if (f.node != -1) {
    std::snprintf(text, sizeof text, "Swimbot id %" PRIu64 " (slot %d)", f.id, f.slot);
  } else {
    std::snprintf(text, sizeof text, "Swimbot in slot %d (no lineage)", f.slot);
  }
  evolution_text(x, y, PALETTE_WHITE, text);
  // The upper lines keep to the left 60% of the panel; the portrait takes the rest.
  const float text_right = area.left + (area.right - area.left) * 0.6f;
  y -= LINE;
  std::snprintf(text, sizeof text, "age %" PRIu32 " frames, born at %" PRId64, f.age, f.born);
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= LINE;
  std::snprintf(text, sizeof text, "generation %" PRIu32, f.generation);
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= LINE;
  evolution_text(x, y, PALETTE_BLACK, "parents:");
  y -= LINE;
  show_parent(f, 0, x + 0.02f, y, text_right);
  y -= LINE;
  show_parent(f, 1, x + 0.02f, y, text_right);
  // The body, right of the lines above; the lines below run the panel's width.
  const ui_box_type portrait = {text_right + 0.01f, y - 0.012f, area.right - 0.02f, area.top - 0.02f};
  show_interface_inset(portrait.left, portrait.bottom, portrait.right, portrait.top);
  int px = 0;
  int py = 0;
  int side = 0;
  pixels_of_box(portrait, &px, &py, &side);
  // Inset by 4 pixels on each side, so the portrait leaves the frame's edge visible.
  display_swimmer_portrait(swimmer_record(slot), px + 4, py + 4, side - 8);
  y -= LINE;
  std::snprintf(text, sizeof text, "offspring %d (%d pursuing, %d pursued)", f.offspring, f.offspring_as_pursuer,
                f.offspring_as_pursued);
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= LINE;
  std::snprintf(text, sizeof text, "energy %.2f, efficiency %.3g", static_cast<double>(f.energy),
                static_cast<double>(f.efficiency));
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= LINE;
  std::snprintf(text, sizeof text, "body %d part%s, length %.1f, mass %.1f", f.parts, f.parts == 1 ? "" : "s",
                static_cast<double>(f.length), static_cast<double>(f.mass));
  evolution_text(x, y, PALETTE_BLACK, text);

  // The genome: the bytes the gene map reads, enlarged, then all of them.
  const swimmer_type& s = swimmer_record(slot);
  // Measured before y moves on. Each strip takes at most 22% of the height left, so the two leave
  // more than half for captions and legend: with 0.3 left a strip is 0.066 high, and from about
  // 0.364 upwards the cap of 0.08 holds.
  const float strip_height = std::min(0.08f, (y - area.bottom) * 0.22f);
  y -= 0.045f;
  std::snprintf(text, sizeof text, "genes 0 to %d, read by the gene map", NUM_SHAPING_GENES - 1);
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= 0.01f;
  show_gene_strip(s.dna, 0, NUM_SHAPING_GENES - 1, {x, y - strip_height, area.right - 0.02f, y});
  y -= strip_height + 0.035f;
  std::snprintf(text, sizeof text, "all %d genes (a column's height is its value)", NUM_GENES);
  evolution_text(x, y, PALETTE_BLACK, text);
  y -= 0.01f;
  show_gene_strip(s.dna, 0, NUM_GENES - 1, {x, y - strip_height, area.right - 0.02f, y});
  y -= strip_height + 0.04f;
  show_legend(x, y, area.right - 0.02f);
}
