// Genomes and the genetic operators: random genomes, crossover with mutation.
#pragma once

#include <cstdint>

constexpr int NUM_GENES = 1000;
constexpr int MAX_GENE_VALUE = 255;

struct dna_type {
  uint8_t gene[NUM_GENES];  // 0 to 255; only genes 0 to 87 shape a swimbot
};
