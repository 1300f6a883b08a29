// The desktop window's settings, remembered between runs in a small text file
// beside the pool files: the window's place and size, full screen, the
// interface scale, the speed (never the pause) and how often the pool is
// saved on its own. One "name = value" per line; '#' starts a comment.
// A missing file means the defaults; a damaged or hostile one (a bad line,
// a number out of range, binary junk, a very long line or file, a folder or
// an unreadable file in its place) is named on stderr and the defaults are
// used: the program always starts.
#pragma once

#include <cstddef>

constexpr char SETTINGS_FILE_NAME[] = "settings.txt";
constexpr size_t SETTINGS_TEXT_BYTES = 1024;      // the whole file as written
constexpr size_t SETTINGS_MAX_FILE_BYTES = 16384;  // a longer file is refused unread
constexpr size_t SETTINGS_MAX_LINE_BYTES = 200;    // a longer line is refused
constexpr size_t SETTINGS_REASON_BYTES = 256;
constexpr int SETTINGS_MAX_WINDOW_SIDE = 16384;   // pixels
constexpr int SETTINGS_MAX_WINDOW_COORDINATE = 65536;  // pixels either side of the desktop's origin
constexpr int SETTINGS_MAX_AUTOSAVE_MINUTES = 1440;
constexpr int DEFAULT_AUTOSAVE_MINUTES = 10;

struct settings_type {
  bool has_window_place;  // false: no size or place remembered, the window chooses
  int window_x, window_y;            // the window's top-left corner on the desktop, pixels
  int window_width, window_height;   // the window's size, 1 to SETTINGS_MAX_WINDOW_SIDE pixels
  bool full_screen;
  int interface_scale;   // 0: chosen from the window; 1 to K_MAX_INTERFACE_SCALE: set by hand
  int speed_level;       // 0 (x1) to SPEED_LEVEL_MAX (max)
  int autosave_minutes;  // minutes of running between automatic saves, 0 (never) to 1440
};

settings_type default_settings();

// The settings a file's bytes hold. A name the program does not know is
// skipped (a later version may add some); a size or a place needs all four of
// window_x, window_y, window_width and window_height. False, with the line and
// what is wrong with it in reason, when any line is damaged: *settings is then
// the defaults.
bool parse_settings(const char* text, size_t size, settings_type* settings, char (&reason)[SETTINGS_REASON_BYTES]);
// The file's text for a record; every value in range.
void format_settings(const settings_type& settings, char (&text)[SETTINGS_TEXT_BYTES]);

// One file by path. Reading: false when it is missing (reason empty) or
// damaged (reason says why), with the defaults in *settings either way.
bool read_settings_file(const char* path, settings_type* settings, char (&reason)[SETTINGS_REASON_BYTES]);
// Written whole through the atomic writer; false with the reason.
bool write_settings_file(const char* path, const settings_type& settings, char (&reason)[SETTINGS_REASON_BYTES]);

// The run's record, read from SETTINGS_FILE_NAME in the host services' folder
// at start-up (a damaged file is named on stderr) and written back at the end.
// The window keeps it current; the rest of the program reads it here.
void load_settings();
const settings_type& settings_record();
void set_settings(const settings_type& settings);  // values out of range become the defaults'
bool save_settings();  // false named on stderr; the file that was there is intact

// A display's usable area on the desktop, pixels.
struct display_area_type {
  int x, y, width, height;
};
// The window's place and size kept on the displays present: on the display
// that holds its centre (else the first), no larger than its usable area and
// inside it, and no smaller than the minimum. n >= 1.
void clamp_window_to_displays(settings_type* settings, const display_area_type* displays, int n, int min_width,
                              int min_height);
// The size and place a first start opens at on a display: about 70 % of its
// usable height (up to the next whole interface scale if that stays within
// 80 %), the opening window's proportions, centred; no smaller than the minimum.
void choose_first_window(settings_type* settings, const display_area_type& display, int min_width, int min_height);
