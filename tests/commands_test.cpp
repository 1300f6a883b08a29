// The mouse and keyboard commands as a user meets them: clicks on buttons and
// on the pool, drags that end elsewhere, held buttons, every key of the key
// table, the file screens' "OK", and the selection's follow-up.
#include "app/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/host_keys.h"
#include "app/time_controls.h"
#include "controller_folder_test.h"
#include "io/save_load.h"
#include "kit/K_buttons.h"
#include "kit/K_file_io.h"
#include "observe/microscope.h"
#include "render/scene_view.h"
#include "sim/attraction.h"
#include "sim/food.h"
#include "sim/pond.h"
#include "sim/swimmers.h"
#include "test_files.h"
#include "ui/evolution_panel.h"
#include "ui/interface.h"
#include "ui/interface_scale.h"
#include "ui/status_line.h"

namespace {

const K_window_type WINDOW = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};

struct pixel_type {
  int x, y;
};

// The window pixel at the centre of a button.
pixel_type center_of(int b) {
  const vector_2D_type c = K_button_center(static_cast<uint16_t>(b));
  return {static_cast<int>(c.x * static_cast<float>(WINDOW.width)),
          static_cast<int>((1.0f - c.y) * static_cast<float>(WINDOW.height))};
}

void press_at(pixel_type p) { press_mouse_button(0, p.x, p.y); }
void release_at(pixel_type p) {
  move_mouse(p.x, p.y);
  release_mouse_button(0, p.x, p.y);
}
void click(int b) {
  press_at(center_of(b));
  release_at(center_of(b));
}
void frames(int n) {
  for (int i = 0; i < n; i++) compute();
}
// A panel's buttons work once its opening animation is over.
void let_panels_open() { frames(7); }

interface_type& the_interface() {
  static interface_type record;
  get_interface(&record);
  return record;
}

microscope_type microscope() {
  microscope_type record;
  get_microscope_data_for_saving_file(&record);
  return record;
}

bool near_food(float x, float y) {
  for (int f = 0; f < number_of_food_bits(); f++) {
    const vector_2D_type p = food_bit_position(f);
    if ((p.x - x) * (p.x - x) + (p.y - y) * (p.y - y) < 30.0f * 30.0f) return true;
  }
  return false;
}

bool near_wall(float x, float y) {
  pond_obstacle_type walls[2];
  get_pond_obstacle_1(&walls[0]);
  get_pond_obstacle_2(&walls[1]);
  for (const pond_obstacle_type& w : walls) {
    if (x > w.left - 30 && x < w.right + 30 && y > w.bottom - 30 && y < w.top + 30) return true;
  }
  return false;
}

// A window pixel over open water: no swimbot, food bit or wall within reach,
// and no button or open panel.
pixel_type open_water() {
  for (int y = 100; y < 400; y += 7) {
    for (int x = 100; x < 400; x += 7) {
      const vector_2D_type w = pond_point_of_pixel(scene_camera(), x, y);
      const float wx = w.x;
      const float wy = w.y;
      if (grab_swimmer_at_pond_location({wx, wy}) == -1 && !near_food(wx, wy) && !near_wall(wx, wy) &&
          compute_button_states(x, y, 0) == -1 && !mouse_cursor_inside_of_interface_panel(x, y)) {
        return {x, y};
      }
    }
  }
  ADD_FAILURE() << "no open water in view";
  return {250, 250};
}

// The window pixel where swimbot s is, through the camera the mouse is read with.
pixel_type pixel_of_swimmer(int s) {
  const vector_2D_type p = position_of_swimmer(s);
  const K_pixel_type pixel = pixel_of_pond_point(scene_camera(), p.x, p.y);
  return {pixel.x, pixel.y};
}

class CommandsTest : public ControllerFolderTest {
 protected:
  void SetUp() override {
    ControllerFolderTest::SetUp();
    start(11);
  }

  // A fresh random pool with the microscope cluster open, one frame in.
  void start(uint32_t seed) {
    start_up(WINDOW, seed, DEBUG_FILE_NAME);
    start_fresh_random_pool();
    resize_screen(WINDOW);
    frames(1);
  }

  // A living swimbot in view; selected by a click on it.
  int select_a_swimbot_in_view() {
    for (int s = 0; s < MAX_SWIMMERS; s++) {
      if (!get_swimmer_alive(s)) continue;
      const pixel_type p = pixel_of_swimmer(s);
      if (p.x < 20 || p.x > 400 || p.y < 60 || p.y > 400) continue;
      press_at(p);
      release_at(p);
      if (get_selected_swimmer() != -1) return get_selected_swimmer();
    }
    ADD_FAILURE() << "no swimbot in view";
    return -1;
  }
};

