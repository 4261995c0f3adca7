#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game {

// Carries out one action a screen queued: opens and closes screens, sends
// messages to the game server, hands connections to the session and ends the
// program. Runs on the main thread, once per queued action in queue order,
// after the frame's screen pass and event routing; it never blocks.
// `ExitGame` answers Quit, `ConnectDirect` while connected answers
// Transition, everything else Continue.
[[nodiscard]] ui::UiOutcome handle_ui_action(ClientState& state, ui::UiAction action,
                                             session::SessionControl& session,
                                             session::PlatformServices& platform, ui::ScreenFactory& factory);

}  // namespace ferrow::game
