// Genomes and the genetic operators: random genomes, crossover with mutation.
#pragma once

#include <cstdint>

constexpr int NUM_GENES = 1000;
constexpr int MAX_GENE_VALUE = 255;

struct dna_type {
  uint8_t gene[NUM_GENES];  // 0 to 255; only genes 0 to 87 shape a swimbot
};

// Overwrites all genes with random bytes: one draw per gene, in gene order.
void randomize_genes(dna_type* dna);

// The child's genome: a patchwork of runs from the two parents (switching source
// with probability 0.2 before each gene), each gene mutated with probability 0.02.
// Per gene: the switch draw, the mutation test draw, then the three draws of a mutation.
void mate_genes(const dna_type& parent_1, const dna_type& parent_2, dna_type* child);

// An additive jump of random size (0 to 255) and sign, wrapping modulo 256. Three draws.
void mutate_gene(uint8_t* gene);