TEST_F(CommandsTest, AButtonActsOnlyForAGestureThatStartedOnIt) {
  // Pressed on "Graph", released on "Info": neither panel opens.
  press_at(center_of(BUTTON_GRAPH_TAB));
  release_at(center_of(BUTTON_INFO_TAB));
  EXPECT_EQ(the_interface().stats_screen.on_off_switch, 0);
  EXPECT_EQ(the_interface().help_screen.on_off_switch, 0);

  // With the file screen open, pressed on "Cancel" and released on "OK" with a
  // slot chosen: nothing is saved and the screen stays.
  click(BUTTON_POOL_TAB);
  let_panels_open();
  click(BUTTON_SAVE_POOL_SLOT_1);
  press_at(center_of(BUTTON_FILE_CANCEL));
  release_at(center_of(BUTTON_FILE_OK));
  EXPECT_FALSE(std::filesystem::exists("pool_1.tdm"));
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);
  click(BUTTON_FILE_OK);
  EXPECT_TRUE(std::filesystem::exists("pool_1.tdm"));
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);  // open, saying "Saved"
  EXPECT_EQ(interface_pool_file_status(), FileStatusSaved);
}

// The pool panel says "Saved" after a save and stays open; its load column
// shows the slot's new pool (frame and swimbots), greys the empty slots, which
// cannot be chosen, and a slot whose file is damaged in its header.
TEST_F(CommandsTest, TheLoadColumnShowsWhatEachSlotHolds) {
  frames(20);
  test_files::write_text("pool_4.tdm", "not a pool file at all");
  press_key('P');
  let_panels_open();
  const interface_type& before = the_interface();
  for (int i = 0; i < 3; i++) EXPECT_EQ(before.file_screen.load_slot[i].state, PoolSlotEmpty) << i;
  EXPECT_EQ(before.file_screen.load_slot[3].state, PoolSlotOtherVersion);  // its first bytes are no version 4
  for (int b : {static_cast<int>(BUTTON_LOAD_POOL_SLOT_1), BUTTON_LOAD_POOL_SLOT_1 + 3}) {
    click(b);
    int slot = 0;
    EXPECT_EQ(interface_file_IO_action(&slot), FileActionNull) << b;  // cannot be chosen
  }

  click(BUTTON_SAVE_POOL_SLOT_1 + 1);
  click(BUTTON_FILE_OK);
  const interface_type& after = the_interface();
  EXPECT_EQ(after.file_screen.on_off_switch, 1);
  EXPECT_EQ(interface_pool_file_status(), FileStatusSaved);
  int chosen = 0;
  EXPECT_EQ(interface_file_IO_action(&chosen), FileActionNull);  // the check mark goes with the save
  const pool_slot_type saved = after.file_screen.load_slot[1];
  EXPECT_EQ(saved.state, PoolSlotHoldsPool);
  EXPECT_EQ(saved.frame, get_simulation_time());
  EXPECT_EQ(saved.swimbots, get_number_of_swimmers());
  EXPECT_EQ(after.file_screen.load_slot[0].state, PoolSlotEmpty);

  // The saved slot can be chosen now, and loads.
  frames(5);
  click(BUTTON_LOAD_POOL_SLOT_1 + 1);
  click(BUTTON_FILE_OK);
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 0);
  EXPECT_EQ(get_simulation_time(), saved.frame);
}

// A drag from the water may end on a button: a harmless one acts, one that
// replaces the pool, loads, commits or kills does not.
TEST_F(CommandsTest, ADragFromTheWaterTriggersHarmlessButtonsOnly) {
  const pixel_type water = open_water();
  press_at(water);
  frames(2);
  release_at(center_of(BUTTON_GRAPH_TAB));
  EXPECT_EQ(the_interface().stats_screen.on_off_switch, 1);

  let_panels_open();
  click(BUTTON_STATS_CANCEL);
  click(BUTTON_POOL_TAB);
  let_panels_open();
  frames(20);
  const uint32_t time = get_simulation_time();
  for (int b : {BUTTON_NEW_RANDOM_POOL, BUTTON_NEW_NEIGHBORHOOD_POOL, BUTTON_NEW_FROGGY_POOL, BUTTON_FILE_OK}) {
    SCOPED_TRACE(b);
    // From the water beside the panel (its left margin is outside it).
    press_at({2, 300});
    release_at(center_of(b));
    EXPECT_EQ(get_simulation_time(), time);
    EXPECT_FALSE(std::filesystem::exists(PREVIOUS_POOL_FILE_NAME));
    EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);
  }
  click(BUTTON_FILE_CANCEL);

  const int s = select_a_swimbot_in_view();
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  press_at(open_water());
  release_at(center_of(BUTTON_KILL));
  EXPECT_TRUE(get_swimmer_alive(s));
  click(BUTTON_KILL);
  EXPECT_FALSE(get_swimmer_alive(s));
}

