// Pictures of the scene without a window: snapshot draws a pool file as the
// window would (the scene, no panels) into a PNG; the movie options of new and
// run write a numbered PNG every K frames. Both draw through the controller's
// own scene drawing, which takes no random numbers, so filming a run leaves
// its pool as it would be unfilmed.
#include "batch/pictures.h"

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "app/control.h"
#include "batch/common.h"
#include "batch/safe_run.h"
#include "observe/microscope.h"
#include "render/show_pond.h"
#include "tool_outputs.h"

namespace {

// Draws the scene into PNG files, either once from a pool file or repeatedly during a run. Both
// paths call show_scene and then write the back buffer atomically, so start_up must have run and a
// pool must be in place first. For a film, check_movie_options vets the options, start_movie makes
// the folder and resets the movie's state, and film_frame is then called after each frame. A
// failed picture ends the filming but not the run.
K_png_compression png_compression(bool smallest) { return smallest ? K_PNG_SMALLEST : K_PNG_FAST; }

constexpr int LARGEST_PICTURE_SIDE = 4096;  // pixels

struct snapshot_options_type {
  std::string in;
  std::string out;
  K_window_type size = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  bool whole_pool = false;
  bool smallest_png = false;
};

// Static because the parser writes into it and the command's callback reads it after
// add_snapshot_command has returned.
snapshot_options_type snapshot_options;

// Reads the digits in [begin, end) and sets *side only on success. Five characters at most keep
// the value at 99999 or below, so it can't overflow an int. Leading zeros pass: 00500 is 500,
// while 4097 and 0 are refused.
bool parse_side(const std::string& text, size_t begin, size_t end, int* side) {
  if (begin >= end || end - begin > 5) return false;
  int value = 0;
  for (size_t i = begin; i < end; i++) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
  }
  if (value < 1 || value > LARGEST_PICTURE_SIDE) return false;
  *side = value;
  return true;
}

// The window's sparkles need a few dozen frames to come into view; a still
// picture takes them at once (from the stream's start state: the same picture every time).
void let_the_sparkles_appear() {
  for (int i = 0; i <= NUM_SPARKLES; i++) advance_sparkles();
}

int take_snapshot(const snapshot_options_type& options) {
  // Checked before start_up, so a refused output costs no work. The empty second argument is the
  // pool output: a snapshot saves no pool.
  const int refused = check_outputs(options.in, "", {options.out});
  if (refused != EXIT_DONE) return refused;
  // The fixed seed 0 keeps the picture the same from one call to the next.
  start_up(options.size, 0, nullptr);
  bool compatible_version = true;
  file_report_type report = {};
  if (!restore_pool_with_its_knobs(options.in.c_str(), &compatible_version, &report)) {
    std::fprintf(stderr, "tidemere-batch: %s is refused: %s\n", options.in.c_str(), report.reason);
    return EXIT_REFUSED;
  }
  resize_screen(options.size);
  // Must follow the restore, which brings in the view saved with the pool, and precede the
  // projection and the drawing that use it.
  set_global_view_of_microscope(options.whole_pool ? 1 : 0);
  project_microscope_view();
  let_the_sparkles_appear();
  show_scene();
  std::string reason;
  const bool written =
      write_png_atomically(options.out, K_get_back_buffer(), 1, &reason, png_compression(options.smallest_png));
  // The back buffer has been written out or given up by now, so the program can shut down before
  // the result is told.
  gexit();
  if (!written) {
    std::fprintf(stderr, "tidemere-batch: couldn't write %s: %s\n", options.out.c_str(), reason.c_str());
    return EXIT_REFUSED;
  }
  std::printf("picture:            %s (%dx%d, %s)\n", options.out.c_str(), options.size.width, options.size.height,
              options.whole_pool ? "whole pool" : "microscope view");
  return EXIT_DONE;
}

}  // namespace

bool parse_picture_size(const std::string& text, K_window_type* size) {
  // Splits at the first x: 500x520 gives the sides [0, 3) and [4, 7). An empty side, as in 500x,
  // is refused, and so is 1x2x3, whose second side holds a letter. *size changes only when both
  // sides are good.
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  K_window_type parsed = {0, 0};
  if (!parse_side(text, 0, x, &parsed.width) || !parse_side(text, x + 1, text.size(), &parsed.height)) return false;
  *size = parsed;
  return true;
}

CLI::Option* add_size_option(CLI::App* command, K_window_type* size, const std::string& help) {
  // The callback keeps the size pointer, so what it points to must outlive the parsing; the
  // callers pass fields of long-lived options.
  CLI::Option* option = command->add_option_function<std::string>(
      "--size",
      [size](const std::string& text) {
        if (!parse_picture_size(text, size)) {
          reject_arguments("--size needs WIDTHxHEIGHT in pixels, each 1 to " + std::to_string(LARGEST_PICTURE_SIDE) +
                           ", not " + text);
        }
      },
      help);
  return option->type_name("WxH");
}

