// The microscope view.
//
// Invariants: after every recomputation left/right/bottom/top are center -+
// size / 2 and size lies in 200..8800, with the view reaching at most 10 % of
// size beyond the pool's edge. The view is recomputed and re-projected only
// while timer < 20; every change (and every frame of tracking) sets timer to 0,
// and otherwise the last projection stands.
#include "observe/microscope.h"

#include <cmath>

#include "kit/K_assert.h"
#include "sim/pond.h"
#include "sim/swimmers.h"

namespace {

constexpr float VIEW_DAMPING = 0.8f;            // velocity and zoom velocity, per frame
constexpr float PAN_RATE = 0.01f;               // of size, per unit of translation
constexpr float ZOOM_RATE = 0.01f;              // of size, per unit of zoom
constexpr float PUSH_RATE = 0.0005f;            // of size, per pixel of drag
constexpr float SIZE_MARGIN_RATIO = 0.1f;       // how far beyond the edge, as a share of size
constexpr float TRACKING_JUMP_RATIO = 2.0f;     // jump when the focus is farther than this many sizes
constexpr float TRACKING_VELOCITY_RATE = 0.06f;
constexpr float TRACKED_SWIMMER_SIZE = 513.0f;
constexpr float TRACKED_SWIMMER_SIZE_RATE = 0.1f;
constexpr float GROUP_SIZE_RATIO = 1.5f;        // of the larger side of the group's bounding box
constexpr float GROUP_SIZE_RATE = 0.05f;
constexpr float ACTIVITY_VELOCITY_RATE = 0.01f;
constexpr float ACTIVITY_SIZE = 513.0f;
constexpr float ACTIVITY_SIZE_RATE = 0.05f;
constexpr unsigned int RANKING_PERIOD = 10;          // re-choose when the clock exceeds this
constexpr unsigned int EFFICIENCY_RANKING_PERIOD = 30;
constexpr float MAXIMUM_MICROSCOPE_SIZE = 8000.0f;  // reported to the renderers

// The view itself: what the pool file stores.
microscope_type microscope = {0, INITIAL_MICROSCOPE_SIZE, 1.0f, 0.0f, {0.0f, 0.0f}, {0.0f, 0.0f},
                              {0.0f, 0.0f}, -4000.0f, -4000.0f, 4000.0f, 4000.0f,
                              MicroscopeAutotrackingStyleNull};

// The rectangle the last projection produced: what the window shows until the next one.
struct projection_state {
  bool projected = false;  // false from initialize_microscope until the view is next recomputed
  float left = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  float top = 0.0f;
};

// What lives from one initialize_microscope to the next, reset whole by it.
struct session_state {
  unsigned int most_fit_clock = 0;
  int global_view = 0;
  // The previous mouse position handed to push_microscope_view, and the frames
  // since that push (saturating at 2): a drag from before a restart moves nothing.
  int old_x = 0;
  int old_y = 0;
  int frames_since_push = 2;
  projection_state projection;
};
session_state session;

// Asks the layer that keeps the selection which swimbot the Selected style
// follows; installed from above and kept across restarts.
followed_swimmer_query_type followed_swimmer_query = nullptr;

// The window's shape, reset whole by adjust_microscope_to_resize and kept across
// new pools and loaded files until the next resize.
struct window_shape_state {
  float one_minus_aspect = 0.0f;
  float one_minus_aspect_recip = 0.0f;
};
window_shape_state shape;

float clamp_size(double s) {
  if (s > MAX_MICROSCOPE_SIZE) return MAX_MICROSCOPE_SIZE;
  if (s < MIN_MICROSCOPE_SIZE) return MIN_MICROSCOPE_SIZE;
  return static_cast<float>(s);
}

void compute_edges() {
  microscope.left = microscope.center.x - microscope.size * 0.5f;
  microscope.right = microscope.center.x + microscope.size * 0.5f;
  microscope.bottom = microscope.center.y - microscope.size * 0.5f;
  microscope.top = microscope.center.y + microscope.size * 0.5f;
}

// Moves the centre along one axis so that the view reaches at most the margin beyond the pool's edges.
void keep_axis_near_pond(float* center, float pond_low, float pond_high) {
  const float margin = microscope.size * SIZE_MARGIN_RATIO;
  const float half = microscope.size * 0.5f;
  if (*center - half < pond_low - margin) *center = pond_low - margin + half;
  if (*center + half > pond_high + margin) *center = pond_high + margin - half;
}

void constrain_to_pond_boundaries() {
  microscope.size = clamp_size(microscope.size);
  keep_axis_near_pond(&microscope.center.x, POND_LEFT, POND_RIGHT);
  keep_axis_near_pond(&microscope.center.y, POND_BOTTOM, POND_TOP);
  compute_edges();
}

}  // namespace

