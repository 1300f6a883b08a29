// The settings file. Invariants: the record (settings_record) always holds
// values in range, whatever the file said; parsing reads at most the bytes it
// is given and never trusts a terminator; a refused file leaves the defaults.
#include "app/settings.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "app/time_controls.h"
#include "io/atomic_file.h"
#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"

namespace {

settings_type the_settings = default_settings();

// One row ties a name in the file to its member and its inclusive limits. parse_line and in_range
// both walk these rows, so a limit changed here holds for reading, setting and writing alike;
// format_settings spells the names out itself and must be kept in step.
struct integer_field_type {
  const char* name;
  int settings_type::*field;
  int least, most;
};

constexpr integer_field_type INTEGER_FIELDS[] = {
    {"window_x", &settings_type::window_x, -SETTINGS_MAX_WINDOW_COORDINATE, SETTINGS_MAX_WINDOW_COORDINATE},
    {"window_y", &settings_type::window_y, -SETTINGS_MAX_WINDOW_COORDINATE, SETTINGS_MAX_WINDOW_COORDINATE},
    {"window_width", &settings_type::window_width, 1, SETTINGS_MAX_WINDOW_SIDE},
    {"window_height", &settings_type::window_height, 1, SETTINGS_MAX_WINDOW_SIDE},
    {"interface_scale", &settings_type::interface_scale, 0, K_MAX_INTERFACE_SCALE},
    {"speed_level", &settings_type::speed_level, 0, SPEED_LEVEL_MAX},
    {"autosave_minutes", &settings_type::autosave_minutes, 0, SETTINGS_MAX_AUTOSAVE_MINUTES},
};
// parse_line uses the row number as the index into place_seen, so the window rows must stay at the
// front of INTEGER_FIELDS.
constexpr int NUM_PLACE_FIELDS = 4;  // the first four: all or none

// Counting the carriage return as a blank lets trim take it off lines that end in CR LF.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// [begin, end) without blanks at either end.
void trim(const char** begin, const char** end) {
  while (*begin < *end && is_blank(**begin)) (*begin)++;
  while (*end > *begin && is_blank(*(*end - 1))) (*end)--;
}

// The length is compared first, so a prefix does not match and memcmp stays inside the word. Case
// matters.
bool same_word(const char* begin, const char* end, const char* word) {
  const size_t n = std::strlen(word);
  return static_cast<size_t>(end - begin) == n && std::memcmp(begin, word, n) == 0;
}

// A whole decimal number, optionally negative, within [least, most].
bool parse_integer(const char* begin, const char* end, int least, int most, int* value) {
  // A lone "-" leaves no digits and is refused below, as is a leading "+". *value is written only
  // after every check has passed.
  bool negative = false;
  if (begin < end && *begin == '-') {
    negative = true;
    begin++;
  }
  // Leading zeros count towards the nine. The largest value let through, 999999999, also fits the
  // int it is finally cast to.
  if (begin == end || end - begin > 9) return false;  // nine digits cannot overflow
  int64_t v = 0;
  for (const char* c = begin; c < end; c++) {
    if (*c < '0' || *c > '9') return false;
    v = v * 10 + (*c - '0');
  }
  if (negative) v = -v;
  if (v < least || v > most) return false;
  *value = static_cast<int>(v);
  return true;
}

// Only these four spellings count, in lower case; with anything else *value keeps what it had.
bool parse_flag(const char* begin, const char* end, bool* value) {
  if (same_word(begin, end, "true") || same_word(begin, end, "1")) {
    *value = true;
    return true;
  }
  if (same_word(begin, end, "false") || same_word(begin, end, "0")) {
    *value = false;
    return true;
  }
  return false;
}

// One line without its end; false with the reason when it is damaged.
bool parse_line(const char* begin, const char* end, settings_type* s, bool* place_seen, char* what, size_t what_size) {
  // The whole line is checked before the comment is cut off, so a control character or a non-ASCII
  // letter inside a comment refuses the file too.
  for (const char* c = begin; c < end; c++) {
    const unsigned char u = static_cast<unsigned char>(*c);
    if ((u < 0x20 && *c != '\t' && *c != '\r') || u >= 0x7F) {
      std::snprintf(what, what_size, "a byte that is not text (%u)", u);
      return false;
    }
  }
  // A '#' starts a comment wherever it stands, even right after a value: "speed_level = 2 # fast"
  // is read as "speed_level = 2".
  const char* comment = static_cast<const char*>(std::memchr(begin, '#', static_cast<size_t>(end - begin)));
  if (comment != nullptr) end = comment;
  trim(&begin, &end);
  if (begin == end) return true;
  // The first '=' divides the line. A second one stays in the value, so "speed_level = 1 = 2"
  // fails as a number.
  const char* equals = static_cast<const char*>(std::memchr(begin, '=', static_cast<size_t>(end - begin)));
  if (equals == nullptr) {
    std::snprintf(what, what_size, "no \"name = value\"");
    return false;
  }
  const char* name_end = equals;
  const char* value_begin = equals + 1;
  trim(&begin, &name_end);
  trim(&value_begin, &end);
  // A name given twice is no error: the later line overwrites the earlier one, and place_seen
  // merely stays true.
  for (int i = 0; i < static_cast<int>(std::size(INTEGER_FIELDS)); i++) {
    const integer_field_type& f = INTEGER_FIELDS[i];
    if (!same_word(begin, name_end, f.name)) continue;
    if (!parse_integer(value_begin, end, f.least, f.most, &(s->*f.field))) {
      std::snprintf(what, what_size, "%s must be a whole number from %d to %d", f.name, f.least, f.most);
      return false;
    }
    if (i < NUM_PLACE_FIELDS) place_seen[i] = true;
    return true;
  }
  if (same_word(begin, name_end, "full_screen")) {
    if (parse_flag(value_begin, end, &s->full_screen)) return true;
    std::snprintf(what, what_size, "full_screen must be true or false");
    return false;
  }
  // Its value is not looked at, so a file with additional settings still loads. A misspelt name is
  // passed over in the same silence.
  return true;  // a name this version does not know
}

// The window fields are checked even when has_window_place is false, so a record without a place
// still needs a width and height of at least 1.
bool in_range(const settings_type& s) {
  for (const integer_field_type& f : INTEGER_FIELDS) {
    if (s.*f.field < f.least || s.*f.field > f.most) return false;
  }
  return true;
}

// Whole bytes of an open file, at most SETTINGS_MAX_FILE_BYTES; false when longer or unreadable.
bool read_whole(std::FILE* file, char* text, size_t* size) {
  *size = std::fread(text, 1, SETTINGS_MAX_FILE_BYTES + 1, file);
  // One byte more than the limit is asked for: a file of exactly the limit passes, while a longer
  // one shows itself by filling the extra byte.
  return std::ferror(file) == 0 && *size <= SETTINGS_MAX_FILE_BYTES;
}

}  // namespace

