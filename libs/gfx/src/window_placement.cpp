#include "ferrow/gfx/window_placement.hpp"

#include <algorithm>
#include <limits>

namespace ferrow::gfx {
namespace {

// A corner summed in 64 bits, held within what a window's position can say.
// Every part of the sum is at least the area's start, so the corner never lies
// before the display; an area whose end lies past the coordinates' range has
// its window at the range's end.
std::int32_t corner(std::int32_t area_start, std::int32_t frame_side, std::int64_t room, std::uint32_t side) {
  const std::int64_t at = std::int64_t{area_start} + std::max(frame_side, 0) + (room - std::int64_t{side}) / 2;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(at, area_start, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

WindowPlacement place_window(std::uint32_t width, std::uint32_t height, const std::optional<DisplayArea>& area,
                             FrameExtents frame) {
  WindowPlacement out{std::max<std::uint32_t>(width, 1), std::max<std::uint32_t>(height, 1), std::nullopt,
                      std::nullopt};
  if (!area) return out;
  // In 64 bits: a hostile frame or area cannot overflow the sums.
  const std::int64_t frame_w = std::int64_t{std::max(frame.left, 0)} + std::max(frame.right, 0);
  const std::int64_t frame_h = std::int64_t{std::max(frame.top, 0)} + std::max(frame.bottom, 0);
  const std::int64_t room_w = std::int64_t{area->w} - frame_w;
  const std::int64_t room_h = std::int64_t{area->h} - frame_h;
  if (room_w < 1 || room_h < 1) return out;
  out.width = static_cast<std::uint32_t>(std::min<std::int64_t>(out.width, room_w));
  out.height = static_cast<std::uint32_t>(std::min<std::int64_t>(out.height, room_h));
  out.x = corner(area->x, frame.left, room_w, out.width);
  out.y = corner(area->y, frame.top, room_h, out.height);
  return out;
}

}  // namespace ferrow::gfx
