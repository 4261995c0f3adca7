#include "ferrow/renderer/icons/painter.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace ferrow::render::icons {
namespace {

constexpr std::uint64_t kBytesPerPixel = 4;
constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();

constexpr std::uint64_t saturating_mul(std::uint64_t a, std::uint64_t b) {
  std::uint64_t product = 0;
  return __builtin_mul_overflow(a, b, &product) ? kMaxU64 : product;
}

// The index of the first pixel of row `row` of the rectangle, saturated.
constexpr std::uint64_t row_start(std::uint64_t stride, std::uint64_t x, std::uint64_t y, std::uint64_t row) {
  return saturating_add(saturating_mul(saturating_add(y, row), stride), x);
}

std::array<std::uint8_t, kBytesPerPixel> colour_bytes(Rgba colour) {
  return {static_cast<std::uint8_t>(colour & 0xffu), static_cast<std::uint8_t>((colour >> 8) & 0xffu),
          static_cast<std::uint8_t>((colour >> 16) & 0xffu),
          static_cast<std::uint8_t>((colour >> 24) & 0xffu)};
}

// Writes pixels [first, end) with the colour; the caller keeps end at or below the pixel count.
void fill_run(PixelSpan pixels, std::uint64_t first, std::uint64_t end,
              const std::array<std::uint8_t, kBytesPerPixel>& bytes) {
  std::uint8_t* out = pixels.data() + first * kBytesPerPixel;
  for (std::uint64_t i = first; i < end; ++i, out += kBytesPerPixel) {
    std::memcpy(out, bytes.data(), kBytesPerPixel);
  }
}

}  // namespace

void fill_rect(PixelSpan pixels, std::uint64_t stride, std::uint64_t x, std::uint64_t y, std::uint64_t w,
               std::uint64_t h, Rgba colour) {
  // Pixel i is inside the slice when 4 * i + 3 < size, that is when i < size / 4.
  const std::uint64_t pixel_count = pixels.size() / kBytesPerPixel;
  if (w == 0 || h == 0 || pixel_count == 0) return;
  const auto bytes = colour_bytes(colour);

  // With stride 0 every row lands on the same pixels; with rows at least as wide as the stride
  // consecutive rows touch, so the rectangle covers one unbroken run of indices. All writes carry
  // the same colour, so filling that run once gives the same pixels as the row-by-row walk.
  if (stride == 0 || w >= stride) {
    const std::uint64_t first = row_start(stride, x, y, 0);
    if (first >= pixel_count) return;
    const std::uint64_t last_row = stride == 0 ? 0 : h - 1;
    const std::uint64_t end = std::min(pixel_count, saturating_add(row_start(stride, x, y, last_row), w));
    fill_run(pixels, first, end, bytes);
    return;
  }

  for (std::uint64_t row = 0; row < h; ++row) {
    const std::uint64_t first = row_start(stride, x, y, row);
    // Later rows start further on: once a row starts past the slice, so do all that follow.
    if (first >= pixel_count) return;
    fill_run(pixels, first, first + std::min(w, pixel_count - first), bytes);
  }
}

void paint_fills(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                 std::span<const IconFill> fills) {
  for (const IconFill& fill : fills) {
    fill_rect(pixels, stride, saturating_add(cell_x, fill.x), saturating_add(cell_y, fill.y), fill.w, fill.h,
              fill.colour);
  }
}

}  // namespace ferrow::render::icons
