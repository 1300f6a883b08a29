// The microscope: the square, zoomable, pannable view of the pool, its damped
// motion, its autotracking styles and the projection it produces for the
// window (the rectangle of the pool the window shows).
#pragma once

#include <cstdint>

#include "kit/K_camera.h"
#include "kit/K_vector_tools.h"

enum MicroscopeAutotrackingStyle : int32_t {
  MicroscopeAutotrackingStyleNull = -1,  // no tracking
  MicroscopeAutotrackingStyleFittest = 0,    // no tracking behaviour
  MicroscopeAutotrackingStyleSelected = 1,
  MicroscopeAutotrackingStyleActivity = 2,
  MicroscopeAutotrackingStyleMostHungry = 3,
  MicroscopeAutotrackingStyleMutualLove = 4,
  MicroscopeAutotrackingStyleMostLoved = 5,  // no tracking behaviour
  MicroscopeAutotrackingStyleBestLover = 6,
  MicroscopeAutotrackingStyleLoveTriangle = 7,
  MicroscopeAutotrackingStyleResources = 8,
  MicroscopeAutotrackingStyleMostEfficient = 9,
  MicroscopeAutotrackingStyleNumMicroscopeAutotrackingStyles = 10
};

constexpr float MIN_MICROSCOPE_SIZE = 200.0f;        // pool units
constexpr float MAX_MICROSCOPE_SIZE = 8800.0f;       // the pool plus a 10 % margin
constexpr float INITIAL_MICROSCOPE_SIZE = 8000.0f;
constexpr int MICROSCOPE_SETTLE_FRAMES = 20;         // frames of recomputation after a change

// The view record; the pool file stores it field by field (the style as one byte).
struct microscope_type {
  int timer;                          // frames since the view last changed
  float size;                         // side of the square view, pool units, 200 to 8800
  float aspect_ratio;                 // window width / height
  float zoom_velocity;                // change of size per frame
  vector_2D_type center;              // pool coordinates
  vector_2D_type autotracking_focus;  // where tracking steers to
  vector_2D_type velocity;            // motion of center per frame
  float left;                         // center -+ size / 2
  float bottom;
  float right;
  float top;
  MicroscopeAutotrackingStyle autotracking_style;
};

void initialize_microscope();        // start state; the style is left as it is
void initialize_microscope_timer();  // timer = 0
void compute_microscope();           // one frame: tracking, damped motion, constraint, projection
void adjust_microscope_to_resize(int width, int height);  // the window's new size in pixels
// Produces the projection of the current view (or the whole pool); the frame
// step does it while the view settles, a still picture of a loaded pool calls it.
void project_microscope_view();
// The last projection as a camera on a window of the given size; false (and
// camera untouched) when nothing was projected since initialize_microscope.
bool microscope_camera(int window_width, int window_height, K_camera_type* camera);

// User commands. Each restarts the settle window and turns tracking off.
void translate_microscope(float x, float y);  // velocity += (x, y) * size * 0.01
void zoom_microscope(float zoom_amount);      // positive enlarges the view (zooms out)
void push_microscope_view(int x, int y);      // window pixels of a dragging mouse

void set_global_view_of_microscope(int g);  // non-zero: project the whole pool
void set_microscope_size(double s);         // clamped to 200..8800, centred on the pool
void aim_microscope_at_dense_area_of_swimmers(double area_size);
void aim_microscope_at_best_mate_pursuer(double s);

// Returns, for the group styles, whether such a group was found; otherwise 0.
int set_microscope_autotracking_style(MicroscopeAutotrackingStyle style);
MicroscopeAutotrackingStyle microscope_autotracking_style();
// The styles that pick one swimbot by a ranking: MostHungry, BestLover, MostLoved and MostEfficient.
bool style_ranks_swimmers(MicroscopeAutotrackingStyle style);
// That style's leader now (the biggest eater, the best mate pursuer, the most
// pursued, the most efficient); -1 when nobody qualifies or the style ranks nobody.
int ranking_leader(MicroscopeAutotrackingStyle style);
// The slot the Selected style follows (-1 for none), asked once a frame;
// nullptr (the start) follows none.
using followed_swimmer_query_type = int (*)();
void set_followed_swimmer_query(followed_swimmer_query_type query);
void set_microscope_focus(const vector_2D_type& p);

vector_2D_type get_microscope_center();
float get_maximum_microscope_size();  // 8000
// Writes left, right, bottom, top; width and height are left as they were.
void get_microscope_view(rectangle_type* rectangle);
// The square the projection actually shows, all six fields written: the whole
// pool in the global view, else the view above. Drawing culls and scales by it.
void get_microscope_projected_view(rectangle_type* rectangle);
// Whether the whole pool is projected instead of the view.
bool microscope_global_view();

// Whole-record copies for the pool file. A restored record brings its own
// aspect ratio; the projection factors keep the window's until the next resize.
void get_microscope_data_for_saving_file(microscope_type* microscope_data);
void set_microscope_data(const microscope_type& microscope_data);