// The drawing scales both axes by the window height, so the square is cut to
// the band the window's shape shows at one uniform scale.
void project_microscope_view() {
  const float half = microscope.size * 0.5f;
  if (session.global_view != 0) {
    session.projection = {true, POND_LEFT, POND_RIGHT, POND_BOTTOM, POND_TOP};
  } else if (microscope.aspect_ratio > 1.0f) {
    const float cut = shape.one_minus_aspect_recip;
    session.projection = {true, microscope.left, microscope.right - microscope.size * cut,
                          microscope.bottom + half * cut, microscope.top - half * cut};
  } else {
    const float shift = half * shape.one_minus_aspect;
    session.projection = {true, microscope.left + shift, microscope.right + shift, microscope.bottom, microscope.top};
  }
}

bool microscope_camera(int window_width, int window_height, K_camera_type* camera) {
  const projection_state& p = session.projection;
  if (!p.projected) return false;
  *camera = {window_width, window_height, p.left, p.right, p.bottom, p.top};
  return true;
}

namespace {

void compute_tracking_physics(float target_size, float size_force) {
  const vector_2D_type offset = K_subtract_2D(microscope.autotracking_focus, microscope.center);
  if (K_magnitude_2D(offset) > TRACKING_JUMP_RATIO * microscope.size) {
    microscope.center = microscope.autotracking_focus;
  }
  microscope.timer = 0;
  microscope.velocity.x = offset.x * TRACKING_VELOCITY_RATE;
  microscope.velocity.y = offset.y * TRACKING_VELOCITY_RATE;
  microscope.size -= (microscope.size - target_size) * size_force;
}

void track_activity() {
  microscope.timer = 0;
  bool found = false;
  const vector_2D_type centroid = centroid_of_swimmers_in_area(microscope.center, microscope.size, &found);
  if (found) {
    microscope.autotracking_focus = centroid;
    microscope.velocity.x = (centroid.x - microscope.center.x) * ACTIVITY_VELOCITY_RATE;
    microscope.velocity.y = (centroid.y - microscope.center.y) * ACTIVITY_VELOCITY_RATE;
    microscope.size = microscope.size - (microscope.size - ACTIVITY_SIZE) * ACTIVITY_SIZE_RATE;
  } else {
    microscope.size = ACTIVITY_SIZE;
    microscope.center = get_centroid_of_dense_clump_of_swimmers(ACTIVITY_SIZE);
  }
}

// Follows one swimbot, re-reading its position only every few frames.
void track_swimmer(unsigned int period, int swimmer) {
  session.most_fit_clock += 1;
  if (session.most_fit_clock > period) {
    session.most_fit_clock = 0;
    if (swimmer != -1) microscope.autotracking_focus = position_of_swimmer(swimmer);
  }
  compute_tracking_physics(TRACKED_SWIMMER_SIZE, TRACKED_SWIMMER_SIZE_RATE);
}

void track_ranking_leader(unsigned int period) {
  session.most_fit_clock += 1;
  if (session.most_fit_clock > period) {
    session.most_fit_clock = 0;
    const int leader = ranking_leader(microscope.autotracking_style);
    if (leader != -1) microscope.autotracking_focus = position_of_swimmer(leader);
  }
  compute_tracking_physics(TRACKED_SWIMMER_SIZE, TRACKED_SWIMMER_SIZE_RATE);
}

void track_group() {
  swimmer_group_type group;
  get_swimmer_group(&group);
  if (group.num_swimmers == 0) return;
  K_ASSERT(group.num_swimmers <= 6);
  float left = POND_RIGHT;
  float right = POND_LEFT;
  float bottom = POND_TOP;
  float top = POND_BOTTOM;
  vector_2D_type sum = {0.0f, 0.0f};
  for (int i = 0; i < group.num_swimmers; i++) {
    const vector_2D_type p = position_of_swimmer(group.swimmer_ID[i]);
    sum = K_add_2D(sum, p);
    if (p.x < left) left = p.x;
    if (p.x > right) right = p.x;
    if (p.y < bottom) bottom = p.y;
    if (p.y > top) top = p.y;
  }
  const float count = static_cast<float>(group.num_swimmers);
  microscope.autotracking_focus.x = sum.x / count;
  microscope.autotracking_focus.y = sum.y / count;
  const float width = right - left;
  const float height = top - bottom;
  const float larger_side = width > height ? width : height;
  compute_tracking_physics(GROUP_SIZE_RATIO * larger_side, GROUP_SIZE_RATE);
}

void compute_autotracking() {
  switch (microscope.autotracking_style) {
    case MicroscopeAutotrackingStyleActivity:
      track_activity();
      break;
    case MicroscopeAutotrackingStyleBestLover:
    case MicroscopeAutotrackingStyleMostHungry:
      track_ranking_leader(RANKING_PERIOD);
      break;
    case MicroscopeAutotrackingStyleMostEfficient:
      track_ranking_leader(EFFICIENCY_RANKING_PERIOD);
      break;
    case MicroscopeAutotrackingStyleSelected:
    {
      const int followed = followed_swimmer_query != nullptr ? followed_swimmer_query() : -1;
      K_ASSERT(followed >= -1 && followed < MAX_SWIMMERS);
      if (followed != -1) track_swimmer(RANKING_PERIOD, followed);
      break;
    }
    case MicroscopeAutotrackingStyleMutualLove:
    case MicroscopeAutotrackingStyleLoveTriangle:
    case MicroscopeAutotrackingStyleResources:
      track_group();
      break;
    default:  // Null, Fittest, MostLoved: the view stays where it is
      break;
  }
}

}  // namespace

