// The info pages.
//
// Invariants: a page is looked up only when its number lies in
// 1..NUM_HELP_PAGES; every page fits the panel's 14 body lines; the page
// number is formatted with snprintf into a buffer that holds any int.
#include "ui/show_help.h"

#include <cstdio>

#include "kit/K_graphics_library.h"
#include "kit/K_palette.h"
#include "sim/parameters.h"

namespace {

// The distance between body lines, also used to place the page number below the panel's top.
// Fourteen body lines run from 0.71 down to 0.71 - 13 * 0.04 = 0.19, so a larger step or another
// line moves the text's lower end.
constexpr float LINE_STEP = 0.04f;
constexpr float FIRST_BODY_LINE_Y = 0.71f;
// One LINE_STEP above the first body line. Both heights are fixed screen positions, while the page
// number's height is measured from the panel's top, so moving the panel's top shifts only the page
// number.
constexpr float HEADING_Y = 0.75f;
// Measured from the left edge of the first column. Text in the first column has to stay narrower
// than this wherever the second column is used, or the two overlap.
constexpr float KEY_COLUMN_OFFSET = 0.2f;

// The body texts. Only characters the stroke font draws: letters, digits and
// ! ' ( ) , - . / : ? @ ^ _ and the space (+ and = would overlap what follows).
const help_page_type pages[NUM_HELP_PAGES] = {
    // 1
    {nullptr,
     {"Tidemere (version 4 )", "", "Tidemere is a pool of small swimming",
      "creatures called swimbots. They compete", "for food and for mates, and every",
      "offspring mixes the genes of its parents.", "", "Which mates a swimbot prefers decides",
      "whose genes are passed on, so sexual", "choice shapes the way the population",
      "evolves, side by side with the struggle", "to eat.", "", "Click Next Page to read on."},
     {}},
    // 2
    {"How to use Tidemere",
     {"1. Open the Pool panel and click", "   Primordial Pool for a new pool.",
      "2. Explore with the microscope buttons", "   at the lower right, or drag the water.",
      "3. Help swimbots along: drag them, or", "   drag food bits to hungry ones.",
      "4. Drag the two Great Walls to split", "   the pool into separate populations.",
      "5. Let it run, and come back later to", "   see what has evolved.",
      "6. Save the pool in one of four files", "   from the Pool panel."},
     {}},
    // 3
    {"Background",
     {"Tidemere comes out of research into", "artificial life: virtual creatures whose",
      "bodies and behaviour grow from simulated", "genes, and which evolve as they compete.",
      "", "It explores how mate choice (sexual", "selection) works alongside the struggle",
      "to survive (natural selection).", "", "For more background, read about",
      "artificial life, genetic algorithms and", "sexual selection, beginning with",
      "Darwin's The Descent of Man (1871)."},
     {}},
    // 4
    {"Attractiveness vs. Efficiency",
     {"Natural selection favours swimbots that", "swim well and find food: they live",
      "longer and reach more mates.", "", "Sexual selection favours whatever mates",
      "find attractive, even when it costs the", "one who has it. The peacock's tail is",
      "the classic case: heavy and showy, yet", "it wins mates.", "",
      "In Tidemere the two pull against each", "other: a body that looks attractive",
      "may swim badly, and the population", "settles somewhere between them."},
     {}},
    // 5
    {"Swimbots",
     {"Swimbots are made of coloured parts", "joined end to end. Each has two goals:",
      "to eat food bits and to mate. A hungry", "swimbot (energy below 50) looks for",
      "food, and a well-fed one for a mate.", "", "To watch one, click it to select it,",
      "then click the Swimbot tab: the panel", "shows what it is doing, its energy,",
      "the food bits it has eaten and its", "offspring, and the microscope follows",
      "it around the pool."},
     {}},
    // 6
    {"Darwinian Fitness",
     {"A swimbot that reaches its chosen mate", "produces one offspring, whose genes are",
      "a mix of both parents' genes.", "", "Good swimmers reach more mates and more",
      "food, and attractive swimbots are chosen", "more often. Both leave more offspring,",
      "so their genes spread through the pool.", "", "Over thousands of frames the",
      "population gets better at swimming and", "at being chosen."},
     {}},
    // 7
    {"Energy",
     {"The pool holds 35000 units of energy in", "all. Its free energy turns into food",
      "bits worth 50 units each, and a swimbot", "that eats a bit gains those 50 units.",
      "", "Swimming burns energy, which flows back", "into the pool, and a dead swimbot's",
      "energy returns there too.", "", "Below 50 units a swimbot is hungry and",
      "looks for food, and at 0 it dies. Efficient", "swimmers go further on the same energy,",
      "so they eat and mate more."},
     {}},
    // 8
    {"Bodies",
     {"A body is a small tree of up to 15", "rigid parts, each joined to the end of",
      "another. Parts come in six colours: red,", "orange, yellow, green, blue and violet.",
      "", "Many genes shape the body: how many", "parts it has, their lengths,",
      "thicknesses, colours and angles, and how", "they move.", "",
      "The first part has the mouth at one end", "and the genital at the other."},
     {}},
    // 9
    {"Embryology",
     {"A body grows from its genes. It starts", "as one seed part that ages for 100",
      "growth steps. At each step the part's", "colour decides how it thickens,",
      "lengthens and changes colour, and at an", "age its colour sets, it sprouts child",
      "parts, which grow the same way.", "", "Each part also gets its resting angle",
      "and the settings of its muscle. So one", "changed gene can reshape a whole limb,",
      "and relatives share a family look."},
     {}},
    // 10
    {"Recognizing Genitals and Mouths",
     {"Zoom in close to read a swimbot.", "", "A swimbot pursuing its chosen mate",
      "shows a pink line from its genital", "toward the mate. Older swimbots add a",
      "white arrowhead to the line.", "", "A swimbot pursuing a food bit shows two",
      "short green lines meeting at its mouth,", "opening toward the food.", "",
      "Swimbots only looking show neither."},
     {}},
    // 11
    {"Brains (barely)",
     {"A swimbot's brain has four main states:", "looking for a mate, pursuing a mate,",
      "looking for food and pursuing food.", "", "Every 50 frames it decides again: with",
      "less than 50 units of energy it goes", "after food, otherwise after a mate.", "",
      "Its senses are few: where the others", "and the food bits are, how they look,",
      "and its own energy."},
     {}},
    // 12
    {"Motion",
     {"Every part swings back and forth like a", "pendulum, driven by a sine wave.", "",
      "The wave's size and timing for each part", "are set at birth by the genes. The",
      "direction of the swimbot's goal changes", "them a little, frame by frame, so the",
      "same body can swim straight or turn."},
     {}},
    // 13
    {"The Physics of Swimming",
     {"Swimbots swim the way real creatures", "do: a part moving through the water",
      "pushes against it, and the water pushes", "back.", "",
      "A stroke across a part pushes hardest,", "a part sliding along its own length",
      "hardly pushes at all. The parts must", "move together: strokes that work against",
      "each other cancel out, and the swimbot", "wriggles on the spot."},
     {}},
    // 14
    {"Perception",
     {"A swimbot sees in every direction, but", "only up to 300 units away, and not",
      "through the Great Walls.", "", "It knows the direction of its goal, and",
      "it can tell the colours, sizes and", "shapes of the swimbots it sees, which",
      "is what it judges a mate by."},
     {}},
    // 15
    {"Turning",
     {"To steer, a swimbot feeds the direction", "of its goal to every part. Genes give",
      "each part modulators that change the", "size and timing of its sine wave with",
      "that direction.", "", "Some bodies turn well this way, others",
      "can only circle. Evolution favours the", "ones that reach food and mates."},
     {}},
    // 16
    {"Mate Choice",
     {"Every 50 frames a well-fed swimbot", "looks at the swimbots in view, ranks",
      "them by its criterion of beauty, and", "pursues the most attractive one.", "",
      "If it brings its genital within 10", "units of its chosen mate's genital, an",
      "offspring is born."},
     {}},
    // 17
    {"Attraction",
     {"Under the normal criterion a swimbot", "likes mates with a few parts (its genes",
      "say how many) in the colour nearest its", "own, the more so if those parts are",
      "large, spread out and evenly spaced.", "",
      "For experiments, the Love panel (or the", "L key) offers other criteria: similar",
      "or opposite colour, big, small, hyper,", "still, long, short, straight or",
      "crooked. The choice applies to the", "whole pool once you click OK."},
     {}},
    // 18
    {"Reproduction",
     {"The offspring is born between its", "parents with half of each parent's",
      "energy. It starts small and white, shows", "its colours from its 500th frame and is",
      "full grown at its 1000th.", "", "Its genes are a crossover of both",
      "parents' genes with the odd mutation.", "Offspring of the same parents can look",
      "like twins, yet differ in their genes."},
     {}},
    // 19
    {"The Microscope",
     {"The controls at the lower right move", "the view (arrows) and zoom in (plus)",
      "or out (minus). The arrow keys and the", "plus and minus keys do the same. You",
      "can also drag the water to move the", "view.", "", "The View button offers: the whole pool,",
      "a global view, following the busiest", "area, following the selected swimbot,",
      "and five mini-dramas to look for, such", "as mutual love or competition for food."},
     {}},
    // 20
    {"Great Walls",
     {"The two grey Great Walls divide the", "pool. Swimbots can neither cross them",
      "nor see through them.", "", "Drag a wall by its middle to move it, or",
      "by an end to make it longer or shorter.", "",
      "Use them to keep groups apart and let", "them evolve separately, or to shelter",
      "a small group."},
     {}},
    // 21
    {"Breeding",
     {"You can help a small group survive:", "drag its members closer together, drag",
      "food bits to the hungry, or wall them", "off from the rest.", "",
      "You cannot force two swimbots to mate.", "Each chooses its own mate, and only a",
      "swimbot that reaches its chosen mate", "has an offspring."},
     {}},
    // 22
    {"Cloning and Killing",
     {"Select a swimbot by clicking it, then", "open the Swimbot panel. Clone makes a",
      "copy beside it and Kill removes it. The", "keys C and K do the same.", "",
      "A clone takes half of the original's", "energy. A killed swimbot's energy goes",
      "back into the pool."},
     {}},
    // 23
    {"Saving and Loading Pool Files",
     {"The Pool panel saves the whole pool in", "one of four files, pool_1.tdm to",
      "pool_4.tdm, and loads it back. Copy a", "saved file elsewhere to keep it: the",
      "next save to that slot replaces it.", "", "When you quit, the whole pool is saved",
      "on its own and reloaded the next time", "Tidemere starts."},
     {}},
    // 24
    {"Keyboard Short Cuts",
     {"F1", "minus: -", "plus: +", "arrow keys", "P", "L", "S", "I", "K", "C", "(page up)", "(page down)",
      "Space", "E"},
     {"(open the info screen)", "(zoom microscope out)", "(zoom microscope in)", "(move microscope)",
      "(open Pool screen)", "(open Love screen)", "(open Swimbot screen)", "(open Info screen)",
      "(kill selected swimbot)", "(clone selected swimbot)", "(rewind info page)", "(advance info page)",
      "(pause or go on)", "(evolution panel)"}},
    // 25
    {"Acknowledgements",
     {"Thanks to the students of artificial", "life and of sexual selection, whose",
      "ideas this pool is built on.", "",
      "Made by the Tidemere team:", "  the swimbots and their genes,",
      "  the pool, food and Great Walls,", "  the microscope and statistics,",
      "  the files, the drawing and the panels,", "  and the keys and the window."},
     {}},
    // 26
    {nullptr,
     {"", "", "", "", "", "", "", "", "", "", "", "Thank you for watching the swimbots.",
      "Now start a pool of your own!"},
     {}},
};

// The knobs' page: the lines are rewritten in place, so drawing it allocates nothing.
constexpr int KNOB_PAGE_INTRO_LINES = 4;
// Includes the terminating nul, so a line holds at most 63 characters and snprintf cuts anything
// longer.
constexpr int KNOB_LINE_BYTES = 64;
// One page is reused for every request: a pointer to it stays valid, but its contents change the
// next time the page is made. A caller should therefore draw from it at once and not keep it as a
// record of earlier knobs.
help_page_type knob_page;
// The storage behind the page's knob lines, which are only pointers into it, so it must live as
// long as `knob_page`. A row has the same index as the page line it serves; the rows for the
// introduction stay unused because those lines point to string literals.
char knob_lines[HELP_PAGE_BODY_LINES][KNOB_LINE_BYTES];

// "%.10g" rather than "%g": the stroke font has no '+' for 1e+06.
void format_knob_value(const parameters_type& knobs, int index, char* text, size_t size) {
  // Every knob is read as a double, whatever its kind, so one function serves both the current
  // value and the default. The kind then decides whether the number is shown as it is or turned
  // into a name.
  const double value = parameter_value(knobs, index);
  if (parameter_description(index).kind == PARAMETER_CRITERION) {
    // A criterion is a numbered choice, so the reader gets its name instead of the number. A name
    // longer than the caller's buffer is cut.
    std::snprintf(text, size, "%s", criterion_parameter_name(static_cast<int>(value)));
  } else {
    std::snprintf(text, size, "%.10g", value);
  }
}

// Compares the pool's knobs with the defaults and lists those that differ, in index order, below
// the introduction. The work is repeated on each request, so a knob changed while the page is open
// appears at the next drawing.
const help_page_type* make_knob_page() {
  const parameters_type& knobs = pool_parameters();
  // A freshly constructed set of parameters serves as the reference for what counts as a default,
  // so the page needs no separate table of default values.
  const parameters_type defaults;
  // Assigning the whole page clears every line not listed here to null. Without that, lines from
  // an earlier, longer list would remain after some knobs went back to their defaults. The
  // introduction must have exactly KNOB_PAGE_INTRO_LINES entries: with fewer, a null line would
  // end the drawing before the knobs, and with more, the first knob would overwrite one.
  knob_page = {"Custom parameters",
               {"This pool runs with knobs other than", "the defaults (in brackets), kept in the",
                "knob file beside its pool file:", ""},
               {}};
  int line = KNOB_PAGE_INTRO_LINES;
  int left_out = 0;
  for (int i = 0; i < NUM_PARAMETERS; i++) {
    // The comparison is exact, which works for an untouched knob because both sides are read the
    // same way. A knob that differs only beyond ten significant digits is still listed, with the
    // same text before and inside the brackets.
    if (parameter_value(knobs, i) == parameter_value(defaults, i)) continue;
    // The loop goes on after the page is full, because the closing line needs the number of
    // changed knobs that found no room.
    if (line >= HELP_PAGE_BODY_LINES) {
      left_out++;
      continue;
    }
    // Wide enough for any finite double in this format: sign, ten digits, point and a three-digit
    // exponent such as e-308 take 17 characters and the nul.
    char value[24];
    char default_value[24];
    format_knob_value(knobs, i, value, sizeof value);
    format_knob_value(defaults, i, default_value, sizeof default_value);
    // A knob changed from 50 to 60 reads as its name followed by "60 (50)" after the colon.
    std::snprintf(knob_lines[line], KNOB_LINE_BYTES, "%s: %s (%s)", parameter_description(i).name, value,
                  default_value);
    // The page receives a pointer, not a copy, so the text must be in static storage and not in a
    // local buffer like the two values above.
    knob_page.line[line] = knob_lines[line];
    line++;
  }
  // No more lines than the panel holds: the last one says what is left out.
  if (left_out > 0) {
    // The notice replaces the last knob already written, hence the added 1. With 14 lines, 4 of
    // them introduction, 12 changed knobs fill ten lines and leave 2 out; the tenth is then
    // overwritten, so nine are shown and the notice says "and 3 more".
    std::snprintf(knob_lines[HELP_PAGE_BODY_LINES - 1], KNOB_LINE_BYTES, "and %d more: see tidemere-batch inspect",
                  left_out + 1);
    knob_page.line[HELP_PAGE_BODY_LINES - 1] = knob_lines[HELP_PAGE_BODY_LINES - 1];
  }
  return &knob_page;
}

}  // namespace

