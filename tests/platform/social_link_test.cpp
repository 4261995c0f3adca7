/*
 * Runs the desktop platform's social link against a scripted WebSocket peer on the loopback
 * interface and checks both ends: what the link reports and queues, and which frames the peer
 * received. A test builds the peer's script as JSON, a list of connections served in the order
 * they are opened, then connects through the fixture, which signs in with a token before it hands
 * out a link. Time limits run on the real clock, shortened through idle_limit_ where needed, or
 * are ended by hand through ManualDeadlines. The connection is worked in the background, so tests
 * wait for a peer event or a state before they assert on it.
 */
#include "ferrow/session/social_link.hpp"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/social_connect.hpp"
#include "ferrow/platform/social_transport.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/test_support/log_clock.hpp"
#include "ferrow/test_support/log_lines.hpp"
#include "ferrow/test_support/wait.hpp"

#include "ws_peer_fixture.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform {
namespace {

using nlohmann::json;
using Bytes = std::vector<std::uint8_t>;
namespace server = proto::social_server;
namespace client_msg = proto::social_client;

json authenticated(std::uint64_t user_id = 7, std::string name = "Ada") {
  return {{"send", {{"type", "Authenticated"}, {"user_id", user_id}, {"display_name", name}}}};
}

// The peer's script is a list of connections and each of those a list of steps, so the steps are
// wrapped twice. An empty list gives a connection on which the peer never answers.
json one_connection(std::vector<json> steps) {
  return {{"connections", json::array({json(std::move(steps))})}};
}

// Authentication limits the test ends by hand, recording what was asked.
class ManualDeadlines {
 public:
  // Takes the place of the timer: the callback isn't scheduled but stored for pass(). Each new
  // limit replaces the callback of the one before, while limits_ keeps the whole history. The
  // function captures this, so the object has to outlive the connects that use it.
  DeadlineStarter starter() {
    return [this](const Strand&, std::chrono::milliseconds limit, std::function<void()> expired) {
      const std::lock_guard lock(mutex_);
      limits_.push_back(limit);
      expired_ = std::move(expired);
      return std::make_unique<Deadline>();
    };
  }
  // Lets the last limit pass, whether or not it is still wanted.
  void pass() {
    // The callback is copied out and called without the lock, since it may start another limit,
    // which would lock the same mutex again.
    std::function<void()> expired;
    {
      const std::lock_guard lock(mutex_);
      expired = expired_;
    }
    if (expired) expired();
  }
  std::vector<std::chrono::milliseconds> limits() const {
    const std::lock_guard lock(mutex_);
    return limits_;
  }

 private:
  mutable std::mutex mutex_;
  std::vector<std::chrono::milliseconds> limits_;
  std::function<void()> expired_;
};

class SocialLinkTest : public WsPeerTest {
 protected:
  DesktopPlatform platform(bool manual_deadlines = false) {
    SocialLinkOptions options{.websocket = trusting_test_ca()};
    options.websocket.idle_limit = idle_limit_;
    // Without this the real clock runs the limits. The starter points into the fixture's
    // deadlines_, whose last callback a test can still run after the link is up.
    if (manual_deadlines) options.start_deadline = deadlines_.starter();
    return DesktopPlatform(runtime_, {.connect_social = make_social_connector(std::move(options))});
  }

  // Connects through the platform as the social session does.
  Result<session::SocialLinkPtr> connect(const std::string& url, bool manual_deadlines = false) {
    // This platform is gone when the function returns, and the link goes on working without it.
    DesktopPlatform desktop = platform(manual_deadlines);
    session::PendingSocialLink handle = desktop.connect_social(url, "secret-token");
    // take() hands over the result of a finished connect, so readiness comes first; a connect that
    // hangs becomes an error instead of an empty result.
    if (!test::wait_ready(handle)) return fail("the connect task did not finish");
    return std::move(*handle.take());
  }

  // ASSERT macros need a function that returns void, so a failure is recorded with ADD_FAILURE and
  // null is returned. The callers check for null before they use the link.
  session::SocialLinkPtr connect_ok(const test::WsPeer& peer) {
    Result<session::SocialLinkPtr> link = connect(peer.url("/ws", "localhost"));
    if (!link.ok()) {
      ADD_FAILURE() << link.error().message();
      return nullptr;
    }
    return *link;
  }

