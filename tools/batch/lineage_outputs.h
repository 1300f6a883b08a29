// The runner's lineage outputs: the lineage command (a saved pool's living
// tree as Newick, its whole lineage table, a drawing of the tree), the trait
// series file of new and run, and the phylogenetic columns of a sweep's summary.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "observe/trait_series.h"

void add_lineage_command(CLI::App* app);

// Refuses (exit 2, with the reason told) an output that names one of the lineage files beside the
// input pool or beside the pool's output: those are read or written with the pool. 0 when all is well.
int check_lineage_clashes(const std::string& input_pool, const std::string& pool_output,
                          const std::vector<std::string>& outputs);

// Writes a series as CSV through the atomic writer; false, with the reason told, when it was not written.
bool write_trait_series_file(const std::string& name, const trait_series_type& series);

// The summary's phylogenetic columns, from the lineage saved beside a pool file just saved at `time`
// (the running pool's): phylogenetic diversity, mean pairwise distance between living swimbots and the
// age in frames of their most recent common ancestor, the last empty when they have none; all three
// empty when the saved lineage does not load. The sweep's summary names them phylogenetic_diversity,
// mean_pairwise_distance and common_ancestor_depth.
std::string phylogeny_summary_values(const std::string& saved_pool, uint32_t time);
