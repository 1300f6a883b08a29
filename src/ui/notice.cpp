// The notice: one record, replaced whole by each post. A notice shows from
// its posting for its duration of the caller's clock; text too wide for the
// window is cut at the right edge rather than wrapped.
#include "ui/notice.h"

#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"

namespace {

constexpr int MARGIN = 4;        // pixels between the strip's edge and the text
constexpr int STRIP_HEIGHT = 16; // pixels, as the status line
constexpr int TEXT_BASELINE = 4;

notice_type notice = {};  // reset by initialize_notice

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
  pushmatrix();
  ortho2(0.0, width, 0.0, height);  // window pixels, origin bottom left
  color(PALETTE_GREY_31);
  rectf(0, bottom, MARGIN + K_string_width(notice.text) + MARGIN, bottom + STRIP_HEIGHT - 1);
  color(notice.warning ? PALETTE_YELLOW : PALETTE_WHITE);
  cmov2(MARGIN, bottom + TEXT_BASELINE);
  charstr(notice.text);
  popmatrix();
}
