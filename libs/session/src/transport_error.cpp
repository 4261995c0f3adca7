/*
 * Turns a transport error's kind into message text, adding the detail for failed sends and falling
 * back to the closed wording.
 */
#include "ferrow/session/transport_error.hpp"

#include <fmt/format.h>

namespace ferrow::session {

std::string TransportError::text() const {
  switch (kind_) {
    case Kind::NotConnected: return "Not connected";
    case Kind::SendFailed: return fmt::format("Send failed: {}", detail_);
    case Kind::ConnectionClosed: return "Connection closed";
  }
  return "Connection closed";
}

}  // namespace ferrow::session
