#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/gfx/frame_input.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"

namespace ferrow::game {

// One frame between reading the input and drawing: the session's intake, the
// social steps, the state machine's timers, the prediction, the screens, the
// client events, the screens' requests and a queued move to another
// instance. Answers true when a UI action asked to end the program.
bool tick(ClientState& state, session::PlatformServices& platform, session::SessionControl& session,
          const gfx::InputSnapshot& input, const gfx::TextInput& text, float dt, ui::ScreenFactory& factory);

}  // namespace ferrow::game