// Pages are numbered from 1. The custom-parameter page comes right after the built-in ones, so
// with 26 of those it is page 27, and it exists only while number_of_help_pages counts it.
// Otherwise that number falls through to the range check and gives null, like 0 or a negative
// page.
const help_page_type* help_page(int page) {
  if (page == NUM_HELP_PAGES + 1 && number_of_help_pages() == page) return make_knob_page();
  if (page < 1 || page > NUM_HELP_PAGES) return nullptr;
  // Page 1 is element 0 of the table. The range check above is what keeps this index within
  // bounds.
  return &pages[page - 1];
}

// Draws the page number first, then the heading and the body, changing the drawing library's
// current colour and text position as it goes. It reads the screen state without altering it, so a
// page number brought into range here is not written back.
void show_help_text(const help_screen_type& s) {
  // Nothing is drawn until the panel has finished opening, so the text does not appear ahead of
  // it.
  if (!s.opening_animation_complete) return;
  const float x0 = s.left + 0.05f;
  linewidth(1.0f);
  char_size(0.015);
  color(PALETTE_BLACK);
  // The page number's line lies 0.07 below the panel's top: a margin of 0.03 and one line step.
  const float header_y = s.top - 0.03f - LINE_STEP;
  char page_number[16];  // any int
  char page_count[16];
  // A page left beyond the last (the knobs went back to the defaults) shows as the last.
  const int shown_page = s.page <= number_of_help_pages() ? s.page : number_of_help_pages();
  // The width of 2 pads a single digit with a space, so " 7" and "12" take the same number of
  // characters. The longest int has 11 characters with its sign, which fits with the nul.
  std::snprintf(page_number, sizeof page_number, "%2d", shown_page);
  std::snprintf(page_count, sizeof page_count, "%2d", number_of_help_pages());
  cmov2(x0, header_y);
  charstr("page");
  cmov2(x0 + 0.08f, header_y);
  charstr(page_number);
  cmov2(x0 + 0.14f, header_y);
  charstr("of");
  cmov2(x0 + 0.19f, header_y);
  charstr(page_count);

  // The corrected number is used here as well, so the text always matches the number printed above
  // it. Passing `s.page` would give null, and an empty panel, after the extra page has gone.
  const help_page_type* page = help_page(shown_page);
  // Only a number below 1 gets this far without a page, since the upper end was limited above. The
  // page number has been drawn by then; the heading and body are left out.
  if (page == nullptr) return;
  // The first and last built-in pages have no heading. Their body still starts at the same height,
  // since the body's position does not depend on the heading.
  if (page->heading != nullptr) {
    color(PALETTE_WHITE);
    cmov2(x0, HEADING_Y);
    charstr(page->heading);
  }
  // A null line ends the page, while an empty string takes up a line and draws nothing. Blank
  // lines within a page must therefore be "", as on the last page, where a run of them pushes the
  // closing words down.
  for (int i = 0; i < HELP_PAGE_BODY_LINES && page->line[i] != nullptr; i++) {
    const float y = FIRST_BODY_LINE_Y - LINE_STEP * static_cast<float>(i);
    // The first page's first line names the program, in white.
    color(shown_page == 1 && i == 0 ? PALETTE_WHITE : PALETTE_BLACK);
    cmov2(x0, y);
    charstr(page->line[i]);
    // The second column is paired with the first by index, as on the keyboard page, where "F1"
    // stands beside "(open the info screen)". Pages that leave it empty hold nulls here. An entry
    // beyond the first column's last line would not be drawn, because the loop ends with the first
    // column.
    if (page->second_column[i] != nullptr) {
      cmov2(x0 + KEY_COLUMN_OFFSET, y);
      charstr(page->second_column[i]);
    }
  }
}