bool style_ranks_swimmers(MicroscopeAutotrackingStyle style) {
  return style == MicroscopeAutotrackingStyleMostHungry || style == MicroscopeAutotrackingStyleBestLover ||
         style == MicroscopeAutotrackingStyleMostLoved || style == MicroscopeAutotrackingStyleMostEfficient;
}

int ranking_leader(MicroscopeAutotrackingStyle style) {
  switch (style) {
    case MicroscopeAutotrackingStyleMostHungry:
      return biggest_eater();
    case MicroscopeAutotrackingStyleBestLover:
      return best_mate_pursuer();
    case MicroscopeAutotrackingStyleMostLoved:
      return most_pursued();
    case MicroscopeAutotrackingStyleMostEfficient:
      return most_efficient();
    default:
      return -1;
  }
}

void initialize_microscope() {
  compute_edges();
  microscope.timer = 0;
  microscope.center = {0.0f, 0.0f};
  microscope.autotracking_focus = {0.0f, 0.0f};
  microscope.velocity = {0.0f, 0.0f};
  microscope.zoom_velocity = 0.0f;
  session = {};
  set_microscope_size(INITIAL_MICROSCOPE_SIZE);
}

void initialize_microscope_timer() { microscope.timer = 0; }

void compute_microscope() {
  if (session.frames_since_push < 2) session.frames_since_push += 1;
  compute_autotracking();
  if (microscope.timer >= MICROSCOPE_SETTLE_FRAMES) return;
  microscope.timer += 1;
  microscope.velocity.x *= VIEW_DAMPING;
  microscope.velocity.y *= VIEW_DAMPING;
  microscope.zoom_velocity *= VIEW_DAMPING;
  microscope.center.x += microscope.velocity.x;
  microscope.center.y += microscope.velocity.y;
  microscope.size += microscope.zoom_velocity;
  compute_edges();
  constrain_to_pond_boundaries();
  project_microscope_view();
}

void adjust_microscope_to_resize(int width, int height) {
  // A minimised window has no shape: keep the last one rather than divide by zero.
  if (width > 0 && height > 0) {
    microscope.aspect_ratio = static_cast<float>(width) / static_cast<float>(height);
    shape = {1.0f - microscope.aspect_ratio, 1.0f - 1.0f / microscope.aspect_ratio};
  }
  microscope.timer = 0;
}

