#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"

namespace ferrow::game {

// Leaves the game server: while connected, tells it the client is going
// (`Disconnecting`, as a session command) and drops the connection.
void leave_game_server(session::SessionControl& session);

// Leaves the game server and makes the place the user signs in again the only
// screen: in direct mode a loading gate for the direct server with an empty
// token (the sign-in form has no account service to reach there), otherwise
// the sign-in screen. The access token and the social session stay; the
// instance state machine starts again from its initial state, and no follow
// into a party leader's hideout is left pending.
void enter_sign_in_root(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory);

// Leaves the game server after the instance state machine gave up on the
// instance or the move (`failure` its reason for the player) and makes a
// loading gate that opens on its failure panel with that reason the only
// screen. Signed in through the router, the panel's Enter asks for the
// player's own hideout with the sign-in and its Escape goes back to sign-in,
// asking a guest first as Log Out does: nobody is signed out unasked. In
// direct mode the gate is the direct server's; with neither, the sign-in
// screen. A follow into the leader's hideout ends with the move: the player
// stays where the panel takes them until they join the leader again.
void enter_forced_close_root(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                             ui::OpeningFailure failure);

// The request for the direct-mode gate of `state`, or none outside direct mode.
[[nodiscard]] std::optional<ui::ScreenRequest> direct_gate_request(const ClientState& state);

// Signed in with a token the instance router takes, outside direct mode: a
// gate can ask the router for the player's own hideout.
[[nodiscard]] bool signed_in_to_router(const ClientState& state);

}  // namespace ferrow::game
