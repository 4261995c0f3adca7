/*
 * Remembers the screen stack behind the latest menu request and compares it with the stack found
 * when a reply arrives. There is one mark in ClientState: note_request writes it,
 * withdraw_if_moved_on clears it and take_reply uses it up.
 */
#include "game_loop/menu_requests.hpp"
#include <utility>

#include <algorithm>
#include <optional>
#include <variant>

#include "game_loop/screen_requests.hpp"

namespace ferrow::game::menu_requests {
namespace {

std::optional<MenuRequestMark> mark_of(const ui::ScreenStack& stack, double now) {
  const ui::Screen* top = stack.top();
  // An empty stack has no mark, so noting a request over it clears the earlier one, and a reply
  // arriving over it is refused.
  if (top == nullptr) return std::nullopt;
  return MenuRequestMark{stack.top_changes(), top->captures_input(), now};
}

}  // namespace

bool asks_for_menu(const proto::ClientMessage& message) {
  return std::holds_alternative<proto::client_msg::Interact>(message) ||
         std::holds_alternative<proto::client_msg::OpenMenu>(message);
}

void note_request(ClientState& state) {
  std::optional<MenuRequestMark> mark = mark_of(state.screen_stack, state.frame_clock);
  // E pressed again while nothing answered is pressed for the same wait.
  if (mark && state.menu_request && state.menu_request->same_stack(*mark))
    mark->asked_at = state.menu_request->asked_at;
  state.menu_request = mark;
}

void withdraw_if_moved_on(ClientState& state, std::span<const ui::UiAction> actions) {
  if (std::ranges::any_of(actions, screen_requests::changes_screens)) state.menu_request.reset();
}

std::optional<double> take_reply(ClientState& state) {
  // The mark is cleared before the checks, so a refused reply uses up the request as well.
  const std::optional<MenuRequestMark> asked = std::exchange(state.menu_request, std::nullopt);
  const std::optional<MenuRequestMark> now = mark_of(state.screen_stack, state.frame_clock);
  if (!asked || !now || !asked->same_stack(*now)) return std::nullopt;
  return asked->asked_at;
}

}  // namespace ferrow::game::menu_requests
