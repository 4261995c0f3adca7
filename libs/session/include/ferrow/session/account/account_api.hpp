#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/result.hpp"

// The account service's requests (sign-in, registration, guest play, Discord
// sign-in and linking, guest upgrade, account settings) and how each reply
// becomes the state a screen shows. Pure: the screens send the requests with
// send_service_request and read the taken results here.
namespace ferrow::session::account {

// The built requests (account/service_request.hpp, which reads the whole JSON
// library: a screen that only names a reply does not).
struct ServiceRequest;

// Refusal of a base URL that would carry secrets in the clear; nothing is sent.
inline constexpr std::string_view kAccountUrlNotHttps = "Account service URL must use https";

inline constexpr std::string_view kInvalidLoginResponse = "Invalid login response";
inline constexpr std::string_view kNoAccessToken = "No access token in response";
inline constexpr std::string_view kRegistrationFailed = "Registration failed";
inline constexpr std::string_view kNoAuthResult = "No result from auth task";
inline constexpr std::string_view kInvalidGuestResponse = "Invalid guest response";
inline constexpr std::string_view kNoGuestResult = "No result from guest auth task";
inline constexpr std::string_view kNoAuthorizationUrl = "Failed to get authorization URL";
// The longest browser sign-in address taken; a longer one, or one with spaces
// or characters outside printable ASCII, is an invalid response. The sign-in
// screen shows the whole address when the browser does not open.
inline constexpr std::size_t kMaxAuthorizeUrlBytes = 800;
inline constexpr std::string_view kNoOAuthResult = "No result from OAuth request";
inline constexpr std::string_view kInvalidServerResponse = "Invalid response from server";
inline constexpr std::string_view kLoginExpired = "Login session expired. Please try again.";
inline constexpr std::string_view kAuthenticationFailed = "Authentication failed";
inline constexpr std::string_view kUpgradeFailed = "Upgrade failed";
inline constexpr std::string_view kNoUpgradeResult = "No result from upgrade task";
inline constexpr std::string_view kNoSettingsResult = "No result from request";
inline constexpr std::string_view kPasswordSet = "Password set";
inline constexpr std::string_view kDisplayNameUpdated = "Display name updated";
inline constexpr std::string_view kLinkDone = "Done";
inline constexpr std::string_view kGuestDisplayName = "Guest";

// An access token is sent back as a header value, so it must be a plain
// printable ASCII word of bounded size: 1 to 4096 bytes of 0x21 to 0x7E.
inline constexpr std::size_t kMaxAccessTokenBytes = 4096;
[[nodiscard]] bool is_valid_access_token(std::string_view token);

// ---- Requests. Each fails with kAccountUrlNotHttps when the base URL is not
// allowed (is_allowed_service_url). The URL is the base followed by the path,
// as given (a base ending in "/" gives "//"). Body keys go out sorted.

// "/guest", {}.
[[nodiscard]] Result<ServiceRequest> guest_request(std::string_view account_url);
// "/login", {"password", "username"}.
[[nodiscard]] Result<ServiceRequest> login_request(std::string_view account_url, std::string_view username,
                                                   std::string_view password);
// "/register", {"password", "username"}.
[[nodiscard]] Result<ServiceRequest> register_request(std::string_view account_url, std::string_view username,
                                                      std::string_view password);
// "/oauth/discord/authorize", {"action": "login", "origin": origin or null}.
[[nodiscard]] Result<ServiceRequest> discord_authorize_request(std::string_view account_url,
                                                               const std::optional<std::string>& origin);
// "/oauth/discord/poll", {"state"}.
[[nodiscard]] Result<ServiceRequest> discord_poll_request(std::string_view account_url,
                                                          std::string_view oauth_state);
// "/upgrade-guest", {"new_username", "password", "token"}: the guest's token
// travels in the body.
[[nodiscard]] Result<ServiceRequest> upgrade_guest_request(std::string_view account_url,
                                                           std::string_view callsign,
                                                           std::string_view password,
                                                           std::string_view guest_token);
// "/account/display-name", {"display_name"}, with a bearer token.
[[nodiscard]] Result<ServiceRequest> display_name_request(std::string_view account_url,
                                                          std::string_view access_token,
                                                          std::string_view name);
// "/account/set-password", {"password"}, with a bearer token.
[[nodiscard]] Result<ServiceRequest> set_password_request(std::string_view account_url,
                                                          std::string_view access_token,
                                                          std::string_view password);
// "/oauth/discord/authorize", {"action": "link", "token"}: Content-Type only,
// the token travels in the body.
[[nodiscard]] Result<ServiceRequest> discord_link_request(std::string_view account_url,
                                                          std::string_view access_token);

// ---- Replies. Each reader takes what PendingResult::take yielded once the
// request was ready: the reply's JSON, an error text, or no result (the task
// ended without one). Every text shown from a server or a failed request is
// bounded (bounded_display_text); a token that is not a valid access
// token counts as absent.

struct SignedIn {
  std::string access_token;
  std::string display_name;
  bool is_guest = false;
  friend bool operator==(const SignedIn&, const SignedIn&) = default;
};

struct Failed {
  std::string message;
  friend bool operator==(const Failed&, const Failed&) = default;
};

// The start of a Discord sign-in: the page the user signs in on and the
// state that identifies this sign-in to the service. The URL is kept whole
// (it is opened, not only shown); a screen fits it when it draws it.
struct DiscordAuthorization {
  std::string oauth_state;
  std::string authorize_url;
  friend bool operator==(const DiscordAuthorization&, const DiscordAuthorization&) = default;
};

// A Discord poll that has not finished the sign-in: keep waiting. When the
// poll request itself failed, its (bounded) error text, for the log.
struct KeepWaiting {
  std::optional<std::string> request_error;
  friend bool operator==(const KeepWaiting&, const KeepWaiting&) = default;
};

struct Upgraded {
  std::string access_token;
  std::string callsign;
  friend bool operator==(const Upgraded&, const Upgraded&) = default;
};

// The three requests of the account settings, with the tag each shows while pending.
enum class SettingsRequest { DisplayName, Password, LinkDiscord };
[[nodiscard]] std::string_view settings_tag(SettingsRequest request);

struct SettingsDone {
  std::string message;
  friend bool operator==(const SettingsDone&, const SettingsDone&) = default;
};

using TakenReply = std::optional<Result<JsonValue>>;
using SignInReply = std::variant<SignedIn, Failed>;
using AuthorizeReply = std::variant<DiscordAuthorization, Failed>;
using PollReply = std::variant<SignedIn, Failed, KeepWaiting>;
using UpgradeReply = std::variant<Upgraded, Failed>;
using SettingsReply = std::variant<SettingsDone, Failed>;

// "/login": a token signs in under the typed user name.
[[nodiscard]] SignInReply read_login_reply(const TakenReply& taken, std::string_view username);
// "/register": "success" true and a token sign in under the typed user name.
[[nodiscard]] SignInReply read_register_reply(const TakenReply& taken, std::string_view username);
// "/guest": a token signs in as a guest, named by "display_name" or "Guest".
[[nodiscard]] SignInReply read_guest_reply(const TakenReply& taken);
// "/oauth/discord/authorize" (sign-in or link): the page to open.
[[nodiscard]] AuthorizeReply read_discord_authorize_reply(const TakenReply& taken);
// "/oauth/discord/poll": "complete", "expired" and "error" end the wait.
[[nodiscard]] PollReply read_discord_poll_reply(const TakenReply& taken);
// A sign-in the platform received itself (the browser handed it to the
// client): a JSON object with a string "access_token" (a valid token) and a
// string "display_name"; none for anything else.
[[nodiscard]] std::optional<SignedIn> read_auth_callback(std::string_view text);
// "/upgrade-guest": "success" true and a token make the account the callsign's.
[[nodiscard]] UpgradeReply read_upgrade_reply(const TakenReply& taken, std::string_view callsign);
// The account settings' requests: a string "error" fails, anything else succeeds.
[[nodiscard]] SettingsReply read_settings_reply(const TakenReply& taken, SettingsRequest request);

}  // namespace ferrow::session::account
