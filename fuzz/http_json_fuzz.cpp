// A reply from the account service or the instance router: a status (the
// first two bytes) and a body, read as the request task reads it, then by
// every reader of the account and router replies; the game server address a
// router reply names, and the body itself, as the loading gate checks one.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ferrow/session/account/account_api.hpp"
#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/instance_address.hpp"
#include "ferrow/session/json_request.hpp"
#include "fuzz_check.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace ferrow::session;
  using namespace ferrow::session::account;
  if (size < 2) return 0;
  const auto status = static_cast<std::uint16_t>(data[0] | (data[1] << 8));
  const std::string_view body(reinterpret_cast<const char*>(data) + 2, size - 2);
  const TakenReply taken = interpret_json_reply(status, body);
  if (!taken->ok()) {
    FUZZ_CHECK(!taken->error().message().empty());
  } else if (const auto ticket = parse_instance_response(taken->value()); ticket.ok()) {
    const ferrow::Status usable = check_instance_address(ticket.value().address);
    FUZZ_CHECK(usable.ok() || !usable.error().message().empty());
  }
  const ferrow::Status usable = check_instance_address(body);
  FUZZ_CHECK(usable.ok() || !usable.error().message().empty());
  (void)read_login_reply(taken, "pilot");
  (void)read_register_reply(taken, "pilot");
  (void)read_guest_reply(taken);
  (void)read_discord_authorize_reply(taken);
  (void)read_discord_poll_reply(taken);
  (void)read_upgrade_reply(taken, "pilot");
  for (const SettingsRequest request :
       {SettingsRequest::DisplayName, SettingsRequest::Password, SettingsRequest::LinkDiscord}) {
    (void)read_settings_reply(taken, request);
  }
  return 0;
}
