#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

#include "ferrow/shared/result.hpp"

namespace ferrow::gfx {

// An RGBA8 pixel buffer, rows top first, 4 bytes per pixel (R, G, B, A), no padding.
struct Image {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;

  // A fully transparent image of the given size.
  [[nodiscard]] static Image blank(std::uint32_t width, std::uint32_t height);

  // The pixel at (x, y) as 0xAABBGGRR; 0 outside the image.
  [[nodiscard]] std::uint32_t pixel(std::uint32_t x, std::uint32_t y) const;
  // Writes 0xAABBGGRR at (x, y); a write outside the image is skipped.
  void set_pixel(std::uint32_t x, std::uint32_t y, std::uint32_t abgr);

  friend bool operator==(const Image&, const Image&) = default;
};

// The number of bytes an RGBA8 image of that size holds, or none when it would pass
// kMaxImageSide on either side (or be empty).
[[nodiscard]] Result<std::size_t> rgba_byte_count(std::uint32_t width, std::uint32_t height);

// The largest width or height an image may have here (decoded, encoded or uploaded).
inline constexpr std::uint32_t kMaxImageSide = 16384;

// Decodes a PNG (or any format stb_image recognises from its bytes) into RGBA8.
// Images wider or taller than kMaxImageSide are refused before their pixels are allocated.
[[nodiscard]] Result<Image> decode_png(std::span<const std::uint8_t> bytes);

// Encodes an RGBA8 image as PNG bytes.
[[nodiscard]] Result<std::vector<std::uint8_t>> encode_png(const Image& image);

// Encodes an image as PNG and writes it to `path`.
[[nodiscard]] Status write_png_file(const std::filesystem::path& path, const Image& image);

// Reads and decodes a PNG file.
[[nodiscard]] Result<Image> read_png_file(const std::filesystem::path& path);

}  // namespace ferrow::gfx
