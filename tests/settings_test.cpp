/*
 * Checks how a settings record travels between memory, text and the settings file, and how a
 * window place is fitted to the displays. Records are built from the defaults with placed() and
 * compared with same(). The text tests call the formatter and parser directly. The file tests go
 * through the one record held by the settings code, so they overwrite it before each load they
 * check. The window tests are pure arithmetic on display rectangles.
 */
#include "app/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>

#include "controller_folder_test.h"

namespace {

// Compares member by member, since padding bytes would make a raw memory compare unreliable. A
// setting missing from this list would go unchecked by every test here. The window numbers count
// even when has_window_place is false, so an unplaced record must come back with its default
// numbers too.
bool same(const settings_type& a, const settings_type& b) {
  return a.has_window_place == b.has_window_place && a.window_x == b.window_x && a.window_y == b.window_y &&
         a.window_width == b.window_width && a.window_height == b.window_height && a.full_screen == b.full_screen &&
         a.interface_scale == b.interface_scale && a.speed_level == b.speed_level &&
         a.autosave_minutes == b.autosave_minutes;
}

settings_type placed(int x, int y, int width, int height) {
  settings_type s = default_settings();
  s.has_window_place = true;
  s.window_x = x;
  s.window_y = y;
  s.window_width = width;
  s.window_height = height;
  return s;
}

TEST(Settings, EveryRecordInRangeSurvivesTheTextAndBack) {
  settings_type unplaced = default_settings();
  unplaced.full_screen = true;
  unplaced.interface_scale = 3;
  unplaced.speed_level = 7;
  unplaced.autosave_minutes = 0;
  // Takes values far out: 16384 is the greatest height accepted (16385 is refused below) and 1 is
  // a height that must still pass.
  settings_type far = placed(-65536, 65536, 16384, 1);
  far.interface_scale = 4;
  far.autosave_minutes = 1440;
  const settings_type cases[] = {default_settings(), placed(100, 80, 942, 980), unplaced, far};
  for (const settings_type& s : cases) {
    char text[SETTINGS_TEXT_BYTES];
    format_settings(s, text);
    settings_type back;
    char reason[SETTINGS_REASON_BYTES];
    // The length excludes the terminating zero, because a zero byte inside the text is refused.
    ASSERT_TRUE(parse_settings(text, std::strlen(text), &back, reason)) << reason << "\n" << text;
    EXPECT_TRUE(same(back, s)) << text;
  }
  EXPECT_EQ(default_settings().autosave_minutes, 10);
  EXPECT_FALSE(default_settings().has_window_place);
}

TEST(Settings, HandWrittenFilesAreReadAsAPersonMeansThem) {
  // Mixes CRLF and LF endings, a blank line, stray spaces, a tab before a trailing comment, an
  // unknown name that must be skipped, and a last line with no newline.
  const std::string text =
      "# mine\r\n\n  window_width=700 \r\nwindow_height =  800\t# tall\nwindow_x = -20\nwindow_y = 0\n"
      "full_screen = 1\nsome_later_setting = whatever it is\nspeed_level = 2";
  settings_type s;
  char reason[SETTINGS_REASON_BYTES];
  ASSERT_TRUE(parse_settings(text.data(), text.size(), &s, reason)) << reason;
  // Settings the text does not mention keep their defaults, so the expected record starts from
  // those.
  settings_type expected = placed(-20, 0, 700, 800);
  expected.full_screen = true;
  expected.speed_level = 2;
  EXPECT_TRUE(same(s, expected));
}

TEST(Settings, DamagedOrHostileTextIsRefusedWithItsLineAndGivesTheDefaults) {
  struct Case {
    // A std::string with an explicit length keeps the zero byte that a plain literal would lose:
    // "speed_level = 1" is 15 bytes and the zero makes 16. The "\x7f" literal is closed before
    // "ELF" because E would otherwise be read as another hex digit.
    std::string text;
    const char* reason_part;
  } cases[] = {
      {"window_width = 99999999999999999999", "line 1: window_width"},
      {"window_height = 16385", "window_height must be"},
      {"window_x = 0\nwindow_y = 0\nwindow_width = -500\nwindow_height = 520", "line 3: window_width"},
      {"interface_scale = nan", "interface_scale"},
      {"interface_scale = 2.5", "interface_scale"},
      {"speed_level = -1", "speed_level"},
      {"speed_level = 8", "speed_level"},
      {"autosave_minutes = ", "autosave_minutes"},
      {"autosave_minutes = 1e9", "autosave_minutes"},
      {"full_screen = maybe", "full_screen"},
      {"window_width", "line 1: no \"name = value\""},
      {std::string("speed_level = 1\n\x7f" "ELF\x02\x01\x01", 23), "line 2: a byte that is not text"},
      {std::string("speed_level = 1\0", 16), "not text"},
      {"# " + std::string(300, 'x'), "line 1: longer than"},
      {std::string(SETTINGS_MAX_FILE_BYTES + 1, '\n'), "longer than 16384 bytes"},
      {"window_width = 800\nwindow_height = 600", "go together"},
  };
  for (const Case& c : cases) {
    // Starts from a record unlike the defaults, so the last check passes only if the failed parse
    // itself resets it.
    settings_type s = placed(1, 2, 3, 4);
    char reason[SETTINGS_REASON_BYTES];
    EXPECT_FALSE(parse_settings(c.text.data(), c.text.size(), &s, reason)) << c.reason_part;
    EXPECT_NE(std::strstr(reason, c.reason_part), nullptr) << reason;
    EXPECT_TRUE(same(s, default_settings())) << c.reason_part;
  }
}

class SettingsFileTest : public ControllerFolderTest {};

TEST_F(SettingsFileTest, TheRunsRecordIsWrittenBesideThePoolFilesAndReadAtTheNextStart) {
  settings_type s = placed(30, 40, 800, 832);
  s.interface_scale = 2;
  s.speed_level = 3;
  set_settings(s);
  ASSERT_TRUE(save_settings());
  // Wipes the record in memory, so that the values checked next can only come from the file.
  set_settings(default_settings());
  load_settings();
  EXPECT_TRUE(same(settings_record(), s));
  // A record out of range is never kept, so never written.
  s.speed_level = 99;
  // One bad field drops the whole record, so the window place set above goes as well.
  set_settings(s);
  EXPECT_TRUE(same(settings_record(), default_settings()));
}

TEST_F(SettingsFileTest, AMissingDamagedOrUnreadableFileGivesTheDefaultsAndOnlyTheBadOnesAreNamed) {
  struct Case {
    const char* name;
    void (*make)();
    // Whether stderr must mention the file; a missing file must not be named.
    bool named;
  } cases[] = {
      {"missing", [] {}, false},
      {"damaged", [] { std::ofstream(SETTINGS_FILE_NAME) << "window_width = lots\n"; }, true},
      {"a folder", [] { mkdir(SETTINGS_FILE_NAME, 0755); }, true},
      {"unreadable",
       [] {
         std::ofstream(SETTINGS_FILE_NAME) << "speed_level = 1\n";
         chmod(SETTINGS_FILE_NAME, 0);
       },
       true},
  };
  for (const Case& c : cases) {
    // Nothing is unreadable to the superuser: that case only runs for others.
    if (std::strcmp(c.name, "unreadable") == 0 && geteuid() == 0) continue;
    // The previous case may have left a file or a folder under this name.
    std::filesystem::remove_all(SETTINGS_FILE_NAME);
    c.make();
    // These small numbers are in range, so the record is really held and the load has to replace
    // it.
    set_settings(placed(1, 2, 3, 4));
    testing::internal::CaptureStderr();
    load_settings();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(same(settings_record(), default_settings())) << c.name;
    EXPECT_EQ(said.find(SETTINGS_FILE_NAME) != std::string::npos, c.named) << c.name << ": " << said;
    // Restores the access taken away by the unreadable case; for the missing file the call fails
    // and its result is ignored.
    chmod(SETTINGS_FILE_NAME, 0755);
  }
  // A folder in the file's place cannot be replaced: the save says so and fails.
  std::filesystem::remove_all(SETTINGS_FILE_NAME);
  mkdir(SETTINGS_FILE_NAME, 0755);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(save_settings());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("not saved"), std::string::npos);
}

