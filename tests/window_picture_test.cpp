// F12's numbered pictures: which names count, the next number, never writing
// over a file (not even one that appears while the picture is written), a
// whole PNG of the image, and a failure that is told rather than written.
#include "app/window_picture.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/commands.h"
#include "app/host_keys.h"
#include "controller_folder_test.h"
#include "io/atomic_file.h"
#include "test_files.h"
#include "ui/notice.h"

namespace {

// A 3 x 2 image: red, green, blue over white, black, mid grey.
const uint16_t PIXELS[] = {0x7C00, 0x03E0, 0x001F, 0x7FFF, 0x0000, 0x4210};
const K_back_buffer_type IMAGE = {PIXELS, 3, 2, 6};

TEST(WindowPicture, OnlyNumberedPicturesCount) {
  struct name_case {
    const char* name;
    int number;
  };
  const name_case cases[] = {{"tidemere_001.png", 1},   {"tidemere_012.png", 12}, {"tidemere_1234.png", 1234},
                             {"tidemere_7.png", 7},     {"tidemere_.png", 0},     {"tidemere_01a.png", 0},
                             {"tidemere_001.PNG", 0},   {"tidemere_001.png.tmp", 0}, {"other_003.png", 0},
                             {"tidemere_999999.png", 0}, {"autosave_1.tdm", 0},   {"", 0}};
  for (const name_case& c : cases) EXPECT_EQ(picture_number_of(c.name), c.number) << c.name;
  char name[PICTURE_NAME_BYTES];
  picture_name(1, name);
  EXPECT_STREQ(name, "tidemere_001.png");
  picture_name(1234, name);
  EXPECT_STREQ(name, "tidemere_1234.png");
}

class WindowPictureTest : public ControllerFolderTest {
 protected:
  void TearDown() override {
    set_atomic_file_operations(nullptr);
    ControllerFolderTest::TearDown();
  }
  static std::vector<uint8_t> decoded_rgb(const std::string& name) {
    const std::vector<uint8_t> bytes = test_files::read_bytes(name);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
    if (image.width != 3 || image.height != 2) return {};
    return rgb;
  }
};

TEST_F(WindowPictureTest, EachPictureTakesTheNumberAfterTheHighest) {
  const picture_outcome_type first = save_numbered_picture(IMAGE);
  ASSERT_TRUE(first.saved) << first.reason;
  EXPECT_STREQ(first.name, "tidemere_001.png");
  EXPECT_EQ(decoded_rgb("tidemere_001.png"),
            (std::vector<uint8_t>{255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255, 0, 0, 0, 132, 132, 132}));

  // A gap is not filled, other names are no pictures, and what is there stays as it was.
  test_files::write_text("tidemere_007.png", "a picture the user kept");
  test_files::write_text("tidemere_9x.png", "not a numbered picture");
  std::filesystem::remove("tidemere_001.png");
  const picture_outcome_type next = save_numbered_picture(IMAGE);
  ASSERT_TRUE(next.saved) << next.reason;
  EXPECT_STREQ(next.name, "tidemere_008.png");
  EXPECT_EQ(test_files::read_text("tidemere_007.png"), "a picture the user kept");
  EXPECT_FALSE(decoded_rgb("tidemere_008.png").empty());
}

// A program that takes the chosen name while the picture is being written
// keeps its file: the picture moves on to the next number.
int take_the_name_then_open(const char* temporary) {
  test_files::write_text("tidemere_001.png", "written meanwhile");
  return default_atomic_file_operations().open_file(temporary);
}

TEST_F(WindowPictureTest, ANameTakenMeanwhileIsNeverWrittenOver) {
  atomic_file_operations_type racing = default_atomic_file_operations();
  racing.open_file = take_the_name_then_open;
  set_atomic_file_operations(&racing);
  const picture_outcome_type outcome = save_numbered_picture(IMAGE);
  set_atomic_file_operations(nullptr);
  ASSERT_TRUE(outcome.saved) << outcome.reason;
  EXPECT_STREQ(outcome.name, "tidemere_002.png");
  EXPECT_EQ(test_files::read_text("tidemere_001.png"), "written meanwhile");
  EXPECT_FALSE(decoded_rgb("tidemere_002.png").empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(".")) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"tidemere_001.png", "tidemere_002.png"}));  // no temporary left
}

// F12 says where the picture went; a picture that cannot be written says why
// and leaves nothing behind.
TEST_F(WindowPictureTest, TheNoticeTellsTheOutcome) {
  initialize_notice();
  K_install_host_services({nullptr, nullptr, nullptr, nullptr, "no_such_folder"});
  save_window_picture(100);
  EXPECT_TRUE(notice_record().warning);
  EXPECT_NE(std::string(notice_record().text).find("not saved"), std::string::npos) << notice_record().text;

  std::filesystem::create_directory("pictures");
  K_install_host_services({nullptr, nullptr, nullptr, nullptr, "pictures"});
  atomic_file_operations_type full_disk = default_atomic_file_operations();
  full_disk.write_bytes = [](int, const void*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  set_atomic_file_operations(&full_disk);
  const picture_outcome_type failed = save_numbered_picture(IMAGE);
  set_atomic_file_operations(nullptr);
  EXPECT_FALSE(failed.saved);
  EXPECT_NE(std::string(failed.reason).find(std::strerror(ENOSPC)), std::string::npos) << failed.reason;
  EXPECT_TRUE(std::filesystem::is_empty("pictures"));

  // The back buffer, as F12 takes it.
  initialize_K_graphics_library();
  ginit({40, 30});
  save_window_picture(200);
  EXPECT_FALSE(notice_record().warning);
  EXPECT_STREQ(notice_record().text, "Picture saved as tidemere_001.png");
  EXPECT_TRUE(notice_showing(200 + NOTICE_MILLISECONDS - 1));
  EXPECT_FALSE(notice_showing(200 + NOTICE_MILLISECONDS));
  EXPECT_TRUE(std::filesystem::is_regular_file("pictures/tidemere_001.png"));
  gexit();
}

// A paused window draws again while the notice F12 posted is up, once more
// when it goes, and then no more.
uint32_t paused_clock = 0;
int pictures = 0;
uint32_t paused_tick() { return paused_clock; }
void paused_wait(uint32_t milliseconds) { paused_clock += milliseconds; }
void count_picture(const K_back_buffer_type&) { pictures++; }

TEST_F(WindowPictureTest, APausedWindowShowsTheNoticeUntilItGoes) {
  const K_window_type window = {HEADLESS_WINDOW_WIDTH, HEADLESS_WINDOW_HEIGHT};
  start_up(window, 2, nullptr);
  start_fresh_random_pool();
  resize_screen(window);
  paused_clock = 5000;
  K_install_host_services({paused_tick, paused_wait, nullptr, count_picture, nullptr});
  press_key(VK_SPACE);
  for (int turn = 0; turn < 100; turn++) run_turn(window);  // the pause's own redraws are over
  pictures = 0;
  press_key(VK_F12);
  const uint32_t posted = paused_clock;
  int turns_showing = 0;
  while (paused_clock - posted < NOTICE_MILLISECONDS) {
    run_turn(window);
    turns_showing++;
  }
  EXPECT_EQ(pictures, turns_showing);
  for (int turn = 0; turn < 100; turn++) run_turn(window);
  EXPECT_EQ(pictures, turns_showing + 1);  // the picture without the notice
  EXPECT_EQ(get_simulation_time(), 0u);
  K_install_host_services({});
  EXPECT_TRUE(std::filesystem::exists("tidemere_001.png"));
}

}  // namespace
