/*
 * Gives screens default hooks: drawing no foreground and answering false to client events.
 */
#include "ferrow/client_lib/ui/screen.hpp"

namespace ferrow::client::ui {

void Screen::draw_foreground(DrawContext& /*ctx*/) {}

bool Screen::on_client_event(const ClientEvent& /*event*/) {
  return false;
}

}  // namespace ferrow::client::ui
