// The interface record and its 68 buttons.
//
// Invariants:
// - A screen's buttons are enabled only while the screen is on and its
//   opening animation is complete; a screen switched off before completing
//   never completes (its animation only runs while it is on).
// - Every switch-off disables its own buttons and drops that screen's pending
//   choice, so no invisible button is left live over the water.
// - With the swimbot screen open, Clone, Kill and Save to File are enabled
//   exactly while a swimbot is selected.
// - The page lies in 1..number_of_help_pages() but for the knobs' page, which
//   stays the page after the knobs went back to the defaults (it then reads
//   as the last); the edited criterion in 0..11.
// - The cursor is mapped into interface space by dividing in floating point;
//   a window without pixels has no button and no panel under the cursor.
#include "ui/interface.h"

#include "kit/K_assert.h"
#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/stats.h"
#include "sim/parameters.h"

namespace {

// Holds the state of the panels in one record and keeps the buttons in step with it.
// initialize_interface must run first: it clears the record, sets up the buttons and lays them
// out. A switch function then turns a screen on or off and disables its buttons, compute_interface
// advances the openings and enables a screen's buttons when its opening completes, and
// compute_button_states looks for an enabled button under the cursor. File choices, the mate
// criterion and the selected swimbot wait in the record for other code to read.
constexpr float W = INTERFACE_BUTTON_WIDTH;
constexpr float H = INTERFACE_BUTTON_HEIGHT;

// The module's one record, reset whole by initialize_interface; the screens'
// geometry again by set_interface_geometry. The window's size is read from the
// drawing library where it is needed, never kept.
interface_type the_interface = {};

// Where a screen comes to rest, as fractions of the window from 0 to 1, with y growing upwards.
struct final_rectangle_type {
  float left, bottom, right, top;
};

constexpr final_rectangle_type FILE_SCREEN_RECTANGLE = {0.1f, 0.1f, 0.9f, 0.9f};
constexpr final_rectangle_type SWIMMER_FILE_SCREEN_RECTANGLE = {0.2f, 0.55f, 0.8f, 0.9f};
constexpr final_rectangle_type VIEW_SCREEN_RECTANGLE = {0.2f, 0.1f, 0.8f, 0.9f};
constexpr final_rectangle_type MATE_SCREEN_RECTANGLE = {0.02f, 0.1f, 0.98f, 0.9f};
constexpr final_rectangle_type STATS_SCREEN_RECTANGLE = {0.1f, 0.1f, 0.9f, 0.9f};
constexpr final_rectangle_type SWIMBOT_SCREEN_RECTANGLE = {0.64f, 0.57f, 0.99f, 0.98f};
constexpr final_rectangle_type HELP_SCREEN_RECTANGLE = {0.1f, 0.1f, 0.9f, 0.9f};
constexpr final_rectangle_type MESSAGE_SCREEN_RECTANGLE = {0.3f, 0.4f, 0.7f, 0.6f};
constexpr final_rectangle_type MICROSCOPE_SCREEN_RECTANGLE = {0.85f, 0.03f, 0.97f, 0.24f};

// Both ends are included, and the range follows the numbering of the button constants. A button
// inserted between two constants is switched along with its neighbours, so renumbering affects
// each caller of this and of disable_buttons.
void enable_buttons(int first, int last) {
  for (int b = first; b <= last; b++) K_set_button_to_enabled(static_cast<uint16_t>(b));
}

void disable_buttons(int first, int last) {
  for (int b = first; b <= last; b++) K_set_button_to_disabled(static_cast<uint16_t>(b));
}

void set_button_enabled(int b, bool enabled) {
  if (enabled) {
    K_set_button_to_enabled(static_cast<uint16_t>(b));
  } else {
    K_set_button_to_disabled(static_cast<uint16_t>(b));
  }
}

void make_button(int b, const char* name, float width, float height, float left, float bottom) {
  const uint16_t id = static_cast<uint16_t>(b);
  K_set_button_name(id, name);
  K_set_button_width_and_height(id, width, height);
  K_set_button_left_bottom(id, left, bottom);
}

// Placed relative to another button, so the layout code sets up the upper one first. The same
// holds for the left one in make_button_right_of.
void make_button_below(int b, const char* name, float width, float height, int above, float spacing) {
  const uint16_t id = static_cast<uint16_t>(b);
  K_set_button_name(id, name);
  K_set_button_width_and_height(id, width, height);
  K_put_this_button_below_that_button(id, static_cast<uint16_t>(above), spacing);
}

void make_button_right_of(int b, const char* name, float width, float height, int left_one, float spacing) {
  const uint16_t id = static_cast<uint16_t>(b);
  K_set_button_name(id, name);
  K_set_button_width_and_height(id, width, height);
  K_put_this_button_to_the_right_of_that_button(id, static_cast<uint16_t>(left_one), spacing);
}

template <typename Screen>
void set_rectangle(Screen* screen, const final_rectangle_type& r) {
  screen->left = r.left;
  screen->bottom = r.bottom;
  screen->right = r.right;
  screen->top = r.top;
}

// Puts a screen at rest: switched off, with no opening under way. The complete flag alone does not
// make it open, since screen_open wants the switch as well.
template <typename Screen>
void mark_animation_complete(Screen* screen) {
  screen->opening_animation = 0.0;
  screen->opening_animation_complete = 1;
  screen->on_off_switch = 0;
}

// Clearing the complete flag is what lets animate_opening run again; without it a screen switched
// on would count as open at once and its buttons would never be enabled.
template <typename Screen>
void reset_animation(Screen* screen) {
  screen->opening_animation = 0.0;
  screen->opening_animation_complete = 0;
}

// One frame of a screen's opening: the rectangle grows from the centre of its
// origin button. True on the frame the opening completes.
template <typename Screen>
bool animate_opening(Screen* screen, const final_rectangle_type& final_rectangle, int origin_button) {
  // Off or already finished gives false, so true comes once per opening and the caller can hang
  // its one-time work on it.
  if (screen->on_off_switch == 0 || screen->opening_animation_complete) return false;
  screen->opening_animation += OPENING_ANIMATION_STEP;
  const double f = screen->opening_animation;
  const vector_2D_type c = K_button_center(static_cast<uint16_t>(origin_button));
  // Each edge is a mix of the button's centre and its final place. With the centre at 0.5 and a
  // final left edge of 0.1, halfway gives 0.5 * 0.5 + 0.1 * 0.5 = 0.3.
  screen->left = static_cast<float>(c.x * (1.0 - f) + final_rectangle.left * f);
  screen->bottom = static_cast<float>(c.y * (1.0 - f) + final_rectangle.bottom * f);
  screen->right = static_cast<float>(c.x * (1.0 - f) + final_rectangle.right * f);
  screen->top = static_cast<float>(c.y * (1.0 - f) + final_rectangle.top * f);
  // Reaching exactly 1.0 does not finish the opening; it has to be passed. A step of 0.25, for
  // example, would finish on the fifth frame at 1.25. The edges computed above then overshoot,
  // which is why the final rectangle is set outright below.
  if (screen->opening_animation <= 1.0) return false;
  screen->opening_animation = 1.0;
  screen->opening_animation_complete = 1;
  set_rectangle(screen, final_rectangle);
  return true;
}

// Switched on and fully grown: the condition for a screen's buttons to be live.
template <typename Screen>
bool screen_open(const Screen& screen) {
  return screen.on_off_switch != 0 && screen.opening_animation_complete != 0;
}

// Looks at the switch but not at the opening, so a panel that is still growing already covers what
// lies under it. A point exactly on an edge is outside.
template <typename Screen>
bool strictly_inside(const Screen& screen, float x, float y) {
  return screen.on_off_switch != 0 && screen.left < x && x < screen.right && screen.bottom < y && y < screen.top;
}

// The page buttons follow the page while the info panel is open.
void apply_help_page_buttons() {
  // Pages can change while the panel is closed or still opening; leaving here keeps the buttons
  // disabled until it is open.
  if (!screen_open(the_interface.help_screen)) return;
  set_button_enabled(BUTTON_PREVIOUS_PAGE, the_interface.help_screen.page > 1);
  // Tested with less than, so Next is also off when the page lies past the last one, as it does
  // after the knobs return to their defaults.
  set_button_enabled(BUTTON_NEXT_PAGE, the_interface.help_screen.page < number_of_help_pages());
}

// Clone, Kill and Save to File act on the selected swimbot: enabled only with
// one that is alive (the controller drops a dead selection a moment later).
void apply_swimbot_screen_buttons() {
  // setSwimmerInfoForInterface calls this whether or not the screen is open; without the test it
  // would enable buttons on a closed panel.
  if (!screen_open(the_interface.swimbot_screen)) return;
  const bool selected = the_interface.swimbot_screen.a_swimmer_is_selected != 0 && the_interface.swimmer.alive;
  // Cancel and Load need no selection, so they are enabled in either case.
  K_set_button_to_enabled(BUTTON_SWIMBOT_CANCEL);
  K_set_button_to_enabled(BUTTON_LOAD_NEW_SWIMBOT);
  set_button_enabled(BUTTON_CLONE, selected);
  set_button_enabled(BUTTON_KILL, selected);
  set_button_enabled(BUTTON_SAVE_TO_FILE, selected);
}

void initialize_view_screen(float w, float h) {
  view_screen_type& s = the_interface.view_screen;
  mark_animation_complete(&s);
  // Set before the buttons, because their places are measured from the screen's edges.
  set_rectangle(&s, VIEW_SCREEN_RECTANGLE);
  const float view_width = w * 3.3f;
  const float view_height = h * 1.3f;
  const float gap = h * 0.4f;
  make_button(BUTTON_VIEW_WHOLE_POOL, "View the Whole Pool", view_width, view_height, s.left + w * 0.5f,
              s.top - w * 0.8f);
  make_button_below(BUTTON_GLOBAL_VIEW, "Global View of Microscope", view_width, view_height, BUTTON_VIEW_WHOLE_POOL,
                    gap);
  make_button_below(BUTTON_AUTOTRACKING, "Autotracking", view_width, view_height, BUTTON_GLOBAL_VIEW, gap);
  make_button_below(BUTTON_VIEW_SELECTED_SWIMBOT, "View Selected Swimbot", view_width, view_height,
                    BUTTON_AUTOTRACKING, gap);

  struct drama_type {
    int button;
    const char* name;
    int font_color;
  };
  // The order of this table is the order of the column from top to bottom, whatever the numbering
  // of the buttons. The names are tinted with consecutive part colours.
  const drama_type dramas[] = {{BUTTON_MOST_PROLIFIC, "Most Prolific", PALETTE_FIRST_PART},
                               {BUTTON_MUTUAL_LOVE, "Mutual Love", PALETTE_FIRST_PART + 1},
                               {BUTTON_MOST_EFFICIENT, "Most Efficient Swimmer", PALETTE_FIRST_PART + 2},
                               {BUTTON_COMPETITION_FOR_FOOD, "Competition for Food", PALETTE_FIRST_PART + 3},
                               {BUTTON_BIGGEST_EATER, "Biggest Eater", PALETTE_FIRST_PART + 4}};
  const float drama_width = w * 3.0f;
  // -1 marks the first row, which is placed from the screen's corner; each later button hangs from
  // the one before it.
  int above = -1;
  for (const drama_type& d : dramas) {
    if (above < 0) {
      make_button(d.button, d.name, drama_width, view_height, s.left + w * 0.6f, s.top - w * 3.2f);
    } else {
      make_button_below(d.button, d.name, drama_width, view_height, above, gap);
    }
    K_set_button_color(static_cast<uint16_t>(d.button), PALETTE_GREY_31);
    K_set_button_font_color(static_cast<uint16_t>(d.button), d.font_color);
    above = d.button;
  }
  make_button(BUTTON_VIEW_CANCEL, "Cancel", w, h, s.left + w * 0.2f, s.bottom + w * 0.2f);
}

void initialize_help_screen(float w, float h) {
  help_screen_type& s = the_interface.help_screen;
  mark_animation_complete(&s);
  set_rectangle(&s, HELP_SCREEN_RECTANGLE);
  // Aligned to the right: the left edge is the screen's right edge less the button's own width and
  // a margin. A change of width has to be made in both places.
  make_button(BUTTON_VIEW_INTRO, "View Intro", w * 1.7f, h * 1.2f, s.right - w * 1.7f - w * 0.2f, s.top - w * 0.4f);
  make_button(BUTTON_NEXT_PAGE, "Next Page", w * 1.5f, h * 1.2f, s.right - w * 1.5f - w * 0.2f,
              s.bottom + w * 0.2f);
  K_set_button_name(BUTTON_PREVIOUS_PAGE, "Previous Page");
  K_set_button_width_and_height(BUTTON_PREVIOUS_PAGE, w * 1.7f, h * 1.2f);
  // Hangs from Next Page, which therefore has to be placed first.
  K_put_this_button_to_the_left_of_that_button(BUTTON_PREVIOUS_PAGE, BUTTON_NEXT_PAGE, w * 0.4f);
  make_button(BUTTON_HELP_CANCEL, "Cancel", w, h * 1.2f, s.left + w * 0.2f, s.bottom + w * 0.2f);
}

// Sets no rectangle: the edges are written by the opening, and they are not consulted while the
// screen is off.
void initialize_stats_screen(float w, float h) {
  stats_screen_type& s = the_interface.stats_screen;
  mark_animation_complete(&s);
  s.showing_stats = 0;
  make_button(BUTTON_STATS_CANCEL, "Cancel", w, h, 0.12f, 0.12f);
}

void initialize_swimbot_screen(float w, float h) {
  swimbot_screen_type& s = the_interface.swimbot_screen;
  mark_animation_complete(&s);
  // Laying out the screens again also drops the selection, so the swimbot buttons stay disabled
  // until setSwimmerInfoForInterface reports one again.
  s.a_swimmer_is_selected = 0;
  set_rectangle(&s, SWIMBOT_SCREEN_RECTANGLE);
  make_button(BUTTON_SWIMBOT_CANCEL, "Cancel", w, h, 0.661f, 0.584f);
  make_button(BUTTON_SAVE_TO_FILE, "Save to File", w * 1.8f, h * 1.2f, 0.661f, 0.732f);
  make_button_below(BUTTON_LOAD_NEW_SWIMBOT, "Load New Swimbot", w * 2.3f, h * 1.2f, BUTTON_SAVE_TO_FILE, 0.014f);
  make_button_below(BUTTON_CLONE, "Clone", w, h * 1.2f, BUTTON_LOAD_NEW_SWIMBOT, 0.014f);
  make_button_right_of(BUTTON_KILL, "Kill", w, h * 1.2f, BUTTON_CLONE, 0.014f);
}

void initialize_file_screen(float w, float h) {
  file_screen_type& s = the_interface.file_screen;
  mark_animation_complete(&s);
  set_rectangle(&s, FILE_SCREEN_RECTANGLE);
  // The panel writes the words on the three start buttons; their own names are never shown.
  make_button(BUTTON_NEW_RANDOM_POOL, "BUTTON", w * 2.5f, h * 1.5f, 0.22f, 0.729f);
  make_button_below(BUTTON_NEW_NEIGHBORHOOD_POOL, "BUTTON", w * 2.0f, h * 1.4f, BUTTON_NEW_RANDOM_POOL, 0.015f);
  make_button_below(BUTTON_NEW_FROGGY_POOL, "BUTTON", w * 1.2f, h * 1.4f, BUTTON_NEW_NEIGHBORHOOD_POOL, 0.015f);
  for (int b = BUTTON_NEW_RANDOM_POOL; b <= BUTTON_NEW_FROGGY_POOL; b++) {
    K_set_button_style(static_cast<uint16_t>(b), BUTTON_EMPTY_STYLE);
  }
  const char* slot_names[NUM_FILE_SLOTS] = {"pool1.tdm", "pool2.tdm", "pool3.tdm", "pool4.tdm"};
  // Each save button hangs from the one numbered just before it, and each load button from its
  // save button. This needs the slots to have consecutive numbers and the save button to be placed
  // first.
  for (int i = 0; i < NUM_FILE_SLOTS; i++) {
    const int save = BUTTON_SAVE_POOL_SLOT_1 + i;
    const int load = BUTTON_LOAD_POOL_SLOT_1 + i;
    if (i == 0) {
      make_button(save, slot_names[i], w * 0.3f, h, 0.40f, 0.465f);
    } else {
      make_button_below(save, slot_names[i], w * 0.3f, h, save - 1, 0.015f);
    }
    make_button_right_of(load, slot_names[i], w * 0.3f, h, save, 0.24f);
    K_set_button_style(static_cast<uint16_t>(save), BUTTON_INVISIBLE_STYLE);
    K_set_button_style(static_cast<uint16_t>(load), BUTTON_INVISIBLE_STYLE);
  }
  make_button(BUTTON_FILE_CANCEL, "Cancel", w, h, 0.142f, 0.127f);
  make_button(BUTTON_FILE_OK, "OK", w, h, 0.22f, 0.25f);
}

void initialize_swimmer_file_screen(float w, float h) {
  swimmer_file_screen_type& s = the_interface.swimmer_file_screen;
  mark_animation_complete(&s);
  set_rectangle(&s, SWIMMER_FILE_SCREEN_RECTANGLE);
  // A new layout forgets a pending choice and its result, and puts the mode back to 0, which is
  // saving.
  s.file_action = FileActionNull;
  s.file_number = -1;
  s.status = FileStatusNull;
  s.mode = 0;
  const char* slot_names[NUM_FILE_SLOTS] = {"swimbot1.dna", "swimbot2.dna", "swimbot3.dna", "swimbot4.dna"};
  for (int i = 0; i < NUM_FILE_SLOTS; i++) {
    const int b = BUTTON_SWIMBOT_FILE_SLOT_1 + i;
    if (i == 0) {
      make_button(b, slot_names[i], w * 0.3f, h, 0.26f, 0.78f);
    } else {
      make_button_below(b, slot_names[i], w * 0.3f, h, b - 1, 0.015f);
    }
    K_set_button_style(static_cast<uint16_t>(b), BUTTON_INVISIBLE_STYLE);
  }
  make_button(BUTTON_SWIMBOT_FILE_CANCEL, "Cancel", w, h, 0.242f, 0.577f);
  make_button(BUTTON_SWIMBOT_FILE_OK, "OK", w, h, 0.618f, 0.577f);
}

void initialize_mate_screen(float w, float h) {
  mate_screen_type& s = the_interface.mate_screen;
  mark_animation_complete(&s);
  // A placeholder until the screen opens: switch_mate_screen then reads the criterion in force.
  s.attraction = NORMAL_ATTRACTION;
  s.specific_selection_enabled = false;
  set_rectangle(&s, MATE_SCREEN_RECTANGLE);
  const float box = w * 0.3f;
  make_button(BUTTON_NORMAL_CRITERION, "Use Normal Criterion", box, h, 0.05f, 0.60f);
  make_button(BUTTON_SIMILAR_COLOR_CRITERION, "Similar Color", box, h, 0.05f, 0.42f);
  // The names and buttons of a column are matched by position, and so are the two columns: row 1
  // pairs Big with Small. A new pair needs an entry at the same place in all four arrays.
  const int left_column[] = {BUTTON_SIMILAR_COLOR_CRITERION, BUTTON_BIG_CRITERION, BUTTON_HYPER_CRITERION,
                             BUTTON_LONG_CRITERION, BUTTON_STRAIGHT_CRITERION};
  const char* left_names[] = {"Similar Color", "Big", "Hyper", "Long", "Straight"};
  const int right_column[] = {BUTTON_OPPOSITE_COLOR_CRITERION, BUTTON_SMALL_CRITERION, BUTTON_STILL_CRITERION,
                              BUTTON_SHORT_CRITERION, BUTTON_CROOKED_CRITERION};
  const char* right_names[] = {"Opposite Color", "Small", "Still", "Short", "Crooked"};
  // Starts at 1 because the first button of the left column was placed above and the others hang
  // from it.
  for (int row = 1; row < 5; row++) {
    make_button_below(left_column[row], left_names[row], box, h, left_column[row - 1], 0.021f);
  }
  // Runs after the left column is complete, since each button here is placed beside its partner.
  for (int row = 0; row < 5; row++) {
    make_button_right_of(right_column[row], right_names[row], box, h, left_column[row], 0.27f);
  }
  for (int b = BUTTON_NORMAL_CRITERION; b <= BUTTON_CROOKED_CRITERION; b++) {
    K_set_button_style(static_cast<uint16_t>(b), BUTTON_INVISIBLE_STYLE);
  }
  make_button(BUTTON_MATE_OK, "OK", w, h, 0.81f, 0.13f);
  make_button(BUTTON_MATE_CANCEL, "Cancel", w, h, 0.048f, 0.13f);
}

// This screen has no opening, so its rectangle is set once and its buttons go live as soon as it
// is switched on.
void initialize_microscope_screen(float /*w*/, float h) {
  microscope_screen_type& s = the_interface.microscope_screen;
  set_rectangle(&s, MICROSCOPE_SCREEN_RECTANGLE);
  const float cluster_width = 0.12f;
  const float cluster_height = 0.21f;
  const float right = 1.0f - h;
  const float bottom = h;
  const float left = right - cluster_width;
  const float top = bottom + cluster_height;
  // A third of the width, about 0.04, so three arrows fit side by side. Four rows of arrows take
  // about 0.16 of the height of 0.21 and leave about 0.05 at the bottom for the View button.
  const float square = cluster_width * 0.3333f;
  struct arrow_type {
    int button;
    button_style style;
    float left, bottom;
  };
  const arrow_type arrows[] = {
      {BUTTON_MICROSCOPE_LEFT, BUTTON_LEFT_ARROW_STYLE, left, top - square * 2.0f},
      {BUTTON_MICROSCOPE_RIGHT, BUTTON_RIGHT_ARROW_STYLE, left + square * 2.0f, top - square * 2.0f},
      {BUTTON_MICROSCOPE_DOWN, BUTTON_DOWN_ARROW_STYLE, left + square, top - square * 3.0f},
      {BUTTON_MICROSCOPE_UP, BUTTON_UP_ARROW_STYLE, left + square, top - square},
      {BUTTON_MICROSCOPE_IN, BUTTON_IN_ARROW_STYLE, left, top - square * 4.0f},
      {BUTTON_MICROSCOPE_OUT, BUTTON_OUT_ARROW_STYLE, left + square * 2.0f, top - square * 4.0f},
  };
  for (const arrow_type& a : arrows) {
    // The names are empty because the style draws the arrow.
    make_button(a.button, "", square, square, a.left, a.bottom);
    K_set_button_style(static_cast<uint16_t>(a.button), a.style);
  }
  make_button(BUTTON_VIEW, "View", cluster_width, h * 1.05f, left, bottom);
  // On from the start, so a click between the arrows never reaches the pool.
  switch_microscope_screen(1);
}

void initialize_message_screen(float w, float h) {
  message_screen_type& s = the_interface.message_screen;
  mark_animation_complete(&s);
  set_rectangle(&s, MESSAGE_SCREEN_RECTANGLE);
  make_button(BUTTON_MESSAGE_OK, "OK", w, h, 0.33f, 0.43f);
}

void lay_out_tabs(float w, float h) {
  const int tabs[] = {BUTTON_POOL_TAB, BUTTON_LOVE_TAB, BUTTON_GRAPH_TAB, BUTTON_INFO_TAB, BUTTON_SWIMBOT_TAB};
  const char* names[] = {"Pool", "Love", "Graph", "Info", "Swimbot"};
  for (int i = 0; i < 5; i++) {
    if (i == 0) {
      // The bottom at 1 - 1.8h and the height of 1.2h put the top of the tabs 0.6h below the
      // window's upper edge.
      make_button(tabs[i], names[i], w, h * 1.2f, h * 0.5f, 1.0f - h * 1.8f);
    } else {
      make_button_right_of(tabs[i], names[i], w, h * 1.2f, tabs[i - 1], 0.015f);
    }
    // Tabs are live from the layout on; a tab goes off only while its own screen is switched on.
    K_set_button_to_enabled(static_cast<uint16_t>(tabs[i]));
  }
}

// The cursor in interface space; false for a window without pixels.
bool map_cursor(int x, int y, float* mapped_x, float* mapped_y) {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  // On false the outputs keep what the caller put there. Otherwise y is turned over, since window
  // pixels count downwards: in a window 800 high, pixel 200 becomes (800 - 200) / 800 = 0.75.
  if (width <= 0 || height <= 0) return false;
  *mapped_x = static_cast<float>(static_cast<double>(x) / width);
  *mapped_y = static_cast<float>(static_cast<double>(height - y) / height);
  return true;
}

}  // namespace

