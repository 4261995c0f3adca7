// A join that fails never leaves the player frozen: the client's own main
// state, signed in against a router and a social server the test answers,
// follows its party leader into a hideout that cannot be joined (the router
// refuses, never answers, or hands out a ticket the game server refuses, or
// the game server never answers, so that the move runs out of time). The
// panel says why; afterwards, after a sign-out and a new sign-in or straight
// from the failure panel back into the player's own hideout, the next join
// runs its effects, the player walks and the leader can be followed again.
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
// What the state machine tells the player when a move ran out of time.
constexpr std::string_view kTimedOutMove =
    "Instance transition exceeded its timeout budget. Returning to main menu.";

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

bool on_sign_in(ClientRig& rig) {
  return dynamic_cast<const screens::LoginScreen*>(&rig.top()) != nullptr;
}

bool in_instance(ClientRig& rig) {
  return std::holds_alternative<session::instance_state::InInstance>(
      rig.state().client->instance_fsm.state());
}

// Whether `wanted` was drawn, also where a message wraps it over lines.
bool drew(const gfx::RecordingCanvas& canvas, std::string_view wanted) {
  std::string joined;
  for (const auto& text : canvas.all<gfx::RecordingCanvas::Text>()) joined += text.text + " ";
  return joined.find(wanted) != std::string::npos;
}

// One frame drawn afresh: what the top screen shows now.
void redraw(World& world) {
  world.canvas().clear_commands();
  ASSERT_TRUE(world.rig().frame(world.canvas()));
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
// the gate's failure panel, with the router's or the game server's reason,
// or (when the game server never answers) the state machine's own.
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
  ASSERT_TRUE(rig.frames_until(
      world.canvas(), [&] { return failed_gate(rig); }, kLongWaitFrames, kLongFrame))
      << "the follow ended on " << ui::screen_kind_name(rig.top().type_id());
}

// After a sign-out and a new sign-in, the player's next hideout is joined, and
// a leader who waits at home is followed again: no follow of the earlier
// sign-in is left pending.
TEST(JoinRecovery, AfterAFailedFollowASignOutAndSignInJoinsAndFollowsTheLeaderAgain) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    world.sign_in_to_hideout();
    ASSERT_TRUE(in_instance(rig));

    ASSERT_NO_FATAL_FAILURE(fail_the_follow(world, c.failure));
    ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Escape}));  // "Press ESC to return to main menu"
    ASSERT_TRUE(on_sign_in(rig));
    EXPECT_FALSE(rig.state().client->hideout_follow_pending);

    const auto hideout = world.sign_in_to_hideout();
    ASSERT_TRUE(in_game(rig));
    EXPECT_TRUE(in_instance(rig));
    // The join's effects ran: the session holds the new instance's snapshot.
    const auto shown = rig.state().session->current_snapshot();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rig.state().client->instance_id, shown->instance_id);
    EXPECT_TRUE(world.walks(*hideout));

    world.party_leader_waits_at_home();
    ASSERT_TRUE(world.wait_request("/join-hideout")) << "the leader was not followed again";
    EXPECT_EQ(world.requests_to("/join-hideout"), 2u);
  }
}

TEST(JoinRecovery, AFailedFollowStaysOnItsPanelAndEnterLeadsHomeWhereThePlayerWalks) {
  for (const FailureCase& c : kFailures) {
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    world.sign_in_to_hideout();

    ASSERT_NO_FATAL_FAILURE(fail_the_follow(world, c.failure));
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

// A follow whose game server never answers runs out the state machine's time:
// the panel says so in its own words, offers the way home on Enter, and keeps
// the sign-in. A guest, whose account cannot be reached again once left, is
// asked first on Escape, as Log Out asks; a named account goes back to sign-in.
TEST(JoinRecovery, AStalledFollowShowsWhyItEndedAndSignsNobodyOutUnasked) {
  struct Case {
    const char* name;
    bool guest;
  };
  for (const Case c : {Case{"a named account", false}, Case{"a guest", true}}) {
    SCOPED_TRACE(c.name);
    World world;
    ClientRig& rig = world.rig();
    if (c.guest) {
      world.sign_in_as_guest_to_hideout();
    } else {
      world.sign_in_to_hideout();
    }
    ASSERT_TRUE(in_instance(rig));

    ASSERT_NO_FATAL_FAILURE(fail_the_follow(world, Failure::ServerSilent));
    EXPECT_EQ(gate_of(rig)->phase().failure.message, kTimedOutMove);
    EXPECT_EQ(gate_of(rig)->phase().failure.label, "transition_timeout");
    redraw(world);
    EXPECT_TRUE(drew(world.canvas(), kTimedOutMove));
    EXPECT_TRUE(drew(world.canvas(), "Press ENTER to return to your hideout"));
    EXPECT_FALSE(drew(world.canvas(), "retry"));
    EXPECT_FALSE(rig.state().client->hideout_follow_pending);
    EXPECT_TRUE(rig.state().client->access_token.has_value());
    EXPECT_EQ(rig.state().client->is_guest, c.guest);

    ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Escape}));
    redraw(world);
    if (c.guest) {
      ASSERT_TRUE(failed_gate(rig)) << "the guest was signed out unasked";
      EXPECT_TRUE(drew(world.canvas(), "LOG OUT"));
      EXPECT_TRUE(drew(world.canvas(), "can never be reached again"));
    } else {
      EXPECT_TRUE(on_sign_in(rig));
    }
    EXPECT_TRUE(rig.state().client->access_token.has_value());
  }
}

// Enter on the stalled follow's panel takes the player home, where they stay:
// the leader is followed again once the player joins him.
TEST(JoinRecovery, FromAStalledFollowsPanelEnterLeadsHomeAndJoinFollowsTheLeaderAgain) {
  World world;
  ClientRig& rig = world.rig();
  world.sign_in_as_guest_to_hideout();
  ASSERT_NO_FATAL_FAILURE(fail_the_follow(world, Failure::ServerSilent));

  ASSERT_TRUE(rig.frame(world.canvas(), {gfx::Key::Return}));
  const auto home = world.hideout_from_router();
  EXPECT_TRUE(in_instance(rig));
  EXPECT_TRUE(rig.state().client->is_guest);
  for (int i = 0; i < 30; ++i) ASSERT_TRUE(rig.frame(world.canvas()));
  EXPECT_EQ(world.requests_to("/join-hideout"), 1u);
  EXPECT_TRUE(world.walks(*home));

  rig.queue(ui::ui_action::JoinLeaderHideout{});
  ASSERT_TRUE(world.wait_request("/join-hideout"));
  EXPECT_EQ(world.requests_to("/join-hideout"), 2u);
  EXPECT_TRUE(rig.state().client->hideout_follow_pending);
}

}  // namespace
}  // namespace ferrow::app::join_recovery_test
