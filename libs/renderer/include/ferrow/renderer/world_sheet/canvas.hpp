#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace ferrow::render::world_sheet {

// The world sprite sheet is one 2048x1600 picture of RGBA8 pixels, row-major,
// top row first. Pixel (x, y) begins at byte y * 8192 + x * 4; its bytes are
// R, G, B, A, so read as a little-endian word a colour is 0xAABBGGRR.
inline constexpr std::uint32_t kSheetWidth = 2048;
inline constexpr std::uint32_t kSheetHeight = 1600;
inline constexpr std::size_t kBytesPerPixel = 4;
inline constexpr std::size_t kSheetRowBytes = kSheetWidth * kBytesPerPixel;
inline constexpr std::size_t kSheetBytes = kSheetRowBytes * kSheetHeight;  // 0xc80000

// A colour as the 32-bit value 0xAABBGGRR.
using Colour = std::uint32_t;

inline constexpr Colour kOpaque = 0xff000000;

// The opaque colour with the given channels.
[[nodiscard]] constexpr Colour rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return kOpaque | (Colour{b} << 16) | (Colour{g} << 8) | Colour{r};
}

// The opaque grey with R = G = B = v.
[[nodiscard]] constexpr Colour grey(std::uint8_t v) {
  return rgb(v, v, v);
}

// One entry of a box list: a bordered box at (x, y) of w x h with the fill (r, g, b).
struct BoxEntry {
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
};

// The border colour of every box of a box list.
inline constexpr Colour kBoxListBorder = 0xff50555a;
inline constexpr std::uint32_t kBoxListBorderWidth = 2;

// A writable view of the sheet's pixels whose coordinates are relative to an
// origin (the sheet's top-left pixel, or a cell's).
//
// Coordinates are unsigned: a position a picture computes below zero wraps to
// a huge value. The origin is added in 64 bits, so such a position never wraps
// back into the sheet; every write outside the sheet (x > 2047 or y > 1599) is
// silently skipped, never moved onto another row. Writes replace whole pixels
// and never blend. The view holds no pixels of its own: copies write to the
// same sheet.
class SheetCanvas {
 public:
  explicit SheetCanvas(std::span<std::uint8_t, kSheetBytes> pixels) : pixels_(pixels.data()) {}

  // A canvas over `bytes`, or none unless they are exactly one sheet.
  [[nodiscard]] static std::optional<SheetCanvas> over(std::span<std::uint8_t> bytes) {
    if (bytes.size() != kSheetBytes) return std::nullopt;
    return SheetCanvas(bytes.first<kSheetBytes>());
  }

  // A view whose (0, 0) is (x, y) of this one.
  [[nodiscard]] SheetCanvas at(std::uint32_t x, std::uint32_t y) const {
    SheetCanvas moved = *this;
    moved.origin_x_ += x;
    moved.origin_y_ += y;
    return moved;
  }

  void put_pixel(std::uint32_t x, std::uint32_t y, Colour colour) const;
  // Every pixel (x + i, y + j) with 0 <= i < w and 0 <= j < h.
  void fill_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, Colour colour) const;
  // Pixel (i, j) of the rectangle gets `border` when it lies within t of an
  // edge, otherwise `fill`; each pixel is written once. A rectangle with
  // w <= 2t or h <= 2t is all border.
  void fill_bordered_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h, std::uint32_t t,
                          Colour border, Colour fill) const;
  // Each entry in order as a bordered box with a 2-pixel border of kBoxListBorder.
  void fill_box_list(std::span<const BoxEntry> entries) const;
  // Every pixel with (x - cx)^2 + (y - cy)^2 <= r^2, in integer arithmetic.
  void fill_disc(std::uint32_t cx, std::uint32_t cy, std::uint32_t r, Colour colour) const;
  // Sets the alpha byte of every pixel of the rectangle to 0, keeping R, G, B.
  void clear_alpha_rect(std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) const;
  // Copies the w x h rectangle at (from_x, from_y) onto the one at (x, y), pixel (i, j) to pixel
  // (i, j), for every offset at which both pixels lie on the sheet. Overlapping rectangles copy
  // as if through a buffer.
  void copy_rect(std::uint32_t from_x, std::uint32_t from_y, std::uint32_t x, std::uint32_t y, std::uint32_t w,
                 std::uint32_t h) const;

 private:
  std::uint8_t* pixels_;
  std::uint64_t origin_x_ = 0;
  std::uint64_t origin_y_ = 0;
};

// The seeded hash behind all noise of the sheet (wrapping 32-bit arithmetic).
[[nodiscard]] constexpr std::uint32_t noise_hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  std::uint32_t h = ((x + seed) * 0x9E3779B1u + y) * 0x85EBCA77u;
  h ^= h >> 13;
  h *= 0xC2B2AE3Du;
  h ^= h >> 16;
  return h;
}

// The low 8 bits of noise_hash.
[[nodiscard]] constexpr std::uint8_t noise_byte(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
  return static_cast<std::uint8_t>(noise_hash(x, y, seed) & 0xffu);
}

// The colour of sheet pixel (x, y) of `pixels`, or none outside the sheet (or
// past the end of a buffer shorter than a sheet).
[[nodiscard]] std::optional<Colour> sheet_pixel(std::span<const std::uint8_t> pixels, std::uint32_t x,
                                                std::uint32_t y);

}  // namespace ferrow::render::world_sheet
