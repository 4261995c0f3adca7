/*
 * Decides which actions open or close screens, drops opening requests that come too late, and
 * carries out closes. Screens are told apart by the number in the action's origin rather than by
 * their place, because the stack may shift between the key press and the handling of the action.
 */
#include "game_loop/screen_requests.hpp"

#include <cstddef>
#include <optional>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/shared/log.hpp"

namespace ferrow::game::screen_requests {
namespace {

namespace act = ui::ui_action;

template <class... Kinds>
bool is_one_of(const ui::UiAction& action) {
  // get_if is tried for each listed kind, and the fold stops at the first match.
  return ((action.get_if<Kinds>() != nullptr) || ...);
}

bool closes_a_screen(const ui::UiAction& action) {
  return is_one_of<act::CloseTop, act::CloseSocial>(action);
}

}  // namespace

bool changes_screens(const ui::UiAction& action) {
  return closes_a_screen(action) ||
         is_one_of<act::Escape, act::OpenPauseMenu, act::OpenControlsHelp, act::OpenExpeditionLaunch,
                   act::OpenOperationsTerminal, act::OpenMissionTracker, act::OpenHackTerminal,
                   act::OpenCraftingBench, act::ToggleInventory, act::OpenContainer, act::OpenRecycler,
                   act::ToggleMinimap, act::ToggleSocial, act::OpenSettings, act::OpenAccountSettings,
                   act::OpenAccountUpgrade>(action);
}

bool outdated(const ui::ScreenStack& stack, const ui::UiAction& action) {
  const ui::ScreenOrigin origin = action.origin();
  // Number 0 means no screen is named, so there is nothing to compare. An action queued by a
  // screen that was not on top is let through too, since being covered is no change for it.
  if (origin.screen == 0 || !origin.on_top || closes_a_screen(action) || !changes_screens(action))
    return false;
  if (stack.top_number() == origin.screen) return false;
  FERROW_LOG_REPEATS(Info, kGameLoopTarget,
                     "Screen request dropped: the screen it was meant for no longer stands on top",
                     {"action", action.tag()});
  return true;
}

void close_asking_screen(ui::ScreenStack& stack, ui::ScreenOrigin origin) {
  if (origin.screen == 0) {
    if (stack.size() >= 2) stack.pop();
    return;
  }
  // Looked up by number, so a screen covered since it asked is taken out from the middle and the
  // one above it stays.
  const std::optional<std::size_t> at = stack.position_of(origin.screen);
  if (!at) return;  // closed already, by an earlier close of the same frame
  if (*at == 0) {
    FERROW_LOG_REPEATS(Warn, kGameLoopTarget, "Close refused: the bottom screen stays",
                       {"screen", ui::screen_kind_name(stack.at(0).type_id())});
    return;
  }
  stack.remove_screen(origin.screen);
}

}  // namespace ferrow::game::screen_requests