void initialize_interface() {
  the_interface = {};  // every screen off, no title
  the_interface.file_screen.file_action = FileActionNull;
  // The cleared value, 0, could be read as a file number; -1 says that none is chosen.
  the_interface.file_screen.file_number = -1;
  the_interface.file_screen.status = FileStatusNull;
  the_interface.help_screen.page = 1;
  K_initialize_buttons();
  K_set_number_of_buttons(NUM_INTERFACE_BUTTONS);
  // Comes after the button library is set up and told how many buttons there are, because it names
  // and places them.
  set_interface_geometry();
  // Hands over the function rather than a value, so the statistics code can ask for the current
  // state whenever it needs it.
  set_statistics_graph_panel_query(interface_showing_stats);
}

// Resets more than places: the animated screens end up switched off, the microscope cluster on,
// and the mate criterion, selection and swimbot file choice go back to their starting values. Call
// it with the panels already closed, since it does not disable the buttons of an open one.
void set_interface_geometry() {
  const float w = W;
  const float h = H;
  // A default size for the buttons up to Save to File; the layouts that follow replace it where
  // they give their own.
  for (uint16_t b = 0; b <= BUTTON_SAVE_TO_FILE; b++) K_set_button_width_and_height(b, w, h);
  K_set_button_font_size(0, INTERFACE_BUTTON_FONT_SIZE);
  initialize_view_screen(w, h);
  initialize_help_screen(w, h);
  initialize_stats_screen(w, h);
  initialize_swimbot_screen(w, h);
  initialize_file_screen(w, h);
  initialize_swimmer_file_screen(w, h);
  initialize_mate_screen(w, h);
  initialize_microscope_screen(w, h);
  initialize_message_screen(w, h);
  lay_out_tabs(w, h);
}

