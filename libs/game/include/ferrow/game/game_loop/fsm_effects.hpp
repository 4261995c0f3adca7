#pragma once

#include <string_view>
#include <vector>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/ui_action.hpp"

// Carries out what the instance state machine decided, against the screens,
// the session, the social session and the client state.
namespace ferrow::game {

// The target of the teardown line of `ForceCloseConnection`.
inline constexpr std::string_view kConnectionMetricsTarget = "connection_metrics";

// Carries out one effect. Main thread.
void execute_fsm_effect(ClientState& state, session::FsmEffect effect, session::SessionControl& session,
                        ui::ScreenFactory& factory);

// Carries out a list of effects in order.
void execute_fsm_effects(ClientState& state, std::vector<session::FsmEffect> effects,
                         session::SessionControl& session, ui::ScreenFactory& factory);

// Puts the instance state machine back in its initial state (Disconnected,
// no recaps, no maps), whatever it was left in: a sign-out, a sign-in, a new
// link and a new instance move each begin a life of their own, so an error
// or a stale transition of an earlier one never swallows the next join.
void restart_instance_fsm(ClientState& state);

// The start of an instance move asked for by a UI action: the state machine
// learns that a move started (to no expected instance), its effects run, and
// a loading gate for `gate` becomes the only screen, with or without effects.
void begin_transition(ClientState& state, ui::LoadingGateRequest gate, session::SessionControl& session,
                      ui::ScreenFactory& factory);

}  // namespace ferrow::game
