#pragma once

#include "ferrow/ui/ui_action.hpp"

// The answers the loop's handlers give for UI actions.
namespace ferrow::game::ui_outcomes {

// Go on with the frame's next action.
inline constexpr ui::UiOutcome kContinue = ui::ui_outcome::Continue{};

}  // namespace ferrow::game::ui_outcomes