  ManualDeadlines deadlines_;
  std::chrono::milliseconds idle_limit_ = kWebSocketIdleLimit;
};

// The expected first frame: the variant index 0 in four bytes, the token's length in eight, both
// little-endian, then the token. "secret-token" has 12 characters, so byte 4 is 12 and the frame
// is 24 bytes long. Only the lowest length byte is filled in, which limits the token to 255 bytes.
Bytes authenticate_frame(std::string_view token) {
  Bytes frame = {0, 0, 0, 0, static_cast<std::uint8_t>(token.size()), 0, 0, 0, 0, 0, 0, 0};
  frame.insert(frame.end(), token.begin(), token.end());
  return frame;
}

TEST_F(SocialLinkTest, AuthenticatesThenCarriesMessagesAsTheirByteImages) {
  // The answer comes a little later, well within the limit of the real clock.
  auto peer = start_peer(one_connection({{{"recv", 1}}, {{"sleep_ms", 200}}, authenticated(7, "Ada")}));
  ASSERT_TRUE(peer.has_value());
  session::SocialLinkPtr link = connect_ok(*peer);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->is_open());
  EXPECT_EQ(link->try_recv(), proto::SocialServerMessage(server::Authenticated{{7, "Ada"}}));
  EXPECT_EQ(link->try_recv(), std::nullopt);

  // The variant index takes four little-endian bytes and the fields follow without padding.
  // AcceptPartyInvite is 11 with its id as eight bytes; StatusUpdate is 1, then the status as the
  // four-byte index 2, then a single 0 for the absent optional, nine bytes in all.
  const std::vector<std::pair<proto::SocialClientMessage, Bytes>> cases = {
      {client_msg::Heartbeat{}, {0x15, 0, 0, 0}},
      {client_msg::LeaveParty{}, {0x0d, 0, 0, 0}},
      {client_msg::AcceptPartyInvite{7}, {0x0b, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0}},
      {client_msg::StatusUpdate{proto::OnlineStatus::InMatch, std::nullopt}, {1, 0, 0, 0, 2, 0, 0, 0, 0}},
  };
  std::vector<Bytes> expected = {authenticate_frame("secret-token")};
  for (const auto& [message, bytes] : cases) {
    EXPECT_TRUE(link->send(message).ok());
    expected.push_back(bytes);
  }
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames().size() == expected.size(); }));
  EXPECT_EQ(peer->binary_frames(), expected);
  const auto upgrades = peer->events("connection");
  ASSERT_EQ(upgrades.size(), 1U);
  EXPECT_TRUE(upgrades[0].header_values("Authorization").empty());
}

