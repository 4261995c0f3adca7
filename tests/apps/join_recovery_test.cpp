// A join that fails never leaves the player frozen: the client's own main
// state, signed in against a router and a social server the test answers,
// follows its party leader into a hideout that cannot be joined (the router
// refuses, never answers, or hands out a ticket the game server refuses, or
// the game server never answers). Afterwards, after a sign-out and a new
// sign-in or straight from the failure panel back into the player's own
// hideout, the next join runs its effects and the player walks.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/gfx/recording_canvas.hpp"
#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/screens/login_screen.hpp"
#include "ferrow/shared/error.hpp"
#include "ferrow/test_support/session_fixtures.hpp"
#include "ferrow/tools/join_scenario.hpp"
#include "ferrow/tools/world/hideout_map.hpp"

#include "client_rig.hpp"

namespace ferrow::app::join_recovery_test {
namespace {

using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using test::ClientRig;
using test::signed_out_args;

constexpr std::uint64_t kPlayerId = 31;
constexpr std::uint64_t kLeaderId = 77;
constexpr std::string_view kRouter = "https://router.test";
constexpr std::string_view kToken = "token-1";
constexpr int kFrameLimit = 400;
// Frames this long let the gate's and the state machine's clocks run fast.
constexpr float kLongFrame = 0.25f;
// Longer than the state machine gives a move (20 s) and than any gate timeout
// before the panel.
constexpr int kLongWaitFrames = 160;

proto::PartyState party_with_leader_at_home() {
  proto::PartyState party;
  party.party_id = 5;
  party.leader_id = kLeaderId;
  party.members = {proto::PartyMember{kLeaderId, "Lea", proto::PresenceStatus::InHideout},
                   proto::PartyMember{kPlayerId, "Rook", proto::PresenceStatus::InHideout}};
  party.max_size = 4;
  return party;
}

const LoadingGateScreen* gate_of(ClientRig& rig) {
  return dynamic_cast<const LoadingGateScreen*>(&rig.top());
}

bool failed_gate(ClientRig& rig) {
  const LoadingGateScreen* gate = gate_of(rig);
  return gate != nullptr && gate->phase().kind == LoadingPhaseKind::Failed;
}

bool in_game(ClientRig& rig) {
  return dynamic_cast<const game::GameScreen*>(&rig.top()) != nullptr;
}

bool in_instance(ClientRig& rig) {
  return std::holds_alternative<session::instance_state::InInstance>(
      rig.state().client->instance_fsm.state());
}

// The test's router, social server and game servers around one rig.
class World {
 public:
  World() : rig_(signed_out_args(kRouter)) {}

  ClientRig& rig() { return rig_; }
  gfx::RecordingCanvas& canvas() { return canvas_; }

  // The request to `path` sent last, if it is still unanswered.
  std::optional<std::size_t> open_request(std::string_view path) {
    const auto& requests = rig_.platform().requests;
    for (std::size_t i = requests.size(); i-- > answered_;) {
      if (requests[i].url == std::string(kRouter) + std::string(path)) return i;
    }
    return std::nullopt;
  }
  std::size_t requests_to(std::string_view path) {
    const std::string url = std::string(kRouter) + std::string(path);
    return static_cast<std::size_t>(std::ranges::count_if(
        rig_.platform().requests, [&](const auto& request) { return request.url == url; }));
  }
  // Runs frames until a request to `path` is open; then answers it.
  bool answer(std::string_view path, session::JsonValue reply) {
    const auto at = wait_request(path);
    if (!at) return false;
    rig_.platform().complete(*at, std::move(reply));
    answered_ = *at + 1;
    return true;
  }
  bool refuse(std::string_view path, std::string text) {
    const auto at = wait_request(path);
    if (!at) return false;
    rig_.platform().fail(*at, std::move(text));
    answered_ = *at + 1;
    return true;
  }
  std::optional<std::size_t> wait_request(std::string_view path) {
    std::optional<std::size_t> at;
    (void)rig_.frames_until(canvas_, [&] { return (at = open_request(path)).has_value(); }, kFrameLimit);
    return at;
  }

  // The next connect to a game server reaches a hideout of its own.
  std::shared_ptr<session::test::ScriptedTransport> next_hideout() {
    tools::JoinScenarioOptions options;
    options.kind = tools::ScenarioKind::Hideout;
    options.instance_id = ++instance_id_;
    options.player_id = kPlayerId;
    options.map_width = tools::world::kHideoutWidth;
    options.map_height = tools::world::kHideoutHeight;
    options.enemy_count = 0;
    tools::ScenarioWorld world(options);
    auto opening = tools::opening_server_messages(world);
    EXPECT_TRUE(opening.ok()) << opening.error().message();
    auto transport = std::make_shared<session::test::ScriptedTransport>(kPlayerId);
    if (opening.ok()) transport->script(std::move(opening).value());
    rig_.platform().instance_results.emplace_back(session::TransportPtr(transport));
    return transport;
  }

  // Signs in (as the sign-in screen reports it) and plays the hideout gate
  // to the game; the transport of the hideout joined.
  std::shared_ptr<session::test::ScriptedTransport> sign_in_to_hideout() {
    rig_.queue(ui::ui_action::SignedIn{std::string(kToken), "Rook", std::string(kRouter)});
    EXPECT_TRUE(answer("/intro-status", session::JsonValue{{"has_completed_intro", true}}));
    return hideout_from_router();
  }
  // The router names a hideout, which the gate joins and enters.
  std::shared_ptr<session::test::ScriptedTransport> hideout_from_router() {
    auto transport = next_hideout();
    EXPECT_TRUE(answer("/instance", session::JsonValue{{"address", "hideout.test:1"}, {"token", "h"}}));
    EXPECT_TRUE(rig_.frames_until(canvas_, [&] { return in_game(rig_); }, kFrameLimit));
    return transport;
  }

