#pragma once

// Shapes shared by the fence and motorcycle pictures and their variants.

#include <cmath>
#include <cstdint>

#include "ferrow/renderer/world_sheet/canvas.hpp"
#include "ferrow/shared/saturating.hpp"

namespace ferrow::render::world_sheet {

// Fence mesh: two families of diagonal lines, two pixels wide and eight
// apart, over the inclusive rectangle (x0, y0) - (x1, y1).
inline bool on_fence_mesh(std::uint32_t x, std::uint32_t y) {
  constexpr std::uint32_t kPhaseBits = 6;
  return ((x + y) & kPhaseBits) == 0 || ((x - y) & kPhaseBits) == 0;
}

inline void paint_fence_mesh(SheetCanvas cell, std::uint32_t x0, std::uint32_t y0, std::uint32_t x1,
                             std::uint32_t y1, Colour colour) {
  for (std::uint32_t y = y0; y <= y1; ++y) {
    for (std::uint32_t x = x0; x <= x1; ++x) {
      if (on_fence_mesh(x, y)) cell.put_pixel(x, y, colour);
    }
  }
}

struct WheelColours {
  Colour tyre, rim, hub;
};

// A wheel tested over every pixel of a w x h cell: d, the truncated
// single-precision distance from the centre, 11-14 is tyre and 9-10 rim; then
// a 4x4 hub.
inline void paint_wheel(SheetCanvas cell, std::uint32_t w, std::uint32_t h, std::uint32_t cx,
                        std::uint32_t cy, const WheelColours& colours) {
  constexpr int kTyreInner = 11;
  constexpr int kTyreOuter = 14;
  constexpr int kRimInner = 9;
  constexpr std::uint32_t kHubHalf = 2;
  constexpr std::uint32_t kHubSize = 4;
  for (std::uint32_t y = 0; y < h; ++y) {
    for (std::uint32_t x = 0; x < w; ++x) {
      const int dx = static_cast<int>(x) - static_cast<int>(cx);
      const int dy = static_cast<int>(y) - static_cast<int>(cy);
      const int d = saturating_cast<int>(std::sqrt(static_cast<float>(dx * dx + dy * dy)));
      if (d >= kTyreInner && d <= kTyreOuter) {
        cell.put_pixel(x, y, colours.tyre);
      } else if (d >= kRimInner && d < kTyreInner) {
        cell.put_pixel(x, y, colours.rim);
      }
    }
  }
  cell.fill_rect(cx - kHubHalf, cy - kHubHalf, kHubSize, kHubSize, colours.hub);
}

}  // namespace ferrow::render::world_sheet
