#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/player_state.hpp"

// What the world brings home (an extraction's kit and loot, the field pod
// that was not launched, a launched cargo pod) goes into storage; what finds
// no room there lies on the hideout's floor, which grows a row at a time to
// hold it, and the player is told how much and where.
namespace ferrow::tools::world {

// The most rows the hideout's floor grows to: a grid's height is one byte.
inline constexpr std::uint8_t kFloorMostRows = 255;

// Lays `item` on `floor`, onto the stacks of its kind with room first, the
// rest at the first free place, adding rows at the bottom until it fits;
// false, the floor unchanged, when it does not fit even at kFloorMostRows.
bool lay_on_floor(InventoryGrid& floor, const GridItem& item);

// Puts `item` into the owner's usable storage, else onto the hideout's
// floor: what did not go into storage.
HomeOverflow deliver_home(PlayerState& owner, const GridItem& item);

// What a notice says of what found no room in storage: how many items lie
// on the floor and where the player finds them (and how many were lost).
[[nodiscard]] std::string overflow_text(const HomeOverflow& overflow);

// The notice of what extractions brought home past a full storage, for the
// hideout the player comes to, and that forgotten; none when all of it went
// into storage.
[[nodiscard]] std::optional<proto::ServerMessage> unstored_notice(PlayerState& owner);

}  // namespace ferrow::tools::world
