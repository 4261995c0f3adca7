#pragma once

#include <vector>

#include "ferrow/shared/inventory_grid.hpp"
#include "ferrow/tools/world/player_state.hpp"

// What a player takes into a raid and brings home. "Standard Issue" is a
// fresh kit and leaves the hideout as it is; the player's own gear (the
// backpack and what is worn) leaves the hideout for the raid and is at stake.
namespace ferrow::tools::world {

// What the player carries in the raid; the owner's gear goes along unless
// `starter_loadout`.
[[nodiscard]] PlayerState carry_into_raid(PlayerState& owner, bool starter_loadout);

// Everything `carried` holds: the backpack's items, then the worn ones.
[[nodiscard]] std::vector<GridItem> everything_of(const PlayerState& carried);

// Extraction: the player's own gear comes back as it is now; a starter kit
// and what it gathered go into storage.
void bring_home(PlayerState& owner, const PlayerState& carried, bool starter_loadout);

}  // namespace ferrow::tools::world
