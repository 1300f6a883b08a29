// The camera the scene is drawn through, and the mouse read: the drawing
// window's size and the microscope's last projection.
#pragma once

#include "kit/K_camera.h"

// Until the microscope has projected a view (after start-up or a new pool,
// before the view is next recomputed) it is the window's current view.
K_camera_type scene_camera();
// Makes the scene camera the current view, so that pool coordinates are drawn where it shows them.
void apply_scene_camera();
