// The mouse and keyboard commands.
//
// Invariants:
// - What a press takes hold of (a swimbot, a food bit, a wall or the view) is
//   decided once, at the press, and dragged until the release.
// - A button acts at its release only when the gesture started on it, or
//   started off every button and the button does no harm (a drag from the
//   water may end on "Cancel" but not on "Kill").
// - Panning or zooming by keys, buttons or the wheel lets go of a held swimbot.
// - Clone, Kill and every follow-up of the selection act only on a living
//   swimbot; a dead selection is dropped instead.
#include "app/commands.h"

#include <cstdio>

#include "app/K_mouse.h"
#include "app/host_keys.h"
#include "app/pool_slots.h"
#include "app/session.h"
#include "app/time_controls.h"
#include "app/window_picture.h"
#include "kit/K_file_io.h"
#include "kit/K_graphics_library.h"
#include "kit/K_host_services.h"
#include "observe/microscope.h"
#include "render/scene_view.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/parameters.h"
#include "sim/pond.h"
#include "sim/swimmers.h"
#include "ui/evolution_panel.h"
#include "ui/interface.h"
#include "ui/interface_scale.h"
#include "ui/status_line.h"

namespace {

constexpr int NO_BUTTON = -1;

constexpr double WHOLE_POOL_VIEW_SIZE = 80000.0;  // clamped by the microscope to the whole pool

// Reset whole by initialize_commands; the mouse itself is the K_mouse record.
struct command_state_type {
  bool grabbing_food;           // the last press on the water took a food bit
  bool grabbing_pond_obstacle;  // the last press on the water took a wall; cleared at release
  int pressed_button;           // the button the gesture started on, NO_BUTTON for none
  bool pressed_status_control;  // the gesture started on the status line's controls: it does nothing else
};

command_state_type commands = {false, false, NO_BUTTON, false};

// Buttons whose release replaces the pool, loads, commits a choice or kills:
// they act only for a gesture that started on them.
bool destructive(int b) {
  return b == BUTTON_NEW_RANDOM_POOL || b == BUTTON_NEW_NEIGHBORHOOD_POOL || b == BUTTON_NEW_FROGGY_POOL ||
         (b >= BUTTON_LOAD_POOL_SLOT_1 && b <= BUTTON_LOAD_POOL_SLOT_1 + NUM_FILE_SLOTS - 1) || b == BUTTON_FILE_OK ||
         b == BUTTON_SWIMBOT_FILE_OK || b == BUTTON_MATE_OK || b == BUTTON_MESSAGE_OK || b == BUTTON_KILL;
}

// The pointer in window pixels, as the mouse record keeps it.
struct pixel_type {
  int x, y;
};
pixel_type mouse_pixel() {
  mouse_type mouse;
  K_get_mouse(&mouse);
  return {static_cast<int>(mouse.position.x), static_cast<int>(mouse.position.y)};
}

// The pool point under the mouse, through the camera the scene is drawn with.
vector_2D_type mouse_pond_point() {
  const pixel_type m = mouse_pixel();
  return pond_point_of_pixel(scene_camera(), m.x, m.y);
}

void zoom_and_let_go(float zoom_amount) {
  zoom_microscope(zoom_amount);
  release_grabbed_swimmer();
}

void translate_and_let_go(float x, float y) {
  translate_microscope(x, y);
  release_grabbed_swimmer();
}

void back_to_microscope() { switch_microscope_screen(1); }

// The interface's screens and the evolution panel, before another opens.
void close_every_panel() {
  switch_off_all_interface_screens();
  close_evolution_panel();
}

// E: opens the evolution panel on its last view, then turns to each next view, then closes it.
void turn_evolution_panel() {
  if (!evolution_panel_open()) {
    close_every_panel();
    switch_title(0);
  }
  advance_evolution_panel();
  if (!evolution_panel_open()) back_to_microscope();
}

// A press inside the open evolution panel: its buttons act, a picked swimbot is selected.
void press_on_evolution_panel() {
  const pixel_type m = mouse_pixel();
  const int picked = click_evolution_panel(m.x, m.y);
  if (picked != -1) {
    select_swimmer(picked);
    restart_swimbot_trail(picked);
  }
  if (!evolution_panel_open()) back_to_microscope();
}

// The status line's control under the pointer, when the line is shown.
StatusControl status_control_under(int x, int y) {
  if (!time_controls_record().status_line_shown) return STATUS_CONTROL_NONE;
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  return status_control_at(x, y, height);
}

void use_status_control(StatusControl control) {
  switch (control) {
    case STATUS_CONTROL_SLOWER: halve_speed(); break;
    case STATUS_CONTROL_PAUSE: toggle_pause(); break;
    case STATUS_CONTROL_STEP: request_single_step(); break;
    case STATUS_CONTROL_FASTER: double_speed(); break;
    default: break;
  }
}

void focus_on_selected_swimmer() {
  const int s = living_selected_swimmer();
  if (s != -1) set_microscope_focus(position_of_swimmer(s));
}

// A ring on the water where swimbot s is on screen (at the pixel it falls on).
void touch_water_at_swimmer(int s) {
  const vector_2D_type p = position_of_swimmer(s);
  const K_camera_type camera = scene_camera();
  const K_pixel_type pixel = pixel_of_pond_point(camera, p.x, p.y);
  make_pond_ripple(pond_point_of_pixel(camera, pixel.x, pixel.y), false);
}

void clone_selected_swimmer(bool touch_water) {
  const int s = living_selected_swimmer();
  if (s == -1) return;
  clone_swimmer(s);
  if (touch_water) touch_water_at_swimmer(s);
}

void kill_selected_swimmer(bool touch_water) {
  const int s = living_selected_swimmer();
  if (s == -1) return;
  kill_swimmer(s);
  if (touch_water) touch_water_at_swimmer(s);
}

// The slot's file name: "<prefix><slot><suffix>", slot 1 to 4.
// The file of the slot chosen on a file screen, "<prefix><slot><suffix>" in
// the services' folder; false, and the screen says so, when none was chosen.
bool chosen_slot_file(int file_number, void (*set_screen_status)(FileStatus), const char* prefix, const char* suffix,
                      char (&path)[K_FILE_LOCATION_BYTES]) {
  if (file_number < 1 || file_number > NUM_FILE_SLOTS) {
    set_screen_status(FileStatusNothingChosen);
    return false;
  }
  char name[FILE_NAME_BYTES];
  std::snprintf(name, sizeof name, "%s%d%s", prefix, file_number, suffix);
  return K_file_location(name, path);
}

FileStatus status_of_refused_pool_file(PoolFileStatus status) {
  switch (status) {
    case PoolFileWrongVersion: return FileStatusWrongVersion;
    case PoolFileRefused: return FileStatusDamagedFile;
    default: return FileStatusCantFindFile;
  }
}

// The file screens' "OK": carry out the choice made on the pool file screen or
// the swimbot file screen. True when it was carried out and the screen has
// closed; false when the screen stays open with the outcome: no slot was
// chosen, the file could not be saved or loaded, or a pool was saved (the
// panel says "Saved" and its load column shows the slot's new pool). Before a
// loaded pool replaces the running one, the running one is kept in the backup file.
bool process_pool_file_choices() {
  int file_number = -1;
  const FileAction action = interface_file_IO_action(&file_number);
  char name[K_FILE_LOCATION_BYTES];
  if (!chosen_slot_file(file_number, set_interface_pool_file_status, "pool_", ".tdm", name)) return false;
  if (action == FileActionSave) {
    if (!save_pool(name, nullptr)) {
      set_interface_pool_file_status(FileStatusCantSave);
      return false;
    }
    post_lineage_notice();
    set_interface_file_IO_action(FileActionNull, -1);
    refresh_pool_slots();
    set_interface_pool_file_status(FileStatusSaved);
    return false;
  } else if (action == FileActionLoad) {
    // The running pool is kept in the backup only when the file would replace it.
    file_report_type report = {};
    bool compatible_version = true;
    if (!replace_pool_from_file(name, &compatible_version, &report)) {
      set_interface_pool_file_status(report.status == PoolFileOK ? FileStatusCantSave
                                                                  : status_of_refused_pool_file(report.status));
      return false;
    }
    post_lineage_notice();
    switch_file_screen(0);
  }
  return true;
}

bool process_swimmer_file_choices() {
  int file_number = -1;
  const FileAction action = interface_swimmer_file_IO_action(&file_number);
  char name[K_FILE_LOCATION_BYTES];
  if (!chosen_slot_file(file_number, set_interface_swimmer_file_status, "swimbot_", ".dna", name)) return false;
  if (action == FileActionSave) {
    const int s = living_selected_swimmer();
    if (s == -1) return false;
    if (!save_swimmer(s, name)) {
      set_interface_swimmer_file_status(FileStatusCantSave);
      return false;
    }
    switch_swimmer_file_screen(0);
  } else if (action == FileActionLoad) {
    int new_swimmer = -1;
    if (!load_swimmer(&new_swimmer, name, get_microscope_center())) {
      set_interface_swimmer_file_status(FileStatusCantFindFile);
      return false;
    }
    K_print_text("new selected swimmer = ");
    K_print_int(new_swimmer);
    K_new_line();
    select_swimmer(new_swimmer);
    restart_swimbot_trail(new_swimmer);
    set_interface_swimmer_file_status(FileStatusOK);
    switch_swimmer_file_screen(0);
    switch_microscope_screen(1);
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  }
  return true;
}

// Nothing is replaced unless the running pool is safe in the backup first.
void start_new_pool_from_interface(SwimmerInitialization scheme) {
  if (!back_up_running_pool()) {
    set_interface_pool_file_status(FileStatusCantSave);
    return;
  }
  forget_selection();
  // Knobs belong to a pool: the window sets none, so a new pool has the defaults.
  install_parameters({});
  start_new_pool(scheme);
  set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(get_attraction_criterion()));
  switch_file_screen(0);
  back_to_microscope();
}