TEST_F(CommandsTest, HoldingZoomInForThirtyFramesZoomsThirtySteps) {
  const float size_at_start = microscope().size;
  start(11);
  press_at(center_of(BUTTON_MICROSCOPE_IN));
  frames(30);
  release_at(center_of(BUTTON_MICROSCOPE_IN));
  const microscope_type by_button = microscope();
  EXPECT_LT(by_button.size, size_at_start);

  for (int steps : {30, 29}) {
    start(11);
    for (int f = 0; f < 30; f++) {
      if (f < steps) zoom_microscope(-1.0f);
      compute();
    }
    const microscope_type by_hand = microscope();
    if (steps == 30) {
      EXPECT_EQ(by_hand.size, by_button.size);
      EXPECT_EQ(by_hand.zoom_velocity, by_button.zoom_velocity);
    } else {
      EXPECT_NE(by_hand.zoom_velocity, by_button.zoom_velocity);
    }
  }
}

// Every key of the key table, from the screen the program starts on (the
// microscope cluster open, the title shown).
TEST_F(CommandsTest, EveryKeyOfTheKeyTableDoesItsCommand) {
  struct key_case {
    const char* what;
    uint16_t k;
    bool (*done)(const interface_type& ui, float size_before, float size_after);
  };
  const key_case cases[] = {
      {"F1: the help screen, no title", VK_F1,
       [](const interface_type& ui, float, float) {
         return ui.help_screen.on_off_switch == 1 && ui.showing_title == 0 && ui.microscope_screen.on_off_switch == 0;
       }},
      {"I: as the Info tab", 'I',
       [](const interface_type& ui, float, float) { return ui.help_screen.on_off_switch == 1 && ui.showing_title == 0; }},
      {"keypad +: zoom in", VK_NUMPAD_PLUS, [](const interface_type&, float before, float after) { return after < before; }},
      {"=+: zoom in", VK_PLUS_EQUALS, [](const interface_type&, float before, float after) { return after < before; }},
      {"keypad -: zoom out", VK_NUMPAD_MINUS, [](const interface_type&, float before, float after) { return after > before; }},
      {"-: zoom out", VK_MINUS, [](const interface_type&, float before, float after) { return after > before; }},
      {"P: the file screen alone", 'P',
       [](const interface_type& ui, float, float) {
         return ui.file_screen.on_off_switch == 1 && ui.microscope_screen.on_off_switch == 0 && ui.showing_title == 0;
       }},
      {"L: the mate screen and the microscope controls", 'L',
       [](const interface_type& ui, float, float) {
         return ui.mate_screen.on_off_switch == 1 && ui.microscope_screen.on_off_switch == 1 && ui.showing_title == 0;
       }},
      {"S: as the Swimbot tab", 'S',
       [](const interface_type& ui, float, float) {
         return ui.swimbot_screen.on_off_switch == 1 && ui.microscope_screen.on_off_switch == 1 && ui.showing_title == 0;
       }},
      {"E: the evolution panel alone, on its first view", 'E',
       [](const interface_type& ui, float, float) {
         return evolution_panel_open() && evolution_panel_record().view == EvolutionInspector &&
                ui.microscope_screen.on_off_switch == 0 && ui.showing_title == 0;
       }},
      {"Escape: every screen closed", VK_ESCAPE,
       [](const interface_type& ui, float, float) { return ui.microscope_screen.on_off_switch == 0; }},
      {"Q: nothing", 'Q',
       [](const interface_type& ui, float before, float after) {
         return ui.microscope_screen.on_off_switch == 1 && ui.showing_title == 1 && before == after;
       }},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    start(11);
    zoom_microscope(1.0f);  // off the smallest size, so a zoom in shows
    frames(40);
    const float before = microscope().size;
    press_key(c.k);
    frames(10);
    EXPECT_TRUE(c.done(the_interface(), before, microscope().size));
    K_close_file();
    std::string line = "\n";  // built in steps: GCC 12 warns falsely on the chained sums at -O3
    line += std::to_string(c.k);
    line += " key pressed\n";
    EXPECT_NE(test_files::read_text(DEBUG_FILE_NAME).find(line), std::string::npos);
  }
}

