#include "sim/attraction.h"

namespace {
Attraction_criterion attraction = NORMAL_ATTRACTION;
}  // namespace

Attraction_criterion get_attraction() { return attraction; }
void set_attraction(Attraction_criterion new_attraction) { attraction = new_attraction; }
double measure_attractiveness(swimmer_type* s, const swimmer_type& visible_neighbor) {
  (void)s;
  (void)visible_neighbor;
  return 0.0;
}
double percentage_of_body_color(const swimmer_type& s, int which_color) {
  (void)s;
  (void)which_color;
  return 0.0;
}
int perceived_coloration(const swimmer_type& s) {
  (void)s;
  return 0;
}
int get_num_parts_of_color(const swimmer_type& s, int c) {
  (void)s;
  (void)c;
  return 0;
}
vector_2D_type get_centroid(const swimmer_type& s) {
  (void)s;
  return {0.0f, 0.0f};
}
