#pragma once

#include "ferrow/ui/screen_factory.hpp"

namespace ferrow::screens {

// Registers the match-flow screens (loading gate, training-zone connect,
// tutorial choice, expedition launch, party ready check) with the factory,
// so their requests build the real screens.
void register_match_flow_screens(ui::ScreenRegistry& factory);

}  // namespace ferrow::screens
