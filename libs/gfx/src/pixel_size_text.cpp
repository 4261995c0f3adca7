/*
 * Reads a size written as width, a lower-case x and height, such as 800x600, and gives nothing
 * when a side is bad or anything is left over.
 */
#include "ferrow/gfx/pixel_size_text.hpp"

#include <charconv>
#include <cstdint>

namespace ferrow::gfx {
namespace {

// Reads one side from the front of `text`, leaving the rest in it.
std::optional<std::uint32_t> take_side(std::string_view& text) {
  std::uint32_t side = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), side);
  // For an unsigned value from_chars takes no sign or leading space and reports overflow as an
  // error, so "+8", " 8" and "99999999999" fail here.
  if (error != std::errc() || end == text.data() || side == 0 || side > kMaxTextSizeSide) return std::nullopt;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return side;
}

}  // namespace

std::optional<PixelSize> parse_pixel_size(std::string_view text) {
  const std::optional<std::uint32_t> width = take_side(text);
  if (!width || text.empty() || text.front() != 'x') return std::nullopt;
  text.remove_prefix(1);
  const std::optional<std::uint32_t> height = take_side(text);
  if (!height || !text.empty()) return std::nullopt;
  return PixelSize{*width, *height};
}

}  // namespace ferrow::gfx
