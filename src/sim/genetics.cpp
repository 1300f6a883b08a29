#include "sim/genetics.h"

void randomize_genes(dna_type* dna) { (void)dna; }
void mate_genes(const dna_type& parent_1, const dna_type& parent_2, dna_type* child) {
  (void)parent_1;
  (void)parent_2;
  (void)child;
}
void mutate_gene(uint8_t* gene) { (void)gene; }