// The time keys change only how time runs; each is still written down first.
TEST_F(CommandsTest, TheTimeKeysPauseStepAndChangeTheSpeed) {
  struct key_case {
    const char* what;
    bool paused_before;
    int level_before;
    uint16_t k;
    bool paused_after;
    int level_after;
    bool step_owed;
  };
  const key_case cases[] = {
      {"Space pauses", false, 0, VK_SPACE, true, 0, false},
      {"Space resumes at the same speed", true, 3, VK_SPACE, false, 3, false},
      {"'.' while paused owes one frame", true, 0, VK_PERIOD, true, 0, true},
      {"'.' while running does nothing", false, 2, VK_PERIOD, false, 2, false},
      {"']' doubles", false, 0, VK_CLOSE_BRACKET, false, 1, false},
      {"']' goes from x64 to max", false, SPEED_LEVEL_MAX - 1, VK_CLOSE_BRACKET, false, SPEED_LEVEL_MAX, false},
      {"']' stops at max", false, SPEED_LEVEL_MAX, VK_CLOSE_BRACKET, false, SPEED_LEVEL_MAX, false},
      {"'[' halves, paused too", true, 2, VK_OPEN_BRACKET, true, 1, false},
      {"'[' stops at x1", false, 0, VK_OPEN_BRACKET, false, 0, false},
  };
  for (const key_case& c : cases) {
    SCOPED_TRACE(c.what);
    start(11);
    if (c.paused_before) toggle_pause();
    for (int i = 0; i < c.level_before; i++) double_speed();
    const std::vector<uint8_t> pool_before = pool_bytes();
    press_key(c.k);
    const time_controls_type& t = time_controls_record();
    EXPECT_EQ(t.paused, c.paused_after);
    EXPECT_EQ(t.speed_level, c.level_after);
    EXPECT_EQ(t.step_requested, c.step_owed);
    EXPECT_EQ(pool_bytes(), pool_before);  // a key computes no frame itself
    K_close_file();
    std::string line = "\n";
    line += std::to_string(c.k);
    line += " key pressed\n";
    EXPECT_NE(test_files::read_text(DEBUG_FILE_NAME).find(line), std::string::npos);
  }
  EXPECT_EQ(frames_per_turn(0), 1u);
  EXPECT_EQ(frames_per_turn(3), 8u);
  EXPECT_EQ(frames_per_turn(SPEED_LEVEL_MAX - 1), 64u);
  EXPECT_EQ(frames_per_turn(SPEED_LEVEL_MAX), 0u);
}

TEST_F(CommandsTest, TheStatusLineKeyHidesAndShowsItAndItsControlsWithIt) {
  const pixel_type pause_control = {STATUS_CONTROL_PAUSE * STATUS_CONTROL_WIDTH + STATUS_CONTROL_WIDTH / 2,
                                    WINDOW.height - STATUS_LINE_HEIGHT / 2};
  EXPECT_TRUE(time_controls_record().status_line_shown);
  press_key(VK_STATUS_LINE);
  EXPECT_FALSE(time_controls_record().status_line_shown);
  press_at(pause_control);  // a hidden line has no controls
  release_at(pause_control);
  EXPECT_FALSE(time_controls_record().paused);
  press_key(VK_STATUS_LINE);
  EXPECT_TRUE(time_controls_record().status_line_shown);
}

// A mouse user finds the same controls on the status line; a drag that starts
// on one does nothing else (the view stays where it was).
TEST_F(CommandsTest, TheStatusLineControlsWorkByMouseAndNeverPanTheView) {
  const auto control = [](int c) {
    return pixel_type{c * STATUS_CONTROL_WIDTH + STATUS_CONTROL_WIDTH / 2, WINDOW.height - STATUS_LINE_HEIGHT / 2};
  };
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleNull);
  frames(40);  // the view settles
  const microscope_type view_before = microscope();
  press_at(control(STATUS_CONTROL_FASTER));
  frames(3);
  release_at({control(STATUS_CONTROL_FASTER).x + 80, control(STATUS_CONTROL_FASTER).y - 200});
  EXPECT_EQ(time_controls_record().speed_level, 1);
  press_at(control(STATUS_CONTROL_PAUSE));
  release_at(control(STATUS_CONTROL_PAUSE));
  EXPECT_TRUE(time_controls_record().paused);
  press_at(control(STATUS_CONTROL_STEP));
  release_at(control(STATUS_CONTROL_STEP));
  EXPECT_TRUE(time_controls_record().step_requested);
  press_at(control(STATUS_CONTROL_SLOWER));
  release_at(control(STATUS_CONTROL_SLOWER));
  EXPECT_EQ(time_controls_record().speed_level, 0);
  EXPECT_EQ(microscope().center.x, view_before.center.x);
  EXPECT_EQ(microscope().center.y, view_before.center.y);
}

