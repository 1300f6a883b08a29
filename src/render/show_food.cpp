// Food drawing. Reads the food table in place; changes nothing.
#include "render/show_food.h"

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/microscope.h"
#include "render/scene_view.h"

namespace {

constexpr int FOOD_COLOR = PALETTE_FOOD;  // every bit is green, whatever its colour field
constexpr int GRABBED_RING_COLOR = PALETTE_PALE_BLUE;
constexpr double FOOD_DISC_RADIUS = 1.0;
constexpr double GRABBED_RING_RADIUS = 8.0;

enum class FoodMark { PIXEL, DOT, DISC };

}  // namespace

void display_food_graphics(const food_type& food) {
  apply_scene_camera();
  rectangle_type view;
  get_microscope_projected_view(&view);
  const FoodMark mark = view.width > FOOD_PIXEL_VIEW_WIDTH ? FoodMark::PIXEL
                        : view.width > FOOD_DOT_VIEW_WIDTH  ? FoodMark::DOT
                                                            : FoodMark::DISC;
  color(FOOD_COLOR);
  for (int f = 0; f < food.num_bits; f++) {
    const vector_2D_type p = food.bit[f].position;
    if (!(view.left < p.x && p.x < view.right && view.bottom < p.y && p.y < view.top)) continue;
    switch (mark) {
      case FoodMark::PIXEL:
        pnt2(p.x, p.y);
        break;
      case FoodMark::DOT:
        big_pnt2(p.x, p.y);
        break;
      case FoodMark::DISC:
        circf(p.x, p.y, FOOD_DISC_RADIUS);
        break;
    }
  }
  // Drawn wherever the bit is, so a bit dragged out of sight still shows its ring's edge.
  if (food.grabbed_food_bit >= 0 && food.grabbed_food_bit < food.num_bits) {
    const vector_2D_type p = food.bit[food.grabbed_food_bit].position;
    color(GRABBED_RING_COLOR);
    circ(p.x, p.y, GRABBED_RING_RADIUS);
  }
}

void show_food() { display_food_graphics(food_record()); }
