#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/gfx/font.hpp"
#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/item_state.hpp"
#include "ferrow/shared/proto/item_records.hpp"
#include "ferrow/ui/contexts.hpp"

// How every item view names items and explains them: display and graded
// names, loadout tag lines, the stat blocks, and the item and slot tooltips.
namespace ferrow::ui {

inline constexpr float kTooltipWidth = 280.0f;
inline constexpr float kTooltipTextWidth = 252.0f;
inline constexpr std::string_view kUnknownItemName = "Unknown Item";

// "Expedition Key" for map keys, "Encrypted Data: <map>" for location data, the
// definition's name otherwise, and "Unknown Item" for a kind without one.
[[nodiscard]] std::string item_display_name(const ItemKind& kind);

// What an item is, in the one text every view explains it with: the
// catalogue's flavour text, or its one-line description for a kind without
// one; empty for a kind without a definition.
[[nodiscard]] std::string_view item_description(const ItemKind& kind);

// The type of a round as the player reads it, "Kinetic" or "Sabot", for the
// ammunition kinds 0-5; none for any other kind.
[[nodiscard]] std::optional<std::string_view> ammo_type_name(const ItemKind& kind);

// The display name behind the grade word ("Refurbished Viper"); the bare name
// without a grade.
[[nodiscard]] std::string graded_item_name(const GridItem& item);

// "<class> • <fire modes>" with the scope words, for weapons with stats.
[[nodiscard]] std::optional<std::string> weapon_tag_line(const ItemKind& kind);
// "<weight class> • <descriptor>" for armour kinds 73-84.
[[nodiscard]] std::optional<std::string> armor_tag_line(const ItemKind& kind);

// The tooltip's corner for a box of `height` at the pointer, kept on a screen
// of `screen` logical pixels.
[[nodiscard]] gfx::Point clamp_tooltip_position(float pointer_x, float pointer_y, float height, gfx::Point screen);

// "<label>: +N%" for a multiplier m, N = (m - 1) x 100 rounded half away from
// zero (NaN reads as 0); returns the y of the next line.
float draw_percent_line(gfx::Canvas& canvas, const gfx::Font& font, std::string_view label, float multiplier,
                        float x, float y, float wrap_width);

// The armour and weapon stat blocks of a kind in a state (its mods and
// condition). Each height function returns exactly what its draw advances.
float draw_armor_stat_lines(gfx::Canvas& canvas, const gfx::Font& font, const ItemKind& kind,
                            const ItemState& state, float x, float y, float wrap_width = kTooltipTextWidth);
[[nodiscard]] float armor_stat_lines_height(const gfx::Font& font, const ItemKind& kind, const ItemState& state,
                                            float wrap_width = kTooltipTextWidth);
float draw_weapon_stat_lines(gfx::Canvas& canvas, const gfx::Font& font, const ItemKind& kind,
                             const ItemState& state, float x, float y, float wrap_width = kTooltipTextWidth);
[[nodiscard]] float weapon_stat_lines_height(const gfx::Font& font, const ItemKind& kind, const ItemState& state,
                                             float wrap_width = kTooltipTextWidth);

// The tooltip of the item covering (col, row) of `grid`, at the pointer;
// nothing when no item covers it.
void draw_item_tooltip(const DrawContext& ctx, const InventoryGrid& grid, std::uint8_t col, std::uint8_t row,
                       float pointer_x, float pointer_y);

// The tooltip of an equipment or quick slot; nothing for a slot in neither map.
void draw_slot_tooltip(const DrawContext& ctx, const proto::EquippedItems& equipment,
                       const proto::QuickSlotItems& quick, const EquipmentSlot& slot, float pointer_x,
                       float pointer_y);

}  // namespace ferrow::ui