// Unlike the Love tab, the key closes nothing: a screen that was open stays.
TEST(ScaleKeys, WithCtrlHeldThePlusMinusAndZeroKeysOfBothBlocksSetTheInterfaceScale) {
  struct Case {
    uint16_t virtual_key;
    ScaleKey scale_key;
  } cases[] = {{VK_PLUS_EQUALS, SCALE_KEY_LARGER}, {VK_NUMPAD_PLUS, SCALE_KEY_LARGER},
               {VK_MINUS, SCALE_KEY_SMALLER},      {VK_NUMPAD_MINUS, SCALE_KEY_SMALLER},
               {VK_ZERO, SCALE_KEY_AUTOMATIC},     {VK_NUMPAD_ZERO, SCALE_KEY_AUTOMATIC},
               {'1', SCALE_KEY_NONE},              {'P', SCALE_KEY_NONE},
               {VK_F11, SCALE_KEY_NONE},           {VK_NONE, SCALE_KEY_NONE}};
  for (const Case& c : cases) EXPECT_EQ(interface_scale_key(c.virtual_key), c.scale_key) << c.virtual_key;
}

TEST_F(CommandsTest, CtrlWithPlusMinusAndZeroScalesTheInterfaceAndLeavesTheViewAlone) {
  initialize_interface_scale();
  apply_interface_scale();
  const float size_at_start = microscope().size;
  struct Step {
    uint16_t k;
    int scale;   // in force afterwards, on the 500 x 520 window
    int choice;  // remembered: 0 while the window's size chooses
  } steps[] = {{VK_PLUS_EQUALS, 2, 2}, {VK_NUMPAD_PLUS, 2, 2},  // one above the window's own scale at most
               {VK_MINUS, 1, 1},       {VK_ZERO, 1, 0},         {VK_NUMPAD_MINUS, 1, 1},
               {VK_NUMPAD_PLUS, 2, 2}, {VK_NUMPAD_ZERO, 1, 0}};
  for (const Step& step : steps) {
    take_host_key_with_control(step.k);
    EXPECT_EQ(K_interface_scale(), step.scale) << step.k;
    EXPECT_EQ(interface_scale_choice(), step.choice) << step.k;
  }
  frames(3);
  EXPECT_EQ(microscope().size, size_at_start);  // plus and minus alone zoom; with Ctrl they do not
  // Any other key with Ctrl does what it does alone.
  take_host_key_with_control('P');
  EXPECT_TRUE(interface_record().file_screen.on_off_switch);
  initialize_interface_scale();
  apply_interface_scale();
}

TEST_F(CommandsTest, TheMateKeyLeavesTheOtherScreensOpen) {
  press_key('P');
  let_panels_open();
  press_key('L');
  let_panels_open();
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);
  EXPECT_EQ(the_interface().mate_screen.on_off_switch, 1);
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, 1);
  EXPECT_EQ(the_interface().showing_title, 0);
}

TEST_F(CommandsTest, TheEvolutionKeyTurnsThroughTheViewsThenClosesAndATabClosesThePanel) {
  const evolution_view views[] = {EvolutionInspector, EvolutionFamilyTree, EvolutionPhylogeny, EvolutionTraits};
  for (evolution_view v : views) {
    press_key('E');
    ASSERT_TRUE(evolution_panel_open());
    EXPECT_EQ(evolution_panel_record().view, v);
  }
  press_key('E');
  EXPECT_FALSE(evolution_panel_open());
  let_panels_open();
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, 1);
  press_key('E');
  click(BUTTON_POOL_TAB);
  EXPECT_FALSE(evolution_panel_open());
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);
  press_key('E');
  press_key(VK_ESCAPE);
  EXPECT_FALSE(evolution_panel_open());
}

// A press on a swimbot under the open panel neither selects nor grabs it; once closed, the same press does.
TEST_F(CommandsTest, APressInsideTheEvolutionPanelNeverReachesThePool) {
  press_key('E');
  frames(1);
  pixel_type under = {-1, -1};
  for (int s = 0; s < MAX_SWIMMERS && under.x == -1; s++) {
    if (!get_swimmer_alive(s)) continue;
    const pixel_type p = pixel_of_swimmer(s);
    if (p.x > 60 && p.x < 440 && p.y > 150 && p.y < 400 && evolution_panel_contains(p.x, p.y)) under = p;
  }
  ASSERT_NE(under.x, -1) << "no swimbot under the panel";
  select_swimmer(-1);
  press_at(under);
  EXPECT_EQ(get_grabbed_swimmer(), -1);
  release_at(under);
  EXPECT_EQ(get_selected_swimmer(), -1);
  EXPECT_TRUE(evolution_panel_open());
  press_key(VK_ESCAPE);
  press_at(under);
  release_at(under);
  EXPECT_NE(get_selected_swimmer(), -1);
}