// The record is not cleared, so the title flag and the help page outlive a resize. Open panels do
// not: they have to be opened again.
void notify_interface_size_change() {
  // Close every screen through its own switch first, so no button of a closed
  // panel stays live and no pending file choice survives.
  switch_off_all_interface_screens();
  set_interface_geometry();
}

// Meant to run once per frame, since each call moves an opening on by one step. The switch
// functions leave a screen's buttons disabled, and this is where they come on, in the single call
// that completes the opening.
void compute_interface() {
  interface_type& i = the_interface;
  if (animate_opening(&i.file_screen, FILE_SCREEN_RECTANGLE, BUTTON_POOL_TAB)) {
    enable_buttons(BUTTON_NEW_RANDOM_POOL, BUTTON_FILE_OK);
  }
  // Grows out of a button on the swimbot screen, not out of a tab.
  if (animate_opening(&i.swimmer_file_screen, SWIMMER_FILE_SCREEN_RECTANGLE, BUTTON_SAVE_TO_FILE)) {
    enable_buttons(BUTTON_SWIMBOT_FILE_SLOT_1, BUTTON_SWIMBOT_FILE_OK);
  }
  if (animate_opening(&i.help_screen, HELP_SCREEN_RECTANGLE, BUTTON_INFO_TAB)) {
    enable_buttons(BUTTON_VIEW_INTRO, BUTTON_HELP_CANCEL);
    // Has to follow the range above, so that the page decides last: on page 1 Previous Page ends
    // up disabled.
    apply_help_page_buttons();
  }
  if (animate_opening(&i.view_screen, VIEW_SCREEN_RECTANGLE, BUTTON_VIEW)) {
    enable_buttons(BUTTON_VIEW_SELECTED_SWIMBOT, BUTTON_VIEW_CANCEL);
    // The buttons of this screen lie in two separate number ranges; switch_view_screen disables
    // the same two.
    enable_buttons(BUTTON_MOST_EFFICIENT, BUTTON_COMPETITION_FOR_FOOD);
  }
  if (animate_opening(&i.mate_screen, MATE_SCREEN_RECTANGLE, BUTTON_LOVE_TAB)) {
    enable_buttons(BUTTON_NORMAL_CRITERION, BUTTON_MATE_CANCEL);
  }
  if (animate_opening(&i.stats_screen, STATS_SCREEN_RECTANGLE, BUTTON_GRAPH_TAB)) {
    K_set_button_to_enabled(BUTTON_STATS_CANCEL);
    // Raised only now, so interface_showing_stats answers 0 while the panel is still growing.
    i.stats_screen.showing_stats = 1;
  }
  if (animate_opening(&i.swimbot_screen, SWIMBOT_SCREEN_RECTANGLE, BUTTON_SWIMBOT_TAB)) {
    // The complete flag is already set at this point, so the helper sees the screen as open and
    // enables what the selection allows.
    apply_swimbot_screen_buttons();
  }
  if (animate_opening(&i.message_screen, MESSAGE_SCREEN_RECTANGLE, BUTTON_VIEW)) {
    K_set_button_to_enabled(BUTTON_MESSAGE_OK);
  }
}

