// Checks that every icon painter keeps: it paints the same picture at any origin and stride,
// writes nothing outside its cell, and never writes outside the slice it is given, whatever
// the arguments.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "icon_canvas.hpp"

namespace ferrow::test {

// What a sheet holds before a painter runs: a pixel still reading kOld was never written, which
// tells it from one cleared to 0x00000000.
inline constexpr std::uint8_t kOldByte = 0x5c;
inline constexpr render::icons::Rgba kOld = 0x5c5c5c5c;

// The pixel at `index` of a byte canvas as 0xAABBGGRR.
inline render::icons::Rgba pixel(const std::vector<std::uint8_t>& bytes, std::uint64_t index) {
  using render::icons::Rgba;
  return static_cast<Rgba>(bytes[4 * index]) | static_cast<Rgba>(bytes[4 * index + 1]) << 8 |
         static_cast<Rgba>(bytes[4 * index + 2]) << 16 | static_cast<Rgba>(bytes[4 * index + 3]) << 24;
}

// A canvas of `length` bytes that all hold kOldByte, the painter run on it at (x, y).
inline std::vector<std::uint8_t> paint_over_old(const BoundPainter& paint, std::size_t length,
                                                std::uint64_t stride, std::uint64_t x, std::uint64_t y) {
  std::vector<std::uint8_t> bytes(length, kOldByte);
  paint(bytes, stride, x, y);
  return bytes;
}

// Where a cell of `cell_w` x `cell_h` at (x, y) on a canvas that held kOld came out wrong.
struct CellComparison {
  std::uint64_t wrong_inside = 0;     // cell pixels other than expected
  std::uint64_t changed_outside = 0;  // pixels that had to keep kOld and did not
};

// `expected(row, col)` is the cell pixel's colour, or none where the pixel must keep kOld.
template <class Expected>
CellComparison compare_cell_over_old(const std::vector<std::uint8_t>& sheet, std::uint64_t stride,
                                     std::uint64_t x, std::uint64_t y, std::uint32_t cell_w,
                                     std::uint32_t cell_h, const Expected& expected) {
  CellComparison result;
  for (std::uint64_t i = 0; i < sheet.size() / 4; ++i) {
    const std::uint64_t row = i / stride, col = i % stride;
    const bool in_cell = row >= y && row < y + cell_h && col >= x && col < x + cell_w;
    const std::optional<render::icons::Rgba> want =
        in_cell ? expected(static_cast<std::uint32_t>(row - y), static_cast<std::uint32_t>(col - x))
                : std::nullopt;
    if (want) {
      result.wrong_inside += pixel(sheet, i) != *want ? 1 : 0;
    } else {
      result.changed_outside += pixel(sheet, i) != kOld ? 1 : 0;
    }
  }
  return result;
}

// A painter call with arguments a broken sheet builder could pass.
struct HostileCall {
  const char* name;
  std::size_t length;  // bytes in the slice
  std::uint64_t stride, x, y;
  bool writes_nothing;
};

// Runs the painter on a slice between two guard bands: the guards never change, and the slice
// changes exactly when the call is one that should paint something.
inline void expect_writes_only_inside_slice(const BoundPainter& paint, const HostileCall& call) {
  constexpr std::size_t kGuard = 64;
  std::vector<std::uint8_t> bytes(kGuard + call.length + kGuard, kOldByte);
  paint(render::icons::PixelSpan(bytes.data() + kGuard, call.length), call.stride, call.x, call.y);
  std::size_t guard_changed = 0, slice_changed = 0;
  for (std::size_t b = 0; b < bytes.size(); ++b) {
    const bool in_slice = b >= kGuard && b < kGuard + call.length;
    (in_slice ? slice_changed : guard_changed) += bytes[b] != kOldByte ? 1 : 0;
  }
  EXPECT_EQ(guard_changed, 0u);
  if (call.writes_nothing) {
    EXPECT_EQ(slice_changed, 0u);
  } else {
    EXPECT_GT(slice_changed, 0u);
  }
}

}  // namespace ferrow::test
