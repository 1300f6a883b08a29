// The camera's two mappings. They are the drawing library's: every float
// operation is the one it does, in its order, so a pixel and a point map the
// same way here as in what is drawn.
#include "kit/K_camera.h"

#include "kit/K_raster.h"

namespace {

float aspect_ratio(const K_camera_type& camera) {
  return static_cast<float>(camera.window_width) / static_cast<float>(camera.window_height);
}

}  // namespace

vector_2D_type pond_point_of_pixel(const K_camera_type& camera, int x, int y) {
  const float width = static_cast<float>(camera.window_width);
  const float height = static_cast<float>(camera.window_height);
  vector_2D_type p;
  p.x = (static_cast<float>(x) / width) * aspect_ratio(camera) * (camera.right - camera.left) + camera.left;
  p.y = (1.0f - static_cast<float>(y) / height) * (camera.top - camera.bottom) + camera.bottom;
  return p;
}

K_pixel_type pixel_of_pond_point(const K_camera_type& camera, double x, double y) {
  const float width = static_cast<float>(camera.window_width);
  const float height = static_cast<float>(camera.window_height);
  const float one_over_width = 1.0f / (camera.right - camera.left);
  const float one_over_height = 1.0f / (camera.top - camera.bottom);
  const float px = (static_cast<float>(x) - camera.left) * one_over_width * (width / aspect_ratio(camera));
  const float py = (1.0f - (static_cast<float>(y) - camera.bottom) * one_over_height) * height;
  return {K_raster_coordinate(px), K_raster_coordinate(py)};
}
