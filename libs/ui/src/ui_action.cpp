#include "ferrow/ui/ui_action.hpp"

namespace ferrow::ui {

UiAction::UiAction(UiAction&&) noexcept = default;
UiAction& UiAction::operator=(UiAction&&) noexcept = default;
UiAction::~UiAction() = default;

}  // namespace ferrow::ui
