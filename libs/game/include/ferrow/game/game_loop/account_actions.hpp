#pragma once

#include <optional>
#include <string_view>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/ui_action.hpp"

// The UI actions that move the client between its large states: signing in
// and out, the training zone and the tutorial, matches, the account forms, a
// dismissed recap and the follow into the party leader's hideout.
namespace ferrow::game {

// The map of the match that skipping the tutorial starts.
inline constexpr std::string_view kSkipTutorialMap = "abandoned_settlement";

// Carries out `action` when it is one of these; none (the action untouched)
// for any other.
[[nodiscard]] std::optional<ui::UiOutcome> run_account_action(ClientState& state, ui::UiAction& action,
                                                              session::SessionControl& session,
                                                              session::PlatformServices& platform,
                                                              ui::ScreenFactory& factory);

}  // namespace ferrow::game
