// Keys from the window system to the key codes the commands speak: the
// 16-bit virtual-key codes of the desktop the program was first written for
// (letters as their upper-case character codes, F1 as 112, the arrows 37 to
// 40, and so on). Pure, so it is tested without a display; the window's
// source checks the mirrored event-library constants below against the
// library's own at compile time.
#pragma once

#include <cstdint>

// The event library's key numbering: a key that types a character has that
// character's code; any other key has its scan code with this bit set.
constexpr int32_t HOST_KEYCODE_SCANCODE_MASK = 1 << 30;
constexpr int32_t HOST_SCANCODE_A = 4;  // the letters' positions run A to Z
constexpr int32_t HOST_SCANCODE_Z = 29;
constexpr int32_t HOST_SCANCODE_F1 = 58;  // F1 to F12 follow each other
constexpr int32_t HOST_SCANCODE_F12 = 69;
constexpr int32_t HOST_SCANCODE_INSERT = 73;
constexpr int32_t HOST_SCANCODE_HOME = 74;
constexpr int32_t HOST_SCANCODE_PAGEUP = 75;
constexpr int32_t HOST_SCANCODE_END = 77;
constexpr int32_t HOST_SCANCODE_PAGEDOWN = 78;
constexpr int32_t HOST_SCANCODE_RIGHT = 79;
constexpr int32_t HOST_SCANCODE_LEFT = 80;
constexpr int32_t HOST_SCANCODE_DOWN = 81;
constexpr int32_t HOST_SCANCODE_UP = 82;
constexpr int32_t HOST_SCANCODE_KP_DIVIDE = 84;
constexpr int32_t HOST_SCANCODE_KP_MULTIPLY = 85;
constexpr int32_t HOST_SCANCODE_KP_MINUS = 86;
constexpr int32_t HOST_SCANCODE_KP_PLUS = 87;
constexpr int32_t HOST_SCANCODE_KP_ENTER = 88;
constexpr int32_t HOST_SCANCODE_KP_1 = 89;  // keypad 1 to 9 follow each other; 0 comes after 9
constexpr int32_t HOST_SCANCODE_KP_9 = 97;
constexpr int32_t HOST_SCANCODE_KP_0 = 98;
constexpr int32_t HOST_SCANCODE_KP_PERIOD = 99;
constexpr int32_t HOST_SCANCODE_LCTRL = 224;
constexpr int32_t HOST_SCANCODE_LSHIFT = 225;
constexpr int32_t HOST_SCANCODE_LALT = 226;
constexpr int32_t HOST_SCANCODE_RCTRL = 228;
constexpr int32_t HOST_SCANCODE_RSHIFT = 229;
constexpr int32_t HOST_SCANCODE_RALT = 230;

// Virtual-key codes the commands act on.
constexpr uint16_t VK_NONE = 0;  // a key the commands never hear of
constexpr uint16_t VK_PAGE_UP = 33;
constexpr uint16_t VK_PAGE_DOWN = 34;
constexpr uint16_t VK_LEFT_ARROW = 37;
constexpr uint16_t VK_UP_ARROW = 38;
constexpr uint16_t VK_RIGHT_ARROW = 39;
constexpr uint16_t VK_DOWN_ARROW = 40;
constexpr uint16_t VK_F1 = 112;
constexpr uint16_t VK_F12 = 123;  // a picture of the window
constexpr uint16_t VK_ESCAPE = 27;
constexpr uint16_t VK_NUMPAD_PLUS = 107;
constexpr uint16_t VK_NUMPAD_MINUS = 109;
constexpr uint16_t VK_PLUS_EQUALS = 187;
constexpr uint16_t VK_MINUS = 189;
constexpr uint16_t VK_SPACE = 32;           // pauses and resumes
constexpr uint16_t VK_PERIOD = 190;         // one frame while paused
constexpr uint16_t VK_OPEN_BRACKET = 219;   // half the speed
constexpr uint16_t VK_CLOSE_BRACKET = 221;  // double the speed
constexpr uint16_t VK_STATUS_LINE = 'T';    // shows or hides the status line
constexpr uint16_t VK_ZERO = '0';
constexpr uint16_t VK_NUMPAD_ZERO = 96;
constexpr uint16_t VK_F11 = 122;            // full screen on and off (the window's own key)

// The virtual-key code of a pressed key, from its key code and, for letters
// only, its position: a layout whose letters are not Latin still gives the
// Latin letter printed at that place on a US keyboard. VK_NONE for keys with
// no code.
uint16_t windows_virtual_key(int32_t keycode, int32_t scancode);