TEST_F(CommandsTest, PageKeysTurnTheInfoPagesOnlyWhileTheyAreOpen) {
  press_key(VK_PAGE_DOWN);
  press_key(VK_F1);
  let_panels_open();
  press_key(VK_PAGE_DOWN);
  press_key(VK_PAGE_DOWN);
  EXPECT_EQ(help_screen_page(), 3);
  press_key(VK_PAGE_UP);
  EXPECT_EQ(help_screen_page(), 2);
}

TEST_F(CommandsTest, CloneAndKillKeysActOnALivingSelectionOnly) {
  // No selection: K writes its line and changes nothing.
  frames(5);
  const std::vector<uint8_t> before = pool_bytes();
  interface_type ui_before = the_interface();
  press_key('K');
  press_key('C');
  EXPECT_EQ(pool_bytes(), before);
  EXPECT_EQ(get_selected_swimmer(), -1);
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, ui_before.microscope_screen.on_off_switch);

  const int s = select_a_swimbot_in_view();
  const int population = get_number_of_swimmers();
  press_key('C');
  EXPECT_EQ(get_number_of_swimmers(), population + 1);
  press_key('K');
  EXPECT_FALSE(get_swimmer_alive(s));
  EXPECT_EQ(get_selected_swimmer(), -1);

  // A dead selection (killed while the swimbot screen was closed) is dropped,
  // not cloned back to life nor killed twice over.
  const int t = select_a_swimbot_in_view();
  kill_swimmer(t);
  const float pool_energy = pond_energy_level();
  const int living = get_number_of_swimmers();
  press_key('C');
  EXPECT_EQ(get_number_of_swimmers(), living);
  EXPECT_FALSE(get_swimmer_alive(t));
  EXPECT_EQ(get_selected_swimmer(), -1);
  select_swimmer(t);
  press_key('K');
  EXPECT_EQ(pond_energy_level(), pool_energy);
  EXPECT_EQ(get_selected_swimmer(), -1);
}

TEST_F(CommandsTest, ASelectedSwimbotThatDiesWithItsScreenOpenIsDropped) {
  const int s = select_a_swimbot_in_view();
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);
  EXPECT_EQ(the_interface().swimbot_screen.a_swimmer_is_selected, 1);
  click(BUTTON_KILL);
  EXPECT_FALSE(get_swimmer_alive(s));
  EXPECT_EQ(get_selected_swimmer(), -1);  // at once; the screen closes when the next frame looks
  show_graphics(WINDOW);                  // drawing in between changes neither
  EXPECT_EQ(the_interface().swimbot_screen.on_off_switch, 1);
  frames(1);
  EXPECT_EQ(get_selected_swimmer(), -1);
  EXPECT_EQ(the_interface().swimbot_screen.on_off_switch, 0);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
}

// A selection names a swimbot, not a slot: once it has died and a newborn has
// taken its slot, nothing is selected, and the swimbot screen, its readout,
// the trail, the view's following and the keys all act as with no selection.
TEST_F(CommandsTest, ASelectionDoesNotPassToTheNextOccupantOfItsSlot) {
  const int s = select_a_swimbot_in_view();
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  ASSERT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);
  kill_swimmer(s);
  int parent = 0;
  while (parent == s || !get_swimmer_alive(parent)) parent++;
  for (int i = 0; i < MAX_SWIMMERS && !get_swimmer_alive(s); i++) clone_swimmer(parent);  // the lowest free slot first
  ASSERT_TRUE(get_swimmer_alive(s)) << "no newborn took the slot";
  EXPECT_EQ(get_selected_swimmer(), -1);

  frames(1);
  EXPECT_EQ(the_interface().swimbot_screen.on_off_switch, 0);  // closed, as for any selection that died
  EXPECT_EQ(the_interface().swimbot_screen.a_swimmer_is_selected, 0);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);

  const int population = get_number_of_swimmers();
  press_key('C');
  press_key('K');
  EXPECT_EQ(get_number_of_swimmers(), population);
  EXPECT_TRUE(get_swimmer_alive(s));

  press_key('S');  // the screen again, with nobody in it
  let_panels_open();
  EXPECT_EQ(the_interface().swimbot_screen.a_swimmer_is_selected, 0);
  set_microscope_autotracking_style(MicroscopeAutotrackingStyleSelected);
  set_microscope_focus({0.0f, 0.0f});
  frames(3 * SWIMBOT_TRAIL_INTERVAL);
  EXPECT_EQ(microscope().autotracking_focus.x, 0.0f);  // the newcomer is not followed
  EXPECT_EQ(microscope().autotracking_focus.y, 0.0f);
  swimbot_trail_type trail;
  get_swimbot_trail(&trail);
  EXPECT_EQ(trail.num_nodes, 0);
}

