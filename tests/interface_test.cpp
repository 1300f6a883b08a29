/*
 * Drives the pool program's interface without a display: it opens and closes panels, advances
 * their animation, tests clicks against buttons and panels, and reads back the pixels drawn. The
 * interface lives in process-wide state, so the fixture rebuilds it before a test and inside loops
 * over windows or screens. A typical test throws a screen's switch, runs compute_interface for the
 * seven frames an opening takes, then compares the set of enabled buttons, a hit test or the back
 * buffer with what is expected. The last tests need no fixture and check the status line's text
 * and its controls.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "kit/K_buttons.h"
#include "kit/K_characters.h"
#include "kit/K_graphics_library.h"
#include "kit/K_randomizer.h"
#include "observe/stats.h"
#include "sim/swimmers.h"
#include "ui/interface.h"
#include "ui/show_help.h"
#include "ui/show_interface.h"
#include "ui/status_line.h"

namespace {

using id_set = std::set<int>;

// An opening advances by 0.15 a frame: six frames reach 0.90, and the seventh would reach 1.05 and
// is held at 1. Tests run FRAMES_TO_OPEN - 1 frames to stand just before completion, then one more
// to cross it.
constexpr int FRAMES_TO_OPEN = 7;
// The palette index draw() clears the window with. A pixel of another colour was therefore put
// there by the interface.
constexpr int WATER = 27;

// The window shapes the hit tests run on: the start size, wide and tall.
const K_window_type WINDOWS[] = {{500, 520}, {1200, 400}, {400, 1000}};

// Fixture for tests that need a live interface. The helpers are static because the state they work
// on belongs to the kit and the interface, not to the fixture object.
class InterfaceTest : public ::testing::Test {
 protected:
  // The pixel numbers written out in the tests, such as 75 or 447 in the help page test, assume
  // this 500 x 520 window. A test on another shape calls start() again.
  void SetUp() override { start({500, 520}); }
  // Both settings outlive the fixture, so they are put back for whatever test runs next in the
  // same process.
  void TearDown() override {
    set_statistics_graph_panel_query(nullptr);
    initialize_K_graphics_library();
  }

  // Builds the interface from nothing for one window. The viewport and the criterion are set
  // before initialize_interface, whose mate panel is expected to begin with the normal criterion.
  // Tests call this again inside their loops so that one case leaves nothing behind for the next.
  static void start(const K_window_type& window) {
    K_reset_randomizer();
    initialize_K_graphics_library();
    ginit(window);
    set_attraction_criterion(NORMAL_ATTRACTION);
    initialize_interface();
  }

  // A window resize as the controller reports it.
  static void resize(const K_window_type& window) {
    // The back buffer and the viewport take the new size first and the interface is told last, so
    // that its layout can be worked out for the window as it now is.
    K_set_up_back_buffer(window);
    resize_viewport(window);
    notify_interface_size_change();
  }

  // Advances the animations by n steps without drawing; a test that looks at pixels must call
  // draw() afterwards.
  static void frames(int n) {
    for (int i = 0; i < n; i++) compute_interface();
  }

  // What the controller does before it opens a screen.
  static void turn_off_all_interface_screens() { switch_off_all_interface_screens(); }

  // Asks for the state of the whole range of button ids, so that comparing the result with an
  // expected set catches a button wrongly left on as well as one that is missing.
  static id_set enabled_buttons() {
    id_set enabled;
    for (int b = 0; b < NUM_INTERFACE_BUTTONS; b++) {
      if (K_button_enabled(static_cast<uint16_t>(b))) enabled.insert(b);
    }
    return enabled;
  }

  static id_set range(int first, int last) {
    id_set ids;
    for (int b = first; b <= last; b++) ids.insert(b);
    return ids;
  }

  // The first set is taken by value: callers pass the shared sets from tabs() and cluster(), which
  // must stay as they are.
  static id_set join(id_set a, const id_set& b) {
    a.insert(b.begin(), b.end());
    return a;
  }

  // Works on a copy for the same reason as join(). Removing an id that is not in the set leaves it
  // unchanged.
  static id_set without(id_set a, int b) {
    a.erase(b);
    return a;
  }

  // Gives a snapshot of the interface. It does not follow later changes, so tests take a new one
  // after the frames or switches they want to observe.
  static interface_type record() {
    static interface_type copy;  // holds a whole swimbot: not on the stack
    get_interface(&copy);
    return copy;
  }

  // The window pixel of an interface-space point.
  static void pixel_of(const K_window_type& window, double x, double y, int* px, int* py) {
    *px = static_cast<int>(std::floor(x * window.width));
    *py = static_cast<int>(std::floor((1.0 - y) * window.height));
  }

  // Hit test at a point given in interface space, where y runs upwards from 0 to 1 while window
  // rows run downwards. On a 520-pixel-high window y 0.18 becomes 0.82 * 520 = 426.4, so row 426.
  // The result is a button id or -1; status is the mouse state handed on to the hit test.
  static int button_at(const K_window_type& window, double x, double y, int status = 0) {
    int px = 0;
    int py = 0;
    pixel_of(window, x, y, &px, &py);
    return compute_button_states(px, py, status);
  }

  // The pitch is in bytes and a pixel takes two, hence the division; a row may be longer than the
  // visible width. The caller must keep x and y inside the buffer.
  static uint16_t pixel(int x, int y) {
    const K_back_buffer_type b = K_get_back_buffer();
    return b.pixels[y * (b.pitch / 2) + x];
  }

  // Clears to the water colour before drawing, so that pixels from an earlier frame cannot be
  // mistaken for this one's.
  static void draw() {
    color(WATER);
    clear();
    show_interface();
  }

  // The five buttons that stay enabled while no panel is open. An open panel takes its own tab out
  // of this set, if it has one.
  static const id_set& tabs() {
    static const id_set t = {BUTTON_POOL_TAB, BUTTON_LOVE_TAB, BUTTON_GRAPH_TAB, BUTTON_INFO_TAB, BUTTON_SWIMBOT_TAB};
    return t;
  }
  // The buttons that are live while the microscope screen is on, which it is from the start.
  // switch_off_all_interface_screens takes them away too, so tests that want them afterwards
  // switch that screen on again.
  static const id_set& cluster() {
    static const id_set c = {0, 1, 2, 3, 4, 5, 6};
    return c;
  }
};

// Returns one static object that the next call overwrites, so the result has to be used at once
// and two results cannot be held side by side. Clearing it first keeps fields set by an earlier
// call from leaking into this one.
swimmer_type& swimmer_with(float energy, int food_bits, int as_pursuer, int as_pursued, int state, bool alive = true) {
  static swimmer_type s;
  s = {};
  s.alive = alive;
  s.energy = energy;
  s.num_food_bits_eaten = food_bits;
  s.num_offspring_as_pursuer = as_pursuer;
  s.num_offspring_as_pursued = as_pursued;
  s.brain.state = static_cast<swimmer_brain_state>(state);
  return s;
}

// The screens that open from a closed interface, with their tab (disabled
// while open), the buttons they enable once open and their rectangle.
struct screen_case_type {
  // Names the case in failure messages, since many cases run inside one test.
  const char* name;
  // Called with 1 to open the screen and with 0 to close it.
  void (*screen_switch)(int);
  int tab;  // -1: none
  // The ids expected on top of the remaining tabs once the opening is complete, with nothing
  // selected and, for help, on page 1.
  id_set buttons;
  // The fully open rectangle as fractions of the window, with y upwards. For the file panel on a
  // 500-pixel-wide window, 0.1 to 0.9 means columns 50 to 450.
  float left, bottom, right, top;
};

// The table shared by the tests that must hold for the listed screens. The swimbot entry has just
// 62 and 65, because 63, 64 and 66 need a selected swimbot; the help entry leaves out the
// previous-page button, which is off on page 1. A change to a panel's layout or buttons has to be
// made here as well.
std::vector<screen_case_type> screen_cases() {
  return {
      {"file", switch_file_screen, BUTTON_POOL_TAB, {22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34}, 0.1f, 0.1f,
       0.9f, 0.9f},
      {"swimmer file", switch_swimmer_file_screen, -1, {35, 36, 37, 38, 39, 40}, 0.2f, 0.55f, 0.8f, 0.9f},
      {"view", switch_view_screen, -1, {7, 8, 9, 10, 11, 15, 16, 17, 18, 19}, 0.2f, 0.1f, 0.8f, 0.9f},
      {"mate", switch_mate_screen, BUTTON_LOVE_TAB, {42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54}, 0.02f, 0.1f,
       0.98f, 0.9f},
      {"stats", switch_stats_screen, BUTTON_GRAPH_TAB, {13}, 0.1f, 0.1f, 0.9f, 0.9f},
      {"swimbot", switch_swimbot_screen, BUTTON_SWIMBOT_TAB, {62, 65}, 0.64f, 0.57f, 0.99f, 0.98f},
      {"help", switch_help_screen, BUTTON_INFO_TAB, {56, 57, 59}, 0.1f, 0.1f, 0.9f, 0.9f},
      {"message", switch_message_screen, -1, {60}, 0.3f, 0.4f, 0.7f, 0.6f},
  };
}

// Pins the state after initialization: the tabs and the microscope cluster are live, help stands
// at page 1, and file number -1 means that no slot has been chosen.
TEST_F(InterfaceTest, StartsWithTheTabsAndTheMicroscopeClusterOn) {
  EXPECT_EQ(enabled_buttons(), join(tabs(), cluster()));
  const interface_type i = record();
  EXPECT_EQ(i.microscope_screen.on_off_switch, 1);
  EXPECT_EQ(i.help_screen.page, 1);
  EXPECT_EQ(i.file_screen.file_number, -1);
  EXPECT_EQ(i.file_screen.file_action, FileActionNull);
  EXPECT_EQ(i.mate_screen.attraction, NORMAL_ATTRACTION);
  // A click between the arrows lands on the cluster, not in the pool.
  int x = 0;
  int y = 0;
  pixel_of({500, 520}, 0.91, 0.18, &x, &y);
  // The two answers belong together: -1 says no button was hit, and the panel test must then still
  // claim the point, or the click would go on to the pool.
  EXPECT_EQ(compute_button_states(x, y, 1), -1);
  EXPECT_EQ(mouse_cursor_inside_of_interface_panel(x, y), 1);
}

// Checks both moments of an opening and both of a closing. The tab goes off as soon as the screen
// is switched on, while the panel's own buttons wait for the last frame; on closing, the buttons
// go off at once without waiting for a frame.
TEST_F(InterfaceTest, EachScreenEnablesExactlyItsButtonsOnceOpenAndDisablesThemWhenClosed) {
  for (const screen_case_type& c : screen_cases()) {
    start({500, 520});
    turn_off_all_interface_screens();
    const id_set closed = enabled_buttons();
    EXPECT_EQ(closed, tabs()) << c.name;
    c.screen_switch(1);
    // A screen without a tab of its own has -1 here and leaves the whole tab set enabled.
    const id_set opening = c.tab >= 0 ? without(tabs(), c.tab) : tabs();
    frames(FRAMES_TO_OPEN - 1);
    EXPECT_EQ(enabled_buttons(), opening) << c.name << ": usable before the opening completes";
    frames(1);
    EXPECT_EQ(enabled_buttons(), join(opening, c.buttons)) << c.name;
    c.screen_switch(0);
    EXPECT_EQ(enabled_buttons(), tabs()) << c.name;
    // Twenty frames are more than two full openings, enough for a closed screen that was still
    // being animated to show itself by enabling its buttons.
    frames(20);
    EXPECT_EQ(enabled_buttons(), tabs()) << c.name;
  }
}

TEST_F(InterfaceTest, OpeningAnimationGrowsFromTheOriginButtonAndCompletesOnTheSeventhFrame) {
  // The point the panel grows from is the centre of the tab that opens it.
  const vector_2D_type origin = K_button_center(BUTTON_POOL_TAB);
  switch_file_screen(1);
  for (int frame = 1; frame <= 6; frame++) {
    compute_interface();
    const interface_type i = record();
    // Each edge is a blend of the origin and its final place. At frame 3, f is 0.45, so the left
    // edge is expected at 0.55 * origin.x + 0.45 * 0.1.
    const double f = 0.15 * frame;
    EXPECT_EQ(i.file_screen.opening_animation_complete, 0) << frame;
    EXPECT_NEAR(i.file_screen.left, origin.x * (1 - f) + 0.1 * f, 1e-5) << frame;
    EXPECT_NEAR(i.file_screen.top, origin.y * (1 - f) + 0.9 * f, 1e-5) << frame;
  }
  compute_interface();
  const interface_type i = record();
  EXPECT_EQ(i.file_screen.opening_animation_complete, 1);
  // Compared exactly, because the value must be held at 1 and not be left at the 1.05 that seven
  // steps add up to; otherwise the panel would overshoot its rectangle.
  EXPECT_EQ(i.file_screen.opening_animation, 1.0);
  EXPECT_FLOAT_EQ(i.file_screen.left, 0.1f);
  EXPECT_FLOAT_EQ(i.file_screen.top, 0.9f);
}

// P then Esc during the opening: the panel must not complete behind the
// user's back and leave live invisible buttons over the water.
TEST_F(InterfaceTest, AScreenClosedWhileOpeningNeverCompletes) {
  for (const screen_case_type& c : screen_cases()) {
    start({500, 520});
    turn_off_all_interface_screens();
    c.screen_switch(1);
    // Three steps bring the opening to 0.45, well short of the point where the buttons come on.
    frames(3);
    turn_off_all_interface_screens();
    frames(20);
    EXPECT_EQ(enabled_buttons(), tabs()) << c.name;
    EXPECT_EQ(interface_showing_stats(), 0) << c.name;
  }
  // The Primordial Pool button's place is open water again.
  EXPECT_EQ(button_at({500, 520}, 0.3, 0.75, 1), -1);
  // The same place is tried with a second mouse status, so that neither kind of event reaches a
  // button of the closed panel.
  EXPECT_EQ(button_at({500, 520}, 0.3, 0.75, 3), -1);
}

// The flag must not rise when the switch is thrown but when the opening completes, and it must
// fall as soon as the screen is switched off. The copied record has to agree with the flag and
// carry the final rectangle.
TEST_F(InterfaceTest, GraphFlagFollowsTheCompleteOpeningAndReachesTheStatistics) {
  turn_off_all_interface_screens();
  switch_stats_screen(1);
  frames(FRAMES_TO_OPEN - 1);
  EXPECT_EQ(interface_showing_stats(), 0);
  frames(1);
  EXPECT_EQ(interface_showing_stats(), 1);
  stats_screen_type s;
  get_interface_stats_screen(&s);
  EXPECT_EQ(s.showing_stats, 1);
  EXPECT_FLOAT_EQ(s.right, 0.9f);
  switch_stats_screen(0);
  EXPECT_EQ(interface_showing_stats(), 0);
}

// Brings the interface into a mixed state before the resize: one panel fully open with a choice
// recorded, one in mid-animation with a choice, and help turned to page 3. Afterwards the panels
// and choices must be gone, while the page and the title remain.
TEST_F(InterfaceTest, ResizeClosesEveryScreenThroughItsSwitchAndDropsPendingChoices) {
  turn_off_all_interface_screens();
  switch_file_screen(1);
  frames(FRAMES_TO_OPEN);
  set_interface_file_IO_action(FileActionSave, 3);
  switch_swimmer_file_screen(1);
  frames(3);  // mid-animation
  set_interface_swimmer_file_IO_action(FileActionLoad, 2);
  switch_help_screen(1);
  frames(FRAMES_TO_OPEN);
  forward_help_screen();
  forward_help_screen();
  switch_title(1);

  resize({900, 400});
  EXPECT_EQ(enabled_buttons(), join(tabs(), cluster()));
  // The swimmer file panel was caught at 0.45 of its opening; more frames show that it does not
  // carry on after the resize.
  frames(20);
  EXPECT_EQ(enabled_buttons(), join(tabs(), cluster()));
  // Starts at 0 so that the -1 expected below must have been written by the call.
  int slot = 0;
  EXPECT_EQ(interface_file_IO_action(&slot), FileActionNull);
  EXPECT_EQ(slot, -1);
  EXPECT_EQ(interface_swimmer_file_IO_action(&slot), FileActionNull);
  EXPECT_EQ(slot, -1);
  const interface_type i = record();
  EXPECT_EQ(i.file_screen.on_off_switch, 0);
  EXPECT_EQ(i.help_screen.on_off_switch, 0);
  EXPECT_EQ(i.help_screen.page, 3);  // kept across a resize, like the title
  EXPECT_EQ(i.showing_title, 1);
  EXPECT_EQ(i.microscope_screen.on_off_switch, 1);
  // A click where the save slot was reaches nothing.
  EXPECT_EQ(button_at({900, 400}, 0.42, 0.38, 1), -1);
  // The same point in pixels on the 900 x 400 window: 0.42 * 900 = 378 and 0.62 * 400 = 248. No
  // panel may claim it either.
  EXPECT_EQ(mouse_cursor_inside_of_interface_panel(378, 248), 0);
}

// A button is hit where it is drawn, on every window shape: just inside each
// edge it is under the cursor, just outside it is not, and its fill colour
// lies under its centre pixel.
TEST_F(InterfaceTest, ButtonsAreHitWhereTheyAreDrawnOnWideAndTallWindows) {
  struct button_case_type {
    int button;
    void (*open)(int);  // nullptr: enabled from the start
  };
  // A mix of buttons that are live from the start and buttons that need their panel fully open, so
  // both ways of placing a button are covered.
  const button_case_type cases[] = {{BUTTON_POOL_TAB, nullptr},   {BUTTON_SWIMBOT_TAB, nullptr},
                                    {BUTTON_VIEW, nullptr},       {BUTTON_MICROSCOPE_IN, nullptr},
                                    {BUTTON_FILE_OK, switch_file_screen}, {BUTTON_NEXT_PAGE, switch_help_screen},
                                    {BUTTON_MATE_OK, switch_mate_screen}};
  for (const K_window_type& window : WINDOWS) {
    for (const button_case_type& c : cases) {
      // Starts afresh for each button, because a panel opened for one case would change which
      // buttons are live in the next.
      start(window);
      if (c.open != nullptr) {
        turn_off_all_interface_screens();
        c.open(1);
        frames(FRAMES_TO_OPEN);
      }
      const uint16_t b = static_cast<uint16_t>(c.button);
      const double left = K_button_left(b) * window.width;
      const double right = K_button_right(b) * window.width;
      // The y axis turns over here, so in pixels top is the smaller number and bottom the larger.
      const double top = (1.0 - K_button_top(b)) * window.height;
      const double bottom = (1.0 - K_button_bottom(b)) * window.height;
      const int mid_x = static_cast<int>((left + right) / 2);
      const int mid_y = static_cast<int>((top + bottom) / 2);
      const std::string where = std::to_string(window.width) + "x" + std::to_string(window.height) + " button " +
                                std::to_string(c.button);
      EXPECT_EQ(compute_button_states(mid_x, mid_y, 0), c.button) << where;
      // The probes keep at least a pixel away from the exact edge, so the test does not depend on
      // how a fractional edge is rounded. With a left edge at 50.4, column 52 must hit and column
      // 49 must miss.
      EXPECT_EQ(compute_button_states(static_cast<int>(std::ceil(left)) + 1, mid_y, 0), c.button) << where;
      EXPECT_NE(compute_button_states(static_cast<int>(std::floor(left)) - 1, mid_y, 0), c.button) << where;
      EXPECT_EQ(compute_button_states(static_cast<int>(std::floor(right)) - 1, mid_y, 0), c.button) << where;
      EXPECT_NE(compute_button_states(static_cast<int>(std::ceil(right)) + 1, mid_y, 0), c.button) << where;
      EXPECT_EQ(compute_button_states(mid_x, static_cast<int>(std::ceil(top)) + 1, 0), c.button) << where;
      EXPECT_NE(compute_button_states(mid_x, static_cast<int>(std::floor(top)) - 1, 0), c.button) << where;
      EXPECT_EQ(compute_button_states(mid_x, static_cast<int>(std::floor(bottom)) - 1, 0), c.button) << where;
      EXPECT_NE(compute_button_states(mid_x, static_cast<int>(std::ceil(bottom)) + 1, 0), c.button) << where;
      if (c.button >= BUTTON_MICROSCOPE_LEFT && c.button <= BUTTON_MICROSCOPE_OUT) continue;  // arrows: no fill
      // Moves the cursor off the window before drawing, so that the button is drawn in its resting
      // state and shows its plain fill colour.
      compute_button_states(-100, -100, 0);
      draw();
      K_button_type button;
      K_get_button(b, &button);
      // The pixel read lies three rows below the top edge, beside the middle column. The fill
      // therefore has to follow the button's top edge, not merely cover its centre.
      EXPECT_EQ(pixel(mid_x + 1, static_cast<int>(top) + 3), K_color_pixel(button.color_index)) << where;
    }
  }
}

// A button's state comes from the latest hit test: status 2 over it gives the pressing state and
// status 1 the hovering one. The state is fetched again after each hit test because K_get_button
// fills b with the values of that moment.
TEST_F(InterfaceTest, HeldButtonLooksPressedAndTheHighestIdWins) {
  const K_window_type window{500, 520};
  const vector_2D_type c = K_button_center(BUTTON_LOVE_TAB);
  int x = 0;
  int y = 0;
  pixel_of(window, c.x, c.y, &x, &y);
  K_button_type b;
  EXPECT_EQ(compute_button_states(x, y, 2), BUTTON_LOVE_TAB);
  K_get_button(BUTTON_LOVE_TAB, &b);
  EXPECT_EQ(b.state, BUTTON_CURSOR_PRESSING);
  EXPECT_EQ(compute_button_states(x, y, 1), BUTTON_LOVE_TAB);
  K_get_button(BUTTON_LOVE_TAB, &b);
  EXPECT_EQ(b.state, BUTTON_CURSOR_OVER);
  // The status is still 2 but the cursor has moved away, so the button must drop back to the null
  // state instead of staying pressed.
  compute_button_states(0, 0, 2);
  K_get_button(BUTTON_LOVE_TAB, &b);
  EXPECT_EQ(b.state, BUTTON_NULL_STATE);
  // Two enabled buttons under the cursor: the higher id is reported.
  K_set_button_left_bottom(BUTTON_SWIMBOT_TAB, K_button_left(BUTTON_LOVE_TAB), K_button_bottom(BUTTON_LOVE_TAB));
  // SWIMBOT_TAB has just been laid over LOVE_TAB with both enabled. Reporting one fixed winner
  // keeps a click from depending on chance when buttons overlap.
  EXPECT_EQ(compute_button_states(x, y, 0), BUTTON_SWIMBOT_TAB);
}

// Uses the same probes as the button test, but on the panel rectangles of the table. For the file
// panel on a 1200-pixel-wide window the left edge is 120, so column 121 must be inside and column
// 119 outside.
TEST_F(InterfaceTest, PanelHitTestStopsStrictlyAtTheCurrentRectangleOnEveryWindowShape) {
  for (const K_window_type& window : WINDOWS) {
    for (const screen_case_type& c : screen_cases()) {
      start(window);
      turn_off_all_interface_screens();
      c.screen_switch(1);
      frames(FRAMES_TO_OPEN);
      const std::string where = std::string(c.name) + " " + std::to_string(window.width) + "x" +
                                std::to_string(window.height);
      const double left = c.left * window.width;
      const double right = c.right * window.width;
      const double top = (1.0 - c.top) * window.height;
      const double bottom = (1.0 - c.bottom) * window.height;
      const int mid_y = static_cast<int>((top + bottom) / 2);
      const int mid_x = static_cast<int>((left + right) / 2);
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(static_cast<int>(std::ceil(left)) + 1, mid_y), 1) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(static_cast<int>(std::floor(left)) - 1, mid_y), 0) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(static_cast<int>(std::floor(right)) - 1, mid_y), 1) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(static_cast<int>(std::ceil(right)) + 1, mid_y), 0) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(mid_x, static_cast<int>(std::ceil(top)) + 1), 1) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(mid_x, static_cast<int>(std::floor(top)) - 1), 0) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(mid_x, static_cast<int>(std::floor(bottom)) - 1), 1) << where;
      EXPECT_EQ(mouse_cursor_inside_of_interface_panel(mid_x, static_cast<int>(std::ceil(bottom)) + 1), 0) << where;
    }
  }
}

// Anywhere inside an open panel a click reaches the pool nowhere, and the
// only buttons it can reach are that panel's own.
TEST_F(InterfaceTest, AClickInsideAnOpenPanelReachesNeitherThePoolNorAButtonBehindIt) {
  for (const K_window_type& window : {K_window_type{500, 520}, K_window_type{1200, 400}}) {
    for (const screen_case_type& c : screen_cases()) {
      start(window);
      turn_off_all_interface_screens();
      // Turning everything off also removed the microscope cluster. It is switched on again for
      // the swimbot panel, so that its live buttons are among those a click inside the panel must
      // not reach.
      if (c.screen_switch == switch_swimbot_screen) switch_microscope_screen(1);
      c.screen_switch(1);
      frames(FRAMES_TO_OPEN);
      // The scan starts and ends just inside the edges, for the file panel on a 500-pixel-wide
      // window from column 51 to 449. It takes every third pixel both ways to keep the number of
      // hit tests down.
      const int x0 = static_cast<int>(std::ceil(c.left * window.width)) + 1;
      const int x1 = static_cast<int>(std::floor(c.right * window.width)) - 1;
      const int y0 = static_cast<int>(std::ceil((1.0 - c.top) * window.height)) + 1;
      const int y1 = static_cast<int>(std::floor((1.0 - c.bottom) * window.height)) - 1;
      for (int y = y0; y <= y1; y += 3) {
        for (int x = x0; x <= x1; x += 3) {
          // ASSERT ends the test at the first bad pixel; a misplaced panel would otherwise report
          // thousands of them.
          ASSERT_EQ(mouse_cursor_inside_of_interface_panel(x, y), 1) << c.name << " at " << x << "," << y;
          const int b = compute_button_states(x, y, 1);
          ASSERT_TRUE(b == -1 || c.buttons.count(b) == 1) << c.name << " at " << x << "," << y << " reached " << b;
        }
      }
    }
  }
}

// With a width and height of 0 no pixel can be turned into a fraction of the window, so the hit
// tests have to answer "nothing" and drawing has to return normally.
TEST_F(InterfaceTest, ASizelessWindowHasNothingUnderTheCursorAndDrawsNothing) {
  set_window_size(0, 0);
  EXPECT_EQ(compute_button_states(0, 0, 1), -1);
  EXPECT_EQ(mouse_cursor_inside_of_interface_panel(0, 0), 0);
  show_interface();
  EXPECT_EQ(K_get_view_depth(), 0);
}

// Which of the panel's buttons are live depends on two things, a completed opening and a
// selection. The test brings them about in both orders and then withdraws each in turn.
TEST_F(InterfaceTest, SwimbotScreenEnablesCloneKillAndSaveExactlyWhileASwimbotIsSelected) {
  turn_off_all_interface_screens();
  switch_microscope_screen(1);
  switch_swimbot_screen(1);
  setSwimmerInfoForInterface(5, swimmer_with(60, 1, 0, 0, RESTING));  // selected while still opening
  frames(FRAMES_TO_OPEN - 1);
  // What is live while the panel opens: the cluster and the tabs except the panel's own. The
  // selection made above must not add to it yet.
  const id_set base = join(cluster(), without(tabs(), BUTTON_SWIMBOT_TAB));
  EXPECT_EQ(enabled_buttons(), base);
  frames(1);
  const id_set with_selection = join(base, {62, 63, 64, 65, 66});
  EXPECT_EQ(enabled_buttons(), with_selection);
  // Index -1 means no swimbot is selected. The three buttons that act on a swimbot go off at once,
  // with no frame in between.
  setSwimmerInfoForInterface(-1, swimmer_with(0, 0, 0, 0, 0));
  EXPECT_EQ(enabled_buttons(), join(base, {62, 65}));
  setSwimmerInfoForInterface(9, swimmer_with(60, 1, 0, 0, RESTING));
  EXPECT_EQ(enabled_buttons(), with_selection);
  switch_swimbot_screen(0);
  EXPECT_EQ(enabled_buttons(), join(cluster(), tabs()));
  setSwimmerInfoForInterface(9, swimmer_with(60, 1, 0, 0, RESTING));  // closed: enables nothing
  EXPECT_EQ(enabled_buttons(), join(cluster(), tabs()));
}

// The page number and the two page buttons have to stay in step: previous is off on the first
// page, next is off on the last, and both stay off until the panel is open.
TEST_F(InterfaceTest, HelpPagesClampAtBothEndsWithTheirButtons) {
  turn_off_all_interface_screens();
  switch_help_screen(1);
  forward_help_screen();  // while opening: the page turns, no button appears
  EXPECT_EQ(help_screen_page(), 2);
  EXPECT_EQ(K_button_enabled(BUTTON_PREVIOUS_PAGE), 0);
  frames(FRAMES_TO_OPEN);
  // The page was turned before the panel finished opening, so completion must look at the current
  // page, not assume page 1.
  EXPECT_EQ(K_button_enabled(BUTTON_PREVIOUS_PAGE), 1);
  switch_help_screen(0);
  switch_help_screen(1);
  frames(FRAMES_TO_OPEN);
  EXPECT_EQ(help_screen_page(), 1);  // opening always starts at page 1
  EXPECT_EQ(K_button_enabled(BUTTON_PREVIOUS_PAGE), 0);
  EXPECT_EQ(K_button_enabled(BUTTON_NEXT_PAGE), 1);
  rewind_help_screen();
  EXPECT_EQ(help_screen_page(), 1);
  // Forty turns are more than there are pages, so the later calls hit the end and must leave the
  // page where it is.
  for (int i = 0; i < 40; i++) forward_help_screen();
  EXPECT_EQ(help_screen_page(), NUM_HELP_PAGES);
  EXPECT_EQ(K_button_enabled(BUTTON_PREVIOUS_PAGE), 1);
  EXPECT_EQ(K_button_enabled(BUTTON_NEXT_PAGE), 0);
  // One step back from the last page must bring the next button on again.
  rewind_help_screen();
  EXPECT_EQ(help_screen_page(), NUM_HELP_PAGES - 1);
  EXPECT_EQ(K_button_enabled(BUTTON_NEXT_PAGE), 1);
  for (int i = 0; i < 40; i++) rewind_help_screen();
  EXPECT_EQ(help_screen_page(), 1);
  EXPECT_EQ(K_button_enabled(BUTTON_PREVIOUS_PAGE), 0);
}

// The controller's part of the mate panel: a criterion button records the
// choice, Cancel drops it, OK applies it.
TEST_F(InterfaceTest, CriterionFlowCancelKeepsThePoolsCriterionAndOkChangesIt) {
  const K_window_type window{500, 520};
  struct flow_type {
    int closing_button;
    int expected;
  };
  // Both flows press the same criterion and differ just in the button that closes the panel, so a
  // difference in the pool's criterion can come from that button alone.
  const flow_type flows[] = {{BUTTON_MATE_CANCEL, NORMAL_ATTRACTION}, {BUTTON_MATE_OK, BIG_ATTRACTION}};
  for (const flow_type& flow : flows) {
    set_attraction_criterion(NORMAL_ATTRACTION);
    turn_off_all_interface_screens();
    switch_mate_screen(1);
    frames(FRAMES_TO_OPEN);
    const vector_2D_type big = K_button_center(BUTTON_BIG_CRITERION);
    const int pressed = button_at(window, big.x, big.y, 1);
    ASSERT_EQ(pressed, BUTTON_BIG_CRITERION);
    // Stands in for the controller: the hit test returns a button id, which criterion_of_button
    // turns into the criterion to record.
    set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(criterion_of_button(pressed)));
    EXPECT_EQ(mate_attraction_setting_from_interface(), BIG_ATTRACTION);
    EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);  // nothing applied yet
    const vector_2D_type closing = K_button_center(static_cast<uint16_t>(flow.closing_button));
    ASSERT_EQ(button_at(window, closing.x, closing.y, 3), flow.closing_button);
    // OK is the point at which the recorded choice is copied to the pool. It must happen before
    // the panel is reopened, because reopening loads the panel from the pool's criterion.
    if (flow.closing_button == BUTTON_MATE_OK) set_attraction_criterion(mate_attraction_setting_from_interface());
    switch_mate_screen(0);
    EXPECT_EQ(get_attraction_criterion(), flow.expected);
    switch_mate_screen(1);  // reopening shows the criterion in force
    EXPECT_EQ(mate_attraction_setting_from_interface(), flow.expected);
  }
  // The criterion is global to the process, so the last flow's choice is taken back.
  set_attraction_criterion(NORMAL_ATTRACTION);
}

// Going from criterion to button and back must give the same criterion, which also shows that no
// two criteria share a button. NO_ATTRACTION has no button and an unrelated button has no
// criterion; both give -1.
TEST_F(InterfaceTest, CriterionButtonsAndCriteriaMapBothWays) {
  for (int a = NORMAL_ATTRACTION; a <= CROOKED_ATTRACTION; a++) {
    const int b = criterion_button(static_cast<Attraction_criterion>(a));
    EXPECT_GE(b, BUTTON_NORMAL_CRITERION);
    EXPECT_LE(b, BUTTON_CROOKED_CRITERION);
    EXPECT_EQ(criterion_of_button(b), a);
  }
  EXPECT_EQ(criterion_button(NO_ATTRACTION), -1);
  EXPECT_EQ(criterion_of_button(BUTTON_MATE_OK), -1);
  EXPECT_EQ(criterion_of_button(BUTTON_BIG_CRITERION), BIG_ATTRACTION);
  EXPECT_EQ(criterion_of_button(BUTTON_OPPOSITE_COLOR_CRITERION), OPPOSITE_COLOR_ATTRACTION);
}

// A valid pool file may carry "no attraction": the panel opens on it with no
// check mark, and OK keeps it.
TEST_F(InterfaceTest, CriterionZeroFromAFileOpensWithoutACheckMarkAndOkKeepsIt) {
  // The dark half of a check mark is the only grey 63 inside the panel.
  auto marks_in_boxes = [&]() {
    int found = 0;
    // The scanned area, rows 57 to 461 and columns 15 to 484, stays inside the panel's rectangle,
    // so the dark pixels of its outer frame and shadow are not counted as marks.
    for (int y = static_cast<int>(0.11 * 520); y < static_cast<int>(0.89 * 520); y++)
      for (int x = static_cast<int>(0.03 * 500); x < static_cast<int>(0.97 * 500); x++)
        found += pixel(x, y) == K_color_pixel(16) ? 1 : 0;
    return found;
  };
  turn_off_all_interface_screens();
  switch_mate_screen(1);
  frames(FRAMES_TO_OPEN);
  draw();
  // Shows that the count does find a mark when there is one; without it the zero expected below
  // would prove nothing.
  EXPECT_GT(marks_in_boxes(), 0);  // normal criterion: its box is ticked

  // Set before the screen is switched on, because that is when the panel takes over the pool's
  // criterion.
  set_attraction_criterion(NO_ATTRACTION);
  turn_off_all_interface_screens();
  switch_mate_screen(1);
  frames(FRAMES_TO_OPEN);
  EXPECT_EQ(mate_attraction_setting_from_interface(), NO_ATTRACTION);
  draw();
  EXPECT_EQ(marks_in_boxes(), 0);
  set_attraction_criterion(mate_attraction_setting_from_interface());
  EXPECT_EQ(get_attraction_criterion(), NO_ATTRACTION);
  set_attraction_criterion(NORMAL_ATTRACTION);
}

using InterfaceDeathTest = InterfaceTest;

// The values 12 and -1 are the nearest ones outside the valid range at either end. Each statement
// runs in a child process, so the test goes on after it dies; the text is a pattern looked for in
// what the child writes to standard error.
TEST_F(InterfaceDeathTest, ACriterionOutsideZeroToElevenEndsTheProcess) {
  EXPECT_DEATH(set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(12)), "CROOKED_ATTRACTION");
  EXPECT_DEATH(set_mate_attraction_setting_in_interface(static_cast<Attraction_criterion>(-1)), "NO_ATTRACTION OR");
}

// A status lasts until the next choice or the next use of the switch. The order is therefore to
// switch the panel on first and record the status afterwards, or the message would be wiped before
// it is shown.
TEST_F(InterfaceTest, FileChoicesAreRecordedAndEverySwitchClearsTheStatus) {
  turn_off_all_interface_screens();
  switch_file_screen(1);
  set_interface_pool_file_status(FileStatusWrongVersion);  // recorded after switching on: kept
  EXPECT_EQ(interface_pool_file_status(), FileStatusWrongVersion);
  set_interface_file_IO_action(FileActionLoad, 4);
  EXPECT_EQ(interface_pool_file_status(), FileStatusNull);
  int slot = 0;
  EXPECT_EQ(interface_file_IO_action(&slot), FileActionLoad);
  EXPECT_EQ(slot, 4);
  set_interface_pool_file_status(FileStatusCantSave);
  // Closing clears the pending action as well as the status, so a choice cannot be carried out
  // after the panel is gone.
  switch_file_screen(0);
  EXPECT_EQ(interface_pool_file_status(), FileStatusNull);
  EXPECT_EQ(interface_file_IO_action(&slot), FileActionNull);

  set_swimmer_file_mode_to_load();
  EXPECT_EQ(interface_swimmer_file_mode(), 1);
  switch_swimmer_file_screen(1);
  set_interface_swimmer_file_IO_action(FileActionLoad, 2);
  set_interface_swimmer_file_status(FileStatusDamagedFile);
  EXPECT_EQ(interface_swimmer_file_IO_action(&slot), FileActionLoad);
  EXPECT_EQ(slot, 2);
  // The panel is already on. Switching it on again must still clear the status, so clearing may
  // not depend on the switch changing its value.
  switch_swimmer_file_screen(1);
  EXPECT_EQ(interface_swimmer_file_status(), FileStatusNull);
  set_swimmer_file_mode_to_save();
  EXPECT_EQ(interface_swimmer_file_mode(), 0);
}

// Every failure a file panel can report is shown, including the swimbot
// file panel's; only "nothing chosen" and success show nothing.
TEST_F(InterfaceTest, FilePanelsShowEveryFailure) {
  const FileStatus failures[] = {FileStatusCantFindFile, FileStatusWrongVersion, FileStatusDamagedFile,
                                 FileStatusCantSave};
  for (FileStatus status : failures) {
    // A first line that is null means there is nothing to show, so for a failure it must be set in
    // both panels.
    EXPECT_NE(pool_file_status_text(status).line[0], nullptr) << status;
    EXPECT_NE(swimmer_file_status_text(status).line[0], nullptr) << status;
  }
  for (FileStatus status : {FileStatusNull, FileStatusNothingChosen, FileStatusOK}) {
    EXPECT_EQ(pool_file_status_text(status).line[0], nullptr) << status;
  }
  EXPECT_STREQ(pool_file_status_text(FileStatusCantFindFile).line[0], "Sorry, I can't find that file!");
  EXPECT_STREQ(pool_file_status_text(FileStatusWrongVersion).line[1], "It may have been created with");
}

// On the start window every status line ends inside its box (pool panel)
// or its panel (swimbot file panel, one line above the buttons).
TEST_F(InterfaceTest, StatusLinesFitTheirBoxesOnTheStartWindow) {
  for (FileStatus status : {FileStatusCantFindFile, FileStatusWrongVersion, FileStatusDamagedFile,
                            FileStatusCantSave}) {
    const file_status_text_type pool = pool_file_status_text(status);
    for (int i = 0; i < MAX_STATUS_LINES && pool.line[i] != nullptr; i++) {
      // The text starts at 0.372 * 500 = 186 and must end by 430 - 3 = 427, which leaves 241
      // pixels for a line.
      EXPECT_LE(0.372 * 500 + K_string_width(pool.line[i]), 0.86 * 500 - 3) << pool.line[i];
    }
    const file_status_text_type swimbot = swimmer_file_status_text(status);
    EXPECT_EQ(swimbot.line[1], nullptr);
    // Here the room is from 121 to 396, or 275 pixels, and a message has one line to fit into.
    EXPECT_LE(0.242 * 500 + K_string_width(swimbot.line[0]), 0.8 * 500 - 4) << swimbot.line[0];
  }
}

TEST_F(InterfaceTest, BrainStateTextsCoverEveryValue) {
  EXPECT_STREQ(brain_state_text(NULL_BRAIN_STATE), "(null state)");
  EXPECT_STREQ(brain_state_text(PURSUING_MATE), "(pursuing mate)");
  EXPECT_STREQ(brain_state_text(FLEEING_FEARED_SWIMBOT), "(fleeing feared swimbot)");
  // The state arrives as a plain int, so numbers that name no state are possible; they must give
  // the error text and not an index outside the table of texts.
  for (int state : {-2, 6, 127, std::numeric_limits<int>::min()}) {
    EXPECT_STREQ(brain_state_text(state), "error in brain state data") << state;
  }
}

// Energy with two decimals, counts as integers; the offspring sum in 64 bits.
// Where a value is too wide for the room beside its label it is written
// shorter, and it still reads as the same number.
TEST_F(InterfaceTest, SwimbotReadoutHoldsTheLargestValuesAFileAllows) {
  // Twice this does not fit in an int. The offspring count adds two such fields, 2147483647 +
  // 2147483647 = 4294967294, and so needs the wider sum.
  const int most = std::numeric_limits<int>::max();
  const int least = std::numeric_limits<int>::min();
  const float huge = std::numeric_limits<float>::max();
  struct readout_case_type {
    K_window_type window;
    float energy;
    int food, as_pursuer, as_pursued;
    const char* energy_text;
    const char* food_text;
    const char* offspring_text;
  };
  // The start window serves for values of ordinary size. The 4000-pixel-wide one has room for the
  // extremes in full, which lets the exact digits be compared.
  const readout_case_type cases[] = {
      {{500, 520}, 12.5f, 3, 1, 2, "12.50", "3", "3"},
      {{500, 520}, 1234.5f, 0, 0, 0, "1234.50", "0", "0"},
      {{500, 520}, 70000.0f, 0, 0, 0, "70000.00", "0", "0"},  // twice the pool's budget, the most a file holds
      {{4000, 520}, huge, most, most, most, "340282346638528859811704183484516925440.00", "2147483647", "4294967294"},
      {{4000, 520}, -huge, least, least, least, "-340282346638528859811704183484516925440.00", "-2147483648",
       "-4294967296"},
  };
  for (const readout_case_type& c : cases) {
    // The room beside a label depends on the window's width, so the window has to be in place
    // before the readout is formatted.
    start(c.window);
    swimbot_readout_type readout;
    format_swimbot_readout(swimmer_with(c.energy, c.food, c.as_pursuer, c.as_pursued, RESTING), &readout);
    EXPECT_STREQ(readout.energy, c.energy_text);
    EXPECT_STREQ(readout.food_bits_eaten, c.food_text);
    EXPECT_STREQ(readout.offspring, c.offspring_text);
  }
  // On the start window the largest values are shortened but keep their value.
  start({500, 520});
  swimbot_readout_type readout;
  format_swimbot_readout(swimmer_with(huge, most, most, most, RESTING), &readout);
  // Read back as a number, the shortened text may be off by one per cent at most; cutting digits
  // off the end without an exponent would miss by orders of magnitude.
  EXPECT_NEAR(std::strtod(readout.energy, nullptr) / huge, 1.0, 0.01) << readout.energy;
  // One significant digit is all the room beside "food bits eaten:" holds there.
  EXPECT_NEAR(std::strtod(readout.food_bits_eaten, nullptr) / most, 1.0, 0.1) << readout.food_bits_eaten;
  // The factor 2.0 makes the product a double; 2 * most in int would overflow.
  EXPECT_NEAR(std::strtod(readout.offspring, nullptr) / (2.0 * most), 1.0, 0.1) << readout.offspring;
  EXPECT_LE(K_string_width(readout.food_bits_eaten), 38) << readout.food_bits_eaten;
  EXPECT_LE(K_string_width(readout.offspring), 47) << readout.offspring;
  // Three digits, the most a long life eats, still fit in full.
  format_swimbot_readout(swimmer_with(34999.99f, 999, 600, 399, RESTING), &readout);
  EXPECT_STREQ(readout.energy, "34999.99");
  EXPECT_STREQ(readout.food_bits_eaten, "999");
  EXPECT_STREQ(readout.offspring, "999");
}

// Drawn: nothing of the readout lands right of the panel, even for the
// largest values.
TEST_F(InterfaceTest, SwimbotPanelKeepsItsReadoutInsideThePanel) {
  // The start window and wider or taller ones; a narrower window has less
  // room than the fixed-size font needs.
  for (const K_window_type& window : {K_window_type{500, 520}, K_window_type{1200, 400}, K_window_type{500, 1000}}) {
    start(window);
    turn_off_all_interface_screens();
    switch_swimbot_screen(1);
    frames(FRAMES_TO_OPEN);
    const int most = std::numeric_limits<int>::max();
    setSwimmerInfoForInterface(3, swimmer_with(std::numeric_limits<float>::max(), most, most, most,
                                               FLEEING_FEARED_SWIMBOT));
    draw();
    const K_back_buffer_type b = K_get_back_buffer();
    // Starts two pixels beyond the panel's right edge to leave room for its border: on the
    // 500-pixel-wide window that is column 497, so columns 497 to 499 must still be water.
    const int right = static_cast<int>(0.99 * window.width) + 2;
    const int top = static_cast<int>((1.0 - 0.98) * window.height) + 2;
    const int bottom = static_cast<int>((1.0 - 0.57) * window.height);
    int outside = 0;
    for (int y = top; y < bottom; y++)
      for (int x = right; x < b.width; x++) outside += pixel(x, y) != K_color_pixel(WATER) ? 1 : 0;
    EXPECT_EQ(outside, 0) << window.width << "x" << window.height;
  }
}

// A selected swimbot that has died must look just like no selection, pixel for pixel, so its old
// values may not stay on the panel.
TEST_F(InterfaceTest, ADeadOrMissingSelectionShowsThePrompt) {
  turn_off_all_interface_screens();
  switch_swimbot_screen(1);
  frames(FRAMES_TO_OPEN);
  setSwimmerInfoForInterface(4, swimmer_with(100, 1, 1, 1, RESTING, false));
  auto drawn = []() {
    draw();
    const K_back_buffer_type b = K_get_back_buffer();
    // Takes whole rows including the padding after the visible width, which is why the length
    // comes from the pitch and not from the width.
    return std::vector<uint16_t>(b.pixels, b.pixels + b.pitch / 2 * b.height);
  };
  const std::vector<uint16_t> dead = drawn();
  setSwimmerInfoForInterface(-1, swimmer_with(0, 0, 0, 0, 0));
  const std::vector<uint16_t> nothing = drawn();
  EXPECT_EQ(dead, nothing);
  setSwimmerInfoForInterface(4, swimmer_with(100, 1, 1, 1, RESTING, true));
  // The same swimbot, now alive, must change the picture; this shows that the equality above was
  // not due to the readout being missing altogether.
  EXPECT_NE(drawn(), nothing);
}

// The same central area is counted twice, one frame before completion and at completion. Finding
// other colours the second time proves that contents do belong there and that the first count was
// not zero for want of any.
TEST_F(InterfaceTest, PanelsDrawOnlyTheirFrameWhileOpening) {
  turn_off_all_interface_screens();
  switch_file_screen(1);
  frames(FRAMES_TO_OPEN - 1);
  draw();
  // Inside the growing frame only the panel colour: no labels, boxes or marks yet.
  int other = 0;
  for (int y = 200; y < 300; y++)
    for (int x = 150; x < 350; x++) other += pixel(x, y) != K_color_pixel(19) ? 1 : 0;
  EXPECT_EQ(other, 0);
  frames(1);
  draw();
  other = 0;
  for (int y = 200; y < 300; y++)
    for (int x = 150; x < 350; x++) other += pixel(x, y) != K_color_pixel(19) ? 1 : 0;
  EXPECT_GT(other, 0);
}

TEST_F(InterfaceTest, HelpHeaderAndPagesStayWithinThePanel) {
  for (int page = 1; page <= NUM_HELP_PAGES; page++) {
    const help_page_type* p = help_page(page);
    ASSERT_NE(p, nullptr);
    // The first and last pages stand without a heading; the pages between them must have one.
    const bool headed = page != 1 && page != NUM_HELP_PAGES;
    EXPECT_EQ(p->heading != nullptr, headed) << page;
    for (int i = 0; i < HELP_PAGE_BODY_LINES && p->line[i] != nullptr; i++) {
      // From x 0.15 to the panel's inner edge at 0.895 on the start window.
      EXPECT_LE(75 + K_string_width(p->line[i]), 447) << "page " << page << ": " << p->line[i];
      if (p->second_column[i] != nullptr) {
        EXPECT_LE(175 + K_string_width(p->second_column[i]), 447) << "page " << page << ": " << p->second_column[i];
        // Where there is a second column, starting at 175, the first must end at least 4 pixels
        // before it; that leaves 96 pixels for the first.
        EXPECT_LE(75 + K_string_width(p->line[i]) + 4, 175) << "page " << page << ": " << p->line[i];
      }
    }
  }
  EXPECT_EQ(help_page(0), nullptr);
  EXPECT_EQ(help_page(NUM_HELP_PAGES + 1), nullptr);
  // The least int has to be refused before the page number is turned into an index, since page - 1
  // would overflow.
  EXPECT_EQ(help_page(std::numeric_limits<int>::min()), nullptr);
  EXPECT_STREQ(help_page(1)->line[0], "Tidemere (version 4 )");
  EXPECT_STREQ(help_page(24)->line[10], "(page up)");
  EXPECT_STREQ(help_page(24)->second_column[11], "(advance info page)");
}

// Every character of the pages is drawn by the font and moves the pen on:
// no semicolon or quote silently missing, no plus sign over its neighbour.
TEST_F(InterfaceTest, HelpPagesUseOnlyCharactersTheFontDraws) {
  static character_type font[K_NUM_CHARACTERS];
  initialize_K_characters(font);
  auto check = [&](int page, const char* text) {
    for (const char* c = text; *c != '\0'; c++) {
      // Going through unsigned char keeps bytes above 127 positive where char is signed. A
      // negative code would pass the check below and then index in front of the table.
      const int code = static_cast<unsigned char>(*c);
      // Must come before the table is indexed. A failure leaves just this lambda, so the remaining
      // texts are still checked.
      ASSERT_LT(code, K_NUM_CHARACTERS) << "page " << page << ": " << text;
      if (*c == ' ') continue;
      EXPECT_GT(font[code].num, 0) << "page " << page << " draws nothing for '" << *c << "' in: " << text;
      // The last character of a text has nothing after it that it could run into, so the spacing
      // rule does not apply to it.
      const bool last = c[1] == '\0';
      EXPECT_TRUE(font[code].k >= 5 || last) << "page " << page << ": '" << *c << "' overlaps what follows in: "
                                             << text;
    }
  };
  for (int page = 1; page <= NUM_HELP_PAGES; page++) {
    const help_page_type* p = help_page(page);
    if (p->heading != nullptr) check(page, p->heading);
    for (int i = 0; i < HELP_PAGE_BODY_LINES; i++) {
      if (p->line[i] != nullptr) check(page, p->line[i]);
      if (p->second_column[i] != nullptr) check(page, p->second_column[i]);
    }
  }
}

TEST_F(InterfaceTest, HelpTextAppearsOnlyOnceThePanelHasOpened) {
  turn_off_all_interface_screens();
  switch_help_screen(1);
  frames(FRAMES_TO_OPEN - 1);
  draw();
  // The header row, where "page 1 of 26" is written once open.
  auto header_ink = [&]() {
    // Counts text-coloured pixels in the strip where the header is written: rows 78 to 91, columns
    // 70 to 199.
    int ink = 0;
    for (int y = 78; y < 92; y++)
      for (int x = 70; x < 200; x++) ink += pixel(x, y) == K_color_pixel(0) ? 1 : 0;
    return ink;
  };
  EXPECT_EQ(header_ink(), 0);
  frames(1);
  draw();
  EXPECT_GT(header_ink(), 0);
}

// The line comes in three lengths: detail 2 is the fullest, 1 drops the seed and 0 also shortens
// the wording. The facts in a case are, in order, the frame, the speed, the measured rate, paused,
// the number alive, the criterion, the seed and whether the parameters are custom.
TEST(StatusLineTest, SaysTheFrameTheSpeedTheSwimbotsAndTheCriterionInTheDetailThatFits) {
  struct line_case {
    status_line_facts_type facts;
    int detail;
    const char* text;
  };
  // Speed 0 is written as "max", followed by the rate if it is not zero, and paused replaces both.
  // With nobody alive, a prompt takes the place of the criterion and seed. Criterion 12 lies past
  // the last one and reads "unknown". Frame 4000000000 is beyond a signed 32-bit int and must not
  // turn negative.
  const line_case cases[] = {
      {{120, 1, 0, false, 200, 1, 77, false}, 2, "frame 120  x1  200 swimbots  attraction: normal  seed 77"},
      {{4000000000u, 8, 0, false, 1, 11, 0, false},
       2,
       "frame 4000000000  x8  1 swimbots  attraction: crooked  seed 0"},
      {{5, 0, 0, false, 999, 7, 1, false}, 2, "frame 5  max  999 swimbots  attraction: opposite color  seed 1"},
      {{5, 0, 1850, false, 999, 0, 1, false}, 2, "frame 5  max 1850/s  999 swimbots  attraction: none  seed 1"},
      {{5, 0, 1850, true, 30, 12, 1, false}, 2, "frame 5  paused  30 swimbots  attraction: unknown  seed 1"},
      {{5, 0, 1850, false, 999, 3, 1, false}, 1, "frame 5  max 1850/s  999 swimbots  attraction: big"},
      {{5, 64, 0, false, 999, 3, 1, false}, 0, "frame 5  x64  999 alive  big"},
      {{9, 4, 0, false, 0, 1, 1, false}, 2, "frame 9  x4  no swimbot left: start a new pool (P)"},
      {{9, 4, 0, true, 0, 1, 1, false}, 0, "frame 9  paused  none left: new pool (P)"},
      // Knobs other than the defaults are told in every detail.
      {{120, 1, 0, false, 200, 1, 77, true},
       2,
       "frame 120  x1  200 swimbots  attraction: normal  custom parameters  seed 77"},
      {{5, 0, 1850, false, 999, 3, 1, true},
       1,
       "frame 5  max 1850/s  999 swimbots  attraction: big  custom parameters"},
      {{5, 64, 0, false, 999, 3, 1, true}, 0, "frame 5  x64  999 alive  big  custom"},
  };
  for (const line_case& c : cases) {
    // format_status_line is given no size, so the buffer must have the full STATUS_LINE_BYTES.
    char text[STATUS_LINE_BYTES];
    format_status_line(c.facts, c.detail, text);
    EXPECT_STREQ(text, c.text);
  }
}

// The controls lie side by side from the left edge, so the column picks the control and the row
// just has to be within the strip. The cases sit on both sides of the borders, because one pixel
// decides between a control and nothing.
TEST(StatusLineTest, ItsControlsLieInTheBottomStripFromTheLeft) {
  struct hit_case {
    int x, y, height;
    StatusControl control;
  };
  // The strip ends with the window's last row: for a height of 520, row 519 belongs to it and row
  // 520 is outside the window. Its top row is 520 - STATUS_LINE_HEIGHT, and the row above that
  // must hit nothing. These unscaled sizes hold at interface scale 1.
  const hit_case cases[] = {
      {0, 519, 520, STATUS_CONTROL_SLOWER},
      {STATUS_CONTROL_WIDTH - 1, 520 - STATUS_LINE_HEIGHT, 520, STATUS_CONTROL_SLOWER},
      {STATUS_CONTROL_WIDTH, 510, 520, STATUS_CONTROL_PAUSE},
      {2 * STATUS_CONTROL_WIDTH + 3, 1439, 1440, STATUS_CONTROL_STEP},
      {4 * STATUS_CONTROL_WIDTH - 1, 510, 520, STATUS_CONTROL_FASTER},
      {4 * STATUS_CONTROL_WIDTH, 510, 520, STATUS_CONTROL_NONE},   // the text
      {10, 520 - STATUS_LINE_HEIGHT - 1, 520, STATUS_CONTROL_NONE},  // above the strip
      {-1, 510, 520, STATUS_CONTROL_NONE},
      {10, 520, 520, STATUS_CONTROL_NONE},
  };
  for (const hit_case& c : cases) {
    EXPECT_EQ(status_control_at(c.x, c.y, c.height), c.control) << c.x << ", " << c.y;
  }
}

}  // namespace
