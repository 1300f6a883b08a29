// The running pool's phylogeny: a node for every swimbot born, with its two
// parents, birth and death frames, generation and a few traits, kept while it
// can still matter.
//
// A swimbot has two parents, so the full record is a genealogy. The phylogeny
// follows one parent line as its tree: the pursuer of a mating (parent_1 of the
// birth event), a clone's original. A node stays while it lives or has a child
// in that tree, so the tree always reaches from every living swimbot back to
// its roots, and a lineage with no living descendant is dropped: memory stays
// bounded however long a pool runs. The other parent (the pursued) is kept
// while any of its children lives, so both parents of every living swimbot are
// known; further up, the other parent's line may be gone.
//
// Births and deaths arrive through the population's event hook while a frame
// runs and wait in a fixed buffer; update_phylogeny files them after the frame.
// Nodes live in one array grown amortised and reused through a free list: in
// the steady state a frame allocates nothing. Reading only: no draw, no change
// to the pool.
#pragma once

#include <cstdint>
#include <span>

#include "sim/swimmers.h"

constexpr uint64_t NO_PHYLOGENY_ID = UINT64_MAX;

struct phylogeny_node_type {
  uint64_t id;               // unique in the pool's history, never reused; the lineage file's id
  int64_t origin_time;       // frame of birth (before 0 for a first population's swimbots)
  int64_t destruction_time;  // frame of death; only while !alive
  uint32_t generation;       // 0 for a swimbot with no known parent; a mating's child: the older parent's + 1
  int birth_slot;            // the slot it was born in; with origin_time its identity in a pool file
  int slot;                  // the slot it lives in, -1 once dead
  bool alive;
  bool in_use;               // false: a free entry of the array
  int num_parts;             // 1 to MAX_SWIMMER_PARTS
  float length;              // summed part lengths, pool units
  int color;                 // its perceived colour, 0 to NUM_PART_COLORS - 1
  // The followed parent (pursuer or original) and the other (pursued): the node, or -1 when it is
  // not held (never known, or dropped); the id stays known after the node is dropped.
  int parent;
  uint64_t parent_id;        // NO_PHYLOGENY_ID for none
  int other_parent;
  uint64_t other_parent_id;  // NO_PHYLOGENY_ID for none
  // The tree's children of this node, linked through next_sibling; the roots are linked the same way.
  int first_child;
  int next_sibling;
  int num_children;
  // Children whose other parent this node is, linked through next_other_sibling.
  int first_other_child;
  int next_other_sibling;
  int num_living_other_children;  // they keep this node
};

// Empty: no node, no buffered event, ids start again at 0.
void initialize_phylogeny();
// Installs the event hook (keeping the one installed before, which is still told of every event).
void start_phylogeny_tracking();
void stop_phylogeny_tracking();
bool phylogeny_tracking();

// Empties the phylogeny and gives every living swimbot a root node of generation 0, born `time` minus
// its age: a new pool, or a loaded pool whose lineage is missing or refused.
void start_phylogeny_from_living_swimbots(uint32_t time);
// Files the births and deaths of the frame that ended at `time`, in the order they happened.
void update_phylogeny(uint32_t time);

// Lookups; -1 for none.
int phylogeny_node_of_slot(int slot);  // the living swimbot's node
int phylogeny_node_of_handle(swimmer_handle handle);
int phylogeny_node_of_id(uint64_t id);  // a scan: for a click or a file, not per frame
const phylogeny_node_type& phylogeny_node(int node);

// Every node in use is one of 0 .. phylogeny_capacity() - 1 with in_use set.
int phylogeny_capacity();
int phylogeny_size();  // nodes in use
int phylogeny_peak_size();  // the most nodes in use at once since initialize_phylogeny
// Bytes the phylogeny holds (its arrays never shrink, so this is also their peak), buffer included.
std::size_t phylogeny_memory_bytes();
int phylogeny_first_root();  // then next_sibling; roots are nodes with no followed parent held
int phylogeny_living_count();

// Relatives; each fills `out` (as much as fits) and returns how many there are.
// The children held, through both parents, the followed line's first.
int phylogeny_children(int node, std::span<int> out);
// The living descendants through either parent, each once.
int phylogeny_living_descendants(int node, std::span<int> out);
// The ancestors up to `generations` back through both parents, as a binary heap: out[0] the node,
// out[2i+1] and out[2i+2] the followed and the other parent of out[i], -1 where not held.
// Needs 2^(generations+1) - 1 entries; returns how many were written.
int phylogeny_ancestors(int node, int generations, std::span<int> out);

// The living swimbots at or below each node in the followed tree (index by node; 0 for a node that
// leads to none, which a drawn phylogeny leaves out). Valid until the next call or frame.
std::span<const int> count_living_below();
// A drawn phylogeny of the living tree: each node's row. The living swimbots take rows 0, 1, 2, ... in
// depth-first order (the roots in their list's order, a living parent above its children); a dead
// node sits at the middle of its children's rows. Nodes with no living descendant get -1. `row` needs
// phylogeny_capacity() entries; returns the number of rows. Allocates nothing.
int lay_out_phylogeny(std::span<float> row);

// Measures of the living swimbots' tree, branch lengths in frames between origins.
struct phylogenetic_diversity_type {
  int living;
  double diversity;         // summed branch lengths joining the living swimbots within each tree
  double mean_pairwise;     // mean distance between two living swimbots of one tree; 0 with fewer than two
  bool has_common_ancestor; // every living swimbot descends from one node
  int64_t common_ancestor_depth;  // frames from that node's origin to `time`, when it has one
  uint32_t common_ancestor_generation;
};
phylogenetic_diversity_type measure_phylogenetic_diversity(uint32_t time);

// Restoring a saved phylogeny. The records come from a file already checked (io/lineage_file): ids unique,
// every parent id either in the records or dropped. The living records are matched to the living
// swimbots by identity; false (and the phylogeny untouched) when they do not match one to one.
struct phylogeny_record_type {
  uint64_t id;
  uint64_t parent_id;        // NO_PHYLOGENY_ID for none
  uint64_t other_parent_id;  // NO_PHYLOGENY_ID for none
  int64_t origin_time;
  int64_t destruction_time;  // ignored for a living record
  bool alive;
  uint32_t generation;
  int birth_slot;
  int num_parts;
  float length;
  int color;
};
bool restore_phylogeny(std::span<const phylogeny_record_type> records, uint64_t next_id, uint32_t time);
uint64_t phylogeny_next_id();
