/*
 * Checks both directions of the account service's JSON interface without a network. The first half
 * feeds parsed replies, request errors and tasks without a result to the reader functions and
 * compares the values a screen would act on. The second half builds requests and compares address,
 * headers and serialized body, and checks which service addresses are allowed at all. Nearly all
 * tests are tables, so a new rule usually means a new row.
 */
#include "ferrow/session/account/account_api.hpp"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/json_request.hpp"
#include "ferrow/session/pending_result.hpp"
#include "ferrow/session/platform_services.hpp"

namespace ferrow::session::account {

// The printers stand in the namespace of the types, outside the unnamed one, because gtest finds
// PrintTo by argument-dependent lookup. They make a failed comparison readable.
void PrintTo(const SignedIn& s, std::ostream* os) {
  *os << "SignedIn{" << s.access_token << ", " << s.display_name << ", guest " << s.is_guest << "}";
}
void PrintTo(const Failed& f, std::ostream* os) {
  *os << "Failed{" << f.message << "}";
}
void PrintTo(const DiscordAuthorization& d, std::ostream* os) {
  *os << "DiscordAuthorization{" << d.oauth_state << ", " << d.authorize_url << "}";
}
void PrintTo(const KeepWaiting& k, std::ostream* os) {
  *os << "KeepWaiting{" << k.request_error.value_or("<none>") << "}";
}
void PrintTo(const Upgraded& u, std::ostream* os) {
  *os << "Upgraded{" << u.access_token << ", " << u.callsign << "}";
}
void PrintTo(const SettingsDone& s, std::ostream* os) {
  *os << "SettingsDone{" << s.message << "}";
}

namespace {

// What PendingResult::take yields for a reply text, a request error and a task without a result.
TakenReply reply(std::string_view json_text) {
  // The text must be valid JSON even where the reply is meant to be wrong. A typing mistake in a
  // table would otherwise reach the reader as a request error and could pass for the expected
  // failure.
  auto parsed = parse_json_text(json_text);
  EXPECT_TRUE(parsed.ok()) << json_text;
  return parsed;
}
TakenReply error_text(std::string text) {
  return Result<JsonValue>(fail(std::move(text)));
}
// This has the same form as a request error and differs only in its text. The readers have to
// recognise that text to replace it with a message of their own.
TakenReply no_result() {
  return Result<JsonValue>(fail(std::string(kTaskEndedWithoutResult)));
}

Failed failed(std::string_view text) {
  return Failed{std::string(text)};
}

// The ellipsis U+2026 takes three bytes but counts as one character, so 199 characters and the
// ellipsis fill a limit of 200 characters in 202 bytes.
const std::string kEllipsis = "\xE2\x80\xA6";
// A 300,000-character text and what a screen may show of it: 199 characters and "…".
const std::string kHugeText(300'000, 'x');
const std::string kShownHugeText = std::string(199, 'x') + kEllipsis;
// A reason of 300 characters, more than a name keeps.
const std::string kReason300(300, 'r');
// This token has exactly the permitted length and the next one a single byte more. Together they
// pin the limit as inclusive.
const std::string kLongestToken(kMaxAccessTokenBytes, 'T');
const std::string kTooLongToken(kMaxAccessTokenBytes + 1, 'T');

std::string token_reply(std::string_view token) {
  return JsonValue{{"access_token", token}}.dump();
}

// Login, registration and guest sign-in share this row type because their readers give the same
// kind of result.
struct SignInCase {
  const char* name;
  TakenReply taken;
  SignInReply expected;
};

TEST(AccountApiTest, LoginReplies) {
  // The name shown is the one the player typed, passed in by the caller; a display_name in the
  // reply is ignored. A token has to be a non-empty string without blanks or line breaks. In the
  // long error, the 10 characters of "HTTP 500: ", 189 x's and the ellipsis add up to 200.
  const SignInCase cases[] = {
      {"token", reply(R"({"access_token":"T"})"), SignedIn{"T", "pilot", false}},
      {"display name ignored", reply(R"({"access_token":"T","display_name":"Other"})"),
       SignedIn{"T", "pilot", false}},
      {"longest token", reply(token_reply(kLongestToken)), SignedIn{kLongestToken, "pilot", false}},
      {"no token", reply(R"({"display_name":"pilot"})"), failed(kInvalidLoginResponse)},
      {"numeric token", reply(R"({"access_token":5})"), failed(kInvalidLoginResponse)},
      {"array", reply("[]"), failed(kInvalidLoginResponse)},
      {"token with CR LF", reply(R"({"access_token":"T\r\nX: y"})"), failed(kInvalidLoginResponse)},
      {"token with space", reply(R"({"access_token":"T X"})"), failed(kInvalidLoginResponse)},
      {"empty token", reply(R"({"access_token":""})"), failed(kInvalidLoginResponse)},
      {"token too long", reply(token_reply(kTooLongToken)), failed(kInvalidLoginResponse)},
      {"request error", error_text("HTTP 401: Invalid credentials"), failed("HTTP 401: Invalid credentials")},
      {"huge request error", error_text("HTTP 500: " + kHugeText),
       failed("HTTP 500: " + std::string(189, 'x') + kEllipsis)},
      {"no result", no_result(), failed(kNoAuthResult)},
  };
  for (const SignInCase& c : cases) EXPECT_EQ(read_login_reply(c.taken, "pilot"), c.expected) << c.name;
}

TEST(AccountApiTest, RegisterReplies) {
  // The success flag decides first and must be the boolean true. With it, a missing or malformed
  // token is the failure and an error text beside it is ignored. Without it, the error text is
  // shown, or a general message if there is none, and a token in the reply does not count. The
  // text "true" is not success. A line break in the error becomes a space, so the message stays on
  // one line.
  const SignInCase cases[] = {
      {"success and token", reply(R"({"success":true,"access_token":"T"})"), SignedIn{"T", "pilot", false}},
      {"success, no token", reply(R"({"success":true})"), failed(kNoAccessToken)},
      {"success, bad token", reply(R"({"success":true,"access_token":"T\n"})"), failed(kNoAccessToken)},
      {"success, error too", reply(R"({"success":true,"error":"taken"})"), failed(kNoAccessToken)},
      {"failure", reply(R"({"success":false})"), failed(kRegistrationFailed)},
      {"failure with error", reply(R"({"success":false,"error":"taken"})"), failed("taken")},
      {"error alone", reply(R"({"error":"taken","access_token":"T"})"), failed("taken")},
      {"success as text", reply(R"({"success":"true","access_token":"T"})"), failed(kRegistrationFailed)},
      {"error with a line break", reply(R"({"error":"name\ntaken"})"), failed("name taken")},
      {"huge error", reply(JsonValue{{"error", kHugeText}}.dump()), failed(kShownHugeText)},
      {"null", reply("null"), failed(kRegistrationFailed)},
      {"request error", error_text("HTTP request failed: timed out"),
       failed("HTTP request failed: timed out")},
      {"no result", no_result(), failed(kNoAuthResult)},
  };
  for (const SignInCase& c : cases) EXPECT_EQ(read_register_reply(c.taken, "pilot"), c.expected) << c.name;
}

TEST(AccountApiTest, GuestReplies) {
  const std::string long_name(300, 'n');
  // Here the name is optional and comes from the reply: one that is absent or not a string falls
  // back to "Guest", while a long one is cut to 200 characters. The token remains required, and
  // DEL in it is refused like other control characters.
  const SignInCase cases[] = {
      {"token only", reply(R"({"access_token":"T"})"), SignedIn{"T", "Guest", true}},
      {"token and name", reply(R"({"access_token":"T","display_name":"Guest-42"})"),
       SignedIn{"T", "Guest-42", true}},
      {"numeric name", reply(R"({"access_token":"T","display_name":7})"), SignedIn{"T", "Guest", true}},
      {"long name", reply(JsonValue{{"access_token", "T"}, {"display_name", long_name}}.dump()),
       SignedIn{"T", std::string(199, 'n') + kEllipsis, true}},
      {"name only", reply(R"({"display_name":"Guest-42"})"), failed(kInvalidGuestResponse)},
      {"token with DEL", reply(R"({"access_token":"T\u007f"})"), failed(kInvalidGuestResponse)},
      {"string", reply(R"("T")"), failed(kInvalidGuestResponse)},
      {"request error", error_text("HTTP 503"), failed("HTTP 503")},
      {"no result", no_result(), failed(kNoGuestResult)},
  };
  for (const SignInCase& c : cases) EXPECT_EQ(read_guest_reply(c.taken), c.expected) << c.name;
}

TEST(AccountApiTest, SignInsThePlatformReceived) {
  struct Case {
    const char* name;
    std::string text;
    std::optional<SignedIn> expected;
  };
  // This reader takes raw text instead of a parsed reply, so malformed JSON is one of its cases.
  // There is no fallback name: without a valid token and a name that is a string, the result is
  // empty. In a name, control characters become spaces, so ESC and the line feed in the second row
  // each leave one.
  const std::vector<Case> cases = {
      {"token and name", R"({"access_token":"T","display_name":"Ann"})", SignedIn{"T", "Ann", false}},
      {"a name with control characters", R"({"access_token":"T","display_name":"A\u001b[31m\nB"})",
       SignedIn{"T", "A [31m B", false}},
      {"a long name", JsonValue{{"access_token", "T"}, {"display_name", kHugeText}}.dump(),
       SignedIn{"T", kShownHugeText, false}},
      {"no name", R"({"access_token":"T"})", std::nullopt},
      {"a name that is not a string", R"({"access_token":"T","display_name":7})", std::nullopt},
      {"an invalid token", R"({"access_token":"T T","display_name":"Ann"})", std::nullopt},
      {"no token", R"({"display_name":"Ann"})", std::nullopt},
      {"not an object", R"(["T","Ann"])", std::nullopt},
      {"not JSON", "access_token=T", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<SignedIn> read = read_auth_callback(c.text);
    // The test has to stop on a mismatch, since the comparison below would otherwise dereference
    // an empty expected value.
    ASSERT_EQ(read.has_value(), c.expected.has_value());
    if (read) {
      EXPECT_EQ(*read, *c.expected);
    }
  }
}

TEST(AccountApiTest, DiscordAuthorizeReplies) {
  std::string longest_url = "https://discord.example/authorize?state=";
  // Padding with a's brings the address to exactly the permitted length. The case for one that is
  // too long appends a single x to it.
  longest_url.resize(kMaxAuthorizeUrlBytes, 'a');
  struct Case {
    const char* name;
    TakenReply taken;
    AuthorizeReply expected;
  };
  // An authorize_url that is a string settles the outcome, even beside an error: it is either used
  // or refused as invalid. A number counts as absent, so the error text is looked at next. The
  // state is optional and becomes empty if it is missing or not a string. An address must be
  // non-empty printable ASCII without spaces, which is why the escaped é is refused.
  const Case cases[] = {
      {"url and state", reply(R"({"authorize_url":"https://discord.example/a","state":"s1"})"),
       DiscordAuthorization{"s1", "https://discord.example/a"}},
      {"no state", reply(R"({"authorize_url":"https://discord.example/a"})"),
       DiscordAuthorization{"", "https://discord.example/a"}},
      {"numeric state", reply(R"({"authorize_url":"https://discord.example/a","state":5})"),
       DiscordAuthorization{"", "https://discord.example/a"}},
      {"url wins over error", reply(R"({"authorize_url":"https://discord.example/a","error":"e"})"),
       DiscordAuthorization{"", "https://discord.example/a"}},
      {"error", reply(R"({"error":"Discord is down"})"), failed("Discord is down")},
      {"numeric url, error", reply(R"({"authorize_url":3,"error":"e"})"), failed("e")},
      {"empty object", reply("{}"), failed(kNoAuthorizationUrl)},
      {"longest url", reply(fmt::format(R"({{"authorize_url":"{}"}})", longest_url)),
       DiscordAuthorization{"", longest_url}},
      {"url too long", reply(fmt::format(R"({{"authorize_url":"{}x"}})", longest_url)),
       failed(kInvalidServerResponse)},
      {"url with a space", reply(R"({"authorize_url":"https://discord.example/a b"})"),
       failed(kInvalidServerResponse)},
      {"url with a line feed", reply(R"({"authorize_url":"https://discord.example/a\nb"})"),
       failed(kInvalidServerResponse)},
      {"url beyond ASCII", reply(R"({"authorize_url":"https://discord.example/\u00e9"})"),
       failed(kInvalidServerResponse)},
      {"empty url", reply(R"({"authorize_url":""})"), failed(kInvalidServerResponse)},
      {"request error", error_text("HTTP 404: no route"), failed("HTTP 404: no route")},
      {"no result", no_result(), failed(kNoOAuthResult)},
  };
  for (const Case& c : cases) EXPECT_EQ(read_discord_authorize_reply(c.taken), c.expected) << c.name;
}

TEST(AccountApiTest, DiscordPollReplies) {
  struct Case {
    const char* name;
    TakenReply taken;
    PollReply expected;
  };
  // Only the statuses complete, expired and error end the polling. Anything else, including an
  // unknown status, a failed request or a task without a result, means that the client asks again;
  // a failed request also hands over its text. A complete reply needs both a valid token and a
  // name, because the caller has no typed name to fall back on.
  const Case cases[] = {
      {"complete", reply(R"({"status":"complete","access_token":"T","display_name":"Ace"})"),
       SignedIn{"T", "Ace", false}},
      {"complete, no name", reply(R"({"status":"complete","access_token":"T"})"),
       failed(kInvalidServerResponse)},
      {"complete, no token", reply(R"({"status":"complete","display_name":"Ace"})"),
       failed(kInvalidServerResponse)},
      {"complete, CR LF token", reply(R"({"status":"complete","access_token":"T\r\n","display_name":"Ace"})"),
       failed(kInvalidServerResponse)},
      {"expired", reply(R"({"status":"expired"})"), failed(kLoginExpired)},
      {"error with text", reply(R"({"status":"error","error":"denied"})"), failed("denied")},
      {"error without text", reply(R"({"status":"error"})"), failed(kAuthenticationFailed)},
      {"pending", reply(R"({"status":"pending"})"), KeepWaiting{}},
      {"other status", reply(R"({"status":"weird"})"), KeepWaiting{}},
      {"numeric status", reply(R"({"status":5})"), KeepWaiting{}},
      {"no status", reply("{}"), KeepWaiting{}},
      {"request error", error_text("HTTP 502: bad gateway"), KeepWaiting{"HTTP 502: bad gateway"}},
      {"no result", no_result(), KeepWaiting{}},
  };
  for (const Case& c : cases) EXPECT_EQ(read_discord_poll_reply(c.taken), c.expected) << c.name;
}

TEST(AccountApiTest, UpgradeReplies) {
  struct Case {
    const char* name;
    TakenReply taken;
    UpgradeReply expected;
  };
  // The callsign in the result is the one the caller asked for, as the reply does not repeat it.
  // The rules match registration: success without a usable token is still a failure, and a token
  // that is too long counts as none.
  const Case cases[] = {
      {"success and token", reply(R"({"success":true,"access_token":"T"})"), Upgraded{"T", "Ace"}},
      {"success, no token", reply(R"({"success":true})"), failed(kNoAccessToken)},
      {"success, long token", reply(JsonValue{{"success", true}, {"access_token", kTooLongToken}}.dump()),
       failed(kNoAccessToken)},
      {"failure with error", reply(R"({"success":false,"error":"Callsign taken"})"),
       failed("Callsign taken")},
      {"failure", reply(R"({"success":false})"), failed(kUpgradeFailed)},
      {"empty object", reply("{}"), failed(kUpgradeFailed)},
      {"request error", error_text("HTTP 401: Unauthorized"), failed("HTTP 401: Unauthorized")},
      {"no result", no_result(), failed(kNoUpgradeResult)},
  };
  for (const Case& c : cases) EXPECT_EQ(read_upgrade_reply(c.taken, "Ace"), c.expected) << c.name;
}

TEST(AccountApiTest, SettingsReplies) {
  using enum SettingsRequest;
  struct Case {
    SettingsRequest request;
    TakenReply taken;
    SettingsReply expected;
  };
  // A reply counts as done unless it holds an error that is a string, so an empty array and a
  // numeric error both pass. The request decides the success message, since the reply does not say
  // what was changed. Reasons have a wider limit here: 300 characters stay whole where the sign-in
  // readers stop at 200, and the huge one becomes 1,999 characters and the ellipsis.
  const Case cases[] = {
      {Password, reply("{}"), SettingsDone{std::string(kPasswordSet)}},
      {DisplayName, reply(R"({"ok":true})"), SettingsDone{std::string(kDisplayNameUpdated)}},
      {LinkDiscord, reply(R"({"authorize_url":"https://discord.example/a"})"),
       SettingsDone{std::string(kLinkDone)}},
      {Password, reply("[]"), SettingsDone{std::string(kPasswordSet)}},
      {DisplayName, reply(R"({"error":"Name taken"})"), failed("Name taken")},
      {Password, reply(R"({"error":5})"), SettingsDone{std::string(kPasswordSet)}},
      // The settings panel shows a reason as a long message: whole up to 2,000 characters.
      {LinkDiscord, reply(JsonValue{{"error", kHugeText}}.dump()), failed(std::string(1999, 'x') + kEllipsis)},
      {DisplayName, reply(JsonValue{{"error", kReason300}}.dump()), failed(kReason300)},
      {Password, error_text("HTTP 500: " + kReason300), failed("HTTP 500: " + kReason300)},
      {DisplayName, error_text("HTTP 409: conflict"), failed("HTTP 409: conflict")},
      {Password, no_result(), failed(kNoSettingsResult)},
  };
  for (const Case& c : cases) {
    // The rows have no names, so the tag of the request identifies a failing one.
    EXPECT_EQ(read_settings_reply(c.taken, c.request), c.expected) << settings_tag(c.request);
  }
}

TEST(AccountApiTest, SettingsTags) {
  EXPECT_EQ(settings_tag(SettingsRequest::DisplayName), "display_name");
  EXPECT_EQ(settings_tag(SettingsRequest::Password), "password");
  EXPECT_EQ(settings_tag(SettingsRequest::LinkDiscord), "link_discord");
}

// ---- requests

using Builder = std::function<Result<ServiceRequest>(std::string_view base)>;

const std::vector<JsonHeader> kJsonOnly = {{"Content-Type", "application/json"}};
// The lists are compared as vectors, so the order of the two headers matters as well as their
// content.
const std::vector<JsonHeader> kJsonAndBearer = {{"Content-Type", "application/json"},
                                                {"Authorization", "Bearer TOK"}};

// The base address is left to the test, which lets one table serve both accepted and refused
// addresses. The path and body are views and have to refer to text that outlives the row, as the
// string literals below do.
struct RequestCase {
  const char* name;
  Builder build;
  std::string_view path;
  std::vector<JsonHeader> headers;
  std::string_view body;
};

// Bodies are written with their keys in sorted order, the form the serializer gives: password
// comes before username whatever order the builder used. Changing a display name or password sends
// the token in the Authorization header, whereas the guest upgrade and the Discord link put it in
// the body and send no such header. Without an origin the field is still sent, as null, and an
// empty poll state is passed on unchanged.
std::vector<RequestCase> request_cases() {
  return {
      {"guest", [](auto base) { return guest_request(base); }, "/guest", kJsonOnly, "{}"},
      {"login", [](auto base) { return login_request(base, "pilot", "pw"); }, "/login", kJsonOnly,
       R"({"password":"pw","username":"pilot"})"},
      {"register", [](auto base) { return register_request(base, "pilot", "pw"); }, "/register", kJsonOnly,
       R"({"password":"pw","username":"pilot"})"},
      {"authorize on the desktop", [](auto base) { return discord_authorize_request(base, std::nullopt); },
       "/oauth/discord/authorize", kJsonOnly, R"({"action":"login","origin":null})"},
      {"authorize with an origin",
       [](auto base) { return discord_authorize_request(base, "https://play.example"); },
       "/oauth/discord/authorize", kJsonOnly, R"({"action":"login","origin":"https://play.example"})"},
      {"poll", [](auto base) { return discord_poll_request(base, ""); }, "/oauth/discord/poll", kJsonOnly,
       R"({"state":""})"},
      {"upgrade", [](auto base) { return upgrade_guest_request(base, "Ace", "pw", "GUEST"); },
       "/upgrade-guest", kJsonOnly, R"({"new_username":"Ace","password":"pw","token":"GUEST"})"},
      {"display name", [](auto base) { return display_name_request(base, "TOK", "Ace"); },
       "/account/display-name", kJsonAndBearer, R"({"display_name":"Ace"})"},
      {"set password", [](auto base) { return set_password_request(base, "TOK", "secret-pw"); },
       "/account/set-password", kJsonAndBearer, R"({"password":"secret-pw"})"},
      {"link", [](auto base) { return discord_link_request(base, "TOK"); }, "/oauth/discord/authorize",
       kJsonOnly, R"({"action":"link","token":"TOK"})"},
  };
}

TEST(AccountApiTest, RequestsCarryTheirPathHeadersAndSortedBody) {
  for (const RequestCase& c : request_cases()) {
    for (const std::string_view base :
         {"https://acct.example", "https://acct.example/", "http://127.0.0.1:8080"}) {
      const auto built = c.build(base);
      ASSERT_TRUE(built.ok()) << c.name << " " << base;
      EXPECT_EQ(built->url, std::string(base) + std::string(c.path)) << c.name;
      EXPECT_EQ(built->headers, c.headers) << c.name;
      EXPECT_EQ(serialize_json_body(built->body), c.body) << c.name;
    }
  }
}

TEST(AccountApiTest, PlainHttpToAnotherHostIsRefused) {
  for (const RequestCase& c : request_cases()) {
    // The last address shows that a loopback host does not excuse any scheme but http.
    for (const std::string_view base : {"http://example.net", "http://acct.example:80/", "ftp://127.0.0.1"}) {
      // The refusal comes from the builder, so there is no request that a caller could send by
      // mistake and no password or token leaves in plain text.
      const auto built = c.build(base);
      ASSERT_FALSE(built.ok()) << c.name << " " << base;
      EXPECT_EQ(built.error().message(), kAccountUrlNotHttps) << c.name;
    }
  }
}

TEST(AccountApiTest, ServiceUrls) {
  // Any https address passes, and plain http only to a loopback host. Scheme and host ignore case,
  // and the host must match as a whole: 127.0.0.1.example.com merely begins like one. Addresses
  // with user information are refused on whichever side of the @ the loopback name stands. A
  // backslash is refused too, since URL parsers disagree on whether it ends the host. A port has
  // to be a number in range, so 80x and 123456 both fail.
  const std::pair<std::string_view, bool> cases[] = {
      {"https://acct.example", true},
      {"HTTPS://acct.example/base/", true},
      {"http://127.0.0.1:8080", true},
      {"http://127.0.0.1", true},
      {"http://localhost/base", true},
      {"HTTP://LOCALHOST:9", true},
      {"http://[::1]:9/base", true},
      {"http://example.net", false},
      {"http://127.0.0.1.example.com", false},
      {"http://127.0.0.1@evil.example", false},
      {"http://evil.example@127.0.0.1", false},
      {"http://127.0.0.1:80x", false},
      {"http://127.0.0.1:123456", false},
      {"http://127.0.0.1\\@evil.example", false},
      {"http://[::1", false},
      {"http://", false},
      {"http:/127.0.0.1", false},
      {"ws://127.0.0.1", false},
      {"127.0.0.1:8080", false},
      {"", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(is_allowed_service_url(url), allowed) << url;
}

}  // namespace
}  // namespace ferrow::session::account
