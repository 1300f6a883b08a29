// F12's picture of the whole window (the scene, the panels, the graphs and the
// status line, as last drawn) as a numbered PNG in the host's folder:
// "tidemere_001.png", "tidemere_002.png", ... one past the highest number
// already there, so no picture is ever written over. The file appears whole
// or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "kit/K_graphics_library.h"

constexpr int PICTURE_NUMBER_MAX = 99999;
constexpr size_t PICTURE_NAME_BYTES = 32;
constexpr size_t PICTURE_REASON_BYTES = 320;

struct picture_outcome_type {
  bool saved;
  char name[PICTURE_NAME_BYTES];      // the file's name in the folder, when saved
  char reason[PICTURE_REASON_BYTES];  // why not, when not saved
};

// The number of a picture's file name ("tidemere_012.png" is 12), 0 for any other name.
int picture_number_of(const char* name);
// The name a picture numbered n gets: at least three digits.
void picture_name(int n, char (&name)[PICTURE_NAME_BYTES]);
// Writes the image as the next numbered picture in the host's folder.
picture_outcome_type save_numbered_picture(const K_back_buffer_type& image);
// F12: the back buffer as the next picture; a notice on screen says where it
// went, or why it did not, from the clock reading `now`.
void save_window_picture(uint32_t now);
