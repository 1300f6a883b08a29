// The interface scale's choice and rule. The choice lives for the whole run
// (initialize_interface_scale resets it); the scale in force is recomputed
// from the drawing area whenever it is applied, so a resize follows the rule.
#include "ui/interface_scale.h"

#include <algorithm>

namespace {

// The pixel density sits beside the choice because the automatic rule needs both it and the window
// size. Assigning an empty value resets the two together.
struct scale_choice_type {
  int choice = INTERFACE_SCALE_AUTOMATIC;
  int pixel_density = 1;
};
scale_choice_type scale_choice;

bool hand_set(int choice) { return choice >= 1 && choice <= K_MAX_INTERFACE_SCALE; }

int scale_now() {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  return interface_scale_in_force(scale_choice.choice, width, height, scale_choice.pixel_density);
}

}  // namespace

int automatic_interface_scale(int width, int height, int pixel_density) {
  // Integer division rounds down: a 1100 x 1560 window gives 2 by width and 3 by height, so 2
  // fits. A negative size counts as 0, and the final clamp still yields at least 1.
  const int by_width = std::max(width, 0) / K_OPENING_WINDOW_WIDTH;
  const int by_height = std::max(height, 0) / K_OPENING_WINDOW_HEIGHT;
  const int fits = std::min(by_width, by_height);
  return std::clamp(std::max(fits, pixel_density), 1, K_MAX_INTERFACE_SCALE);
}

int interface_scale_in_force(int choice, int width, int height, int pixel_density) {
  const int automatic = automatic_interface_scale(width, height, pixel_density);
  // Where the rule gives 1, a hand-set 3 is drawn at 2. The stored choice stays 3, so it takes
  // full effect once the window grows.
  return hand_set(choice) ? std::min(choice, automatic + 1) : automatic;
}

void initialize_interface_scale() { scale_choice = {}; }

void set_interface_scale_choice(int choice) {
  scale_choice.choice = hand_set(choice) ? choice : INTERFACE_SCALE_AUTOMATIC;
}

int interface_scale_choice() { return scale_choice.choice; }

void set_display_pixel_density(int pixel_density) { scale_choice.pixel_density = std::max(pixel_density, 1); }

void enlarge_interface() {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  const int most = automatic_interface_scale(width, height, scale_choice.pixel_density) + 1;
  // The step starts from the scale in force, not the stored choice, which a small window may have
  // capped.
  scale_choice.choice = std::min({scale_now() + 1, most, K_MAX_INTERFACE_SCALE});
  apply_interface_scale();
}

void shrink_interface() {
  // At scale 1 this stays at 1 but still turns an automatic choice into a hand-set one.
  scale_choice.choice = std::max(scale_now() - 1, 1);
  apply_interface_scale();
}

void make_interface_scale_automatic() {
  scale_choice.choice = INTERFACE_SCALE_AUTOMATIC;
  apply_interface_scale();
}

void apply_interface_scale() { K_set_interface_scale(scale_now()); }
