/*
 * Defines the defaulted move operations and destructor of UiAction out of line.
 */
#include "ferrow/client_lib/ui/ui_action.hpp"

namespace ferrow::client::ui {

UiAction::UiAction(UiAction&&) noexcept = default;
UiAction& UiAction::operator=(UiAction&&) noexcept = default;
UiAction::~UiAction() = default;

}  // namespace ferrow::client::ui