int compute_button_states(int cursor_x, int cursor_y, int mouse_status) {
  // A start outside the window: if the cursor cannot be mapped, no button placed inside the window
  // is hit.
  float x = -1.0f;
  float y = -1.0f;
  map_cursor(cursor_x, cursor_y, &x, &y);  // stays at -1 for a window with no size
  int under_cursor = -1;
  // Runs through all the buttons without stopping, so the state of each enabled one is refreshed.
  // If two overlap under the cursor, both are marked and the higher number is returned; -1 means
  // none.
  for (int b = 0; b < NUM_INTERFACE_BUTTONS; b++) {
    const uint16_t id = static_cast<uint16_t>(b);
    // A disabled button is neither hit nor given a new state.
    if (!K_button_enabled(id)) continue;
    if (K_cursor_over_button(id, x, y)) {
      // A mouse status of 2 shows as pressing, any other value as hovering.
      K_set_button_state(id, mouse_status == 2 ? BUTTON_CURSOR_PRESSING : BUTTON_CURSOR_OVER);
      under_cursor = b;
    } else {
      K_set_button_state(id, BUTTON_NULL_STATE);
    }
  }
  return under_cursor;
}

// Includes panels that are still opening, which have no live buttons yet. Returns 1 or 0, and 0
// for a window without pixels.
int mouse_cursor_inside_of_interface_panel(int mouse_x, int mouse_y) {
  float x = 0.0f;
  float y = 0.0f;
  if (!map_cursor(mouse_x, mouse_y, &x, &y)) return 0;
  const interface_type& i = the_interface;
  const bool inside = strictly_inside(i.file_screen, x, y) || strictly_inside(i.stats_screen, x, y) ||
                      strictly_inside(i.microscope_screen, x, y) || strictly_inside(i.help_screen, x, y) ||
                      strictly_inside(i.view_screen, x, y) || strictly_inside(i.mate_screen, x, y) ||
                      strictly_inside(i.swimbot_screen, x, y) || strictly_inside(i.swimmer_file_screen, x, y) ||
                      strictly_inside(i.message_screen, x, y);
  return inside ? 1 : 0;
}

