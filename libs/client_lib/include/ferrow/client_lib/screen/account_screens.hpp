#pragma once

#include "ferrow/client_lib/game_loop/screen_factory.hpp"

// Hands the game loop's screen factory the constructors of the sign-in and
// account screens (sign-in, recaps, account upgrade and settings), so their
// requests build the real screens.
namespace ferrow::client::screen {

void register_account_screens(game_loop::PlaceholderScreenFactory& factory);

}  // namespace ferrow::client::screen
