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
#include "ferrow/ui/ui_action.hpp"

#include "client_rig.hpp"
#include "signed_in_world.hpp"

namespace ferrow::app::join_recovery_test {
namespace {

using screens::LoadingGateScreen;
using screens::LoadingPhaseKind;
using test::ClientRig;
using World = test::SignedInWorld;

// Frames this long let the gate's and the state machine's clocks run fast.
constexpr float kLongFrame = 0.25f;
// Longer than the state machine gives a move (20 s) and than any gate timeout
// before the panel.
constexpr int kLongWaitFrames = 160;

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