void switch_title(int on) { the_interface.showing_title = on != 0 ? 1 : 0; }

void switch_message_screen(int on) {
  message_screen_type& s = the_interface.message_screen;
  s.on_off_switch = on;
  // Disabled in both directions: when switched on it waits for the opening, when switched off it
  // must not stay live.
  K_set_button_to_disabled(BUTTON_MESSAGE_OK);
  if (on) reset_animation(&s);
}

void switch_file_screen(int on) {
  file_screen_type& s = the_interface.file_screen;
  s.on_off_switch = on;
  // A result from an earlier file operation is cleared in both directions, so the panel does not
  // open on an old message. The pending choice is dropped only on closing.
  s.status = FileStatusNull;
  disable_buttons(BUTTON_NEW_RANDOM_POOL, BUTTON_FILE_OK);
  if (on) {
    // While the panel is on, its tab cannot be pressed again and restart the opening.
    K_set_button_to_disabled(BUTTON_POOL_TAB);
    reset_animation(&s);
  } else {
    K_set_button_to_enabled(BUTTON_POOL_TAB);
    s.file_action = FileActionNull;
    s.file_number = -1;
  }
}

// No tab belongs to this screen. The mode is left alone, so saving or loading can be chosen before
// the screen is switched on.
void switch_swimmer_file_screen(int on) {
  swimmer_file_screen_type& s = the_interface.swimmer_file_screen;
  s.on_off_switch = on;
  s.status = FileStatusNull;
  disable_buttons(BUTTON_SWIMBOT_FILE_SLOT_1, BUTTON_SWIMBOT_FILE_OK);
  if (on) {
    reset_animation(&s);
  } else {
    s.file_action = FileActionNull;
    s.file_number = -1;
  }
}

