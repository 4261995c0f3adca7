#include "ferrow/gfx/window_placement.hpp"

#include <algorithm>

namespace ferrow::gfx {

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
  out.x = static_cast<std::int32_t>(area->x + std::max(frame.left, 0) + (room_w - out.width) / 2);
  out.y = static_cast<std::int32_t>(area->y + std::max(frame.top, 0) + (room_h - out.height) / 2);
  return out;
}

}  // namespace ferrow::gfx
