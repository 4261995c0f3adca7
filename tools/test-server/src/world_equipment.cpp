/*
 * Moves items between an inventory grid and a player's equipment slots, converting them between
 * the grid form and the slot form on the way. Grid items hold condition in points, while slot data
 * holds it as a fraction of the kind's maximum, so both directions pass through the two condition
 * helpers. Equipping either tops up a matching consumable stack or swaps the whole item in. A
 * successful change raises inventory_version once, and a refused one leaves it alone.
 */
#include <algorithm>

#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/tools/world/player_state.hpp"

#include "item_limits.hpp"

namespace ferrow::tools::world {
namespace {

std::optional<float> as_fraction(const ItemKind& kind, std::optional<float> points) {
  const float max = max_condition_of(kind);
  // A kind without a positive maximum has no condition, which also keeps the division below away
  // from zero. With a maximum of 60, 30 points give 0.5, and 75 points give 1.25, clamped to 1.0.
  if (!points || max <= 0.0f) return std::nullopt;
  return std::clamp(*points / max, 0.0f, 1.0f);
}

std::optional<float> as_points(const ItemKind& kind, std::optional<float> fraction) {
  const float max = max_condition_of(kind);
  if (!fraction || max <= 0.0f) return std::nullopt;
  return *fraction * max;
}

// A stack equipped into a slot that holds its kind joins the slot's stack as
// far as the kind's stack size has room; the rest stays where it lay.
bool top_up_slot(PlayerState& state, InventoryGrid& from, GridItem& stack, ConsumableSlotData& held) {
  const ItemDef* def = item_def(stack.kind);
  const std::uint32_t size = def != nullptr ? std::max<std::uint32_t>(def->max_stack, 1) : 1;
  // The comparison keeps the unsigned subtraction from wrapping when the slot already holds more
  // than a full stack. With size 5, 3 held and 4 incoming, room is 2, so the slot ends at 5 and 2
  // stay in the grid.
  const std::uint32_t room = held.count < size ? size - held.count : 0;
  const std::uint32_t joined = std::min(room, stack.count);
  if (joined == 0) return false;
  held.count += joined;
  stack.count -= joined;
  if (stack.count == 0) (void)from.remove_at(stack.x, stack.y);
  ++state.inventory_version;
  return true;
}

}  // namespace

bool slot_accepts(const EquipmentSlot& slot, const ItemKind& kind) {
  const ItemDef* def = item_def(kind);
  if (def == nullptr) return false;
  switch (slot.tag()) {
    case EquipmentSlot::Tag::WeaponPrimary:
    case EquipmentSlot::Tag::WeaponSecondary: return def->weapon != nullptr;
    case EquipmentSlot::Tag::Armor: return def->armor != nullptr;
    case EquipmentSlot::Tag::Quick:
      // Quick slots are numbered from zero, so indices 0 to 5 pass.
      return slot.quick_index() < 6 &&
             (def->use_class == UseClass::Medical || def->use_class == UseClass::Throwable);
  }
  return false;
}

// The item's state variant picks the slot form, not the target slot. Anything without weapon or
// armor state becomes consumable data, which carries just kind and count.
SlotData slot_data_of(const GridItem& item) {
  if (const auto* weapon = std::get_if<WeaponState>(&item.state)) {
    WeaponData data;
    data.item_kind = item.kind;
    data.ammo_in_clip = weapon->ammo_clip;
    data.loaded_ammo = weapon->loaded_ammo_type;
    data.condition = as_fraction(item.kind, weapon->condition);
    data.mods = weapon->mods;
    return data;
  }
  if (const auto* armor = std::get_if<ArmorItemState>(&item.state)) {
    ArmorSlotData data;
    data.item_kind = item.kind;
    data.condition = as_fraction(item.kind, armor->condition);
    data.mods = armor->mods;
    return data;
  }
  ConsumableSlotData data;
  data.item_kind = item.kind;
  data.count = item.count;
  return data;
}

GridItem grid_item_of(const SlotData& data) {
  GridItem item;
  if (const auto* weapon = std::get_if<WeaponData>(&data)) {
    WeaponState state;
    state.ammo_clip = weapon->ammo_in_clip;
    state.loaded_ammo_type = weapon->loaded_ammo;
    state.condition = as_points(weapon->item_kind, weapon->condition);
    state.mods = weapon->mods;
    item.kind = weapon->item_kind;
    item.state = state;
  } else if (const auto* armor = std::get_if<ArmorSlotData>(&data)) {
    ArmorItemState state;
    state.condition = as_points(armor->item_kind, armor->condition);
    state.mods = armor->mods;
    item.kind = armor->item_kind;
    item.state = state;
  } else {
    const auto& consumable = std::get<ConsumableSlotData>(data);
    item.kind = consumable.item_kind;
    // A stored count of zero still comes back as one item.
    item.count = std::max<std::uint32_t>(consumable.count, 1);
  }
  return item;
}

bool equip_from(PlayerState& state, InventoryGrid& from, GridCell cell, const EquipmentSlot& slot) {
  GridItem* covering = item_covering(from, cell.x, cell.y);
  if (covering == nullptr || !slot_accepts(slot, covering->kind)) return false;
  // This comes before the swap, so a full slot of the same kind refuses the equip instead of
  // exchanging stacks.
  if (slot_holds_stack_of(state, slot, covering->kind)) {
    return top_up_slot(state, from, *covering, std::get<ConsumableSlotData>(state.equipment.at(slot)));
  }
  const bool from_backpack = &from == &state.backpack;
  // Work goes on in copies, so a failure further down leaves the player and the grid untouched. It
  // also keeps covering valid, since it points into from.
  InventoryGrid source = from;
  std::optional<GridItem> taken = source.remove_at(covering->x, covering->y);
  if (!taken) return false;
  // A swap within the backpack places the slot's item where the new one was
  // taken from; from a page it goes into the backpack as it is.
  InventoryGrid backpack = from_backpack ? source : state.backpack;
  if (const auto held = state.equipment.find(slot); held != state.equipment.end()) {
    if (!place_anywhere(backpack, grid_item_of(held->second))) return false;
  }
  state.equipment.insert_or_assign(slot, slot_data_of(*taken));
  if (!from_backpack) from = std::move(source);
  state.backpack = std::move(backpack);
  ++state.inventory_version;
  return true;
}

// Answers, without changing anything, whether equip_from would have to move the slot's current
// item out. It does not check that the backpack has room for that item.
bool equip_displaces(const PlayerState& state, const InventoryGrid& from, GridCell cell,
                     const EquipmentSlot& slot) {
  const GridItem* covering = from.item_at(cell.x, cell.y);
  if (covering == nullptr || !slot_accepts(slot, covering->kind)) return false;
  // A stack of the slot's own kind tops the slot up and moves nothing out.
  return state.equipment.contains(slot) && !slot_holds_stack_of(state, slot, covering->kind);
}

bool slot_holds_stack_of(const PlayerState& state, const EquipmentSlot& slot, const ItemKind& kind) {
  const auto held = state.equipment.find(slot);
  if (held == state.equipment.end()) return false;
  const auto* consumable = std::get_if<ConsumableSlotData>(&held->second);
  return consumable != nullptr && consumable->item_kind == kind;
}

bool unequip_to(PlayerState& state, const EquipmentSlot& slot, InventoryGrid& to) {
  const auto held = state.equipment.find(slot);
  if (held == state.equipment.end()) return false;
  // Placing comes before erasing, so an item the grid refuses stays equipped.
  if (!place_joining(to, grid_item_of(held->second))) return false;
  state.equipment.erase(held);
  ++state.inventory_version;
  return true;
}

bool move_equipped(PlayerState& state, const EquipmentSlot& from, const EquipmentSlot& to) {
  if (from == to) return false;
  const auto source = state.equipment.find(from);
  if (source == state.equipment.end()) return false;
  const ItemKind moving = grid_item_of(source->second).kind;
  if (!slot_accepts(to, moving)) return false;
  const auto target = state.equipment.find(to);
  // A swap needs both slots to accept what they receive; an empty target needs just the first
  // check.
  if (target != state.equipment.end() && !slot_accepts(from, grid_item_of(target->second).kind)) return false;
  // Copied out first because the swap overwrites the source entry and the move erases it.
  SlotData carried = source->second;
  if (target != state.equipment.end()) {
    source->second = target->second;
    target->second = std::move(carried);
  } else {
    state.equipment.erase(source);
    state.equipment.insert_or_assign(to, std::move(carried));
  }
  ++state.inventory_version;
  return true;
}

// Looks at the primary slot alone; a weapon in the secondary slot does not count.
std::optional<ItemKind> equipped_weapon(const PlayerState& state) {
  const auto held = state.equipment.find(EquipmentSlot::weapon_primary());
  if (held == state.equipment.end()) return std::nullopt;
  if (const auto* weapon = std::get_if<WeaponData>(&held->second)) return weapon->item_kind;
  return std::nullopt;
}

}  // namespace ferrow::tools::world
