#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/ui/ui_action.hpp"

// The friend, party, invite, search and chat actions: each goes to the
// social session, and a failure is logged at WARN with the operation's text
// and shown nowhere. Without a social session they do nothing.
namespace ferrow::game {

// Carries out `action` and answers true when it is a social action; false
// (the action untouched) for any other.
bool run_social_action(ClientState& state, ui::UiAction& action);

}  // namespace ferrow::game
