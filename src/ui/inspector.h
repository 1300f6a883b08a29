// The swimbot inspector: who the selected swimbot is, where it came from,
// how it lives, its body, and its genome as a strip coloured by the gene
// regions the gene map reads.
#pragma once

#include <cstdint>

#include "ui/evolution_layout.h"

// Which part of the gene map reads a gene (sim/embryology's map).
enum gene_region : int32_t {
  GeneRegionMating = 0,          // ideal mate and food colours, sexy parts, attraction criterion
  GeneRegionStartColor = 1,      // the seed part's colour
  GeneRegionRhythm = 2,          // phase shift, continuation, frequency, start amplitude, fractal branching
  GeneRegionPartColorBlock = 3,  // one block of growth genes per part colour
  GeneRegionUnread = 4,          // past the map: carried and inherited, never read
  NUM_GENE_REGIONS = 5
};
// The region of gene 0 to NUM_GENES - 1; for a colour block, *block_color is its part colour (else -1).
gene_region gene_region_of(int gene, int* block_color);
const char* gene_region_name(gene_region region);

// What the inspector says of a living swimbot. A parent is named by its lineage id; it is selectable
// while it lives (its slot), else shown as gone.
struct inspector_facts_type {
  int slot;
  int node;                // its phylogeny node, -1 when the lineage does not know it
  uint64_t id;             // lineage id, when node != -1
  uint32_t age;            // frames
  uint32_t generation;
  int64_t born;            // frame of birth
  bool parent_known[2];    // the followed parent (pursuer or original), then the other (pursued)
  uint64_t parent_id[2];
  int parent_slot[2];      // -1 unless that parent lives
  uint32_t parent_generation[2];
  int offspring;           // as pursuer plus as pursued, clamped to an int
  int offspring_as_pursuer;
  int offspring_as_pursued;
  float energy;
  float efficiency;
  int parts;
  float length;
  float mass;
};
// False for a slot that holds no living swimbot.
bool inspect_swimbot(int slot, inspector_facts_type* facts);

// Draws the inspector of the swimbot in `slot` (or a hint when none) inside `area`, and adds a
// target for each parent that lives.
void show_inspector(const ui_box_type& area, int slot);
