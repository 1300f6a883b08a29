// The scene's camera. The projection is the microscope's; the window's size is
// the drawing library's, so a resize shows at once.
#include "render/scene_view.h"

#include "kit/K_graphics_library.h"
#include "observe/microscope.h"

K_camera_type scene_camera() {
  K_camera_type camera = K_get_camera();
  microscope_camera(camera.window_width, camera.window_height, &camera);
  return camera;
}

void apply_scene_camera() {
  const K_camera_type camera = scene_camera();
  ortho2(camera.left, camera.right, camera.bottom, camera.top);
}
