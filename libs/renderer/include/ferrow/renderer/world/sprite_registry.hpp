#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/gfx/types.hpp"

namespace ferrow::render {

// Names one world picture cut from a sprite texture.
using SpriteId = std::uint32_t;

// One of the eight sprite textures, in texture order.
enum class SheetSlot : std::uint8_t {
  Walls = 0,
  Floors = 1,
  Overlays = 2,
  Characters = 3,
  Particles = 4,
  Props = 5,
  Painted = 6,
  Markers = 7,
};
inline constexpr std::size_t kSheetSlotCount = 8;

// The size in pixels of each sheet, by slot.
[[nodiscard]] constexpr gfx::PixelSize sheet_size(SheetSlot slot) {
  constexpr gfx::PixelSize kSizes[kSheetSlotCount] = {{1024, 768}, {1024, 896}, {1024, 192}, {448, 2112},
                                                       {256, 16},   {1024, 448}, {2048, 1600}, {448, 64}};
  return kSizes[static_cast<std::size_t>(slot) % kSheetSlotCount];
}

// One static picture: where it lies on its texture and how it is coloured.
struct SpriteEntry {
  std::optional<gfx::Color> minimap_color;  // present for map cells only
  std::uint32_t x = 0;
  std::uint32_t y = 0;
  std::uint32_t w = 0;
  std::uint32_t h = 0;
  gfx::Color tint = gfx::kWhite;  // multiplies the (white and grey) art
  SheetSlot sheet = SheetSlot::Walls;

  friend bool operator==(const SpriteEntry&, const SpriteEntry&) = default;
};

// One looping animation on the painted sheet.
struct AnimatedSprite {
  std::vector<SpriteEntry> frames;
  std::uint32_t frame_ms = 0;
};

// Every id in use is below this.
inline constexpr SpriteId kSpriteIdLimit = 712;

// The fixed map from sprite ids to texture cells. Ids are small, so both maps are dense
// arrays indexed by id; a lookup is one bounds check.
class SpriteRegistry {
 public:
  // The static picture of `id`, or none.
  [[nodiscard]] const SpriteEntry* get(SpriteId id) const;
  // The animation of `id`, or none.
  [[nodiscard]] const AnimatedSprite* get_animated(SpriteId id) const;

  [[nodiscard]] std::size_t static_count() const;
  [[nodiscard]] std::size_t animated_count() const;

  // Stores (or replaces) an entry; ids at or past kSpriteIdLimit are ignored.
  void put(SpriteId id, const SpriteEntry& entry);
  void put_animated(SpriteId id, AnimatedSprite sprite);

 private:
  std::vector<std::optional<SpriteEntry>> static_ = std::vector<std::optional<SpriteEntry>>(kSpriteIdLimit);
  std::vector<std::optional<AnimatedSprite>> animated_ =
      std::vector<std::optional<AnimatedSprite>>(kSpriteIdLimit);
};

// A registry filled with the fixed table; the same content on every call.
[[nodiscard]] SpriteRegistry build_sprite_registry();

}  // namespace ferrow::render
