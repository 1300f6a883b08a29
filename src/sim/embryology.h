// Embryology: grows a swimbot's body plan, muscles and mating preferences from
// its genome, by simulated growth over the gene map below.
#pragma once

#include <cstdint>

#include "sim/swimmer_record.h"

enum Phenotype_scheme : int32_t {
  PHENOTYPE_SCHEME_NULL = -1,
  PHENOTYPE_SCHEME_GROWTH = 0,  // the only scheme in use
  NUM_PHENOTYPE_SCHEMES = 1
};

// The gene map: ten whole-body genes, then one block of thirteen genes per part
// colour. Genes from NUM_SHAPING_GENES on are never read.
constexpr int GENE_IDEAL_MATE_COLOR = 0;
constexpr int GENE_IDEAL_FOOD_COLOR = 1;
constexpr int GENE_IDEAL_NUM_SEXY_PARTS = 2;
constexpr int GENE_ATTRACTION_CRITERIA = 3;
constexpr int GENE_START_COLOR = 4;
constexpr int GENE_PHASE_SHIFT = 5;
constexpr int GENE_CONTINUATION = 6;
constexpr int GENE_OVERALL_FREQUENCY = 7;
constexpr int GENE_START_AMP = 8;
constexpr int GENE_FRACTAL_BRANCHING = 9;
constexpr int FIRST_CATEGORY_GENE = 10;
constexpr int GENES_PER_CATEGORY = 13;
constexpr int NUM_SHAPING_GENES = FIRST_CATEGORY_GENE + GENES_PER_CATEGORY * NUM_PART_COLORS;  // 88

// Offsets within a colour's block.
enum Category_gene_offset : int32_t {
  CATEGORY_BRANCH_COLOR = 0,
  CATEGORY_COLOR_SHIFT = 1,
  CATEGORY_BRANCH_AMP = 2,
  CATEGORY_GROWTH_TURN_AMP = 3,
  CATEGORY_GROWTH_TURN_PHASE = 4,
  CATEGORY_BRANCH_PHASE = 5,
  CATEGORY_BRANCH_PHASE_SHIFT = 6,  // read, used by no growth rule
  CATEGORY_BRANCH_ANGLE = 7,
  CATEGORY_REPLICATE_NUMBER = 8,
  CATEGORY_REPLICATE_TIME = 9,
  CATEGORY_THICKNESS_GROWTH = 10,
  CATEGORY_LENGTH_GROWTH = 11,
  CATEGORY_BRANCH_AMP_FLIP = 12
};

// Index of the gene at `offset` of the block of part colour `color` (0 to 5).
constexpr int category_gene(int color, int offset) { return FIRST_CATEGORY_GENE + GENES_PER_CATEGORY * color + offset; }

constexpr double MIN_SWIMMER_FREQUENCY = 0.02;  // radians per unit of muscle clock
constexpr double MAX_SWIMMER_FREQUENCY = 0.3;
constexpr double MIN_MUSCLE_AMP = -90.0;  // degrees
constexpr double MAX_MUSCLE_AMP = 90.0;
constexpr double MIN_MUSCLE_TURN_AMP = -45.0;  // degrees
constexpr double MAX_MUSCLE_TURN_AMP = 45.0;
constexpr int NUM_GROWTH_STEPS = 100;
constexpr int MAX_GROWN_PARTS = MAX_SWIMMER_PARTS - 1;  // 15: growth adds no part beyond this

// Writes num_parts, mouth, genital, the grown fields of parts 1 to num_parts and
// the four genetic brain preferences from s->dna. Everything else is left as it was.
void generate_phenotype_from_genotype(swimmer_type* s, Phenotype_scheme scheme);

// The growth scheme: one seed part aged for 100 growth steps, sprouting children.
void use_growth_phenotype_scheme(swimmer_type* s);
