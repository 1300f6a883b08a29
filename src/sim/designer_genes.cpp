// Designed genomes. A design is written as normalised gene values (0..1) in the
// gene map's order and then turned into bytes; entries beyond the map are never
// written, so every designed genome carries zeros there. The froggy draws 35
// random values, always in the same order; neighbourhood genomes draw none.
#include "sim/designer_genes.h"

#include <cmath>

#include "kit/K_assert.h"
#include "kit/K_randomizer.h"
#include "sim/embryology.h"

namespace {

// A design's normalised values become genes; entries from NUM_SHAPING_GENES on are 0.
void map_normalized_genes_back(const float* gg, int g, dna_type* dna) {
  K_ASSERT(g == 88 - 1);
  for (int i = 0; i < NUM_GENES; i++) {
    const int value = static_cast<int>(gg[i] * 255.0f);
    K_ASSERT(value <= MAX_GENE_VALUE);
    dna->gene[i] = static_cast<uint8_t>(value);
  }
}

}  // namespace

void get_froggy_genes(dna_type* dna) {
  float gg[NUM_GENES] = {};
  int g = 0;
  gg[g++] = 0.6f;  // ideal mate colour 3
  gg[g++] = 0.6f;  // ideal food colour 3
  gg[g++] = K_random();
  gg[g++] = K_random();
  gg[g++] = 0.6f;  // start colour 3
  gg[g++] = K_random();
  gg[g++] = 0.0f;  // no continuation
  gg[g++] = K_random();
  gg[g++] = K_random();
  gg[g++] = 0.0f;  // no fractal branching
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    gg[g++] = 0.6f;  // forked children stay colour 3
    gg[g++] = 0.1f;  // colour shift -5, which leaves colour 3 as it is
    for (int k = CATEGORY_BRANCH_AMP; k <= CATEGORY_BRANCH_PHASE_SHIFT; k++) gg[g++] = K_random();
    gg[g++] = 0.25f;  // forks of about +-45 degrees
    gg[g++] = 0.5f;   // two children
    gg[g++] = 1.0f;   // at age 30
    gg[g++] = 0.5f;
    gg[g++] = 0.7f;
    gg[g++] = 0.9f;  // the first child swings in mirror
  }
  K_ASSERT(g == NUM_SHAPING_GENES);
  map_normalized_genes_back(gg, g - 1, dna);
}

void get_neighborhood_genes(dna_type* dna, float x, float y, const float* x_offset, const float* y_offset,
                            const bool* axis) {
  for (int g = 0; g < NUM_GENES; g++) {
    const double c = axis[g] ? x + x_offset[g] : y + y_offset[g];
    const double v = 0.5 + 0.5 * std::sin(3.0 * c);
    // v of exactly 1 would give 256, which keeps only its low 8 bits.
    dna->gene[g] = static_cast<uint8_t>(static_cast<int>(v * 256.0) & 0xFF);
  }
}
