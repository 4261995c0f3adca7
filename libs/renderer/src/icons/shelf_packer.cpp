/*
 * Places cells left to right on shelves in a canvas of fixed width, opening a new shelf below when
 * a cell would overrun the right edge.
 */
#include "ferrow/renderer/icons/shelf_packer.hpp"

#include <algorithm>
#include <bit>

#include <fmt/format.h>

namespace ferrow::render::icons {

Result<CellOrigin> ShelfPacker::allocate(std::uint32_t w, std::uint32_t h) {
  if (w > kWidth) return fail(fmt::format("Allocation width {} exceeds sheet width {}", w, kWidth));

  // Works on copies, so a refused cell leaves the packer unchanged.
  std::uint32_t cursor_x = cursor_x_;
  std::uint64_t shelf_y = shelf_y_;
  std::uint32_t shelf_height = shelf_height_;
  // A cell that ends exactly at the right edge stays on the current shelf.
  if (static_cast<std::uint64_t>(cursor_x) + w > kWidth) {
    shelf_y += shelf_height;
    cursor_x = 0;
    shelf_height = 0;
  }
  shelf_height = std::max(shelf_height, h);

  const std::uint64_t needed = shelf_y + shelf_height;
  if (needed > kMaxHeight) {
    return fail(fmt::format("Allocation height {} exceeds sheet height limit {}", needed, kMaxHeight));
  }
  if (needed > height_) {
    // Growth at least doubles the height: with 256 rows and 600 needed, max(512, 1024) gives 1024.
    const auto next_power = std::bit_ceil(static_cast<std::uint32_t>(needed));
    height_ = std::max(2 * height_, next_power);
  }

  cursor_x_ = cursor_x + w;
  shelf_y_ = static_cast<std::uint32_t>(shelf_y);
  shelf_height_ = shelf_height;
  return CellOrigin{cursor_x, shelf_y_};
}

}  // namespace ferrow::render::icons
