// Embryology by growth. A seed part ages for NUM_GROWTH_STEPS steps; at each step
// every part thickens, lengthens and shifts colour by the table of its colour, and
// a part whose age matches the replicate time of its colour sprouts children.
// Invariants: at most MAX_GROWN_PARTS parts (children beyond it are skipped, never
// an error); every part's root is below its own index; colours stay in 0..5;
// lengths and thicknesses wrap within their limits. The working state lives in one
// call, so a genome always grows the same body (clones and loaded genomes regrow it).
// Levels: the seed is 1, a forked child its parent's + 1, a single segment and a
// continuation keep their parent's. A fork gives each child its colour's branch
// phase and leaves the parent's phase as it was.
#include "sim/embryology.h"

#include "kit/K_assert.h"
#include "sim/attraction.h"

namespace {

constexpr double GENE_NORMALIZER = 1.0 / 255.0;
constexpr double COLOR_SPAN = 5.994;  // not 6, so gene 255 stays colour 5
constexpr int COLOR_WRAP = 5;         // the colour reduction step (not NUM_PART_COLORS)

struct growth_type {
  double gene_normal[NUM_GENES];
  int start_color;
  double phase_shift;  // radians, between a part and a single segment grown from it
  bool continuation;   // a fork of two also grows a straight middle branch
  double overall_frequency;
  double start_amp;  // degrees
  bool fractal_branching;
  int branch_color[NUM_PART_COLORS];
  int color_shift[NUM_PART_COLORS];
  double branch_amp[NUM_PART_COLORS];
  double growth_turn_amp[NUM_PART_COLORS];
  double growth_turn_phase[NUM_PART_COLORS];
  double branch_phase[NUM_PART_COLORS];
  double branch_phase_shift[NUM_PART_COLORS];  // read, used by no rule
  double branch_angle[NUM_PART_COLORS];        // half the fan angle of a fork, degrees
  int replicate_number[NUM_PART_COLORS];
  int replicate_time[NUM_PART_COLORS];
  double thickness_growth[NUM_PART_COLORS];
  double length_growth[NUM_PART_COLORS];
  bool branch_amp_flip[NUM_PART_COLORS];
  int part_clock[MAX_SWIMMER_PARTS + 1];  // growth steps lived
  int part_level[MAX_SWIMMER_PARTS + 1];  // branching depth; the seed is 1
};

// Reads the genes in map order, one index at a time.
struct gene_reader_type {
  const growth_type* growth;
  int gene_index;
};

double next_normal(gene_reader_type* reader) {
  K_ASSERT(reader->gene_index < NUM_GENES);
  return reader->growth->gene_normal[reader->gene_index++];
}

int as_color(double n) { return static_cast<int>(n * COLOR_SPAN); }
bool as_switch(double n) { return n > 0.5; }
double as_signed_unit(double n) { return n * 2.0 - 1.0; }

void read_gene_map(const dna_type& dna, growth_type* growth, brain_type* brain) {
  for (int g = 0; g < NUM_GENES; g++) {
    const double n = dna.gene[g] * GENE_NORMALIZER;
    K_ASSERT(n >= 0.0 && n <= 1.0);
    growth->gene_normal[g] = n;
  }
  gene_reader_type reader{growth, 0};
  brain->ideal_mate_color = as_color(next_normal(&reader));
  brain->ideal_food_color = as_color(next_normal(&reader));
  int sexy_parts = static_cast<int>(next_normal(&reader) * 3.0) + 1;
  if (sexy_parts > MAX_IDEAL_SEXY_PARTS) sexy_parts = MAX_IDEAL_SEXY_PARTS;
  if (sexy_parts < MIN_IDEAL_SEXY_PARTS) sexy_parts = MIN_IDEAL_SEXY_PARTS;
  brain->ideal_num_sexy_parts_in_mate = sexy_parts;
  brain->attraction_criteria = static_cast<int>(next_normal(&reader) * 9.0) + 2;
  growth->start_color = as_color(next_normal(&reader));
  growth->phase_shift = as_signed_unit(next_normal(&reader));
  growth->continuation = as_switch(next_normal(&reader));
  growth->overall_frequency = next_normal(&reader) * 0.28 + 0.02;
  growth->start_amp = (next_normal(&reader) * 180.0 - 90.0) * 0.3;
  growth->fractal_branching = as_switch(next_normal(&reader));

  K_ASSERT(brain->ideal_mate_color < NUM_PART_COLORS);
  K_ASSERT(brain->ideal_food_color < NUM_PART_COLORS);
  K_ASSERT(brain->ideal_num_sexy_parts_in_mate >= MIN_IDEAL_SEXY_PARTS);
  K_ASSERT(brain->ideal_num_sexy_parts_in_mate <= MAX_IDEAL_SEXY_PARTS);
  K_ASSERT(brain->attraction_criteria >= SIMILAR_COLOR_ATTRACTION);
  K_ASSERT(brain->attraction_criteria <= CROOKED_ATTRACTION);
  K_ASSERT(growth->start_color < NUM_PART_COLORS);

  for (int c = 0; c < NUM_PART_COLORS; c++) {
    growth->branch_color[c] = as_color(next_normal(&reader));
    growth->color_shift[c] = static_cast<int>(next_normal(&reader) * 12.0) - 6;
    growth->branch_amp[c] = next_normal(&reader) * 180.0 - 90.0;
    growth->growth_turn_amp[c] = next_normal(&reader) * 90.0 - 45.0;
    growth->growth_turn_phase[c] = as_signed_unit(next_normal(&reader));
    growth->branch_phase[c] = as_signed_unit(next_normal(&reader));
    growth->branch_phase_shift[c] = as_signed_unit(next_normal(&reader));
    growth->branch_angle[c] = next_normal(&reader) * 180.0 - 90.0;
    growth->replicate_number[c] = static_cast<int>(next_normal(&reader) * 4.0) + 1;
    growth->replicate_time[c] = static_cast<int>(next_normal(&reader) * 30.0);
    growth->thickness_growth[c] = next_normal(&reader) * 0.09;
    growth->length_growth[c] = next_normal(&reader) * 0.3;
    growth->branch_amp_flip[c] = !(next_normal(&reader) < 0.5);
    K_ASSERT(growth->branch_color[c] < NUM_PART_COLORS);
  }
  K_ASSERT(reader.gene_index == NUM_SHAPING_GENES);
}

float clamp_turn_amp(float turn_amp) {
  if (turn_amp > MAX_MUSCLE_TURN_AMP) return static_cast<float>(MAX_MUSCLE_TURN_AMP);
  if (turn_amp < MIN_MUSCLE_TURN_AMP) return static_cast<float>(MIN_MUSCLE_TURN_AMP);
  return turn_amp;
}

// Adds up to num children to part part_index. A single child extends the parent
// at its level; two or more fan out from -angle to +angle one level deeper.
void grow_parts(int part_index, swimmer_type* s, int num, double angle, growth_type* growth) {
  K_ASSERT(part_index < MAX_SWIMMER_PARTS);
  const part_type& parent = s->part[part_index];
  int c = parent.color;
  for (int n = 0; n < num; n++) {
    if (s->num_parts >= MAX_GROWN_PARTS) break;
    s->num_parts++;
    K_ASSERT(s->num_parts < MAX_SWIMMER_PARTS);
    const int q = s->num_parts;
    part_type& child = s->part[q];
    growth->part_clock[q] = 0;
    if (num == 1) {
      growth->part_level[q] = growth->part_level[part_index];
      child.resting_angle = 0.0f;
      child.color = parent.color;
      child.muscle.amp = parent.muscle.amp;
      child.muscle.phase = static_cast<float>(parent.muscle.phase + growth->phase_shift);
      child.muscle.turn_amp_affector = static_cast<float>(growth->growth_turn_amp[c]);
      child.muscle.turn_phase_affector = static_cast<float>(growth->growth_turn_phase[c]);
    } else {
      // Each child takes the colour's branch phase; the parent's phase is untouched.
      growth->part_level[q] = growth->part_level[part_index] + 1;
      child.color = growth->branch_color[c];
      child.muscle.amp = static_cast<float>(growth->branch_amp[c]);
      child.muscle.phase = static_cast<float>(growth->branch_phase[c]);
      const double fraction = static_cast<double>(n) / (num - 1);
      child.resting_angle = static_cast<float>(-angle + 2.0 * angle * fraction);
      child.muscle.turn_amp_affector = static_cast<float>(parent.muscle.turn_amp_affector + growth->growth_turn_amp[c]);
      child.muscle.turn_phase_affector =
          static_cast<float>(parent.muscle.turn_phase_affector + growth->growth_turn_phase[c]);
      if (n == 0 && growth->branch_amp_flip[c]) child.muscle.amp = -child.muscle.amp;
    }
    child.root = part_index;
    child.length = MIN_SWIMMER_PART_LENGTH;
    child.thickness = MIN_SWIMMER_PART_THICKNESS;
    child.muscle.frequency = parent.muscle.frequency;
    child.muscle.turn_amp_affector = clamp_turn_amp(child.muscle.turn_amp_affector);
    // The next sibling follows the table of this child's colour.
    c = child.color;
  }

  if (growth->continuation && num == 2 && s->num_parts < MAX_GROWN_PARTS) {
    s->num_parts++;
    K_ASSERT(s->num_parts < MAX_SWIMMER_PARTS);
    const int q = s->num_parts;
    part_type& middle = s->part[q];
    growth->part_clock[q] = 0;
    growth->part_level[q] = growth->part_level[part_index];
    middle.root = part_index;
    middle.resting_angle = 0.0f;
    middle.color = parent.color;
    middle.length = parent.length;
    middle.thickness = parent.thickness;
    middle.muscle.frequency = parent.muscle.frequency;
    middle.muscle.amp = parent.muscle.amp;
    middle.muscle.phase = parent.muscle.phase;
    middle.muscle.turn_amp_affector = parent.muscle.turn_amp_affector;
    middle.muscle.turn_phase_affector = parent.muscle.turn_phase_affector;
  }
}

// One growth step of part p: thicker, longer, colour shifted, maybe sprouting.
void grow_part(int p, swimmer_type* s, growth_type* growth) {
  part_type& part = s->part[p];
  growth->part_clock[p]++;
  const int c = part.color;

  part.thickness += static_cast<float>(growth->thickness_growth[c]);  // a single-precision sum
  if (part.thickness > MAX_SWIMMER_PART_THICKNESS) {
    part.thickness = MIN_SWIMMER_PART_THICKNESS;
  } else if (part.thickness < MIN_SWIMMER_PART_THICKNESS) {
    part.thickness = MAX_SWIMMER_PART_THICKNESS;
  }
  part.length = static_cast<float>(part.length + growth->length_growth[c]);
  if (part.length > MAX_SWIMMER_PART_LENGTH) {
    part.length = MIN_SWIMMER_PART_LENGTH;
  } else if (part.length < MIN_SWIMMER_PART_LENGTH) {
    part.length = MAX_SWIMMER_PART_LENGTH;
  }
  part.color += growth->color_shift[c];
  while (part.color > NUM_PART_COLORS - 1) part.color -= COLOR_WRAP;
  while (part.color < 0) part.color += COLOR_WRAP;
  K_ASSERT(part.color < NUM_PART_COLORS);

  const int new_color = part.color;
  if (growth->part_clock[p] != growth->replicate_time[new_color]) return;
  int number = growth->replicate_number[new_color];
  if (!growth->fractal_branching && growth->part_level[p] > 1) number = 1;
  if (number > 0) grow_parts(p, s, number, growth->branch_angle[new_color], growth);
}

}  // namespace

