#pragma once

#include <string>

// The move to another instance, on its own: the UI's transitions carry it
// without the rest of the client's events.
namespace ferrow::session::client_event {

// The server moves the client to another instance.
struct ConnectToInstance {
  std::string target;  // the instance address and the WebSocket address, joined by '|'
  std::string token;
  friend bool operator==(const ConnectToInstance&, const ConnectToInstance&) = default;
};

}  // namespace ferrow::session::client_event
