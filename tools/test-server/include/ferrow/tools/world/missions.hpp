#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ferrow/shared/proto/client_message.hpp"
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

// Notes the mission a client's settings pair tracks. A pair that names none
// leaves the choice as it was: a client's pair starts without one on every
// new link, and the terminal offers no way to stop tracking.
void note_tracked_mission(PlayerState& state, const proto::client_msg::UpdateSettings& settings);

// What a player who joins an instance is told of the missions under way, as
// a game server keeps them across instances: one update for each, the
// tracked mission first (the tracker follows the first mission while the
// client's pair names none), the others in the order they were accepted.
[[nodiscard]] Outbox missions_on_join(const PlayerState& state);

// The mission tracker's requests where no operations terminal stands (a
// raid, another player's hideout): its menu of the player's own missions,
// and abandoning one. False, and nothing sent, for any other request.
bool answer_tracker_request(PlayerState& state, const proto::ClientMessage& message, Outbox& out);

}  // namespace ferrow::tools::world