// The view screen's tracking choices: the view closes and the microscope follows the style.
void track(MicroscopeAutotrackingStyle style, bool tell_when_missing) {
  set_global_view_of_microscope(0);
  switch_view_screen(0);
  const int found = set_microscope_autotracking_style(style);
  back_to_microscope();
  if (tell_when_missing && !found) switch_message_screen(1);
}

void open_swimbot_screen() {
  close_every_panel();
  back_to_microscope();
  switch_swimbot_screen(1);
  const int s = living_selected_swimmer();
  if (s != -1) {
    set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
    set_microscope_focus(position_of_swimmer(s));
    restart_swimbot_trail(s);
  }
}

void open_mate_screen() {
  close_every_panel();
  switch_mate_screen(1);
}

void open_help_screen() {
  close_every_panel();
  switch_title(0);
  switch_help_screen(1);
}

// A press on the pool: the first of a swimbot, a food bit and a wall under
// the cursor is taken; the water is touched whatever was taken.
void press_on_pool() {
  const vector_2D_type p = mouse_pond_point();
  const int grabbed = grab_swimmer_at_pond_location(p);
  if (grabbed != -1) {
    select_swimmer(grabbed);
    restart_swimbot_trail(grabbed);
  } else {
    commands.grabbing_food = grab_food_at(p);
    if (!commands.grabbing_food) {
      commands.grabbing_pond_obstacle = grab_pond_obstacle_at(p);
    }
  }
  make_pond_ripple(p, true);
}