TEST_F(SocialLinkTest, FailedAuthenticationSaysWhatCameInstead) {
  struct Case {
    json answer;
    std::string error;
  };
  // A long text frame is quoted only in part, cut between characters.
  std::string long_text = "a";
  for (int i = 0; i < 30'000; ++i) long_text += "é";
  std::string long_text_quoted = "a";
  // With the leading "a" this makes 256 characters but 511 bytes: the limit counts characters, and
  // a cut after 256 bytes would split an é, which takes two.
  for (int i = 0; i < 255; ++i) long_text_quoted += "é";
  // A refusal's reason and an unexpected message's rendering are cut alike.
  const std::string long_reason(100'000, 'r');
  // The limit of 256 covers the whole rendering of an unexpected message. This prefix takes 30 of
  // them, which leaves 226 for the reason, and the closing quote and brace are cut off with the
  // rest.
  const std::string error_prefix = R"(Error { code: "E1", message: ")";
  // The last two cases send binary frames that don't decode. 1b000000 is the index 27, one past
  // the last of the 27 variants, and 010000 has three bytes where the index needs four.
  const std::vector<Case> cases = {
      {{{"send", {{"type", "AuthFailed"}, {"reason", long_reason}}}},
       "Social connection failed: Social auth failed: \"" + std::string(256, 'r') + "\"…"},
      {{{"send", {{"type", "Error"}, {"code", "E1"}, {"message", long_reason}}}},
       "Social connection failed: Unexpected auth response: " + error_prefix +
           std::string(256 - error_prefix.size(), 'r') + "…"},
      {{{"send", {{"type", "AuthFailed"}, {"reason", "token expired"}}}},
       "Social connection failed: Social auth failed: \"token expired\""},
      {{{"send", {{"type", "Error"}, {"code", "E1"}, {"message", "no"}}}},
       R"(Social connection failed: Unexpected auth response: Error { code: "E1", message: "no" })"},
      {{{"send_text", "hello \"you\""}},
       R"(Social connection failed: Expected binary auth response, got: Text("hello \"you\""))"},
      {{{"close", {{"code", 4001}, {"reason", "go away"}}}},
       R"(Social connection failed: Expected binary auth response, got: Close(Some(CloseFrame { code: 4001, reason: "go away" })))"},
      {{{"close_empty", true}}, "Social connection failed: Expected binary auth response, got: Close(None)"},
      {{{"send_text", long_text}},
       "Social connection failed: Expected binary auth response, got: Text(\"" + long_text_quoted + "\"…)"},
      {{{"send_hex", "1b000000"}},
       "Social connection failed: invalid value: integer `27`, expected variant index 0 <= i < 27"},
      {{{"send_hex", "010000"}}, "Social connection failed: io error: unexpected end of file"},
  };
  json connections = json::array();
  // The peer plays one script per connection in the order they are opened, so the loop below has
  // to connect once per case and in this order.
  for (const Case& c : cases) connections.push_back(json::array({{{"recv", 1}}, c.answer}));
  auto peer = start_peer({{"connections", connections}});
  ASSERT_TRUE(peer.has_value());

  for (const Case& c : cases) {
    const Result<session::SocialLinkPtr> link = connect(peer->url("/ws", "localhost"));
    ASSERT_FALSE(link.ok()) << c.answer.dump();
    EXPECT_EQ(link.error().message(), c.error);
  }
}

// The refusal's reason reaches the social session's log line quoted (its
// line breaks and terminal escapes as text) and bounded.
TEST_F(SocialLinkTest, RefusalReasonReachesTheLogQuotedAndBounded) {
  // The literal is split after \x9b because a hex escape takes as many hex digits as follow and
  // would swallow the 31. The bytes c2 9b are U+009B in UTF-8, a one-character form of escape and
  // bracket.
  const std::string reason = "no\n\x1b[2J\r\xc2\x9b" "31m" + std::string(100'000, 'r');
  auto peer =
      start_peer(one_connection({{{"recv", 1}}, {{"send", {{"type", "AuthFailed"}, {"reason", reason}}}}}));
  ASSERT_TRUE(peer.has_value());
  log::ScopedCapture capture;
  DesktopPlatform desktop = platform();
  session::SocialSession social(peer->url("/ws", "localhost"), "secret-token");
  social.connect(desktop);
  const std::string_view failed = "Social session: connection failed: ";
  const auto failures = [&] {
    std::vector<std::string> found;
    for (const log::Event& event : capture.sink().events()) {
      if (event.message.starts_with(failed)) found.push_back(event.message);
    }
    return found;
  };
  ASSERT_TRUE(test::wait_until([&] {
    // Polling hands the connect's result to the session. With zero elapsed time its reconnect
    // delay doesn't run down, so there is one attempt and one failure to find.
    social.poll(desktop, 0.0f);
    return !failures().empty();
  }));
  // "no", line feed, escape, "[2J", carriage return, U+009B and "31m": 12 characters.
  EXPECT_EQ(failures(), std::vector<std::string>{std::string(failed) +
                                                 R"(Social connection failed: Social auth failed: "no\n\u{1b}[2J\r\u{9b}31m)" +
                                                 std::string(256 - 12, 'r') + "\"…"});
  for (const log::Event& event : capture.sink().events()) {
    EXPECT_TRUE(test::is_plain_log_text(event.message)) << event.message;
    EXPECT_LT(event.message.size(), 1024U) << event.message.substr(0, 100);
  }
}

TEST_F(SocialLinkTest, ServerThatDropsTheConnectionDuringAuthentication) {
  auto peer = start_peer(one_connection({{{"recv", 1}}, {{"abort", true}}}));
  ASSERT_TRUE(peer.has_value());
  const Result<session::SocialLinkPtr> link = connect(peer->url("/ws", "localhost"));
  ASSERT_FALSE(link.ok());
  // Whichever the connection reports: an end without a close message, or a reset.
  const std::string text = link.error().message();
  EXPECT_TRUE(text == "Social connection failed: Connection closed during authentication" ||
              text == "Social connection failed: Connection reset by peer")
      << text;
}

TEST_F(SocialLinkTest, SilentServerFailsWhenTheAuthenticationLimitPasses) {
  auto peer = start_peer(one_connection({}));
  ASSERT_TRUE(peer.has_value());
  DesktopPlatform desktop = platform(/*manual_deadlines=*/true);
  // connect() would block until the result is there. This test has to act in the middle of the
  // attempt, so it holds the pending handle itself.
  session::PendingSocialLink handle = desktop.connect_social(peer->url("/ws", "localhost"), "secret-token");

  // The Authenticate frame is out and the answer awaited under the second limit.
  ASSERT_TRUE(test::wait_until([&] { return deadlines_.limits().size() == 2; }));
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames().size() == 1; }));
  EXPECT_FALSE(handle.is_ready());  // waiting for the answer, not for a clock of its own
  EXPECT_EQ(deadlines_.limits(),
            (std::vector<std::chrono::milliseconds>{std::chrono::seconds(30), std::chrono::seconds(5)}));
  deadlines_.pass();

  ASSERT_TRUE(test::wait_ready(handle));
  auto taken = handle.take();
  ASSERT_FALSE(taken->ok());
  EXPECT_EQ(taken->error().message(), "Social connection failed: Authentication timeout");
  ASSERT_TRUE(test::wait_until([&] { return !peer->events("closed").empty(); }));
}