settings_type default_settings() {
  // The zeroing also sets window_x, window_y and full_screen, which are not assigned below.
  settings_type s = {};
  s.has_window_place = false;
  s.window_width = K_OPENING_WINDOW_WIDTH;
  s.window_height = K_OPENING_WINDOW_HEIGHT;
  s.interface_scale = 0;
  s.speed_level = 0;
  s.autosave_minutes = DEFAULT_AUTOSAVE_MINUTES;
  return s;
}

bool parse_settings(const char* text, size_t size, settings_type* settings, char (&reason)[SETTINGS_REASON_BYTES]) {
  // Lines are parsed into this local copy, and the caller's record receives it only at the very
  // end. A bad tenth line therefore does not leave the first nine in force.
  settings_type s = default_settings();
  bool place_seen[NUM_PLACE_FIELDS] = {};
  reason[0] = '\0';
  *settings = default_settings();
  if (size > SETTINGS_MAX_FILE_BYTES) {
    std::snprintf(reason, sizeof reason, "longer than %zu bytes", SETTINGS_MAX_FILE_BYTES);
    return false;
  }
  const char* end = text + size;
  int line_number = 1;
  for (const char* line = text; line < end; line_number++) {
    const char* line_end = static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
    if (line_end == nullptr) line_end = end;
    char what[160];
    if (static_cast<size_t>(line_end - line) > SETTINGS_MAX_LINE_BYTES) {
      std::snprintf(reason, sizeof reason, "line %d: longer than %zu bytes", line_number, SETTINGS_MAX_LINE_BYTES);
      return false;
    }
    if (!parse_line(line, line_end, &s, place_seen, what, sizeof what)) {
      std::snprintf(reason, sizeof reason, "line %d: %s", line_number, what);
      return false;
    }
    line = line_end + 1;
  }
  // Lines are counted by distinct name, in whatever order they came. A file with only window_x and
  // window_y gives 2 and is refused; 0 means no stored place and 4 a complete one.
  const int seen = static_cast<int>(std::count(place_seen, place_seen + NUM_PLACE_FIELDS, true));
  if (seen != 0 && seen != NUM_PLACE_FIELDS) {
    std::snprintf(reason, sizeof reason, "window_x, window_y, window_width and window_height go together");
    return false;
  }
  s.has_window_place = seen == NUM_PLACE_FIELDS;
  if (!s.has_window_place) {
    s.window_width = K_OPENING_WINDOW_WIDTH;
    s.window_height = K_OPENING_WINDOW_HEIGHT;
  }
  *settings = s;
  return true;
}

