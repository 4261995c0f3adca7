#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/shared/proto/server_message.hpp"
#include "ferrow/tools/world/player_state.hpp"

// A player who leaves a raid before extracting or dying (Log Out, Exit Game,
// a closed window) leaves behind what they carried there. The raid keeps
// what is at stake up to date; the player's next hideout tells them what
// became of the raid they left, once.
namespace ferrow::tools::world {

// The raid `instance_id` begins with `carried` on the player.
void begin_raid_at_stake(PlayerState& owner, std::uint64_t instance_id, const PlayerState& carried);
// What the player carries in the raid now.
void note_raid_carried(PlayerState& owner, std::uint64_t instance_id, const PlayerState& carried);
// Extraction or death ended the raid: nothing was left behind.
void end_raid_at_stake(PlayerState& owner, std::uint64_t instance_id);
// The raid's link closed before it ended: the player left it.
void leave_raid(PlayerState& owner, std::uint64_t instance_id);

// The notice of the raid the player left, for the hideout they come to, and
// that raid forgotten; none when they left none. A raid still at stake when
// the player is in a hideout was left too: its link has not closed yet.
[[nodiscard]] std::optional<proto::ServerMessage> left_raid_notice(PlayerState& owner);

}  // namespace ferrow::tools::world
