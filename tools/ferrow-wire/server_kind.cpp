/*
 * Ties the name "server" to the decode and encode forms of proto::ServerMessage.
 */
#include <utility>

#include "ferrow/shared/proto/server_message.hpp"
#include "message_kind_forms.hpp"

namespace ferrow::tools {

MessageKind server_message_kind() {
  return message_kind<proto::ServerMessage>("server");
}

}  // namespace ferrow::tools
