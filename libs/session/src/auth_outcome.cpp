/*
 * Turns the body of one server frame into the outcome of the sign-in exchange. The first byte goes
 * to decode_payload apart from the rest, and the decoded bytes are then parsed as a server
 * message. An empty body, a failure in either stage or any other message kind gives Unexpected.
 */
#include "ferrow/session/auth_outcome.hpp"

#include "ferrow/session/payload.hpp"
#include "ferrow/session/server_texts.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session {

AuthOutcome decode_server_frame(std::span<const std::uint8_t> body) {
  if (body.empty()) return {AuthOutcome::Unexpected{}};
  auto plain = decode_payload(body.front(), body.subspan(1));
  if (!plain.ok()) return {AuthOutcome::Unexpected{}};
  auto message = proto::decode_server_message(plain.value());
  if (!message.ok()) return {AuthOutcome::Unexpected{}};
  // This runs before the branches below move strings out of the message, so the outcome takes the
  // texts as bounded.
  bound_server_texts(message.value());
  namespace msg = proto::server_msg;
  if (auto* authenticated = std::get_if<msg::Authenticated>(&message.value())) {
    return {AuthOutcome::Authenticated{authenticated->player_id, std::move(authenticated->server_version)}};
  }
  if (auto* rejected = std::get_if<msg::ConnectionRejected>(&message.value())) {
    return {AuthOutcome::Rejected{std::move(rejected->value)}};
  }
  if (auto* update = std::get_if<msg::UpdateRequired>(&message.value())) {
    return {AuthOutcome::UpdateRequired{std::move(update->min_client_version),
                                        std::move(update->server_version), std::move(update->download)}};
  }
  return {AuthOutcome::Unexpected{}};
}

}  // namespace ferrow::session
