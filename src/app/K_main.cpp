// The desktop window: the one place the window system is spoken to. It makes
// the window, turns its events into the controller's calls, puts the back
// buffer on screen, and spends the rest of every frame asleep waiting for input.
//
// Invariants:
// - The time controls decide how many frames a turn computes and whether it
//   draws (drawing takes no random numbers, the frames' do); an uncovered
//   window shows the last picture again, and a new size draws the same frame
//   into the new buffer.
// - terminate runs once, however many ways the program is asked to end.
// - The commands never see a drawing area below 1 pixel, a mouse position
//   outside it, or two presses or releases for one gesture.
#include <SDL.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/K_mouse.h"
#include "app/autosave.h"
#include "app/commands.h"
#include "app/control.h"
#include "app/host_input.h"
#include "app/host_keys.h"
#include "app/host_picture.h"
#include "app/settings.h"
#include "app/time_controls.h"
#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"
#include "ui/interface_scale.h"

// The key translation mirrors the event library's numbering; check it here,
// where the library's own constants are at hand.
static_assert(HOST_KEYCODE_SCANCODE_MASK == SDLK_SCANCODE_MASK);
static_assert(HOST_SCANCODE_A == SDL_SCANCODE_A && HOST_SCANCODE_Z == SDL_SCANCODE_Z);
static_assert(HOST_SCANCODE_F1 == SDL_SCANCODE_F1 && HOST_SCANCODE_F12 == SDL_SCANCODE_F12);
static_assert(HOST_SCANCODE_INSERT == SDL_SCANCODE_INSERT && HOST_SCANCODE_HOME == SDL_SCANCODE_HOME);
static_assert(HOST_SCANCODE_PAGEUP == SDL_SCANCODE_PAGEUP && HOST_SCANCODE_END == SDL_SCANCODE_END);
static_assert(HOST_SCANCODE_PAGEDOWN == SDL_SCANCODE_PAGEDOWN);
static_assert(HOST_SCANCODE_RIGHT == SDL_SCANCODE_RIGHT && HOST_SCANCODE_LEFT == SDL_SCANCODE_LEFT);
static_assert(HOST_SCANCODE_DOWN == SDL_SCANCODE_DOWN && HOST_SCANCODE_UP == SDL_SCANCODE_UP);
static_assert(HOST_SCANCODE_KP_DIVIDE == SDL_SCANCODE_KP_DIVIDE && HOST_SCANCODE_KP_MULTIPLY == SDL_SCANCODE_KP_MULTIPLY);
static_assert(HOST_SCANCODE_KP_MINUS == SDL_SCANCODE_KP_MINUS && HOST_SCANCODE_KP_PLUS == SDL_SCANCODE_KP_PLUS);
static_assert(HOST_SCANCODE_KP_ENTER == SDL_SCANCODE_KP_ENTER && HOST_SCANCODE_KP_PERIOD == SDL_SCANCODE_KP_PERIOD);
static_assert(HOST_SCANCODE_KP_1 == SDL_SCANCODE_KP_1 && HOST_SCANCODE_KP_9 == SDL_SCANCODE_KP_9);
static_assert(HOST_SCANCODE_KP_0 == SDL_SCANCODE_KP_0);
static_assert(HOST_SCANCODE_LCTRL == SDL_SCANCODE_LCTRL && HOST_SCANCODE_RCTRL == SDL_SCANCODE_RCTRL);
static_assert(HOST_SCANCODE_LSHIFT == SDL_SCANCODE_LSHIFT && HOST_SCANCODE_RSHIFT == SDL_SCANCODE_RSHIFT);
static_assert(HOST_SCANCODE_LALT == SDL_SCANCODE_LALT && HOST_SCANCODE_RALT == SDL_SCANCODE_RALT);

