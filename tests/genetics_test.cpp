/*
 * Checks genome creation, crossover and mutation against the random stream they consume. The
 * generator is global state, so each test starts from a reset stream and can predict a result by
 * replaying the same draws itself. Both the values and the generator state afterwards are
 * compared, which means an added, dropped or reordered draw fails a test even where the genes look
 * plausible. Helpers rewind or advance that one stream, so the order of calls within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "kit/K_randomizer.h"
#include "sim/genetics.h"

namespace {

class GeneticsTest : public ::testing::Test {
 protected:
  void SetUp() override { K_reset_randomizer(); }
};

// The stream from its start, as unit draws, so a test can find the place where
// the draws it needs come up.
const std::vector<float>& unit_draws() {
  // The lambda runs on the first call only, and so do its two resets. Later calls return the
  // stored draws and leave the generator where it is, so a test that needs the start of the stream
  // must reset it itself.
  static const std::vector<float> draws = [] {
    K_reset_randomizer();
    std::vector<float> result(4000000);
    for (float& u : result) u = K_random();
    K_reset_randomizer();
    return result;
  }();
  return draws;
}

// Moves the shared generator as a side effect: it is left count draws from the start.
uint32_t state_after_draws(size_t count) {
  K_reset_randomizer();
  for (size_t i = 0; i < count; i++) K_random_integer();
  return K_get_random_state();
}

void skip_draws(size_t count) {
  for (size_t i = 0; i < count; i++) K_random_integer();
}

// The product is truncated, so draws of 0.5 and 0.5 give 64, and a product below 1/256 gives 0.
// Draws below 1 keep the result at 255 or less.
int mutation_amplitude(float r1, float r2) { return static_cast<int>(r2 * r1 * 256.0f); }

TEST_F(GeneticsTest, RandomGenomeTakesOneDrawPerGeneInOrder) {
  const std::vector<float>& u = unit_draws();
  dna_type dna;
  randomize_genes(&dna);
  EXPECT_EQ(K_get_random_state(), state_after_draws(NUM_GENES));
  // Truncation, not rounding: a draw of 0.5 gives gene 128.
  for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(dna.gene[g], static_cast<int>(u[g] * 256.0f)) << g;
}

TEST_F(GeneticsTest, RandomGenesReachBothEndsOfTheByteAndNoFurther) {
  // The largest unit draw (32755/32756) must give 255, the smallest 0.
  const std::vector<float>& u = unit_draws();
  size_t largest = 0;
  size_t smallest = 0;
  for (size_t i = 0; i < u.size(); i++) {
    if (u[i] > u[largest]) largest = i;
    if (u[i] < u[smallest]) smallest = i;
  }
  ASSERT_FLOAT_EQ(u[largest], 32755.0f / 32756.0f);
  ASSERT_EQ(u[smallest], 0.0f);
  // Enough genomes to cover the later of the two places. With 1000 genes, a draw at index 2500
  // needs 2500 / 1000 + 1 = 3 genomes and lands in gene 500 of genome 2.
  const size_t genomes = std::max(largest, smallest) / NUM_GENES + 1;
  K_reset_randomizer();
  dna_type dna;
  for (size_t n = 0; n < genomes; n++) {
    randomize_genes(&dna);
    if (n == largest / NUM_GENES) {
      EXPECT_EQ(dna.gene[largest % NUM_GENES], 255);
    }
    if (n == smallest / NUM_GENES) {
      EXPECT_EQ(dna.gene[smallest % NUM_GENES], 0);
    }
  }
}

// An independent replay of the crossover: the start draw, then per gene the switch
// draw (made before the copy), the mutation test and the three mutation draws.
TEST_F(GeneticsTest, CrossoverFollowsTheDrawsInOrderAndTakesTheirCount) {
  dna_type parent_1;
  dna_type parent_2;
  // The parents' values don't overlap (0 to 199 against 206 to 255), so an unmutated gene taken
  // from the wrong parent can't match by chance.
  for (int g = 0; g < NUM_GENES; g++) {
    parent_1.gene[g] = static_cast<uint8_t>(g % 200);
    parent_2.gene[g] = static_cast<uint8_t>(255 - g % 50);
  }
  for (int birth = 0; birth < 5; birth++) {
    // Each birth continues where the last one ended, because the replay below leaves the generator
    // at the same state as the crossover did.
    const uint32_t start = K_get_random_state();
    dna_type child;
    mate_genes(parent_1, parent_2, &child);
    const uint32_t end = K_get_random_state();

    // Replay from the same place in the stream.
    K_reset_randomizer();
    while (K_get_random_state() != start) K_random_integer();
    bool from_second = K_random() < 0.5;
    int draws = 1;
    int mutations = 0;
    for (int g = 0; g < NUM_GENES; g++) {
      // Gene 0 is tested for a switch too, so it needn't come from the parent chosen by the start
      // draw.
      if (K_random() < 0.2) from_second = !from_second;
      int expected = from_second ? parent_2.gene[g] : parent_1.gene[g];
      draws += 2;
      if (K_random() < 0.02) {
        const float r1 = K_random();
        const float r2 = K_random();
        const int amplitude = mutation_amplitude(r1, r2);
        expected += K_random() <= 0.5f ? -amplitude : amplitude;
        // Adding 256 first keeps the operand of % from being negative: 5 - 10 = -5 becomes 251.
        expected = (expected + 256) % 256;
        draws += 3;
        mutations++;
      }
      ASSERT_EQ(child.gene[g], expected) << "birth " << birth << " gene " << g;
    }
    EXPECT_EQ(K_get_random_state(), end) << "birth " << birth;
    EXPECT_GT(mutations, 0);
    // One start draw plus two for each of the 1000 genes, and three more per mutation.
    EXPECT_EQ(draws, 2001 + 3 * mutations);
  }
}

TEST_F(GeneticsTest, IdenticalParentsGiveTheirGenomeExceptForMutations) {
  dna_type parent;
  randomize_genes(&parent);
  // With equal parents the switches have no visible effect. 20 births of 1000 genes at a rate of
  // 0.02 give about 400 mutations, well inside the limits of 200 and 600.
  int differing = 0;
  for (int birth = 0; birth < 20; birth++) {
    dna_type child;
    mate_genes(parent, parent, &child);
    for (int g = 0; g < NUM_GENES; g++) differing += child.gene[g] != parent.gene[g];
  }
  // About 20 mutations a birth, a few of amplitude 0.
  EXPECT_GT(differing, 20 * 10);
  EXPECT_LT(differing, 20 * 30);
}

TEST_F(GeneticsTest, ChildMayBeOneOfItsParents) {
  dna_type parent_1;
  dna_type parent_2;
  randomize_genes(&parent_1);
  randomize_genes(&parent_2);
  // Both matings must use the same draws, so the state is noted here and the stream is wound
  // forward to it again before the second one.
  const uint32_t start = K_get_random_state();
  dna_type expected;
  mate_genes(parent_1, parent_2, &expected);
  K_reset_randomizer();
  while (K_get_random_state() != start) K_random_integer();
  // The output overwrites parent_1 during the call, so a gene must be read before its place is
  // written.
  mate_genes(parent_1, parent_2, &parent_1);
  for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(parent_1.gene[g], expected.gene[g]) << g;
}

TEST_F(GeneticsTest, MutationWrapsModulo256AndSendsAHalfDrawDownward) {
  struct Case {
    const char* name;
    int gene;
    int amplitude;     // -1: any amplitude above 0
    int direction;     // +1 up (draw above 0.5), -1 down (draw below 0.5), 0 a draw of exactly 0.5
    int expected;      // -1: gene - amplitude
  } cases[] = {
      {"250 up by 10 wraps to 4", 250, 10, +1, 4},
      {"5 down by 10 wraps to 251", 5, 10, -1, 251},
      {"0 down by 1 wraps to 255", 0, 1, -1, 255},
      {"255 up by 1 wraps to 0", 255, 1, +1, 0},
      {"amplitude 0 leaves the gene", 77, 0, +1, 77},
      {"a draw of exactly 0.5 subtracts", 200, -1, 0, -1},
  };
  const std::vector<float>& u = unit_draws();
  for (const Case& c : cases) {
    size_t offset = 0;
    // Looks for three draws in a row that produce the wanted case: two for the amplitude and one
    // for the direction. Running out of draws is caught by the assertion after the loop.
    for (; offset + 3 < u.size(); offset++) {
      const int amplitude = mutation_amplitude(u[offset], u[offset + 1]);
      const float d = u[offset + 2];
      const bool direction_matches = c.direction == 0 ? d == 0.5f : (c.direction > 0 ? d > 0.5f : d < 0.5f);
      const bool amplitude_matches = c.amplitude < 0 ? amplitude > 0 : amplitude == c.amplitude;
      if (direction_matches && amplitude_matches) break;
    }
    ASSERT_LT(offset + 3, u.size()) << c.name;
    // The computed value isn't wrapped, so the -1 case needs an amplitude no greater than its
    // gene, 200.
    const int expected = c.expected >= 0 ? c.expected : c.gene - mutation_amplitude(u[offset], u[offset + 1]);
    K_reset_randomizer();
    skip_draws(offset);
    uint8_t gene = static_cast<uint8_t>(c.gene);
    mutate_gene(&gene);
    EXPECT_EQ(gene, expected) << c.name;
    // Three draws are used even when the amplitude is 0.
    EXPECT_EQ(K_get_random_state(), state_after_draws(offset + 3)) << c.name;
  }
}

TEST_F(GeneticsTest, SameSeedGivesTheSameGenomes) {
  dna_type first[3];
  dna_type second[3];
  for (dna_type* run : {first, second}) {
    K_reset_randomizer();
    K_initialize_randomizer(4321);
    randomize_genes(&run[0]);
    randomize_genes(&run[1]);
    mate_genes(run[0], run[1], &run[2]);
  }
  for (int n = 0; n < 3; n++) {
    for (int g = 0; g < NUM_GENES; g++) ASSERT_EQ(first[n].gene[g], second[n].gene[g]) << n << " " << g;
  }
}

}  // namespace