void drag_on_pool() {
  const vector_2D_type p = mouse_pond_point();
  if (move_grabbed_swimmer_to_pond_location(p)) return;
  if (commands.grabbing_food) {
    move_grabbed_food_to(p);
  } else if (commands.grabbing_pond_obstacle) {
    move_grabbed_pond_obstacle_to(p);
  } else {
    const pixel_type m = mouse_pixel();
    push_microscope_view(m.x, m.y);  // a drag across the window, in pixels
  }
}

void release_on_pool() {
  release_grabbed_swimmer();
  release_grabbed_food();
  if (commands.grabbing_pond_obstacle) {
    release_grabbed_pond_obstacle();
    commands.grabbing_pond_obstacle = false;
  }
  make_pond_ripple(mouse_pond_point(), false);
  move_all_overalapping_food_bits_from_obstacles();
}

bool inside_panel() {
  const pixel_type m = mouse_pixel();
  return mouse_cursor_inside_of_interface_panel(m.x, m.y) != 0 || evolution_panel_contains(m.x, m.y);
}

void press_button(int b) {
  if (b >= BUTTON_SAVE_POOL_SLOT_1 && b <= BUTTON_SAVE_POOL_SLOT_1 + NUM_FILE_SLOTS - 1) {
    set_interface_file_IO_action(FileActionSave, b - BUTTON_SAVE_POOL_SLOT_1 + 1);
  } else if (b >= BUTTON_LOAD_POOL_SLOT_1 && b <= BUTTON_LOAD_POOL_SLOT_1 + NUM_FILE_SLOTS - 1) {
    set_interface_file_IO_action(FileActionLoad, b - BUTTON_LOAD_POOL_SLOT_1 + 1);
  } else if (b >= BUTTON_SWIMBOT_FILE_SLOT_1 && b <= BUTTON_SWIMBOT_FILE_SLOT_1 + NUM_FILE_SLOTS - 1) {
    const FileAction action = interface_swimmer_file_mode() == 0 ? FileActionSave : FileActionLoad;
    set_interface_swimmer_file_IO_action(action, b - BUTTON_SWIMBOT_FILE_SLOT_1 + 1);
  } else if (criterion_of_button(b) != -1) {
    set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(criterion_of_button(b)));
  }
}