namespace {

constexpr char WINDOW_TITLE[] = "Tidemere version 4 (https://tidemere.example.org)";
// The smallest window at which every panel works: narrower, the pool panel's
// three-line notices leave their box; lower, the buttons' labels reach their
// top edges (found by looking at the panels drawn at smaller sizes).
constexpr int MINIMUM_WINDOW_WIDTH = 500;
constexpr int MINIMUM_WINDOW_HEIGHT = 480;
constexpr int MAX_DISPLAYS = 16;
constexpr char NO_DISPLAY_MESSAGE[] =
    "Tidemere needs a display. Run it from a desktop session, over ssh -X, or without a screen\n"
    "under a virtual one: xvfb-run -a tidemere (from the source folder: xvfb-run -a ./run.sh)\n";

constexpr char USAGE[] =
    "Usage: tidemere [--seed S] [--help | --version]\n"
    "Opens the swimbot pool in its window. The pool is saved when the window closes and\n"
    "restored at the next start, in the folder the program is started in.\n"
    "--seed S (0 to 4294967295) starts the random stream from the clock reading S rather\n"
    "than the process clock's; debug.txt names the reading of every start, so a window run\n"
    "without a recent pool file is replayed by tidemere-batch new --seed S.\n";

// A whole decimal number from 0 to 4294967295.
bool parse_clock_reading(const char* text, uint32_t* reading) {
  if (text == nullptr || *text == '\0') return false;
  uint64_t value = 0;
  for (const char* c = text; *c != '\0'; c++) {
    if (*c < '0' || *c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(*c - '0');
    if (value > UINT32_MAX) return false;
  }
  *reading = static_cast<uint32_t>(value);
  return true;
}

// 0 when all that was printed reached standard output; 1, said on stderr, when
// it did not (a full disk, a closed pipe), so a script can tell.
int standard_output_written() {
  if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) return 0;
  std::fprintf(stderr, "tidemere: couldn't write to standard output: %s\n", std::strerror(errno));
  return 1;
}

// True when the window should open; otherwise *exit_code is what main returns.
bool arguments_allow_the_window(int argc, char** argv, int* exit_code, bool* has_seed, uint32_t* seed) {
  for (int i = 1; i < argc; i++) {
    if (std::strcmp(argv[i], "--seed") == 0) {
      if (i + 1 < argc && parse_clock_reading(argv[i + 1], seed)) {
        *has_seed = true;
        i++;
        continue;
      }
      std::fprintf(stderr, "tidemere: --seed needs a whole number from 0 to 4294967295\n%s", USAGE);
      *exit_code = 2;
      return false;
    }
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs(USAGE, stdout);
      *exit_code = standard_output_written();
      return false;
    }
    if (std::strcmp(argv[i], "--version") == 0) {
      std::printf("tidemere %s\n", TIDEMERE_VERSION);
      *exit_code = standard_output_written();
      return false;
    }
    std::fprintf(stderr, "tidemere: unknown argument %s\n%s", argv[i], USAGE);
    *exit_code = 2;
    return false;
  }
  return true;
}

struct host_type {
  SDL_Window* window;
  SDL_Renderer* renderer;  // nullptr when the picture goes into the window's surface
  SDL_Texture* texture;  // the size of the drawing area
  host_picture_type picture;  // the window surface's copy, without a renderer
  uint32_t picture_format;    // the surface's pixel format the picture's table was made for
  K_window_type drawing_area;  // pixels, which a high-density display has more of than window points
  float pixels_per_point_x, pixels_per_point_y;  // mouse positions arrive in window points
  host_mouse_buttons_type buttons;
  bool quit_requested;  // window closed, SIGTERM or SIGINT
  settings_type windowed;  // the size and place to remember, kept while the window is not full screen
};

host_type host = {};

void show_message_box(const char* title, const char* text) {
  // Without a window system this fails quietly; the text is on stderr too.
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, host.window);
}

uint32_t surface_pixel(void* format, uint8_t red, uint8_t green, uint8_t blue) {
  return SDL_MapRGB(static_cast<const SDL_PixelFormat*>(format), red, green, blue);
}

// Without graphics hardware: the changed pixels straight into the window's
// surface, and only their bands sent to the display.
void present_on_surface(const K_back_buffer_type& buffer) {
  SDL_Surface* surface = SDL_GetWindowSurface(host.window);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  if (host.picture.table.empty() || host.picture_format != surface->format->format) {
    set_host_picture_format(&host.picture, surface_pixel, surface->format);
    host.picture_format = surface->format->format;
  }
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  const int bands = copy_changed_pixels(&host.picture, buffer, static_cast<uint32_t*>(surface->pixels),
                                        surface->pitch, surface->w, surface->h);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  static_assert(sizeof(SDL_Rect) == sizeof(host_picture_band_type));
  if (bands > 0) {
    SDL_UpdateWindowSurfaceRects(host.window, reinterpret_cast<const SDL_Rect*>(host.picture.bands.data()), bands);
  }
}

