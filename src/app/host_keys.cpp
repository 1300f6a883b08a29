// The key translation: character keys by the character they type, the others
// by their position.
#include "app/host_keys.h"

namespace {

// Runs of neighbouring positions are mapped by offset, so F3 at 60 gives 112 + 2 = 114.
uint16_t virtual_key_of_position(int32_t scancode) {
  if (scancode >= HOST_SCANCODE_F1 && scancode <= HOST_SCANCODE_F12) {
    return static_cast<uint16_t>(VK_F1 + (scancode - HOST_SCANCODE_F1));
  }
  // Keypad 1 to 9 become 97 to 105. Keypad 0 has its own case below, since its position follows 9
  // while its code, 96, comes before 1.
  if (scancode >= HOST_SCANCODE_KP_1 && scancode <= HOST_SCANCODE_KP_9) {
    return static_cast<uint16_t>(97 + (scancode - HOST_SCANCODE_KP_1));
  }
  switch (scancode) {
    case HOST_SCANCODE_INSERT: return 45;
    case HOST_SCANCODE_HOME: return 36;
    case HOST_SCANCODE_PAGEUP: return VK_PAGE_UP;
    case HOST_SCANCODE_END: return 35;
    case HOST_SCANCODE_PAGEDOWN: return VK_PAGE_DOWN;
    case HOST_SCANCODE_RIGHT: return VK_RIGHT_ARROW;
    case HOST_SCANCODE_LEFT: return VK_LEFT_ARROW;
    case HOST_SCANCODE_DOWN: return VK_DOWN_ARROW;
    case HOST_SCANCODE_UP: return VK_UP_ARROW;
    case HOST_SCANCODE_KP_DIVIDE: return 111;
    case HOST_SCANCODE_KP_MULTIPLY: return 106;
    case HOST_SCANCODE_KP_MINUS: return VK_NUMPAD_MINUS;
    case HOST_SCANCODE_KP_PLUS: return VK_NUMPAD_PLUS;
    case HOST_SCANCODE_KP_ENTER: return 13;
    case HOST_SCANCODE_KP_0: return 96;
    case HOST_SCANCODE_KP_PERIOD: return 110;
    // Left and right modifiers share one code, so the commands can't tell the sides apart.
    case HOST_SCANCODE_LSHIFT: case HOST_SCANCODE_RSHIFT: return 16;
    case HOST_SCANCODE_LCTRL: case HOST_SCANCODE_RCTRL: return 17;
    case HOST_SCANCODE_LALT: case HOST_SCANCODE_RALT: return 18;
    default: return VK_NONE;
  }
}

// Matches lower-case letters only and shifts them to upper case: 'q', 113, gives 81. An upper-case
// letter falls through to VK_NONE.
uint16_t virtual_key_of_character(int32_t character) {
  if (character >= 'a' && character <= 'z') return static_cast<uint16_t>(character - 'a' + 'A');
  if (character >= '0' && character <= '9') return static_cast<uint16_t>(character);
  switch (character) {
    case '\b': return 8;
    case '\t': return 9;
    case '\r': return 13;
    case 27: return VK_ESCAPE;
    case ' ': return VK_SPACE;
    case 127: return 46;  // Delete
    case '=': case '+': return VK_PLUS_EQUALS;
    case '-': return VK_MINUS;
    case ';': return 186;
    case ',': return 188;
    case '.': return VK_PERIOD;
    case '/': return 191;
    case '`': return 192;
    case '[': return VK_OPEN_BRACKET;
    case '\\': return 220;
    case ']': return VK_CLOSE_BRACKET;
    case '\'': return 222;
    default: return VK_NONE;
  }
}

}  // namespace

// The mask bit in the keycode picks the table, and is cleared first so that the rest is the plain
// position.
uint16_t windows_virtual_key(int32_t keycode, int32_t scancode) {
  uint16_t key = (keycode & HOST_KEYCODE_SCANCODE_MASK) ? virtual_key_of_position(keycode & ~HOST_KEYCODE_SCANCODE_MASK)
                                                        : virtual_key_of_character(keycode);
  // Position counts only when the first lookup found nothing, so a Latin layout keeps the letter
  // it types. A Cyrillic keycode such as 1092 at position 4 has no entry above and becomes 'A' +
  // 0.
  if (key == VK_NONE && scancode >= HOST_SCANCODE_A && scancode <= HOST_SCANCODE_Z) {
    key = static_cast<uint16_t>('A' + (scancode - HOST_SCANCODE_A));
  }
  return key;
}
