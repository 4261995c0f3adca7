#pragma once

#include <string_view>
#include <vector>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/instance_steps.hpp"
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

}  // namespace ferrow::game