void format_settings(const settings_type& settings, char (&text)[SETTINGS_TEXT_BYTES]) {
  // A single value out of range replaces the whole record by the defaults instead of being
  // clamped, so what is written passes the parser's limits.
  const settings_type s = in_range(settings) ? settings : default_settings();
  // n adds up the lengths snprintf returns, which are the lengths wanted, not those stored.
  // SETTINGS_TEXT_BYTES must hold the longest text, or the remaining size computed from n would be
  // wrong.
  int n = std::snprintf(text, sizeof text,
                        "# Tidemere's window, written when it closes. One \"name = value\" a line.\n");
  // Without a place all four lines are left out, which the parser reads back as has_window_place
  // false.
  if (s.has_window_place) {
    n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n),
                       "window_x = %d\nwindow_y = %d\nwindow_width = %d\nwindow_height = %d\n", s.window_x,
                       s.window_y, s.window_width, s.window_height);
  }
  std::snprintf(text + n, sizeof text - static_cast<size_t>(n),
                "full_screen = %s\n"
                "# 0: chosen from the window's size; 1 to %d: set by hand (Ctrl+= and Ctrl+-)\n"
                "interface_scale = %d\n"
                "# 0 is x1, each step doubles, %d is max\n"
                "speed_level = %d\n"
                "# 0: never\n"
                "autosave_minutes = %d\n",
                s.full_screen ? "true" : "false", K_MAX_INTERFACE_SCALE, s.interface_scale, SPEED_LEVEL_MAX,
                s.speed_level, s.autosave_minutes);
}

bool read_settings_file(const char* path, settings_type* settings, char (&reason)[SETTINGS_REASON_BYTES]) {
  *settings = default_settings();
  reason[0] = '\0';
  struct stat status {};
  if (::stat(path, &status) != 0) {
    // A missing file returns false with an empty reason, which is how load_settings tells a first
    // run from a file it has to report.
    if (errno != ENOENT) std::snprintf(reason, sizeof reason, "%s", std::strerror(errno));
    return false;
  }
  // Tested before opening, since fopen on a named pipe could wait for a writer. stat follows
  // symbolic links, so a link to a regular file is accepted.
  if (!S_ISREG(status.st_mode)) {
    std::snprintf(reason, sizeof reason, "not a regular file");
    return false;
  }
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) {
    std::snprintf(reason, sizeof reason, "%s", std::strerror(errno));
    return false;
  }
  // Static storage is shared by every call, so two threads must not read settings at once. The
  // extra byte is the one read_whole uses to detect a file over the limit.
  static char text[SETTINGS_MAX_FILE_BYTES + 1];
  size_t size = 0;
  const bool whole = read_whole(file, text, &size);
  std::fclose(file);
  if (!whole) {
    std::snprintf(reason, sizeof reason, "unreadable or longer than %zu bytes", SETTINGS_MAX_FILE_BYTES);
    return false;
  }
  return parse_settings(text, size, settings, reason);
}

bool write_settings_file(const char* path, const settings_type& settings, char (&reason)[SETTINGS_REASON_BYTES]) {
  char text[SETTINGS_TEXT_BYTES];
  format_settings(settings, text);
  return write_file_atomically(path, reinterpret_cast<const uint8_t*>(text), std::strlen(text), reason,
                               sizeof reason);
}

void load_settings() {
  // Reset first, so each way out below that does not take the file's record leaves the defaults in
  // force.
  the_settings = default_settings();
  char path[K_FILE_LOCATION_BYTES];
  if (!K_file_location(SETTINGS_FILE_NAME, path)) return;
  char reason[SETTINGS_REASON_BYTES];
  settings_type s;
  if (read_settings_file(path, &s, reason)) {
    the_settings = s;
  } else if (reason[0] != '\0') {
    std::fprintf(stderr, "Tidemere: the settings file \"%s\" was not used (%s); the defaults are.\n", path, reason);
  }
}

const settings_type& settings_record() { return the_settings; }

// Values are not clamped one by one: one field out of range discards the caller's other changes as
// well.
void set_settings(const settings_type& settings) {
  the_settings = in_range(settings) ? settings : default_settings();
}

