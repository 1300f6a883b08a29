// Renders the stroke font and a sample of every button style in every state
// to two PNG files, magnified, for looking at them.
//   tidemere-font-sheet [FONT_PNG [BUTTONS_PNG]]
#include <cstdio>
#include <string>

#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "tool_arguments.h"
#include "tool_outputs.h"

namespace {

// Pixels in the PNG for each pixel drawn, along each side; both sheets are drawn small and
// enlarged only when written.
constexpr int MAGNIFICATION = 5;
constexpr int BACKGROUND = 27;  // the water
constexpr int INK = 1;
constexpr int LABEL = 7;

// World units equal pixels, y up: the mapping scales both axes by the height.
void pixel_view(const K_window_type& window) { ortho2(0.0, window.height, 0.0, window.height); }

// Draws into the library's one back buffer and writes it out before returning, since the button
// sheet starts the library again with a window of another size. On false, the caller prints what
// is in reason.
bool write_font_sheet(const char* file_name, std::string* reason) {
  const K_window_type window{540, 250};
  initialize_K_graphics_library();
  ginit(window);
  pixel_view(window);
  color(BACKGROUND);
  clear();
  // Codes 32 to 127 in six rows of 16, each cell 20 x 24 pixels, code in the corner.
  for (int c = 32; c < 128; c++) {
    // For example 'A', code 65, is the 33rd after the space: column 1, row 2, so x is 30 and
    // baseline 68.
    const int column = (c - 32) % 16;
    const int row = (c - 32) / 16;
    int x = 10 + column * 20;
    const int baseline = 20 + row * 24;
    color(INK);
    // The baseline counts down from the top and goes in as it is, while move2 and draw2 work with
    // y up and need it taken from the height. x is passed by address, so the line under the glyph
    // is placed from column again.
    show_K_character(c, &x, baseline);
    color(14 + 3);
    move2(10 + column * 20 - 2, window.height - (baseline + 7));
    draw2(10 + column * 20 + 16, window.height - (baseline + 7));
  }
  color(LABEL);
  // The sixth row has its baseline at 140 and its line at 147 from the top, so text from 170 on
  // stays below the grid.
  cmov2(10, window.height - 170);
  charstr("The quick brown fox jumps over the lazy dog.");
  cmov2(10, window.height - 188);
  charstr("THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG!");
  cmov2(10, window.height - 206);
  charstr("0123456789 (a+b=c) x/y: 'hi', e-mail@ 2^10 _?");
  cmov2(10, window.height - 228);
  charstr("Swimbots: 200  Food: 1500  Time: 12345");
  return write_png_atomically(file_name, K_get_back_buffer(), MAGNIFICATION, reason);
}

bool write_button_sheet(const char* file_name, std::string* reason) {
  const K_window_type window{400, 260};
  initialize_K_graphics_library();
  ginit(window);
  pixel_view(window);
  color(16);  // darker than every shade a button uses
  clear();
  K_initialize_buttons();
  const button_style styles[] = {BUTTON_NORMAL_STYLE,      BUTTON_INSET_STYLE,       BUTTON_EMPTY_STYLE,
                                 BUTTON_INVISIBLE_STYLE,   BUTTON_UP_ARROW_STYLE,    BUTTON_DOWN_ARROW_STYLE,
                                 BUTTON_LEFT_ARROW_STYLE,  BUTTON_RIGHT_ARROW_STYLE, BUTTON_IN_ARROW_STYLE,
                                 BUTTON_OUT_ARROW_STYLE};
  const int states[] = {BUTTON_NULL_STATE, BUTTON_CURSOR_OVER, BUTTON_CURSOR_PRESSING};
  const int num_styles = static_cast<int>(sizeof styles / sizeof styles[0]);
  // Ten styles in three states and one extra button make 31, numbered 0 to 30.
  K_set_number_of_buttons(static_cast<uint16_t>(num_styles * 3 + 1));
  uint16_t b = 0;
  for (int s = 0; s < num_styles; s++) {
    // This leans on the order of the enum: a style valued at or above BUTTON_UP_ARROW_STYLE gets
    // the square 20 by 20 shape.
    const bool arrow = styles[s] >= BUTTON_UP_ARROW_STYLE;
    // b is not reset for a new style, so it equals s * 3 + t here and leaves the loops as 30, the
    // slot kept for the extra button.
    for (int t = 0; t < 3; t++, b++) {
      K_set_button_style(b, styles[s]);
      K_set_button_state(b, states[t]);
      K_set_button_name(b, t == 0 ? "Normal" : t == 1 ? "Hover" : "Pressed");
      K_set_button_width_and_height(b, arrow ? 20.0f : 70.0f, 20.0f);
      // Columns start at 20, 110 and 200. The tenth row has its bottom at 260 - 25 - 216 = 19,
      // still inside the window.
      K_set_button_left_bottom(b, 20.0f + t * 90.0f, window.height - 25.0f - s * 24.0f);
      K_set_button_to_enabled(b);
    }
  }
  // A button in another colour, which keeps its colour under the cursor.
  K_set_button_style(b, BUTTON_NORMAL_STYLE);
  K_set_button_color(b, 27);
  K_set_button_font_color(b, 1);
  K_set_button_state(b, BUTTON_CURSOR_OVER);
  K_set_button_name(b, "Water");
  K_set_button_width_and_height(b, 70.0f, 20.0f);
  // 290 is where a fourth column would start, level with the first style's row.
  K_set_button_left_bottom(b, 290.0f, window.height - 25.0f);
  K_set_button_to_enabled(b);
  K_show_buttons();
  return write_png_atomically(file_name, K_get_back_buffer(), MAGNIFICATION, reason);
}

const char PROGRAM[] = "tidemere-font-sheet";
const char USAGE[] =
    "Usage: tidemere-font-sheet [FONT_PNG [BUTTON_PNG]]\n"
    "Draws every glyph of the stroke font and the buttons in their states, magnified,\n"
    "into two PNG files (font_sheet.png and button_sheet.png by default).\n";

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  if (!tool_arguments_are_usable(argc, argv, PROGRAM, USAGE, &exit_code)) return exit_code;
  const char* font_file = argc > 1 ? argv[1] : "font_sheet.png";
  const char* button_file = argc > 2 ? argv[2] : "button_sheet.png";
  // The defaults count too: giving only button_sheet.png as the font file ends here, as the second
  // sheet would replace the first.
  if (same_file(font_file, button_file)) {
    std::fprintf(stderr, "%s: %s and %s are the same file\n%s", PROGRAM, font_file, button_file, USAGE);
    return 2;
  }
  std::string reason;
  // Both names are tried before anything is drawn, so a bad second name is reported before the
  // first sheet is written.
  for (const char* file : {font_file, button_file}) {
    if (!output_can_be_written(file, &reason)) {
      std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, file, reason.c_str());
      return 1;
    }
  }
  if (!write_font_sheet(font_file, &reason)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, font_file, reason.c_str());
    return 1;
  }
  // If this one fails, the font sheet already written stays on disk.
  if (!write_button_sheet(button_file, &reason)) {
    std::fprintf(stderr, "%s: cannot write %s: %s\n", PROGRAM, button_file, reason.c_str());
    return 1;
  }
  std::printf("wrote %s and %s\n", font_file, button_file);
  return finish_standard_output(PROGRAM, 0);
}
