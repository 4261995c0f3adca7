#pragma once

#include <cstddef>
#include <cstdint>

#include "ferrow/shared/result.hpp"

namespace ferrow::render::icons {

struct CellOrigin {
  std::uint32_t x = 0;
  std::uint32_t y = 0;

  friend constexpr bool operator==(const CellOrigin&, const CellOrigin&) = default;
};

// Lays cells out shelf by shelf on a canvas of fixed width whose height grows as shelves are
// opened: to double its rows, or to the next power of two when that is larger. Cells are never
// freed or moved, and a shelf takes no cells once a later one is open. The packer holds no pixels:
// once every cell is placed, the canvas is allocated once at the final size.
class ShelfPacker {
 public:
  static constexpr std::uint32_t kWidth = 2048;
  static constexpr std::uint32_t kInitialHeight = 512;
  // The tallest canvas the packer grows to (128 MiB of pixels), well past today's 2048 rows;
  // it keeps every row number inside the sheet's 16-bit icon rectangles.
  static constexpr std::uint32_t kMaxHeight = 16384;
  static constexpr std::size_t kBytesPerPixel = 4;

  // Reserves a w x h pixel cell and returns its top-left corner, growing the canvas height when
  // the current shelf would reach below it. Fails, changing nothing, for a cell wider than the
  // canvas or one that would need more than kMaxHeight rows.
  [[nodiscard]] Result<CellOrigin> allocate(std::uint32_t w, std::uint32_t h);

  [[nodiscard]] std::uint32_t width() const { return kWidth; }
  [[nodiscard]] std::uint32_t height() const { return height_; }
  [[nodiscard]] std::uint32_t cursor_x() const { return cursor_x_; }
  [[nodiscard]] std::uint32_t shelf_y() const { return shelf_y_; }
  [[nodiscard]] std::uint32_t shelf_height() const { return shelf_height_; }
  // The bytes of an RGBA canvas of width() x height() pixels.
  [[nodiscard]] std::size_t canvas_bytes() const {
    return static_cast<std::size_t>(kWidth) * height_ * kBytesPerPixel;
  }

 private:
  std::uint32_t height_ = kInitialHeight;
  std::uint32_t cursor_x_ = 0;
  std::uint32_t shelf_y_ = 0;
  std::uint32_t shelf_height_ = 0;
};

}  // namespace ferrow::render::icons
