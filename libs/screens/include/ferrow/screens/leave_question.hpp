#pragma once

#include <cstdint>
#include <optional>

#include "ferrow/ui/dialogs.hpp"

namespace ferrow::ui {
struct ScreenContext;
}  // namespace ferrow::ui

namespace ferrow::screens {

// How the player leaves the game: signing out (to the sign-in screen), or
// ending the client.
enum class LeaveBy : std::uint8_t { LogOut, ExitGame };

// The question leaving asks first where it costs something (ui::leave_stake):
// in a raid the raid and what the player carries there, for a guest the
// account itself, whose question also offers SECURE ACCOUNT (Tab) where the
// account can be secured. None where leaving costs nothing.
[[nodiscard]] std::optional<ui::ConfirmDialog> leave_question(LeaveBy by, const ui::ScreenContext& ctx);

}  // namespace ferrow::screens
