// The family tree of the selected swimbot: its ancestors up to eight
// generations back through both parents, above it, and its living
// descendants below it, each node a small drawing of that swimbot's body.
// A living node is drawn from its record (the scene's own drawing); an
// ancestor that died is drawn from the traits the phylogeny keeps of it
// (parts, length, colour) as a star of that many parts of its colour.
#pragma once

#include "ui/evolution_layout.h"

constexpr int FAMILY_TREE_GENERATIONS = 8;
constexpr int FAMILY_TREE_ANCESTOR_ENTRIES = (1 << (FAMILY_TREE_GENERATIONS + 1)) - 1;  // 511
constexpr int FAMILY_TREE_MAX_DESCENDANTS = 64;  // drawn; the rest are counted
constexpr int FAMILY_TREE_MAX_NODES = FAMILY_TREE_ANCESTOR_ENTRIES + FAMILY_TREE_MAX_DESCENDANTS;

struct family_tree_node_type {
  int node;         // phylogeny node
  int slot;         // the slot it lives in, -1 once dead
  int level;        // generations above the selected swimbot: 1 its parents, 0 itself, -1 a descendant
  int heap_index;   // ancestors: its place in the ancestor heap (0 the swimbot itself); -1 for descendants
  int child_entry;  // the entry this one is a parent (or descendant) of; -1 for the swimbot itself
  ui_box_type box;  // where its drawing goes
};

struct family_tree_type {
  int count;
  int ancestor_levels;    // levels above the swimbot that hold any ancestor
  int living_descendants; // all of them, drawn or not
  family_tree_node_type entry[FAMILY_TREE_MAX_NODES];  // entry 0 is the swimbot itself
};

// Lays out the tree of phylogeny node `node` inside `area`; no entries for -1.
void lay_out_family_tree(int node, const ui_box_type& area, family_tree_type* tree);

// The layout of the last drawing (count 0 when it drew no tree).
const family_tree_type& drawn_family_tree();

// Draws the tree of the swimbot in `slot` (or a hint), adding a target for every living node.
void show_family_tree(const ui_box_type& area, int slot);
