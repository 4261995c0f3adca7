#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "ferrow/gfx/texture.hpp"
#include "ferrow/renderer/icons/painter.hpp"
#include "ferrow/shared/item_kind.hpp"

// The item icon sheet: one RGBA atlas that holds a picture for every item kind, painted once at
// start-up and read by every inventory grid, dragged item, equipment slot, reward list and the
// HUD. This header holds the sheet record and its lookups; `build_item_icon_sheet` paints it.
namespace ferrow::render::icons {

// One inventory grid cell is this many sheet pixels on each side.
inline constexpr std::uint32_t kIconCellPixels = 64;

// The category a cell was painted under; it picks the fallback picture's colours.
enum class IconCategory : std::uint8_t {
  Weapon = 0,
  Armor = 1,
  Ammo = 2,
  Medical = 3,
  Throwable = 4,
  Material = 5,
  Salvage = 6,
  Mod = 7,
  Document = 8,
  Other = 9,
};

inline constexpr std::size_t kIconCategoryCount = 10;

struct IconCategoryColors {
  Rgba frame = 0;
  Rgba fill = 0;
};

// Frame and fill colour of each category, indexed by its value.
inline constexpr std::array<IconCategoryColors, kIconCategoryCount> kIconCategoryColors = {{
    {0xff2e2e2e, 0xff8a8a8a},  // Weapon
    {0xff352d25, 0xffa08870},  // Armor
    {0xff0d2a45, 0xff2880d0},  // Ammo
    {0xff505050, 0xfff0f0f0},  // Medical
    {0xff172823, 0xff457a6b},  // Throwable
    {0xff103042, 0xff3090c8},  // Material
    {0xff101d35, 0xff3058a0},  // Salvage
    {0xff3a2530, 0xffb07090},  // Mod
    {0xff103846, 0xff30a8d4},  // Document
    {0xff2a2a2a, 0xff808080},  // Other
}};

[[nodiscard]] constexpr const IconCategoryColors& icon_category_colors(IconCategory category) {
  return kIconCategoryColors[static_cast<std::size_t>(category)];
}

// The pictures shared by several kinds.
enum class GenericIcon : std::uint8_t {
  WeaponBlueprint = 0,
  ArmorBlueprint = 1,
  SupplyBlueprint = 2,
  SpecialBlueprint = 3,
  EncryptedLocationData = 4,
  MapKey = 5,
};

inline constexpr std::size_t kGenericIconCount = 6;

// The three translucent 64x64 cells laid over an item whose condition is low.
enum class WearOverlay : std::uint8_t { Scratched = 0, Dented = 1, Cracked = 2 };

inline constexpr std::size_t kWearOverlayCount = 3;

// Where an icon lies on the sheet, in pixels; w and h are whole grid cells (multiples of 64).
struct IconRect {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  std::uint16_t w = 0;
  std::uint16_t h = 0;
  IconCategory category = IconCategory::Other;

  friend constexpr bool operator==(const IconRect&, const IconRect&) = default;
};

struct IconOrigin {
  std::uint16_t x = 0;
  std::uint16_t y = 0;

  friend constexpr bool operator==(const IconOrigin&, const IconOrigin&) = default;
};

// A fixed-size map from a small key (its value is the slot) to an icon rectangle.
template <class Key, std::size_t N>
class IconRectTable {
 public:
  // Adds the entry, replacing any earlier one of the same key; a key past the table is ignored.
  void insert(Key key, const IconRect& rect) {
    const auto slot = static_cast<std::size_t>(key);
    if (slot >= N) return;
    if (!slots_[slot].has_value()) ++count_;
    slots_[slot] = rect;
  }
  [[nodiscard]] std::optional<IconRect> find(Key key) const {
    const auto slot = static_cast<std::size_t>(key);
    if (slot >= N) return std::nullopt;
    return slots_[slot];
  }
  [[nodiscard]] std::size_t size() const { return count_; }
  [[nodiscard]] bool empty() const { return count_ == 0; }

 private:
  std::array<std::optional<IconRect>, N> slots_{};
  std::size_t count_ = 0;
};

// Cells of the kinds that have one of their own, keyed by the kind's tag (payloads play no part).
using KindRectTable = IconRectTable<ItemKindTag, kItemKindCount>;
using GenericRectTable = IconRectTable<GenericIcon, kGenericIconCount>;

// The atlas. Built once by `build_item_icon_sheet` and never changed afterwards, except for its
// texture: a slot that the first draw needing an icon fills once (see icon_texture.hpp).
struct ItemIconSheet {
  // RGBA8, `width` pixels a row, rows top to bottom; width * height * 4 bytes.
  std::vector<std::uint8_t> pixels;
  KindRectTable kind_rects;
  GenericRectTable generic_rects;
  // The drawing layer's texture of `pixels`; absent until the first `icon_texture` call.
  mutable std::optional<gfx::Texture> texture;
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  // Top-left corners of the three wear overlay cells, in WearOverlay order.
  std::array<IconOrigin, kWearOverlayCount> wear_overlays{};
};

// The base kind whose picture a Mk2 kind shows, or none for a kind that is not a Mk2 kind.
[[nodiscard]] std::optional<ItemKindTag> mk2_base_kind(ItemKindTag kind);

// The generic picture of a blueprint kind, or none for a kind that is not a blueprint.
[[nodiscard]] std::optional<GenericIcon> blueprint_generic_icon(ItemKindTag kind);

// The rectangle to draw for a kind, or none when the sheet holds no picture for it.
// Mk2 kinds show their base kind; blueprints, EncryptedLocationData and MapKey show their
// generic picture whatever their payload. Allocates nothing.
[[nodiscard]] std::optional<IconRect> item_icon_rect(const ItemIconSheet& sheet, const ItemKind& kind);

// The overlay for an item in the given condition (a percentage, 100 for new): Cracked below 20,
// Dented below 40, Scratched below 60, none from 60 up.
[[nodiscard]] std::optional<WearOverlay> wear_overlay_for_condition(float condition_percent);

}  // namespace ferrow::render::icons