TEST_F(SocialLinkTest, ServerStallingTheTlsHandshakeFailsWhenTheConnectLimitPasses) {
  // A listener that takes the TCP connection and then never says a word.
  const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  // The zeroed address leaves the port at 0, so bind() picks a free one. getsockname() writes it
  // back into address, from where the URL takes it.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof(address);
  ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), length), 0);
  ASSERT_EQ(::listen(listener, 1), 0);
  ASSERT_EQ(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length), 0);

  DesktopPlatform desktop = platform(/*manual_deadlines=*/true);
  session::PendingSocialLink handle =
      desktop.connect_social(fmt::format("wss://127.0.0.1:{}/ws", ntohs(address.sin_port)), "secret-token");
  pollfd waiting{listener, POLLIN, 0};
  // Waits for the pending connection with a limit of 30 seconds; accept() alone would block for
  // good if the client never came.
  ASSERT_EQ(::poll(&waiting, 1, 30'000), 1);
  const int accepted = ::accept(listener, nullptr, nullptr);
  ASSERT_GE(accepted, 0);

  EXPECT_FALSE(handle.is_ready());
  // The connect limit is started before the TCP connection is made, so it is recorded by now
  // without a wait. A second entry would mean that the authentication had begun.
  EXPECT_EQ(deadlines_.limits(), std::vector<std::chrono::milliseconds>{std::chrono::seconds(30)});
  deadlines_.pass();
  ASSERT_TRUE(test::wait_ready(handle));
  auto taken = handle.take();
  ASSERT_FALSE(taken->ok());
  EXPECT_EQ(taken->error().message(), "Social connection failed: Connection timeout");
  ::close(accepted);
  ::close(listener);
}

TEST_F(SocialLinkTest, LimitPassingAfterTheAnswerLeavesTheLinkAlone) {
  auto peer = start_peer(one_connection({{{"recv", 1}}, authenticated()}));
  ASSERT_TRUE(peer.has_value());
  Result<session::SocialLinkPtr> link = connect(peer->url("/ws", "localhost"), /*manual_deadlines=*/true);
  ASSERT_TRUE(link.ok()) << link.error().message();
  // Runs the authentication limit's callback, which is still stored although the answer came in
  // time. It must find nothing left to end.
  deadlines_.pass();

  EXPECT_TRUE((*link)->send(client_msg::Heartbeat{}).ok());
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames().size() == 2; }));
  EXPECT_TRUE((*link)->is_open());
}