void generate_phenotype_from_genotype(swimmer_type* s, Phenotype_scheme scheme) {
  K_ASSERT(scheme == PHENOTYPE_SCHEME_GROWTH);
  use_growth_phenotype_scheme(s);
}

void use_growth_phenotype_scheme(swimmer_type* s) {
  growth_type growth{};
  read_gene_map(s->dna, &growth, &s->brain);
  s->mouth = ROOT_PART;
  s->genital = 1;

  s->num_parts = 1;
  part_type& seed = s->part[1];
  seed.root = ROOT_PART;
  seed.color = growth.start_color;
  seed.length = MIN_SWIMMER_PART_LENGTH;
  seed.thickness = MIN_SWIMMER_PART_THICKNESS;
  seed.resting_angle = 0.0f;
  seed.muscle.frequency = static_cast<float>(growth.overall_frequency);
  seed.muscle.amp = static_cast<float>(growth.start_amp);
  seed.muscle.phase = 0.0f;
  seed.muscle.turn_amp_affector = 0.0f;
  seed.muscle.turn_phase_affector = 0.0f;
  growth.part_clock[1] = 0;
  growth.part_level[1] = 1;

  for (int growth_clock = 1; growth_clock <= NUM_GROWTH_STEPS; growth_clock++) {
    // Parts sprouted during a step are visited later in the same step.
    for (int p = 1; p <= s->num_parts; p++) grow_part(p, s, &growth);
  }
}
