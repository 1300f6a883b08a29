#include "sim/embryology.h"

void generate_phenotype_from_genotype(swimmer_type* s, Phenotype_scheme scheme) {
  if (scheme == PHENOTYPE_SCHEME_GROWTH) use_growth_phenotype_scheme(s);
}
void use_growth_phenotype_scheme(swimmer_type* s) {
  s->num_parts = 1;
  s->mouth = ROOT_PART;
  s->genital = 1;
  s->part[1].root = 0;
  s->part[1].length = MIN_SWIMMER_PART_LENGTH;
  s->part[1].thickness = MIN_SWIMMER_PART_THICKNESS;
}
