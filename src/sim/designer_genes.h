// Designed genomes: the froggy genome and genomes that vary smoothly with birthplace.
#pragma once

#include "sim/genetics.h"

// Overwrites all genes with a froggy: a fixed two-legged body plan with random
// rhythm and preferences (35 draws). Genes 88 to 999 are 0.
void get_froggy_genes(dna_type* dna);

// Overwrites all genes: gene g is a sine wave of x + x_offset[g] when axis[g],
// else of y + y_offset[g]. x and y are the birthplace scaled by 1/8000 (the pool's side);
// the three arrays hold NUM_GENES entries each. No draws.
void get_neighborhood_genes(dna_type* dna, float x, float y, const float* x_offset, const float* y_offset,
                            const bool* axis);
