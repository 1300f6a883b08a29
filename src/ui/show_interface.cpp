// Drawing the interface panels.
//
// Invariants: every position is in interface space (window fractions); a
// panel's contents appear only once its opening animation is complete; every
// number is formatted with snprintf into a buffer that holds any value a pool
// file can carry; check marks and texts are looked up only after their index
// was checked. Drawing leaves the line width at 1.
#include "ui/show_interface.h"

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kit/K_buttons.h"
#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "ui/show_help.h"

namespace {

constexpr float WAVE_AMPLITUDE = 5.0f;
constexpr float WAVE_FREQUENCY = 0.003f;
constexpr float POOL_STATUS_X = 0.372f;     // just right of the pool panel's "OK"
constexpr float SWIMMER_STATUS_X = 0.242f;  // above the swimbot file panel's "Cancel"
constexpr float READOUT_RIGHT_MARGIN = 0.006f;  // the readout ends this far inside the swimbot panel
constexpr int READOUT_GAP_PIXELS = 3;           // at least between a label and its value

// Pixels to interface x at the current window width.
float interface_width_of_pixels(int pixels) {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  return width > 0 ? static_cast<float>(static_cast<double>(pixels) / width) : 0.0f;
}

void text_at(float x, float y, const char* text) {
  cmov2(x, y);
  charstr(text);
}

// Line widths in pixels at the interface scale.
float scaled_width(float pixels) { return pixels * static_cast<float>(K_interface_scale()); }

// The bevel's inset and the shadow's offset: 0.005 of the window at scale 1.
float margin_x() { return static_cast<float>(K_interface_margin_x(0.005f)); }
float margin_y() { return static_cast<float>(K_interface_margin_y(0.005f)); }

void show_panel(int panel_color, float left, float bottom, float right, float top) {
  const float mx = margin_x();
  const float my = margin_y();
  color(panel_color);
  rectf(left, bottom, right, top);
  linewidth(scaled_width(3.0f));
  K_draw_bevel({left, bottom, right, top, left + mx, right - mx, PALETTE_GREY_127, PALETTE_GREY_191});
  linewidth(scaled_width(1.0f));
  color(PALETTE_GREY_63);
  K_draw_lower_left_edges(left - mx, bottom - my, right - mx, top - my);
  linewidth(1.0f);
  color(PALETTE_GREY_255);
  K_scaled_point(right - mx, top - my);
}

void show_panel_inset(float left, float bottom, float right, float top) {
  const float mx = margin_x();
  linewidth(scaled_width(3.0f));
  K_draw_bevel({left, bottom, right, top, left + mx, right - mx, PALETTE_GREY_191, PALETTE_GREY_127});
  linewidth(1.0f);
}

void show_button_inset(int b) {
  const uint16_t id = static_cast<uint16_t>(b);
  show_panel_inset(K_button_left(id), K_button_bottom(id), K_button_right(id), K_button_top(id));
}

// A tapering tick in the colour in force, drawn as one pen path.
void draw_check_mark(float x, float y, float s) {
  move2(x - 0.7f * s, y + s);
  linewidth(scaled_width(2.0f));
  draw2(x - 0.3f * s, y + 0.5f * s);
  linewidth(scaled_width(4.0f));
  draw2(x, y);
  draw2(x + s, y + s);
  linewidth(scaled_width(3.0f));
  draw2(x + 2.0f * s, y + 2.0f * s);
  linewidth(scaled_width(1.0f));
  draw2(x + 3.0f * s, y + 2.4f * s);
  linewidth(1.0f);
}

// Embossed: once in mid grey, once darker, up and to the right.
void draw_embossed_check_mark(float x, float y, float size, float dx, float dy) {
  color(PALETTE_GREY_127);
  draw_check_mark(x, y, size);
  color(PALETTE_GREY_63);
  draw_check_mark(x + static_cast<float>(K_interface_margin_x(dx)), y + static_cast<float>(K_interface_margin_y(dy)), size);
}

void draw_slot_check_mark(int b) {
  const uint16_t id = static_cast<uint16_t>(b);
  draw_embossed_check_mark(K_button_left(id) + 0.012f, K_button_bottom(id), 0.012f, 0.008f, 0.008f);
}

// One character per string, each its own wave, the colours cycling through
// the six part colours.
void rainbow_letters(const char* word, float x, float step, float y, float amplitude, float frequency) {
  char letter[2] = {0, 0};
  for (size_t k = 0; word[k] != '\0'; k++) {
    letter[0] = word[k];
    color(PALETTE_FIRST_PART + static_cast<int>(k % PALETTE_NUM_PART_COLORS));
    cmov2(x + static_cast<float>(K_interface_margin_x(step)) * static_cast<float>(k), y);
    wavy_charstr(letter, amplitude, frequency);
  }
}

void display_title() {
  struct title_line_type {
    const char* text;
    float y;
    int wavy_color;
  };
  const title_line_type lines[] = {{"TIDEMERE", 0.80f, PALETTE_WHITE},
                                   {"(Version 4)", 0.76f, PALETTE_GREY_223},
                                   {"preserve,", 0.52f, PALETTE_GREY_223},
                                   {"celebrate,", 0.48f, PALETTE_GREY_223},
                                   {"simulate", 0.44f, PALETTE_GREY_223}};
  const float x = 0.12f;
  char_size(10.0);
  color(PALETTE_BLACK);
  for (const title_line_type& line : lines) text_at(x, line.y, line.text);
  for (const title_line_type& line : lines) {
    color(line.wavy_color);
    cmov2(x, line.y + static_cast<float>(K_interface_margin_y(0.01f)));
    wavy_charstr(line.text, WAVE_AMPLITUDE, WAVE_FREQUENCY);
  }
  rainbow_letters("BIODIVERSITY", x, 0.02f, 0.41f, WAVE_AMPLITUDE, WAVE_FREQUENCY);
}

void show_status(const file_status_text_type& text, float x, float first_y, float step) {
  color(text.color_index);
  char_size(0.015);
  for (int i = 0; i < MAX_STATUS_LINES && text.line[i] != nullptr; i++) {
    text_at(x, first_y - step * static_cast<float>(i), text.line[i]);
  }
}

constexpr float POOL_SLOT_TEXT_GAP = 0.01f;  // between a load box and what it says of its slot
constexpr float POOL_PANEL_INNER_RIGHT = 0.86f;

// A box that cannot be chosen: flat, in a light grey.
void show_greyed_box(int b) {
  const uint16_t id = static_cast<uint16_t>(b);
  color(PALETTE_GREY_191);
  rect(K_button_left(id), K_button_bottom(id), K_button_right(id), K_button_top(id));
}

// What the load column says right of slot i's box: the file's name while
// nothing is known of it, else its pool's frame and swimbots in the longest
// form that fits before the panel's inner edge, or why it cannot be chosen.
void show_load_slot(int i, float y) {
  const int b = BUTTON_LOAD_POOL_SLOT_1 + i;
  const pool_slot_type& slot = interface_record().file_screen.load_slot[i];
  const float x = K_button_right(static_cast<uint16_t>(b)) + POOL_SLOT_TEXT_GAP;
  char text[64];
  switch (slot.state) {
    case PoolSlotHoldsPool: {
      int width = 0;
      int height = 0;
      get_graphics_window_size(&width, &height);
      const int room = static_cast<int>((POOL_PANEL_INNER_RIGHT - x) * static_cast<float>(width));
      const char* forms[] = {"frame %" PRIu32 ", %" PRId32 " swimbots", "frame %" PRIu32 ", %" PRId32 " bots",
                             "fr. %" PRIu32 ", %" PRId32 " bots", "%" PRIu32 ", %" PRId32 " bots",
                             "%" PRIu32 "/%" PRId32};
      for (const char* form : forms) {
        std::snprintf(text, sizeof text, form, slot.frame, slot.swimbots);
        if (K_string_width(text) <= room) break;
      }
      show_button_inset(b);
      color(PALETTE_BLACK);
      break;
    }
    case PoolSlotEmpty:
      std::snprintf(text, sizeof text, "empty");
      show_greyed_box(b);
      color(PALETTE_GREY_191);
      break;
    case PoolSlotDamaged:
    case PoolSlotOtherVersion:
      std::snprintf(text, sizeof text, "%s", slot.state == PoolSlotDamaged ? "damaged file" : "other version");
      show_greyed_box(b);
      color(PALETTE_GREY_63);
      break;
    default:
      std::snprintf(text, sizeof text, "pool_%d.tdm", i + 1);
      show_button_inset(b);
      color(PALETTE_BLACK);
      break;
  }
  text_at(x, y, text);
}

void display_file_screen() {
  const file_screen_type& s = interface_record().file_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  // The boxes reach 0.04 further out on each side than they once did, so the
  // three-line statuses right of "OK" fit inside them on a 500-pixel window.
  show_panel_inset(0.14f, 0.604f, 0.86f, 0.844f);
  show_panel_inset(0.14f, 0.204f, 0.86f, 0.58f);
  color(PALETTE_WHITE);
  text_at(0.212f, 0.804f, "Start Fresh.....");
  text_at(0.212f, 0.532f, "Save pool as...");
  text_at(0.47f, 0.532f, "Load pool file...");
  color(PALETTE_BLACK);
  char_size(0.015);
  const char* slot_names[NUM_FILE_SLOTS] = {"pool_1.tdm", "pool_2.tdm", "pool_3.tdm", "pool_4.tdm"};
  const float slot_y[NUM_FILE_SLOTS] = {0.468f, 0.424f, 0.38f, 0.336f};
  for (int i = 0; i < NUM_FILE_SLOTS; i++) text_at(0.22f, slot_y[i], slot_names[i]);
  const char* primordial = "Primordial Pool";
  char letter[2] = {0, 0};
  color(PALETTE_GREY_95);
  for (size_t k = 0; primordial[k] != '\0'; k++) {
    letter[0] = primordial[k];
    const float x = 0.236f + (0.0024f - static_cast<float>(K_interface_margin_x(0.0024f)));  // the shadow's offset,
    const float y = 0.741f + (0.004f - static_cast<float>(K_interface_margin_y(0.004f)));    // scaled as a margin
    text_at(x + static_cast<float>(K_interface_margin_x(0.02f)) * static_cast<float>(k), y, letter);
  }
  rainbow_letters(primordial, 0.2384f, 0.02f, 0.745f, 2.0f, 0.02f);
  color(PALETTE_BLACK);
  text_at(0.2384f, 0.685f, "Neighborhoods");
  color(PALETTE_BRIGHT_GREEN);
  text_at(0.2384f, 0.628f, "Froggies");
  for (int b = BUTTON_SAVE_POOL_SLOT_1; b < BUTTON_SAVE_POOL_SLOT_1 + NUM_FILE_SLOTS; b++) show_button_inset(b);
  // The row's name is the save column's; the load column tells what each file holds.
  for (int i = 0; i < NUM_FILE_SLOTS; i++) show_load_slot(i, slot_y[i]);
  if (s.file_number >= 1 && s.file_number <= NUM_FILE_SLOTS) {
    if (s.file_action == FileActionSave) draw_slot_check_mark(BUTTON_SAVE_POOL_SLOT_1 + s.file_number - 1);
    if (s.file_action == FileActionLoad) draw_slot_check_mark(BUTTON_LOAD_POOL_SLOT_1 + s.file_number - 1);
  }
  // The one-line notice sits level with "OK", the three-line ones around it.
  const bool one_line = s.status == FileStatusCantFindFile || s.status == FileStatusSaved;
  const float first_line_y = one_line ? 0.266f : 0.282f;
  show_status(pool_file_status_text(s.status), POOL_STATUS_X, first_line_y, 0.032f);
}

void display_swimmer_file_screen() {
  const swimmer_file_screen_type& s = interface_record().swimmer_file_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  color(PALETTE_WHITE);
  text_at(0.232f, 0.844f, s.mode == 0 ? "Save selected swimbot to file..." : "Load new swimbot from file...");
  const char* slot_names[NUM_FILE_SLOTS] = {"swimbot_1.dna", "swimbot_2.dna", "swimbot_3.dna", "swimbot_4.dna"};
  for (int i = 0; i < NUM_FILE_SLOTS; i++) {
    const int b = BUTTON_SWIMBOT_FILE_SLOT_1 + i;
    show_button_inset(b);
    color(PALETTE_BLACK);
    text_at(0.322f, K_button_bottom(static_cast<uint16_t>(b)), slot_names[i]);
  }
  if (s.file_number >= 1 && s.file_number <= NUM_FILE_SLOTS) {
    draw_slot_check_mark(BUTTON_SWIMBOT_FILE_SLOT_1 + s.file_number - 1);
  }
  // One line between the slots and the buttons: the panel has no room right of its "OK".
  show_status(swimmer_file_status_text(s.status), SWIMMER_STATUS_X, 0.618f, 0.032f);
}

void display_view_screen() {
  const view_screen_type& s = interface_record().view_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  color(PALETTE_WHITE);
  text_at(0.23f, 0.858f, "Microscope Settings");
  text_at(0.29f, 0.52f, "look for a mini-drama");
  show_panel_inset(0.26f, 0.19f, 0.74f, 0.58f);
}

void display_mate_screen() {
  const mate_screen_type& s = interface_record().mate_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  color(PALETTE_WHITE);
  char_size(0.02);
  struct line_type {
    const char* text;
    float y;
  };
  const line_type lines[] = {{"Swimbots are attracted to other swimbots that have a", 0.85f},
                             {"few parts (1 to 4) of a color most like their own body", 0.81f},
                             {"color. The specific number is genetically determined.", 0.77f},
                             {"They are more attracted if those parts are large,", 0.73f},
                             {"spread out from the body, and evenly-spaced.", 0.69f},
                             {"To study the effects of mate selection, you can change", 0.53f},
                             {"the attraction criterion to one of the following...", 0.49f}};
  for (const line_type& line : lines) text_at(0.05f, line.y, line.text);
  for (int b = BUTTON_NORMAL_CRITERION; b <= BUTTON_CROOKED_CRITERION; b++) show_button_inset(b);
  const int checked = criterion_button(s.attraction);  // -1 for no attraction: no mark
  if (checked >= 0) {
    const uint16_t id = static_cast<uint16_t>(checked);
    draw_embossed_check_mark(K_button_left(id) + 0.01f, K_button_bottom(id), 0.015f, 0.01f, 0.01f);
  }
  struct label_type {
    int button;
    const char* text;
  };
  const label_type labels[] = {{BUTTON_NORMAL_CRITERION, "Use Normal Attraction Criterion"},
                               {BUTTON_SIMILAR_COLOR_CRITERION, "Similar color"},
                               {BUTTON_OPPOSITE_COLOR_CRITERION, "Opposite color"},
                               {BUTTON_BIG_CRITERION, "Big"},
                               {BUTTON_HYPER_CRITERION, "Hyper"},
                               {BUTTON_LONG_CRITERION, "Long"},
                               {BUTTON_STRAIGHT_CRITERION, "Straight"},
                               {BUTTON_SMALL_CRITERION, "Small"},
                               {BUTTON_STILL_CRITERION, "Still"},
                               {BUTTON_SHORT_CRITERION, "Short"},
                               {BUTTON_CROOKED_CRITERION, "Crooked"}};
  color(PALETTE_BLACK);
  for (const label_type& label : labels) {
    const uint16_t id = static_cast<uint16_t>(label.button);
    text_at(K_button_left(id) + 0.07f, K_button_bottom(id) + 0.01f, label.text);
  }
}

void display_message_screen() {
  const message_screen_type& s = interface_record().message_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  color(PALETTE_WHITE);
  char_size(0.015);
  text_at(0.34f, 0.56f, "CAN'T FIND NOW");
  text_at(0.34f, 0.52f, "TRY AGAIN LATER");
}

void display_stats_screen() {
  const stats_screen_type& s = interface_record().stats_screen;
  show_panel(PALETTE_GREY_127, s.left, s.bottom, s.right, s.top);
}

void display_help_screen() {
  const help_screen_type& s = interface_record().help_screen;
  show_panel(PALETTE_GREY_191, s.left, s.bottom, s.right, s.top);
}

// A value right-aligned at the panel's inner edge, never reaching back over its label.
void show_readout_value(const char* value, float label_x, const char* label, float y, float right_edge) {
  const float width = interface_width_of_pixels(K_string_width(value));
  float x = right_edge - width;
  const float label_end = label_x + interface_width_of_pixels(K_string_width(label) + READOUT_GAP_PIXELS);
  if (x < label_end) x = label_end;
  text_at(x, y, value);
}

// The brain state from the readout's left edge; a text too wide for the
// panel at this window width loses its parentheses and moves left as far as
// the panel's inner edge.
void show_brain_state(int state, float x, float y, float inner_left, float inner_right) {
  const char* text = brain_state_text(state);
  char bare[READOUT_TEXT_BYTES];
  if (x + interface_width_of_pixels(K_string_width(text)) > inner_right && text[0] == '(') {
    std::snprintf(bare, sizeof bare, "%s", text + 1);
    const size_t n = std::strlen(bare);
    if (n > 0 && bare[n - 1] == ')') bare[n - 1] = '\0';
    text = bare;
  }
  const float width = interface_width_of_pixels(K_string_width(text));
  if (x + width > inner_right) x = inner_right - width;
  if (x < inner_left) x = inner_left;
  text_at(x, y, text);
}

void display_swimbot_screen() {
  const interface_type& i = interface_record();
  const swimbot_screen_type& s = i.swimbot_screen;
  show_panel(PALETTE_GREY_159, s.left, s.bottom, s.right, s.top);
  if (!s.opening_animation_complete) return;
  const float L = s.left + 0.02f;
  const float T = s.top - 0.035f;
  if (s.a_swimmer_is_selected && i.swimmer.alive) {
    color(PALETTE_BLACK);
    text_at(L, T, "Selected Swimbot:");
    color(PALETTE_WHITE);
    show_brain_state(i.swimmer.brain.state, L, T - 0.04f, s.left + 0.006f, s.right - READOUT_RIGHT_MARGIN);
    color(PALETTE_BLACK);
    text_at(L, T - 0.08f, "energy:");
    text_at(L, T - 0.12f, "food bits eaten:");
    text_at(L, T - 0.16f, "num offspring: ");
    swimbot_readout_type readout;
    format_swimbot_readout(i.swimmer, &readout);
    const float right_edge = s.right - READOUT_RIGHT_MARGIN;
    show_readout_value(readout.energy, L, "energy:", T - 0.08f, right_edge);
    show_readout_value(readout.food_bits_eaten, L, "food bits eaten:", T - 0.12f, right_edge);
    show_readout_value(readout.offspring, L, "num offspring: ", T - 0.16f, right_edge);
  } else {
    color(PALETTE_WHITE);
    text_at(0.68f, 0.92f, "Select a Swimbot");
    text_at(0.68f, 0.88f, "or load a new one");
    text_at(0.68f, 0.84f, "from a file.");
  }
}

// Room in pixels for a readout value at the current window width: from the
// end of its label to the swimbot panel's inner right edge.
int readout_room(const char* label) {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  const double left_px = (0.64 + 0.02) * width + K_string_width(label) + READOUT_GAP_PIXELS;
  const double right_px = (0.99 - READOUT_RIGHT_MARGIN) * width;
  return static_cast<int>(right_px - left_px);
}

// "%4.2f" (or "%lld"), else the same value in the shortest exponent form that
// fits, like 2.1e9; never longer than the buffer.
void format_fitting(double value, bool integral, int room, char* out, size_t size) {
  if (integral) {
    std::snprintf(out, size, "%lld", static_cast<long long>(value));
  } else {
    std::snprintf(out, size, "%4.2f", value);
  }
  if (room <= 0 || K_string_width(out) <= room) return;
  for (int digits = 3; digits >= 0; digits--) {
    // 2.147e+09 becomes 2.147e9: no plus sign, no leading zeros in the exponent.
    char scientific[READOUT_TEXT_BYTES];
    std::snprintf(scientific, sizeof scientific, "%.*e", digits, value);
    char* e = std::strchr(scientific, 'e');
    if (e == nullptr) return;  // nan or inf: already short
    *e = '\0';
    const long exponent = std::strtol(e + 1, nullptr, 10);
    const int length = std::snprintf(out, size, "%se%ld", scientific, exponent);
    if (length < 0 || K_string_width(out) <= room) return;
  }
}

}  // namespace

