// The program's icon, drawn by the program: a grown swimbot of the designed
// "froggy" kind swimming in the pool's water, seen through the microscope at
// its closest, as a square PNG of each size asked for.
//   tidemere-icon FOLDER [SIDE...]   (sides 16 to 512, default 48 128 256: FOLDER/tidemere-SIDE.png)
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/control.h"
#include "kit/K_graphics_library.h"
#include "kit/K_png.h"
#include "observe/microscope.h"
#include "sim/swimmers.h"
#include "tool_arguments.h"

namespace {

constexpr char USAGE[] =
    "Usage: tidemere-icon FOLDER [SIDE...]\n"
    "Draws the program's icon, a swimbot in the water, as FOLDER/tidemere-SIDE.png for each side\n"
    "in pixels (16 to 512; default 48 128 256).\n";
constexpr uint32_t SEED = 7;
constexpr int GROWING_FRAMES = 400;  // past the newborn's white period, swimming
constexpr float VIEW_SIZE = 150.0f;  // pool units across the icon, closer than the window goes
constexpr int DRAWN_SIDE = 512;      // pixels the swimbot is drawn at before it is averaged down

// The living swimbot longest in body, which fills the icon best.
int largest_swimbot() {
  int best = -1;
  float best_length = 0.0f;
  swimmer_type record;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    if (!get_swimmer_alive(s)) continue;
    get_swimmer_data(s, &record);
    if (record.sum_lengths > best_length) {
      best = s;
      best_length = record.sum_lengths;
    }
  }
  return best;
}

// The middle of the box around the body's parts.
vector_2D_type middle_of_body(const swimmer_type& record) {
  vector_2D_type low = record.part[1].end;
  vector_2D_type high = low;
  for (int p = 0; p <= record.num_parts; p++) {
    low.x = std::min(low.x, record.part[p].end.x);
    low.y = std::min(low.y, record.part[p].end.y);
    high.x = std::max(high.x, record.part[p].end.x);
    high.y = std::max(high.y, record.part[p].end.y);
  }
  return {(low.x + high.x) * 0.5f, (low.y + high.y) * 0.5f};
}

// The drawing at a large side, averaged down to the small ones, so every icon
// shows the same swimbot in the same pose with the closest view's detail.
void shrink(const K_back_buffer_type& large, int side, std::vector<uint16_t>* small) {
  small->assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
  for (int y = 0; y < side; y++) {
    for (int x = 0; x < side; x++) {
      const int x0 = x * large.width / side, x1 = (x + 1) * large.width / side;
      const int y0 = y * large.height / side, y1 = (y + 1) * large.height / side;
      int sum[3] = {0, 0, 0};
      int count = 0;
      for (int v = y0; v < y1; v++) {
        const uint16_t* row = large.pixels + static_cast<ptrdiff_t>(v) * large.pitch / 2;
        for (int u = x0; u < x1; u++, count++) {
          sum[0] += (row[u] >> 10) & 31;
          sum[1] += (row[u] >> 5) & 31;
          sum[2] += row[u] & 31;
        }
      }
      const auto mean = [count](int total) { return static_cast<uint16_t>((total + count / 2) / count); };
      (*small)[static_cast<size_t>(y * side + x)] =
          static_cast<uint16_t>(mean(sum[0]) << 10 | mean(sum[1]) << 5 | mean(sum[2]));
    }
  }
}

// Draws the icon into the back buffer at DRAWN_SIDE.
bool draw_large_icon() {
  const K_window_type window = {DRAWN_SIDE, DRAWN_SIDE};
  start_up(window, SEED, nullptr);
  start_new_pool(SWIMMER_INITIALIZATION_FROGGY);
  resize_screen(window);
  for (int f = 0; f < GROWING_FRAMES; f++) compute();
  const int s = largest_swimbot();
  if (s < 0) return false;
  swimmer_type record;
  get_swimmer_data(s, &record);
  // The view held still on the swimbot's middle, nothing else drawn on it.
  microscope_type view;
  get_microscope_data_for_saving_file(&view);
  view.autotracking_style = MicroscopeAutotrackingStyleNull;
  view.size = VIEW_SIZE;
  view.center = middle_of_body(record);
  view.velocity = {0.0f, 0.0f};
  view.zoom_velocity = 0.0f;
  view.left = view.center.x - VIEW_SIZE * 0.5f;
  view.right = view.center.x + VIEW_SIZE * 0.5f;
  view.bottom = view.center.y - VIEW_SIZE * 0.5f;
  view.top = view.center.y + VIEW_SIZE * 0.5f;
  set_microscope_data(view);
  select_swimmer(-1);
  project_microscope_view();
  show_scene();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  if (!tool_arguments_are_usable(argc, argv, "tidemere-icon", USAGE, &exit_code)) return exit_code;
  if (argc < 2) {
    std::fputs(USAGE, stderr);
    return 2;
  }
  std::vector<int> sides;
  for (int i = 2; i < argc; i++) {
    char* end = nullptr;
    const long side = std::strtol(argv[i], &end, 10);
    if (*end != '\0' || side < 16 || side > DRAWN_SIDE) {
      std::fprintf(stderr, "tidemere-icon: %s is not a side of 16 to 512 pixels\n%s", argv[i], USAGE);
      return 2;
    }
    sides.push_back(static_cast<int>(side));
  }
  if (sides.empty()) sides = {48, 128, 256};
  if (!draw_large_icon()) {
    std::fputs("tidemere-icon: no swimbot lived to be drawn\n", stderr);
    return 1;
  }
  std::vector<uint16_t> pixels;
  for (int side : sides) {
    const std::string name = std::string(argv[1]) + "/tidemere-" + std::to_string(side) + ".png";
    shrink(K_get_back_buffer(), side, &pixels);
    const K_back_buffer_type icon = {pixels.data(), side, side, side * 2};
    if (!K_write_png_file(name.c_str(), icon, 1)) {
      std::fprintf(stderr, "tidemere-icon: could not write %s\n", name.c_str());
      return 1;
    }
  }
  return 0;
}
