#pragma once

// Every prop kind at every facing on one grid: five kinds per row, each kind's four
// facings side by side, each picture scaled down to fit its square slot. Drawn by
// ferrow-world-view --props all and checked by the prop tests.

#include <algorithm>
#include <cstdint>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/prop_sprites.hpp"

namespace ferrow::render::prop_grid {

inline constexpr std::uint32_t kGridFacings = 4;  // facings from 4 up show facing 1
inline constexpr std::uint32_t kGridKindsPerRow = 5;
inline constexpr std::uint32_t kGridColumns = kGridKindsPerRow * kGridFacings;
inline constexpr std::uint32_t kGridRows = (kPropKindCount + kGridKindsPerRow - 1) / kGridKindsPerRow;

// The slot of a kind at a facing, for slots of `side` pixels.
inline gfx::Rect grid_slot(std::uint32_t kind, std::uint32_t facing, float side) {
  const std::uint32_t column = (kind % kGridKindsPerRow) * kGridFacings + facing;
  const std::uint32_t row = kind / kGridKindsPerRow;
  return {static_cast<float>(column) * side, static_cast<float>(row) * side, side, side};
}

// Where the picture lands inside its slot: centred, at most its own size.
inline gfx::Rect grid_picture(const PropSprite& sprite, const gfx::Rect& slot) {
  const float largest = static_cast<float>(std::max(sprite.w, sprite.h));
  const float scale = largest > slot.w ? slot.w / largest : 1.0f;
  const float w = static_cast<float>(sprite.w) * scale;
  const float h = static_cast<float>(sprite.h) * scale;
  return {slot.x + (slot.w - w) / 2.0f, slot.y + (slot.h - h) / 2.0f, w, h};
}

inline void draw_prop_grid(gfx::Canvas& canvas, const gfx::Texture& painted, float side) {
  for (std::uint32_t k = 0; k < kPropKindCount; ++k) {
    for (std::uint32_t facing = 0; facing < kGridFacings; ++facing) {
      const PropSprite sprite =
          prop_sprite_variant(PropKind{static_cast<std::uint8_t>(k)}, static_cast<std::uint8_t>(facing));
      const gfx::Rect slot = grid_slot(k, facing, side);
      const gfx::Rect source{static_cast<float>(sprite.x), static_cast<float>(sprite.y),
                             static_cast<float>(sprite.w), static_cast<float>(sprite.h)};
      canvas.draw_texture(painted, grid_picture(sprite, slot), gfx::TextureDraw{.source = source});
    }
  }
}

}  // namespace ferrow::render::prop_grid
