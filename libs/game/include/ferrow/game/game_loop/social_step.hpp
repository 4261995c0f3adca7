#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/social_notices.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/session/social_event.hpp"
#include "ferrow/session/toast_event.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/screen_factory.hpp"

// The tick's social steps: the social session's poll with the notices and
// client events it gives, the follow into the party leader's hideout and the
// party members' health notices.
namespace ferrow::game {

// While a social session is held: polls it, turns its events, chat messages
// and online-player list into notices and client events on the bus (ending a
// hideout follow when the party ends or its leader changes), notes whether
// the player is in a party and copies its lists into `state.social_snapshot`.
// When the social link has just come up, tells the server the player's
// presence again: a status sent while the link was still connecting or down
// never reached it.
void social_step(ClientState& state, session::PlatformServices& platform, session::SessionControl& session,
                 float dt);

// Tells the social server where the player is (`StatusUpdate`, no activity)
// and keeps it as `state.presence`; a send the session refuses is logged as a
// warning and the status waits for the link.
void send_presence(ClientState& state, proto::OnlineStatus status);

// The party leader to follow into the hideout: with a party of at least two
// that lists the player among its members and its leader as in the hideout,
// the leader's id. The player is `player_id` (the local player of the game
// server's snapshot), or without one as the social server signed them in;
// a party that names neither is not the player's to follow.
[[nodiscard]] std::optional<std::uint64_t> hideout_leader_id(const ClientState& state,
                                                             std::optional<std::uint64_t> player_id);

// Ends a follow into the leader's hideout, when one is pending: tells the
// game server (`PartyChanged`, as a session command) and lowers the flag.
void end_hideout_follow(ClientState& state, session::SessionControl& session);

// Forgets every follow into a party leader's hideout, without a word to the
// game server (there is none left to tell): the pending flag, the leader
// whose hideout the player left and the refusal last logged. The sign-in
// screen and a new sign-in begin with no follow.
void forget_hideout_follow(ClientState& state);

// A pending follow whose move ended without reaching the leader: the flag
// drops, and the tick does not start it again on its own for this leader,
// as after "Leave Hideout"; joining the leader again follows them.
void abandon_hideout_follow(ClientState& state);

// Starts the follow into the party leader's hideout when the player sits in
// another hideout than the leader's and no follow is pending.
void hideout_follow_step(ClientState& state, session::SessionControl& session,
                         session::PlatformServices& platform, ui::ScreenFactory& factory);

// "{name} has been killed" for each party member in `snapshot` whose health
// fell to 0 or below since the last frame; keeps the members' healths.
void party_health_notices(ClientState& state, const proto::WorldSnapshot& snapshot);

}  // namespace ferrow::game