// `count` lines of the peer's burst of `type`, their ids counting from `first_id`.
json burst(std::string_view type, std::uint64_t count, std::uint64_t first_id) {
  return {{"send_sequence", {{"count", count}, {"first_id", first_id}, {"type", type}}}};
}

server::MessageReceived chat_line(std::uint64_t sender) {
  return {sender, "Flooder", proto::chat_target::Global{}, fmt::format("line {}", sender), 0};
}

// The messages a link queued until the server closed it.
std::vector<proto::SocialServerMessage> queued_until_closed(session::SocialLink& link) {
  // The queue outlives the connection, so waiting for the close first means that nothing more can
  // arrive while it is emptied.
  EXPECT_TRUE(test::wait_until([&] { return !link.is_open(); }));
  std::vector<proto::SocialServerMessage> queued;
  while (auto message = link.try_recv()) queued.push_back(std::move(*message));
  return queued;
}

// While nobody takes them, a full queue keeps the newest 64 chat lines and
// the first 256 messages that carry state, and says what it dropped.
TEST_F(SocialLinkTest, AFullQueueKeepsTheNewestChatAndTheFirstStateMessages) {
  // The welcome stays in front in both cases and takes none of the 64 or 256 places.
  const server::Authenticated welcome{{7, "Ada"}};
  struct Case {
    const char* name;
    json flood;
    std::vector<proto::SocialServerMessage> expected;
    std::string_view warning;
  };
  std::vector<Case> cases = {
      {"70 chat lines", burst("MessageReceived", 70, 1), {welcome},
       "Social transport: inbound queue full (64), dropping message: MessageReceived"},
      {"300 party notices", {{"send_sequence", {{"count", 300}, {"first_id", 1}}}}, {welcome},
       "Social transport: inbound queue full (256), dropping message: PartyLeaderReconnected"},
  };
  for (std::uint64_t sender = 7; sender <= 70; ++sender) cases[0].expected.emplace_back(chat_line(sender));
  // Here the oldest win: of 300 notices 1 to 256 stay and the last 44 are dropped.
  for (std::uint64_t id = 1; id <= kSocialStateCapacity; ++id) {
    cases[1].expected.emplace_back(server::PartyLeaderReconnected{id});
  }
  json connections = json::array();
  for (const Case& c : cases) {
    connections.push_back(json::array(
        {{{"recv", 1}}, authenticated(), c.flood, {{"close", {{"code", 1000}, {"reason", "done"}}}}}));
  }
  auto peer = start_peer({{"connections", connections}});
  ASSERT_TRUE(peer.has_value());
  for (const Case& c : cases) {
    const test::LogClock time;  // held still: a burst is one line, however long it takes
    log::ScopedCapture capture(time.clock());
    session::SocialLinkPtr link = connect_ok(*peer);
    ASSERT_NE(link, nullptr) << c.name;
    EXPECT_EQ(queued_until_closed(*link), c.expected) << c.name;
    // Six or 44 messages are dropped, but while the clock stands still the warning is logged once.
    EXPECT_EQ(capture.sink().find("client::social", c.warning).size(), 1U) << c.name;
    EXPECT_EQ(link->disconnect_reason(), session::SocialDisconnectReason::text("done")) << c.name;
  }
}

