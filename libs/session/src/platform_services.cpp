/*
 * Returns a view of the text before the first '|', or the whole text if there is none.
 */
#include "ferrow/session/platform_services.hpp"

namespace ferrow::session {

std::string_view game_server_address(std::string_view address_text) {
  return address_text.substr(0, address_text.find('|'));
}

}  // namespace ferrow::session
