// The stroke font table. Invariants: every entry has 0 to 20 points; every
// defined glyph starts with a move; the stored y offsets point downward (the
// glyphs below are written with y up and flipped as the last step). A stroke
// covers its start pixel but not its end pixel, so a stroke that ends free
// runs one pixel past the pixel it must reach (hence the -1 rows and the
// short extra strokes at some corners).
#include "kit/K_characters.h"

#include <cstdlib>

#include "kit/K_assert.h"

namespace {

// Reads "M x,y D x,y ..." (M: move, D: stroke) into glyph c, with advance k.
void set_glyph(character_type* character, int c, int k, const char* path) {
  // The path is read left to right with one cursor, s. For example "M4,9 D4,3 M4,1 D4,-1" gives
  // num 4, d false, true, false, true and y 9, 3, 1, -1. These y values still point up;
  // initialize_K_characters flips them afterwards.
  character_type& glyph = character[c];
  glyph.k = static_cast<int16_t>(k);
  // num doubles as the write index, so setting a glyph again starts it over instead of appending
  // to it.
  glyph.num = 0;
  const char* s = path;
  while (*s != '\0') {
    // Anything that is not a command letter is stepped over one character at a time; this is how
    // the spaces between the pairs are passed.
    if (*s != 'M' && *s != 'D') {
      s++;
      continue;
    }
    // Checked before the three arrays are written, since a 21st point would land beyond them. The
    // longest glyph here, '8', uses 16 points.
    K_ASSERT(glyph.num < MAX_CHARACTER_POINTS);
    const bool stroke = *s == 'D';
    char* end = nullptr;
    // strtol takes the sign with the digits, so "D-1,2" reads as -1 and 2, and it leaves end on
    // the first character after the number.
    const long x = std::strtol(s + 1, &end, 10);
    // A missing comma would make the next read start one character too far on and lose part of y,
    // so the table's spelling is checked here.
    K_ASSERT(*end == ',');
    const long y = std::strtol(end + 1, &end, 10);
    glyph.d[glyph.num] = stroke;
    glyph.x[glyph.num] = static_cast<int16_t>(x);
    glyph.y[glyph.num] = static_cast<int16_t>(y);
    glyph.num++;
    // Goes on directly after y, at a space or at the terminating zero, so no digit is looked at
    // twice.
    s = end;
  }
}

}  // namespace

