#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "kit/K_randomizer.h"
#include "sim/embryology.h"
#include "sim/attraction.h"
#include "sim/genetics.h"

namespace {

class EmbryologyTest : public ::testing::Test {
 protected:
  void SetUp() override { K_reset_randomizer(); }
};

// Records are large; keep them off the test's stack.
swimmer_type& record(int which) {
  static swimmer_type records[2];
  return records[which];
}

swimmer_type& grow(int which, const dna_type& dna) {
  swimmer_type& s = record(which);
  s = {};
  s.dna = dna;
  generate_phenotype_from_genotype(&s, PHENOTYPE_SCHEME_GROWTH);
  return s;
}

dna_type filled_genome(uint8_t value) {
  dna_type dna;
  std::memset(dna.gene, value, sizeof dna.gene);
  return dna;
}

// A genome whose parts never change colour and never sprout unless a test says so:
// every colour shift is 0 and every replicate time 0.
dna_type quiet_genome() {
  dna_type dna = filled_genome(0);
  for (int c = 0; c < NUM_PART_COLORS; c++) dna.gene[category_gene(c, CATEGORY_COLOR_SHIFT)] = 130;
  return dna;
}

void expect_same_body(const swimmer_type& a, const swimmer_type& b) {
  ASSERT_EQ(a.num_parts, b.num_parts);
  EXPECT_EQ(a.brain.ideal_mate_color, b.brain.ideal_mate_color);
  EXPECT_EQ(a.brain.ideal_food_color, b.brain.ideal_food_color);
  EXPECT_EQ(a.brain.ideal_num_sexy_parts_in_mate, b.brain.ideal_num_sexy_parts_in_mate);
  EXPECT_EQ(a.brain.attraction_criteria, b.brain.attraction_criteria);
  for (int p = 1; p <= a.num_parts; p++) {
    const part_type& x = a.part[p];
    const part_type& y = b.part[p];
    EXPECT_EQ(x.root, y.root) << p;
    EXPECT_EQ(x.color, y.color) << p;
    EXPECT_EQ(x.length, y.length) << p;
    EXPECT_EQ(x.thickness, y.thickness) << p;
    EXPECT_EQ(x.resting_angle, y.resting_angle) << p;
    EXPECT_EQ(x.muscle.frequency, y.muscle.frequency) << p;
    EXPECT_EQ(x.muscle.amp, y.muscle.amp) << p;
    EXPECT_EQ(x.muscle.phase, y.muscle.phase) << p;
    EXPECT_EQ(x.muscle.turn_amp_affector, y.muscle.turn_amp_affector) << p;
    EXPECT_EQ(x.muscle.turn_phase_affector, y.muscle.turn_phase_affector) << p;
  }
}

TEST_F(EmbryologyTest, AllZeroGenomeGrowsOneQuietPart) {
  const swimmer_type& s = grow(0, filled_genome(0));
  EXPECT_EQ(s.num_parts, 1);
  EXPECT_EQ(s.mouth, ROOT_PART);
  EXPECT_EQ(s.genital, 1);
  const part_type& part = s.part[1];
  EXPECT_EQ(part.root, ROOT_PART);
  EXPECT_EQ(part.color, 0);  // cycles 4, 3, 2, 1, 0 under a shift of -6 and lands on 0 at step 100
  EXPECT_EQ(part.length, 2.0f);
  EXPECT_EQ(part.thickness, 0.5f);
  EXPECT_EQ(part.resting_angle, 0.0f);
  EXPECT_FLOAT_EQ(part.muscle.amp, -27.0f);
  EXPECT_FLOAT_EQ(part.muscle.frequency, 0.02f);
  EXPECT_EQ(part.muscle.phase, 0.0f);
  EXPECT_EQ(part.muscle.turn_amp_affector, 0.0f);
  EXPECT_EQ(part.muscle.turn_phase_affector, 0.0f);
  EXPECT_EQ(s.brain.ideal_mate_color, 0);
  EXPECT_EQ(s.brain.ideal_food_color, 0);
  EXPECT_EQ(s.brain.ideal_num_sexy_parts_in_mate, 1);
  EXPECT_EQ(s.brain.attraction_criteria, SIMILAR_COLOR_ATTRACTION);
}

TEST_F(EmbryologyTest, All255GenomeFansOutFiveAndStopsAtFifteenParts) {
  const swimmer_type& s = grow(0, filled_genome(255));
  EXPECT_EQ(s.num_parts, MAX_GROWN_PARTS);
  EXPECT_EQ(s.brain.ideal_mate_color, 5);
  EXPECT_EQ(s.brain.ideal_food_color, 5);
  EXPECT_EQ(s.brain.ideal_num_sexy_parts_in_mate, MAX_IDEAL_SEXY_PARTS);
  EXPECT_EQ(s.brain.attraction_criteria, CROOKED_ATTRACTION);
  EXPECT_FLOAT_EQ(s.part[1].muscle.frequency, 0.3f);
  EXPECT_FLOAT_EQ(s.part[1].muscle.amp, 27.0f);
  EXPECT_EQ(s.part[1].muscle.phase, 0.0f);  // a complete fork leaves the parent's phase alone

  // Part 1 forks at step 30 into parts 2 to 6 (five children, so no continuation).
  const float fan[] = {-90.0f, -45.0f, 0.0f, 45.0f, 90.0f};
  for (int i = 0; i < 5; i++) {
    const part_type& child = s.part[2 + i];
    EXPECT_EQ(child.root, 1) << i;
    EXPECT_FLOAT_EQ(child.resting_angle, fan[i]) << i;
    EXPECT_FLOAT_EQ(child.muscle.amp, i == 0 ? -90.0f : 90.0f) << i;
    EXPECT_FLOAT_EQ(child.muscle.phase, 1.0f) << i;
    EXPECT_FLOAT_EQ(child.muscle.turn_amp_affector, 45.0f) << i;
    EXPECT_FLOAT_EQ(child.muscle.turn_phase_affector, 1.0f) << i;
  }
  // At step 59 part 2 forks into 7 to 11 and part 3 gets the four that still fit.
  for (int p = 7; p <= 11; p++) EXPECT_EQ(s.part[p].root, 2) << p;
  for (int p = 12; p <= 15; p++) EXPECT_EQ(s.part[p].root, 3) << p;
  EXPECT_FLOAT_EQ(s.part[15].resting_angle, 45.0f);  // the fifth child, +90, did not fit
  for (int p = 7; p <= 15; p++) {
    EXPECT_FLOAT_EQ(s.part[p].muscle.turn_phase_affector, 2.0f) << p;  // not limited
    EXPECT_FLOAT_EQ(s.part[p].muscle.turn_amp_affector, 45.0f) << p;   // 90, limited to 45
  }
  // Growth of 0.3 a step wraps past 25 at step 77 and starts again from 2.
  EXPECT_NEAR(s.part[1].length, 2.0f + 23 * 0.3f, 1e-3);
}

TEST_F(EmbryologyTest, BrainPreferencesAtTheEdgesOfTheirBins) {
  struct Case {
    int gene;
    uint8_t value;
    int brain_type::*field;
    int expected;
  } cases[] = {
      {GENE_IDEAL_MATE_COLOR, 0, &brain_type::ideal_mate_color, 0},
      {GENE_IDEAL_MATE_COLOR, 42, &brain_type::ideal_mate_color, 0},
      {GENE_IDEAL_MATE_COLOR, 43, &brain_type::ideal_mate_color, 1},
      {GENE_IDEAL_MATE_COLOR, 85, &brain_type::ideal_mate_color, 1},
      {GENE_IDEAL_MATE_COLOR, 86, &brain_type::ideal_mate_color, 2},
      {GENE_IDEAL_MATE_COLOR, 127, &brain_type::ideal_mate_color, 2},
      {GENE_IDEAL_MATE_COLOR, 128, &brain_type::ideal_mate_color, 3},
      {GENE_IDEAL_MATE_COLOR, 170, &brain_type::ideal_mate_color, 3},
      {GENE_IDEAL_MATE_COLOR, 171, &brain_type::ideal_mate_color, 4},
      {GENE_IDEAL_MATE_COLOR, 212, &brain_type::ideal_mate_color, 4},
      {GENE_IDEAL_MATE_COLOR, 213, &brain_type::ideal_mate_color, 5},
      {GENE_IDEAL_MATE_COLOR, 255, &brain_type::ideal_mate_color, 5},  // 5.994, not 6
      {GENE_IDEAL_FOOD_COLOR, 255, &brain_type::ideal_food_color, 5},
      {GENE_IDEAL_NUM_SEXY_PARTS, 0, &brain_type::ideal_num_sexy_parts_in_mate, 1},
      {GENE_IDEAL_NUM_SEXY_PARTS, 84, &brain_type::ideal_num_sexy_parts_in_mate, 1},
      {GENE_IDEAL_NUM_SEXY_PARTS, 85, &brain_type::ideal_num_sexy_parts_in_mate, 2},
      {GENE_IDEAL_NUM_SEXY_PARTS, 169, &brain_type::ideal_num_sexy_parts_in_mate, 2},
      {GENE_IDEAL_NUM_SEXY_PARTS, 170, &brain_type::ideal_num_sexy_parts_in_mate, 3},
      {GENE_IDEAL_NUM_SEXY_PARTS, 255, &brain_type::ideal_num_sexy_parts_in_mate, 3},  // 4, limited
      {GENE_ATTRACTION_CRITERIA, 0, &brain_type::attraction_criteria, SIMILAR_COLOR_ATTRACTION},
      {GENE_ATTRACTION_CRITERIA, 254, &brain_type::attraction_criteria, SHORT_ATTRACTION},
      {GENE_ATTRACTION_CRITERIA, 255, &brain_type::attraction_criteria, CROOKED_ATTRACTION},
  };
  for (const Case& c : cases) {
    dna_type dna = quiet_genome();
    dna.gene[c.gene] = c.value;
    const swimmer_type& s = grow(0, dna);
    EXPECT_EQ(s.brain.*c.field, c.expected) << "gene " << c.gene << " = " << int{c.value};
  }
}

// The start colour is shifted once a step by the shift of its current colour and
// reduced by 5, not 6: only the start colour's own shift is set.
TEST_F(EmbryologyTest, ColourShiftWrapsByFive) {
  struct Case {
    uint8_t start_gene;
    int start_color;
    uint8_t shift_gene;
    int shift;
    int expected;
  } cases[] = {
      {255, 5, 150, +1, 1},  // 6 -> 1
      {0, 0, 110, -1, 4},    // -1 -> 4
      {153, 3, 30, -5, 3},   // -2 -> 3
      {255, 5, 30, -5, 0},   // 0, then stays
      {153, 3, 255, +6, 4},  // 9 -> 4
  };
  for (const Case& c : cases) {
    dna_type dna = quiet_genome();
    dna.gene[GENE_START_COLOR] = c.start_gene;
    dna.gene[category_gene(c.start_color, CATEGORY_COLOR_SHIFT)] = c.shift_gene;
    const swimmer_type& s = grow(0, dna);
    ASSERT_EQ(s.num_parts, 1);
    EXPECT_EQ(s.part[1].color, c.expected) << "colour " << c.start_color << " shifted by " << c.shift;
  }
}

TEST_F(EmbryologyTest, ThicknessAndLengthWrapToTheOppositeLimit) {
  struct Case {
    uint8_t thickness_gene;
    uint8_t length_gene;
    float thickness;
    float length;
  } cases[] = {
      {0, 0, 0.5f, 2.0f},
      // 0.5 + 0.0847 a step passes 5 at step 54 and restarts at 0.5: 46 steps later 4.40.
      // 2 + 0.3 a step passes 25 at step 77 and restarts at 2: 23 steps later 8.9.
      {240, 255, 0.5f + 46 * (0.09f * 240 / 255), 2.0f + 23 * 0.3f},
      // Thickness sums are single precision: fifty steps of 0.09 come out just above 5,
      // so the thickness wraps at steps 50 and 100.
      {255, 0, 0.5f, 2.0f},
      // 0.035 and 0.118 a step never reach the upper limit in 100 steps.
      {100, 100, 0.5f + 100 * (0.09f * 100 / 255), 2.0f + 100 * (0.3f * 100 / 255)},
  };
  for (const Case& c : cases) {
    dna_type dna = quiet_genome();
    dna.gene[category_gene(0, CATEGORY_THICKNESS_GROWTH)] = c.thickness_gene;
    dna.gene[category_gene(0, CATEGORY_LENGTH_GROWTH)] = c.length_gene;
    const swimmer_type& s = grow(0, dna);
    EXPECT_NEAR(s.part[1].thickness, c.thickness, 2e-3) << int{c.thickness_gene};
    EXPECT_NEAR(s.part[1].length, c.length, 2e-3) << int{c.length_gene};
  }
}

// Thickness growth is added in single precision, length growth in double and rounded
// to the float part each step; the two sums part in the last bits, which the body's
// masses and so the whole run inherit.
TEST_F(EmbryologyTest, GrowthSumsKeepTheirPrecision) {
  dna_type dna = quiet_genome();
  dna.gene[category_gene(0, CATEGORY_THICKNESS_GROWTH)] = 81;
  dna.gene[category_gene(0, CATEGORY_LENGTH_GROWTH)] = 61;
  const swimmer_type& s = grow(0, dna);
  const double thickness_growth = 81 * (1.0 / 255.0) * 0.09;
  const double length_growth = 61 * (1.0 / 255.0) * 0.3;
  float thickness = MIN_SWIMMER_PART_THICKNESS;
  float length = MIN_SWIMMER_PART_LENGTH;
  float thickness_in_double = thickness;  // the readings that must not be taken
  float length_in_single = length;
  for (int step = 0; step < NUM_GROWTH_STEPS; step++) {
    thickness += static_cast<float>(thickness_growth);
    length = static_cast<float>(length + length_growth);
    thickness_in_double = static_cast<float>(thickness_in_double + thickness_growth);
    length_in_single += static_cast<float>(length_growth);
  }
  ASSERT_NE(thickness, thickness_in_double);
  ASSERT_NE(length, length_in_single);
  EXPECT_EQ(s.part[1].thickness, thickness);
  EXPECT_EQ(s.part[1].length, length);
}

// Part 1 (colour 0) sprouts at age 30; forked children take colour 1, which never
// sprouts. A continuation carries colour 0 at the parent's level, so it forks again
// at age 30 (steps 59 and 88) and so does its own continuation.
TEST_F(EmbryologyTest, ContinuationFollowsOnlyAForkOfTwo) {
  struct Case {
    uint8_t number_gene;
    int number;
    uint8_t continuation_gene;
    int expected_parts;
  } cases[] = {
      {0, 1, 255, 4},     // single segments at steps 30, 59 and 88
      {100, 2, 127, 3},   // continuation off just below the switch
      {100, 2, 128, 10},  // three-way splits at steps 30, 59 and 88
      {150, 3, 255, 4},
      {200, 4, 255, 5},
      {255, 5, 255, 6},
  };
  for (const Case& c : cases) {
    dna_type dna = quiet_genome();
    dna.gene[GENE_CONTINUATION] = c.continuation_gene;
    dna.gene[category_gene(0, CATEGORY_BRANCH_COLOR)] = 50;  // colour 1, and so are its siblings:
    dna.gene[category_gene(1, CATEGORY_BRANCH_COLOR)] = 50;  // each takes the next from the last one
    dna.gene[category_gene(0, CATEGORY_REPLICATE_NUMBER)] = c.number_gene;
    dna.gene[category_gene(0, CATEGORY_REPLICATE_TIME)] = 255;  // 30
    dna.gene[category_gene(0, CATEGORY_BRANCH_ANGLE)] = 255;    // 90 degrees
    const swimmer_type& s = grow(0, dna);
    EXPECT_EQ(s.num_parts, c.expected_parts) << "number " << c.number;
    if (c.number > 1) {
      EXPECT_EQ(s.part[2].color, 1);
      EXPECT_EQ(s.part[2].resting_angle, -90.0f);
      EXPECT_EQ(s.part[1 + c.number].resting_angle, 90.0f);
    }
  }
  // The middle branch copies the parent as it is at the fork, grown length included.
  dna_type dna = quiet_genome();
  dna.gene[GENE_CONTINUATION] = 255;
  dna.gene[category_gene(0, CATEGORY_BRANCH_COLOR)] = 50;
  dna.gene[category_gene(0, CATEGORY_REPLICATE_NUMBER)] = 100;
  dna.gene[category_gene(0, CATEGORY_REPLICATE_TIME)] = 255;
  dna.gene[category_gene(0, CATEGORY_LENGTH_GROWTH)] = 255;
  dna.gene[category_gene(1, CATEGORY_LENGTH_GROWTH)] = 255;
  const swimmer_type& s = grow(0, dna);
  EXPECT_EQ(s.part[4].root, 1);
  EXPECT_EQ(s.part[4].color, 0);
  EXPECT_EQ(s.part[4].resting_angle, 0.0f);
  // Born at step 30 with part 1's length then (2 + 30 x 0.3), grown 71 more steps: 2 + 101 x 0.3 wraps
  // once past 25 (at its 47th step) to 2, then 24 steps more.
  EXPECT_NEAR(s.part[4].length, 2.0f + 24 * 0.3f, 2e-3);
  EXPECT_NEAR(s.part[2].length, 2.0f + 71 * 0.3f, 2e-3);  // forked children start at 2
}

TEST_F(EmbryologyTest, PartsAddedDuringAStepAreVisitedInThatStep) {
  // A chain of single segments sprouting at age 10: each new segment is one step old
  // at the end of the step it was born in, so sprouts fall on steps 10, 19, ..., 100.
  dna_type dna = quiet_genome();
  dna.gene[category_gene(0, CATEGORY_REPLICATE_TIME)] = 88;  // 10
  const swimmer_type& s = grow(0, dna);
  EXPECT_EQ(s.num_parts, 12);
  for (int p = 2; p <= s.num_parts; p++) {
    EXPECT_EQ(s.part[p].root, p - 1) << p;
    EXPECT_EQ(s.part[p].resting_angle, 0.0f) << p;
  }
}

TEST_F(EmbryologyTest, SingleSegmentKeepsItsParentsLevelAndPhaseStep) {
  // Without fractal branching a fork's children grow single segments, and those
  // segments, at the children's level, again grow single segments.
  dna_type dna = quiet_genome();
  dna.gene[GENE_PHASE_SHIFT] = 255;  // +1 radian from part to segment
  dna.gene[GENE_START_AMP] = 255;
  for (int c = 0; c < NUM_PART_COLORS; c++) {
    dna.gene[category_gene(c, CATEGORY_REPLICATE_NUMBER)] = 100;  // 2
    dna.gene[category_gene(c, CATEGORY_REPLICATE_TIME)] = 255;    // 30
    dna.gene[category_gene(c, CATEGORY_GROWTH_TURN_AMP)] = 191;   // about 22.4
    dna.gene[category_gene(c, CATEGORY_BRANCH_PHASE)] = 0;        // -1
  }
  const swimmer_type& s = grow(0, dna);
  const int roots[] = {0, 0, 1, 1, 2, 3, 4, 5};
  ASSERT_EQ(s.num_parts, 7);
  for (int p = 1; p <= 7; p++) EXPECT_EQ(s.part[p].root, roots[p]) << p;
  EXPECT_FLOAT_EQ(s.part[2].muscle.phase, -1.0f);
  EXPECT_FLOAT_EQ(s.part[4].muscle.phase, 0.0f);  // its parent's phase + 1
  EXPECT_FLOAT_EQ(s.part[6].muscle.phase, 1.0f);
  EXPECT_FLOAT_EQ(s.part[4].muscle.amp, s.part[2].muscle.amp);
  const float turn_amp = static_cast<float>(191 * (1.0 / 255.0) * 90.0 - 45.0);
  EXPECT_FLOAT_EQ(s.part[2].muscle.turn_amp_affector, turn_amp);  // added to the parent's 0
  EXPECT_FLOAT_EQ(s.part[4].muscle.turn_amp_affector, turn_amp);  // set, not added, for a segment
  EXPECT_FLOAT_EQ(s.part[6].muscle.turn_amp_affector, turn_amp);

  // With fractal branching the children fork again instead.
  dna.gene[GENE_FRACTAL_BRANCHING] = 128;
  EXPECT_EQ(grow(1, dna).num_parts, 1 + 2 + 4 + 8);
}

TEST_F(EmbryologyTest, EveryBodyKeepsTheInvariants) {
  dna_type dna;
  for (int n = 0; n < 300; n++) {
    randomize_genes(&dna);
    const swimmer_type& s = grow(0, dna);
    ASSERT_GE(s.num_parts, 1);
    ASSERT_LE(s.num_parts, MAX_GROWN_PARTS);
    for (int p = 1; p <= s.num_parts; p++) {
      const part_type& part = s.part[p];
      ASSERT_GE(part.root, 0);
      ASSERT_LT(part.root, p);
      ASSERT_GE(part.color, 0);
      ASSERT_LT(part.color, NUM_PART_COLORS);
      ASSERT_GE(part.length, MIN_SWIMMER_PART_LENGTH);
      ASSERT_LE(part.length, MAX_SWIMMER_PART_LENGTH);
      ASSERT_GE(part.thickness, MIN_SWIMMER_PART_THICKNESS);
      ASSERT_LE(part.thickness, MAX_SWIMMER_PART_THICKNESS);
      ASSERT_GE(part.muscle.turn_amp_affector, MIN_MUSCLE_TURN_AMP);
      ASSERT_LE(part.muscle.turn_amp_affector, MAX_MUSCLE_TURN_AMP);
      ASSERT_GE(part.muscle.frequency, MIN_SWIMMER_FREQUENCY - 1e-6);
      ASSERT_LE(part.muscle.frequency, MAX_SWIMMER_FREQUENCY + 1e-6);
    }
  }
}

TEST_F(EmbryologyTest, UnreadGenesChangeNothingAndBrainGenesOnlyTheBrain) {
  dna_type dna;
  for (int n = 0; n < 20; n++) {
    randomize_genes(&dna);
    const swimmer_type& original = grow(0, dna);
    dna_type changed = dna;
    for (int g = NUM_SHAPING_GENES; g < NUM_GENES; g++) changed.gene[g] = static_cast<uint8_t>(~changed.gene[g]);
    expect_same_body(original, grow(1, changed));

    changed = dna;
    changed.gene[GENE_IDEAL_MATE_COLOR] = static_cast<uint8_t>(changed.gene[GENE_IDEAL_MATE_COLOR] + 128);
    changed.gene[GENE_ATTRACTION_CRITERIA] = static_cast<uint8_t>(changed.gene[GENE_ATTRACTION_CRITERIA] + 128);
    swimmer_type& other = grow(1, changed);
    EXPECT_NE(other.brain.ideal_mate_color, original.brain.ideal_mate_color);
    EXPECT_NE(other.brain.attraction_criteria, original.brain.attraction_criteria);
    other.brain.ideal_mate_color = original.brain.ideal_mate_color;
    other.brain.attraction_criteria = original.brain.attraction_criteria;
    expect_same_body(original, other);
  }
}

TEST_F(EmbryologyTest, OnlyTheGrownFieldsAreWritten) {
  swimmer_type& s = record(0);
  s = {};
  s.dna = filled_genome(255);
  s.energy = 42.0f;
  s.brain.feared_color = 3;
  s.part[1].mass = 7.0f;
  s.part[1].mid = {1.0f, 2.0f};
  s.part[16].length = 9.0f;  // above the last grown part
  generate_phenotype_from_genotype(&s, PHENOTYPE_SCHEME_GROWTH);
  EXPECT_EQ(s.energy, 42.0f);
  EXPECT_EQ(s.brain.feared_color, 3);
  EXPECT_EQ(s.part[1].mass, 7.0f);
  EXPECT_EQ(s.part[1].mid.x, 1.0f);
  EXPECT_EQ(s.part[16].length, 9.0f);
}

TEST_F(EmbryologyTest, SameSeedGivesTheSameBodies) {
  dna_type first[4];
  dna_type second[4];
  for (dna_type* run : {first, second}) {
    K_reset_randomizer();
    K_initialize_randomizer(777);
    randomize_genes(&run[0]);
    randomize_genes(&run[1]);
    mate_genes(run[0], run[1], &run[2]);
    mate_genes(run[2], run[0], &run[3]);
  }
  for (int n = 0; n < 4; n++) {
    const swimmer_type& a = grow(0, first[n]);
    expect_same_body(a, grow(1, second[n]));
  }
}

TEST_F(EmbryologyTest, UnknownSchemeIsRefused) {
  swimmer_type& s = record(0);
  s = {};
  EXPECT_DEATH(generate_phenotype_from_genotype(&s, PHENOTYPE_SCHEME_NULL), "scheme == PHENOTYPE_SCHEME_GROWTH");
}

}  // namespace