bool save_settings() {
  char path[K_FILE_LOCATION_BYTES];
  char reason[SETTINGS_REASON_BYTES];
  if (!K_file_location(SETTINGS_FILE_NAME, path)) {
    std::fprintf(stderr, "Tidemere: the settings were not saved: the folder's name is too long.\n");
    return false;
  }
  if (write_settings_file(path, the_settings, reason)) return true;
  std::fprintf(stderr, "Tidemere: the settings were not saved to \"%s\": %s\n", path, reason);
  return false;
}

void clamp_window_to_displays(settings_type* settings, const display_area_type* displays, int n, int min_width,
                              int min_height) {
  // With no display known the stored place is left as it is.
  if (n < 1) return;
  // The display holding the window's centre is the one it belongs to, so a window straddling two
  // goes where the larger part of its width and height lies. The sums are 64-bit because a
  // coordinate plus a size could overflow an int.
  const int64_t cx = static_cast<int64_t>(settings->window_x) + settings->window_width / 2;
  const int64_t cy = static_cast<int64_t>(settings->window_y) + settings->window_height / 2;
  // The first display is the fallback when the centre lies on none, for example after a monitor
  // was unplugged.
  const display_area_type* d = &displays[0];
  for (int i = 0; i < n; i++) {
    const display_area_type& a = displays[i];
    if (cx >= a.x && cx < static_cast<int64_t>(a.x) + a.width && cy >= a.y && cy < static_cast<int64_t>(a.y) + a.height) {
      d = &a;
      break;
    }
  }
  // The minimum wins over a display smaller than it: 640 wide with a minimum of 800 allows 800.
  // This also keeps the upper bound from falling below the lower, which std::clamp requires.
  const int most_width = std::max(d->width, min_width);
  const int most_height = std::max(d->height, min_height);
  settings->window_width = std::clamp(settings->window_width, min_width, most_width);
  settings->window_height = std::clamp(settings->window_height, min_height, most_height);
  // Computed from the size already clamped. On a display at 0 that is 1920 wide, an 800-wide
  // window at 1500 has its right-most x at 1120 and is moved there.
  const int64_t right_most = static_cast<int64_t>(d->x) + d->width - settings->window_width;
  const int64_t bottom_most = static_cast<int64_t>(d->y) + d->height - settings->window_height;
  // A window wider than the display makes right_most smaller than d->x; the max then pins the
  // window to the left edge and keeps the clamp's bounds in order.
  settings->window_x = static_cast<int>(std::clamp<int64_t>(settings->window_x, d->x, std::max<int64_t>(right_most, d->x)));
  settings->window_y = static_cast<int>(std::clamp<int64_t>(settings->window_y, d->y, std::max<int64_t>(bottom_most, d->y)));
}

void choose_first_window(settings_type* settings, const display_area_type& display, int min_width, int min_height) {
  // 70 % of the height at the opening window's proportions, narrowed to 70 % of a narrow display's width.
  int height = display.height * 7 / 10;
  // Multiplying before dividing keeps the proportion in integer arithmetic; the quotient of the
  // two constants alone would be cut to a whole number.
  int width = height * K_OPENING_WINDOW_WIDTH / K_OPENING_WINDOW_HEIGHT;
  if (width > display.width * 7 / 10) {
    width = display.width * 7 / 10;
    height = width * K_OPENING_WINDOW_HEIGHT / K_OPENING_WINDOW_WIDTH;
  }
  // Up to the next whole interface scale when that stays within 80 % of the
  // display: a 1440-pixel screen opens at scale 2 rather than just short of it.
  const int whole = (height + K_OPENING_WINDOW_HEIGHT - 1) / K_OPENING_WINDOW_HEIGHT;
  const int whole_height = whole * K_OPENING_WINDOW_HEIGHT;
  const int whole_width = whole * K_OPENING_WINDOW_WIDTH;
  // Both sides must fit, or the 70 % size stays. On a display 1440 high the first size is at most
  // 1008, and the whole-scale height may reach 1152.
  if (whole_height <= display.height * 8 / 10 && whole_width <= display.width * 8 / 10) {
    height = whole_height;
    width = whole_width;
  }
  // The minimums come last and may exceed the display. The centring below then gives a negative
  // offset, so the window overhangs both sides about equally.
  settings->window_width = std::max(width, min_width);
  settings->window_height = std::max(height, min_height);
  // The display's own origin is added: a 1000-wide window on a 1920-wide display starting at 1920
  // opens at 1920 + 460 = 2380.
  settings->window_x = display.x + (display.width - settings->window_width) / 2;
  settings->window_y = display.y + (display.height - settings->window_height) / 2;
  settings->has_window_place = true;
}
