// The window surface's copy of the back buffer: every pixel at first and
// after being forgotten, then only the pixels that changed, in bands of rows.
#include <gtest/gtest.h>

#include <vector>

#include "app/host_picture.h"

namespace {

// A surface pixel that shows the 8-bit channels plainly: 0x00RRGGBB.
uint32_t plain_pixel(void*, uint8_t red, uint8_t green, uint8_t blue) {
  return (uint32_t{red} << 16) | (uint32_t{green} << 8) | blue;
}

constexpr int W = 9;
constexpr int H = 7;
constexpr int BUFFER_PITCH = W + 3;    // pixels
constexpr int SURFACE_PITCH = W + 2;   // pixels
constexpr uint32_t UNTOUCHED = 0xDEADBEEF;

class HostPictureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_host_picture_format(&picture, plain_pixel, nullptr);
    for (int y = 0; y < H; y++)
      for (int x = 0; x < W; x++) at(x, y) = static_cast<uint16_t>(0x0421 * ((x + y) % 31) | (x == y ? 0x8000 : 0));
  }
  uint16_t& at(int x, int y) { return buffer[y * BUFFER_PITCH + x]; }
  int copy(int surface_width = W, int surface_height = H) {
    const K_back_buffer_type b = {buffer.data(), W, H, BUFFER_PITCH * 2};
    return copy_changed_pixels(&picture, b, surface.data(), SURFACE_PITCH * 4, surface_width, surface_height);
  }
  // The surface shows the buffer wherever it was written, and nothing was written past the given size.
  void expect_surface_shows_buffer(int surface_width = W, int surface_height = H) {
    for (int y = 0; y < H; y++) {
      for (int x = 0; x < SURFACE_PITCH; x++) {
        const uint32_t got = surface[y * SURFACE_PITCH + x];
        if (x < surface_width && y < surface_height) {
          const uint16_t p = at(x, y);
          const auto five = [](int v) { return static_cast<uint32_t>((v << 3) | (v >> 2)); };
          EXPECT_EQ(got, (five((p >> 10) & 31) << 16) | (five((p >> 5) & 31) << 8) | five(p & 31)) << x << "," << y;
        } else {
          EXPECT_EQ(got, UNTOUCHED) << x << "," << y;
        }
      }
    }
  }
  std::vector<uint16_t> buffer = std::vector<uint16_t>(BUFFER_PITCH * H, 0x7FFF);
  std::vector<uint32_t> surface = std::vector<uint32_t>(SURFACE_PITCH * H, UNTOUCHED);
  host_picture_type picture = {};
};

bool same_band(const host_picture_band_type& a, const host_picture_band_type& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

TEST_F(HostPictureTest, FirstCopyWritesEverythingThenOnlyWhatChanged) {
  ASSERT_EQ(copy(), 1);
  EXPECT_TRUE(same_band(picture.bands[0], {0, 0, W, H}));
  expect_surface_shows_buffer();

  std::fill(surface.begin(), surface.end(), UNTOUCHED);
  EXPECT_EQ(copy(), 0);  // nothing changed: nothing written
  for (const uint32_t p : surface) EXPECT_EQ(p, UNTOUCHED);

  // Rows 2 and 3 change in columns 5 and 1..6, row 6 in column 8.
  at(5, 2) = 0x7C00;
  at(1, 3) = 0x001F;
  at(6, 3) = 0x03E0;
  at(8, 6) = 0x1234;
  ASSERT_EQ(copy(), 2);
  EXPECT_TRUE(same_band(picture.bands[0], {1, 2, 6, 2}));
  EXPECT_TRUE(same_band(picture.bands[1], {8, 6, 1, 1}));
  EXPECT_EQ(surface[2 * SURFACE_PITCH + 5], 0xFF0000u);
  EXPECT_EQ(surface[3 * SURFACE_PITCH + 1], 0x0000FFu);
  EXPECT_EQ(surface[3 * SURFACE_PITCH + 0], UNTOUCHED);
  EXPECT_EQ(surface[6 * SURFACE_PITCH + 8], plain_pixel(nullptr, 0x21, 0x8C, 0xA5));
}

TEST_F(HostPictureTest, ForgottenOrResizedPictureIsWrittenWhole) {
  copy();
  forget_shown_picture(&picture);
  std::fill(surface.begin(), surface.end(), UNTOUCHED);
  ASSERT_EQ(copy(), 1);
  expect_surface_shows_buffer();

  // A smaller surface takes the shared part, whole, and nothing beyond it.
  std::fill(surface.begin(), surface.end(), UNTOUCHED);
  ASSERT_EQ(copy(W - 4, H - 2), 1);
  EXPECT_TRUE(same_band(picture.bands[0], {0, 0, W - 4, H - 2}));
  expect_surface_shows_buffer(W - 4, H - 2);
}

}  // namespace
