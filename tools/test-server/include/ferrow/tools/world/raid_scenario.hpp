#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/tools/join_scenario.hpp"

// The raid scenario's own server (the raid alone, without the world) as the
// loopback world's raid plays it for a new player: the desk of the raid
// serves the player's things, so that the inventory, the mission tracker
// and the item moves answer as there, and the raid's containers are offered
// as the focus within reach, open into their panes and are looted by the
// world's own rules.
namespace ferrow::tools::world {

// The host of one client of the raid scenario: a new player `player_id` in
// the raid instance `instance_id`, whose `containers` are stocked afresh.
[[nodiscard]] std::unique_ptr<ScenarioHost> raid_scenario_host(
    std::uint64_t player_id, std::uint64_t instance_id, std::span<const proto::ContainerRecord> containers);

}  // namespace ferrow::tools::world
