/*
 * Draws buttons into the library's back buffer and reads pixels back, so geometry, colours and
 * states are checked by what lands in the window. A test starts from a grey window and an empty
 * button table, raises the button count first, because setters such as K_set_button_name end the
 * process for an index at or past it, then places, enables and styles buttons and calls
 * K_show_buttons. Palette index 16 stands for "nothing drawn here", and the helpers look pixels up
 * by palette index. The button table and the view are global state, so the fixture sets them up
 * again around each test.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_randomizer.h"

namespace {

using pixel_set = std::set<std::pair<int, int>>;

// Buttons on a 256 x 256 window: the mapping's reciprocals are exact there,
// so world point (x, y) is pixel (x, 256 - y).
constexpr int SIZE = 256;

// World y grows upwards while pixel rows grow downwards, so a button with bottom 50 and top 90
// lies between rows 206 and 166.
class ButtonTest : public ::testing::Test {
 protected:
  // The order counts: the window has to be opened by ginit before wipe can clear it.
  void SetUp() override {
    K_reset_randomizer();
    initialize_K_graphics_library();
    ginit({SIZE, SIZE});
    wipe();
    K_initialize_buttons();
  }
  void TearDown() override { initialize_K_graphics_library(); }

  // Leaves 16 as the current colour, so a test that draws something itself has to call color()
  // afterwards.
  static void wipe() {
    color(16);  // a grey no button uses
    clear();
  }
  // Pixels are stored row by row from the top. There is no range check, so x and y must stay
  // within 0 to 255.
  static uint16_t pixel(int x, int y) {
    const K_back_buffer_type b = K_get_back_buffer();
    return b.pixels[y * b.width + x];
  }
  // Compares converted pixel values rather than indices, so two palette entries with an equal
  // pixel value would be found together.
  static pixel_set pixels_of_colour(int index) {
    pixel_set found;
    for (int y = 0; y < SIZE; y++)
      for (int x = 0; x < SIZE; x++)
        if (pixel(x, y) == K_color_pixel(index)) found.insert({x, y});
    return found;
  }
  // Counts pixels of any colour but the grey, so it can show that nothing was drawn, or nothing
  // beyond a figure of known size.
  static int count_not_background() { return SIZE * SIZE - static_cast<int>(pixels_of_colour(16).size()); }
  // b must be below the current button count, or the setters end the process.
  static void place(uint16_t b, float left, float bottom, float width, float height) {
    K_set_button_width_and_height(b, width, height);
    K_set_button_left_bottom(b, left, bottom);
  }
};

TEST_F(ButtonTest, InitializeResetsEveryButton) {
  K_set_number_of_buttons(3);
  K_set_button_name(2, "Quit");
  K_set_button_style(2, BUTTON_INSET_STYLE);
  K_set_button_color(2, 5);
  K_set_button_to_enabled(2);
  K_set_button_state(2, BUTTON_CURSOR_PRESSING);
  place(2, 1, 2, 3, 4);
  // The size is passed with a button index but read back without one, because the buttons share
  // it.
  K_set_button_font_size(0, 30.0f);
  K_initialize_buttons();

  EXPECT_EQ(K_get_number_of_buttons(), 0);
  EXPECT_EQ(K_get_button_font_size(), 10.0f);
  for (uint16_t b = 0; b < MAX_BUTTONS; b++) {
    K_button_type button;
    K_get_button(b, &button);
    EXPECT_EQ(button.enabled, 0);
    EXPECT_EQ(button.style, BUTTON_NORMAL_STYLE);
    EXPECT_EQ(button.color_index, 18);
    EXPECT_EQ(button.font_color_index, 21);
    EXPECT_EQ(button.state, BUTTON_NULL_STATE);
    EXPECT_STREQ(button.name, "BUTTON");
    EXPECT_EQ(button.left + button.right + button.bottom + button.top + button.width + button.height, 0.0f);
  }
}

TEST_F(ButtonTest, NothingIsDrawnAfterInitialize) {
  K_show_buttons();
  EXPECT_EQ(count_not_background(), 0);
  K_set_number_of_buttons(5);  // counted but all disabled
  // The rows start at 10, 40, 70, 100 and 130 and are 20 high, so they lie apart and inside the
  // window, and any button drawn by mistake would show.
  for (uint16_t b = 0; b < 5; b++) place(b, 10, 10 + b * 30, 50, 20);
  K_show_buttons();
  EXPECT_EQ(count_not_background(), 0);
}

TEST_F(ButtonTest, GeometryAndStrictHitTesting) {
  K_set_number_of_buttons(1);
  K_set_button_left_bottom(0, 10, 10);
  K_set_button_width_and_height(0, 50, 20);  // either order recomputes the edges
  EXPECT_EQ(K_button_right(0), 60.0f);
  EXPECT_EQ(K_button_top(0), 30.0f);
  EXPECT_EQ(K_button_left(0), 10.0f);
  EXPECT_EQ(K_button_bottom(0), 10.0f);
  const vector_2D_type centre = K_button_center(0);
  EXPECT_EQ(centre.x, 35.0f);
  EXPECT_EQ(centre.y, 20.0f);
  // The edges themselves count as outside: x 10 and x 60 miss on a button from 10 to 60, while 11
  // and 59.9 hit. The same holds for y 10 and y 30 against 10.01.
  struct Case {
    float x, y;
    int over;
  } cases[] = {{10, 20, 0}, {60, 20, 0}, {11, 20, 1}, {59.9f, 29.9f, 1}, {35, 10, 0}, {35, 30, 0}, {35, 10.01f, 1}};
  for (const Case& c : cases) EXPECT_EQ(K_cursor_over_button(0, c.x, c.y), c.over) << c.x << "," << c.y;
}

TEST_F(ButtonTest, RelativePlacementMeasuresFromTheOtherButton) {
  K_set_number_of_buttons(4);
  place(0, 100, 50, 40, 20);  // A
  place(1, 0, 0, 10, 7);      // B, with a size of its own
  // The left edge is A's left minus the gap minus A's width, 100 - 5 - 40 = 55. B's own width of
  // 10 only sets its right edge, 65, and B takes over A's bottom.
  K_put_this_button_to_the_left_of_that_button(1, 0, 5);
  EXPECT_EQ(K_button_left(1), 55.0f);
  EXPECT_EQ(K_button_right(1), 65.0f);
  EXPECT_EQ(K_button_bottom(1), 50.0f);
  EXPECT_EQ(K_button_top(1), 57.0f);

  place(2, 0, 0, 30, 8);
  // To the right, the start is A's right edge plus the gap, 140 + 5 = 145, and the button's own
  // width of 30 gives 175.
  K_put_this_button_to_the_right_of_that_button(2, 0, 5);
  EXPECT_EQ(K_button_left(2), 145.0f);
  EXPECT_EQ(K_button_right(2), 175.0f);
  EXPECT_EQ(K_button_bottom(2), 50.0f);

  place(3, 0, 0, 12, 6);
  // A's bottom minus the gap minus A's height gives 50 - 2 - 20 = 28, then the button's own height
  // of 6 puts its top at 34. The left edge is A's.
  K_put_this_button_below_that_button(3, 0, 2);
  EXPECT_EQ(K_button_bottom(3), 28.0f);  // measured with A's height
  EXPECT_EQ(K_button_top(3), 34.0f);
  EXPECT_EQ(K_button_left(3), 100.0f);
}

TEST_F(ButtonTest, NamesAreCopiedAndCutToTheField) {
  K_set_number_of_buttons(2);
  char name[20];
  std::strcpy(name, "Save pool");
  K_set_button_name(0, name);
  name[0] = 'X';  // the button keeps its own copy
  K_button_type button;
  K_get_button(0, &button);
  EXPECT_STREQ(button.name, "Save pool");

  // An overlong name is cut rather than refused, and one character of the field is kept for the
  // terminating zero.
  const std::string long_name(200, 'n');
  K_set_button_name(1, long_name.c_str());
  K_get_button(1, &button);
  EXPECT_EQ(std::string(button.name), std::string(BUTTON_NAME_LENGTH - 1, 'n'));
}

TEST_F(ButtonTest, EnabledFlagColoursAndSharedFontSize) {
  K_set_number_of_buttons(2);
  K_set_button_to_enabled(1);
  EXPECT_EQ(K_button_enabled(1), 1);
  EXPECT_EQ(K_button_enabled(0), 0);
  K_set_button_to_disabled(1);
  EXPECT_EQ(K_button_enabled(1), 0);
  K_set_button_color(1, 27);
  K_set_button_font_color(1, 1);
  // Set through button 0 but meant for button 1 too, as the size is shared.
  K_set_button_font_size(0, 14.0f);
  K_button_type button;
  K_get_button(1, &button);
  EXPECT_EQ(button.color_index, 27);
  EXPECT_EQ(button.font_color_index, 1);
  EXPECT_EQ(K_get_button_font_size(), 14.0f);
}

TEST_F(ButtonTest, NormalButtonFillFollowsHoverOnlyForTheDefaultColour) {
  struct Case {
    int color_index;
    int state;
    int fill;
  } cases[] = {{18, BUTTON_NULL_STATE, 18}, {18, BUTTON_CURSOR_OVER, 19}, {18, BUTTON_CURSOR_PRESSING, 18},
               {27, BUTTON_NULL_STATE, 27}, {27, BUTTON_CURSOR_OVER, 27}};
  K_set_number_of_buttons(1);
  place(0, 50, 50, 100, 40);
  // An empty name keeps label strokes away from the pixel sampled below.
  K_set_button_name(0, "");
  K_set_button_to_enabled(0);
  for (const Case& c : cases) {
    // Without this, the fill of the previous case could be mistaken for a new one.
    wipe();
    K_set_button_color(0, c.color_index);
    K_set_button_state(0, c.state);
    K_show_buttons();
    // Pixel (100, 186) is world (100, 70), the middle of the button. Only colour 18 turns to 19
    // under the cursor; 27 keeps its fill, and pressing shows 18 again.
    EXPECT_EQ(pixel(100, 186), K_color_pixel(c.fill)) << c.color_index << " state " << c.state;
  }
}

TEST_F(ButtonTest, NormalButtonDrawsLabelBevelAndShadow) {
  K_set_number_of_buttons(1);
  place(0, 50, 50, 100, 40);
  K_set_button_name(0, "OK");
  K_set_button_to_enabled(0);
  K_show_buttons();
  // Label from (left + 0.4 h, bottom + 0.2 h) = world (66, 58): the O starts at pixel (66, 197).
  EXPECT_EQ(pixel(66, 197), K_color_pixel(21));
  // Width-2 edges: dark left and bottom, light top and right, a white highlight, a black shadow.
  EXPECT_EQ(pixel(49, 186), K_color_pixel(17));
  EXPECT_EQ(pixel(100, 206), K_color_pixel(17));
  EXPECT_EQ(pixel(100, 166), K_color_pixel(20));
  EXPECT_EQ(pixel(150, 186), K_color_pixel(20));
  EXPECT_EQ(pixel(146, 166), K_color_pixel(1));
  // The shadow lies outside the edges, here 4 pixels left of the button's left side and, in the
  // next check, 4 pixels below its bottom row 206.
  EXPECT_EQ(pixel(46, 186), K_color_pixel(0));
  EXPECT_EQ(pixel(100, 210), K_color_pixel(0));

  // Clears the resting picture, so that the pixels read next come from the pressed button alone.
  wipe();
  K_set_button_state(0, BUTTON_CURSOR_PRESSING);
  K_show_buttons();
  EXPECT_EQ(pixel(49, 186), K_color_pixel(19));
  EXPECT_EQ(pixel(100, 166), K_color_pixel(19));
  EXPECT_EQ(pixel(146, 166), K_color_pixel(19));  // no highlight while pressed
}

TEST_F(ButtonTest, OtherStylesDrawTheirFrames) {
  K_set_number_of_buttons(2);
  place(0, 20, 20, 60, 30);
  place(1, 100, 100, 60, 30);
  K_set_button_to_enabled(0);
  K_set_button_to_enabled(1);
  K_set_button_style(0, BUTTON_EMPTY_STYLE);
  K_set_button_style(1, BUTTON_INSET_STYLE);
  K_show_buttons();
  EXPECT_EQ(pixel(50, 221), K_color_pixel(16));  // an empty frame isn't filled
  EXPECT_EQ(pixel(19, 221), K_color_pixel(17));
  EXPECT_EQ(pixel(99, 141), K_color_pixel(20));   // inset, width 3: light left edge...
  EXPECT_EQ(pixel(130, 127), K_color_pixel(18));  // ...and a top edge inset by 0.2 h
  // The inset is 0.2 * 30 = 6, so the top edge begins near x 106 and x 104 keeps the background.
  EXPECT_EQ(pixel(104, 126), K_color_pixel(16));
}

TEST_F(ButtonTest, InvisibleButtonIsNeverDrawnButStillHitTested) {
  K_set_number_of_buttons(1);
  place(0, 20, 20, 60, 30);
  K_set_button_to_enabled(0);
  K_set_button_style(0, BUTTON_INVISIBLE_STYLE);
  K_set_button_state(0, BUTTON_CURSOR_OVER);
  K_show_buttons();
  EXPECT_EQ(count_not_background(), 0);
  // Hit testing looks at the rectangle only, not at style or enabled flag. Code that wants to
  // ignore disabled buttons has to ask K_button_enabled itself.
  EXPECT_EQ(K_cursor_over_button(0, 50, 30), 1);
  K_set_button_to_disabled(0);
  EXPECT_EQ(K_cursor_over_button(0, 50, 30), 1);
}

TEST_F(ButtonTest, ArrowsDrawShadowThenFigureAndPressedArrowsWhiteAndShifted) {
  const button_style styles[] = {BUTTON_UP_ARROW_STYLE,    BUTTON_DOWN_ARROW_STYLE, BUTTON_LEFT_ARROW_STYLE,
                                 BUTTON_RIGHT_ARROW_STYLE, BUTTON_IN_ARROW_STYLE,   BUTTON_OUT_ARROW_STYLE};
  K_set_number_of_buttons(1);
  place(0, 80, 80, 40, 40);
  K_set_button_to_enabled(0);
  // The three states run in this order because each picture is compared with the one before it:
  // hovered with resting, then pressed with hovered.
  for (button_style style : styles) {
    K_set_button_style(0, style);

    wipe();
    K_set_button_state(0, BUTTON_NULL_STATE);
    K_show_buttons();
    EXPECT_FALSE(pixels_of_colour(0).empty()) << style;  // the shadow
    const pixel_set resting = pixels_of_colour(20);
    EXPECT_FALSE(resting.empty()) << style;

    wipe();
    K_set_button_state(0, BUTTON_CURSOR_OVER);
    K_show_buttons();
    const pixel_set hovered = pixels_of_colour(1);
    EXPECT_EQ(hovered, resting) << style;  // same figure, now white

    wipe();
    K_set_button_state(0, BUTTON_CURSOR_PRESSING);
    K_show_buttons();
    EXPECT_TRUE(pixels_of_colour(0).empty()) << style;
    pixel_set shifted;  // one unit left and down: pixel x - 1, y + 1
    for (const auto& p : hovered) shifted.insert({p.first - 1, p.second + 1});
    EXPECT_EQ(pixels_of_colour(1), shifted) << style;
    // Equal counts show that the pressed figure is the only thing drawn, with no stray pixel in
    // another colour.
    EXPECT_EQ(count_not_background(), static_cast<int>(shifted.size())) << style;
  }
}

// The interface draws its buttons in a view where one unit is the whole
// window: a held arrow still moves by one pixel, not out of sight.
TEST_F(ButtonTest, PressedArrowMovesOnePixelInAViewOfWindowFractions) {
  // Finds the leftmost column and the lowest row of a figure. An empty set leaves the start values
  // SIZE and -1, so callers check for emptiness first.
  auto bounds = [](const pixel_set& pixels, int* min_x, int* max_y) {
    *min_x = SIZE;
    *max_y = -1;
    for (const auto& p : pixels) {
      if (p.first < *min_x) *min_x = p.first;
      if (p.second > *max_y) *max_y = p.second;
    }
  };
  ortho2(0.0, 1.0, 0.0, 1.0);
  K_set_number_of_buttons(1);
  // Times 256 this is about pixel 80 with a size of about 40, much like the button in the test
  // above. A shift of one world unit would be 256 pixels here.
  place(0, 0.3137f, 0.3137f, 0.1567f, 0.1567f);
  K_set_button_to_enabled(0);
  K_set_button_style(0, BUTTON_UP_ARROW_STYLE);
  K_set_button_state(0, BUTTON_CURSOR_OVER);
  K_show_buttons();
  const pixel_set hovered = pixels_of_colour(1);
  wipe();
  K_set_button_state(0, BUTTON_CURSOR_PRESSING);
  K_show_buttons();
  const pixel_set pressed = pixels_of_colour(1);
  ASSERT_FALSE(hovered.empty());
  ASSERT_FALSE(pressed.empty());
  int hovered_left = 0, hovered_bottom = 0, pressed_left = 0, pressed_bottom = 0;
  bounds(hovered, &hovered_left, &hovered_bottom);
  bounds(pressed, &pressed_left, &pressed_bottom);
  EXPECT_EQ(pressed_left, hovered_left - 1);
  EXPECT_EQ(pressed_bottom, hovered_bottom + 1);
  EXPECT_EQ(count_not_background(), static_cast<int>(pressed.size()));  // no shadow while pressed
}

TEST_F(ButtonTest, DrawingLeavesTheLineWidthAtOne) {
  K_set_number_of_buttons(1);
  place(0, 80, 80, 40, 40);
  K_set_button_to_enabled(0);
  K_set_button_style(0, BUTTON_INSET_STYLE);
  K_show_buttons();
  // Removes the button, so the white pixels counted below belong to the line alone.
  wipe();
  color(1);
  // Half coordinates lie in the middle of a pixel. The line runs from column 10 to column 60
  // without its last pixel, which makes 50; a width left at 3 would give more.
  move2(10.5, 10.5);
  draw2(60.5, 10.5);
  EXPECT_EQ(pixels_of_colour(1).size(), 50u);
}

using ButtonDeathTest = ButtonTest;

// EXPECT_DEATH runs its statement in a child process and matches the text written to stderr, so
// the count set here stays valid for the checks that follow.
TEST_F(ButtonDeathTest, IndicesBeyondTheCountEndTheProcess) {
  EXPECT_DEATH(K_set_number_of_buttons(MAX_BUTTONS + 1), "number_of_buttons <= MAX_BUTTONS");
  K_set_number_of_buttons(3);
  // With a count of 3 the valid indices are 0 to 2, so 3 is the first one refused.
  EXPECT_DEATH(K_set_button_name(3, "x"), "button_index < number_of_buttons");
  EXPECT_DEATH(K_set_button_width_and_height(3, 1, 1), "button_index < number_of_buttons");
  EXPECT_DEATH(K_set_button_left_bottom(7, 1, 1), "button_index < number_of_buttons");
}

}  // namespace
