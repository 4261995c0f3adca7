#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "ferrow/gfx/types.hpp"
#include "ferrow/shared/equipment_slot.hpp"
#include "ferrow/shared/item_kind.hpp"
#include "ferrow/shared/proto/item_records.hpp"
#include "ferrow/ui/contexts.hpp"

// The character's equipment beside the grids: the armour slot, two weapon
// slots and six quick slots, their layout and drawing, and the slot an item
// goes to when it is quick-equipped.
namespace ferrow::ui {

inline constexpr std::size_t kEquipmentSlotCount = 9;
// The height and width of the whole slot block.
inline constexpr float kEquipmentBlockHeight = 262.0f;
inline constexpr float kEquipmentBlockWidth = 212.0f;

struct SlotRect {
  EquipmentSlot slot = EquipmentSlot::weapon_primary();
  gfx::Rect rect{};
  friend constexpr bool operator==(const SlotRect&, const SlotRect&) = default;
};

// The nine slots in drawing order (primary, secondary, armour, quick 0-5),
// laid out from the origin (x, y).
[[nodiscard]] std::array<SlotRect, kEquipmentSlotCount> equipment_slot_rects(float x, float y);

// Draws the nine slots with their items, counts, empty labels and hot-key
// digits, each noted as a control; `target` (where a dragged item would go) is
// marked over `hovered`. Returns the block height.
float draw_equipment_slots(const DrawContext& ctx, const proto::EquippedItems& equipment,
                           const proto::QuickSlotItems& quick, std::optional<EquipmentSlot> hovered,
                           std::optional<EquipmentSlot> target, float x, float y);

// The slot a quick-equip means for an item of `kind`, taken or not: quick
// slot 0 (key 3) for throwables, quick slot 1 (key 4) for medical items, the
// primary weapon slot for weapons (the secondary when the primary is taken),
// the armour slot for armour; none for an item no slot takes that way.
[[nodiscard]] std::optional<EquipmentSlot> home_slot(const ItemKind& kind);

// The key that uses a slot, as its corner shows it ("1", "2", "3" to "8");
// none for the armour slot.
[[nodiscard]] std::optional<std::string_view> slot_key_label(const EquipmentSlot& slot);

// The slot a quick-equip sends an item of `kind` to; none when it has nowhere to go.
[[nodiscard]] std::optional<EquipmentSlot> auto_equip_slot(const ItemKind& kind, const proto::QuickSlotItems& quick,
                                                           const proto::EquippedItems& equipment);

}  // namespace ferrow::ui
