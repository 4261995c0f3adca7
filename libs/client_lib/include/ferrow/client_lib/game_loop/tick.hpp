#pragma once

#include "ferrow/client_lib/game_loop/client_state.hpp"
#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/session_control.hpp"
#include "ferrow/gfx/frame_input.hpp"

namespace ferrow::client::game_loop {

// One frame between reading the input and drawing: the session's intake, the
// social steps, the state machine's timers, the prediction, the screens, the
// client events, the screens' requests and a queued move to another
// instance. Answers true when a UI action asked to end the program.
bool tick(ClientState& state, PlatformServices& platform, SessionControl& session,
          const gfx::InputSnapshot& input, const gfx::TextInput& text, float dt, ScreenFactory& factory);

}  // namespace ferrow::client::game_loop
