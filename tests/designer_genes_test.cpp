/*
 * Checks two gene makers: one that mixes fixed bytes with random draws, and one that computes
 * genes from a position in the pool without drawing. The fixture resets the shared random
 * generator before each test, so the genes can be predicted draw by draw. One helper gives the
 * generator state after a number of draws, the other tells drawn genes from fixed ones. The froggy
 * genes are also grown into a body to check its parts, angles and colors.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kit/K_randomizer.h"
#include "sim/designer_genes.h"
#include "sim/embryology.h"

namespace {

class DesignerGenesTest : public ::testing::Test {
 protected:
  // The neighbourhood test relies on this reset too: it expects to find the state still at 1.
  void SetUp() override { K_reset_randomizer(); }

  // Every call returns the same storage, so a test must clear it before growing another body in
  // it.
  static swimmer_type& record() {
    static swimmer_type s;
    return s;
  }
};

// Resets the shared generator first, so the caller's place in the random stream is lost.
uint32_t state_after_draws(int count) {
  K_reset_randomizer();
  for (int i = 0; i < count; i++) K_random_integer();
  return K_get_random_state();
}

// Genes below FIRST_CATEGORY_GENE are judged one by one; the equal blocks after them by their
// offset within the block, and those from NUM_SHAPING_GENES on are never random.
bool is_random_froggy_gene(int g) {
  if (g < FIRST_CATEGORY_GENE) {
    return g == GENE_IDEAL_NUM_SEXY_PARTS || g == GENE_ATTRACTION_CRITERIA || g == GENE_PHASE_SHIFT ||
           g == GENE_OVERALL_FREQUENCY || g == GENE_START_AMP;
  }
  if (g >= NUM_SHAPING_GENES) return false;
  const int offset = (g - FIRST_CATEGORY_GENE) % GENES_PER_CATEGORY;
  return offset >= CATEGORY_BRANCH_AMP && offset <= CATEGORY_BRANCH_PHASE_SHIFT;
}

TEST_F(DesignerGenesTest, FroggyGeneBytesAndDraws) {
  dna_type dna;
  get_froggy_genes(&dna);
  // Five draws go to the whole-body genes, which leaves 30 for the category blocks.
  EXPECT_EQ(K_get_random_state(), state_after_draws(35));

  struct Fixed {
    int gene;
    int value;
  } whole_body[] = {{GENE_IDEAL_MATE_COLOR, 153}, {GENE_IDEAL_FOOD_COLOR, 153}, {GENE_START_COLOR, 153},
                    {GENE_CONTINUATION, 0},       {GENE_FRACTAL_BRANCHING, 0}};
  for (const Fixed& f : whole_body) EXPECT_EQ(dna.gene[f.gene], f.value) << f.gene;
  Fixed block[] = {{CATEGORY_BRANCH_COLOR, 153},    {CATEGORY_COLOR_SHIFT, 25},       {CATEGORY_BRANCH_ANGLE, 63},
                   {CATEGORY_REPLICATE_NUMBER, 127}, {CATEGORY_REPLICATE_TIME, 255},   {CATEGORY_THICKNESS_GROWTH, 127},
                   {CATEGORY_LENGTH_GROWTH, 178},   {CATEGORY_BRANCH_AMP_FLIP, 229}};
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    for (const Fixed& f : block) EXPECT_EQ(dna.gene[category_gene(c, f.gene)], f.value) << c << " " << f.gene;
  }
  for (int g = NUM_SHAPING_GENES; g < NUM_GENES; g++) ASSERT_EQ(dna.gene[g], 0) << g;

  // The random entries take the draws in gene order, each r giving the integer part of r x 255.
  K_reset_randomizer();
  for (int g = 0; g < NUM_SHAPING_GENES; g++) {
    // Drawing only for the random genes keeps this replay in step; one extra draw would shift
    // every later comparison.
    if (is_random_froggy_gene(g)) {
      EXPECT_EQ(dna.gene[g], static_cast<int>(K_random() * 255.0f)) << g;
    }
  }
}

TEST_F(DesignerGenesTest, FroggiesDifferOnlyInTheirRandomGenes) {
  dna_type first;
  dna_type second;
  get_froggy_genes(&first);
  get_froggy_genes(&second);
  int differing_random = 0;
  for (int g = 0; g < NUM_GENES; g++) {
    if (is_random_froggy_gene(g)) {
      differing_random += first.gene[g] != second.gene[g];
    } else {
      EXPECT_EQ(first.gene[g], second.gene[g]) << g;
    }
  }
  // Two draws may truncate to the same byte, so up to nine of the 35 random genes may coincide.
  EXPECT_GT(differing_random, 25);
}

TEST_F(DesignerGenesTest, FroggyGrowsATwoLeggedBodyOfSevenGreenParts) {
  for (int n = 0; n < 10; n++) {
    swimmer_type& s = record();
    s = {};
    get_froggy_genes(&s.dna);
    generate_phenotype_from_genotype(&s, PHENOTYPE_SCHEME_GROWTH);
    // Part 1 forks into two legs at age 30; each leg grows a segment at its age 30 and,
    // keeping the leg's level, that segment grows one more.
    const int roots[] = {0, 0, 1, 1, 2, 3, 4, 5};
    // The legs are the chains 2-4-6 and 3-5-7, both rooted in part 1. Parts count from 1, so
    // roots[0] is filler.
    ASSERT_EQ(s.num_parts, 7);
    for (int p = 1; p <= 7; p++) {
      EXPECT_EQ(s.part[p].root, roots[p]) << p;
      EXPECT_EQ(s.part[p].color, 3) << p;
    }
    // The branch angle is about -45.5, so the fan runs from +45.5 to -45.5.
    EXPECT_NEAR(s.part[2].resting_angle, 45.53f, 0.01f);
    EXPECT_NEAR(s.part[3].resting_angle, -45.53f, 0.01f);
    EXPECT_EQ(s.part[4].resting_angle, 0.0f);
    EXPECT_EQ(s.part[2].muscle.amp, -s.part[3].muscle.amp);  // the first leg swings in mirror
    EXPECT_EQ(s.brain.ideal_mate_color, 3);
    EXPECT_EQ(s.brain.ideal_food_color, 3);
  }
}

TEST_F(DesignerGenesTest, NeighbourhoodGenesAreSineWavesAcrossThePool) {
  float x_offset[NUM_GENES] = {};
  float y_offset[NUM_GENES] = {};
  bool axis[NUM_GENES];
  for (bool& a : axis) a = true;
  dna_type dna;

  // With every axis flag true the genes follow x alone, so the y of 0.3 has no effect.
  get_neighborhood_genes(&dna, 0.0f, 0.3f, x_offset, y_offset, axis);
  for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(dna.gene[g], 128) << g;  // v = 0.5
  get_neighborhood_genes(&dna, 0.2f, 0.0f, x_offset, y_offset, axis);
  for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(dna.gene[g], 200) << g;  // 0.5 + 0.5 sin(0.6)
  // 0.5 - 0.5 sin(0.6) is about 0.2177; times 256 that is 55.7, truncated to 55.
  get_neighborhood_genes(&dna, -0.2f, 0.0f, x_offset, y_offset, axis);
  for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(dna.gene[g], 55) << g;
  EXPECT_EQ(K_get_random_state(), 1u);  // no draws

  // Each gene follows one coordinate only, with its own offset.
  for (int g = 0; g < NUM_GENES; g++) {
    // Even genes follow x and odd ones y: at (0.1, 0.1) gene 10 uses 0.110 and gene 11 uses 0.089.
    axis[g] = g % 2 == 0;
    x_offset[g] = 0.001f * g;
    y_offset[g] = -0.001f * g;
  }
  dna_type moved_along_y;
  get_neighborhood_genes(&dna, 0.1f, 0.1f, x_offset, y_offset, axis);
  get_neighborhood_genes(&moved_along_y, 0.1f, -0.15f, x_offset, y_offset, axis);
  for (int g = 0; g < NUM_GENES; g++) {
    // The sum is made in float and only then widened for the sine; near a whole number, other
    // rounding could change the truncated byte.
    const double c = axis[g] ? 0.1f + x_offset[g] : 0.1f + y_offset[g];
    EXPECT_EQ(dna.gene[g], static_cast<int>((0.5 + 0.5 * std::sin(3.0 * c)) * 256.0)) << g;
    if (axis[g]) {
      EXPECT_EQ(moved_along_y.gene[g], dna.gene[g]) << g;
    }
  }
}

}  // namespace
