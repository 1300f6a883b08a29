/*
 * Checks the stroke font at two levels: the glyph table itself, point by point, and the pixels
 * that text leaves in the back buffer. Glyph points are offsets from the pen on the baseline with
 * y growing downwards, and each glyph carries an advance k that moves the pen to the next one. The
 * drawing tests mostly take a reference picture with plain(), draw the same text under another
 * condition and compare whole buffers. Text position, wave clock and interface scale are shared
 * library state, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "kit/K_characters.h"
#include "kit/K_graphics_library.h"
#include "kit/K_math_tools.h"
#include "kit/K_randomizer.h"

namespace {

// These are palette indices; K_color_pixel turns them into the values stored in the buffer.
constexpr int WHITE = 1;
constexpr int BLACK = 0;

TEST(StrokeFont, DefinesExactlyTheListedGlyphsWithTheirAdvances) {
  character_type font[K_NUM_CHARACTERS];
  // The filler exposes any field that the initializer leaves unwritten, since the checks below
  // expect zeros in unused points.
  std::memset(font, 0x5A, sizeof font);  // whatever was there before
  initialize_K_characters(font);

  const std::string defined = "!'()+,-./0123456789:=?@ABCDEFGHIJKLMNOPQRSTUVWXYZ^_abcdefghijklmnopqrstuvwxyz";
  ASSERT_EQ(defined.size(), 77u);
  // Characters grouped by the advance they share. The blank appears under 8 although it isn't in
  // the defined list: it moves the pen but has no strokes.
  struct Advance {
    int k;
    const char* characters;
  } advances[] = {{0, "+"},
                  {2, "="},
                  {5, "',.i"},
                  {6, ":_fjlr"},
                  {7, "(bchpqty"},
                  {8, " 1dgnosvz"},
                  {9, "/aekux"},
                  {10, ")-LP@"},
                  {11, "mw"},
                  {12, "!023456789?ABCDEFGHIKNORSTUVWXYZ^"},
                  {13, "J"},
                  {15, "MQ"}};
  int expected_k[K_NUM_CHARACTERS];
  // Every code starts as undefined, and the table then overwrites the ones it lists.
  for (int& k : expected_k) k = UNDEFINED_CHARACTER_ADVANCE;
  for (const Advance& a : advances)
    for (const char* c = a.characters; *c != '\0'; c++) expected_k[static_cast<int>(*c)] = a.k;

  for (int c = 0; c < K_NUM_CHARACTERS; c++) {
    const character_type& g = font[c];
    const bool is_defined = c != 0 && defined.find(static_cast<char>(c)) != std::string::npos;
    EXPECT_EQ(g.k, expected_k[c]) << "code " << c;
    // Codes without strokes, the blank among them, need only a point count of zero; their points
    // aren't looked at.
    if (!is_defined) {
      EXPECT_EQ(g.num, 0) << "code " << c;
      continue;
    }
    // A visible stroke takes at least two points, a move and a draw.
    EXPECT_GT(g.num, 1) << static_cast<char>(c);
    EXPECT_LE(g.num, MAX_CHARACTER_POINTS) << static_cast<char>(c);
    // d is false for a move and true for a stroke from the previous point, so a first point that
    // draws would have nothing to start from.
    EXPECT_FALSE(g.d[0]) << static_cast<char>(c) << " starts with a move";
    for (int i = 0; i < g.num; i++) {
      EXPECT_TRUE(g.x[i] >= -3 && g.x[i] <= 10) << static_cast<char>(c) << " point " << i;
      EXPECT_TRUE(g.y[i] >= -14 && g.y[i] <= 7) << static_cast<char>(c) << " point " << i;
    }
    for (int i = g.num; i < MAX_CHARACTER_POINTS; i++) {
      EXPECT_FALSE(g.d[i]);
      EXPECT_EQ(g.x[i], 0);
      EXPECT_EQ(g.y[i], 0);
    }
  }
}

TEST(StrokeFont, CapitalAAndSmallOAreAsDesigned) {
  character_type font[K_NUM_CHARACTERS];
  initialize_K_characters(font);
  struct Point {
    bool d;
    int x, y;
  };
  // Two strokes form the legs, from (0, 0) over the apex (4, -9) to (8, 1), then a move starts the
  // crossbar. The right leg is given as ending at y 1, but the last pixel of a line isn't drawn,
  // so the picture ends on the baseline.
  const Point a[] = {{false, 0, 0}, {true, 4, -9}, {true, 8, 1}, {false, 2, -4}, {true, 6, -4}};
  // The outline returns to its first point, (0, -1), to close the ring.
  const Point o[] = {{false, 0, -1}, {true, 1, 0},  {true, 4, 0},  {true, 5, -1}, {true, 5, -5},
                     {true, 4, -6},  {true, 1, -6}, {true, 0, -5}, {true, 0, -1}};
  // Has to be an ASSERT: the loop below relies on this number of points.
  ASSERT_EQ(font[int{'A'}].num, 5);
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(font[int{'A'}].d[i], a[i].d) << i;
    EXPECT_EQ(font[int{'A'}].x[i], a[i].x) << i;
    EXPECT_EQ(font[int{'A'}].y[i], a[i].y) << i;
  }
  ASSERT_EQ(font[int{'o'}].num, 9);
  for (int i = 0; i < 9; i++) {
    EXPECT_EQ(font[int{'o'}].d[i], o[i].d) << i;
    EXPECT_EQ(font[int{'o'}].x[i], o[i].x) << i;
    EXPECT_EQ(font[int{'o'}].y[i], o[i].y) << i;
  }
}

// Text on a 200 x 200 window: the world point (x + 0.5, 199.5 - y) lies in pixel (x, y).
class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    K_reset_randomizer();
    initialize_K_graphics_library();
    ginit({200, 200});
    wipe();
  }
  void TearDown() override { initialize_K_graphics_library(); }

  // clear() fills with the current colour, so black is set for it and white afterwards, ready for
  // the text that follows.
  static void wipe() {
    color(BLACK);
    clear();
    color(WHITE);
  }
  // The added half puts the position in the middle of a pixel, away from the border where rounding
  // could pick a neighbour. Pixel (50, 60), for example, becomes world (50.5, 139.5).
  static void text_at_pixel(int x, int y) { cmov2(x + 0.5, 199.5 - y); }
  // Copies the pixels, so the picture survives later drawing and wiping.
  static std::vector<uint16_t> snapshot() {
    const K_back_buffer_type b = K_get_back_buffer();
    return std::vector<uint16_t>(b.pixels, b.pixels + b.width * b.height);
  }
  static bool white(int x, int y) {
    const K_back_buffer_type b = K_get_back_buffer();
    return b.pixels[y * b.width + x] == K_color_pixel(WHITE);
  }
  static int count_white() {
    const K_back_buffer_type b = K_get_back_buffer();
    int n = 0;
    for (int i = 0; i < b.width * b.height; i++) n += b.pixels[i] == K_color_pixel(WHITE);
    return n;
  }
  // The picture of `text` drawn plainly at pixel (x, y), the buffer wiped before and after.
  static std::vector<uint16_t> plain(const char* text, int x, int y) {
    // The first wipe keeps earlier drawing out of the reference. The text position stays at (x, y)
    // afterwards, so callers set their own again before they draw.
    wipe();
    text_at_pixel(x, y);
    charstr(text);
    std::vector<uint16_t> picture = snapshot();
    wipe();
    return picture;
  }
};

TEST_F(TextTest, TwoCapitalAsSitSideBySide) {
  text_at_pixel(100, 50);
  charstr("AA");
  EXPECT_TRUE(white(100, 50));
  // The apex is 4 right of and 9 above the start, at row 50 - 9 = 41. The second A repeats it 12
  // columns on, at 116.
  EXPECT_TRUE(white(104, 41));
  EXPECT_TRUE(white(108, 50));
  EXPECT_TRUE(white(112, 50));  // the second starts 12 pixels on
  EXPECT_TRUE(white(116, 41));
  EXPECT_FALSE(white(110, 50));
  EXPECT_FALSE(white(104, 51));
  // Nothing of the pair lies left of its start or above the apex.
  for (int y = 0; y < 200; y++) {
    for (int x = 0; x < 100; x++) EXPECT_FALSE(white(x, y)) << x << "," << y;
    if (y < 41) {
      for (int x = 0; x < 200; x++) EXPECT_FALSE(white(x, y)) << x << "," << y;
    }
  }
}

TEST_F(TextTest, GlyphsWithoutDescendersStandOnTheBaseline) {
  // Drawn at baseline row 50: capitals and digits fill rows 41 to 50, other
  // letters without descenders end on row 50 too (Q's tail may dip below).
  struct Case {
    // Q is left out of the capitals, and g, j, p, q and y out of the small letters, because they
    // may reach below the baseline.
    const char* glyphs;
    int top_row;  // -1: any row from 41 down
  } cases[] = {{"ABCDEFGHIJKLMNOPRSTUVWXYZ0123456789", 41}, {"abcdefhiklmnorstuvwxz", -1}};
  for (const Case& c : cases) {
    for (const char* g = c.glyphs; *g != '\0'; g++) {
      wipe();
      // Set anew for each glyph, because show_K_character moves it on by the advance.
      int x = 20;
      show_K_character(*g, &x, 50);
      // Start values outside the window: a glyph that draws nothing keeps last_row at -1 and fails
      // the check for row 50.
      int first_row = 200, last_row = -1;
      for (int y = 0; y < 200; y++)
        for (int px = 0; px < 200; px++)
          if (white(px, y)) {
            first_row = std::min(first_row, y);
            last_row = std::max(last_row, y);
          }
      EXPECT_EQ(last_row, 50) << *g;
      if (c.top_row >= 0) {
        EXPECT_EQ(first_row, c.top_row) << *g;
      }
      EXPECT_GE(first_row, 41) << *g;
    }
  }
}

TEST_F(TextTest, TextPositionStaysForTheNextString) {
  const std::vector<uint16_t> once = plain("Hi", 20, 30);
  text_at_pixel(20, 30);
  charstr("Hi");
  // charstr doesn't move the text position, so the second string falls exactly on the first. Code
  // that wants to continue a line has to place the next string itself.
  charstr("Hi");
  EXPECT_EQ(snapshot(), once);
}

TEST_F(TextTest, BlanksAndUndefinedCodesOnlyAdvance) {
  // Text starts at 50, and the A follows after the advances before it: 50 + 8 for a blank, 50 + 12
  // for an undefined code such as "#", and 50 + 0 for "+". Codes from 128 up lie outside the font
  // and don't advance. The literals are split after a hex escape because the A would otherwise be
  // read as another hex digit.
  struct Case {
    const char* text;
    int a_start;  // pixel x where the A is drawn, or -1 for none
  } cases[] = {{"", -1},         {" ", -1},     {" A", 58},         {"#", -1},       {"#A", 62},
               {"##A", 74},      {"\x7f" "A", 62}, {"\xc8" "A", 50}, {"\xff\x80" "A", 50}, {"+A", 50},
               {"=A", 52},       {"iA", 55}};
  for (const Case& c : cases) {
    // The reference has to be drawn before text_at_pixel, since plain() wipes the buffer and moves
    // the text position.
    const std::vector<uint16_t> expected = c.a_start < 0 ? snapshot() : plain("A", c.a_start, 60);
    text_at_pixel(50, 60);
    charstr(c.text);
    if (c.a_start >= 0) {
      // "+" and "=" leave their own strokes under the A.
      if (c.text[0] == '+' || c.text[0] == '=') {
        EXPECT_TRUE(white(c.a_start, 60)) << c.text;
        EXPECT_TRUE(white(c.a_start + 4, 51)) << c.text;
      } else if (c.text[0] != 'i') {
        EXPECT_EQ(snapshot(), expected) << c.text;
      } else {
        // The strokes of the i remain beside the A, so whole pictures can't be compared. The apex
        // being lit with a dark pixel to its left fixes the A's column instead.
        EXPECT_TRUE(white(c.a_start + 4, 51)) << c.text;
        EXPECT_FALSE(white(c.a_start + 4 - 1, 51)) << c.text;
      }
    } else {
      EXPECT_EQ(count_white(), 0) << c.text;
    }
    // The cases that expect no white pixel depend on a clean buffer.
    wipe();
  }
}

TEST_F(TextTest, CharSizeChangesNothingDrawn) {
  const std::vector<uint16_t> normal = plain("Size 10", 10, 100);
  // Zero, negative and huge sizes are stored and read back like any other, and none of them
  // reaches the drawing.
  for (double size : {0.0, 1.0, 50.0, -3.0, 1e9}) {
    char_size(size);
    EXPECT_EQ(K_get_text_size(), static_cast<float>(size));
    text_at_pixel(10, 100);
    charstr("Size 10");
    EXPECT_EQ(snapshot(), normal) << size;
    wipe();
  }
}

TEST_F(TextTest, StrokesStayOnePixelWideWhateverTheLineWidth) {
  // Taken before the line width changes, so it shows the strokes at the normal width.
  const std::vector<uint16_t> thin = plain("Mix", 10, 100);
  linewidth(3.0f);
  text_at_pixel(10, 100);
  charstr("Mix");
  EXPECT_EQ(snapshot(), thin);
  linewidth(1.0f);
}

TEST_F(TextTest, WavyTextWithoutAmplitudeIsPlainTextButTheClockRuns) {
  const std::vector<uint16_t> still = plain("Tidemere 4", 10, 100);
  const uint32_t clock = K_get_wave_clock();
  text_at_pixel(10, 100);
  wavy_charstr("Tidemere 4", 0.0f, 0.003f);
  EXPECT_EQ(snapshot(), still);
  // The string has 10 characters, and the blank ticks the clock as well.
  EXPECT_EQ(K_get_wave_clock(), clock + 10);
  wavy_charstr("\xc8", 0.0f, 0.003f);  // codes outside the font don't tick the clock
  EXPECT_EQ(K_get_wave_clock(), clock + 10);
}

TEST_F(TextTest, WavyGlyphIsDisplacedByTheSineOfItsPhase) {
  // Glyph at pixel (x, y) with the clock at 1 after the tick: phase (6x + 1 + 5y) * frequency.
  const int x = 40;
  const int y = 100;
  // With these values the phase is (240 + 1 + 500) * 0.003 = 2.223.
  const float frequency = 0.003f;
  const float amplitude = 20.0f;
  const double s = K_fast_sine((x * 6.0 + 1 + y * 5.0) * frequency);
  // The sideways shift is half the vertical one, and both are cut towards zero to whole pixels.
  const int dx = static_cast<int>(s * amplitude * 0.5);
  const int dy = static_cast<int>(s * amplitude);
  // With no shift, unmoved text would pass as well and the test would prove nothing.
  ASSERT_NE(dy, 0);
  // Drawn before the wavy text; charstr leaves the wave clock alone, so the clock still reads 1 at
  // the glyph.
  const std::vector<uint16_t> moved = plain("W", x + dx, y + dy);
  text_at_pixel(x, y);
  wavy_charstr("W", amplitude, frequency);
  EXPECT_EQ(snapshot(), moved);
}

TEST_F(TextTest, ShowCharacterAdvancesThePenAndIgnoresCodesOutsideTheFont) {
  int x = 10;
  show_K_character('w', &x, 50);
  EXPECT_EQ(x, 21);
  show_K_character(' ', &x, 50);
  EXPECT_EQ(x, 29);
  // Neither 200 nor -5 is an index into the font, so both leave the pen at 29.
  show_K_character(200, &x, 50);
  show_K_character(-5, &x, 50);
  EXPECT_EQ(x, 29);
  // Code 0 does lie in the font, as an undefined glyph, and advances by 12 to 41.
  show_K_character(0, &x, 50);
  EXPECT_EQ(x, 41);
}

TEST_F(TextTest, SmallGTurnsItsTailUpAndSmallQDoesNot) {
  // Drawn at baseline row 50 from x 20: both reach row 54; only the g has
  // tail pixels in its leftmost column below the baseline.
  struct Case {
    int c;
    bool left_column_below_baseline;
  } cases[] = {{'g', true}, {'q', false}};
  for (const Case& c : cases) {
    wipe();
    int x = 20;
    show_K_character(c.c, &x, 50);
    int last_row = -1;
    bool left_below = false;
    for (int y = 0; y < 200; y++) {
      for (int px = 0; px < 200; px++) {
        if (!white(px, y)) continue;
        last_row = std::max(last_row, y);
        // Rows grow downwards, so y above 50 means below the baseline, and 20 is the column where
        // the pen started.
        if (px == 20 && y > 50) left_below = true;
      }
    }
    EXPECT_EQ(last_row, 54) << static_cast<char>(c.c);
    EXPECT_EQ(left_below, c.left_column_below_baseline) << static_cast<char>(c.c);
  }
}

TEST_F(TextTest, AtALargerScaleEveryFontPixelBecomesASquareAndTheAdvanceGrows) {
  const char* text = "Ag:)";
  const std::vector<uint16_t> one = plain(text, 20, 60);
  // Measured before the scale changes, as the base that the scaled widths are multiples of.
  const int width_at_one = K_string_width(text);
  for (int scale : {2, 3}) {
    K_set_interface_scale(scale);
    const std::vector<uint16_t> enlarged = plain(text, 20, 60);
    EXPECT_EQ(K_string_width(text), scale * width_at_one);
    int x = 20;
    show_K_character('A', &x, 60);
    // The advance of A is 12, so the pen ends at 44 for scale 2 and at 56 for scale 3.
    EXPECT_EQ(x, 20 + scale * 12);
    wipe();
    // Pixel (u, v) at scale 1 is the square from (20 + s (u - 20), 60 + s (v - 60)).
    int lit_at_one = 0;
    for (int v = 0; v < 200; v++) {
      for (int u = 0; u < 200; u++) {
        const bool lit = one[v * 200 + u] == K_color_pixel(WHITE);
        lit_at_one += lit;
        // The start (20, 60) stays fixed and distances from it are multiplied. At scale 2 the apex
        // of the A, pixel (24, 51), becomes the square with columns 28 and 29 and rows 42 and 43.
        const int left = 20 + scale * (u - 20);
        const int top = 60 + scale * (v - 60);
        // Squares that would reach past the window have no pixels to compare, and reading them
        // would leave the buffer.
        if (left < 0 || top < 0 || left + scale > 200 || top + scale > 200) continue;
        for (int dy = 0; dy < scale; dy++)
          for (int dx = 0; dx < scale; dx++)
            EXPECT_EQ(enlarged[(top + dy) * 200 + left + dx] == K_color_pixel(WHITE), lit) << u << "," << v;
      }
    }
    // The total complements the check of single squares: it would also reveal lit pixels that
    // belong to no square compared above.
    int lit_enlarged = 0;
    for (uint16_t p : enlarged) lit_enlarged += p == K_color_pixel(WHITE);
    EXPECT_EQ(lit_enlarged, scale * scale * lit_at_one) << scale;
  }
  // Returning to scale 1 has to give the first picture again, which shows that enlarging leaves
  // nothing behind in the glyphs.
  K_set_interface_scale(1);
  EXPECT_EQ(plain(text, 20, 60), one);
}

}  // namespace
