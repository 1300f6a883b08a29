// The immediate-mode 2D drawing library: a 256-entry colour map, a stack of
// world rectangles, and primitives drawn into an in-memory back buffer of
// 16-bit RGB555 pixels (0x7C00 red, 0x03E0 green, 0x001F blue). The host puts
// the buffer on screen through the presenter of its services; tests read it
// directly.
#pragma once

#include <cstdint>

#include "kit/K_camera.h"
#include "kit/K_display_list.h"
#include "kit/K_vector_tools.h"

constexpr int MAX_WORLD_VIEWS = 10;
constexpr int K_NUM_COLORS = 256;
constexpr int CIRCLE_POINTS = 16;
constexpr int MAX_POLYGON_POINTS = 30;

// The platform window as the core sees it: the size of its drawing area in
// pixels. The host fills it; tests make one without a display.
struct K_window_type {
  int width;
  int height;
};

// A read-only view of the back buffer: row y starts at
// pixels + y * pitch / 2. pixels is nullptr before the first buffer exists.
struct K_back_buffer_type {
  const uint16_t* pixels;
  int width;   // pixels
  int height;  // pixels
  int pitch;   // bytes per row
};

K_back_buffer_type K_get_back_buffer();

// Resets every field of the module, including the one-time part of ginit
// (so the next ginit builds the colour map again).
void initialize_K_graphics_library();

// Set-up and window.
void ginit(const K_window_type& window);                 // one-time state, then size and ortho2(0, w, 0, h)
void K_set_up_back_buffer(const K_window_type& window);  // new buffer of the window's size (contents black)
void resize_viewport(const K_window_type& window);       // window size; buffer becomes the drawing target
void set_window_size(int width, int height);             // pixels
void get_graphics_window_size(int* width, int* height);  // truncated to integers
void swapbuffers(const K_window_type& window);           // hands the whole buffer to the host's presenter
void gexit();                                            // releases all 256 pens and brushes

// Colours: index 0 to 255 (fatal assertion otherwise).
void mapcolor(int index, int red, int green, int blue);  // the first setting fixes the drawn colour
void color(int index);                                   // pen and brush for following primitives
void K_get_colormap_entry(int index, int* red, int* green, int* blue);  // stored triple
uint16_t K_color_pixel(int index);  // RGB555 value that entry index draws with (0 if never set)

// Views: a stack of 10 world rectangles; y upward in the world, downward in pixels.
void ortho2(double left, double right, double bottom, double top);
void pushmatrix();  // the next level keeps the rectangle last set on it
void popmatrix();
// The window and the current view as a camera; the two mappings below go through it.
K_camera_type K_get_camera();
void map_screen_coordinate_to_world_coordinate(int screen_x, int screen_y, float* world_x, float* world_y);
void map_world_coordinate_to_screen_coordinate(double world_x, double world_y, int* screen_x, int* screen_y);

// Primitives, in world coordinates of the current view and in the current colour.
void move2(double x, double y);
void draw2(double x, double y);  // one-pixel line below width 2, else a bundle of parallel lines
void K_line(double x1, double y1, double x2, double y2);  // move2 to the first point, draw2 to the second
void linewidth(float width);     // pixels
void pnt2(double x, double y);   // one pixel
void big_pnt2(double x, double y);  // a 2 x 2 dot
void circ(double x, double y, double radius);   // 16-sided outline drawn with draw2
void circf(double x, double y, double radius);  // filled, outlined ellipse in the pixel box
void rect(double x1, double y1, double x2, double y2);   // outline with draw2
void rectf(double x1, double y1, double x2, double y2);  // fill between the corners' pixels
void polygon(const vector_2D_type* points, int n);       // 1 <= n <= 30, even-odd fill plus outline
// The same as polygon, then color(outline_index), move2 to the first point and
// draw2 through the others and back to it, in one pass (n <= 30; nothing but the colour when n < 1).
void outlined_polygon(const vector_2D_type* points, int n, int outline_index);
void clear();                                            // fills the whole window

// The interface scale: text is drawn this many times larger, each pixel of the
// font a square, and the buttons' and panels' strokes follow it (1 to 4).
// The scene itself is never scaled. initialize_K_graphics_library sets 1.
constexpr int K_MAX_INTERFACE_SCALE = 4;
constexpr int K_OPENING_WINDOW_WIDTH = 500;  // pixels: the window size where the scale is 1
constexpr int K_OPENING_WINDOW_HEIGHT = 520;
void K_set_interface_scale(int scale);  // clamped to 1 .. K_MAX_INTERFACE_SCALE
int K_interface_scale();
// A margin of the interface's view (x in window widths, y in window heights),
// given as the fraction it is at scale 1: as given at scale 1; at a larger
// scale the pixels it covers at the opening size times the scale, so margins
// and shadows follow the strokes they border and not the window.
double K_interface_margin_x(double fraction);
double K_interface_margin_y(double fraction);
// pnt2 as a square as wide as the interface scale.
void K_scaled_point(double x, double y);

// Text in the stroke font, at its pixel size times the interface scale.
void cmov2(double x, double y);  // world position where text starts
void char_size(double size);     // recorded only
void charstr(const char* string);
void K_text_at(double x, double y, const char* string);  // cmov2, then charstr
void wavy_charstr(const char* string, float amplitude, float frequency);
void show_K_character(int c, int* x, int y);  // glyph c with its origin at pixel (x, y); x advances
void show_wavy_K_character(int c, int* x, int y, float frequency, float amplitude);
int K_string_width(const char* string);  // pixels charstr advances over the string, at the interface scale

// Recording: while it is on, the primitives append the raster calls they would
// make on the back buffer to the library's display list instead of writing
// pixels; everything else they do (the cursor, the pen, the wave clock, the
// text layout) happens as when they draw. Replaying writes those pixels later.
void K_start_recording();  // empties the list; its storage is kept
void K_stop_recording();
bool K_recording();
const K_display_list_type& K_recorded_display_list();
// Writes the recorded picture into the back buffer (nothing when the buffer was
// not the drawing target at the start). It reads only the list and writes only
// the buffer, so it can run beside code that does not draw.
void K_replay_recording();

// Read-outs of the drawing state, for tests and tools.
uint32_t K_get_wave_clock();
float K_get_text_size();
vector_2D_type K_get_graphics_cursor();  // pixel position of the last primitive's end point
int K_get_view_depth();                  // 0 to 9
