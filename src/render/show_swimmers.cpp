// Swimbot drawing.
//
// Invariants: nothing in a swimbot record is written; records are read in
// place. The part outline goes into one module-level vertex buffer, so drawing
// allocates nothing. The line width is left at 1 after a close-view swimbot
// and after a mate pointer, and otherwise as it was.
#include "render/show_swimmers.h"

#include <algorithm>
#include <cmath>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/microscope.h"
#include "render/scene_view.h"

namespace {

constexpr int PART_VERTICES = 8;
constexpr int JAW_COLOR = PALETTE_FOOD;
constexpr int MATE_POINTER_COLOR = PALETTE_PINK;
constexpr float LOW_ENERGY = 1.0f;                 // at or below: every part grey
constexpr unsigned int PROBOSCIS_AGE = 500;        // jaws and pointer only when older
constexpr unsigned int ARROWHEAD_AGE = 1000;       // arrowhead only when older; pointers full grown
constexpr float PROBOSCIS_LENGTH = 10.0f;          // pool units, full grown
constexpr float NEWBORN_DISC_RADIUS = 3.0f;        // pool units, at birth
constexpr double CLOSE_VIEW_LINE_WIDTH_RATE = 0.00025;  // pixels of line per thickness unit per zoom unit
constexpr int TRAIL_COLOR = PALETTE_GREY_191;
constexpr double SELECTION_RADIUS = 20.0;  // pool units

// Sideways offset (in thicknesses), place along the part (0 parent's end, 1
// own end) and reach beyond that end along the part (in thicknesses): an
// octagon two thicknesses wide with blunt points at both ends.
struct part_vertex_template_type {
  double x, y, z;
};

// The template's terms as the drawing multiplies them, in single precision.
struct part_vertex_rates_type {
  float across, along, beyond;
};

// The part template and the newborn periods: set at start-up, reset whole by
// initialize_display_swimmer_graphics. Drawing keeps no other state.
struct display_swimmer_state_type {
  part_vertex_template_type partVertexTemplate[PART_VERTICES];
  part_vertex_rates_type vertex_rates[PART_VERTICES];  // the template above, converted once
  unsigned int white_duration;          // newborn parts filled white below this age
  unsigned int white_outline_duration;  // and outlined white below this one
};

display_swimmer_state_type state = {};

// What every swimbot of a frame shares: the projected view and its zoom.
struct frame_view_type {
  rectangle_type view;
  float zoom;
  SwimmerDetail detail;
};

int part_color(const part_type& part, float energy) {
  return energy <= LOW_ENERGY ? PALETTE_GREY_127 : PALETTE_FIRST_PART + part.color;
}

void display_part(const part_type& part, const part_type& root, unsigned int age, float energy) {
  const vector_2D_type axis = {part.end.x - root.end.x, part.end.y - root.end.y};
  const vector_2D_type unit = {axis.x / part.length, axis.y / part.length};
  const vector_2D_type side = {unit.y, -unit.x};
  const float t = part.thickness;
  vector_2D_type outline[PART_VERTICES];
  for (int k = 0; k < PART_VERTICES; k++) {
    const part_vertex_rates_type& v = state.vertex_rates[k];
    const float across = v.across * t;
    const float along = v.along;
    const float beyond = v.beyond * t;
    outline[k].x = root.end.x + axis.x * along + side.x * across + unit.x * beyond;
    outline[k].y = root.end.y + axis.y * along + side.y * across + unit.y * beyond;
  }
  color(age < state.white_duration ? PALETTE_WHITE : part_color(part, energy));
  if (part.thickness > 1.0f) {
    outlined_polygon(outline, PART_VERTICES, age < state.white_outline_duration ? PALETTE_WHITE : PALETTE_BLACK);
  } else {
    polygon(outline, PART_VERTICES);
  }
}

vector_2D_type along(const vector_2D_type& from, const vector_2D_type& direction, float distance) {
  return {from.x + direction.x * distance, from.y + direction.y * distance};
}

// The jaws of a swimbot chasing food and the pointer of one chasing a mate.
void display_proboscis(const swimmer_type& s) {
  const float growth = s.age <= ARROWHEAD_AGE ? static_cast<float>(s.age) * 0.001f * PROBOSCIS_LENGTH
                                              : PROBOSCIS_LENGTH;
  const vector_2D_type f = s.brain.focus_direction;
  const float h = 0.2f * growth;
  const vector_2D_type right = {f.y, -f.x};
  const vector_2D_type left = {-f.y, f.x};
  if (s.brain.state == PURSUING_FOOD) {
    const vector_2D_type m = s.part[s.mouth].end;
    const vector_2D_type tip = along(m, f, growth + h);
    color(JAW_COLOR);
    const vector_2D_type right_arm = along(tip, right, h);
    const vector_2D_type left_arm = along(tip, left, h);
    move2(right_arm.x, right_arm.y);
    draw2(m.x, m.y);
    draw2(left_arm.x, left_arm.y);
  }
  if (s.brain.state == LOOKING_FOR_MATE || s.brain.state == PURSUING_MATE) {
    linewidth(1.0f);
    if (s.brain.state != PURSUING_MATE) return;
    const vector_2D_type g = s.part[s.genital].end;
    const vector_2D_type tip = along(g, f, growth);
    color(MATE_POINTER_COLOR);
    move2(g.x, g.y);
    draw2(tip.x, tip.y);
    if (s.age > ARROWHEAD_AGE) {
      const vector_2D_type back = {-f.x, -f.y};
      const vector_2D_type right_barb = along(along(tip, back, h), right, h);
      const vector_2D_type left_barb = along(along(tip, back, h), left, h);
      color(PALETTE_WHITE);
      move2(right_barb.x, right_barb.y);
      draw2(tip.x, tip.y);
      draw2(left_barb.x, left_barb.y);
    }
  }
}

void display_very_close_view_swimmer(const swimmer_type& s) {
  for (int p = 1; p <= s.num_parts; p++) display_part(s.part[p], s.part[s.part[p].root], s.age, s.energy);
  if (s.age > PROBOSCIS_AGE) {
    display_proboscis(s);
  } else if (s.age < state.white_duration) {
    color(PALETTE_WHITE);
    const double shrink = 1.0 - static_cast<double>(s.age) / static_cast<double>(state.white_duration);
    circf(s.part[ROOT_PART].end.x, s.part[ROOT_PART].end.y, NEWBORN_DISC_RADIUS * shrink);
  }
}

// widths_by_thickness: each line part.thickness * width_per_thickness pixels
// wide; otherwise in the line width in force.
void draw_parts_as_lines(const swimmer_type& s, bool widths_by_thickness, float width_per_thickness) {
  for (int p = 1; p <= s.num_parts; p++) {
    const part_type& part = s.part[p];
    const part_type& root = s.part[part.root];
    if (widths_by_thickness) linewidth(part.thickness * width_per_thickness);
    color(part_color(part, s.energy));
    move2(root.end.x, root.end.y);
    draw2(part.end.x, part.end.y);
  }
}

// Whips are carried in the record but drawn at no level of detail.
void display_whip(const swimmer_type&) {}

void display_close_view_swimmer(const swimmer_type& s, float width_per_thickness) {
  draw_parts_as_lines(s, true, width_per_thickness);
  linewidth(1.0f);
  if (s.age > PROBOSCIS_AGE) {
    display_proboscis(s);
    if (s.whip.exists) display_whip(s);
  }
}

void display_far_view_swimmer(const swimmer_type& s) { draw_parts_as_lines(s, false, 0.0f); }

frame_view_type current_frame_view() {
  frame_view_type frame;
  get_microscope_projected_view(&frame.view);
  frame.zoom = swimmer_zoom_measure();
  frame.detail = swimmer_detail_for_zoom(frame.zoom);
  return frame;
}

void display_swimmer_in_frame(const swimmer_type& s, const frame_view_type& frame) {
  const rectangle_type& v = frame.view;
  const float reach = s.sum_lengths;
  if (!(v.left - reach < s.position.x && s.position.x < v.right + reach && v.bottom - reach < s.position.y &&
        s.position.y < v.top + reach)) {
    return;
  }
  switch (frame.detail) {
    case SwimmerDetailVeryClose:
      display_very_close_view_swimmer(s);
      break;
    case SwimmerDetailClose:
      display_close_view_swimmer(s, static_cast<float>(frame.zoom * CLOSE_VIEW_LINE_WIDTH_RATE));
      break;
    case SwimmerDetailFar:
      display_far_view_swimmer(s);
      break;
  }
}

void circle_swimmer(int s) {
  const vector_2D_type p = position_of_swimmer(s);
  circ(p.x, p.y, SELECTION_RADIUS);
}

}  // namespace

