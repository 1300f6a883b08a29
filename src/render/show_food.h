// Drawing the food bits: a pixel, a 2 x 2 dot or a disc of radius 1 as the
// view narrows, and a ring around the bit the mouse holds.
#pragma once

#include "sim/food.h"

// View widths (pool units) above which a bit is one pixel, and above which a 2 x 2 dot.
constexpr float FOOD_PIXEL_VIEW_WIDTH = 800.0f;
constexpr float FOOD_DOT_VIEW_WIDTH = 500.0f;

void display_food_graphics(const food_type& food);
void show_food();
