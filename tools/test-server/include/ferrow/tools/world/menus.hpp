#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/player_snapshot.hpp"
#include "ferrow/tools/world/player_state.hpp"

// The station menus of the loopback world, built from a player's state and
// the item catalogue: what the crafting bench's four tabs, the recycler, the
// storage, the inventory, the drop pod, the cargo pad and the vault terminal
// show.
namespace ferrow::tools::world {

[[nodiscard]] proto::EquippedItems equipped_items(const PlayerState& state);
[[nodiscard]] proto::QuickSlotItems quick_slot_items(const PlayerState& state);
// The same quick slots as the player record carries them, slot by slot.
[[nodiscard]] proto::QuickSlots quick_slot_summaries(const PlayerState& state);

// The player's own inventory beside the ground where the player stands: the
// GROUND pane's one page, so that what was dropped can be picked up again.
[[nodiscard]] proto::menu_state::Container inventory_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::Container storage_menu(const PlayerState& state, std::uint8_t page);

// The bench's tabs.
[[nodiscard]] proto::menu_state::Fabrication fabrication_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::BlueprintScan blueprint_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::Repair repair_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::Modify modify_menu(const PlayerState& state);

[[nodiscard]] proto::menu_state::Recycler recycler_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::DropPod drop_pod_menu(const PlayerState& state);
[[nodiscard]] proto::menu_state::CargoPad cargo_menu(const PlayerState& state, std::uint64_t pad);

// Whether the player may use recipe `id`: it needs no blueprint, or its
// blueprint was scanned.
[[nodiscard]] bool recipe_unlocked(const PlayerState& state, const CraftingRecipe& recipe);

// What repairing an item of `kind` from `condition` (a fraction) costs; empty
// when it needs no repair.
[[nodiscard]] std::vector<ItemCount> repair_cost(const ItemKind& kind, float condition);

// The condition of a grid item or a worn item as a fraction, when it has one.
[[nodiscard]] std::optional<float> condition_fraction(const GridItem& item);

// The map the drop pod offers and its regions.
inline constexpr MapTemplate kRaidMap = MapTemplate::AbandonedSettlement;
inline constexpr std::uint64_t kNorthYardRegion = 11;
inline constexpr std::uint64_t kDepotRegion = 12;

// The name the drop-zone picker shows for `region` of `map` (0: the map's
// default zone); none for a zone the drop pod does not offer.
[[nodiscard]] std::optional<std::string> drop_zone_label(MapTemplate map, std::uint64_t region);

}  // namespace ferrow::tools::world
