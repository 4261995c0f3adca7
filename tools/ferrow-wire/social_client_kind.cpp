/*
 * Builds the "social-client" kind, whose bodies are decoded and encoded as
 * proto::SocialClientMessage.
 */
#include <utility>

#include "ferrow/shared/proto/social.hpp"
#include "message_kind_forms.hpp"

namespace ferrow::tools {

MessageKind social_client_message_kind() {
  return message_kind<proto::SocialClientMessage>("social-client");
}

}  // namespace ferrow::tools
