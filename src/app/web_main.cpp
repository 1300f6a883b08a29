// The browser host: the WebAssembly side of the page. The page's script
// (web/host.js) owns the canvas, the input events, the pacing and the files'
// persistence; it calls the functions below, which drive the controller as the
// desktop window does and turn the back buffer into canvas pixels.
//
// Invariants:
// - The controller never waits: the page paces frames with the browser's
//   animation callback, so compute() runs unpaced and returns at once.
// - The scene is drawn once per computed frame, and again only when the
//   page's size changes; drawing takes no random numbers.
// - The canvas pixels are rebuilt in place: the RGBA buffer grows only when
//   the drawing area does, never per frame.
// - The commands never see a drawing area below 1 pixel, a mouse position
//   outside it, or two presses or releases for one gesture.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "app/K_mouse.h"
#include "app/commands.h"
#include "app/control.h"
#include "app/host_input.h"
#include "app/host_keys.h"
#include "io/save_load.h"
#include "kit/K_assert.h"
#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"
#include "kit/K_png.h"
#include "observe/microscope.h"
#include "render/scene_view.h"
#include "sim/attraction.h"
#include "sim/swimmers.h"
#include "ui/interface.h"

// The page is built without libpng, so it encodes no pictures: F12's picture
// fails there with its notice, as it would on a full disk.
bool K_encode_png(const K_back_buffer_type&, int, K_png_sink_type, void*, K_png_compression) { return false; }

namespace {

// A disk of this radius around the pool's centre receives the swimbots added
// for a crowded start.
constexpr double CROWD_RADIUS = 1600.0;

struct web_host_type {
  K_window_type drawing_area;
  std::vector<uint32_t> canvas;  // RGBA bytes in memory order, one word per pixel
  host_mouse_buttons_type buttons;
  bool started;
};

web_host_type host = {};

[[noreturn]] void report_failed_assertion(const char* expression, const char* file, int line) {
  char text[512];
  std::snprintf(text, sizeof text, "Assertion failed: %s, file %s, line %d", expression, file, line);
  std::fprintf(stderr, "%s\n", text);
  std::fflush(stderr);
  // The page shows it and stops its loop; the module cannot go on.
  EM_ASM({ if (Module.onAssertion) Module.onAssertion(UTF8ToString($0)); }, text);
  emscripten_force_exit(3);
  __builtin_unreachable();
}

// RGB555 to RGBA: each 5-bit channel widened to 8 bits by repeating its top bits.
void present(const K_back_buffer_type& buffer) {
  if (buffer.pixels == nullptr) return;
  const size_t needed = static_cast<size_t>(buffer.width) * static_cast<size_t>(buffer.height);
  if (host.canvas.size() < needed) host.canvas.resize(needed);
  uint32_t* out = host.canvas.data();
  for (int y = 0; y < buffer.height; y++) {
    const uint16_t* row = buffer.pixels + static_cast<ptrdiff_t>(y) * buffer.pitch / 2;
    for (int x = 0; x < buffer.width; x++) {
      const uint32_t p = row[x];
      const uint32_t r = (p >> 10) & 31u;
      const uint32_t g = (p >> 5) & 31u;
      const uint32_t b = p & 31u;
      *out++ = 0xFF000000u | ((b << 3 | b >> 2) << 16) | ((g << 3 | g >> 2) << 8) | (r << 3 | r >> 2);
    }
  }
}

int clamp_x(int x) { return clamp_to_drawing_area(x, host.drawing_area.width); }
int clamp_y(int y) { return clamp_to_drawing_area(y, host.drawing_area.height); }

// The page shows the text in its status line and in an alert.
void show_message_box(const char* title, const char* text) {
  EM_ASM({ if (Module.onMessage) Module.onMessage(UTF8ToString($0), UTF8ToString($1)); }, title, text);
}

void take_drawing_area(int width, int height) {
  host.drawing_area = {drawing_area_side(width), drawing_area_side(height)};
}

void begin(int width, int height) {
  K_set_assert_handler(report_failed_assertion);
  // The page paces itself (one animation frame, one step); files live in the
  // current folder of the browser's file system.
  K_install_host_services({nullptr, nullptr, show_message_box, present, ""});
  take_drawing_area(width, height);
}

void finish_start() {
  resize_screen(host.drawing_area);
  host.started = true;
  show_window(host.drawing_area);
}

}  // namespace

