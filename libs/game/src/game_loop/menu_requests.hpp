#pragma once

#include <optional>
#include <span>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/screen_stack.hpp"
#include "ferrow/ui/ui_action.hpp"

// A menu the game server opens answers the player's request: its screen is
// shown over the stack the player asked from, and never over a screen the
// player opened since, nor after the player backed out of the one asked from.
namespace ferrow::game::menu_requests {

// Whether the message asks the server for a menu its answer may open.
[[nodiscard]] bool asks_for_menu(const proto::ClientMessage& message);

// Notes the stack as it stands now as the one the latest request came from,
// asked at the frame's clock; a request again over the same stack keeps the
// time of the first, whose reply the player still waits for.
void note_request(ClientState& state);

// When the player asked, if a reply may open its screen now; none when it
// may not. Answers the latest request, which no later reply may answer again.
[[nodiscard]] std::optional<double> take_reply(ClientState& state);

// The frame's actions, queued from its input before its replies are routed,
// withdraw the latest request when one opens or closes a screen: the player
// moved on before a reply of the same frame could show.
void withdraw_if_moved_on(ClientState& state, std::span<const ui::UiAction> actions);

}  // namespace ferrow::game::menu_requests