void present(const K_back_buffer_type& buffer) {
  if (buffer.pixels == nullptr) return;
  if (host.renderer == nullptr) {
    present_on_surface(buffer);
    return;
  }
  if (host.texture == nullptr) return;
  const SDL_Rect area = {0, 0, buffer.width, buffer.height};
  SDL_UpdateTexture(host.texture, &area, buffer.pixels, buffer.pitch);
  SDL_RenderClear(host.renderer);
  SDL_RenderCopy(host.renderer, host.texture, &area, &area);
  SDL_RenderPresent(host.renderer);
}

bool make_texture() {
  if (host.renderer == nullptr) {  // the window's surface follows its size by itself
    forget_shown_picture(&host.picture);
    return true;
  }
  if (host.texture != nullptr) SDL_DestroyTexture(host.texture);
  host.texture = SDL_CreateTexture(host.renderer, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING,
                                   host.drawing_area.width, host.drawing_area.height);
  return host.texture != nullptr;
}

// The drawing area is the renderer's output (or the window's surface) in pixels;
// on a high-density display it is larger than the window's size in points.
void measure_drawing_area(int width, int height) {
  int pixels_wide = width;
  int pixels_high = height;
  if (host.renderer == nullptr) {
    SDL_GetWindowSizeInPixels(host.window, &pixels_wide, &pixels_high);
  } else if (SDL_GetRendererOutputSize(host.renderer, &pixels_wide, &pixels_high) != 0) {
    pixels_wide = 0;
  }
  if (pixels_wide <= 0 || pixels_high <= 0) {
    pixels_wide = width;
    pixels_high = height;
  }
  host.drawing_area = {drawing_area_side(pixels_wide), drawing_area_side(pixels_high)};
  host.pixels_per_point_x = width > 0 ? static_cast<float>(pixels_wide) / static_cast<float>(width) : 1.0f;
  host.pixels_per_point_y = height > 0 ? static_cast<float>(pixels_high) / static_cast<float>(height) : 1.0f;
  set_display_pixel_density(static_cast<int>(host.pixels_per_point_y + 0.5f));
}

bool is_full_screen() { return (SDL_GetWindowFlags(host.window) & SDL_WINDOW_FULLSCREEN) != 0; }

// The windowed size and place, remembered only while the window is not full screen.
void remember_windowed_place() {
  if (host.window == nullptr || is_full_screen()) return;
  SDL_GetWindowPosition(host.window, &host.windowed.window_x, &host.windowed.window_y);
  SDL_GetWindowSize(host.window, &host.windowed.window_width, &host.windowed.window_height);
  host.windowed.has_window_place = true;
}

void size_changed(int width, int height) {
  measure_drawing_area(width, height);
  remember_windowed_place();
  if (!make_texture()) {
    std::fprintf(stderr, "Tidemere: cannot make a %d x %d picture: %s\n", host.drawing_area.width,
                 host.drawing_area.height, SDL_GetError());
  }
  resize_screen(host.drawing_area);
  apply_interface_scale();
  show_window(host.drawing_area);  // the same frame, drawn at the new size
}

int clamp_x(int x) {
  return clamp_to_drawing_area(static_cast<int>(static_cast<float>(x) * host.pixels_per_point_x), host.drawing_area.width);
}
int clamp_y(int y) {
  return clamp_to_drawing_area(static_cast<int>(static_cast<float>(y) * host.pixels_per_point_y), host.drawing_area.height);
}

// A gesture cut short by a lost focus ends where the commands last saw the pointer.
void release_at_last_position() {
  mouse_type mouse;
  K_get_mouse(&mouse);
  release_mouse_button(0, static_cast<int>(mouse.position.x), static_cast<int>(mouse.position.y));
}

// The commands' button numbers: 0 left, 1 right. Other buttons do nothing.
int command_button(uint8_t button) {
  if (button == SDL_BUTTON_LEFT) return 0;
  if (button == SDL_BUTTON_RIGHT) return 1;
  return -1;
}

void toggle_full_screen() {
  remember_windowed_place();
  SDL_SetWindowFullscreen(host.window, is_full_screen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

void press_key_event(const SDL_KeyboardEvent& key) {
  const uint16_t k = windows_virtual_key(key.keysym.sym, key.keysym.scancode);
  if (k == VK_NONE) return;
  if ((key.keysym.mod & KMOD_CTRL) != 0) {
    take_host_key_with_control(k);
  } else {
    take_host_key(k);
  }
  if (k == VK_F11 && key.repeat == 0) toggle_full_screen();
}

void window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      size_changed(event.data1, event.data2);
      break;
    case SDL_WINDOWEVENT_EXPOSED:
      forget_shown_picture(&host.picture);
      present(K_get_back_buffer());
      break;
    case SDL_WINDOWEVENT_MOVED:
      remember_windowed_place();
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (host_mouse_focus_lost(&host.buttons)) release_at_last_position();
      break;
    case SDL_WINDOWEVENT_CLOSE:
      host.quit_requested = true;
      break;
    default:
      break;
  }
}

