#pragma once

#include "ferrow/ui/screen_factory.hpp"

namespace ferrow::screens {

// Registers the constructors of the station screens built so far with the
// game loop's factory.
void register_station_screens(ui::ScreenRegistry& factory);

}  // namespace ferrow::screens
