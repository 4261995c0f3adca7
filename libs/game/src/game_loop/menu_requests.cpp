#include "game_loop/menu_requests.hpp"
#include "game_loop/screen_requests.hpp"
#include <utility>

#include <algorithm>
#include <optional>
#include <variant>

namespace ferrow::game::menu_requests {
namespace {

std::optional<MenuRequestMark> mark_of(const ui::ScreenStack& stack) {
  const ui::Screen* top = stack.top();
  if (top == nullptr) return std::nullopt;
  return MenuRequestMark{stack.top_changes(), top->captures_input()};
}

}  // namespace

bool asks_for_menu(const proto::ClientMessage& message) {
  return std::holds_alternative<proto::client_msg::Interact>(message) ||
         std::holds_alternative<proto::client_msg::OpenMenu>(message);
}

void note_request(ClientState& state) {
  state.menu_request = mark_of(state.screen_stack);
}

void withdraw_if_moved_on(ClientState& state, std::span<const ui::UiAction> actions) {
  if (std::ranges::any_of(actions, screen_requests::changes_screens)) state.menu_request.reset();
}

bool take_reply(ClientState& state) {
  const std::optional<MenuRequestMark> asked = std::exchange(state.menu_request, std::nullopt);
  return asked.has_value() && asked == mark_of(state.screen_stack);
}

}  // namespace ferrow::game::menu_requests