// With the swimbot screen open, the frames themselves lay the trail.
TEST_F(CommandsTest, TheSwimbotScreenLaysTheTrailOfTheNewestFiftyNodes) {
  const int s = select_a_swimbot_in_view();
  swimmer_type record;
  get_swimmer_data(s, &record);
  record.age = 1000;  // full grown, with a long life ahead
  record.energy = 500.0f;
  set_swimmer_data(s, record);
  select_swimmer(s);  // a record written whole is a new swimbot to a handle
  click(BUTTON_SWIMBOT_TAB);  // restarts the trail
  swimbot_trail_type trail;
  get_swimbot_trail(&trail);
  ASSERT_EQ(trail.num_nodes, 0);
  std::vector<vector_2D_type> laid;
  while (laid.size() < 57 && get_swimmer_alive(s)) {
    compute();
    if (get_simulation_time() % SWIMBOT_TRAIL_INTERVAL == 0) laid.push_back(position_of_swimmer(s));
  }
  ASSERT_EQ(laid.size(), 57u) << "the swimbot died";
  get_swimbot_trail(&trail);
  EXPECT_EQ(trail.num_nodes, SWIMBOT_TRAIL_MAX_NODES);
  EXPECT_EQ(trail.position[0].x, laid[7].x);  // the oldest seven are gone
  EXPECT_EQ(trail.position[49].y, laid[56].y);
  click(BUTTON_SWIMBOT_CANCEL);
  frames(SWIMBOT_TRAIL_INTERVAL);
  swimbot_trail_type after;
  get_swimbot_trail(&after);
  EXPECT_EQ(after.position[49].y, trail.position[49].y);  // a closed screen lays none
}

TEST_F(CommandsTest, OkWithNoSlotChosenKeepsTheScreenOpenAndSaysSo) {
  click(BUTTON_POOL_TAB);
  let_panels_open();
  click(BUTTON_FILE_OK);
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 1);
  EXPECT_EQ(interface_pool_file_status(), FileStatusNothingChosen);
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, 0);

  click(BUTTON_FILE_CANCEL);
  click(BUTTON_LOAD_NEW_SWIMBOT);  // not enabled: the swimbot screen is closed
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  click(BUTTON_LOAD_NEW_SWIMBOT);
  let_panels_open();
  click(BUTTON_SWIMBOT_FILE_OK);
  EXPECT_EQ(the_interface().swimmer_file_screen.on_off_switch, 1);
  EXPECT_EQ(interface_swimmer_file_status(), FileStatusNothingChosen);
}

// A failed swimbot load with nothing selected once stopped the program in the
// follow-up: the follow-up runs only after a load or save that worked.
TEST_F(CommandsTest, SwimbotFileOkFollowsUpOnlyOnSuccess) {
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  click(BUTTON_LOAD_NEW_SWIMBOT);
  let_panels_open();
  click(BUTTON_SWIMBOT_FILE_SLOT_1 + 2);  // swimbot_3.dna is not there
  const MicroscopeAutotrackingStyle style = microscope_autotracking_style();
  click(BUTTON_SWIMBOT_FILE_OK);
  EXPECT_EQ(interface_swimmer_file_status(), FileStatusCantFindFile);
  EXPECT_EQ(the_interface().swimmer_file_screen.on_off_switch, 1);
  EXPECT_EQ(microscope_autotracking_style(), style);
  EXPECT_EQ(get_selected_swimmer(), -1);

  // Save a genome, then load it: the newcomer is selected and followed.
  click(BUTTON_SWIMBOT_FILE_CANCEL);
  const int s = select_a_swimbot_in_view();
  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  click(BUTTON_SAVE_TO_FILE);
  let_panels_open();
  click(BUTTON_SWIMBOT_FILE_SLOT_1);
  click(BUTTON_SWIMBOT_FILE_OK);
  ASSERT_TRUE(std::filesystem::exists("swimbot_1.dna"));
  EXPECT_EQ(the_interface().swimmer_file_screen.on_off_switch, 0);
  EXPECT_EQ(get_selected_swimmer(), s);

  click(BUTTON_SWIMBOT_TAB);
  let_panels_open();
  click(BUTTON_LOAD_NEW_SWIMBOT);
  let_panels_open();
  click(BUTTON_SWIMBOT_FILE_SLOT_1);
  click(BUTTON_SWIMBOT_FILE_OK);
  const int newcomer = get_selected_swimmer();
  ASSERT_NE(newcomer, s);
  ASSERT_NE(newcomer, -1);
  EXPECT_TRUE(get_swimmer_alive(newcomer));
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleSelected);
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, 1);
}

