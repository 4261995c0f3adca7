#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/menu_state.hpp"
#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/player_state.hpp"

// The missions the loopback world's operations terminal offers: each has one
// step with one objective, met by something the player does at a station or
// in a raid, and a reward of items granted when it is turned in.
namespace ferrow::tools::world {

// What the player did that may advance a mission.
enum class Deed : std::uint8_t { Crafted, Salvaged, Extracted };

struct MissionPlan {
  proto::MissionId id = proto::MissionId::IntroAliveWithoutValue;
  std::string_view title;
  std::string_view description;
  std::string_view objective;
  Deed deed = Deed::Crafted;
  std::uint32_t target = 1;
  ItemKindTag reward = ItemKindTag::Scrap;
  std::uint32_t reward_count = 0;
  MapTemplate map = MapTemplate::Hideout;  // where the drop pod offers to go for it
};

[[nodiscard]] std::span<const MissionPlan> mission_plans();
[[nodiscard]] const MissionPlan* mission_plan(proto::MissionId id);

// The terminal's lists for this player.
[[nodiscard]] proto::menu_state::Missions missions_menu(const PlayerState& state);

using Outbox = std::vector<proto::ServerMessage>;

// Accepts, turns in or abandons; what the player is told goes to `out`.
// False when the request does not apply (unknown, already taken, not done).
bool accept_mission(PlayerState& state, proto::MissionId id, Outbox& out);
bool turn_in_mission(PlayerState& state, proto::MissionId id, Outbox& out);
bool abandon_mission(PlayerState& state, proto::MissionId id, Outbox& out);

// Advances every accepted mission that counts `deed` by `count`; a mission
// whose objective is met now tells the player so.
void record_deed(PlayerState& state, Deed deed, std::uint32_t count, Outbox& out);

// Whether the mission's objective is met.
[[nodiscard]] bool mission_done(const ActiveMission& mission);

}  // namespace ferrow::tools::world
