// The info screen's text: a header ("page 3 of 26") and one of 26 pages of
// explanation, drawn inside the info panel once it has opened.
#pragma once

#include "ui/interface.h"

constexpr int HELP_PAGE_BODY_LINES = 14;  // from the first body line down to the lowest

// One page: an optional white heading and up to 14 body lines ("" is a
// paragraph break). The keyboard page has a second column.
struct help_page_type {
  const char* heading;  // nullptr: none
  const char* line[HELP_PAGE_BODY_LINES];
  const char* second_column[HELP_PAGE_BODY_LINES];  // nullptr entries: none
};

void show_help_text(const help_screen_type& screen);  // once the panel has opened

// Page 1 to number_of_help_pages(); nullptr for any other number. The page after
// NUM_HELP_PAGES lists the knobs that are not the defaults, made afresh at each call.
const help_page_type* help_page(int page);