TEST(WindowPlace, ARememberedWindowIsKeptOnTheDisplaysPresent) {
  // Two displays side by side, given as x, y, width, height; the second begins where the first
  // ends, at x = 1920.
  const display_area_type displays[] = {{0, 0, 1920, 1040}, {1920, 0, 2560, 1400}};
  struct Case {
    settings_type remembered;
    int x, y, width, height;
  } cases[] = {
      {placed(100, 100, 800, 600), 100, 100, 800, 600},        // fits: kept
      {placed(2000, 50, 1000, 900), 2000, 50, 1000, 900},      // on the second display
      {placed(5000, 3000, 800, 600), 1120, 440, 800, 600},     // its display is gone: onto the first
      {placed(-900, -900, 800, 600), 0, 0, 800, 600},          // off the top left
      {placed(10, 10, 9000, 9000), 0, 0, 1920, 1040},          // larger than the display
      {placed(1700, 900, 100, 50), 1700, 820, 200, 220},       // below the minimum: grown, pushed inside
  };
  for (const Case& c : cases) {
    settings_type s = c.remembered;
    // The minimum here is 200 x 220. In the last case 100 x 50 grows to that; x stays, as 1700 +
    // 200 fits in 1920, but y moves up to 1040 - 220 = 820.
    clamp_window_to_displays(&s, displays, 2, 200, 220);
    EXPECT_EQ(s.window_x, c.x) << c.remembered.window_x;
    EXPECT_EQ(s.window_y, c.y) << c.remembered.window_x;
    EXPECT_EQ(s.window_width, c.width) << c.remembered.window_x;
    EXPECT_EQ(s.window_height, c.height) << c.remembered.window_x;
  }
}

