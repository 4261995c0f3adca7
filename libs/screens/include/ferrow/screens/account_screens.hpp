#pragma once

#include "ferrow/ui/screen_factory.hpp"

// Hands the game loop's screen factory the constructors of the sign-in and
// account screens (sign-in, recaps, account upgrade and settings), so their
// requests build the real screens.
namespace ferrow::screens {

void register_account_screens(ui::ScreenRegistry& factory);

}  // namespace ferrow::screens
