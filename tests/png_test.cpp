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

}  // namespace