void hold_button(int b) {
  switch (b) {
    case BUTTON_MICROSCOPE_LEFT: translate_and_let_go(-1.0f, 0.0f); break;
    case BUTTON_MICROSCOPE_RIGHT: translate_and_let_go(1.0f, 0.0f); break;
    case BUTTON_MICROSCOPE_UP: translate_and_let_go(0.0f, 1.0f); break;
    case BUTTON_MICROSCOPE_DOWN: translate_and_let_go(0.0f, -1.0f); break;
    case BUTTON_MICROSCOPE_IN: zoom_and_let_go(-1.0f); break;
    case BUTTON_MICROSCOPE_OUT: zoom_and_let_go(1.0f); break;
    default: break;
  }
}

void release_button(int b) {
  switch (b) {
    case BUTTON_VIEW:
      close_every_panel();
      switch_view_screen(1);
      break;
    case BUTTON_VIEW_SELECTED_SWIMBOT:
      set_global_view_of_microscope(0);
      set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
      focus_on_selected_swimmer();
      switch_view_screen(0);
      back_to_microscope();
      break;
    case BUTTON_AUTOTRACKING:
      set_microscope_autotracking_style(MicroscopeAutotrackingStyleActivity);
      set_global_view_of_microscope(0);
      switch_view_screen(0);
      back_to_microscope();
      break;
    case BUTTON_VIEW_WHOLE_POOL:
      set_global_view_of_microscope(0);
      set_microscope_size(WHOLE_POOL_VIEW_SIZE);
      set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
      switch_view_screen(0);
      back_to_microscope();
      break;
    case BUTTON_GLOBAL_VIEW:
      set_global_view_of_microscope(1);
      set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
      switch_view_screen(0);
      back_to_microscope();
      break;
    case BUTTON_VIEW_CANCEL:
      switch_view_screen(0);
      back_to_microscope();
      break;
    case BUTTON_GRAPH_TAB:
      close_every_panel();
      switch_stats_screen(1);
      break;
    case BUTTON_STATS_CANCEL:
      switch_stats_screen(0);
      back_to_microscope();
      break;
    case BUTTON_MOST_EFFICIENT: track(MicroscopeAutotrackingStyleMostEfficient, false); break;
    case BUTTON_MOST_PROLIFIC: track(MicroscopeAutotrackingStyleBestLover, false); break;
    case BUTTON_BIGGEST_EATER: track(MicroscopeAutotrackingStyleMostHungry, false); break;
    case BUTTON_MUTUAL_LOVE: track(MicroscopeAutotrackingStyleMutualLove, true); break;
    case BUTTON_COMPETITION_FOR_FOOD: track(MicroscopeAutotrackingStyleResources, true); break;
    case BUTTON_POOL_TAB:
      close_every_panel();
      switch_file_screen(1);
      refresh_pool_slots();
      break;
    case BUTTON_NEW_RANDOM_POOL: start_new_pool_from_interface(SWIMMER_INITIALIZATION_RANDOM); break;
    case BUTTON_NEW_NEIGHBORHOOD_POOL: start_new_pool_from_interface(SWIMMER_INITIALIZATION_SNAKE); break;
    case BUTTON_NEW_FROGGY_POOL: start_new_pool_from_interface(SWIMMER_INITIALIZATION_FROGGY); break;
    case BUTTON_FILE_CANCEL:
      switch_file_screen(0);
      back_to_microscope();
      break;
    case BUTTON_FILE_OK:
      if (process_pool_file_choices()) back_to_microscope();
      break;
    case BUTTON_SWIMBOT_FILE_CANCEL:
      switch_swimmer_file_screen(0);
      back_to_microscope();
      break;
    case BUTTON_SWIMBOT_FILE_OK:
      if (process_swimmer_file_choices()) {
        back_to_microscope();
        set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
        focus_on_selected_swimmer();
      }
      break;
    case BUTTON_LOVE_TAB: open_mate_screen(); break;
    case BUTTON_MATE_OK:
      set_attraction_criterion(mate_attraction_setting_from_interface());
      switch_mate_screen(0);
      back_to_microscope();
      break;
    case BUTTON_MATE_CANCEL:
      switch_mate_screen(0);
      back_to_microscope();
      break;
    case BUTTON_INFO_TAB:
      close_every_panel();
      switch_help_screen(1);
      break;
    case BUTTON_VIEW_INTRO:
      switch_help_screen(0);
      switch_title(1);
      back_to_microscope();
      break;
    case BUTTON_HELP_CANCEL:
      switch_help_screen(0);
      back_to_microscope();
      break;
    case BUTTON_PREVIOUS_PAGE: rewind_help_screen(); break;
    case BUTTON_NEXT_PAGE: forward_help_screen(); break;
    case BUTTON_MESSAGE_OK: switch_message_screen(0); break;
    case BUTTON_SWIMBOT_TAB: open_swimbot_screen(); break;
    case BUTTON_SWIMBOT_CANCEL:
      switch_swimbot_screen(0);
      back_to_microscope();
      break;
    case BUTTON_CLONE: clone_selected_swimmer(true); break;
    case BUTTON_KILL: kill_selected_swimmer(true); break;
    case BUTTON_LOAD_NEW_SWIMBOT:
      close_every_panel();
      switch_swimmer_file_screen(1);
      set_swimmer_file_mode_to_load();
      break;
    case BUTTON_SAVE_TO_FILE:
      close_every_panel();
      switch_swimmer_file_screen(1);
      set_swimmer_file_mode_to_save();
      break;
    default:
      break;  // the arrows, the file slots and the criteria act on press or while held
  }
}

}  // namespace

