#pragma once

#include "ferrow/client_lib/game_loop/client_state.hpp"
#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/session_control.hpp"
#include "ferrow/client_lib/ui/ui_action.hpp"

namespace ferrow::client::game_loop {

// Carries out one action a screen queued: opens and closes screens, sends
// messages to the game server, hands connections to the session and ends the
// program. Runs on the main thread, once per queued action in queue order,
// after the frame's screen pass and event routing; it never blocks.
// `ExitGame` answers Quit, `ConnectDirect` while connected answers
// Transition, everything else Continue.
[[nodiscard]] ui::UiOutcome handle_ui_action(ClientState& state, ui::UiAction action, SessionControl& session,
                                             PlatformServices& platform, ScreenFactory& factory);

}  // namespace ferrow::client::game_loop