void switch_stats_screen(int on) {
  stats_screen_type& s = the_interface.stats_screen;
  s.on_off_switch = on;
  K_set_button_to_disabled(BUTTON_STATS_CANCEL);
  // Cleared in both directions; the graph counts as showing again only when compute_interface
  // completes the opening.
  s.showing_stats = 0;
  if (on) {
    K_set_button_to_disabled(BUTTON_GRAPH_TAB);
    reset_animation(&s);
  } else {
    K_set_button_to_enabled(BUTTON_GRAPH_TAB);
  }
}

// The selection is kept while the screen is closed, so the next opening enables Clone, Kill and
// Save to File according to the swimbot last reported.
void switch_swimbot_screen(int on) {
  swimbot_screen_type& s = the_interface.swimbot_screen;
  s.on_off_switch = on;
  disable_buttons(BUTTON_SWIMBOT_CANCEL, BUTTON_SAVE_TO_FILE);
  if (on) {
    K_set_button_to_disabled(BUTTON_SWIMBOT_TAB);
    reset_animation(&s);
  } else {
    K_set_button_to_enabled(BUTTON_SWIMBOT_TAB);
  }
}

void switch_microscope_screen(int on) {
  the_interface.microscope_screen.on_off_switch = on;
  if (on) {
    // The range starts with the View button, so switching the cluster on also restores the View
    // button that switch_view_screen disables.
    enable_buttons(BUTTON_VIEW, BUTTON_MICROSCOPE_OUT);
  } else {
    disable_buttons(BUTTON_VIEW, BUTTON_MICROSCOPE_OUT);
  }
}

