// A one-line notice over the water for a moment ("Picture saved as ...", an
// autosave that failed), drawn in window pixels just above the status line.
// The caller passes the clock, so the notice module keeps no time of its own.
#pragma once

#include <cstddef>
#include <cstdint>

constexpr size_t NOTICE_BYTES = 200;
constexpr uint32_t NOTICE_MILLISECONDS = 4000;          // how long an ordinary notice shows
constexpr uint32_t WARNING_NOTICE_MILLISECONDS = 10000;  // a warning stays longer

struct notice_type {
  char text[NOTICE_BYTES];  // "" when none was ever posted
  bool warning;             // drawn in yellow
  uint32_t posted;          // clock reading, milliseconds
  uint32_t duration;        // milliseconds
};

void initialize_notice();  // no notice
const notice_type& notice_record();
// Replaces any notice; `now` is the clock reading it is shown from.
void post_notice(const char* text, bool warning, uint32_t now);
// Whether the notice is still to be shown at `now` (the clock may wrap).
bool notice_showing(uint32_t now);
// Draws the notice at `now`, if it is showing, into the back buffer at the
// current window size; `bottom` is the pixel row it stands on (above the status line when that is shown).
void show_notice(uint32_t now, int bottom);
