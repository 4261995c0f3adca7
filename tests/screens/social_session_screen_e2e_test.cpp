// The social session over a loopback WebSocket peer keeps the profile the
// server signed the player in as, and the social overlay fed its snapshot
// finds the local member by that profile.
#include <optional>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/social_connect.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/test_support/wait.hpp"

#include "../platform/ws_peer_fixture.hpp"
#include "social_screen_support.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform {
namespace {

using nlohmann::json;
using test::social_test::SocialBench;

constexpr float kFrame = 0.016f;

class SocialSessionScreenE2e : public WsPeerTest {};

TEST_F(SocialSessionScreenE2e, TheAuthenticatedProfileMarksTheLocalMember) {
  auto peer = start_peer(
      {{"connections",
        json::array({json::array(
            {{{"recv", 1}},
             {{"send", {{"type", "Authenticated"}, {"user_id", 8}, {"display_name", "Ada"}}}}})})}});
  ASSERT_TRUE(peer.has_value());
  DesktopPlatformOptions options;
  options.connect_social = make_social_connector({.websocket = trusting_test_ca()});
  DesktopPlatform platform(runtime_, std::move(options));
  session::SocialSession session(peer->url("/ws", "localhost"), "token");
  session.connect(platform);
  ASSERT_TRUE(test::wait_until([&] {
    session.poll(platform, kFrame);
    return session.snapshot().profile.has_value();
  }));
  session::SocialSnapshot social = session.snapshot();
  EXPECT_EQ(social.profile, (proto::SocialProfile{8, "Ada"}));
  EXPECT_EQ(social.status, session::SocialStatus::Connected);

  // Two members named alike: the profile's id picks the local one.
  proto::PartyState party{1, 7, {}, 4};
  party.members = {test::social_member(7, "Ada"), test::social_member(8, "Ada")};
  social.party = party;
  test::SocialScene scene;
  scene.social = social;
  scene.display_name = "Ada";
  SocialBench bench(scene);
  const gfx::RecordingCanvas& drawn = bench.harness.draw();
  std::vector<std::string> names;
  for (const auto& text : drawn.all<gfx::RecordingCanvas::Text>()) {
    if (text.text.starts_with("Ada")) names.push_back(text.text);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"Ada", "Ada (You)"}));
}

// The social server refuses a friend request over the wire: the session keeps
// the refusal with the server's words, and the overlay open meanwhile shows
// them, never "Friend request sent".
TEST_F(SocialSessionScreenE2e, ARefusedFriendRequestShowsTheServersReason) {
  auto peer = start_peer(
      {{"connections",
        json::array({json::array(
            {{{"recv", 1}},
             {{"send", {{"type", "Authenticated"}, {"user_id", 8}, {"display_name", "Ada"}}}},
             {{"recv", 1}},
             {{"send", {{"type", "Error"}, {"code", "player_not_found"}, {"message", "No player named Zed"}}}}})})}});
  ASSERT_TRUE(peer.has_value());
  DesktopPlatformOptions options;
  options.connect_social = make_social_connector({.websocket = trusting_test_ca()});
  DesktopPlatform platform(runtime_, std::move(options));
  session::SocialSession session(peer->url("/ws", "localhost"), "token");
  session.connect(platform);
  ASSERT_TRUE(test::wait_until([&] {
    session.poll(platform, kFrame);
    return session.snapshot().profile.has_value();
  }));
  test::SocialScene scene;
  scene.social = session.snapshot();
  scene.display_name = "Ada";
  SocialBench bench(scene);
  ASSERT_TRUE(session.send_friend_request("Zed").ok());
  ASSERT_TRUE(test::wait_until([&] {
    session.poll(platform, kFrame);
    bench.scene().social = session.snapshot();
    (void)bench.frame({}, kFrame);
    EXPECT_NE(bench.screen->notice(), std::optional<std::string>("Friend request sent"));
    return bench.screen->notice().has_value();
  }));
  EXPECT_EQ(bench.screen->notice(), "No player named Zed");
  EXPECT_EQ(session.snapshot().friend_request_answer,
            (session::FriendRequestAnswer{1, false, "", "No player named Zed"}));
}

}  // namespace
}  // namespace ferrow::platform