void switch_help_screen(int on) {
  help_screen_type& s = the_interface.help_screen;
  s.on_off_switch = on;
  disable_buttons(BUTTON_VIEW_INTRO, BUTTON_NEXT_PAGE);
  if (on) {
    // Each opening starts at the first page; closing leaves the page where it was.
    s.page = 1;
    K_set_button_to_disabled(BUTTON_INFO_TAB);
    reset_animation(&s);
  } else {
    K_set_button_to_enabled(BUTTON_INFO_TAB);
  }
}

void switch_view_screen(int on) {
  view_screen_type& s = the_interface.view_screen;
  s.on_off_switch = on;
  disable_buttons(BUTTON_VIEW_SELECTED_SWIMBOT, BUTTON_VIEW_CANCEL);
  disable_buttons(BUTTON_MOST_EFFICIENT, BUTTON_COMPETITION_FOR_FOOD);
  // "View" comes back when the microscope cluster is switched on, which every
  // button that closes this screen does.
  if (on) {
    // Keeps the button from restarting the opening of the screen it belongs to.
    K_set_button_to_disabled(BUTTON_VIEW);
    reset_animation(&s);
  }
}

void switch_mate_screen(int on) {
  mate_screen_type& s = the_interface.mate_screen;
  s.on_off_switch = on;
  disable_buttons(BUTTON_NORMAL_CRITERION, BUTTON_MATE_CANCEL);
  if (on) {
    K_set_button_to_disabled(BUTTON_LOVE_TAB);
    reset_animation(&s);
    // Reads the criterion in force at this moment, so the panel starts from what the pool uses. A
    // choice left from an earlier opening is overwritten.
    set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(get_attraction_criterion()));
  } else {
    K_set_button_to_enabled(BUTTON_LOVE_TAB);
  }
}

void switch_interface_info_screen(int /*on*/) {}

// Leaves the tabs enabled but the microscope cluster off, View included, so the caller has to
// switch the cluster back on; notify_interface_size_change gets this from set_interface_geometry.
// The title is not touched.
void switch_off_all_interface_screens() {
  switch_mate_screen(0);
  switch_view_screen(0);
  switch_file_screen(0);
  switch_swimmer_file_screen(0);
  switch_stats_screen(0);
  switch_help_screen(0);
  switch_microscope_screen(0);
  switch_interface_info_screen(0);
  switch_message_screen(0);
  switch_swimbot_screen(0);
}

// Goes by the switch alone, so it is already true while the panel is opening. swimbot_screen_on
// works the same way.
bool help_screen_on() { return the_interface.help_screen.on_off_switch != 0; }
bool swimbot_screen_on() { return the_interface.swimbot_screen.on_off_switch != 0; }
bool title_showing() { return the_interface.showing_title != 0; }
int interface_showing_stats() { return the_interface.stats_screen.showing_stats; }
void get_interface_stats_screen(stats_screen_type* out) { *out = the_interface.stats_screen; }
int interface_swimmer_file_mode() { return the_interface.swimmer_file_screen.mode; }
void get_interface(interface_type* out) { *out = the_interface; }

// Gives the record itself for reading, without the copy that get_interface makes. What the
// reference shows changes with later calls.
const interface_type& interface_record() { return the_interface; }

// Pools with changed parameters get one extra page, so the count can shift while the panel is
// open.
int number_of_help_pages() { return parameters_are_default(pool_parameters()) ? NUM_HELP_PAGES : NUM_HELP_PAGES + 1; }

void forward_help_screen() {
  help_screen_type& s = the_interface.help_screen;
  const int pages = number_of_help_pages();
  // Held at the last page. If the count has just shrunk from 6 to 5 with page 6 showing, Next
  // gives 7, which is past 5, and so lands on page 5.
  s.page = s.page + 1 > pages ? pages : s.page + 1;
  apply_help_page_buttons();
}

void rewind_help_screen() {
  help_screen_type& s = the_interface.help_screen;
  // Never below page 1. From a page one past the end it steps back onto the last page.
  s.page = s.page - 1 < 1 ? 1 : s.page - 1;
  apply_help_page_buttons();
}

int help_screen_page() { return the_interface.help_screen.page; }

