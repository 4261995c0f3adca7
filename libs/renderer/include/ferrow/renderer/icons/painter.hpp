#pragma once

#include <cstdint>
#include <span>

// What every item icon painter shares. A painter writes one fixed picture (or one of a few,
// chosen by a style argument) into the cell that the icon sheet builder reserved for an item
// kind: a fixed, ordered list of filled rectangles relative to the cell's top-left corner,
// later rectangles replacing earlier ones. Painters keep no state, never read the canvas,
// allocate nothing and draw only through `fill_rect`.
//
// Every painter takes the same leading arguments: the canvas bytes (RGBA8, four bytes a pixel
// in the order R, G, B, A, rows top to bottom; the span's size is the only bound on writes),
// the stride in pixels (the canvas width), and the cell's left column and top row in pixels.
namespace ferrow::render::icons {

// The canvas as a painter sees it.
using PixelSpan = std::span<std::uint8_t>;

// A colour as written to a pixel: 0xAABBGGRR (red in the low byte), so that the bytes in
// memory are R, G, B, A.
using Rgba = std::uint32_t;

// A packed colour argument: 0x00BBGGRR; the top byte is not used.
using PackedRgb = std::uint32_t;

inline constexpr Rgba kOpaqueAlpha = 0xff000000u;

// A packed colour as painted: alpha 255 whatever its top byte holds.
[[nodiscard]] constexpr Rgba opaque(PackedRgb packed) {
  return (packed & 0x00ffffffu) | kOpaqueAlpha;
}

// a + b, or the largest value when the sum does not fit: a pixel index that large lies past every
// slice, so positions built from it are skipped rather than wrapped round to the canvas start.
[[nodiscard]] constexpr std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
  std::uint64_t sum = 0;
  return __builtin_add_overflow(a, b, &sum) ? ~std::uint64_t{0} : sum;
}

// The one drawing primitive. Writes `colour` to every pixel of columns x .. x + w - 1 and rows
// y .. y + h - 1, pixel index i = row * stride + column, but only when the pixel's last byte
// (4 * i + 3) lies inside `pixels`; any other pixel is skipped and the fill goes on. Nothing is
// clipped to a row: a column at or past the stride lands in a later row. Writes replace what is
// there (no blending). The index arithmetic cannot overflow: a pixel whose index would not fit
// in 64 bits is outside every slice and is skipped.
void fill_rect(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y, std::uint64_t w,
               std::uint64_t h, Rgba colour);

// One rectangle of a picture, relative to the cell's top-left corner.
struct IconFill {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t w = 0;
  std::uint16_t h = 0;
  Rgba colour = 0;
};

// Paints a picture's rectangles, in order, into the cell at (cell_x, cell_y).
void paint_fills(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                 std::span<const IconFill> fills);

}  // namespace ferrow::render::icons
