// The account service and instance router requests over real TLS: the
// desktop platform sends them to a loopback peer, and what the peer received
// and what the readers make of its replies are checked.
#include <utility>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/runtime.hpp"
#include "ferrow/session/account/account_api.hpp"
#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/test_support/https_peer.hpp"
#include "ferrow/test_support/temp_dir.hpp"
#include "ferrow/test_support/wait.hpp"

namespace ferrow::session::account {
namespace {

using nlohmann::json;
using test::HttpsPeer;
using test::PeerEvent;

// UTF-8 bytes of the single character that ends a shortened message. It takes three bytes but is
// one scalar, which is why the length check below counts scalars and not bytes.
const std::string kEllipsis = "\xE2\x80\xA6";

// The desktop platform, counting the requests that reach it.
class CountingPlatform final : public PlatformServices {
 public:
  // The options are taken by value and moved on, so the caller's certificate settings end up in
  // the wrapped platform, which gets a runtime of its own.
  explicit CountingPlatform(platform::DesktopPlatformOptions options)
      : platform_(platform::Runtime::create(), std::move(options)) {}

  [[nodiscard]] int spawned() const { return spawned_; }

  // Counts first and then forwards, so a request is counted even if it fails later. Only JSON
  // requests are counted; instance and social connections pass through without touching the
  // counter.
  PendingJson spawn_json_request(std::string url, std::vector<JsonHeader> headers, JsonValue body) override {
    ++spawned_;
    return platform_.spawn_json_request(std::move(url), std::move(headers), std::move(body));
  }
  PendingTransport connect_instance(std::string address, std::string token) override {
    return platform_.connect_instance(std::move(address), std::move(token));
  }
  bool answer_false() const override { return platform_.answer_false(); }
  bool answer_true() const override { return platform_.answer_true(); }
  std::unique_ptr<ParallelRunner> parallel_runner() override { return platform_.parallel_runner(); }
  bool open_url(std::string_view url) override { return platform_.open_url(url); }
  std::optional<std::string> take_auth_callback() override { return platform_.take_auth_callback(); }
  std::optional<std::string> origin() const override { return platform_.origin(); }
  PendingSocialLink connect_social(std::string url, std::string token) override {
    return platform_.connect_social(std::move(url), std::move(token));
  }

 private:
  platform::DesktopPlatform platform_;
  int spawned_ = 0;
};

// The request's headers without those the HTTP layer adds for itself (host,
// accepted types, body length). The platform's own Content-Type comes first.
std::vector<JsonHeader> sent_headers(const PeerEvent& event) {
  // Keeps both order and duplicates, because the tests compare the whole list. A Content-Type set
  // by the platform and another set by the request therefore show up as two entries. Names are
  // matched with exact case.
  std::vector<JsonHeader> headers;
  for (const auto& [name, value] : event.headers) {
    if (name == "Host" || name == "Accept" || name == "Content-Length" || name == "User-Agent") continue;
    headers.push_back({name, value});
  }
  return headers;
}

// Waits for the reply and takes it out of the handle. A wait that runs out gives nullopt, so
// callers must check has_value() before they look at the reply itself.
TakenReply finish(PendingJson& handle) {
  if (!test::wait_ready(handle)) return std::nullopt;
  return handle.take();
}

// Counts the bytes that do not have the form 10xxxxxx, which is one per UTF-8 scalar. For the
// ellipsis E2 80 A6, the masked values are C0, 80 and 80, so only the first byte counts and the
// result is 1. The text is assumed to be valid UTF-8.
std::size_t scalar_count(std::string_view text) {
  std::size_t count = 0;
  for (const char c : text) count += (static_cast<unsigned char>(c) & 0xC0U) != 0x80U ? 1 : 0;
  return count;
}

// Each test gets its own temporary directory with fresh certificates. A test starts a scripted
// peer, builds a platform that accepts the peer's certificate, sends requests through it and then
// compares the peer's record with the replies.
class AccountRequestsE2eTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on certs_
  // being filled in.
  void SetUp() override {
    auto made = test::make_test_certificates(dir_.path() / "certs");
    ASSERT_TRUE(made.ok()) << made.error().message();
    certs_ = *made;
  }

  // Without tls the peer gets no certificates and speaks plain HTTP. The ASSERT macros return void
  // and cannot be used in a function with a result, so a failed start is recorded with ADD_FAILURE
  // and reported as nullopt, which each caller must assert on.
  std::optional<HttpsPeer> start_peer(const json& script, bool tls = true) {
    auto peer = HttpsPeer::start(dir_.path(), script, tls ? std::optional(certs_) : std::nullopt);
    if (!peer.ok()) {
      ADD_FAILURE() << peer.error().message();
      return std::nullopt;
    }
    return std::move(peer).value();
  }

  // The certificates are made by the test itself, so the client has to be given their CA file;
  // otherwise the TLS handshake with the peer would fail verification.
  CountingPlatform desktop_services() const {
    platform::DesktopPlatformOptions options;
    options.http.ca_file = certs_.ca_cert;
    return CountingPlatform(std::move(options));
  }

