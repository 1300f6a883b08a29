// The evolution panel.
//
// Invariants: one record, reset whole by initialize_evolution_panel; the
// views' click targets are rebuilt by every drawing; nothing drawn changes the
// pool or the lineage.
#include "ui/evolution_panel.h"

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "observe/trait_series.h"
#include "ui/family_tree.h"
#include "ui/inspector.h"
#include "ui/interface.h"
#include "ui/phylogeny_view.h"
#include "ui/show_interface.h"
#include "ui/trait_charts.h"

namespace {

// Both the drawing and the hit test read this one box, so what is shown and what takes clicks stay
// the same when it is changed.
constexpr ui_box_type PANEL = {0.02f, 0.04f, 0.98f, 0.9f};
constexpr float BUTTON_GAP = 0.01f;

// The selection is kept as a handle, not a slot, so it cannot pass to another swimbot born later
// in the same slot.
evolution_panel_type panel = {};

// The trait view has no case of its own, so any value not named here is also labelled Traits.
const char* view_label(int view) {
  switch (view) {
    case EvolutionInspector: return "Swimbot";
    case EvolutionFamilyTree: return "Family";
    case EvolutionPhylogeny: return "Phylogeny";
    default: return "Traits";
  }
}

// A row of `count` buttons of the interface's size from `left`, their bottom at `bottom`; button k.
ui_box_type button_box(float left, float bottom, int k, float width) {
  // Buttons are numbered from 0: with left 0.04 and width 0.1, button 2 starts at 0.04 + 2 x 0.11
  // = 0.26.
  const float l = left + (width + BUTTON_GAP) * static_cast<float>(k);
  return {l, bottom, l + width, bottom + INTERFACE_BUTTON_HEIGHT * 1.2f};
}

}  // namespace

void initialize_evolution_panel() {
  panel = {};
  panel.view = EvolutionInspector;
  panel.chart = TraitParts;
  // Slot -1 gives an empty handle, so the views are told that nobody is selected.
  panel.selected = swimmer_handle_of(-1);
  clear_evolution_targets();
}

const evolution_panel_type& evolution_panel_record() { return panel; }

void open_evolution_panel(evolution_view view) {
  panel.open = true;
  panel.view = view;
}

void close_evolution_panel() {
  panel.open = false;
  // A closed panel is not drawn, so its targets would otherwise stay until the next drawing.
  clear_evolution_targets();
}

bool evolution_panel_open() { return panel.open; }

// One control steps through everything: it opens a closed panel at the view it holds, then moves
// on one view per call. Past the last view it closes and rewinds, so the next call opens at the
// inspector.
void advance_evolution_panel() {
  if (!panel.open) {
    panel.open = true;
    return;
  }
  if (panel.view + 1 == NUM_EVOLUTION_VIEWS) {
    close_evolution_panel();
    panel.view = EvolutionInspector;
    return;
  }
  panel.view = static_cast<evolution_view>(panel.view + 1);
}

void choose_trait_chart(int chart) {
  // A number out of range is ignored and the present chart stays, so panel.chart remains a valid
  // index for the drawing.
  if (chart >= 0 && chart < NUM_TRAIT_CHARTS) panel.chart = chart;
}

void set_evolution_panel_context(swimmer_handle selected, uint32_t time) {
  panel.selected = selected;
  panel.time = time;
}

ui_box_type evolution_panel_box() { return PANEL; }

bool evolution_panel_contains(int x, int y) {
  if (!panel.open) return false;
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  if (width <= 0 || height <= 0) return false;
  const float ix = static_cast<float>(static_cast<double>(x) / width);
  // Window pixels count down from the top while interface space counts up, hence the flip. In a
  // window 500 high, y = 20 becomes 0.96, above the panel's top of 0.9, so it is outside.
  const float iy = static_cast<float>(1.0 - static_cast<double>(y) / height);
  return PANEL.left < ix && ix < PANEL.right && PANEL.bottom < iy && iy < PANEL.top;
}