void initialize_commands() { commands = {false, false, NO_BUTTON, false}; }


void move_mouse(int x, int y) {
  request_redraw();
  K_set_mouse_position(x, y);
  set_pond_mouse_position(pond_point_of_pixel(scene_camera(), x, y));
}

void press_mouse_button(int left_or_right_button, int x, int y) {
  (void)left_or_right_button;
  request_view_turns();
  K_set_mouse_position(x, y);
  K_set_mouse_down();
  compute_mouse_triggered_events();
}

void release_mouse_button(int left_or_right_button, int x, int y) {
  (void)left_or_right_button;
  request_view_turns();
  K_set_mouse_position(x, y);
  K_set_mouse_up();
  compute_mouse_triggered_events();
}

void compute_mouse_triggered_events() {
  const pixel_type m = mouse_pixel();
  const int status = K_get_mouse_button_status();
  if (status == K_MOUSE_PRESSED) {
    const StatusControl control = status_control_under(m.x, m.y);
    commands.pressed_status_control = control != STATUS_CONTROL_NONE;
    if (commands.pressed_status_control) {
      use_status_control(control);
      return;
    }
  }
  if (commands.pressed_status_control) {
    if (status == K_MOUSE_RELEASED || status == K_MOUSE_UP) commands.pressed_status_control = false;
    return;
  }
  const int b = compute_button_states(m.x, m.y, status);
  switch (status) {
    case K_MOUSE_PRESSED:
      switch_title(0);
      commands.pressed_button = b;
      if (b == NO_BUTTON) {
        if (evolution_panel_contains(m.x, m.y)) {
          press_on_evolution_panel();
        } else if (!inside_panel()) {
          press_on_pool();
        }
      } else {
        press_button(b);
      }
      break;
    case K_MOUSE_HELD:
      if (b >= BUTTON_MICROSCOPE_LEFT && b <= BUTTON_MICROSCOPE_OUT) {
        hold_button(b);
      } else if (!inside_panel()) {
        drag_on_pool();
      }
      break;
    case K_MOUSE_RELEASED: {
      release_on_pool();
      const int pressed = commands.pressed_button;
      commands.pressed_button = NO_BUTTON;
      if (b == NO_BUTTON) break;
      if (b == pressed || (pressed == NO_BUTTON && !destructive(b))) release_button(b);
      break;
    }
    default:
      break;
  }
}

