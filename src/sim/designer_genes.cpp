#include "sim/designer_genes.h"

void get_froggy_genes(dna_type* dna) { *dna = {}; }
void get_neighborhood_genes(dna_type* dna, float x, float y, const float* x_offset, const float* y_offset,
                            const bool* axis) {
  (void)x;
  (void)y;
  (void)x_offset;
  (void)y_offset;
  (void)axis;
  *dna = {};
}
