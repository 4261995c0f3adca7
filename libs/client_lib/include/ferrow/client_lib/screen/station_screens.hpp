#pragma once

#include "ferrow/client_lib/game_loop/screen_factory.hpp"

namespace ferrow::client::screen {

// Registers the constructors of the station screens built so far with the
// game loop's factory.
void register_station_screens(game_loop::PlaceholderScreenFactory& factory);

}  // namespace ferrow::client::screen