void press_key(uint16_t k) {
  K_print_int(k);
  K_print_text(" key pressed");
  K_new_line();
  request_redraw();
  switch (k) {
    case VK_SPACE: toggle_pause(); break;
    case VK_PERIOD: request_single_step(); break;
    case VK_CLOSE_BRACKET: double_speed(); break;
    case VK_OPEN_BRACKET: halve_speed(); break;
    case VK_STATUS_LINE: toggle_status_line(); break;
    case VK_F12: {
      const K_host_services_type& host = K_host_services();
      save_window_picture(host.tick != nullptr ? host.tick() : 0);
      break;
    }
    case VK_F1:
    case 'I':
      open_help_screen();
      break;
    case VK_NUMPAD_PLUS:
    case VK_PLUS_EQUALS:
      request_view_turns();
      zoom_and_let_go(-1.0f);
      break;
    case VK_NUMPAD_MINUS:
    case VK_MINUS:
      request_view_turns();
      zoom_and_let_go(1.0f);
      break;
    // P and S do what their tabs do, and a click on a tab hides the title.
    case 'P':
      close_every_panel();
      switch_title(0);
      switch_file_screen(1);
      refresh_pool_slots();
      break;
    // L opens the mate screen and the microscope controls beside whatever is open.
    case 'L':
      close_evolution_panel();
      switch_title(0);
      switch_mate_screen(1);
      switch_microscope_screen(1);
      break;
    case 'C': clone_selected_swimmer(false); break;
    case 'S':
      switch_title(0);
      open_swimbot_screen();
      break;
    case 'E': turn_evolution_panel(); break;
    case 'K':
      kill_selected_swimmer(false);
      select_swimmer(-1);
      break;
    case VK_PAGE_UP:
      if (help_screen_on()) rewind_help_screen();
      break;
    case VK_PAGE_DOWN:
      if (help_screen_on()) forward_help_screen();
      break;
    case VK_ESCAPE:
      close_every_panel();
      break;
    default:
      break;  // every other key is only written down
  }
}

void press_left_arrow_key() {
  request_view_turns();
  translate_and_let_go(-1.0f, 0.0f);
}
void press_right_arrow_key() {
  request_view_turns();
  translate_and_let_go(1.0f, 0.0f);
}
void press_up_arrow_key() {
  request_view_turns();
  translate_and_let_go(0.0f, 1.0f);
}
void press_down_arrow_key() {
  request_view_turns();
  translate_and_let_go(0.0f, -1.0f);
}

void take_host_key(uint16_t k) {
  press_key(k);
  switch (k) {
    case VK_LEFT_ARROW: press_left_arrow_key(); break;
    case VK_UP_ARROW: press_up_arrow_key(); break;
    case VK_RIGHT_ARROW: press_right_arrow_key(); break;
    case VK_DOWN_ARROW: press_down_arrow_key(); break;
    default: break;
  }
}

ScaleKey interface_scale_key(uint16_t k) {
  switch (k) {
    case VK_PLUS_EQUALS: case VK_NUMPAD_PLUS: return SCALE_KEY_LARGER;
    case VK_MINUS: case VK_NUMPAD_MINUS: return SCALE_KEY_SMALLER;
    case VK_ZERO: case VK_NUMPAD_ZERO: return SCALE_KEY_AUTOMATIC;
    default: return SCALE_KEY_NONE;
  }
}

void take_host_key_with_control(uint16_t k) {
  const ScaleKey scale_key = interface_scale_key(k);
  if (scale_key == SCALE_KEY_NONE) {
    take_host_key(k);
    return;
  }
  K_print_int(k);
  K_print_text(" key pressed with Ctrl");
  K_new_line();
  if (scale_key == SCALE_KEY_LARGER) enlarge_interface();
  if (scale_key == SCALE_KEY_SMALLER) shrink_interface();
  if (scale_key == SCALE_KEY_AUTOMATIC) make_interface_scale_automatic();
  request_redraw();
}

void turn_mouse_wheel(int notches) {
  request_view_turns();
  for (; notches > 0; notches--) zoom_and_let_go(-1.0f);
  for (; notches < 0; notches++) zoom_and_let_go(1.0f);
}
