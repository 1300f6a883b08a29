// Drawing the swimbots into the microscope view: culling, three levels of
// detail chosen by the zoom, the newborn's white period, the feeding jaws and
// the mate pointer. Everything is drawn in pool coordinates through the
// scene camera (render/scene_view.h), which each drawing applies first.
#pragma once

#include "sim/swimmers.h"

// Zoom measures (pixels the largest view, 8000 pool units, would span) above
// which a swimbot is drawn as filled parts, and above which as wide lines.
constexpr float VERY_CLOSE_VIEW_ZOOM = 6000.0f;
constexpr float CLOSE_VIEW_ZOOM = 2000.0f;

enum SwimmerDetail { SwimmerDetailFar = 0, SwimmerDetailClose = 1, SwimmerDetailVeryClose = 2 };

// The part template and the newborn periods; once at start-up.
void initialize_display_swimmer_graphics();
void initialize_all_swimmer_graphics();

// Pixels the largest view would span at the current projection: the extent
// the projected square is shown across (the window's longer side, or its
// height for the whole pool) times 8000 over the square's width.
float swimmer_zoom_measure();
SwimmerDetail swimmer_detail_for_zoom(float zoom);

// Draws s when it lies near the projected view, at the zoom's level of detail.
void display_swimmer_graphics(const swimmer_type& s);
// A small picture of s: the whole body as filled parts, as at the closest zoom, centred in the square of
// side `pixels` whose top-left corner is window pixel (x, y). Drawn through a camera of its own between
// pushmatrix and popmatrix, so the view in force is kept.
void display_swimmer_portrait(const swimmer_type& s, int x, int y, int pixels);
// Every living swimbot, in slot order (higher slots over lower ones).
void show_all_swimmers();

// The annotations drawn under the swimbots: a circle around the selected
// swimbot, circles around a mutual-love pair (whose first member becomes the
// selection), and, while show_trail is set, the selected swimbot's trail
// through its nodes in order. The ranking autotracking styles then replace the
// selection by their living leader, or -1 when there is none; the new
// selection's circle shows on the next drawing. Returns the selection the
// pass leaves (selected_swimmer itself when nothing replaced it).
int display_swimmer_annotations(int selected_swimmer, const vector_2D_type* trail_nodes, int num_trail_nodes,
                                bool show_trail);
