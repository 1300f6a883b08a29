// The colour map's entries by name. ginit fills the map once; everything
// that draws names the entry it uses here, so each number lives in one place.
// Entries not named here are the grey ramp 44 to 255 and colours no drawing uses.
#pragma once

// Pure colours.
constexpr int PALETTE_BLACK = 0;
constexpr int PALETTE_WHITE = 1;
constexpr int PALETTE_RED = 2;
constexpr int PALETTE_GREEN = 3;
constexpr int PALETTE_BLUE = 4;
constexpr int PALETTE_CYAN = 5;
constexpr int PALETTE_MAGENTA = 6;
constexpr int PALETTE_YELLOW = 7;

// The six part colours 8 to 13 (a gene value 0 to 5 picks one); the fourth is
// also the food's green.
constexpr int PALETTE_FIRST_PART = 8;
constexpr int PALETTE_NUM_PART_COLORS = 6;
constexpr int PALETTE_FOOD = 11;

// The grey ramp: entry 14 + k is grey k * 255 / 8 (rounded down), from black to white.
constexpr int PALETTE_GREY_0 = 14;
constexpr int PALETTE_GREY_31 = 15;
constexpr int PALETTE_GREY_63 = 16;
constexpr int PALETTE_GREY_95 = 17;
constexpr int PALETTE_GREY_127 = 18;
constexpr int PALETTE_GREY_159 = 19;
constexpr int PALETTE_GREY_191 = 20;
constexpr int PALETTE_GREY_223 = 21;
constexpr int PALETTE_GREY_255 = 22;

// Named colours.
constexpr int PALETTE_ORANGE = 23;
constexpr int PALETTE_PURPLE = 24;
constexpr int PALETTE_BROWN = 25;
constexpr int PALETTE_TAN = 26;
constexpr int PALETTE_WATER = 27;         // what the scene is cleared to
constexpr int PALETTE_DEEP_WATER = 28;
constexpr int PALETTE_LIGHT_WATER = 29;   // the sparkles, a touch ring's last frames
constexpr int PALETTE_SELECTION = 30;     // the circle around the selected swimbot
constexpr int PALETTE_PALE_BLUE = 31;     // the ring around held food, a touch ring's first frames
constexpr int PALETTE_SKY = 32;
constexpr int PALETTE_SLATE = 33;
constexpr int PALETTE_DARK_GREEN = 34;
constexpr int PALETTE_BRIGHT_GREEN = 35;
constexpr int PALETTE_OLIVE = 36;
constexpr int PALETTE_PINK = 37;          // the mate pointer
constexpr int PALETTE_FIRST_PALE_PART = 38;  // 38 to 43: the part colours, paler
constexpr int PALETTE_LAVENDER = 44;