CLI::Option* add_smallest_png_option(CLI::App* command, bool* smallest) {
  return command->add_flag("--smallest-png", *smallest,
                           "Packs the pictures into the smallest PNG files (a tenth to a fifth smaller), at many times the time "
                           "(by default they are packed fast; both decode to the same pixels).");
}

void add_movie_options(CLI::App* command, movie_options_type* movie) {
  add_text_option(command, "--movie", &movie->folder,
                  "Writes a picture of the scene every --movie-every frames into this folder "
                  "(made if missing) as frame_000001.png, frame_000002.png, ...")
      ->type_name("DIR");
  add_count_option(command, "--movie-every", &movie->every, &movie->every_given,
                   "Frames between two pictures of --movie (1 or more).")
      ->type_name("K");
  add_size_option(command, &movie->size,
                  "The drawing area the run is shown in, and so the pictures' size (default 500x520, "
                  "the program's window); the saved view keeps its shape.");
  add_smallest_png_option(command, &movie->smallest_png);
}

// film_frame takes the frame modulo every, so a film with a zero or missing period has to be
// turned away here. --size is not tied to --movie, since the run uses it for its window either
// way.
void check_movie_options(const movie_options_type& movie) {
  if (movie.folder.empty() && movie.every_given) reject_arguments("--movie-every belongs to --movie DIR");
  if (!movie.folder.empty() && !movie.every_given) reject_arguments("--movie needs --movie-every K");
  if (movie.every_given && movie.every == 0) reject_arguments("--movie-every needs 1 or more frames");
  if (movie.folder.empty() && movie.smallest_png) reject_arguments("--smallest-png belongs to --movie DIR");
}

bool start_movie(const movie_options_type& options, movie_type* movie) {
  movie->options = options;
  movie->pictures_written = 0;
  movie->failed = false;
  // No film is a success: nothing is made, and film_frame returns early on the empty folder.
  if (options.folder.empty()) return true;
  std::error_code error;
  std::filesystem::create_directories(options.folder, error);
  // The second test runs only when the first found no error, and catches a path that exists but is
  // no folder.
  if (error || !std::filesystem::is_directory(options.folder, error)) {
    std::fprintf(stderr, "tidemere-batch: can't make the folder %s: %s\n", options.folder.c_str(),
                 error ? error.message().c_str() : "a file of that name is in the way");
    return false;
  }
  return true;
}

bool film_frame(movie_type* movie, uint32_t frame) {
  const movie_options_type& options = movie->options;
  // The empty folder is tested first because every is 0 without a film, and the modulo would
  // divide by zero. With every at 10, frames 10 and 20 give pictures 1 and 2. After a failure this
  // returns true, so the failure is reported once.
  if (options.folder.empty() || movie->failed || frame % options.every != 0) return true;
  const uint32_t number = movie->pictures_written + 1;
  const std::string name = options.folder + "/" + movie_picture_name(number);
  show_scene();
  std::string reason;
  if (!write_png_atomically(name, K_get_back_buffer(), 1, &reason, png_compression(options.smallest_png))) {
    std::fprintf(stderr, "tidemere-batch: couldn't write %s: %s; filming stops here\n", name.c_str(), reason.c_str());
    movie->failed = true;
    return false;
  }
  // Counted only after the write succeeded, so the total matches the files and the numbers have no
  // gaps.
  movie->pictures_written = number;
  return true;
}

std::string movie_picture_name(uint32_t number) {
  char name[32];
  // Six digits are a minimum: 1234567 gives frame_1234567.png. The longest number has ten digits
  // and makes 20 characters, which fit the buffer.
  std::snprintf(name, sizeof name, "frame_%06" PRIu32 ".png", number);
  return name;
}

void add_snapshot_command(CLI::App* app) {
  CLI::App* command = app->add_subcommand(
      "snapshot", "Draws a pool file as the window would (the scene, without panels) into a PNG picture.");
  add_text_option(command, "--in", &snapshot_options.in, "The pool file to draw.")->required();
  add_text_option(command, "--out", &snapshot_options.out, "The PNG file to write.")->required();
  add_size_option(command, &snapshot_options.size, "The picture's size in pixels (default 500x520, the program's window).");
  add_smallest_png_option(command, &snapshot_options.smallest_png);
  command
      ->add_option_function<std::string>(
          "--view",
          [](const std::string& view) {
            if (view == "whole") {
              snapshot_options.whole_pool = true;
            } else if (view == "microscope") {
              snapshot_options.whole_pool = false;
            } else {
              reject_arguments("--view must be whole or microscope, not " + view);
            }
          },
          "microscope (the default): the view saved with the pool; whole: the whole pool.")
      ->type_name("VIEW");
  command->callback([] { choose_command([] { return take_snapshot(snapshot_options); }); });
}
