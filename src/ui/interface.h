// The state of the window's control panels ("screens"): which are open, their
// rectangles and opening animations, the 68 buttons with their labels, styles
// and places, the info page shown, the file choices and their outcomes, the
// mate criterion being edited and the copy of the selected swimbot.
//
// The interface decides nothing about the simulation. The controller asks it
// which button is under the cursor, switches screens through it, reads back
// the choices and tells it what changed. What the controller must call, when:
//
//   start-up       initialize_interface() once, after ginit; switch_title(1).
//   every frame    compute_interface() after the mouse events, before the pool;
//                  while swimbot_screen_on(): setSwimmerInfoForInterface(s, copy)
//                  with the selected slot (or -1) and a copy of its record; this
//                  is also how a changed selection reaches the panel, and it
//                  re-applies which of Clone, Kill and Save may be used.
//   mouse          compute_button_states(x, y, status) with window pixels and
//                  the mouse status (1 pressed, 2 held, 3 released, 0 up);
//                  mouse_cursor_inside_of_interface_panel(x, y) before any pool
//                  action: a press or drag inside an open panel must not reach
//                  the pool.
//   window resize  notify_interface_size_change() after resize_viewport: every
//                  screen closes through its own switch, pending file choices
//                  are dropped, the tabs and the microscope cluster come back.
//   file "OK"      interface_file_IO_action / interface_swimmer_file_IO_action
//                  give the choice; report the outcome with
//                  set_interface_pool_file_status / set_interface_swimmer_file_status
//                  AFTER switching the screen on (switching clears the status).
//   criterion      set_mate_attraction_setting_in_interface(a) for the criterion
//                  buttons (criterion_of_button(b) gives a); "OK" applies
//                  mate_attraction_setting_from_interface(). Opening the mate
//                  screen reads the pool's criterion itself; after a pool is
//                  loaded or a new one started, pass get_attraction_criterion()
//                  to set_mate_attraction_setting_in_interface so a mate panel
//                  that is open follows the criterion now in force.
//   drawing        show_interface() (ui/show_interface.h) after the swimbots, before the graphs.
//                  It draws one view level above the current one with x from
//                  0 to height / width and y from 0 to 1, which the drawing
//                  library stretches over the whole window; that level keeps
//                  the rectangle after it returns, so a later pushmatrix (the
//                  graphs) draws in interface space too.
//
// Interface space: x from 0 at the window's left edge to 1 at its right edge,
// y from 0 at the bottom to 1 at the top, whatever the window's shape.
#pragma once

#include <cstdint>

#include "sim/attraction.h"
#include "sim/swimmers.h"

constexpr int NUM_INTERFACE_BUTTONS = 68;
constexpr int NUM_HELP_PAGES = 26;  // and one more, listing them, while the pool's knobs are not the defaults
constexpr int NUM_FILE_SLOTS = 4;
constexpr float INTERFACE_BUTTON_WIDTH = 0.14f;
constexpr float INTERFACE_BUTTON_HEIGHT = 0.03f;
constexpr float INTERFACE_BUTTON_FONT_SIZE = 0.015f;
constexpr double OPENING_ANIMATION_STEP = 0.15;  // per frame; a panel completes on its seventh frame

