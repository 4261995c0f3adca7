/*
 * Builds the "social-server" kind, whose bodies are decoded and encoded as
 * proto::SocialServerMessage.
 */
#include <utility>

#include "ferrow/shared/proto/social.hpp"
#include "message_kind_forms.hpp"

namespace ferrow::tools {

MessageKind social_server_message_kind() {
  return message_kind<proto::SocialServerMessage>("social-server");
}

}  // namespace ferrow::tools
