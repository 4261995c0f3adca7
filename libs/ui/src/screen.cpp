/*
 * Gives Screen default hooks that draw nothing, ignore clicks and answer false to client events.
 */
#include "ferrow/ui/screen.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::ui {

void Screen::draw_foreground(DrawContext& /*ctx*/) {}

void Screen::handle_clicks(ScreenContext& /*ctx*/) {}

bool Screen::on_client_event(const session::ClientEvent& /*event*/) {
  return false;
}

}  // namespace ferrow::ui