// A server that floods the link with lines that carry no state (a busy global
// channel, a storm of error replies): a friend request as the burst begins
// and a party invite after 100,000 lines, with more lines after it, both stay
// queued beside the newest lines, and the log says, at its default filter,
// what the flood lost.
TEST_F(SocialLinkTest, AChatOrErrorBurstKeepsTheInviteAndTheFriendRequest) {
  const json nyx_asks = {{"send",
                          {{"type", "FriendRequestReceived"}, {"from_id", 41}, {"from_name", "Nyx"}, {"request_id", 42}}}};
  const json vex_invites = {
      {"send", {{"type", "PartyInviteReceived"}, {"from_id", 51}, {"from_name", "Vex"}, {"invite_id", 52}}}};
  struct Case {
    const char* name;
    std::string_view type;                 // the peer's burst
    std::size_t kept;                      // how many of its lines stay queued
    proto::SocialServerMessage last_kept;  // the newest line
    std::string_view warning;
  };
  // The three bursts number on from each other, 1 to 10, 11 to 100,010 and 100,011 to 100,110, so
  // the newest line has the id 100,110 whatever was dropped before it.
  const std::vector<Case> cases = {
      {"chat", "MessageReceived", kSocialChatCapacity, chat_line(100'110),
       "Social transport: inbound queue full (64), dropping message: MessageReceived"},
      {"errors", "Error", kSocialErrorCapacity, server::Error{"E100110", "slow down"},
       "Social transport: inbound queue full (16), dropping message: Error"},
  };
  json connections = json::array();
  for (const Case& c : cases) {
    connections.push_back(json::array({{{"recv", 1}},
                                       authenticated(),
                                       burst(c.type, 10, 1),
                                       nyx_asks,
                                       burst(c.type, 100'000, 11),
                                       vex_invites,
                                       burst(c.type, 100, 100'011),
                                       {{"close", {{"code", 1000}, {"reason", "done"}}}}}));
  }
  auto peer = start_peer({{"connections", connections}});
  ASSERT_TRUE(peer.has_value());
  const proto::SocialServerMessage request = server::FriendRequestReceived{41, "Nyx", 42};
  const proto::SocialServerMessage invite = server::PartyInviteReceived{51, "Vex", 52, proto::InviteType::Party};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const test::LogClock time;  // held still: a burst is one line, however long it takes
    log::ScopedCapture capture(log::build_client_filter(std::nullopt), time.clock());
    session::SocialLinkPtr link = connect_ok(*peer);
    ASSERT_NE(link, nullptr);
    const std::vector<proto::SocialServerMessage> queued = queued_until_closed(*link);

    EXPECT_EQ(std::count(queued.begin(), queued.end(), request), 1);
    EXPECT_EQ(std::count(queued.begin(), queued.end(), invite), 1);
    // Compares the variant index alone, so lines of the flood are counted whatever their ids, and
    // the welcome, request and invite are left out.
    const auto of_the_flood = [&](const proto::SocialServerMessage& message) {
      return message.index() == c.last_kept.index();
    };
    EXPECT_EQ(static_cast<std::size_t>(std::count_if(queued.begin(), queued.end(), of_the_flood)), c.kept);
    const auto last = std::find_if(queued.rbegin(), queued.rend(), of_the_flood);
    ASSERT_NE(last, queued.rend());
    EXPECT_EQ(*last, c.last_kept);
    EXPECT_EQ(capture.sink().find("client::social", c.warning).size(), 1U);
  }
}

TEST_F(SocialLinkTest, RecordsWhyTheServerEndedTheLink) {
  struct Case {
    json ending;
    std::optional<session::SocialDisconnectReason> reason;
  };
  // A close frame gives its reason text, a close without a body gives code 0, and a connection cut
  // off without a close gives no reason.
  const std::vector<Case> cases = {
      {{{"close", {{"code", 1000}, {"reason", ""}}}}, session::SocialDisconnectReason::text("")},
      {{{"close", {{"code", 4000}, {"reason", "maintenance"}}}},
       session::SocialDisconnectReason::text("maintenance")},
      {{{"close_empty", true}}, session::SocialDisconnectReason::code(0)},
      {{{"abort", true}}, std::nullopt},
  };
  json connections = json::array();
  for (const Case& c : cases) connections.push_back(json::array({{{"recv", 1}}, authenticated(), c.ending}));
  auto peer = start_peer({{"connections", connections}});
  ASSERT_TRUE(peer.has_value());

  for (const Case& c : cases) {
    session::SocialLinkPtr link = connect_ok(*peer);
    ASSERT_NE(link, nullptr);
    ASSERT_TRUE(test::wait_until([&] { return !link->is_open(); })) << c.ending.dump();
    EXPECT_EQ(link->disconnect_reason(), c.reason) << c.ending.dump();
  }
}

// The idle limit of the silent-server tests, short so that they run quickly.
constexpr std::chrono::milliseconds kShortIdleLimit{1'000};
// Far longer than the short limit takes to end a link.
constexpr std::chrono::seconds kSilenceNoticed{10};

// The first connection goes silent once signed in; the later ones sign in and wait.
json silent_then_answering() {
  return {{"connections", json::array({json::array({{{"recv", 1}}, authenticated(), {{"silent", true}}}),
                                       json::array({{{"recv", 1}}, authenticated()})})}};
}

// A server that stops reading and answering while its TCP connection stays
// open (so the client's pings go unanswered) ends the link within the idle
// limit; a server that is there but has nothing to say keeps the link up.
TEST_F(SocialLinkTest, ASilentServerEndsTheLinkAnIdleOneKeepsIt) {
  idle_limit_ = kShortIdleLimit;
  auto peer = start_peer(silent_then_answering());
  ASSERT_TRUE(peer.has_value());

  session::SocialLinkPtr silent = connect_ok(*peer);
  ASSERT_NE(silent, nullptr);
  // Waits for the peer to reach its silent step, so that the time measured next is spent on a
  // server that has stopped.
  ASSERT_TRUE(test::wait_until([&] { return !peer->events("silent", 0).empty(); }));
  ASSERT_TRUE(test::wait_until([&] { return !silent->is_open(); }, kSilenceNoticed));
  // No close frame came, so the text is the client's own; unlike a connection cut off, a time-out
  // leaves a reason.
  EXPECT_EQ(silent->disconnect_reason(),
            session::SocialDisconnectReason::text("The socket was closed due to a timeout"));

  session::SocialLinkPtr idle = connect_ok(*peer);
  ASSERT_NE(idle, nullptr);
  // Three idle limits pass without a message. The link survives because the answers to its pings
  // count as a sign of life.
  std::this_thread::sleep_for(3 * kShortIdleLimit);
  EXPECT_TRUE(idle->is_open());
  EXPECT_EQ(idle->disconnect_reason(), std::nullopt);
  EXPECT_TRUE(idle->send(client_msg::LeaveParty{}).ok());
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames(1).size() == 2; }));
  EXPECT_EQ(peer->binary_frames(1).back(), (Bytes{0x0d, 0, 0, 0}));
}

