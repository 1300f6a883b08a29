// The notice over the water: how long it shows (on a clock that may wrap),
// and its strips at the window's bottom, one per line, a long text broken
// at spaces on a narrow window and left whole on a wide one.
#include "ui/notice.h"

#include <gtest/gtest.h>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"

namespace {

TEST(Notice, ShowsForItsDurationOfTheCallersClock) {
  struct showing_case {
    const char* what;
    bool warning;
    uint32_t posted;
    uint32_t now;
    bool showing;
  };
  const showing_case cases[] = {
      {"when posted", false, 1000, 1000, true},
      {"a moment later", false, 1000, 1000 + NOTICE_MILLISECONDS - 1, true},
      {"once its time is over", false, 1000, 1000 + NOTICE_MILLISECONDS, false},
      {"a warning stays longer", true, 1000, 1000 + NOTICE_MILLISECONDS, true},
      {"but not for ever", true, 1000, 1000 + WARNING_NOTICE_MILLISECONDS, false},
      {"across the clock's wrap", false, 0xFFFFFF00u, 0x100u, true},
  };
  for (const showing_case& c : cases) {
    SCOPED_TRACE(c.what);
    initialize_notice();
    EXPECT_FALSE(notice_showing(c.now));
    post_notice("Picture saved as tidemere_001.png", c.warning, c.posted);
    EXPECT_EQ(notice_showing(c.now), c.showing);
  }
}

// Runs of rows (from the top) whose leftmost pixel is not the water: one per strip.
int strips_at_left_edge() {
  const K_back_buffer_type b = K_get_back_buffer();
  int strips = 0;
  bool in_strip = false;
  for (int y = 0; y < b.height; y++) {
    const bool dark = b.pixels[y * (b.pitch / 2)] != b.pixels[0];
    if (dark && !in_strip) strips++;
    in_strip = dark;
  }
  return strips;
}

TEST(Notice, ALongNoticeTakesAStripPerLine) {
  struct strip_case {
    int width;
    const char* text;
    int strips;
  };
  const char* long_text = "Autosave to autosave_2.tdm failed: writing failed: No space left on device";
  const strip_case cases[] = {{500, "Picture saved as tidemere_001.png", 1},
                              {500, long_text, 2},
                              {960, long_text, 1},
                              {200, long_text, 3}};  // cut after the third line
  for (const strip_case& c : cases) {
    SCOPED_TRACE(c.width);
    initialize_K_graphics_library();
    ginit({c.width, 300});
    color(PALETTE_WATER);
    clear();
    initialize_notice();
    post_notice(c.text, true, 0);
    show_notice(10, 16);
    EXPECT_EQ(strips_at_left_edge(), c.strips);
    // The strip stands on the given row: the 16 rows under it are water.
    const K_back_buffer_type b = K_get_back_buffer();
    for (int y = b.height - 16; y < b.height; y++) EXPECT_EQ(b.pixels[y * (b.pitch / 2)], b.pixels[0]) << y;
    initialize_K_graphics_library();
  }
}

}  // namespace
