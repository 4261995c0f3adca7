/*
 * Drives the session's connection through a fake platform and link: connecting, backing off after
 * failures, heartbeats, sending requests and losing the link. The platform records connection
 * attempts, and a test settles the pending one with succeed or refuse; the session notices the
 * outcome at its next poll. Time passes only by the seconds given to poll, so a poll with 0 takes
 * up a result without using up any delay. Tests that need a working link start from
 * ConnectedSession, the others build the session by hand to see the steps before it.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"

#include "social_session_fakes.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::session::social_session_link_test {
namespace {

using session::test::ConnectedSession;
using session::test::FakeWallClock;
using test::TestPlatform;
namespace server = proto::social_server;
namespace client_msg = proto::social_client;

constexpr std::string_view kTarget = "ferrow_client_lib::social_session";

// Empty in any state but Scheduled, so comparing the result with a number also checks that a
// reconnect is pending.
std::optional<float> scheduled_delay(const SocialSession& session) {
  if (const auto* scheduled = std::get_if<session::reconnect_state::Scheduled>(&session.reconnect_state())) {
    return scheduled->seconds_left;
  }
  return std::nullopt;
}

// Polls frame by frame with `dt` until the session asks for a new connection;
// the waited seconds, or none when no attempt came within `limit` seconds.
std::optional<float> wait_for_attempt(SocialSession& session, TestPlatform& platform, float dt, float limit) {
  // A new attempt is recognised by the platform's list of connects growing. The returned time
  // includes the frame that made the attempt, and since the limit is tested before a poll, the
  // last frame may end up to one dt beyond it.
  const std::size_t before = platform.connects.size();
  for (float waited = 0.0F; waited <= limit;) {
    session.poll(platform, dt);
    waited += dt;
    if (platform.connects.size() > before) return waited;
  }
  return std::nullopt;
}

TEST(SocialSessionLinkTest, ConnectsAndTakesUpTheLink) {
  // Captures from before connect, as the connecting line is logged during that call.
  log::ScopedCapture capture;
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                        clock.reader());
  EXPECT_EQ(session.status(), SocialStatus::Disconnected);

  session.connect(platform);
  ASSERT_EQ(platform.connects.size(), 1U);
  EXPECT_EQ(platform.connects[0],
            std::make_pair(std::string(session::test::kSocialUrl), std::string(session::test::kToken)));
  EXPECT_EQ(session.status(), SocialStatus::Connecting);
  EXPECT_EQ(capture.sink().find(kTarget, "Social session: connecting to wss://social.test/ws").size(), 1U);

  session.poll(platform, 0.5F);  // the task is still running
  EXPECT_EQ(session.status(), SocialStatus::Connecting);

  // The finished attempt alone changes nothing in the session; the poll after it takes the link
  // over and moves the status to Connected.
  auto link = platform.succeed();
  session.poll(platform, 0.5F);
  EXPECT_EQ(session.status(), SocialStatus::Connected);
  EXPECT_TRUE(std::holds_alternative<session::reconnect_state::Idle>(session.reconnect_state()));
  EXPECT_EQ(session.snapshot().status, SocialStatus::Connected);
  EXPECT_EQ(capture.sink().find(kTarget, "Social session: connected").size(), 1U);
}

TEST(SocialSessionLinkTest, FailedAttemptsWaitOneTwoFourUpToThirtySeconds) {
  log::ScopedCapture capture;
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                        clock.reader());
  session.connect(platform);

  // The delay doubles from 1 to 16; the next step would be 32, which the maximum holds at 30 from
  // then on.
  const float expected[] = {1, 2, 4, 8, 16, 30, 30, 30};
  // A quarter of a second is exact in binary floating point, and so are its sums here, which lets
  // the waited time be compared with ==.
  constexpr float kFrame = 0.25F;
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    platform.refuse("Social connection failed: Connection refused");
    // Zero seconds, so the whole delay is still left when it is read on the next line.
    session.poll(platform, 0.0F);
    ASSERT_EQ(scheduled_delay(session), expected[i]) << i;
    EXPECT_EQ(session.status(), SocialStatus::Reconnecting);
    EXPECT_EQ(wait_for_attempt(session, platform, kFrame, 60.0F), expected[i]) << i;
    EXPECT_EQ(session.status(), SocialStatus::Connecting);
    // A retry uses the same URL and token as the first attempt.
    EXPECT_EQ(platform.connects.back(), platform.connects.front());
  }
  EXPECT_EQ(
      capture.sink()
          .find(kTarget, "Social session: connection failed: Social connection failed: Connection refused")
          .size(),
      std::size(expected));
  EXPECT_EQ(capture.sink().find(kTarget, "Social session: reconnecting (attempts so far: 3)").size(), 1U);
}

TEST(SocialSessionLinkTest, ConnectingResetsTheBackoff) {
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                        clock.reader());
  session.connect(platform);
  // Without a reset the next failure would wait 8 s, so the 1 s expected at the end can't come
  // from the old series.
  for (int i = 0; i < 3; ++i) {  // waits of 1, 2 and 4 s
    platform.refuse("down");
    session.poll(platform, 0.0F);
    ASSERT_TRUE(wait_for_attempt(session, platform, 1.0F, 60.0F));
  }
  auto link = platform.succeed();
  session.poll(platform, 0.0F);
  ASSERT_TRUE(session.has_link());

  // The link records its end, and the session lets go of it at the following poll.
  link->end(SocialDisconnectReason::text("reset"));
  session.poll(platform, 0.0F);
  EXPECT_FALSE(session.has_link());
  EXPECT_EQ(scheduled_delay(session), 1.0F);
}

TEST(SocialSessionLinkTest, OnlyTerminalReasonsStopReconnecting) {
  struct Case {
    std::optional<SocialDisconnectReason> reason;
    bool reconnects;
  };
  // Codes 1 and 2 are the terminal ones; the other codes here, a text and a missing reason lead to
  // a new attempt.
  const Case cases[] = {
      {SocialDisconnectReason::code(1), false},
      {SocialDisconnectReason::code(2), false},
      {SocialDisconnectReason::code(0), true},
      {SocialDisconnectReason::code(3), true},
      {SocialDisconnectReason::text("bye"), true},
      {SocialDisconnectReason::text(""), true},
      {std::nullopt, true},
  };
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    ConnectedSession s;
    s.link->end(c.reason);
    s.session.poll(s.platform, 0.0F);
    EXPECT_FALSE(s.session.has_link());
    // 120 s is four times the longest back-off delay, so no attempt in that time means that none
    // was scheduled.
    const bool reconnected = wait_for_attempt(s.session, s.platform, 1.0F, 120.0F).has_value();
    EXPECT_EQ(reconnected, c.reconnects);
    if (!c.reconnects) {
      EXPECT_EQ(s.session.status(), SocialStatus::Disconnected);
      EXPECT_EQ(capture.sink().find(kTarget, "Social session: terminal disconnect, not reconnecting").size(),
                1U);
    } else {
      EXPECT_EQ(capture.sink().find(kTarget, "Social session: disconnected, will reconnect").size(), 1U);
    }
  }
}

TEST(SocialSessionLinkTest, ShutdownNoticeSetsTheNextDelayOnceWithinTheBackoffMaximum) {
  struct Case {
    std::uint32_t asked_secs;
    float waited_secs;
  };
  // The delay is the smaller of the seconds asked for and the 30 s maximum: 10 stays 10, while 45
  // and 3600 become 30. The log line still names the seconds the server asked for.
  const Case cases[] = {{10, 10.0F}, {45, 30.0F}, {3600, 30.0F}};
  for (const Case& c : cases) {
    log::ScopedCapture capture;
    ConnectedSession s;
    s.deliver(server::ShutdownNotice{"maintenance", c.asked_secs});
    EXPECT_EQ(capture.sink()
                  .find(kTarget, fmt::format(R"(Social server shutdown: "maintenance" (reconnect in {}s))",
                                             c.asked_secs))
                  .size(),
              1U);
    // Code 0 is one of the reasons that allow a reconnect; a terminal one would leave no delay to
    // look at.
    s.link->end(SocialDisconnectReason::code(0));
    s.session.poll(s.platform, 0.0F);
    EXPECT_EQ(scheduled_delay(s.session), c.waited_secs) << c.asked_secs;
    EXPECT_EQ(wait_for_attempt(s.session, s.platform, 0.5F, 60.0F), c.waited_secs) << c.asked_secs;
    // The notice's delay served once; the next failure waits the back-off's first delay.
    s.platform.refuse("down");
    s.session.poll(s.platform, 0.0F);
    EXPECT_EQ(scheduled_delay(s.session), 1.0F) << c.asked_secs;
  }
}

TEST(SocialSessionLinkTest, HeartbeatEveryTwentyFiveSeconds) {
  log::ScopedCapture capture;
  ConnectedSession s;
  // Heartbeats fall due at 25, 50 and 75 s. At 80 s the fourth interval has run for 5 s, which
  // leaves 20.
  for (int second = 1; second <= 80; ++second) s.session.poll(s.platform, 1.0F);
  EXPECT_EQ(s.link->sent, (std::vector<proto::SocialClientMessage>(3, client_msg::Heartbeat{})));
  EXPECT_FLOAT_EQ(s.session.heartbeat_in(), 20.0F);

  s.link->refuse_sends = true;
  // Uses up exactly the 20 s left, so the heartbeat falls due in this poll and meets the refusing
  // link.
  s.session.poll(s.platform, 20.0F);
  EXPECT_EQ(capture.sink().find(kTarget, "Failed to send social heartbeat: Connection closed").size(), 1U);
  EXPECT_TRUE(s.session.has_link());  // kept until the link itself reports closed
}

TEST(SocialSessionLinkTest, RequestsUpdateTheListsAndSend) {
  ConnectedSession s;
  // The outgoing invite expires a minute from now; one already past its time would be removed by
  // the poll inside deliver, before the test could cancel it.
  s.deliver(server::FullStateSync{
      std::nullopt,
      {},
      {{11, 1, "Bo", proto::InviteType::Party}, {12, 2, "Cy", proto::InviteType::Hideout}},
      {{21, 3, "Di", s.clock.unix_secs() + 60, proto::InviteType::Party}}});

  // Invites are named by their invite id, the first number of an entry. Answering or cancelling
  // one takes it off the local list at once: no reply from the server is delivered before the
  // snapshot is read.
  EXPECT_TRUE(s.session.accept_party_invite(11).ok());
  EXPECT_TRUE(s.session.decline_party_invite(12).ok());
  EXPECT_TRUE(s.session.cancel_outgoing_invite(21).ok());
  EXPECT_TRUE(s.session.search_players("ad").ok());
  EXPECT_TRUE(s.session.send_friend_request("Ada").ok());
  s.session.update_display_name("Zed");

  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_TRUE(snapshot.pending_invites.empty());
  EXPECT_TRUE(snapshot.outgoing_invites.empty());
  // The messages leave in the order of the calls, with nothing else sent between them.
  EXPECT_EQ(s.link->sent, (std::vector<proto::SocialClientMessage>{
                              client_msg::AcceptPartyInvite{11}, client_msg::DeclinePartyInvite{12},
                              client_msg::CancelOutgoingInvite{21}, client_msg::SearchPlayers{"ad"},
                              client_msg::SendFriendRequest{"Ada"}, client_msg::UpdateSession{"Zed"}}));
}

TEST(SocialSessionLinkTest, WithoutALinkRequestsAreNotConnected) {
  log::ScopedCapture capture;
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                        clock.reader());
  // connect was not called, so there is no link to send on.
  const SendResult results[] = {session.search_players("x"), session.send(client_msg::ListOnlinePlayers{}),
                                session.accept_party_invite(1)};
  for (const SendResult& result : results) {
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error(), TransportError::not_connected());
  }
  // A rename that can't be sent shows up in the log, which is where this test looks for it.
  session.update_display_name("Zed");
  EXPECT_EQ(
      capture.sink().find(kTarget, "Failed to send UpdateSession to social server: Not connected").size(),
      1U);
}

TEST(SocialSessionLinkTest, DroppingTheSessionDropsItsLink) {
  std::weak_ptr<test::FakeSocialLink> link;
  {
    ConnectedSession s;
    link = s.link;
    // Gives up the fixture's own handle, so the check that follows shows the link being kept alive
    // without it. The inner scope then destroys the session and platform.
    s.link.reset();
    EXPECT_FALSE(link.expired());
  }
  EXPECT_TRUE(link.expired());
}

TEST(SocialSessionLinkTest, StatusFollowsTheConnection) {
  FakeWallClock clock;
  TestPlatform platform;
  SocialSession session(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                        clock.reader());
  EXPECT_EQ(session.snapshot().status, SocialStatus::Disconnected);
  session.connect(platform);
  EXPECT_EQ(session.snapshot().status, SocialStatus::Connecting);
  platform.refuse("down");
  session.poll(platform, 0.0F);
  EXPECT_EQ(session.snapshot().status, SocialStatus::Reconnecting);
  // One second is the first back-off delay, so this single poll uses it up and starts the next
  // attempt.
  session.poll(platform, 1.0F);
  EXPECT_EQ(session.snapshot().status, SocialStatus::Connecting);
  auto link = platform.succeed();
  session.poll(platform, 0.0F);
  EXPECT_EQ(session.snapshot().status, SocialStatus::Connected);
  // Pins the number behind Connected, so reordering the enumerators fails here even though the
  // names still match.
  EXPECT_EQ(static_cast<int>(session.snapshot().status), 2);
}

}  // namespace
}  // namespace ferrow::session::social_session_link_test
