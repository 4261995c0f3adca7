#pragma once

#include "ferrow/client_lib/game_loop/screen_factory.hpp"

namespace ferrow::client::ui {

// Registers the match-flow screens (loading gate, training-zone connect,
// tutorial choice, expedition launch, party ready check) with the factory,
// so their requests build the real screens.
void register_match_flow_screens(game_loop::PlaceholderScreenFactory& factory);

}  // namespace ferrow::client::ui