// Button ids.
enum interface_button : int32_t {
  BUTTON_VIEW = 0,
  BUTTON_MICROSCOPE_LEFT = 1,
  BUTTON_MICROSCOPE_RIGHT = 2,
  BUTTON_MICROSCOPE_DOWN = 3,
  BUTTON_MICROSCOPE_UP = 4,
  BUTTON_MICROSCOPE_IN = 5,
  BUTTON_MICROSCOPE_OUT = 6,
  BUTTON_VIEW_SELECTED_SWIMBOT = 7,
  BUTTON_AUTOTRACKING = 8,
  BUTTON_VIEW_WHOLE_POOL = 9,
  BUTTON_GLOBAL_VIEW = 10,
  BUTTON_VIEW_CANCEL = 11,
  BUTTON_GRAPH_TAB = 12,
  BUTTON_STATS_CANCEL = 13,
  BUTTON_UNUSED_14 = 14,
  BUTTON_MOST_EFFICIENT = 15,
  BUTTON_MOST_PROLIFIC = 16,
  BUTTON_BIGGEST_EATER = 17,
  BUTTON_MUTUAL_LOVE = 18,
  BUTTON_COMPETITION_FOR_FOOD = 19,
  BUTTON_UNUSED_20 = 20,
  BUTTON_POOL_TAB = 21,
  BUTTON_NEW_RANDOM_POOL = 22,
  BUTTON_NEW_NEIGHBORHOOD_POOL = 23,
  BUTTON_NEW_FROGGY_POOL = 24,
  BUTTON_SAVE_POOL_SLOT_1 = 25,  // to 28
  BUTTON_LOAD_POOL_SLOT_1 = 29,  // to 32
  BUTTON_FILE_CANCEL = 33,
  BUTTON_FILE_OK = 34,
  BUTTON_SWIMBOT_FILE_SLOT_1 = 35,  // to 38
  BUTTON_SWIMBOT_FILE_CANCEL = 39,
  BUTTON_SWIMBOT_FILE_OK = 40,
  BUTTON_LOVE_TAB = 41,
  BUTTON_NORMAL_CRITERION = 42,
  BUTTON_SIMILAR_COLOR_CRITERION = 43,
  BUTTON_OPPOSITE_COLOR_CRITERION = 44,
  BUTTON_BIG_CRITERION = 45,
  BUTTON_HYPER_CRITERION = 46,
  BUTTON_LONG_CRITERION = 47,
  BUTTON_STRAIGHT_CRITERION = 48,
  BUTTON_SMALL_CRITERION = 49,
  BUTTON_STILL_CRITERION = 50,
  BUTTON_SHORT_CRITERION = 51,
  BUTTON_CROOKED_CRITERION = 52,
  BUTTON_MATE_OK = 53,
  BUTTON_MATE_CANCEL = 54,
  BUTTON_INFO_TAB = 55,
  BUTTON_VIEW_INTRO = 56,
  BUTTON_HELP_CANCEL = 57,
  BUTTON_PREVIOUS_PAGE = 58,
  BUTTON_NEXT_PAGE = 59,
  BUTTON_MESSAGE_OK = 60,
  BUTTON_SWIMBOT_TAB = 61,
  BUTTON_SWIMBOT_CANCEL = 62,
  BUTTON_CLONE = 63,
  BUTTON_KILL = 64,
  BUTTON_LOAD_NEW_SWIMBOT = 65,
  BUTTON_SAVE_TO_FILE = 66,
  BUTTON_UNUSED_67 = 67
};

enum FileAction : int32_t { FileActionNull = -1, FileActionSave = 0, FileActionLoad = 1 };

enum FileStatus : int32_t {
  FileStatusNull = -1,  // nothing to report
  FileStatusCantFindFile = 0,
  FileStatusNothingChosen = 1,
  FileStatusWrongVersion = 2,
  FileStatusOK = 3,
  FileStatusDamagedFile = 4,  // the file was there but refused by the loader's checks
  FileStatusCantSave = 5,     // a save did not reach the disk; the old file is intact
};

// Every screen's rectangle is in interface space; opening_animation runs from
// 0 to 1, and the flags are 0 or 1.
struct microscope_screen_type {
  int on_off_switch;
  float left, bottom, right, top;
};

struct stats_screen_type {
  double opening_animation;
  int opening_animation_complete;
  int showing_stats;  // 1 once the graph panel has fully opened
  int on_off_switch;
  float left, bottom, right, top;
};

struct help_screen_type {
  double opening_animation;
  int opening_animation_complete;
  int on_off_switch;
  int page;  // 1 to NUM_HELP_PAGES
  float left, bottom, right, top;
};

struct view_screen_type {
  double opening_animation;
  int opening_animation_complete;
  int on_off_switch;
  float left, bottom, right, top;
};

using message_screen_type = view_screen_type;

struct file_screen_type {
  double opening_animation;
  int opening_animation_complete;
  FileStatus status;
  int on_off_switch;
  int file_number;  // 1 to 4, -1 for none
  FileAction file_action;
  float left, bottom, right, top;
};

struct mate_screen_type {
  double opening_animation;
  int opening_animation_complete;
  Attraction_criterion attraction;  // the criterion being edited, 0 to 11
  bool specific_selection_enabled;  // always false
  int on_off_switch;
  float left, bottom, right, top;
};

struct swimbot_screen_type {
  double opening_animation;
  int opening_animation_complete;
  int a_swimmer_is_selected;
  int on_off_switch;
  float left, bottom, right, top;
};

