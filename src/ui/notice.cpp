// The notice: one record, replaced whole by each post. A notice shows from
// its posting for its duration of the caller's clock; text too wide for the
// window is broken at spaces into up to three lines, each on its own strip.
#include "ui/notice.h"

#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"

namespace {

constexpr int MARGIN = 4;         // pixels between the strip's edge and the text
constexpr int STRIP_HEIGHT = 16;  // pixels, as the status line
constexpr int TEXT_BASELINE = 4;
constexpr int MAX_LINES = 3;      // a longer notice is cut after the third line

notice_type notice = {};  // reset by initialize_notice

// The notice in lines that fit `room` pixels, broken at spaces (a word wider
// than the room is cut), at most MAX_LINES; *count lines, each nul-terminated.
void wrap(int room, char (&lines)[MAX_LINES][NOTICE_BYTES], int* count) {
  *count = 0;
  const char* rest = notice.text;
  while (*rest != '\0' && *count < MAX_LINES) {
    char* line = lines[*count];
    size_t fitting = 0;  // characters of rest that fit, ending before a space or at the end
    for (size_t end = 0;; end++) {
      if (rest[end] != ' ' && rest[end] != '\0') continue;
      std::snprintf(line, NOTICE_BYTES, "%.*s", static_cast<int>(end), rest);
      if (fitting > 0 && K_string_width(line) > room) break;
      fitting = end;
      if (rest[end] == '\0') break;
    }
    std::snprintf(line, NOTICE_BYTES, "%.*s", static_cast<int>(fitting), rest);
    *count += 1;
    rest += fitting;
    while (*rest == ' ') rest++;
  }
}

}  // namespace

void initialize_notice() { notice = {}; }

const notice_type& notice_record() { return notice; }

void post_notice(const char* text, bool warning, uint32_t now) {
  std::snprintf(notice.text, sizeof notice.text, "%s", text != nullptr ? text : "");
  notice.warning = warning;
  notice.posted = now;
  notice.duration = warning ? WARNING_NOTICE_MILLISECONDS : NOTICE_MILLISECONDS;
}

bool notice_showing(uint32_t now) { return notice.text[0] != '\0' && now - notice.posted < notice.duration; }

void show_notice(uint32_t now, int bottom) {
  if (!notice_showing(now)) return;
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  if (width <= 0 || height <= 0) return;
  char lines[MAX_LINES][NOTICE_BYTES];
  int count = 0;
  wrap(width - 2 * MARGIN, lines, &count);
  pushmatrix();
  // Window pixels, origin bottom left: the drawing library scales x by the
  // window's height too, so both ranges are the height.
  ortho2(0.0, height, 0.0, height);
  for (int i = 0; i < count; i++) {  // the last line lowest
    const int line_bottom = bottom + STRIP_HEIGHT * (count - 1 - i);
    color(PALETTE_GREY_31);
    rectf(0, line_bottom, MARGIN + K_string_width(lines[i]) + MARGIN, line_bottom + STRIP_HEIGHT - 1);
    color(notice.warning ? PALETTE_YELLOW : PALETTE_WHITE);
    cmov2(MARGIN, line_bottom + TEXT_BASELINE);
    charstr(lines[i]);
  }
  popmatrix();
}