void initialize_display_swimmer_graphics() {
  state = {};
  state.white_duration = 500;
  state.white_outline_duration = 300;
  const part_vertex_template_type octagon[PART_VERTICES] = {
      {1.0, 0.0, 0.0},  {0.4, 0.0, -1.0}, {-0.4, 0.0, -1.0}, {-1.0, 0.0, 0.0},
      {-1.0, 1.0, 0.0}, {-0.4, 1.0, 1.0}, {0.4, 1.0, 1.0},   {1.0, 1.0, 0.0}};
  std::copy(octagon, octagon + PART_VERTICES, state.partVertexTemplate);
  for (int k = 0; k < PART_VERTICES; k++) {
    const part_vertex_template_type& v = state.partVertexTemplate[k];
    state.vertex_rates[k] = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  }
}

void initialize_all_swimmer_graphics() { initialize_display_swimmer_graphics(); }

float swimmer_zoom_measure() {
  rectangle_type view;
  get_microscope_projected_view(&view);
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  const int across = microscope_global_view() ? height : std::max(width, height);
  return static_cast<float>(across) * get_maximum_microscope_size() / view.width;
}

SwimmerDetail swimmer_detail_for_zoom(float zoom) {
  if (zoom > VERY_CLOSE_VIEW_ZOOM) return SwimmerDetailVeryClose;
  if (zoom > CLOSE_VIEW_ZOOM) return SwimmerDetailClose;
  return SwimmerDetailFar;
}

