// Renders every interface panel in each of its states, the title and all the
// info pages to PNG files, at the program's starting window size, a wide one
// and two of today's screens (each at the interface scale its size chooses),
// with the status line over the closed window and over the pool panel, for
// looking at them.
//   tidemere-interface-sheet [OUTPUT_DIRECTORY]
// Writes OUTPUT_DIRECTORY/<width>x<height>_<picture>.png (default directory ".").
#include <sys/stat.h>

#include <cstdio>
#include <limits>
#include <string>

#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_randomizer.h"
#include "observe/phylogeny.h"
#include "observe/trait_series.h"
#include "render/show_swimmers.h"
#include "sim/food.h"
#include "sim/genetics.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmer_brain.h"
#include "sim/swimmer_table.h"
#include "sim/swimmers.h"
#include "tool_arguments.h"
#include "tool_outputs.h"
#include "ui/evolution_panel.h"
#include "ui/interface.h"
#include "ui/interface_scale.h"
#include "ui/notice.h"
#include "ui/show_interface.h"
#include "ui/status_line.h"
#include "ui/trait_charts.h"

namespace {

constexpr int WATER = 27;
constexpr int FRAMES_TO_OPEN = 7;

using switch_type = void (*)(int);

struct sheet_type {
  const char* directory;
  K_window_type window;
  int written;
  int failed;
};

void open_fully(switch_type screen_switch) {
  screen_switch(1);
  for (int i = 0; i < FRAMES_TO_OPEN; i++) compute_interface();
}

void start(const sheet_type& sheet) {
  initialize_K_graphics_library();
  ginit(sheet.window);
  initialize_interface();
  initialize_interface_scale();
  apply_interface_scale();
  set_attraction_criterion(NORMAL_ATTRACTION);
}

// Every screen closed, as the controller does before it opens one; only the tabs stay.
void close_everything() {
  switch_off_all_interface_screens();
  switch_title(0);
}

// The status line as a running pool shows it, with the seed in its details.
constexpr status_line_facts_type STATUS_FACTS = {123456, 4, 0, false, 187, 1, 3141592653u, false};

void write_back_buffer(sheet_type* sheet, const char* picture) {
  char name[512];
  std::snprintf(name, sizeof name, "%s/%dx%d_%s.png", sheet->directory, sheet->window.width, sheet->window.height,
                picture);
  std::string reason;
  if (write_png_atomically(name, K_get_back_buffer(), 1, &reason)) {
    sheet->written += 1;
  } else {
    std::fprintf(stderr, "tidemere-interface-sheet: cannot write %s: %s\n", name, reason.c_str());
    sheet->failed += 1;
  }
}

// The evolution panel and a notice, when they are open, show over the panels as
// the window draws them.
void write(sheet_type* sheet, const char* picture) {
  color(WATER);
  clear();
  show_interface();
  show_evolution_panel();
  show_notice(0, STATUS_LINE_HEIGHT * K_interface_scale());
  write_back_buffer(sheet, picture);
}

// The last picture again with the status line over it. The panels are not
// drawn a second time: their waving letters would move on for the pictures
// that follow.
void write_with_status_line(sheet_type* sheet, const char* picture) {
  show_status_line(STATUS_FACTS);
  write_back_buffer(sheet, picture);
}

// Cursor at the centre of a button, in window pixels.
void point_at_button(const K_window_type& window, int b, int mouse_status) {
  const vector_2D_type c = K_button_center(static_cast<uint16_t>(b));
  const int x = static_cast<int>(c.x * window.width);
  const int y = static_cast<int>((1.0f - c.y) * window.height);
  compute_button_states(x, y, mouse_status);
}

swimmer_type selected_swimmer(float energy, int food_bits, int as_pursuer, int as_pursued, int state) {
  static swimmer_type s;  // large: not on the stack
  s = {};
  s.alive = true;
  s.energy = energy;
  s.num_food_bits_eaten = food_bits;
  s.num_offspring_as_pursuer = as_pursuer;
  s.num_offspring_as_pursued = as_pursued;
  s.brain.state = static_cast<swimmer_brain_state>(state);
  return s;
}

void render_sheet(sheet_type* sheet) {
  const K_window_type& window = sheet->window;
  start(*sheet);
  initialize_notice();

  // The window as it starts: the title over the tabs and the cluster.
  switch_title(1);
  write(sheet, "title");
  switch_title(0);
  write(sheet, "closed");
  write_with_status_line(sheet, "closed_status_line");
  point_at_button(window, BUTTON_MICROSCOPE_UP, 0);
  point_at_button(window, BUTTON_POOL_TAB, 0);
  write(sheet, "hover_pool_tab");
  point_at_button(window, BUTTON_MICROSCOPE_UP, 2);
  write(sheet, "pressed_up_arrow");
  point_at_button(window, BUTTON_MICROSCOPE_IN, 2);
  write(sheet, "pressed_zoom_in");
  compute_button_states(-1, -1, 0);

  // A panel halfway through its opening: only the frame, growing out of its tab.
  close_everything();
  switch_file_screen(1);
  for (int i = 0; i < 3; i++) compute_interface();
  write(sheet, "file_opening");

  close_everything();
  open_fully(switch_file_screen);
  write(sheet, "file");
  write_with_status_line(sheet, "file_status_line");
  set_interface_file_IO_action(FileActionSave, 2);
  write(sheet, "file_save_slot_2");
  set_interface_file_IO_action(FileActionLoad, 3);
  write(sheet, "file_load_slot_3");
  struct status_picture_type {
    FileStatus status;
    const char* picture;
  };
  const status_picture_type pool_statuses[] = {{FileStatusCantFindFile, "file_status_cant_find"},
                                               {FileStatusWrongVersion, "file_status_wrong_version"},
                                               {FileStatusDamagedFile, "file_status_damaged"},
                                               {FileStatusCantSave, "file_status_cant_save"},
                                               {FileStatusNothingChosen, "file_status_nothing_chosen"}};
  for (const status_picture_type& p : pool_statuses) {
    set_interface_pool_file_status(p.status);
    write(sheet, p.picture);
  }
  // The load column as the program shows it: what each slot's file holds.
  const pool_slot_type slots[NUM_FILE_SLOTS] = {
      {PoolSlotHoldsPool, 52340, 87}, {PoolSlotEmpty, 0, 0}, {PoolSlotDamaged, 0, 0}, {PoolSlotOtherVersion, 0, 0}};
  for (int i = 0; i < NUM_FILE_SLOTS; i++) set_interface_pool_slot(i + 1, slots[i]);
  set_interface_pool_file_status(FileStatusSaved);
  write(sheet, "file_slots_saved");
  set_interface_pool_slot(2, {PoolSlotHoldsPool, 4294967295u, 1000});
  set_interface_pool_slot(4, {PoolSlotHoldsPool, 7, 0});
  set_interface_file_IO_action(FileActionLoad, 1);
  write(sheet, "file_slots_load_slot_1_largest");
  for (int i = 0; i < NUM_FILE_SLOTS; i++) set_interface_pool_slot(i + 1, {PoolSlotUnknown, 0, 0});

  // Notices over the window, above where the status line is.
  close_everything();
  post_notice("Picture saved as tidemere_001.png", false, 0);
  write(sheet, "notice");
  post_notice("Autosave to autosave_2.tdm failed: writing failed: No space left on device", true, 0);
  write(sheet, "notice_warning");
  initialize_notice();

  close_everything();
  set_swimmer_file_mode_to_save();
  open_fully(switch_swimmer_file_screen);
  write(sheet, "swimbot_file_save");
  set_interface_swimmer_file_IO_action(FileActionSave, 4);
  write(sheet, "swimbot_file_save_slot_4");
  close_everything();
  set_swimmer_file_mode_to_load();
  open_fully(switch_swimmer_file_screen);
  set_interface_swimmer_file_IO_action(FileActionLoad, 1);
  write(sheet, "swimbot_file_load_slot_1");
  const status_picture_type swimbot_statuses[] = {{FileStatusCantFindFile, "swimbot_file_status_cant_find"},
                                                  {FileStatusDamagedFile, "swimbot_file_status_damaged"},
                                                  {FileStatusCantSave, "swimbot_file_status_cant_save"}};
  for (const status_picture_type& p : swimbot_statuses) {
    set_interface_swimmer_file_status(p.status);
    write(sheet, p.picture);
  }

  close_everything();
  open_fully(switch_view_screen);
  point_at_button(window, BUTTON_MUTUAL_LOVE, 0);
  write(sheet, "view");
  compute_button_states(-1, -1, 0);
  // A mini-drama that finds nothing closes the view screen and tells so.
  switch_view_screen(0);
  switch_microscope_screen(1);
  open_fully(switch_message_screen);
  write(sheet, "message");

  struct criterion_picture_type {
    Attraction_criterion criterion;
    const char* picture;
  };
  const criterion_picture_type criteria[] = {{NORMAL_ATTRACTION, "mate_normal"},
                                             {BIG_ATTRACTION, "mate_big"},
                                             {CROOKED_ATTRACTION, "mate_crooked"},
                                             {NO_ATTRACTION, "mate_no_attraction"}};
  for (const criterion_picture_type& c : criteria) {
    close_everything();
    set_attraction_criterion(c.criterion);
    open_fully(switch_mate_screen);
    write(sheet, c.picture);
  }
  set_attraction_criterion(NORMAL_ATTRACTION);

  close_everything();
  open_fully(switch_stats_screen);
  write(sheet, "graph_frame");

  close_everything();
  switch_microscope_screen(1);
  open_fully(switch_swimbot_screen);
  setSwimmerInfoForInterface(-1, selected_swimmer(0, 0, 0, 0, 0));
  write(sheet, "swimbot_none_selected");
  setSwimmerInfoForInterface(7, selected_swimmer(123.456f, 12, 3, 4, PURSUING_MATE));
  write(sheet, "swimbot_selected");
  setSwimmerInfoForInterface(7, selected_swimmer(34999.99f, 999, 500, 499, FLEEING_FEARED_SWIMBOT));
  write(sheet, "swimbot_selected_large");
  const int most = std::numeric_limits<int>::max();
  setSwimmerInfoForInterface(7, selected_swimmer(std::numeric_limits<float>::max(), most, most, most, 99));
  write(sheet, "swimbot_selected_largest");
  setSwimmerInfoForInterface(7, selected_swimmer(-std::numeric_limits<float>::max(), std::numeric_limits<int>::min(),
                                                 std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                                                 NULL_BRAIN_STATE));
  write(sheet, "swimbot_selected_most_negative");

  close_everything();
  open_fully(switch_help_screen);
  for (int page = 1; page <= NUM_HELP_PAGES; page++) {
    char picture[32];
    std::snprintf(picture, sizeof picture, "info_page_%02d", page);
    write(sheet, picture);
    forward_help_screen();
  }
  // With knobs other than the defaults a page after the last lists them.
  parameters_type knobs;
  knobs.total_energy = 1000000.0;
  knobs.mutation_chance = 0.05;
  knobs.food_budding_period = 7;
  knobs.attraction_criterion = OPPOSITE_COLOR_ATTRACTION;
  install_parameters(knobs);
  forward_help_screen();
  write(sheet, "info_page_custom_parameters");
  install_parameters({});
}

// A small pool whose ancestry is made here, through the simulation's own mating: sixteen founders
// of random genomes, then rounds of 50 frames in which pairs mate and the oldest die, so that
// lineages split, sweep and die out. Returns a swimbot of the last generations.
int grow_family_pool() {
  K_reset_randomizer();
  initialize_pond();
  initialize_food_pond_world();
  clear_food();
  initialize_swimmer_pond_world();
  clear_swimmers();
  initialize_all_swimmer_graphics();
  for (int i = 0; i < 16; i++) {
    dna_type dna;
    randomize_genes(&dna);
    int s = -1;
    a_swimmer_is_born_from_genome(&s, dna, {1000.0f + 40.0f * static_cast<float>(i % 4),
                                            1000.0f + 40.0f * static_cast<float>(i / 4)});
  }
  initialize_phylogeny();
  initialize_pool_trait_series();
  const bool tracking = phylogeny_tracking();
  if (!tracking) start_phylogeny_tracking();
  start_phylogeny_from_living_swimbots(0);
  follow_trait_series(&pool_trait_series(), 0);
  int newest = -1;
  for (uint32_t time = 50; time <= 6000; time += 50) {
    // Two matings a round between living swimbots picked from the stream; the first lineages mate more.
    for (int m = 0; m < 2; m++) {
      const int pursuer = K_random_integer() % 24;
      const int pursued = K_random_integer() % 40;
      if (!get_swimmer_alive(pursuer) || !get_swimmer_alive(pursued) || pursuer == pursued) continue;
      swimmer_at(pursuer).brain.chosen_mate = pursued;
      const int child = reincarnate_dead_swimmer();
      try_to_mate(pursuer);
      if (child != -1 && get_swimmer_alive(child)) newest = child;
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) {
      if (!get_swimmer_alive(s)) continue;
      swimmer_at(s).age += 50;
      if (swimmer_at(s).age > 2500 && get_number_of_swimmers() > 12) kill_swimmer(s);
    }
    for (int s = 0; s < MAX_SWIMMERS; s++) {
      if (!get_swimmer_alive(s)) continue;
      compute_anatomy(s);  // newborns laid out, as their first frame does
      if (swimmer_at(s).energy < 40.0f) swimmer_at(s).energy = 40.0f;  // fed: drawn in colour, not starving grey
    }
    update_phylogeny(time);
    follow_trait_series(&pool_trait_series(), time);
  }
  if (!tracking) stop_phylogeny_tracking();
  // The selection: past its newborn white, with a living parent if any has one, of the latest generation.
  int selected = newest != -1 && get_swimmer_alive(newest) ? newest : -1;
  int64_t best = -1;
  for (int s = 0; s < MAX_SWIMMERS; s++) {
    const int node = phylogeny_node_of_slot(s);
    if (node == -1 || swimmer_record(s).age < 600) continue;
    const phylogeny_node_type& n = phylogeny_node(node);
    const bool parent_lives = (n.parent != -1 && phylogeny_node(n.parent).alive) ||
                              (n.other_parent != -1 && phylogeny_node(n.other_parent).alive);
    const int64_t score = (parent_lives ? 1000000 : 0) + n.generation;
    if (score <= best) continue;
    best = score;
    selected = s;
  }
  return selected;
}

// The evolution panel's views over the family pool.
void render_evolution_sheet(sheet_type* sheet) {
  start(*sheet);
  const int selected = grow_family_pool();
  initialize_evolution_panel();
  close_everything();
  set_evolution_panel_context(swimmer_handle_of(-1), 6000);
  open_evolution_panel(EvolutionInspector);
  write(sheet, "evolution_inspector_none_selected");
  set_evolution_panel_context(swimmer_handle_of(selected), 6000);
  write(sheet, "evolution_inspector");
  open_evolution_panel(EvolutionFamilyTree);
  write(sheet, "evolution_family_tree");
  open_evolution_panel(EvolutionPhylogeny);
  write(sheet, "evolution_phylogeny");
  open_evolution_panel(EvolutionTraits);
  for (int chart = 0; chart < NUM_TRAIT_CHARTS; chart++) {
    choose_trait_chart(chart);
    char picture[64];
    std::snprintf(picture, sizeof picture, "evolution_traits_%s", trait_chart_label(chart));
    write(sheet, picture);
  }
  close_evolution_panel();
}

const char PROGRAM[] = "tidemere-interface-sheet";
const char USAGE[] =
    "Usage: tidemere-interface-sheet [FOLDER]\n"
    "Draws the interface's panels, screens and info pages at four window sizes, and the\n"
    "evolution panel's views over a small pool grown here, into\n"
    "PNG files in FOLDER (the current folder by default).\n";

}  // namespace

int main(int argc, char** argv) {
  int exit_code = 0;
  if (!tool_arguments_are_usable(argc, argv, PROGRAM, USAGE, &exit_code)) return exit_code;
  const char* directory = argc > 1 ? argv[1] : ".";
  struct stat folder {};
  if (::stat(directory, &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    std::fprintf(stderr, "%s: %s is not a folder\n", PROGRAM, directory);
    return 1;
  }
  const K_window_type windows[] = {{500, 520}, {960, 520}, {1280, 800}, {2560, 1440}};
  int written = 0;
  int failed = 0;
  for (const K_window_type& window : windows) {
    sheet_type sheet{directory, window, 0, 0};
    K_reset_randomizer();
    render_sheet(&sheet);
    render_evolution_sheet(&sheet);
    written += sheet.written;
    failed += sheet.failed;
  }
  // The evolution panel also on a large window.
  sheet_type large{directory, {1600, 1000}, 0, 0};
  render_evolution_sheet(&large);
  written += large.written;
  failed += large.failed;
  std::printf("wrote %d pictures to %s\n", written, directory);
  return finish_standard_output(PROGRAM, failed == 0 ? 0 : 1);
}
