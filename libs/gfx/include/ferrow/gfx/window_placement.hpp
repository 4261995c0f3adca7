#pragma once

#include <cstdint>
#include <optional>

// Where a window opens: within the part of the display that windows may take.
namespace ferrow::gfx {

// A display's usable area (the desktop without its panels and docks), in the
// window system's pixels.
struct DisplayArea {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;

  friend constexpr bool operator==(const DisplayArea&, const DisplayArea&) = default;
};

// The frame the window manager puts around a window (its title bar, borders).
struct FrameExtents {
  std::int32_t top = 0;
  std::int32_t left = 0;
  std::int32_t bottom = 0;
  std::int32_t right = 0;

  friend constexpr bool operator==(const FrameExtents&, const FrameExtents&) = default;
};

struct WindowPlacement {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // The window's top-left corner (inside its frame); none: where the window
  // system centres it.
  std::optional<std::int32_t> x;
  std::optional<std::int32_t> y;

  friend constexpr bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

// A window of `width` x `height` on a display whose usable area is `area`,
// framed by `frame`: each side shrunk, when it must, so that the window with
// its frame fits the area, and the framed window centred in it. Without an
// area, or with one too small to hold a frame and a pixel, the window keeps
// its size and the window system places it. A side is never 0.
[[nodiscard]] WindowPlacement place_window(std::uint32_t width, std::uint32_t height,
                                           const std::optional<DisplayArea>& area, FrameExtents frame = {});

}  // namespace ferrow::gfx