void display_swimmer_graphics(const swimmer_type& s) {
  apply_scene_camera();
  display_swimmer_in_frame(s, current_frame_view());
}

void display_swimmer_portrait(const swimmer_type& s, int x, int y, int pixels) {
  if (pixels <= 0 || s.num_parts < 1) return;
  // The reach of the body from its centre of mass, parts' thickness included.
  float reach = 1.0f;
  for (int p = 0; p <= s.num_parts; p++) {
    const float dx = s.part[p].end.x - s.position.x;
    const float dy = s.part[p].end.y - s.position.y;
    reach = std::max(reach, std::sqrt(dx * dx + dy * dy) + s.part[p].thickness);
  }
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  if (height <= 0) return;
  // Pool units per pixel, and the window's rectangle that puts the body's square on the box.
  const double k = 2.0 * reach / pixels;
  const double left = s.position.x - reach - x * k;
  const double top = s.position.y + reach + y * k;
  pushmatrix();
  ortho2(left, left + height * k, top - height * k, top);
  display_very_close_view_swimmer(s);
  linewidth(1.0f);
  popmatrix();
}

void show_all_swimmers() {
  apply_scene_camera();
  const frame_view_type frame = current_frame_view();
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const swimmer_type& record = swimmer_record(s);
    if (record.alive) display_swimmer_in_frame(record, frame);
  }
}

int display_swimmer_annotations(int selected_swimmer, const vector_2D_type* trail_nodes, int num_trail_nodes,
                                bool show_trail) {
  apply_scene_camera();
  int selection = selected_swimmer;
  if (selection != -1) {
    color(PALETTE_SELECTION);
    circle_swimmer(selection);
  }
  const MicroscopeAutotrackingStyle style = microscope_autotracking_style();
  if (style == MicroscopeAutotrackingStyleMutualLove) {
    swimmer_group_type group;
    get_swimmer_group(&group);
    if (group.num_swimmers != 0 && group.kind == SwimmerGroupKindMutualLove) {
      selection = group.swimmer_ID[0];
      color(PALETTE_SELECTION);
      circle_swimmer(group.swimmer_ID[0]);
      if (group.num_swimmers > 1) circle_swimmer(group.swimmer_ID[1]);
    }
  }
  if (style_ranks_swimmers(style)) {
    const int leader = ranking_leader(style);
    selection = leader != -1 && get_swimmer_alive(leader) ? leader : -1;
  }
  if (show_trail && selection != -1 && num_trail_nodes > 0) {
    color(TRAIL_COLOR);
    move2(trail_nodes[0].x, trail_nodes[0].y);
    for (int i = 1; i < num_trail_nodes; i++) draw2(trail_nodes[i].x, trail_nodes[i].y);
  }
  return selection;
}
