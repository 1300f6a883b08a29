// The PNG encoder writes into a caller's sink: the same bytes a file gets, a
// whole picture (signature first, IEND last) that decodes to the image, and a
// clean stop at whatever byte the sink refuses.
#include <png.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/K_png.h"
#include "test_files.h"

namespace {

struct limited_sink_type {
  std::vector<uint8_t> bytes;
  size_t limit;       // refuses the piece that would pass this many bytes
  int calls_after_refusal;
  bool refused;
  bool encoded;  // what the encoder answered
};

bool take_bytes(void* context, const uint8_t* data, size_t size) {
  limited_sink_type* sink = static_cast<limited_sink_type*>(context);
  if (sink->refused) sink->calls_after_refusal++;
  if (sink->bytes.size() + size > sink->limit) {
    sink->refused = true;
    return false;
  }
  sink->bytes.insert(sink->bytes.end(), data, data + size);
  return true;
}

// A 3 x 2 image with a pitch wider than its rows: red, green, blue over white, black, mid grey.
const uint16_t PIXELS[] = {0x7C00, 0x03E0, 0x001F, 0xDEAD, 0x7FFF, 0x0000, 0x4210, 0xBEEF};
const K_back_buffer_type IMAGE = {PIXELS, 3, 2, 8};

limited_sink_type encode(size_t limit, int scale = 1) {
  limited_sink_type sink = {{}, limit, 0, false, false};
  sink.encoded = K_encode_png(IMAGE, scale, take_bytes, &sink);
  return sink;
}

TEST(PngTest, SinkGetsTheWholePictureAFileWouldHold) {
  const limited_sink_type sink = encode(SIZE_MAX, 2);
  ASSERT_TRUE(sink.encoded);
  const std::string bytes(sink.bytes.begin(), sink.bytes.end());
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(bytes.substr(bytes.size() - 12), std::string("\0\0\0\0IEND\xae\x42\x60\x82", 12));

  const char* name = "png_test_picture.png";
  ASSERT_TRUE(K_write_png_file(name, IMAGE, 2));
  EXPECT_EQ(test_files::read_text(name), bytes);
  std::remove(name);

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, sink.bytes.data(), sink.bytes.size()));
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr));
  EXPECT_EQ(image.width, 6u);
  EXPECT_EQ(image.height, 4u);
  const std::vector<uint8_t> corners = {rgb[0], rgb[1], rgb[2], rgb[(3 * 6 + 5) * 3], rgb[(3 * 6 + 5) * 3 + 1]};
  EXPECT_EQ(corners, (std::vector<uint8_t>{255, 0, 0, 132, 132}));  // red top left, grey bottom right
}

TEST(PngTest, ARefusingSinkStopsTheEncoding) {
  const size_t whole = encode(SIZE_MAX).bytes.size();
  for (const size_t limit : {size_t{0}, size_t{7}, size_t{8}, size_t{40}, whole / 2, whole - 1}) {
    SCOPED_TRACE(limit);
    const limited_sink_type sink = encode(limit);
    EXPECT_TRUE(sink.refused);
    EXPECT_FALSE(sink.encoded);
    EXPECT_EQ(sink.calls_after_refusal, 0);
    EXPECT_LE(sink.bytes.size(), limit);
  }
  limited_sink_type sink = {{}, SIZE_MAX, 0, false, false};
  EXPECT_FALSE(K_encode_png(IMAGE, 0, take_bytes, &sink));
  EXPECT_FALSE(K_encode_png(IMAGE, 17, take_bytes, &sink));
  EXPECT_FALSE(K_encode_png({nullptr, 0, 0, 0}, 1, take_bytes, &sink));
  EXPECT_TRUE(sink.bytes.empty());
}

// Decodes PNG bytes as 8-bit RGB; empty when they do not decode.
std::vector<uint8_t> decode_rgb(const std::vector<uint8_t>& bytes, uint32_t* width, uint32_t* height) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) return {};
  *width = image.width;
  *height = image.height;
  return rgb;
}

// Every setting decodes to the same pixels: a picture of a few colours (as the
// drawing library makes; stored by palette) and one of more than 256 (stored
// in full colour), at two scales, rows wider than the image; the top bit of a
// pixel is no part of its colour.
TEST(PngTest, EveryCompressionDecodesToTheSamePixels) {
  constexpr int W = 37;
  constexpr int H = 23;
  constexpr int PITCH = W + 5;
  std::vector<uint16_t> few(PITCH * H, 0xFFFF), many(PITCH * H, 0xFFFF);
  for (int y = 0; y < H; y++) {
    for (int x = 0; x < W; x++) {
      few[y * PITCH + x] = static_cast<uint16_t>(((x / 5 + y / 4) % 7) * 0x1234 ^ (x == y ? 0x8000 : 0));
      many[y * PITCH + x] = static_cast<uint16_t>((y * W + x) * 37 ^ (x % 2 ? 0x8000 : 0));
    }
  }
  for (const std::vector<uint16_t>* pixels : {&few, &many}) {
    const K_back_buffer_type image = {pixels->data(), W, H, PITCH * 2};
    for (const int scale : {1, 3}) {
      std::vector<uint8_t> expected;
      for (int y = 0; y < H * scale; y++) {
        for (int x = 0; x < W * scale; x++) {
          const uint16_t p = (*pixels)[(y / scale) * PITCH + x / scale];
          for (const int channel : {(p >> 10) & 0x1F, (p >> 5) & 0x1F, p & 0x1F}) {
            expected.push_back(static_cast<uint8_t>((channel << 3) | (channel >> 2)));
          }
        }
      }
      std::vector<int> colour_types;
      for (const K_png_compression compression : {K_PNG_STANDARD, K_PNG_FAST, K_PNG_SMALLEST}) {
        SCOPED_TRACE(testing::Message() << (pixels == &few ? "few" : "many") << " colours, scale " << scale
                                        << ", compression " << int{compression});
        limited_sink_type sink = {{}, SIZE_MAX, 0, false, false};
        ASSERT_TRUE(K_encode_png(image, scale, take_bytes, &sink, compression));
        uint32_t width = 0, height = 0;
        EXPECT_EQ(decode_rgb(sink.bytes, &width, &height), expected);
        EXPECT_EQ(width, static_cast<uint32_t>(W * scale));
        EXPECT_EQ(height, static_cast<uint32_t>(H * scale));
        colour_types.push_back(sink.bytes.size() > 25 ? sink.bytes[25] : -1);
      }
      // A few colours stored by palette take fewer bytes than full colour.
      // The header's colour type: 2 full colour, 3 by palette.
      const std::vector<int> expected_types =
          pixels == &few ? std::vector<int>{2, 3, 3} : std::vector<int>{2, 2, 2};
      EXPECT_EQ(colour_types, expected_types);
    }
  }
}

}  // namespace