// The window is centred, with halves rounded down: on 1280 x 770 the height is 539, the width 518,
// and y is (770 - 539) / 2 = 115. On the narrow display 70 % of 600 gives width 420, and x is 100
// + (600 - 420) / 2 = 190.
TEST(WindowPlace, AFirstStartOpensAtAboutSeventyPercentOfTheDisplayInTheOpeningProportions) {
  struct Case {
    display_area_type display;
    int x, y, width, height;
  } cases[] = {
      {{0, 0, 2560, 1400}, 780, 180, 1000, 1040},  // 980 high, then up to scale 2
      {{0, 0, 1920, 1040}, 610, 156, 700, 728},  // scale 2 would need 83 %: 70 % stays
      {{0, 0, 1280, 770}, 381, 115, 518, 539},
      {{100, 0, 600, 1600}, 190, 582, 420, 436},  // a tall, narrow display: width decides
      {{0, 0, 300, 200}, -50, -60, 400, 320},                   // smaller than the minimum
  };
  for (const Case& c : cases) {
    settings_type s = default_settings();
    // The minimum of 400 x 320 wins over the display's size, so centring on 300 x 200 gives a
    // negative corner: (300 - 400) / 2 = -50.
    choose_first_window(&s, c.display, 400, 320);
    EXPECT_TRUE(s.has_window_place);
    EXPECT_EQ(s.window_width, c.width) << c.display.width;
    EXPECT_EQ(s.window_height, c.height) << c.display.width;
    EXPECT_EQ(s.window_x, c.x) << c.display.width;
    EXPECT_EQ(s.window_y, c.y) << c.display.width;
  }
}

}  // namespace