void show_interface_panel(int panel_color, float left, float bottom, float right, float top) {
  show_panel(panel_color, left, bottom, right, top);
}

void show_interface_inset(float left, float bottom, float right, float top) {
  show_panel_inset(left, bottom, right, top);
}

const char* brain_state_text(int state) {
  switch (state) {
    case NULL_BRAIN_STATE: return "(null state)";
    case RESTING: return "(resting)";
    case LOOKING_FOR_MATE: return "(looking for mate)";
    case PURSUING_MATE: return "(pursuing mate)";
    case LOOKING_FOR_FOOD: return "(looking for food)";
    case PURSUING_FOOD: return "(pursuing food)";
    case FLEEING_FEARED_SWIMBOT: return "(fleeing feared swimbot)";
    default: return "error in brain state data";
  }
}

void format_swimbot_readout(const swimmer_type& swimmer, swimbot_readout_type* readout) {
  // Two stored counters can sum past a 32-bit integer.
  const int64_t offspring =
      static_cast<int64_t>(swimmer.num_offspring_as_pursuer) + static_cast<int64_t>(swimmer.num_offspring_as_pursued);
  format_fitting(swimmer.energy, false, readout_room("energy:"), readout->energy, sizeof readout->energy);
  format_fitting(swimmer.num_food_bits_eaten, true, readout_room("food bits eaten:"), readout->food_bits_eaten,
                 sizeof readout->food_bits_eaten);
  format_fitting(static_cast<double>(offspring), true, readout_room("num offspring: "), readout->offspring,
                 sizeof readout->offspring);
}

