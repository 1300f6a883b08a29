// Pictures of the scene without a window: the snapshot command, and the films
// that new and run make with --movie.
#pragma once

#include <CLI/CLI.hpp>

#include <cstdint>
#include <string>

#include "app/control.h"
#include "kit/K_graphics_library.h"

void add_snapshot_command(CLI::App* app);

bool parse_picture_size(const std::string& text, K_window_type* size);  // "WxH", each 1 to 4096
CLI::Option* add_size_option(CLI::App* command, K_window_type* size, const std::string& help);
// Pictures are packed fast unless --smallest-png asks for the smallest files.
CLI::Option* add_smallest_png_option(CLI::App* command, bool* smallest);

// Filming a run: a picture of the scene every `every` frames into `folder`.
struct movie_options_type {
  std::string folder;  // empty: no film
  uint32_t every = 0;
  bool every_given = false;
  K_window_type size = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};  // the drawing area the run is shown in
  bool smallest_png = false;  // the smallest files instead of the fast ones
};
struct movie_type {
  movie_options_type options;
  uint32_t pictures_written;
  bool failed;  // a picture could not be written; filming stopped there
};
// --movie, --movie-every, --size, --smallest-png
void add_movie_options(CLI::App* command, movie_options_type* movie);
void check_movie_options(const movie_options_type& movie);             // rejects half-given options
bool start_movie(const movie_options_type& options, movie_type* movie);  // makes the folder; false, said why
// After frame `frame` of the run: a picture when it is due. False when it could not be written.
bool film_frame(movie_type* movie, uint32_t frame);
std::string movie_picture_name(uint32_t number);  // frame_000001.png for 1
