/*
 * Builds the JSON requests the client sends to the account service and turns the replies into
 * typed outcomes for sign-in, guest upgrade, Discord authorization and account settings. Each
 * request function shapes a body and goes through account_request, which refuses a disallowed
 * service URL before anything is built. Each reader of a taken reply first sorts out a task
 * without a result, then a failed request, and only then looks at the JSON, because the value
 * exists only after those two checks. The functions keep no state between calls: the caller holds
 * tokens, names and the Discord state and passes them in again.
 */
#include "ferrow/session/account/account_api.hpp"

#include <algorithm>

#include <fmt/format.h>

#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/json_request.hpp"
#include "ferrow/session/pending_result.hpp"

namespace ferrow::session::account {
namespace {

// The range runs from '!' to '~', so space, control characters and DEL fall outside. Bytes above
// 0x7E fail whether char is signed (they turn negative) or unsigned (they exceed the upper bound).
constexpr char kFirstTokenChar = 0x21;
constexpr char kLastTokenChar = 0x7E;

constexpr std::string_view kContentType = "Content-Type";
constexpr std::string_view kJsonMediaType = "application/json";
constexpr std::string_view kAuthorization = "Authorization";

JsonHeader json_content_type() {
  return {std::string(kContentType), std::string(kJsonMediaType)};
}

JsonHeader bearer(std::string_view access_token) {
  return {std::string(kAuthorization), fmt::format("Bearer {}", access_token)};
}

// The path is appended to the URL as it stands, with no slash added or removed, which is why each
// path passed in begins with one. A refused URL comes back as an error result, so callers must
// check it before using the request.
Result<ServiceRequest> account_request(std::string_view account_url, std::string_view path,
                                       std::vector<JsonHeader> headers, JsonValue body) {
  if (!is_allowed_service_url(account_url)) return fail(std::string(kAccountUrlNotHttps));
  return ServiceRequest{fmt::format("{}{}", account_url, path), std::move(headers), std::move(body)};
}

Result<ServiceRequest> plain_account_request(std::string_view account_url, std::string_view path,
                                             JsonValue body) {
  return account_request(account_url, path, {json_content_type()}, std::move(body));
}

// ---- reading a taken result

// True when the task ended without a result (or none was taken).
bool is_no_result(const TakenReply& taken) {
  // A task that ended without a result is known only by its message text, so this comparison must
  // keep matching the text the task reports. Readers ask this before request_error, which would
  // otherwise show that internal text to the player.
  return !taken.has_value() || (!taken->ok() && taken->error().message() == kTaskEndedWithoutResult);
}

// The request task's error text, bounded for showing as `kind`; nothing for a reply.
std::optional<std::string> request_error(const TakenReply& taken, TextKind kind = TextKind::Name) {
  // An empty `taken` also gives nothing here, so nothing alone does not prove there is a reply.
  // Only after is_no_result has returned false may the caller go on to taken->value().
  if (!taken.has_value() || taken->ok()) return std::nullopt;
  return session::bounded_display_text(taken->error().message(), kind);
}

// An address of printable ASCII without spaces, of at most kMaxAuthorizeUrlBytes.
bool is_authorize_url(std::string_view url) {
  return !url.empty() && url.size() <= kMaxAuthorizeUrlBytes &&
         std::all_of(url.begin(), url.end(), [](char c) { return c >= kFirstTokenChar && c <= kLastTokenChar; });
}

Failed failed(std::string_view text, TextKind kind = TextKind::Name) {
  return Failed{session::bounded_display_text(text, kind)};
}

// The view points into the string held by `reply`, so it is valid only while that reply lives
// unchanged; the readers copy it into their results. A reply that is not an object, a missing key
// and a value of another type all give nothing.
std::optional<std::string_view> string_member(const JsonValue& reply, const char* key) {
  if (!reply.is_object()) return std::nullopt;
  const auto it = reply.find(key);
  if (it == reply.end() || !it->is_string()) return std::nullopt;
  return std::string_view(it->get_ref<const std::string&>());
}

// Only the JSON boolean true counts: a reply with "success": 1 or "success": "true" is treated as
// unconfirmed.
bool is_success(const JsonValue& reply) {
  if (!reply.is_object()) return false;
  const auto it = reply.find("success");
  return it != reply.end() && it->is_boolean() && it->get<bool>();
}

// A missing token and a malformed one look the same to the callers, so an unusable token never
// reaches a signed-in result.
std::optional<std::string> access_token(const JsonValue& reply) {
  const auto token = string_member(reply, "access_token");
  if (!token || !is_valid_access_token(*token)) return std::nullopt;
  return std::string(*token);
}

// The shared shape of "/register" and "/upgrade-guest": success and a token,
// success without one, the service's error, or the path's own failure.
template <class Success, class MakeSuccess>
std::variant<Success, Failed> read_confirmed_reply(const TakenReply& taken, std::string_view no_result_text,
                                                   std::string_view failure_text, MakeSuccess make_success) {
  if (is_no_result(taken)) return failed(no_result_text);
  if (auto error = request_error(taken)) return Failed{std::move(*error)};
  const JsonValue& reply = taken->value();
  if (is_success(reply)) {
    if (auto token = access_token(reply)) return make_success(std::move(*token));
    // A confirmed reply without a usable token stops here; its "error" member, if it has one, is
    // not consulted.
    return failed(kNoAccessToken);
  }
  if (const auto error = string_member(reply, "error")) return failed(*error);
  return failed(failure_text);
}

}  // namespace

// A token that passes is one unbroken word, so placing it after "Bearer " in a header cannot add a
// space or a line break.
bool is_valid_access_token(std::string_view token) {
  return !token.empty() && token.size() <= kMaxAccessTokenBytes &&
         std::all_of(token.begin(), token.end(),
                     [](char c) { return c >= kFirstTokenChar && c <= kLastTokenChar; });
}

Result<ServiceRequest> guest_request(std::string_view account_url) {
  return plain_account_request(account_url, "/guest", JsonValue::object());
}

Result<ServiceRequest> login_request(std::string_view account_url, std::string_view username,
                                     std::string_view password) {
  return plain_account_request(account_url, "/login", {{"password", password}, {"username", username}});
}

Result<ServiceRequest> register_request(std::string_view account_url, std::string_view username,
                                        std::string_view password) {
  return plain_account_request(account_url, "/register", {{"password", password}, {"username", username}});
}

Result<ServiceRequest> discord_authorize_request(std::string_view account_url,
                                                 const std::optional<std::string>& origin) {
  // The "origin" key is sent in either case, as JSON null when the caller has none.
  JsonValue body = {{"action", "login"}, {"origin", nullptr}};
  if (origin) body["origin"] = *origin;
  return plain_account_request(account_url, "/oauth/discord/authorize", std::move(body));
}

Result<ServiceRequest> discord_poll_request(std::string_view account_url, std::string_view oauth_state) {
  return plain_account_request(account_url, "/oauth/discord/poll", {{"state", oauth_state}});
}

Result<ServiceRequest> upgrade_guest_request(std::string_view account_url, std::string_view callsign,
                                             std::string_view password, std::string_view guest_token) {
  return plain_account_request(account_url, "/upgrade-guest",
                               {{"new_username", callsign}, {"password", password}, {"token", guest_token}});
}

Result<ServiceRequest> display_name_request(std::string_view account_url, std::string_view access_token,
                                            std::string_view name) {
  return account_request(account_url, "/account/display-name", {json_content_type(), bearer(access_token)},
                         {{"display_name", name}});
}

Result<ServiceRequest> set_password_request(std::string_view account_url, std::string_view access_token,
                                            std::string_view password) {
  return account_request(account_url, "/account/set-password", {json_content_type(), bearer(access_token)},
                         {{"password", password}});
}

Result<ServiceRequest> discord_link_request(std::string_view account_url, std::string_view access_token) {
  // Linking uses the same path as the Discord sign-in; "action" tells them apart, and the token
  // travels in the body instead of an Authorization header.
  return plain_account_request(account_url, "/oauth/discord/authorize",
                               {{"action", "link"}, {"token", access_token}});
}

std::string_view settings_tag(SettingsRequest request) {
  switch (request) {
    case SettingsRequest::DisplayName: return "display_name";
    case SettingsRequest::Password: return "password";
    case SettingsRequest::LinkDiscord: return "link_discord";
  }
  // Reached only by a value outside the enumerators, which gets an empty tag.
  return {};
}

// The token alone decides: "success" and "error" are not read, so a reply such as {"error": "..."}
// gives kInvalidLoginResponse. The name in the result is the one passed in, not one from the
// service.
SignInReply read_login_reply(const TakenReply& taken, std::string_view username) {
  if (is_no_result(taken)) return failed(kNoAuthResult);
  if (auto error = request_error(taken)) return Failed{std::move(*error)};
  if (auto token = access_token(taken->value()))
    return SignedIn{std::move(*token), std::string(username), false};
  return failed(kInvalidLoginResponse);
}

SignInReply read_register_reply(const TakenReply& taken, std::string_view username) {
  return read_confirmed_reply<SignedIn>(taken, kNoAuthResult, kRegistrationFailed, [&](std::string token) {
    return SignedIn{std::move(token), std::string(username), false};
  });
}

SignInReply read_guest_reply(const TakenReply& taken) {
  if (is_no_result(taken)) return failed(kNoGuestResult);
  if (auto error = request_error(taken)) return Failed{std::move(*error)};
  const JsonValue& reply = taken->value();
  auto token = access_token(reply);
  if (!token) return failed(kInvalidGuestResponse);
  // A guest reply needs only its token; without a "display_name" string the default guest name
  // stands in. This reader is the one that sets the last field of SignedIn to true.
  const std::string_view name = string_member(reply, "display_name").value_or(kGuestDisplayName);
  return SignedIn{std::move(*token), session::bounded_display_text(name), true};
}

// Text that does not parse, an unusable token and a missing name all give nothing, with no reason
// reported. Unlike the guest reply, there is no fallback name.
std::optional<SignedIn> read_auth_callback(std::string_view text) {
  const Result<JsonValue> value = parse_json_text(text);
  if (!value.ok()) return std::nullopt;
  auto token = access_token(*value);
  const auto name = string_member(*value, "display_name");
  if (!token || !name) return std::nullopt;
  return SignedIn{std::move(*token), session::bounded_display_text(*name), false};
}

AuthorizeReply read_discord_authorize_reply(const TakenReply& taken) {
  if (is_no_result(taken)) return failed(kNoOAuthResult);
  if (auto error = request_error(taken)) return Failed{std::move(*error)};
  const JsonValue& reply = taken->value();
  // An address that is present but fails the check ends in kInvalidServerResponse, even when the
  // reply also carries an "error"; that member is read only when there is no address string.
  if (const auto url = string_member(reply, "authorize_url")) {
    // The player may have to type it: only a printable address of a bounded length.
    if (!is_authorize_url(*url)) return failed(kInvalidServerResponse);
    return DiscordAuthorization{std::string(string_member(reply, "state").value_or("")), std::string(*url)};
  }
  if (const auto error = string_member(reply, "error")) return failed(*error);
  return failed(kNoAuthorizationUrl);
}

// Polling ends only on "complete", "expired" or "error". A failed request does not end it: the
// error text goes along with KeepWaiting so that the next poll can still succeed. A missing or
// unknown status also keeps waiting.
PollReply read_discord_poll_reply(const TakenReply& taken) {
  if (is_no_result(taken)) return KeepWaiting{};
  if (auto error = request_error(taken)) return KeepWaiting{std::move(error)};
  const JsonValue& reply = taken->value();
  const std::string_view status = string_member(reply, "status").value_or("");
  if (status == "complete") {
    auto token = access_token(reply);
    const auto name = string_member(reply, "display_name");
    // A completed login that lacks a usable token or a name is final, so it fails instead of
    // waiting further.
    if (!token || !name) return failed(kInvalidServerResponse);
    return SignedIn{std::move(*token), session::bounded_display_text(*name), false};
  }
  if (status == "expired") return failed(kLoginExpired);
  if (status == "error") return failed(string_member(reply, "error").value_or(kAuthenticationFailed));
  return KeepWaiting{};
}

// The callsign in the result is the one the caller asked for; the service's reply supplies only
// the token.
UpgradeReply read_upgrade_reply(const TakenReply& taken, std::string_view callsign) {
  return read_confirmed_reply<Upgraded>(taken, kNoUpgradeResult, kUpgradeFailed, [&](std::string token) {
    return Upgraded{std::move(token), std::string(callsign)};
  });
}

SettingsReply read_settings_reply(const TakenReply& taken, SettingsRequest request) {
  // The settings panel shows a failure's reason whole, as a long message.
  if (is_no_result(taken)) return failed(kNoSettingsResult);
  if (auto error = request_error(taken, TextKind::Description)) return Failed{std::move(*error)};
  // The "error" string is the only member read: a reply without one counts as done, and the
  // request kind then picks the confirmation text.
  if (const auto error = string_member(taken->value(), "error")) return failed(*error, TextKind::Description);
  switch (request) {
    case SettingsRequest::DisplayName: return SettingsDone{std::string(kDisplayNameUpdated)};
    case SettingsRequest::Password: return SettingsDone{std::string(kPasswordSet)};
    case SettingsRequest::LinkDiscord: return SettingsDone{std::string(kLinkDone)};
  }
  return SettingsDone{};
}

}  // namespace ferrow::session::account