struct swimmer_file_screen_type {
  double opening_animation;
  int opening_animation_complete;
  FileStatus status;
  int on_off_switch;
  int file_number;  // 1 to 4, -1 for none
  int mode;         // 0 save, 1 load
  FileAction file_action;
  float left, bottom, right, top;
};

struct interface_type {
  int showing_title;
  microscope_screen_type microscope_screen;
  stats_screen_type stats_screen;
  help_screen_type help_screen;
  view_screen_type view_screen;
  message_screen_type message_screen;
  file_screen_type file_screen;
  mate_screen_type mate_screen;
  swimbot_screen_type swimbot_screen;
  swimmer_file_screen_type swimmer_file_screen;
  swimmer_type swimmer;  // the selected swimbot as last handed over
};

// Set-up and geometry.
void initialize_interface();          // every screen closed but the microscope cluster; page 1
void set_interface_geometry();        // buttons and screens laid out for the current window
void notify_interface_size_change();  // on every window resize: closes every screen, lays out again

// Per frame.
void compute_interface();  // the opening animations of the screens that are on
// The id of the highest enabled button under the cursor (window pixels, origin
// top left), or -1; sets every enabled button's look (pressed while status is 2).
int compute_button_states(int cursor_x, int cursor_y, int mouse_status);
// 1 when the pixel lies strictly inside a panel that is open, else 0.
int mouse_cursor_inside_of_interface_panel(int mouse_x, int mouse_y);

// Switching: non-zero opens, 0 closes.
void switch_title(int on);
void switch_message_screen(int on);
void switch_file_screen(int on);
void switch_swimmer_file_screen(int on);
void switch_stats_screen(int on);
void switch_swimbot_screen(int on);
void switch_microscope_screen(int on);
void switch_help_screen(int on);
void switch_view_screen(int on);
void switch_mate_screen(int on);  // on: the edited criterion starts as the pool's
void switch_interface_info_screen(int on);  // does nothing
// Every screen off through its own switch, microscope cluster included, in the
// order the controller's turn_off_all_interface_screens uses (mate, view,
// file, swimbot file, stats, help, microscope, info, message, swimbot); that
// function can simply call this one.
void switch_off_all_interface_screens();

// Queries.
bool help_screen_on();
bool swimbot_screen_on();
bool title_showing();
int interface_showing_stats();  // 1 while the graph panel is fully open
void get_interface_stats_screen(stats_screen_type* out);
int interface_swimmer_file_mode();  // 0 save, 1 load
void get_interface(interface_type* out);  // the whole record, for tests and tools
const interface_type& interface_record();  // read in place by the panel drawing

// The info pages there are now: NUM_HELP_PAGES, one more with custom knobs.
int number_of_help_pages();
// Info pages: one page on, one page back, clamped to 1..number_of_help_pages().
void forward_help_screen();
void rewind_help_screen();
int help_screen_page();

// File choices. number is the slot, 1 to 4.
void set_interface_file_IO_action(FileAction action, int number);  // also clears the status
void set_interface_swimmer_file_IO_action(FileAction action, int number);
FileAction interface_file_IO_action(int* file_number);  // -1 slot when none was chosen
FileAction interface_swimmer_file_IO_action(int* file_number);
void set_interface_pool_file_status(FileStatus status);
void set_interface_swimmer_file_status(FileStatus status);
FileStatus interface_pool_file_status();
FileStatus interface_swimmer_file_status();
void set_swimmer_file_mode_to_save();
void set_swimmer_file_mode_to_load();

// Mate criterion being edited: 0 (no attraction, which a pool file may carry)
// to 11. Anything else stops the program.
void set_mate_attraction_setting_in_interface(Attraction_criterion a);
Attraction_criterion mate_attraction_setting_from_interface();
// The button that stands for a criterion (42 to 52), or -1 for NO_ATTRACTION.
int criterion_button(Attraction_criterion a);
// The criterion a criterion button (42 to 52) sets, or -1 for any other button.
int criterion_of_button(int b);

// The selected swimbot: -1 for none, else its slot and a copy of its record.
// With the swimbot screen open, Clone, Kill and Save to File are enabled
// exactly while a swimbot is selected; Load New Swimbot always is.
void setSwimmerInfoForInterface(int selected_swimmer, const swimmer_type& swimmer);