// Works in three steps that must keep their order: every entry is reset, the defined glyphs are
// written with y up, and all offsets are flipped. Because the reset comes first, calling this
// again on a filled table gives the same table and not one flipped twice.
void initialize_K_characters(character_type* character) {
  for (int c = 0; c < K_NUM_CHARACTERS; c++) {
    character_type& glyph = character[c];
    glyph.num = 0;
    for (int i = 0; i < MAX_CHARACTER_POINTS; i++) {
      glyph.d[i] = false;
      glyph.x[i] = 0;
      glyph.y[i] = 0;
    }
    // Codes that no set_glyph call below names keep this advance and have no points. A '#', for
    // example, draws nothing and still moves the text on by 12 pixels.
    glyph.k = UNDEFINED_CHARACTER_ADVANCE;
  }
  // The space stays without points; only its advance differs from that of an undefined code.
  character[static_cast<int>(' ')].k = SPACE_CHARACTER_ADVANCE;

  // Punctuation and signs (y up from the baseline).
  set_glyph(character, '!', 12, "M4,9 D4,3 M4,1 D4,-1");
  set_glyph(character, '\'', 5, "M1,9 D1,5");
  set_glyph(character, '(', 7, "M4,10 D2,8 D1,6 D1,2 D2,0 D4,-2 D5,-3");
  set_glyph(character, ')', 10, "M1,10 D3,8 D4,6 D4,2 D3,0 D1,-2 D0,-3");
  set_glyph(character, '+', 0, "M0,4 D7,4 M3,7 D3,0");
  set_glyph(character, ',', 5, "M2,1 D2,0 D0,-3");
  set_glyph(character, '-', 10, "M1,4 D8,4");
  // A closed loop needs no extra pixel: each stroke leaves out its end, and the next one starts
  // there. These four strokes light (1,1), (2,1), (2,0) and (1,0), a dot two pixels wide and two
  // high.
  set_glyph(character, '.', 5, "M1,1 D2,1 D2,0 D1,0 D1,1");
  set_glyph(character, '/', 9, "M0,-1 D7,10");
  set_glyph(character, ':', 6, "M2,6 D3,6 D3,5 D2,5 D2,6 M2,2 D3,2 D3,1 D2,1 D2,2");
  set_glyph(character, '=', 2, "M0,3 D8,3 M0,6 D8,6");
  set_glyph(character, '?', 12, "M0,7 D0,8 D1,9 D7,9 D8,8 D8,6 D4,4 D4,2 M4,1 D4,-1");
  set_glyph(character, '@', 10, "M6,2 D6,6 D3,6 D2,5 D2,3 D3,2 D7,2 D8,3 D8,8 D7,9 D1,9 D0,8 D0,1 D1,0 D8,0");
  set_glyph(character, '^', 12, "M0,5 D4,9 D8,5 D9,4");
  set_glyph(character, '_', 6, "M0,-2 D6,-2");

  // Digits.
  set_glyph(character, '0', 12, "M0,1 D0,8 D1,9 D7,9 D8,8 D8,1 D7,0 D1,0 D0,1 M1,1 D8,9");
  // The stem stops short of (3,0), but the base runs from x 1 to 5 and fills that pixel.
  set_glyph(character, '1', 8, "M1,7 D3,9 D3,0 M1,0 D6,0");
  set_glyph(character, '2', 12, "M0,7 D0,8 D1,9 D7,9 D8,8 D8,6 D0,0 D9,0");
  set_glyph(character, '3', 12, "M0,8 D1,9 D7,9 D8,8 D8,6 D7,5 D3,5 M7,5 D8,4 D8,1 D7,0 D1,0 D0,1 D0,2");
  set_glyph(character, '4', 12, "M6,0 D6,9 D0,3 D9,3");
  set_glyph(character, '5', 12, "M8,9 D0,9 D0,5 D7,5 D8,4 D8,1 D7,0 D1,0 D0,1 D0,2");
  set_glyph(character, '6', 12, "M7,9 D2,9 D0,7 D0,1 D1,0 D7,0 D8,1 D8,4 D7,5 D0,5");
  set_glyph(character, '7', 12, "M0,9 D8,9 D3,-1");
  set_glyph(character, '8', 12,
            "M1,5 D0,6 D0,8 D1,9 D7,9 D8,8 D8,6 D7,5 D1,5 D0,4 D0,1 D1,0 D7,0 D8,1 D8,4 D7,5");
  set_glyph(character, '9', 12, "M1,0 D6,0 D8,2 D8,8 D7,9 D1,9 D0,8 D0,5 D1,4 D8,4");

  // Capitals.
  set_glyph(character, 'A', 12, "M0,0 D4,9 D8,-1 M2,4 D6,4");
  set_glyph(character, 'B', 12, "M0,0 D0,9 D6,9 D7,8 D7,6 D6,5 D0,5 M6,5 D8,4 D8,1 D7,0 D0,0");
  set_glyph(character, 'C', 12, "M8,7 D8,8 D7,9 D1,9 D0,8 D0,1 D1,0 D7,0 D8,1 D8,3");
  set_glyph(character, 'D', 12, "M0,0 D0,9 D5,9 D8,6 D8,3 D5,0 D0,0");
  set_glyph(character, 'E', 12, "M8,9 D0,9 D0,0 D9,0 M0,5 D6,5");
  set_glyph(character, 'F', 12, "M9,9 D0,9 D0,-1 M0,5 D6,5");
  set_glyph(character, 'G', 12, "M8,7 D8,8 D7,9 D1,9 D0,8 D0,1 D1,0 D7,0 D8,1 D8,4 D4,4");
  set_glyph(character, 'H', 12, "M0,9 D0,-1 M8,9 D8,-1 M0,5 D8,5");
  set_glyph(character, 'I', 12, "M2,9 D7,9 M4,9 D4,0 M2,0 D7,0");
  set_glyph(character, 'J', 13, "M8,9 D8,2 D6,0 D2,0 D0,2 D0,4");
  set_glyph(character, 'K', 12, "M0,9 D0,-1 M8,9 D0,3 M3,5 D9,-1");
  set_glyph(character, 'L', 10, "M0,9 D0,0 D8,0");
  set_glyph(character, 'M', 15, "M0,0 D0,9 D5,3 D10,9 D10,-1");
  set_glyph(character, 'N', 12, "M0,0 D0,9 D8,0 D8,10");
  set_glyph(character, 'O', 12, "M0,1 D0,8 D1,9 D7,9 D8,8 D8,1 D7,0 D1,0 D0,1");
  set_glyph(character, 'P', 10, "M0,0 D0,9 D6,9 D7,8 D7,5 D6,4 D0,4");
  set_glyph(character, 'Q', 15, "M0,1 D0,8 D1,9 D7,9 D8,8 D8,1 D7,0 D1,0 D0,1 M5,2 D9,-2");
  set_glyph(character, 'R', 12, "M0,0 D0,9 D6,9 D7,8 D7,5 D6,4 D0,4 M4,4 D9,-1");
  // The last stroke aims at x -1, left of the origin, so that its final lit pixel is (0,1).
  // Offsets can therefore be negative in x as well as in y.
  set_glyph(character, 'S', 12, "M8,7 D8,8 D7,9 D1,9 D0,8 D0,6 D1,5 D7,4 D8,3 D8,1 D7,0 D1,0 D-1,2");
  set_glyph(character, 'T', 12, "M0,9 D9,9 M4,9 D4,-1");
  set_glyph(character, 'U', 12, "M0,9 D0,1 D1,0 D7,0 D8,1 D8,10");
  // The right arm leaves out its end at (8,9); the one-pixel stroke from there to (8,10) lights
  // it.
  set_glyph(character, 'V', 12, "M0,9 D4,0 D8,9 D8,10");
  set_glyph(character, 'W', 12, "M0,9 D2,0 D4,6 D6,0 D8,9 D8,10");
  set_glyph(character, 'X', 12, "M0,9 D9,-1 M8,9 D-1,-1");
  // The left arm omits (4,5), where the arms meet. The stem that begins there covers it for both.
  set_glyph(character, 'Y', 12, "M0,9 D4,5 M8,9 D4,5 D4,-1");
  set_glyph(character, 'Z', 12, "M0,9 D8,9 D0,0 D9,0");

  // Lower case.
  set_glyph(character, 'a', 9, "M1,6 D4,6 D5,5 D5,-1 M5,3 D1,3 D0,2 D0,1 D1,0 D5,0");
  set_glyph(character, 'b', 7, "M0,9 D0,0 D4,0 D5,1 D5,5 D4,6 D0,6");
  set_glyph(character, 'c', 7, "M5,5 D4,6 D1,6 D0,5 D0,1 D1,0 D4,0 D6,2");
  set_glyph(character, 'd', 8, "M5,9 D5,0 D1,0 D0,1 D0,5 D1,6 D5,6");
  set_glyph(character, 'e', 9, "M0,3 D5,3 D5,5 D4,6 D1,6 D0,5 D0,1 D1,0 D4,0 D6,2");
  set_glyph(character, 'f', 6, "M5,9 D3,9 D2,8 D2,-1 M0,6 D5,6");
  // The tail turns up at its left end, or the g would read as a q.
  set_glyph(character, 'g', 8, "M5,6 D1,6 D0,5 D0,1 D1,0 D5,0 M5,6 D5,-3 D4,-4 D1,-4 D0,-3 D0,-1");
  set_glyph(character, 'h', 7, "M0,9 D0,-1 M0,5 D1,6 D4,6 D5,5 D5,-1");
  set_glyph(character, 'i', 5, "M1,6 D2,6 D2,-1 M2,8 D2,7");
  set_glyph(character, 'j', 6, "M3,6 D3,-3 D2,-4 D0,-4 D-1,-3 M3,8 D3,7");
  set_glyph(character, 'k', 9, "M0,9 D0,-1 M5,6 D0,2 M2,3 D6,-1");
  set_glyph(character, 'l', 6, "M1,9 D2,9 D2,1 D3,0 D4,0");
  set_glyph(character, 'm', 11, "M0,6 D0,-1 M0,5 D1,6 D3,6 D4,5 D4,-1 M4,5 D5,6 D7,6 D8,5 D8,-1");
  set_glyph(character, 'n', 8, "M0,6 D0,-1 M0,5 D1,6 D4,6 D5,5 D5,-1");
  set_glyph(character, 'o', 8, "M0,1 D1,0 D4,0 D5,1 D5,5 D4,6 D1,6 D0,5 D0,1");
  // The stem is written to y -5, so its lowest lit pixel is at -4, which becomes 4 below the
  // baseline after the flip.
  set_glyph(character, 'p', 7, "M0,6 D0,-5 M0,6 D4,6 D5,5 D5,1 D4,0 D0,0");
  set_glyph(character, 'q', 7, "M5,6 D5,-5 M5,6 D1,6 D0,5 D0,1 D1,0 D5,0");
  set_glyph(character, 'r', 6, "M0,6 D0,-1 M0,4 D2,6 D5,6");
  set_glyph(character, 's', 8, "M5,5 D4,6 D1,6 D0,5 D0,4 D1,3 D4,3 D5,2 D5,1 D4,0 D1,0 D-1,2");
  set_glyph(character, 't', 7, "M2,9 D2,1 D3,0 D5,0 M0,6 D5,6");
  set_glyph(character, 'u', 9, "M0,6 D0,1 D1,0 D4,0 D5,1 M5,6 D5,-1");
  set_glyph(character, 'v', 8, "M0,6 D3,0 M6,6 D3,0 D3,-1");
  set_glyph(character, 'w', 11, "M0,6 D2,0 D4,4 D6,0 D8,6 D8,7");
  set_glyph(character, 'x', 9, "M0,6 D7,-1 M6,6 D-1,-1");
  set_glyph(character, 'y', 7, "M0,6 D3,0 M6,6 D1,-4 D0,-4");
  set_glyph(character, 'z', 8, "M0,6 D5,6 D0,0 D6,0");

  // Has to stay behind the last set_glyph call: a glyph added after this loop would be drawn
  // upside down. Unused points are 0 and are not changed by the negation.
  for (int c = 0; c < K_NUM_CHARACTERS; c++) {
    for (int i = 0; i < MAX_CHARACTER_POINTS; i++) character[c].y[i] = static_cast<int16_t>(-character[c].y[i]);
  }
}