void set_interface_file_IO_action(FileAction action, int number) {
  file_screen_type& s = the_interface.file_screen;
  s.file_action = action;
  s.file_number = number;
  // A new choice clears the previous result, so an old status is not taken for the outcome of this
  // one.
  s.status = FileStatusNull;
}

void set_interface_swimmer_file_IO_action(FileAction action, int number) {
  swimmer_file_screen_type& s = the_interface.swimmer_file_screen;
  s.file_action = action;
  s.file_number = number;
  s.status = FileStatusNull;
}

// Two results: the action is returned and the file number goes through the pointer, -1 when none
// is chosen. Reading does not clear the choice.
FileAction interface_file_IO_action(int* file_number) {
  *file_number = the_interface.file_screen.file_number;
  return the_interface.file_screen.file_action;
}

FileAction interface_swimmer_file_IO_action(int* file_number) {
  *file_number = the_interface.swimmer_file_screen.file_number;
  return the_interface.swimmer_file_screen.file_action;
}

void set_interface_pool_file_status(FileStatus status) { the_interface.file_screen.status = status; }
void set_interface_swimmer_file_status(FileStatus status) { the_interface.swimmer_file_screen.status = status; }
FileStatus interface_pool_file_status() { return the_interface.file_screen.status; }
FileStatus interface_swimmer_file_status() { return the_interface.swimmer_file_screen.status; }
// Mode 0 means saving and 1 loading; interface_swimmer_file_mode returns the same numbers.
void set_swimmer_file_mode_to_save() { the_interface.swimmer_file_screen.mode = 0; }
void set_swimmer_file_mode_to_load() { the_interface.swimmer_file_screen.mode = 1; }

void set_mate_attraction_setting_in_interface(Attraction_criterion a) {
  // A range test, so it relies on the criteria being numbered without gaps from NO_ATTRACTION to
  // CROOKED_ATTRACTION. NO_ATTRACTION passes although it has no button.
  K_ASSERT_TEXT(a >= NO_ATTRACTION && a <= CROOKED_ATTRACTION,
                "a == NO_ATTRACTION OR a == NORMAL_ATTRACTION OR a == SIMILAR_COLOR_ATTRACTION OR "
                "a == BIG_ATTRACTION OR a == HYPER_ATTRACTION OR a == LONG_ATTRACTION OR "
                "a == STRAIGHT_ATTRACTION OR a == OPPOSITE_COLOR_ATTRACTION OR a == SMALL_ATTRACTION OR "
                "a == STILL_ATTRACTION OR a == SHORT_ATTRACTION OR a == CROOKED_ATTRACTION");
  the_interface.mate_screen.attraction = a;
}

Attraction_criterion mate_attraction_setting_from_interface() {
  const Attraction_criterion a = the_interface.mate_screen.attraction;
  K_ASSERT_TEXT(a >= NO_ATTRACTION && a <= CROOKED_ATTRACTION,
                "a == NO_ATTRACTION OR a == NORMAL_ATTRACTION OR a == SIMILAR_COLOR_ATTRACTION OR "
                "a == BIG_ATTRACTION OR a == HYPER_ATTRACTION OR a == LONG_ATTRACTION OR "
                "a == STRAIGHT_ATTRACTION OR a == OPPOSITE_COLOR_ATTRACTION OR a == SMALL_ATTRACTION OR "
                "a == STILL_ATTRACTION OR a == SHORT_ATTRACTION OR a == CROOKED_ATTRACTION");
  return a;
}

// NO_ATTRACTION falls to the default and gives -1, so callers have to be ready for a criterion
// without a button.
int criterion_button(Attraction_criterion a) {
  switch (a) {
    case NORMAL_ATTRACTION: return BUTTON_NORMAL_CRITERION;
    case SIMILAR_COLOR_ATTRACTION: return BUTTON_SIMILAR_COLOR_CRITERION;
    case BIG_ATTRACTION: return BUTTON_BIG_CRITERION;
    case HYPER_ATTRACTION: return BUTTON_HYPER_CRITERION;
    case LONG_ATTRACTION: return BUTTON_LONG_CRITERION;
    case STRAIGHT_ATTRACTION: return BUTTON_STRAIGHT_CRITERION;
    case OPPOSITE_COLOR_ATTRACTION: return BUTTON_OPPOSITE_COLOR_CRITERION;
    case SMALL_ATTRACTION: return BUTTON_SMALL_CRITERION;
    case STILL_ATTRACTION: return BUTTON_STILL_CRITERION;
    case SHORT_ATTRACTION: return BUTTON_SHORT_CRITERION;
    case CROOKED_ATTRACTION: return BUTTON_CROOKED_CRITERION;
    default: return -1;
  }
}

// Searches through criterion_button instead of keeping a second table, so the pairing is written
// down once. A button that stands for no criterion gives -1.
int criterion_of_button(int b) {
  for (int a = NORMAL_ATTRACTION; a <= CROOKED_ATTRACTION; a++) {
    if (criterion_button(static_cast<Attraction_criterion>(a)) == b) return a;
  }
  return -1;
}

void setSwimmerInfoForInterface(int selected_swimmer, const swimmer_type& swimmer) {
  swimbot_screen_type& s = the_interface.swimbot_screen;
  if (selected_swimmer == -1) {
    // The copy of the last swimbot stays in the record, so readers have to test this flag before
    // using it.
    s.a_swimmer_is_selected = 0;
  } else {
    // A copy, so its values, alive included, are those of the moment of this call and go stale
    // until the next one.
    the_interface.swimmer = swimmer;
    s.a_swimmer_is_selected = 1;
  }
  // Called in both cases, so losing the selection disables the buttons of an open screen at once.
  apply_swimbot_screen_buttons();
}