extern "C" {

// The program's own start: the clock seeds the stream and the recent pool
// (restored from the browser's storage by the page) is taken up.
EMSCRIPTEN_KEEPALIVE void web_start(int width, int height) {
  begin(width, height);
  initialize(host.drawing_area);
  finish_start();
}

// A new pool of a kind (0 random, 1 snake, 2 froggy) from a seed, started as
// the headless runner starts one, so N frames here save the runner's file.
EMSCRIPTEN_KEEPALIVE void web_start_seeded(int width, int height, uint32_t seed, int kind) {
  begin(width, height);
  start_up(host.drawing_area, seed, nullptr);
  if (kind == SWIMMER_INITIALIZATION_RANDOM) {
    start_fresh_random_pool();
  } else {
    start_new_pool(static_cast<SwimmerInitialization>(kind));
  }
  finish_start();
}

// Adds full-grown swimbots of random genomes near the centre until `living`
// live (as far as the table and the pool's energy allow): a crowded pool for
// measuring the frame rate.
EMSCRIPTEN_KEEPALIVE int web_crowd_pool(int living) { return crowd_pool_with_random_swimbots(living, CROWD_RADIUS); }

// One turn of the time controls, as the desktop's loop takes one: the frames
// the speed asks for (none while paused), then the picture with the status
// line. The page has no clock for the core, so at max a turn computes a fixed
// number of frames and the page stays its own pacer.
EMSCRIPTEN_KEEPALIVE void web_frame() {
  if (!host.started) return;
  run_turn(host.drawing_area);
}

// Frames computed without drawing (the page's catch-up and its tests).
EMSCRIPTEN_KEEPALIVE void web_compute_frames(int frames) {
  if (!host.started) return;
  for (int f = 0; f < frames; f++) compute();
}

// The same frame drawn at the page's new size.
EMSCRIPTEN_KEEPALIVE void web_resize(int width, int height) {
  take_drawing_area(width, height);
  if (!host.started) return;
  resize_screen(host.drawing_area);
  show_window(host.drawing_area);
}

EMSCRIPTEN_KEEPALIVE void web_draw() {
  if (host.started) show_window(host.drawing_area);
}

EMSCRIPTEN_KEEPALIVE const uint32_t* web_canvas_pixels() { return host.canvas.data(); }
EMSCRIPTEN_KEEPALIVE int web_canvas_width() { return K_get_back_buffer().width; }
EMSCRIPTEN_KEEPALIVE int web_canvas_height() { return K_get_back_buffer().height; }

// Input, in pixels of the drawing area; buttons 0 left, 1 right.
EMSCRIPTEN_KEEPALIVE void web_mouse_move(int x, int y) {
  if (host.started) move_mouse(clamp_x(x), clamp_y(y));
}

EMSCRIPTEN_KEEPALIVE void web_mouse_press(int button, int x, int y) {
  if (host.started && host_mouse_press(&host.buttons, button)) press_mouse_button(button, clamp_x(x), clamp_y(y));
}

EMSCRIPTEN_KEEPALIVE void web_mouse_release(int button, int x, int y) {
  if (host.started && host_mouse_release(&host.buttons, button)) release_mouse_button(button, clamp_x(x), clamp_y(y));
}

// A gesture cut short by a lost focus ends where the commands last saw the pointer.
EMSCRIPTEN_KEEPALIVE void web_focus_lost() {
  if (!host.started || !host_mouse_focus_lost(&host.buttons)) return;
  mouse_type mouse;
  K_get_mouse(&mouse);
  release_mouse_button(0, static_cast<int>(mouse.position.x), static_cast<int>(mouse.position.y));
}

EMSCRIPTEN_KEEPALIVE void web_wheel(int notches) {
  if (host.started) turn_mouse_wheel(notches);
}

// A virtual-key code, as the page maps the browser's key names.
EMSCRIPTEN_KEEPALIVE void web_key(int virtual_key) {
  const uint16_t k = static_cast<uint16_t>(virtual_key);
  if (!host.started || k == VK_NONE) return;
  take_host_key(k);
}

// The running pool saved under a name (the recent pool when the page is left,
// a download); 1 when the file was written.
EMSCRIPTEN_KEEPALIVE int web_save_pool(const char* name) {
  if (!host.started) return 0;
  file_report_type report = {};
  if (save_pool(name, &report)) return 1;
  std::fprintf(stderr, "Tidemere: the pool could not be saved to %s: %s\n", name, report.reason);
  return 0;
}

EMSCRIPTEN_KEEPALIVE const char* web_recent_pool_file_name() { return RECENT_POOL_FILE_NAME; }

// A pool file opened from the user's disk replaces the running pool, as a
// slot loaded on the pool file screen does: the running pool goes to the
// backup first, and a refused file changes nothing. 1 when loaded.
EMSCRIPTEN_KEEPALIVE int web_open_pool(const char* name) {
  if (!host.started) return 0;
  file_report_type report = {};
  bool compatible_version = true;
  if (!replace_pool_from_file(name, &compatible_version, &report)) {
    std::fprintf(stderr, "Tidemere: %s was not opened: %s\n", name, report.reason);
    return 0;
  }
  show_window(host.drawing_area);
  return 1;
}

// What the page and its tests read back.
EMSCRIPTEN_KEEPALIVE uint32_t web_time() { return get_simulation_time(); }
EMSCRIPTEN_KEEPALIVE int web_living_swimbots() { return get_number_of_swimmers(); }
EMSCRIPTEN_KEEPALIVE int web_selected_swimbot() { return get_selected_swimmer(); }
EMSCRIPTEN_KEEPALIVE int web_help_open() { return help_screen_on() ? 1 : 0; }

// The pixel where a living swimbot is seen, as x + y * 65536 (-1 when none is
// in view): the tests click there.
EMSCRIPTEN_KEEPALIVE int web_pixel_of_a_visible_swimbot() {
  if (!host.started) return -1;
  project_microscope_view();
  const K_camera_type camera = scene_camera();  // the one the clicks are read through
  swimmer_type record;
  const int margin = 20;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (!get_swimmer_alive(s)) continue;
    get_swimmer_data(s, &record);
    const K_pixel_type pixel = pixel_of_pond_point(camera, record.position.x, record.position.y);
    const int x = pixel.x;
    const int y = pixel.y;
    if (x >= margin && y >= margin && x < host.drawing_area.width - margin && y < host.drawing_area.height - margin) {
      return x + y * 65536;
    }
  }
  return -1;
}

}  // extern "C"

int main() { return 0; }
