// Genetic operators. They are blind to what genes mean: all 1000 genes are made,
// crossed and mutated alike. The number and order of random draws is part of the
// behaviour, so a run replays from its seed: one draw per gene for a random
// genome; per gene of a mating the switch draw, the mutation test draw and, when
// mutating, three more.
#include "sim/genetics.h"

#include "kit/K_assert.h"
#include "kit/K_randomizer.h"
#include "sim/parameters.h"

void randomize_genes(dna_type* dna) {
  for (int g = 0; g < NUM_GENES; g++) {
    const int value = static_cast<int>(K_random() * 256.0f);
    K_ASSERT(value <= MAX_GENE_VALUE);
    dna->gene[g] = static_cast<uint8_t>(value);
  }
}

void mate_genes(const dna_type& parent_1, const dna_type& parent_2, dna_type* child) {
  const parameters_type& knobs = pool_parameters();
  const double switch_chance = knobs.crossover_switch_chance;
  const float mutation_chance = static_cast<float>(knobs.mutation_chance);
  const dna_type* source = &parent_1;
  const dna_type* other = &parent_2;
  if (K_chance(0.5)) {
    source = &parent_2;
    other = &parent_1;
  }
  for (int g = 0; g < NUM_GENES; g++) {
    if (K_chance(switch_chance)) {
      const dna_type* previous = source;
      source = other;
      other = previous;
    }
    // Read before writing, so a child that is also one of the parents still
    // copies the parent's gene.
    child->gene[g] = source->gene[g];
    if (K_random() < mutation_chance) mutate_gene(&child->gene[g]);
  }
}

void mutate_gene(uint8_t* gene) {
  const float r1 = K_random();
  const float r2 = K_random();
  const int amplitude = static_cast<int>(r2 * r1 * static_cast<float>(pool_parameters().mutation_amplitude));
  K_ASSERT(amplitude >= 0 && amplitude <= MAX_GENE_VALUE);
  const float direction = K_random();
  int value = *gene;
  value = direction <= 0.5f ? value - amplitude : value + amplitude;
  // An 8-bit gene wraps around rather than clamping.
  value = ((value % 256) + 256) % 256;
  K_ASSERT(value <= MAX_GENE_VALUE);
  *gene = static_cast<uint8_t>(value);
}
