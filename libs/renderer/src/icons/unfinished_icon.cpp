#include "icons/unfinished_icon.hpp"

#include <algorithm>
#include <array>

#include "ferrow/renderer/icons/inline_icons.hpp"

namespace ferrow::render::icons {
namespace {

constexpr std::uint32_t kMarkMargin = 8;
constexpr std::uint16_t kMarkBlock = 4;

}  // namespace

void paint_unfinished_icon(PixelSpan pixels, std::uint64_t stride, std::uint64_t cell_x, std::uint64_t cell_y,
                           std::uint32_t w, std::uint32_t h, IconCategory category) {
  paint_fallback_icon(pixels, stride, cell_x, cell_y, w, h, category);
  // Only the small fixed cells of the painters wait for a picture; larger cells get no mark.
  constexpr std::uint32_t kLargestMarkedSide = 1024;
  const std::uint32_t side = std::min(w, h);
  if (side > kLargestMarkedSide || std::max(w, h) > kLargestMarkedSide) return;
  if (side <= 2 * kMarkMargin + kMarkBlock) return;
  // Both diagonals of the centred square, in blocks stepping one block a row.
  const std::uint32_t span = side - 2 * kMarkMargin - kMarkBlock;
  const std::uint32_t left = (w - side) / 2 + kMarkMargin;
  const std::uint32_t top = (h - side) / 2 + kMarkMargin;
  const Rgba mark = icon_category_colors(category).frame;
  for (std::uint32_t d = 0; d <= span; d += kMarkBlock) {
    const auto blocks = std::to_array<IconFill>({
        {static_cast<std::uint16_t>(left + d), static_cast<std::uint16_t>(top + d), kMarkBlock, kMarkBlock,
         mark},
        {static_cast<std::uint16_t>(left + span - d), static_cast<std::uint16_t>(top + d), kMarkBlock,
         kMarkBlock, mark},
    });
    paint_fills(pixels, stride, cell_x, cell_y, blocks);
  }
}

}  // namespace ferrow::render::icons
