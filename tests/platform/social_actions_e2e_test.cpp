// The sign-in, account and hideout-follow actions against loopback peers
// through the desktop platform: the social link a sign-in opens, what an
// account update sends on it and how fast signing out closes it; the router
// request of a follow into the party leader's hideout.
#include <utility>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/client_state.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/platform/desktop_platform.hpp"
#include "ferrow/platform/social_connect.hpp"
#include "ferrow/session/session_slot.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/ui/screen_factory.hpp"

#include "ws_peer_fixture.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::platform {
namespace {

using game::ClientState;
using ui::PlaceholderScreenFactory;
namespace act = ui::ui_action;
using nlohmann::json;

constexpr float kTile = 64.0f;
constexpr float kFrame = 0.016f;
// A client frame begins with its message's variant index as a little-endian 32-bit number, so for
// 20 the first byte is enough to tell an account update from the other frames.
constexpr std::uint8_t kUpdateSessionIndex = 20;

// The members are declared in the order they depend on each other: state_ is built with factory_,
// and slot_ is bound to state_.event_bus. Moving factory_ or state_ further down would hand out a
// member that isn't constructed yet.
class SocialActionsE2eTest : public WsPeerTest {
 protected:
  void SetUp() override {
    WsPeerTest::SetUp();
    platform_ = desktop();
  }

  std::unique_ptr<DesktopPlatform> desktop() const {
    DesktopPlatformOptions options;
    options.http.ca_file = certificates_.ca_cert;
    options.connect_social = make_social_connector({.websocket = trusting_test_ca()});
    return std::make_unique<DesktopPlatform>(runtime_, std::move(options));
  }

  void act(ui::UiAction action) {
    (void)game::handle_ui_action(state_, std::move(action), slot_, *platform_, factory_);
  }

  std::unique_ptr<DesktopPlatform> platform_;
  PlaceholderScreenFactory factory_;
  ClientState state_ =
      ClientState::new_login("https://auth.test", "https://router.test", kTile, kTile, false, factory_);
  session::SessionSlot slot_{state_.event_bus};
};

// Looks for the text byte by byte. A char above 127 may be negative and then equals no uint8_t, so
// the text has to be ASCII.
bool contains(const std::vector<std::uint8_t>& frame, std::string_view text) {
  return std::search(frame.begin(), frame.end(), text.begin(), text.end()) != frame.end();
}

TEST_F(SocialActionsE2eTest, SignInOpensTheLinkAnUpdateSendsTheNameAndSignOutClosesIt) {
  auto peer = start_peer(
      {{"connections",
        json::array({json::array(
            {{{"recv", 1}},
             {{"send", {{"type", "Authenticated"}, {"user_id", 7}, {"display_name", "Ada"}}}}})})}});
  ASSERT_TRUE(peer.has_value());
  // The address has to be in place before the sign-in action, whose link is opened from it.
  state_.social_url = peer->url("/ws", "localhost");
  act(act::SignedIn{"first-secret-token", "Ada", "https://router.test"});
  // The link advances as social_step polls it, so the step runs inside the condition; waiting on
  // the status alone would time out.
  ASSERT_TRUE(test::wait_until([&] {
    game::social_step(state_, *platform_, slot_, kFrame);
    return state_.social->status() == session::SocialStatus::Connected;
  }));

  act(act::AccountUpdated{"second-secret-token", "Ada Prime"});
  ASSERT_TRUE(test::wait_until([&] { return peer->binary_frames().size() >= 2; }));
  std::size_t updates = 0;
  for (const std::vector<std::uint8_t>& frame : peer->binary_frames()) {
    // The update passes on the new name but not the new token, and the check covers the
    // Authenticate frame as well.
    EXPECT_FALSE(contains(frame, "second-secret-token"));
    if (!frame.empty() && frame[0] == kUpdateSessionIndex) {
      ++updates;
      EXPECT_TRUE(contains(frame, "Ada Prime"));
    }
  }
  EXPECT_EQ(updates, 1u);

  act(act::LogOut{});
  // Signing out empties state_.social at once. The peer then has to see the close within a second
  // although no further social_step runs.
  EXPECT_FALSE(state_.social.has_value());
  EXPECT_TRUE(test::wait_until([&] { return !peer->events("closed").empty(); }, std::chrono::seconds(1)));
}

TEST_F(SocialActionsE2eTest, TheHideoutFollowAsksTheRouterForTheLeadersHideout) {
  std::filesystem::create_directories(dir_.path() / "router");
  auto started = test::HttpsPeer::start(dir_.path() / "router",
                                        {{"default", {{"status", 200}, {"body", "{}"}}}}, certificates_);
  ASSERT_TRUE(started.ok()) << started.error().message();
  test::HttpsPeer router = std::move(started).value();
  // The two trailing slashes must not reach the request: the path asserted below has a single one.
  state_.router_url = router.url("//");
  state_.access_token = "bearer-tok";
  // The session is never connected here; the follow takes the party from the snapshot filled in
  // below.
  state_.social.emplace("wss://social.test/ws", "bearer-tok");
  session::SocialSnapshot social;
  social.party = proto::PartyState{};
  // The largest 64-bit id, 2^64 - 1, shows how the router gets ids: the same bits read as a signed
  // number, which gives the -1 in the body.
  social.party->leader_id = 18446744073709551615ULL;
  social.party->members = {{18446744073709551615ULL, "Lead", proto::PresenceStatus::InHideout},
                           {7, "Ada", proto::PresenceStatus::InHideout}};
  social.profile = proto::SocialProfile{7, "Ada"};  // the player, in the party
  state_.social_snapshot = social;

  act(act::JoinLeaderHideout{});
  // The follow counts as pending as soon as the action returns, before the router's answer is
  // taken in.
  EXPECT_TRUE(state_.hideout_follow_pending);
  ASSERT_TRUE(test::wait_until([&] { return !router.requests().empty(); }));
  const test::PeerEvent request = router.requests().front();
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.path, "/join-hideout");
  EXPECT_EQ(request.body, R"({"leader_id":-1})");
  std::vector<std::string> order;
  for (const auto& [name, value] : request.headers) {
    if (name == "Authorization" || name == "Content-Type") order.push_back(name + ": " + value);
  }
  // The platform's own Content-Type first, then the request's two in order.
  EXPECT_EQ(order,
            (std::vector<std::string>{"Content-Type: application/json", "Authorization: Bearer bearer-tok",
                                      "Content-Type: application/json"}));
}

}  // namespace
}  // namespace ferrow::platform
