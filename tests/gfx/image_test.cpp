/*
 * Checks PNG encoding and decoding, in memory and through a file, and the bounds rules of pixel
 * access. A small image with known pixels goes out and back and must compare equal, while
 * hand-built headers and damaged buffers must come back as errors.
 */
#include "ferrow/gfx/image.hpp"

#include <array>
#include <cstdint>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

namespace ferrow::gfx {
namespace {

Image sample_image() {
  Image image = Image::blank(3, 2);
  // Alpha is the top byte and red the lowest: 0x8000FF00 is alpha 0x80, blue 0, green 0xFF, red 0.
  image.set_pixel(0, 0, 0xFF0000FFU);  // opaque red
  image.set_pixel(1, 0, 0x8000FF00U);  // half-transparent green
  // The colour under zero alpha must survive too, so a codec that blanks transparent pixels would
  // fail the round trip.
  image.set_pixel(2, 1, 0x00FFFFFFU);  // transparent white
  return image;
}

// A PNG signature and an IHDR chunk announcing `width` x `height`, and nothing more.
std::vector<std::uint8_t> png_header(std::uint32_t width, std::uint32_t height) {
  std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n',
                                     0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  for (const std::uint32_t v : {width, height}) {
    // PNG stores numbers with the highest byte first: 300 is written as 0, 0, 1, 44.
    for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(v >> shift));
  }
  for (const std::uint8_t b : {8, 6, 0, 0, 0}) bytes.push_back(b);  // 8-bit RGBA
  for (int i = 0; i < 4; ++i) bytes.push_back(0);                   // CRC (not checked)
  return bytes;
}

TEST(ImageTest, PngRoundTripKeepsEveryByte) {
  const Image image = sample_image();
  auto png = encode_png(image);
  ASSERT_TRUE(png.ok()) << png.error().message();
  auto decoded = decode_png(*png);
  ASSERT_TRUE(decoded.ok()) << decoded.error().message();
  EXPECT_EQ(*decoded, image);
  EXPECT_EQ(decoded->pixel(1, 0), 0x8000FF00U);
}

TEST(ImageTest, PngFileRoundTrip) {
  const auto path =
      std::filesystem::temp_directory_path() / ("ferrow-image-test-" + std::to_string(getpid()) + ".png");
  ASSERT_TRUE(write_png_file(path, sample_image()).ok());
  auto read = read_png_file(path);
  std::filesystem::remove(path);
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(*read, sample_image());
}

TEST(ImageTest, BadInputsAreErrorsNotCrashes) {
  const std::vector<std::uint8_t> garbage = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  EXPECT_FALSE(decode_png({}).ok());
  EXPECT_FALSE(decode_png(garbage).ok());
  // A header promising a huge picture is refused before anything is allocated for it.
  auto huge = decode_png(png_header(kMaxImageSide + 1, 8));
  ASSERT_FALSE(huge.ok());
  // The message is checked because this header-only file would be refused for being cut short as
  // well.
  EXPECT_NE(huge.error().message().find("larger than"), std::string::npos) << huge.error().message();
  // A truncated file with a plausible header fails cleanly.
  EXPECT_FALSE(decode_png(png_header(4, 4)).ok());

  Image wrong = Image::blank(2, 2);
  // A 2 x 2 image needs 2 * 2 * 4 = 16 bytes; this one has 15.
  wrong.rgba.pop_back();
  EXPECT_FALSE(encode_png(wrong).ok());
  EXPECT_FALSE(encode_png(Image{}).ok());
  EXPECT_FALSE(read_png_file("/nonexistent/ferrow.png").ok());
}

TEST(ImageTest, PixelAccessOutsideTheImageIsSkipped) {
  Image image = Image::blank(2, 2);
  // Column 2 is outside, yet as a flat index it would be 0 * 2 + 2 = 2, the first pixel of the
  // second row, so x needs its own check.
  image.set_pixel(2, 0, 0xFFFFFFFFU);
  image.set_pixel(0, 2, 0xFFFFFFFFU);
  image.set_pixel(UINT32_MAX, UINT32_MAX, 0xFFFFFFFFU);
  EXPECT_EQ(image, Image::blank(2, 2));
  EXPECT_EQ(image.pixel(5, 5), 0U);
  EXPECT_TRUE(Image::blank(0, 4).rgba.empty());
}

}  // namespace
}  // namespace ferrow::gfx
