#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/renderer/world/sprite_registry.hpp"
#include "ferrow/shared/prop_kind.hpp"

namespace ferrow::render {

// Where a prop's picture lies on the painted sheet, for one facing.
struct PropSprite {
  // When present, the prop plays this animation of the registry and (x, y) is the
  // cell of its first frame.
  std::optional<SpriteId> animation;
  std::uint16_t w = 0;
  std::uint16_t h = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;

  friend bool operator==(const PropSprite&, const PropSprite&) = default;
};

// The base picture of a kind (facing 0).
[[nodiscard]] PropSprite prop_sprite(PropKind kind);

// The picture of a kind placed at `facing`: 0 the base; 1 and every facing from 4 up
// the facing-1 picture; 2 and 3 the turned picture (width and height exchanged). A
// kind without a picture of its own for that facing shows the base. An animated kind
// animates only where it shows the base picture. Read from the sheet's own catalogue,
// so the renderer always agrees with the painted sheet; kinds past the last one give
// an empty picture.
[[nodiscard]] PropSprite prop_sprite_variant(PropKind kind, std::uint8_t facing);

}  // namespace ferrow::render
