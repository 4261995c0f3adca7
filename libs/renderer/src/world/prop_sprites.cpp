#include "ferrow/renderer/world/prop_sprites.hpp"

#include <array>
#include <cstddef>

#include "ferrow/renderer/world_sheet/cells.hpp"

namespace ferrow::render {
namespace {

// The catalogue's three picture forms: base, facing 1, facings 2 and 3.
constexpr std::size_t kForms = 3;
constexpr std::uint8_t kTurnedVariant = 2;
using PropTable = std::array<std::array<PropSprite, kForms>, kPropKindCount>;

PropSprite sprite_of(PropKind kind, std::uint8_t variant) {
  const world_sheet::SheetCell cell = world_sheet::prop_cell(kind, variant);
  PropSprite sprite{std::nullopt, cell.w, cell.h, cell.x, cell.y};
  // A variant without a picture of its own falls back to the base, which for an
  // animated kind is the first frame of its strip.
  if (const world_sheet::AnimatedStrip* strip = world_sheet::animated_strip_of(kind);
      strip != nullptr && cell == strip->frame(0)) {
    sprite.animation = strip->sprite;
  }
  return sprite;
}

// Built once from the catalogue, so each lookup is an index instead of a scan.
const PropTable& prop_table() {
  static const PropTable table = [] {
    PropTable t{};
    for (std::size_t k = 0; k < kPropKindCount; ++k) {
      const auto kind = PropKind{static_cast<std::uint8_t>(k)};
      for (std::size_t form = 0; form < kForms; ++form)
        t[k][form] = sprite_of(kind, static_cast<std::uint8_t>(form));
    }
    return t;
  }();
  return table;
}

std::size_t form_of(std::uint8_t facing) {
  if (facing == 0) return 0;
  if (facing == kTurnedVariant || facing == kTurnedVariant + 1) return kTurnedVariant;
  return 1;
}

}  // namespace

PropSprite prop_sprite(PropKind kind) {
  return prop_sprite_variant(kind, 0);
}

PropSprite prop_sprite_variant(PropKind kind, std::uint8_t facing) {
  const auto index = static_cast<std::size_t>(kind);
  if (index >= kPropKindCount) return {};
  return prop_table()[index][form_of(facing)];
}

}  // namespace ferrow::render