void dispatch(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:  // also what SIGTERM and SIGINT become
      host.quit_requested = true;
      break;
    case SDL_WINDOWEVENT:
      window_event(event.window);
      break;
    case SDL_MOUSEMOTION:
      move_mouse(clamp_x(event.motion.x), clamp_y(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN: {
      const int button = command_button(event.button.button);
      if (button < 0) break;
      if (host_mouse_press(&host.buttons, button)) {
        press_mouse_button(button, clamp_x(event.button.x), clamp_y(event.button.y));
      }
      break;
    }
    case SDL_MOUSEBUTTONUP: {
      const int button = command_button(event.button.button);
      if (button < 0) break;
      if (host_mouse_release(&host.buttons, button)) {
        release_mouse_button(button, clamp_x(event.button.x), clamp_y(event.button.y));
      }
      break;
    }
    case SDL_MOUSEWHEEL:
      turn_mouse_wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_KEYDOWN:  // repeats too, as held keys repeat
      press_key_event(event.key);
      break;
    default:
      break;
  }
}

// The frame's spare time: asleep until input arrives or the time is up. Input
// is handled at once; ending is left to the loop, between frames.
void wait_for_input(uint32_t milliseconds) {
  if (host.quit_requested) return;
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, static_cast<int>(milliseconds)) == 0) return;
  dispatch(event);
  while (SDL_PollEvent(&event)) dispatch(event);
}

uint32_t milliseconds_now() { return static_cast<uint32_t>(SDL_GetTicks64()); }

// Installed once, before anything can fail an assertion; the message box and
// the presenter reach the window only once it exists.
constexpr K_host_services_type DESKTOP_SERVICES = {milliseconds_now, wait_for_input, show_message_box, present, ""};

// SDL falls back to drawing into memory when there is no display; the
// program would then run unseen. A driver asked for by name is kept.
bool has_display() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr) return false;
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return true;
  return std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0;
}

// The window's size and place from the settings, kept on the displays
// present; a first start opens at a share of the main display.
settings_type window_settings() {
  settings_type s = settings_record();
  display_area_type displays[MAX_DISPLAYS];
  int n = 0;
  for (int i = 0; i < SDL_GetNumVideoDisplays() && n < MAX_DISPLAYS; i++) {
    SDL_Rect r;
    if (SDL_GetDisplayUsableBounds(i, &r) == 0 && r.w > 0 && r.h > 0) displays[n++] = {r.x, r.y, r.w, r.h};
  }
  if (n == 0) {
    if (!s.has_window_place) s.window_x = s.window_y = SDL_WINDOWPOS_CENTERED;
    return s;
  }
  if (s.has_window_place) {
    clamp_window_to_displays(&s, displays, n, MINIMUM_WINDOW_WIDTH, MINIMUM_WINDOW_HEIGHT);
  } else {
    choose_first_window(&s, displays[0], MINIMUM_WINDOW_WIDTH, MINIMUM_WINDOW_HEIGHT);
  }
  return s;
}

// Whether the renderer draws with the processor: a software renderer, or a
// software GL such as a virtual display has.
bool renderer_draws_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  using get_string_type = const unsigned char* (*)(unsigned int);
  const auto get_string = reinterpret_cast<get_string_type>(SDL_GL_GetProcAddress("glGetString"));
  if (get_string == nullptr) return false;
  constexpr unsigned int GL_RENDERER_NAME = 0x1F01;
  const unsigned char* name = get_string(GL_RENDERER_NAME);
  if (name == nullptr) return false;
  const char* text = reinterpret_cast<const char*>(name);
  return std::strstr(text, "llvmpipe") != nullptr || std::strstr(text, "softpipe") != nullptr ||
         std::strstr(text, "Software") != nullptr;
}