// The social session takes a link that went silent as one that closed: it
// says so, waits the first step of its back-off and connects again.
TEST_F(SocialLinkTest, TheSessionReconnectsAfterTheServerWentSilent) {
  idle_limit_ = kShortIdleLimit;
  auto peer = start_peer(silent_then_answering());
  ASSERT_TRUE(peer.has_value());
  log::ScopedCapture capture;
  DesktopPlatform desktop = platform();
  session::SocialSession social(peer->url("/ws", "localhost"), "secret-token");
  social.connect(desktop);
  const auto status_becomes = [&](session::SocialStatus wanted, std::chrono::seconds limit) {
    return test::wait_until(
        [&] {
          // Zero elapsed time keeps the reconnect delay from running down, so Reconnecting can be
          // observed with the full delay still ahead.
          social.poll(desktop, 0.0f);
          return social.status() == wanted;
        },
        limit);
  };
  ASSERT_TRUE(status_becomes(session::SocialStatus::Connected, std::chrono::seconds(30)));
  ASSERT_TRUE(status_becomes(session::SocialStatus::Reconnecting, kSilenceNoticed));

  EXPECT_EQ(social.reconnect_state(), session::ReconnectState(session::reconnect_state::Scheduled{1.0f}));
  EXPECT_EQ(capture.sink()
                .find("ferrow_client_lib::social_session", "Social session: disconnected, will reconnect")
                .size(),
            1U);
  // One second uses up the scheduled delay in a single poll, so the next attempt starts within
  // this call.
  social.poll(desktop, 1.0f);
  EXPECT_EQ(social.status(), session::SocialStatus::Connecting);
  ASSERT_TRUE(status_becomes(session::SocialStatus::Connected, std::chrono::seconds(30)));
  EXPECT_EQ(peer->events("connection").size(), 2U);
}