  // The social server comes up and tells the player their party's leader
  // waits in the leader's own hideout: the client follows.
  void party_leader_waits_at_home() {
    if (!social_) social_ = rig_.platform().succeed();
    social_->inbound.emplace_back(proto::social_server::PartyUpdate{party_with_leader_at_home()});
  }

  // The player holds W for a few frames: true when the client moved them and
  // told the server of it.
  bool walks(session::test::ScriptedTransport& transport) {
    const std::optional<Vec2> before = rig_.state().session->local_render_position();
    transport.clear_sent();
    rig_.hold(gfx::Key::W);
    for (int i = 0; i < 30; ++i) (void)rig_.frame(canvas_);
    rig_.release(gfx::Key::W);
    const std::optional<Vec2> after = rig_.state().session->local_render_position();
    const auto inputs = transport.sent_of<proto::client_msg::Input>();
    const bool sent_movement = std::ranges::any_of(
        inputs, [](const proto::client_msg::Input& input) { return input.movement != Vec2{}; });
    return sent_movement && before && after && (before->x != after->x || before->y != after->y);
  }

 private:
  ClientRig rig_;
  gfx::RecordingCanvas canvas_;
  std::shared_ptr<ferrow::test::FakeSocialLink> social_;
  std::size_t answered_ = 0;
  std::uint64_t instance_id_ = 9000;
};

enum class Failure : std::uint8_t { RouterError, NotInTheParty, RouterSilent, TicketRefused, ServerSilent };

struct FailureCase {
  std::string name;
  Failure failure;
};

const std::vector<FailureCase> kFailures = {
    {"the router refuses the join", Failure::RouterError},
    // The leader disbanded between the social server's word and the
    // router's check: the router's refusal, as the loopback world words it.
    {"the router finds the player in no party of the leader's", Failure::NotInTheParty},
    {"the router never answers", Failure::RouterSilent},
    {"the game server refuses the ticket", Failure::TicketRefused},
    {"the game server never answers", Failure::ServerSilent},
};

// Plays the failed follow into the leader's hideout up to where it stops:
// the gate's failure panel, or (when the game server never answers) the
// sign-in screen the state machine's own time-out leads to.
void fail_the_follow(World& world, Failure failure) {
  ClientRig& rig = world.rig();
  world.party_leader_waits_at_home();
  ASSERT_TRUE(world.wait_request("/join-hideout"));
  const session::JsonValue ticket{{"address", "leader.test:1"}, {"token", "l"}};
  switch (failure) {
    case Failure::RouterError: ASSERT_TRUE(world.refuse("/join-hideout", "HTTP 404: no such path")); break;
    case Failure::NotInTheParty:
      ASSERT_TRUE(world.refuse("/join-hideout", "HTTP 403: not in that player's party"));
      break;
    case Failure::RouterSilent: break;
    case Failure::TicketRefused:
      rig.platform().instance_results.emplace_back(fail(std::string("Connection rejected: token expired")));
      ASSERT_TRUE(world.answer("/join-hideout", ticket));
      break;
    case Failure::ServerSilent: ASSERT_TRUE(world.answer("/join-hideout", ticket)); break;
  }
  if (failure == Failure::ServerSilent) {
    ASSERT_TRUE(rig.frames_until(
        world.canvas(), [&] { return dynamic_cast<const screens::LoginScreen*>(&rig.top()) != nullptr; },
        kLongWaitFrames, kLongFrame));
    return;
  }
  ASSERT_TRUE(rig.frames_until(world.canvas(), [&] { return failed_gate(rig); }, kLongWaitFrames, kLongFrame));
}

TEST(JoinRecovery, AfterAFailedFollowASignOutAndSignInJoinsAndThePlayerWalks) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    world.sign_in_to_hideout();
    ASSERT_TRUE(in_instance(rig));

    fail_the_follow(world, c.failure);
    if (c.failure != Failure::ServerSilent) {
      ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Escape}));  // "Press ESC to return to main menu"
      ASSERT_NE(dynamic_cast<const screens::LoginScreen*>(&rig.top()), nullptr);
    }

    const auto hideout = world.sign_in_to_hideout();
    ASSERT_TRUE(in_game(rig));
    EXPECT_TRUE(in_instance(rig));
    // The join's effects ran: the session holds the new instance's snapshot.
    const auto shown = rig.state().session->current_snapshot();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rig.state().client->instance_id, shown->instance_id);
    EXPECT_TRUE(world.walks(*hideout));
  }
}

TEST(JoinRecovery, AFailedFollowStaysOnItsPanelAndEnterLeadsHomeWhereThePlayerWalks) {
  for (const FailureCase& c : kFailures) {
    if (c.failure == Failure::ServerSilent) continue;  // that one ends at the sign-in screen
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    world.sign_in_to_hideout();

    fail_the_follow(world, c.failure);
    // The panel stays with its reason for longer than any move may take.
    for (int i = 0; i < kLongWaitFrames; ++i) ASSERT_TRUE(rig.frame(world.canvas(), {}, kLongFrame));
    ASSERT_TRUE(failed_gate(rig));
    EXPECT_FALSE(gate_of(rig)->phase().failure.message.empty());

    ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Return}));
    const auto home = world.hideout_from_router();
    EXPECT_TRUE(in_instance(rig));
    // The follow is not started again on its own.
    EXPECT_EQ(world.requests_to("/join-hideout"), 1u);
    EXPECT_TRUE(world.walks(*home));
  }
}

}  // namespace
}  // namespace ferrow::app::join_recovery_test