void translate_microscope(float x, float y) {
  microscope.velocity.x += x * microscope.size * PAN_RATE;
  microscope.velocity.y += y * microscope.size * PAN_RATE;
  microscope.timer = 0;
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

void zoom_microscope(float zoom_amount) {
  microscope.zoom_velocity += zoom_amount * microscope.size * ZOOM_RATE;
  microscope.timer = 0;
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

void push_microscope_view(int x, int y) {
  // Only a push that follows one on the previous frame moves the view; the
  // first push of a drag just records where the mouse is, even when a pan or
  // zoom has just restarted the settle window (the old position is stale then).
  if (microscope.timer < 2 && session.frames_since_push < 2 &&
      microscope.autotracking_style == MicroscopeAutotrackingStyleNull) {
    microscope.velocity.x -= static_cast<float>(x - session.old_x) * microscope.size * PUSH_RATE;
    microscope.velocity.y += static_cast<float>(y - session.old_y) * microscope.size * PUSH_RATE;  // pixel y grows downward
  }
  session.old_x = x;
  session.old_y = y;
  session.frames_since_push = 0;
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
}

void set_global_view_of_microscope(int g) {
  session.global_view = g;
  microscope.timer = 0;
}

void set_microscope_size(double s) {
  microscope.size = clamp_size(s);
  microscope.center = {0.0f, 0.0f};
  microscope.timer = 0;
}

void aim_microscope_at_dense_area_of_swimmers(double area_size) {
  microscope.size = static_cast<float>(area_size);
  microscope.center = get_centroid_of_dense_clump_of_swimmers(area_size);
}

void aim_microscope_at_best_mate_pursuer(double s) {
  const int best = ranking_leader(MicroscopeAutotrackingStyleBestLover);
  if (best != -1) microscope.center = position_of_swimmer(best);
  microscope.size = clamp_size(s);
  microscope.timer = 0;
  release_grabbed_swimmer();
}

int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style) {
  microscope.autotracking_style = style;
  microscope.timer = 0;
  switch (style) {
    case MicroscopeAutotrackingStyleMutualLove:
      return set_swimmer_group(SwimmerGroupKindMutualLove);
    case MicroscopeAutotrackingStyleLoveTriangle:
      return set_swimmer_group(SwimmerGroupKindLoveTriangle);
    case MicroscopeAutotrackingStyleResources:
      return set_swimmer_group(SwimmerGroupKindResources);
    default:
      return 0;
  }
}

MicroscopeAutotrackingStyle microscope_autotracking_style() { return microscope.autotracking_style; }

void set_followed_swimmer_query(followed_swimmer_query_type query) { followed_swimmer_query = query; }

void set_microscope_focus(const vector_2D_type& p) { microscope.autotracking_focus = p; }

vector_2D_type get_microscope_center() { return microscope.center; }

float get_maximum_microscope_size() { return MAXIMUM_MICROSCOPE_SIZE; }

void get_microscope_view(rectangle_type* rectangle) {
  rectangle->left = microscope.left;
  rectangle->right = microscope.right;
  rectangle->bottom = microscope.bottom;
  rectangle->top = microscope.top;
}

void get_microscope_projected_view(rectangle_type* rectangle) {
  if (session.global_view != 0) {
    rectangle->left = POND_LEFT;
    rectangle->right = POND_RIGHT;
    rectangle->bottom = POND_BOTTOM;
    rectangle->top = POND_TOP;
  } else {
    get_microscope_view(rectangle);
  }
  rectangle->width = rectangle->right - rectangle->left;
  rectangle->height = rectangle->top - rectangle->bottom;
}

bool microscope_global_view() { return session.global_view != 0; }

void get_microscope_data_for_saving_file(microscope_type* microscope_data) { *microscope_data = microscope; }

void set_microscope_data(const microscope_type& microscope_data) {
  K_ASSERT(microscope_data.autotracking_style >= MicroscopeAutotrackingStyleNull &&
           microscope_data.autotracking_style < MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles);
  microscope = microscope_data;
}
