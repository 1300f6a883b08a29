// The window's rules that need no display: the key translation against the
// event library's documented numbering, and the mouse gesture rules.
#include <gtest/gtest.h>

#include "app/host_input.h"
#include "app/host_keys.h"

namespace {

// A key that types no character: its scan code with bit 30 set.
constexpr int32_t by_position(int32_t scancode) { return (1 << 30) | scancode; }
constexpr int32_t NO_POSITION = 0;

TEST(HostKeys, EveryKeyTheCommandsKnowHasItsVirtualKeyCode) {
  struct key_case {
    const char* what;
    int32_t keycode;
    int32_t scancode;
    uint16_t virtual_key;
  };
  const key_case cases[] = {
      {"a", 'a', 4, 65},
      {"p", 'p', 19, 80},
      {"z", 'z', 29, 90},
      {"0", '0', 39, 48},
      {"9", '9', 38, 57},
      {"F1", by_position(58), 58, 112},
      {"F12", by_position(69), 69, 123},
      {"left arrow", by_position(80), 80, 37},
      {"up arrow", by_position(82), 82, 38},
      {"right arrow", by_position(79), 79, 39},
      {"down arrow", by_position(81), 81, 40},
      {"Page Up", by_position(75), 75, 33},
      {"Page Down", by_position(78), 78, 34},
      {"Home", by_position(74), 74, 36},
      {"End", by_position(77), 77, 35},
      {"Insert", by_position(73), 73, 45},
      {"Delete", 127, 76, 46},
      {"Escape", 27, 41, 27},
      {"Space", ' ', 44, 32},
      {"Backspace", '\b', 42, 8},
      {"Tab", '\t', 43, 9},
      {"Enter", '\r', 40, 13},
      {"keypad Enter", by_position(88), 88, 13},
      {"left Shift", by_position(225), 225, 16},
      {"right Shift", by_position(229), 229, 16},
      {"left Ctrl", by_position(224), 224, 17},
      {"right Alt", by_position(230), 230, 18},
      {"keypad 0 (after keypad 9)", by_position(98), 98, 96},
      {"keypad 1", by_position(89), 89, 97},
      {"keypad 9", by_position(97), 97, 105},
      {"keypad *", by_position(85), 85, 106},
      {"keypad +", by_position(87), 87, 107},
      {"keypad -", by_position(86), 86, 109},
      {"keypad .", by_position(99), 99, 110},
      {"keypad /", by_position(84), 84, 111},
      {"=+", '=', 46, 187},
      {"+ on a layout that has it unshifted", '+', 48, 187},
      {"-_", '-', 45, 189},
      {";", ';', 51, 186},
      {",", ',', 54, 188},
      {".", '.', 55, 190},
      {"/", '/', 56, 191},
      {"`", '`', 53, 192},
      {"[", '[', 47, 219},
      {"\\", '\\', 49, 220},
      {"]", ']', 48, 221},
      {"'", '\'', 52, 222},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(windows_virtual_key(c.keycode, c.scancode), c.virtual_key);
  }
}

TEST(HostKeys, LettersOfOtherAlphabetsFallBackToTheirPlaceButNothingElseDoes) {
  EXPECT_EQ(windows_virtual_key(0x439, 20), 'Q');  // a Cyrillic layout's letter where Q is
  EXPECT_EQ(windows_virtual_key(0x44C, 16), 'M');  // and where M is
  // On an AZERTY layout the key where A is types q: the character wins.
  EXPECT_EQ(windows_virtual_key('q', 4), 'Q');
  // A Cyrillic letter on the comma's place is not a letter's place: no code.
  EXPECT_EQ(windows_virtual_key(0x431, 54), VK_NONE);
  EXPECT_EQ(windows_virtual_key(by_position(127), 127), VK_NONE);  // a volume key
  EXPECT_EQ(windows_virtual_key(0xE9, NO_POSITION), VK_NONE);      // é with no place known
}

TEST(HostKeys, TheScaleAndFullScreenKeysHaveTheirCodes) {
  EXPECT_EQ(windows_virtual_key('0', 39), VK_ZERO);
  EXPECT_EQ(windows_virtual_key(by_position(98), 98), VK_NUMPAD_ZERO);
  EXPECT_EQ(windows_virtual_key(by_position(68), 68), VK_F11);
}

TEST(HostMouse, AChordOfTwoButtonsIsOneGesture) {
  host_mouse_buttons_type buttons = {};
  EXPECT_TRUE(host_mouse_press(&buttons, 0));     // left down: the gesture starts
  EXPECT_FALSE(host_mouse_press(&buttons, 1));    // right joins it
  EXPECT_FALSE(host_mouse_release(&buttons, 0));  // left up: right still holds
  EXPECT_TRUE(host_mouse_release(&buttons, 1));   // the last release ends it
  EXPECT_FALSE(host_mouse_release(&buttons, 1));  // a second release of it is not passed on
  EXPECT_FALSE(host_mouse_release(&buttons, 0));  // nor one never pressed

  EXPECT_TRUE(host_mouse_press(&buttons, 1));
  EXPECT_FALSE(host_mouse_press(&buttons, 1));  // the same button again (a lost release)
  EXPECT_TRUE(host_mouse_release(&buttons, 1));
}

TEST(HostMouse, LosingTheFocusEndsAGestureUnderWayOnly) {
  host_mouse_buttons_type buttons = {};
  EXPECT_FALSE(host_mouse_focus_lost(&buttons));
  host_mouse_press(&buttons, 0);
  host_mouse_press(&buttons, 1);
  EXPECT_TRUE(host_mouse_focus_lost(&buttons));
  EXPECT_FALSE(host_mouse_release(&buttons, 0));  // the late release is not passed on
  EXPECT_TRUE(host_mouse_press(&buttons, 0));     // and the next press starts afresh
}

TEST(HostMouse, PositionsAndSizesStayInsideTheDrawingArea) {
  struct clamp_case {
    int coordinate, size, clamped;
  };
  const clamp_case cases[] = {{-40, 500, 0}, {0, 500, 0}, {250, 500, 250}, {499, 500, 499},
                              {500, 500, 499}, {70000, 500, 499}, {5, 1, 0}, {5, 0, 0}};
  for (const clamp_case& c : cases) {
    EXPECT_EQ(clamp_to_drawing_area(c.coordinate, c.size), c.clamped) << c.coordinate << " in " << c.size;
  }
  EXPECT_EQ(drawing_area_side(0), 1);
  EXPECT_EQ(drawing_area_side(-3), 1);
  EXPECT_EQ(drawing_area_side(520), 520);
}

}  // namespace