file_status_text_type pool_file_status_text(FileStatus status) {
  switch (status) {
    case FileStatusCantFindFile: return {{"Sorry, I can't find that file!", nullptr}, PALETTE_WHITE};
    case FileStatusWrongVersion:
      return {{"I cannot load that file.", "It may have been created with", "an older version of Tidemere"}, PALETTE_YELLOW};
    case FileStatusDamagedFile:
      return {{"That file is damaged, so", "it was not loaded. Your pool", "is just as it was."}, PALETTE_YELLOW};
    case FileStatusCantSave:
      return {{"Sorry, the pool could not", "be saved. The file that was", "there is unchanged."}, PALETTE_YELLOW};
    case FileStatusSaved: return {{"Saved", nullptr}, PALETTE_WHITE};
    default: return {{nullptr}, PALETTE_BLACK};
  }
}

file_status_text_type swimmer_file_status_text(FileStatus status) {
  switch (status) {
    case FileStatusCantFindFile: return {{"Sorry, I can't find that file!", nullptr}, PALETTE_WHITE};
    case FileStatusDamagedFile: return {{"That file is damaged, not loaded.", nullptr}, PALETTE_YELLOW};
    case FileStatusCantSave: return {{"Sorry, the swimbot was not saved.", nullptr}, PALETTE_YELLOW};
    case FileStatusWrongVersion: return {{"I cannot load that file.", nullptr}, PALETTE_YELLOW};
    default: return {{nullptr}, PALETTE_BLACK};
  }
}

bool push_interface_space() {
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  if (width <= 0 || height <= 0) return false;
  pushmatrix();
  // x from 0 to height / width: the drawing library scales both axes by the
  // window height, so this spans the window's whole width, as the hit test does.
  ortho2(0.0, static_cast<double>(height) / width, 0.0, 1.0);
  return true;
}

void show_interface() {
  if (!push_interface_space()) return;
  display_interface_graphics();
  K_show_buttons();
  popmatrix();
}

void display_interface_graphics() {
  const interface_type& i = interface_record();
  if (i.file_screen.on_off_switch) display_file_screen();
  if (i.swimmer_file_screen.on_off_switch) display_swimmer_file_screen();
  if (i.view_screen.on_off_switch) display_view_screen();
  if (i.mate_screen.on_off_switch) display_mate_screen();
  if (i.stats_screen.on_off_switch) display_stats_screen();
  if (i.swimbot_screen.on_off_switch) display_swimbot_screen();
  if (i.help_screen.on_off_switch) display_help_screen();
  if (i.showing_title) display_title();
  if (i.message_screen.on_off_switch) display_message_screen();
  if (i.help_screen.on_off_switch) show_help_text(i.help_screen);
  linewidth(1.0f);
}
