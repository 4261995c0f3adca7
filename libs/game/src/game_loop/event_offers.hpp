#pragma once

#include <cstdint>
#include <string_view>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/session_control.hpp"
#include "ferrow/session/toast_event.hpp"
#include "ferrow/ui/screen_factory.hpp"
#include "ferrow/ui/screen_stack.hpp"

// How the event router hands events to the screens, shared by its sources.
namespace ferrow::game::event_offers {

// From the top down, until a screen consumes the event or is not transparent.
void offer_down_stack(ui::ScreenStack& stack, const session::ClientEvent& event);

// Every screen, top first; the answers do not matter.
void offer_to_every_screen(ui::ScreenStack& stack, const session::ClientEvent& event);

// A notice of `kind` for the game screen's toasts.
[[nodiscard]] session::toast_event::Show display_notice(std::uint32_t kind, std::string_view title,
                                                        const session::DisplayText& body);

// A notice from the session: kept, shown, tracked or offered to the screens.
void route_info(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                session::InfoEvent info);

}  // namespace ferrow::game::event_offers