  // Declared before certs_ and owned by the fixture, so the directory with the certificate files
  // outlasts the peer and the platform, which are locals of the test body.
  test::TempDir dir_;
  test::TestCertificates certs_;
};

// Sends every kind of request first, then waits for all replies, and only then reads what the peer
// recorded. Method, path, headers and body are all compared exactly.
TEST_F(AccountRequestsE2eTest, EveryRequestOnTheWire) {
  auto peer = start_peer({{"default", {{"status", 200}, {"body", "{}"}}}});
  ASSERT_TRUE(peer);
  CountingPlatform services = desktop_services();
  const std::string account = peer->url("");
  // The router base ends in slashes, while the paths expected below start with just one. The
  // router requests must therefore trim the base before they append their path.
  const std::string router = peer->url("//");
  // Content-Type is expected twice: the platform puts its own first and the request brings
  // another. The three lists differ only in whether a bearer token is sent and on which side of
  // the request's own Content-Type it stands.
  const std::vector<JsonHeader> json_only = {{"Content-Type", "application/json"},
                                             {"Content-Type", "application/json"}};
  const std::vector<JsonHeader> json_and_bearer = {{"Content-Type", "application/json"},
                                                   {"Content-Type", "application/json"},
                                                   {"Authorization", "Bearer TOK"}};
  const std::vector<JsonHeader> bearer_first = {{"Content-Type", "application/json"},
                                                {"Authorization", "Bearer TOK"},
                                                {"Content-Type", "application/json"}};
  // Keeps the pending handle beside what the peer should have received, so that one loop can
  // finish the requests and a second can check them. The name only labels failures.
  struct Case {
    const char* name;
    PendingJson handle;
    std::string path;
    std::vector<JsonHeader> headers;
    std::string body;
  };
  std::vector<Case> cases;
  // The request is already under way when this is called, since sending it is one of the
  // arguments. Handles are moved into the list, which keeps them alive until they are finished.
  const auto add = [&](const char* name, PendingJson handle, std::string path,
                       std::vector<JsonHeader> headers, std::string body) {
    cases.push_back({name, std::move(handle), std::move(path), std::move(headers), std::move(body)});
  };
  add("guest", send_service_request(services, guest_request(account)), "/guest", json_only, "{}");
  add("login", send_service_request(services, login_request(account, "pilot", "pässword")), "/login",
      json_only, R"({"password":"pässword","username":"pilot"})");
  add("register", send_service_request(services, register_request(account, "pilot", "pw")), "/register",
      json_only, R"({"password":"pw","username":"pilot"})");
  // The desktop platform has no origin, and the key must still be sent, with null as its value.
  add("authorize", send_service_request(services, discord_authorize_request(account, services.origin())),
      "/oauth/discord/authorize", json_only, R"({"action":"login","origin":null})");
  add("poll", send_service_request(services, discord_poll_request(account, "s1")), "/oauth/discord/poll",
      json_only, R"({"state":"s1"})");
  // The guest's token travels in the body here, so no Authorization header is expected. The link
  // request below does the same with its token.
  add("upgrade", send_service_request(services, upgrade_guest_request(account, "Ace", "pw", "GUEST")),
      "/upgrade-guest", json_only, R"({"new_username":"Ace","password":"pw","token":"GUEST"})");
  add("display name", send_service_request(services, display_name_request(account, "TOK", "Ace")),
      "/account/display-name", json_and_bearer, R"({"display_name":"Ace"})");
  add("set password", send_service_request(services, set_password_request(account, "TOK", "secret-pw")),
      "/account/set-password", json_and_bearer, R"({"password":"secret-pw"})");
  add("link", send_service_request(services, discord_link_request(account, "TOK")),
      "/oauth/discord/authorize", json_only, R"({"action":"link","token":"TOK"})");
  add("intro status", request_intro_status(services, router, "TOK"), "/intro-status", bearer_first, "{}");
  add("hideout", request_hideout_instance(services, router, "TOK"), "/instance", bearer_first,
      R"({"instance_type":"hideout"})");
  // The last argument selects the loadout: true must come out as "custom" in the body.
  add("match", request_match_instance(services, router, "TOK", "abandoned_settlement", true), "/instance",
      bearer_first, R"({"instance_type":"match","loadout_type":"custom","map_type":"abandoned_settlement"})");
  add("intro", request_intro_instance(services, router, "TOK"), "/instance", bearer_first,
      R"({"instance_type":"intro"})");

  // Waiting for every reply before reading the peer's record ensures that no request is still on
  // its way when they are counted.
  for (Case& c : cases) {
    const TakenReply taken = finish(c.handle);
    ASSERT_TRUE(taken.has_value() && taken->ok()) << c.name;
  }
  // The requests ran side by side: each is found by its path and body.
  const std::vector<PeerEvent> requests = peer->requests();
  // The pairs of path and body differ between all cases. With equal counts and every case found
  // below, no request can have been sent twice or in addition.
  ASSERT_EQ(requests.size(), cases.size());
  for (const Case& c : cases) {
    const auto sent = std::find_if(requests.begin(), requests.end(), [&](const PeerEvent& event) {
      return event.path == c.path && event.body == c.body;
    });
    ASSERT_NE(sent, requests.end()) << c.name;
    EXPECT_EQ(sent->method, "POST") << c.name;
    EXPECT_EQ(sent_headers(*sent), c.headers) << c.name;
  }
}

// Follows scripted replies through the readers: a guest sign-in, a server error with a huge
// message, and an instance ticket.
TEST_F(AccountRequestsE2eTest, RepliesBecomeStates) {
  auto peer = start_peer(
      {{"routes",
        {{"/guest", {{"body", R"({"access_token":"G-1","display_name":"Guest-7"})"}}},
         {"/login", {{"status", 500}, {"body", json{{"error", std::string(60'000, 'x')}}.dump()}}},
         {"/instance",
          {{"body", R"({"address":"127.0.0.1:7778","ws_address":"wss://w","token":"one-time"})"}}}}}});
  ASSERT_TRUE(peer);
  CountingPlatform services = desktop_services();

  PendingJson guest = send_service_request(services, guest_request(peer->url("")));
  // The last value is true for a guest; the reader for a password login sets it to false, as the
  // plain HTTP test shows.
  EXPECT_EQ(read_guest_reply(finish(guest)), SignInReply(SignedIn{"G-1", "Guest-7", true}));

  PendingJson login = send_service_request(services, login_request(peer->url(""), "pilot", "pw"));
  const SignInReply failed_login = read_login_reply(finish(login), "pilot");
  ASSERT_TRUE(std::holds_alternative<Failed>(failed_login));
  const std::string& shown = std::get<Failed>(failed_login).message;
  // The 60,000 characters are cut to 200 in total: "HTTP 500: " takes 10, then come 189 of the x,
  // and the ellipsis is the last one. The text after the status comes from the "error" value, not
  // from the raw JSON.
  EXPECT_EQ(scalar_count(shown), 200U);
  EXPECT_TRUE(shown.starts_with("HTTP 500: xxx")) << shown.substr(0, 40);
  EXPECT_TRUE(shown.ends_with(kEllipsis));

  PendingJson hideout = request_hideout_instance(services, peer->url("/"), "TOK");
  const TakenReply ticket_reply = finish(hideout);
  ASSERT_TRUE(ticket_reply.has_value() && ticket_reply->ok());
  const auto ticket = parse_instance_response(ticket_reply->value());
  ASSERT_TRUE(ticket.ok());
  // Both addresses of the reply end up in one string, joined by a bar, and the token is kept
  // separately.
  EXPECT_EQ(*ticket, (InstanceTicket{"127.0.0.1:7778|wss://w", "one-time"}));
}

// The same client calls are made twice, first to a loopback address and then to another host. Only
// the first pair may reach the platform.
TEST_F(AccountRequestsE2eTest, PlainHttpOnlyToLoopback) {
  auto peer = start_peer({{"default", {{"status", 200}, {"body", R"({"access_token":"T"})"}}}}, false);
  ASSERT_TRUE(peer);
  CountingPlatform services = desktop_services();
  const std::string loopback = "http://127.0.0.1:" + std::to_string(peer->port());

  PendingJson login = send_service_request(services, login_request(loopback, "pilot", "pw"));
  // This reply carries no display name, so the reader falls back to the user name that was passed
  // to it.
  EXPECT_EQ(read_login_reply(finish(login), "pilot"), SignInReply(SignedIn{"T", "pilot", false}));
  PendingJson intro = request_intro_status(services, loopback, "T");
  // A timeout is replaced by a failed reply, so one ok() check covers both a missing and a bad
  // answer.
  EXPECT_TRUE(finish(intro).value_or(fail("none")).ok());
  ASSERT_EQ(peer->requests().size(), 2U);
  EXPECT_EQ(services.spawned(), 2);

  // Another host over plain http: refused at once, before the platform sees it.
  const std::size_t journal_before = peer->journal().size();
  const std::string other_host = "http://example.net";
  PendingJson refused_login = send_service_request(services, login_request(other_host, "pilot", "pw"));
  PendingJson refused_route = request_hideout_instance(services, other_host, "T");
  // There is no waiting here on purpose: a refused request must hand back a handle that is ready
  // from the start.
  ASSERT_TRUE(refused_login.is_ready());
  ASSERT_TRUE(refused_route.is_ready());
  EXPECT_EQ(read_login_reply(refused_login.take(), "pilot"),
            SignInReply(Failed{std::string(kAccountUrlNotHttps)}));
  const TakenReply route = refused_route.take();
  ASSERT_TRUE(route.has_value() && !route->ok());
  EXPECT_EQ(route->error().message(), kRouterUrlNotHttps);
  // The counter still at 2 shows that the refusal happened before the platform, and the unchanged
  // journal shows that the peer saw no further traffic.
  EXPECT_EQ(services.spawned(), 2);
  EXPECT_EQ(peer->journal().size(), journal_before);
}

}  // namespace
}  // namespace ferrow::session::account
