#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

#include "ferrow/renderer/icons/painter.hpp"

namespace ferrow::test {

// A zeroed RGBA canvas for painter tests, with pixel reads relative to a cell.
class IconCanvas {
 public:
  IconCanvas(std::uint64_t stride, std::uint64_t height) : stride_(stride), bytes_(stride * height * 4, 0) {}

  [[nodiscard]] render::icons::PixelSpan span() { return bytes_; }
  [[nodiscard]] std::uint64_t stride() const { return stride_; }
  [[nodiscard]] std::uint64_t height() const { return bytes_.size() / 4 / stride_; }
  [[nodiscard]] const std::vector<std::uint8_t>& bytes() const { return bytes_; }

  // The pixel at (x, y) as 0xAABBGGRR.
  [[nodiscard]] render::icons::Rgba at(std::uint64_t x, std::uint64_t y) const {
    const std::uint64_t offset = (y * stride_ + x) * 4;
    return static_cast<std::uint32_t>(bytes_[offset]) | static_cast<std::uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<std::uint32_t>(bytes_[offset + 2]) << 16 |
           static_cast<std::uint32_t>(bytes_[offset + 3]) << 24;
  }

 private:
  std::uint64_t stride_;
  std::vector<std::uint8_t> bytes_;
};

// The smallest rectangle holding every non-zero pixel, inclusive; empty when nothing is painted.
struct PaintedBounds {
  bool empty = true;
  std::uint64_t left = 0, top = 0, right = 0, bottom = 0;
  friend bool operator==(const PaintedBounds&, const PaintedBounds&) = default;
};

inline PaintedBounds painted_bounds(const IconCanvas& canvas) {
  PaintedBounds bounds;
  for (std::uint64_t y = 0; y < canvas.height(); ++y) {
    for (std::uint64_t x = 0; x < canvas.stride(); ++x) {
      if (canvas.at(x, y) == 0) continue;
      if (bounds.empty) {
        bounds = {false, x, y, x, y};
        continue;
      }
      bounds.left = std::min(bounds.left, x);
      bounds.top = std::min(bounds.top, y);
      bounds.right = std::max(bounds.right, x);
      bounds.bottom = std::max(bounds.bottom, y);
    }
  }
  return bounds;
}

// A painter with its leading arguments only (style and colours bound).
using BoundPainter =
    std::function<void(render::icons::PixelSpan, std::uint64_t, std::uint64_t, std::uint64_t)>;

// Where painter tests put their cell: an odd origin on a canvas whose stride is not the sheet's,
// so that a painter mixing up stride, origin or cell size shows.
inline constexpr std::uint64_t kTestCellX = 5;
inline constexpr std::uint64_t kTestCellY = 3;
inline constexpr std::uint64_t kTestStride = 301;
inline constexpr std::uint64_t kTestHeight = 260;

// Paints one picture on a fresh test canvas at the test cell.
inline IconCanvas paint_test_cell(const BoundPainter& painter) {
  IconCanvas canvas(kTestStride, kTestHeight);
  painter(canvas.span(), canvas.stride(), kTestCellX, kTestCellY);
  return canvas;
}

}  // namespace ferrow::test
