#pragma once

#include <optional>
#include <string_view>

#include "ferrow/client_lib/game_loop/client_state.hpp"
#include "ferrow/client_lib/game_loop/screen_factory.hpp"
#include "ferrow/client_lib/platform_services.hpp"
#include "ferrow/client_lib/session_control.hpp"
#include "ferrow/client_lib/ui/ui_action.hpp"

// The UI actions that move the client between its large states: signing in
// and out, the training zone and the tutorial, matches, the account forms, a
// dismissed recap and the follow into the party leader's hideout.
namespace ferrow::client::game_loop {

// The map of the match that skipping the tutorial starts.
inline constexpr std::string_view kSkipTutorialMap = "abandoned_settlement";

// Carries out `action` when it is one of these; none (the action untouched)
// for any other.
[[nodiscard]] std::optional<ui::UiOutcome> run_account_action(ClientState& state, ui::UiAction& action,
                                                              SessionControl& session,
                                                              PlatformServices& platform,
                                                              ScreenFactory& factory);

}  // namespace ferrow::client::game_loop