TEST_F(CommandsTest, ChangingTheCriterionTakesEffectOnlyWithOk) {
  press_key('L');
  let_panels_open();
  click(BUTTON_BIG_CRITERION);
  click(BUTTON_MATE_CANCEL);
  EXPECT_EQ(get_attraction_criterion(), NORMAL_ATTRACTION);
  press_key('L');
  let_panels_open();
  click(BUTTON_BIG_CRITERION);
  click(BUTTON_MATE_OK);
  EXPECT_EQ(get_attraction_criterion(), BIG_ATTRACTION);
  EXPECT_EQ(the_interface().mate_screen.on_off_switch, 0);
  EXPECT_EQ(the_interface().microscope_screen.on_off_switch, 1);
}

// What a pool is, apart from the ripples every release makes and the view.
struct pool_summary_type {
  uint32_t time;
  int swimbots;
  float swimbot_energy;
  bool operator==(const pool_summary_type&) const = default;
};
pool_summary_type pool_summary() { return {get_simulation_time(), get_number_of_swimmers(), measure_swimmer_energy()}; }
pool_summary_type file_summary(const char* name) {
  auto contents = std::make_unique<pool_file_contents_type>();
  file_report_type report = {};
  if (!inspect_pool_file(name, contents.get(), &report)) return {};
  float energy = 0.0f;
  for (int s = 0; s < contents->num_swimmers; s++) energy += contents->swimmer[s].energy;
  return {contents->time, contents->num_swimmers, energy};
}

// A new or loaded pool is kept from replacing the running one until the
// running one is in the backup file; the selection, trail and group go.
TEST_F(CommandsTest, ANewOrLoadedPoolBacksUpTheRunningOneAndForgetsTheSelection) {
  frames(30);
  select_a_swimbot_in_view();
  click(BUTTON_POOL_TAB);
  let_panels_open();
  click(BUTTON_SAVE_POOL_SLOT_1 + 1);
  click(BUTTON_FILE_OK);
  const pool_summary_type saved = pool_summary();
  ASSERT_EQ(file_summary("pool_2.tdm").time, saved.time);
  frames(15);
  click(BUTTON_POOL_TAB);
  let_panels_open();
  const pool_summary_type running = pool_summary();
  click(BUTTON_NEW_FROGGY_POOL);
  EXPECT_EQ(get_simulation_time(), 0u);
  EXPECT_EQ(get_selected_swimmer(), -1);
  swimbot_trail_type trail;
  get_swimbot_trail(&trail);
  EXPECT_EQ(trail.num_nodes, 0);
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 0);
  EXPECT_EQ(file_summary(PREVIOUS_POOL_FILE_NAME), running);  // the pool the click replaced

  start(11);
  select_a_swimbot_in_view();
  std::filesystem::copy_file("pool_2.tdm", "pool_4.tdm");
  click(BUTTON_POOL_TAB);
  let_panels_open();
  const pool_summary_type before_load = pool_summary();
  const std::string backup = test_files::read_text(PREVIOUS_POOL_FILE_NAME);
  click(BUTTON_LOAD_POOL_SLOT_1 + 3);  // pool_4.tdm, listed when the panel opened, is gone since
  std::filesystem::remove("pool_4.tdm");
  click(BUTTON_FILE_OK);
  EXPECT_EQ(interface_pool_file_status(), FileStatusCantFindFile);
  EXPECT_EQ(pool_summary(), before_load);
  EXPECT_EQ(test_files::read_text(PREVIOUS_POOL_FILE_NAME), backup);  // a refused load keeps the backup as it was
  click(BUTTON_LOAD_POOL_SLOT_1 + 1);
  click(BUTTON_FILE_OK);
  EXPECT_EQ(pool_summary(), saved);
  EXPECT_EQ(get_selected_swimmer(), -1);
  EXPECT_EQ(microscope_autotracking_style(), MicroscopeAutotrackingStyleNull);
  EXPECT_EQ(the_interface().file_screen.on_off_switch, 0);
  EXPECT_EQ(file_summary(PREVIOUS_POOL_FILE_NAME), before_load);
}

}  // namespace