// Where the renderer would draw in software, its texture, copy and page flip
// cost many times what writing the window's own surface does: the renderer
// goes and the surface takes the picture, unless a renderer was asked for by
// name. The surface is the window system's own (not one emulated by a renderer).
void choose_surface_without_hardware() {
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr || !renderer_draws_in_software(host.renderer)) return;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_DestroyRenderer(host.renderer);
  host.renderer = nullptr;
  if (SDL_GetWindowSurface(host.window) != nullptr) return;
  host.renderer = SDL_CreateRenderer(host.window, -1, 0);  // no surface after all: back to the renderer
}

bool open_window(const settings_type& s) {
  uint32_t flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.full_screen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  host.window = SDL_CreateWindow(WINDOW_TITLE, s.window_x, s.window_y, s.window_width, s.window_height, flags);
  if (host.window == nullptr) return false;
  SDL_SetWindowMinimumSize(host.window, MINIMUM_WINDOW_WIDTH, MINIMUM_WINDOW_HEIGHT);
  host.windowed = s;
  // No vsync: the frame pacing sets the rate, not the monitor.
  host.renderer = SDL_CreateRenderer(host.window, -1, 0);
  if (host.renderer == nullptr) return false;
  choose_surface_without_hardware();
  if (host.renderer == nullptr && SDL_GetWindowSurface(host.window) == nullptr) return false;
  int width = 0, height = 0;
  SDL_GetWindowSize(host.window, &width, &height);
  measure_drawing_area(width, height);
  return make_texture();
}

// What this run leaves for the next: the windowed size and place, full
// screen, the scale chosen by hand (or none) and the speed, never the pause.
void save_window_settings() {
  settings_type s = settings_record();
  remember_windowed_place();
  s.has_window_place = host.windowed.has_window_place;
  s.window_x = host.windowed.window_x;
  s.window_y = host.windowed.window_y;
  s.window_width = host.windowed.window_width;
  s.window_height = host.windowed.window_height;
  s.full_screen = is_full_screen();
  s.interface_scale = interface_scale_choice();
  s.speed_level = time_controls_record().speed_level;
  set_settings(s);
  save_settings();
}

void close_window() {
  if (host.texture != nullptr) SDL_DestroyTexture(host.texture);
  if (host.renderer != nullptr) SDL_DestroyRenderer(host.renderer);
  if (host.window != nullptr) SDL_DestroyWindow(host.window);
  host.texture = nullptr;
  host.renderer = nullptr;
  host.window = nullptr;
}

// False when the pool could not be saved: a script sees it in the exit status.
bool shut_down() {
  file_report_type report = {};
  const bool saved = terminate(&report);
  if (!saved) {
    char text[FILE_REPORT_REASON_BYTES + 160];
    std::snprintf(text, sizeof text,
                  "The pool could not be saved to \"%s\":\n%s.\nThe file saved before it is intact.",
                  RECENT_POOL_FILE_NAME, report.reason);
    std::fprintf(stderr, "Tidemere: %s\n", text);
    show_message_box("Tidemere: the pool was not saved", text);
  }
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  bool has_seed = false;
  uint32_t seed = 0;
  if (!arguments_allow_the_window(argc, argv, &exit_code, &has_seed, &seed)) return exit_code;
  K_install_host_services(DESKTOP_SERVICES);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "Tidemere: %s\n%s", SDL_GetError(), NO_DISPLAY_MESSAGE);
    return 1;
  }
  if (!has_display()) {
    std::fputs(NO_DISPLAY_MESSAGE, stderr);
    SDL_Quit();
    return 1;
  }
  load_settings();
  const settings_type start_settings = window_settings();
  set_interface_scale_choice(start_settings.interface_scale);
  set_autosave_interval(static_cast<uint32_t>(start_settings.autosave_minutes));
  if (!open_window(start_settings)) {
    std::fprintf(stderr, "Tidemere: cannot open its window: %s\n", SDL_GetError());
    close_window();
    SDL_Quit();
    return 1;
  }

  initialize(host.drawing_area, has_seed ? &seed : nullptr);
  for (int level = 0; level < start_settings.speed_level; level++) double_speed();
  resize_screen(host.drawing_area);
  apply_interface_scale();
  SDL_ShowWindow(host.window);
  show_window(host.drawing_area);

  SDL_Event event;
  while (!host.quit_requested) {
    while (!host.quit_requested && SDL_PollEvent(&event)) dispatch(event);
    if (host.quit_requested) break;
    run_turn(host.drawing_area);
  }

  save_window_settings();
  const bool saved = shut_down();
  close_window();
  SDL_Quit();
  return saved ? 0 : 1;
}