// Only a click on a living swimbot returns its slot. View, chart and close clicks are carried out
// here and still return -1, so -1 does not mean that the click missed the panel.
int click_evolution_panel(int x, int y) {
  if (!evolution_panel_contains(x, y)) return -1;
  int width = 0;
  int height = 0;
  get_graphics_window_size(&width, &height);
  const float ix = static_cast<float>(static_cast<double>(x) / width);
  const float iy = static_cast<float>(1.0 - static_cast<double>(y) / height);
  const int t = evolution_target_at(ix, iy);
  if (t == -1) return -1;
  // Taken as a copy because closing the panel clears the targets while this one is being handled.
  const evolution_target_type target = evolution_target(t);
  switch (target.kind) {
    // The target dates from the last drawing and its swimbot may have died since, so life is
    // checked again.
    case EvolutionTargetSwimbot: return get_swimmer_alive(target.value) ? target.value : -1;
    case EvolutionTargetView: open_evolution_panel(static_cast<evolution_view>(target.value)); break;
    case EvolutionTargetChart: choose_trait_chart(target.value); break;
    case EvolutionTargetClose: close_evolution_panel(); break;
  }
  return -1;
}

void show_evolution_panel() {
  // Once the interface space is pushed, the function must run on to popmatrix at its end; an early
  // return in between would leave the matrix stack unbalanced.
  if (!panel.open || !push_interface_space()) return;
  clear_evolution_targets();
  show_interface_panel(PALETTE_GREY_159, PANEL.left, PANEL.bottom, PANEL.right, PANEL.top);
  char_size(INTERFACE_BUTTON_FONT_SIZE);
  // The view buttons along the top, Close at the right.
  const float button_bottom = PANEL.top - 0.06f;
  // There is one button more than there are views, for Close, and so as many gaps as views. With
  // four views the width is (0.92 - 0.04) / 5 = 0.176, which fills the row exactly.
  const float button_width = (PANEL.right - PANEL.left - 0.04f - BUTTON_GAP * static_cast<float>(NUM_EVOLUTION_VIEWS)) /
                             static_cast<float>(NUM_EVOLUTION_VIEWS + 1);
  for (int v = 0; v < NUM_EVOLUTION_VIEWS; v++) {
    const ui_box_type box = button_box(PANEL.left + 0.02f, button_bottom, v, button_width);
    show_evolution_button(box, view_label(v), v == panel.view);
    add_evolution_target(box, EvolutionTargetView, v);
  }
  const ui_box_type close = button_box(PANEL.left + 0.02f, button_bottom, NUM_EVOLUTION_VIEWS, button_width);
  show_evolution_button(close, "Close", false);
  add_evolution_target(close, EvolutionTargetClose, 0);

  ui_box_type area = {PANEL.left + 0.02f, PANEL.bottom + 0.02f, PANEL.right - 0.02f, button_bottom - 0.02f};
  // Resolved anew at each drawing; it is -1 once the selected swimbot has died, and the views
  // receive that as their slot.
  const int slot = swimmer_slot_of(panel.selected);
  switch (panel.view) {
    case EvolutionInspector: show_inspector(area, slot); break;
    case EvolutionFamilyTree: show_family_tree(area, slot); break;
    case EvolutionPhylogeny: show_phylogeny_view(area, panel.time, slot); break;
    case EvolutionTraits: {
      for (int c = 0; c < NUM_TRAIT_CHARTS; c++) {
        const ui_box_type box = button_box(area.left, area.bottom, c, button_width);
        show_evolution_button(box, trait_chart_label(c), c == panel.chart);
        add_evolution_target(box, EvolutionTargetChart, c);
      }
      // Lifts the chart above its row of buttons. The inset drawn after the switch uses the same
      // area, so it frames the chart without the buttons.
      area.bottom += INTERFACE_BUTTON_HEIGHT * 1.2f + 0.02f;
      show_trait_chart(area, pool_trait_series(), panel.chart);
      break;
    }
    default: break;
  }
  show_interface_inset(area.left, area.bottom, area.right, area.top);
  linewidth(1.0f);
  popmatrix();
}
