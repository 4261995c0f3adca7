#pragma once

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/ui/screen_stack.hpp"

// A menu the game server opens answers the player's request: its screen is
// shown over the stack the player asked from, and never over a screen the
// player opened since, nor after the player backed out of the one asked from.
namespace ferrow::game::menu_requests {

// Whether the message asks the server for a menu its answer may open.
[[nodiscard]] bool asks_for_menu(const proto::ClientMessage& message);

// Notes the stack as it stands now as the one the latest request came from.
void note_request(ClientState& state);

// Whether a reply may open its screen now; answers the latest request, which
// no later reply may answer again.
[[nodiscard]] bool take_reply(ClientState& state);

}  // namespace ferrow::game::menu_requests
