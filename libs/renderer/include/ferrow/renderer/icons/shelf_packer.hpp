#pragma once

#include <cstdint>
#include <vector>

#include "ferrow/renderer/icons/painter.hpp"
#include "ferrow/shared/result.hpp"

namespace ferrow::render::icons {

struct CellOrigin {
  std::uint32_t x = 0;
  std::uint32_t y = 0;

  friend constexpr bool operator==(const CellOrigin&, const CellOrigin&) = default;
};

// Packs cells shelf by shelf onto a canvas of fixed width whose height grows as shelves are
// opened. Cells are never freed or moved, and a shelf takes no cells once a later one is open.
class ShelfPacker {
 public:
  static constexpr std::uint32_t kWidth = 2048;
  static constexpr std::uint32_t kInitialHeight = 512;
  // The tallest canvas the packer grows to (128 MiB of pixels), well past today's 2048 rows;
  // it keeps every row number inside the sheet's 16-bit icon rectangles.
  static constexpr std::uint32_t kMaxHeight = 16384;

  // A zeroed (transparent black) canvas of kWidth x kInitialHeight pixels.
  ShelfPacker();

  // Reserves a w x h pixel cell and returns its top-left corner, growing the canvas when the
  // current shelf would reach below it. Fails, changing nothing, for a cell wider than the canvas
  // or one that would need more than kMaxHeight rows.
  [[nodiscard]] Result<CellOrigin> allocate(std::uint32_t w, std::uint32_t h);

  [[nodiscard]] PixelSpan pixels() { return pixels_; }
  [[nodiscard]] std::uint32_t width() const { return kWidth; }
  [[nodiscard]] std::uint32_t height() const { return height_; }
  [[nodiscard]] std::uint32_t cursor_x() const { return cursor_x_; }
  [[nodiscard]] std::uint32_t shelf_y() const { return shelf_y_; }
  [[nodiscard]] std::uint32_t shelf_height() const { return shelf_height_; }

  // Hands the canvas over; the packer is spent afterwards.
  [[nodiscard]] std::vector<std::uint8_t> take_pixels() && { return std::move(pixels_); }

 private:
  std::vector<std::uint8_t> pixels_;
  std::uint32_t height_ = kInitialHeight;
  std::uint32_t cursor_x_ = 0;
  std::uint32_t shelf_y_ = 0;
  std::uint32_t shelf_height_ = 0;
};

}  // namespace ferrow::render::icons
