// The pool's phylogeny: the tree of the living swimbots' ancestry on a time
// axis in frames. Each swimbot is a line from its birth to its death (or to
// now), on its row of the tree's layout, joined to its parent where it was
// born; lines are coloured by body colour, so lineages that split, sweep the
// pool and die out show as coloured bands.
#pragma once

#include <cstdint>

#include "ui/evolution_layout.h"

// Draws the phylogeny at frame `time` inside `area`, the swimbot in `selected_slot` (or -1) ringed.
// The row buffer grows with the phylogeny's capacity, never while it holds still.
void show_phylogeny_view(const ui_box_type& area, uint32_t time, int selected_slot);
