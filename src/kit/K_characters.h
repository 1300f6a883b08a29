// The stroke font: 128 glyphs of pen moves and one-pixel strokes in pixel units.
#pragma once

#include <cstdint>

constexpr int K_NUM_CHARACTERS = 128;          // codes 0 to 127
constexpr int MAX_CHARACTER_POINTS = 20;       // points per glyph
constexpr int UNDEFINED_CHARACTER_ADVANCE = 12;  // pixels, codes without a glyph
constexpr int SPACE_CHARACTER_ADVANCE = 8;       // pixels

// One glyph. Offsets are pixels from the glyph's origin on the baseline:
// x to the right, y downward (capitals reach y -9, descenders y 4).
struct character_type {
  int16_t num;                        // points used, 0 to 20
  bool d[MAX_CHARACTER_POINTS];       // true: stroke to the point; false: move to it
  int16_t x[MAX_CHARACTER_POINTS];
  int16_t y[MAX_CHARACTER_POINTS];
  int16_t k;                          // advance in pixels after the glyph
};

// Fills all 128 entries of the table (an array of K_NUM_CHARACTERS glyphs).
void initialize_K_characters(character_type* character);
