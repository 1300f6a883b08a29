#include "kit/K_characters.h"

void initialize_K_characters(character_type* character) {
  for (int c = 0; c < K_NUM_CHARACTERS; c++) character[c] = {};
}