TEST_F(SocialLinkTest, SkipsFramesItCannotUseAndStaysUp) {
  auto peer =
      start_peer(one_connection({{{"recv", 1}},
                                 authenticated(),
                                 {{"send_hex", "ffffffff"}},
                                 {{"send_text", "not for us"}},
                                 {{"send", {{"type", "PartyLeaderReconnected"}, {"leader_id", 9}}}}}));
  ASSERT_TRUE(peer.has_value());
  log::ScopedCapture capture;
  session::SocialLinkPtr link = connect_ok(*peer);
  ASSERT_NE(link, nullptr);
  // Steps count from 0: recv, the answer, the bad index, the text and the notice, which is step 4.
  // Once it is sent, both unusable frames are ahead of it.
  ASSERT_TRUE(test::wait_until(
      [&] { return !peer->events("sent").empty() && peer->events("sent").back().step == 4; }));

  std::vector<proto::SocialServerMessage> queued;
  ASSERT_TRUE(test::wait_until([&] {
    while (auto message = link->try_recv()) queued.push_back(std::move(*message));
    return queued.size() == 2;
  }));
  EXPECT_EQ(queued[1], proto::SocialServerMessage(server::PartyLeaderReconnected{9}));
  EXPECT_TRUE(link->is_open());
  // ffffffff reads as the index 4294967295, far past 26. Such a frame is logged and skipped on an
  // open link, while during the sign-in it fails the connect.
  const auto warnings = capture.sink().find("client::social",
                                            "Social transport: deserialize error: invalid value: integer "
                                            "`4294967295`, expected variant index 0 <= i < 27");
  EXPECT_EQ(warnings.size(), 1U);
}

TEST_F(SocialLinkTest, AfterCloseSendingStillReachesTheServer) {
  auto peer = start_peer(one_connection({{{"recv", 1}}, authenticated()}));
  ASSERT_TRUE(peer.has_value());
  session::SocialLinkPtr link = connect_ok(*peer);
  ASSERT_NE(link, nullptr);
  // close() changes what the link reports and leaves the connection in place: a message sent
  // afterwards still arrives, and sending doesn't open the link again.
  link->close();
  EXPECT_FALSE(link->is_open());
  EXPECT_TRUE(link->send(client_msg::LeaveParty{}).ok());
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames().size() == 2; }));
  EXPECT_EQ(peer->binary_frames().back(), (Bytes{0x0d, 0, 0, 0}));
  EXPECT_FALSE(link->is_open());
}

TEST_F(SocialLinkTest, SendingFailsOnceTheConnectionBrokeDuringAWrite) {
  auto peer = start_peer(one_connection({{{"recv", 1}}, authenticated(), {{"abort", true}}}));
  ASSERT_TRUE(peer.has_value());
  session::SocialLinkPtr link = connect_ok(*peer);
  ASSERT_NE(link, nullptr);
  ASSERT_TRUE(test::wait_until([&] { return !peer->events("closed").empty(); }));

  // Writes into the broken connection until the send task notices and ends.
  session::SendResult sent;
  // A send can still succeed after the break, as the message is queued and written later. The loop
  // goes on until the send task has ended and the call itself fails.
  ASSERT_TRUE(test::wait_until([&] {
    sent = link->send(client_msg::Heartbeat{});
    return !sent.ok();
  }));
  EXPECT_EQ(sent.error().text(), "Connection closed");
  EXPECT_FALSE(link->is_open());
}

TEST_F(SocialLinkTest, DroppingTheLinkDeliversWhatWasQueuedThenClosesTheConnection) {
  auto peer = start_peer(one_connection({{{"recv", 1}}, authenticated()}));
  ASSERT_TRUE(peer.has_value());
  session::SocialLinkPtr link = connect_ok(*peer);
  ASSERT_NE(link, nullptr);
  EXPECT_TRUE(link->send(client_msg::DisbandParty{}).ok());
  // Dropping the link doesn't discard the queue: DisbandParty, just accepted by send(), is written
  // before the connection closes.
  link.reset();

  ASSERT_TRUE(test::wait_until([&] { return !peer->events("closed").empty(); }));
  EXPECT_EQ(peer->binary_frames().back(), (Bytes{0x0f, 0, 0, 0}));
}

}  // namespace
}  // namespace ferrow::platform
