// The evolution panel: one panel with four views of where the swimbots came
// from, chosen by the buttons along its top: the selected swimbot's inspector,
// its family tree, the pool's phylogeny and the trait charts (with a chooser
// of their own). It reads the pool and the lineage and changes neither; a
// click that picks a swimbot is handed back for the program to select.
//
// The program hands it the selection and the time every frame
// (set_evolution_panel_context), draws it after the interface
// (show_evolution_panel) and gives it the presses inside it
// (click_evolution_panel). Closed, it draws nothing.
#pragma once

#include <cstdint>

#include "sim/swimmers.h"
#include "ui/evolution_layout.h"

enum evolution_view : int32_t {
  EvolutionInspector = 0,
  EvolutionFamilyTree = 1,
  EvolutionPhylogeny = 2,
  EvolutionTraits = 3,
  NUM_EVOLUTION_VIEWS = 4
};

struct evolution_panel_type {
  bool open;
  evolution_view view;
  int chart;                // the trait chart shown, 0 to NUM_TRAIT_CHARTS - 1
  swimmer_handle selected;  // as the program last handed it over
  uint32_t time;            // frames
};

void initialize_evolution_panel();  // closed, on the inspector, the first chart, no selection
const evolution_panel_type& evolution_panel_record();

void open_evolution_panel(evolution_view view);
void close_evolution_panel();
bool evolution_panel_open();
// Open: the next view (after the last, the panel closes); closed: opens on the view last shown.
void advance_evolution_panel();
void choose_trait_chart(int chart);
void set_evolution_panel_context(swimmer_handle selected, uint32_t time);

// The panel's rectangle in interface space, and whether a window pixel lies in it while it is open.
ui_box_type evolution_panel_box();
bool evolution_panel_contains(int x, int y);

// A press at window pixel (x, y): a view or chart button acts at once, Close closes; a living
// swimbot's drawing or name gives its slot. -1 when no swimbot was picked.
int click_evolution_panel(int x, int y);

// Draws the open panel over the window, in interface space (it sets and restores the view).
void show_evolution_panel();
