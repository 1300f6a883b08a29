// The lineage files beside a pool file: for `pool_1.tdm`, `pool_1.lineage`
// (the phylogeny as a CSV table: id, ancestor_list, origin_time,
// destruction_time, then our columns) and `pool_1.traits` (the pool's trait
// series as CSV). Both are written atomically. The pool file itself is not
// touched: a pool loads whatever its lineage files hold, and a lineage that is
// missing, damaged or does not match the pool's swimbots is replaced by a fresh
// one made from the living swimbots.
//
// The table's ancestor_list holds the followed parent (the pursuer, or a
// clone's original) when the file holds it, so the lists form a forest; the
// other parent's id is the column other_parent, kept even once that row has
// been dropped. A living swimbot's destruction_time is empty.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "observe/phylogeny.h"
#include "observe/trait_series.h"

// `pool_1.tdm` -> `pool_1.lineage` and `pool_1.traits`; a name without `.tdm` gets the ending added.
std::string lineage_path_for_pool(std::string_view pool_path);
std::string traits_path_for_pool(std::string_view pool_path);

// The running phylogeny as the lineage table, and a series as CSV.
std::string phylogeny_csv_text();
std::string trait_series_csv_text(const trait_series_type& series);
// The living tree in Newick: the followed line only, branch lengths in frames between origins, every
// living swimbot a leaf named by its id (a living swimbot with descendants is a leaf at length 0 beside
// them), a dead ancestor where lines part named by its id, a dead ancestor with one line of descent
// folded into the branch. Trees with no common ancestor hang from one unnamed root at the earliest
// origin. An empty pool gives ";".
std::string phylogeny_newick_text();

// Reads a lineage table; false with a reason for anything a saved phylogeny cannot hold (bad syntax,
// repeated ids, an ancestor not in the file, a cycle, numbers out of range, a file too big).
bool parse_phylogeny_csv(std::string_view text, std::vector<phylogeny_record_type>* records, uint64_t* next_id,
                         std::string* reason);
bool parse_trait_series_csv(std::string_view text, trait_series_type* series, std::string* reason);

constexpr std::size_t MAX_LINEAGE_FILE_BYTES = 64u << 20;  // a bigger file is refused unread

// Writes both files beside the pool; false with a reason when either did not reach the disk.
bool save_lineage_beside_pool(std::string_view pool_path, std::string* reason);

enum lineage_load_outcome : int32_t {
  LineageLoaded = 0,   // the phylogeny and series carry on from the files
  LineageMissing = 1,  // no lineage file: started afresh from the living swimbots
  LineageRefused = 2,  // the file was damaged or did not match the pool: started afresh
};
// After a pool has been loaded at `time`: restores the phylogeny (and the trait series, when its file
// loads) or starts both afresh. `message` says what happened in a line a user can read.
lineage_load_outcome load_lineage_beside_pool(std::string_view pool_path, uint32_t time, std::string* message);
