#pragma once

#include "ferrow/client_lib/game_loop/client_state.hpp"
#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/session_control.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

// The tick's social steps: the social session's poll, the follow into the
// party leader's hideout and the party members' health notices.
namespace ferrow::client::game_loop {

// While a social session is held: polls it and copies its lists into
// `state.social_snapshot`.
void social_step(ClientState& state, PlatformServices& platform, float dt);

// Follows the party leader into the leader's hideout. Does nothing yet.
void hideout_follow_step(ClientState& state, SessionControl& session, PlatformServices& platform,
                         ScreenFactory& factory);

// Notices about the party members' health in `snapshot`. Does nothing yet.
void party_health_notices(ClientState& state, const proto::WorldSnapshot& snapshot);

}  // namespace ferrow::client::game_loop
