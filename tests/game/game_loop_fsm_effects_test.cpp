/*
 * Tests how the effects of the instance state machine change the client: its screen stack, its
 * session and its log. Effects reach the client through the harness's run(), either built by hand
 * or taken straight from the machine's handle_event and tick; other tests call begin_transition or
 * enter_sign_in_root directly. Results are read back from the kinds of screens on the stack, the
 * screen requests the factory recorded and the messages the transport received. The order of calls
 * matters: the machine moves on only when it is given an event or a tick, and the effects it
 * returns change no screen until they are run.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/sign_in_root.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

#include "../session/fsm_fixtures.hpp"
#include "game_loop_fixtures.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::game::game_loop_fsm_effects_test {
namespace {

namespace msg = proto::client_msg;
using game::test::kAuthUrl;
using game::test::kDirectAddr;
using game::test::kRouterUrl;
using game::test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;
using Mode = LoopHarness::Mode;

constexpr ScreenKind kGame = ScreenKind::Game;

// Death, outro and recap driven through the real state machine, with the
// pause menu opened over the recap: the recap's timeout removes the recap.
TEST(FsmEffects, TheRecapTimeoutRemovesTheRecapUnderThePauseMenu) {
  LoopHarness loop;
  loop.set_stack({kGame});
  const auto transport = loop.connect();
  session::InstanceFsm& fsm = loop.state.instance_fsm;

  // The join puts the state machine into an instance first, so that the death after it happens
  // inside one. Each returned list is run before the next event, because an event changes only the
  // machine and the screens follow from its effects.
  loop.run(fsm.handle_event(session::fsm_test::joined(session::fsm_test::kCurrentInstance)));
  loop.run(fsm.handle_event(session::fsm_event::PlayerDied{session::fsm_test::death_recap()}));
  // A tenth of a second past the outro's length, so that the tick crosses the limit instead of
  // landing right on it. This step ends in ShowingRecap and puts the Death screen over the game.
  loop.run(fsm.tick(session::kDeathOutroSecs + 0.1f));
  ASSERT_TRUE(std::holds_alternative<session::instance_state::ShowingRecap>(fsm.state()));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Death}));
  const auto deaths = loop.factory.requests_of<ui::screen_request::Death>();
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]->recap, session::fsm_test::death_recap());

  (void)loop.act(ui::ui_action::OpenPauseMenu{});
  // The menu has to be on top at this point: with the recap topmost, the timeout below would pass
  // even if it simply popped the top screen.
  ASSERT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Death, ScreenKind::PauseMenu}));

  loop.run(fsm.tick(session::kRecapTimeoutSecs + 0.1f));
  ASSERT_TRUE(std::holds_alternative<session::instance_state::AwaitingInstance>(fsm.state()));
  // A plain pop would have taken PauseMenu and left Game and Death; here Death is taken out of the
  // middle and the menu stays open.
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::PauseMenu}));
  // The recap's end goes to the server on the session-command path.
  EXPECT_EQ(transport->commands(), (std::vector<proto::ClientMessage>{msg::DismissRecap{}}));
}

// One case for the PopScreen effect. Both stacks are listed bottom first, so the last kind is the
// screen on top, and the name becomes the last part of the test's name.
struct PopRow {
  std::string name;
  Kinds start;
  Kinds expected;
};

class FsmEffectsPop : public testing::TestWithParam<PopRow> {};

// PopScreen names no screen, so the one to remove has to be found on the stack: the recap nearest
// the top, Death or ExtractionSuccess, whatever lies over it. With no recap there, the stack stays
// as it was.
TEST_P(FsmEffectsPop, RemovesTheTopmostRecapOnly) {
  const PopRow& row = GetParam();
  LoopHarness loop;
  // A new harness already holds a sign-in screen; starting from a fresh stack leaves the
  // EmptyStack row with no screen at all.
  loop.state.screen_stack = ui::ScreenStack();
  loop.set_stack(row.start);
  loop.run(session::fsm_effect::PopScreen{});
  EXPECT_EQ(loop.stack_kinds(), row.expected);
}

// In TheHigherOfTwoRecaps the stack is Game, ExtractionSuccess, Death: Death goes because it is
// nearer the top, and the ExtractionSuccess below it stays, so one effect removes one recap. The
// last two rows hold that no other screen is taken in place of a missing recap, and that an empty
// stack is accepted.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsPop,
    testing::Values(PopRow{"DeathUnderThePauseMenu",
                           {kGame, ScreenKind::Death, ScreenKind::PauseMenu},
                           {kGame, ScreenKind::PauseMenu}},
                    PopRow{"ExtractionUnderTheUpgradeForm",
                           {kGame, ScreenKind::ExtractionSuccess, ScreenKind::AccountUpgrade},
                           {kGame, ScreenKind::AccountUpgrade}},
                    PopRow{"TheHigherOfTwoRecaps",
                           {kGame, ScreenKind::ExtractionSuccess, ScreenKind::Death},
                           {kGame, ScreenKind::ExtractionSuccess}},
                    PopRow{"NoRecap", {kGame, ScreenKind::PauseMenu}, {kGame, ScreenKind::PauseMenu}},
                    PopRow{"EmptyStack", {}, {}}),
    [](const testing::TestParamInfo<PopRow>& info) { return info.param.name; });

// One case for a forced close. The mode and the sign-in decide which screen must be left as the
// only one, given in root; the connection decides only what the session is told.
struct CloseRow {
  std::string name;
  Mode mode;
  bool signed_in;
  bool connected;
  ScreenKind root;
};

class FsmEffectsForceClose : public testing::TestWithParam<CloseRow> {};

// The connection is torn down, and the player is told why: signed in, on the
// panel of a gate whose Enter asks for their own hideout with the sign-in
// (nothing is retried, and nobody is signed out unasked); in direct mode on
// the direct server's panel, whose Enter connects again; signed out, at the
// sign-in screen.
TEST_P(FsmEffectsForceClose, EndsWhereTheUserCanConnectAgainAndSaysWhy) {
  const CloseRow& row = GetParam();
  LoopHarness loop(row.mode);
  // Two screens, so that a single kind left at the end proves the whole stack was replaced and not
  // just its top.
  loop.set_stack({kGame, ScreenKind::Inventory});
  if (row.signed_in) {
    loop.state.access_token = "kept";
    loop.state.display_name = "Ada";
  }
  const auto transport = row.connected ? loop.connect() : nullptr;
  // Opened before the effect runs, since the error line is written during that call.
  log::ScopedCapture capture;

  loop.run(session::fsm_effect::ForceCloseConnection{session::kTransitionTimeoutLabel});

  // The three escaped bytes are the UTF-8 form of an em dash. The space after them also ends the
  // last escape, because a hex escape takes in every hex digit that follows it.
  const auto lines = capture.sink().find(kConnectionMetricsTarget,
                                         "FSM effect: ForceCloseConnection \xE2\x80\x94 tearing down "
                                         "transport due to protocol violation or transition "
                                         "timeout");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Error);
  EXPECT_EQ(lines[0].field("label"), std::optional<std::string>("transition_timeout"));
  // The farewell has to go out before the link is closed, so send_command must come ahead of
  // disconnect. Without a link the session is not called at all, yet the log line and the new root
  // screen are still expected.
  if (transport) {
    EXPECT_EQ(transport->commands(), (std::vector<proto::ClientMessage>{msg::Disconnecting{}}));
    EXPECT_TRUE(transport->is_closed());
    EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"send_command", "disconnect"}));
  } else {
    EXPECT_TRUE(loop.session.calls.empty());
  }
  EXPECT_FALSE(loop.slot.is_connected());
  EXPECT_EQ(loop.stack_kinds(), (Kinds{row.root}));
  // One request in total: no screen is built on the way and then thrown away.
  ASSERT_EQ(loop.factory.requests().size(), 1u);
  // The close leaves the sign-in as it found it, so the token is present afterwards exactly in the
  // rows that set one.
  EXPECT_EQ(loop.state.access_token.has_value(), row.signed_in);

  // The last value is true only in direct mode, where the panel's Enter connects to the same
  // server again; after a sign-in the gate reports the failure as not retryable.
  const ui::OpeningFailure timed_out{std::string(session::kTransitionTimeoutReason), "transition_timeout",
                                     row.mode == Mode::Direct};
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  // The mode is tested before the sign-in because DirectNotConnected is signed in as well and must
  // still end on the direct server's gate.
  if (row.mode == Mode::Direct) {
    ASSERT_EQ(gates.size(), 1u);
    const auto* direct = std::get_if<ui::gate_request::Direct>(&gates[0]->request);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->address, kDirectAddr);
    EXPECT_EQ(direct->token, "");
    EXPECT_EQ(direct->opening_failure, timed_out);
  } else if (row.signed_in) {
    ASSERT_EQ(gates.size(), 1u);
    const auto* home = std::get_if<ui::gate_request::AfterLogin>(&gates[0]->request);
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->router_url, kRouterUrl);
    EXPECT_EQ(home->access_token, "kept");
    EXPECT_EQ(home->display_name, "Ada");
    EXPECT_TRUE(home->skip_intro_check);
    EXPECT_EQ(home->opening_failure, timed_out);
  } else {
    const auto logins = loop.factory.requests_of<ui::screen_request::Login>();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->auth_url, kAuthUrl);
    EXPECT_EQ(logins[0]->router_url, kRouterUrl);
  }
}

INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsForceClose,
    testing::Values(CloseRow{"SignedInConnected", Mode::Login, true, true, ScreenKind::LoadingGate},
                    CloseRow{"SignedInNotConnected", Mode::Login, true, false, ScreenKind::LoadingGate},
                    CloseRow{"SignedOut", Mode::Login, false, false, ScreenKind::Login},
                    CloseRow{"DirectConnected", Mode::Direct, false, true, ScreenKind::LoadingGate},
                    CloseRow{"DirectNotConnected", Mode::Direct, true, false, ScreenKind::LoadingGate}),
    [](const testing::TestParamInfo<CloseRow>& info) { return info.param.name; });

// The panel gives the state machine's own words for why it gave up.
TEST(FsmEffects, AForcedCloseShowsTheStateMachinesReason) {
  LoopHarness loop;
  loop.state.access_token = "kept";
  loop.set_stack({kGame});
  session::InstanceFsm& fsm = loop.state.instance_fsm;
  (void)fsm.handle_event(session::fsm_event::TransitionStarted{std::optional<std::uint64_t>(5),
                                                               session::instance_target::Unknown{}});
  // The machine was told to expect instance 5 and is now joined to 6, which makes it give up. The
  // effects of the first event were dropped, so the gate found below comes from this mismatch
  // alone.
  loop.run(fsm.handle_event(session::fsm_test::joined(6)));

  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  const auto* home = std::get_if<ui::gate_request::AfterLogin>(&gates[0]->request);
  ASSERT_NE(home, nullptr);
  ASSERT_TRUE(home->opening_failure.has_value());
  EXPECT_EQ(home->opening_failure->message, "Server replied with instance 6 but client expected 5");
  EXPECT_EQ(home->opening_failure->label, "protocol_violation_instance_mismatch");
  EXPECT_FALSE(home->opening_failure->retryable);
}

// A follow into the leader's hideout ends with the move that timed out: no
// follow is left pending, and the tick does not start one again on its own
// for that leader (joining him again does).
TEST(FsmEffects, AForcedCloseEndsAPendingFollow) {
  // left_after is the leader whose hideout the player is noted to have left; it is empty when no
  // follow was under way.
  struct Row {
    const char* name;
    bool pending;
    std::optional<std::uint64_t> left_after;
  };
  for (const Row& row : {Row{"following", true, 77}, Row{"not following", false, std::nullopt}}) {
    SCOPED_TRACE(row.name);
    LoopHarness loop;
    loop.state.access_token = "kept";
    loop.state.social_snapshot.emplace();
    loop.state.social_snapshot->party = proto::PartyState{};
    // The leader's id is what gets noted: with a follow pending, 77 moves from the party into
    // hideout_left_leader. Without one, the same party leaves that field empty, so a timed-out
    // move of another kind does not block a later follow.
    loop.state.social_snapshot->party->leader_id = 77;
    loop.state.hideout_follow_pending = row.pending;
    loop.run(session::fsm_effect::ForceCloseConnection{session::kTransitionTimeoutLabel});
    EXPECT_FALSE(loop.state.hideout_follow_pending);
    EXPECT_EQ(loop.state.hideout_left_leader, row.left_after);
  }
}

// The sign-in screen leaves no follow of the session before it behind.
TEST(FsmEffects, TheSignInScreenForgetsEveryFollow) {
  LoopHarness loop;
  loop.state.hideout_follow_pending = true;
  loop.state.hideout_left_leader = 77;
  // Called directly and not through an effect, so both fields are shown to be cleared by entering
  // the sign-in screen itself.
  enter_sign_in_root(loop.state, loop.session, loop.factory);
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Login}));
  EXPECT_FALSE(loop.state.hideout_follow_pending);
  EXPECT_FALSE(loop.state.hideout_left_leader.has_value());
}

TEST(FsmEffects, WithoutARouterTheSignInScreenGetsAnEmptyRouterUrl) {
  LoopHarness loop;
  loop.state.router_url.reset();
  enter_sign_in_root(loop.state, loop.session, loop.factory);
  const auto logins = loop.factory.requests_of<ui::screen_request::Login>();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]->router_url, "");
}

TEST(FsmEffects, ExploredTilesAreClearedOnTheGameScreenWhenThereIsOne) {
  LoopHarness loop;
  loop.run(session::fsm_effect::ClearExploredTiles{});  // a sign-in screen only: nothing to clear
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Login}));

  loop.set_stack({kGame, ScreenKind::PauseMenu});
  // The game screen is found beneath the pause menu, so the clear does not depend on which screen
  // is on top. The cast reaches the counters that only the placeholder has.
  auto* game = dynamic_cast<ui::PlaceholderGameScreen*>(loop.state.screen_stack.game_screen());
  ASSERT_NE(game, nullptr);
  game->explored().reset(4, 4);
  // The cell must be newly added here, or the count of 0 at the end would prove nothing.
  ASSERT_TRUE(game->explored().insert(1, 2));
  loop.run(session::fsm_effect::ClearExploredTiles{});
  EXPECT_EQ(game->instance_clears(), 1u);
  EXPECT_EQ(game->explored_cells().count(), 0u);
}

TEST(FsmEffects, AnExtractionRecapTellsItsScreenWhetherThePlayerIsAGuest) {
  LoopHarness loop;
  loop.set_stack({kGame});
  // The effect carries only the recap; whether the player is a guest has to be added from the
  // client's state when the screen is requested.
  loop.state.is_guest = true;
  loop.run(session::fsm_effect::PushScreen{
      session::recap_screen::Extraction{session::fsm_test::extraction_recap()}});

  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::ExtractionSuccess}));
  const auto recaps = loop.factory.requests_of<ui::screen_request::ExtractionSuccess>();
  ASSERT_EQ(recaps.size(), 1u);
  EXPECT_EQ(recaps[0]->recap, session::fsm_test::extraction_recap());
  EXPECT_TRUE(recaps[0]->is_guest);
}

TEST(FsmEffects, BeginTransitionRunsTheEffectsAndLeavesOnlyTheGate) {
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::ExpeditionLaunch});
  loop.connect();
  // Puts the machine inside an instance, so the transition below starts from a running game and
  // not from a fresh machine.
  loop.run(
      loop.state.instance_fsm.handle_event(session::fsm_test::joined(session::fsm_test::kCurrentInstance)));
  loop.session.calls.clear();

  begin_transition(loop.state, ui::gate_request::Direct{"10.0.0.3:7000", "t"}, loop.session, loop.factory);

  const auto* moving = std::get_if<session::instance_state::Transitioning>(&loop.state.instance_fsm.state());
  ASSERT_NE(moving, nullptr);
  // A direct gate has only an address and a token, so the move starts with no instance id to
  // expect and an unknown target.
  EXPECT_EQ(moving->expected_destination_id, std::nullopt);
  EXPECT_EQ(moving->to, session::InstanceTarget(session::instance_target::Unknown{}));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ui::gate_request::Direct>(gates[0]->request));
}

// A new move starts the state machine afresh: the clock of a move that never
// ended does not run on into it and end it early.
TEST(FsmEffects, BeginTransitionWhileAlreadyMovingStartsTheMoveAfreshAndEntersTheGate) {
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::PauseMenu});
  loop.connect();
  (void)loop.state.instance_fsm.handle_event(
      session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}});
  // The first move is now 15 seconds old and has not timed out, which gives the second move an old
  // clock to inherit if the machine were not restarted.
  ASSERT_TRUE(loop.state.instance_fsm.tick(15.0f).empty());

  begin_transition(loop.state,
                   ui::gate_request::Match{"https://router.test", "tok", "abandoned_settlement", 0},
                   loop.session, loop.factory);

  const auto* moving = std::get_if<session::instance_state::Transitioning>(&loop.state.instance_fsm.state());
  ASSERT_NE(moving, nullptr);
  // A clock carried over would read 15 here and 30 after the next tick.
  EXPECT_EQ(moving->elapsed, 0.0f);
  EXPECT_TRUE(loop.state.instance_fsm.tick(15.0f).empty());  // 15 s into the new move: no time-out
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
}

}  // namespace
}  // namespace ferrow::game::game_loop_fsm_effects_test
