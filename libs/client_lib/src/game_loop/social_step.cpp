/*
 * Runs the social part of a tick, which so far means refreshing the snapshot from a held session.
 */
#include "ferrow/client_lib/game_loop/social_step.hpp"

namespace ferrow::client::game_loop {

void social_step(ClientState& state, PlatformServices& platform, float dt) {
  if (!state.social.has_value()) return;
  state.social->poll(platform, dt);
  // Copied after the poll, so it includes what this poll brought in.
  state.social_snapshot = state.social->snapshot();
}

void hideout_follow_step(ClientState& /*state*/, SessionControl& /*session*/, PlatformServices& /*platform*/,
                         ScreenFactory& /*factory*/) {}

void party_health_notices(ClientState& /*state*/, const proto::WorldSnapshot& /*snapshot*/) {}

}  // namespace ferrow::client::game_loop
