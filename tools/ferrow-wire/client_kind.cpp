/*
 * Makes the "client" kind from the decode and encode forms of proto::ClientMessage.
 */
#include <utility>

#include "ferrow/shared/proto/client_message.hpp"
#include "message_kind_forms.hpp"

namespace ferrow::tools {

MessageKind client_message_kind() {
  return message_kind<proto::ClientMessage>("client");
}

}  // namespace ferrow::tools
