/*
 * Runs state machine effects through the executor and checks the traces they leave: the screen
 * stack, the factory's requests, the session calls, the messages on the transport and the log
 * lines. Some tests take their effects from a real InstanceFsm, others build a single effect by
 * hand, and the table suites vary the starting state or the effect by row. Setup comes first, then
 * the log capture is opened and, where needed, the recorded calls are cleared, so that the checks
 * see the effect's own traces. The sign-in root and begin_transition are called directly.
 */
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/client_lib/game_loop/fsm_effects.hpp"
#include "ferrow/client_lib/game_loop/sign_in_root.hpp"
#include "ferrow/client_lib/ui/placeholder_screen.hpp"

#include "fsm_fixtures.hpp"
#include "game_loop_fixtures.hpp"

namespace ferrow::client::game_loop {
namespace {

namespace msg = proto::client_msg;
using test::kAuthUrl;
using test::kDirectAddr;
using test::kRouterUrl;
using test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;
using Mode = LoopHarness::Mode;

constexpr ScreenKind kGame = ScreenKind::Game;

// Counts over all log targets, so lines from the session count as well as the executor's.
std::size_t count_level(const log::ScopedCapture& capture, log::Level level) {
  std::size_t count = 0;
  for (const auto& event : capture.sink().events()) {
    if (event.level == level) ++count;
  }
  return count;
}

// Death, outro and recap driven through the real state machine, with the
// pause menu opened over the recap: the recap's timeout removes the recap.
TEST(FsmEffects, TheRecapTimeoutRemovesTheRecapUnderThePauseMenu) {
  LoopHarness loop;
  loop.set_stack({kGame});
  const auto transport = loop.connect();
  InstanceFsm& fsm = loop.state.instance_fsm;

  // The effects of each event are run before the next event is sent, so the screen stack keeps
  // pace with the machine. The join has to come first: a player can die only once inside an
  // instance.
  loop.run(fsm.handle_event(fsm_test::joined(fsm_test::kCurrentInstance)));
  loop.run(fsm.handle_event(fsm_event::PlayerDied{fsm_test::death_recap()}));
  // The extra 0.1 s carries a single tick past the end of the outro, and the effects of that tick
  // push the recap screen.
  loop.run(fsm.tick(kDeathOutroSecs + 0.1f));
  ASSERT_TRUE(std::holds_alternative<instance_state::ShowingRecap>(fsm.state()));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Death}));
  const auto deaths = loop.factory.requests_of<screen_request::Death>();
  // This has to stop the test on failure, as the next line reads the first element.
  ASSERT_EQ(deaths.size(), 1u);
  EXPECT_EQ(deaths[0]->recap, fsm_test::death_recap());

  (void)loop.act(ui::ui_action::OpenPauseMenu{});
  ASSERT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Death, ScreenKind::PauseMenu}));

  // The recap now lies in the middle of the stack with the pause menu above it. Removing whatever
  // is on top would close the menu and leave the recap standing.
  loop.run(fsm.tick(kRecapTimeoutSecs + 0.1f));
  ASSERT_TRUE(std::holds_alternative<instance_state::AwaitingInstance>(fsm.state()));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::PauseMenu}));
  // The recap's end goes to the server on the session-command path.
  EXPECT_EQ(transport->commands(), (std::vector<proto::ClientMessage>{msg::DismissRecap{}}));
}

// Both stacks are listed bottom first. An empty start means a stack without even a root screen.
struct PopRow {
  std::string name;
  Kinds start;
  Kinds expected;
};

class FsmEffectsPop : public testing::TestWithParam<PopRow> {};

TEST_P(FsmEffectsPop, RemovesTheTopmostRecapOnly) {
  const PopRow& row = GetParam();
  LoopHarness loop;
  // Starts from a truly empty stack, because set_stack with no kinds would leave the sign-in root
  // in place and the EmptyStack row would test something else.
  loop.state.screen_stack = ui::ScreenStack();
  for (const ScreenKind kind : row.start) {
    auto screen = ui::make_placeholder_screen(kind, "start");
    // The first screen has to enter as the root; the later ones go on top of it as overlays.
    if (loop.state.screen_stack.empty()) {
      loop.state.screen_stack.enter_root(std::move(screen));
    } else {
      loop.state.screen_stack.push_overlay(std::move(screen));
    }
  }
  // The effect names no screen, so the executor has to find the recap itself. From Game,
  // ExtractionSuccess, Death it takes Death and keeps the lower recap; from Game, Death, PauseMenu
  // it takes Death from under the menu.
  loop.run(fsm_effect::PopScreen{});
  EXPECT_EQ(loop.stack_kinds(), row.expected);
}

// The last two rows show that the effect changes nothing when there is no recap to remove. Row
// names become part of the test names, so they must be unique and hold letters, digits or
// underscores.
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

// Here root is the expected result: the single screen left once the connection has been closed.
struct CloseRow {
  std::string name;
  Mode mode;
  bool connected;
  ScreenKind root;
};

class FsmEffectsForceClose : public testing::TestWithParam<CloseRow> {};

TEST_P(FsmEffectsForceClose, EndsWhereTheUserCanConnectAgain) {
  const CloseRow& row = GetParam();
  LoopHarness loop(row.mode);
  // Two screens, so the later check shows that the whole stack gives way to one new root and not
  // just its top.
  loop.set_stack({kGame, ScreenKind::Inventory});
  // A forced close is not a sign-out, so this token must still be there at the end.
  loop.state.access_token = "kept";
  // Without a connection this is an empty pointer, which the checks below use to choose their
  // branch.
  const auto transport = row.connected ? loop.connect() : nullptr;
  log::ScopedCapture capture;

  loop.run(fsm_effect::ForceCloseConnection{kTransitionTimeoutLabel});

  // The escaped bytes are a dash in UTF-8. The space after them ends the last hex escape, which
  // would otherwise take in further hex digits.
  const auto lines = capture.sink().find(kConnectionMetricsTarget,
                                         "FSM effect: ForceCloseConnection \xE2\x80\x94 tearing down "
                                         "transport due to protocol violation or transition "
                                         "timeout");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Error);
  EXPECT_EQ(lines[0].field("label"), std::optional<std::string>("transition_timeout"));
  if (transport) {
    EXPECT_EQ(transport->commands(), (std::vector<proto::ClientMessage>{msg::Disconnecting{}}));
    EXPECT_TRUE(transport->is_closed());
    // The order counts: the Disconnecting message has to go out while the transport is still open,
    // so send_command comes before disconnect. Connecting isn't in the list because the harness
    // does that on the slot itself.
    EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"send_command", "disconnect"}));
  } else {
    EXPECT_TRUE(loop.session.calls.empty());
  }
  EXPECT_FALSE(loop.slot.is_connected());
  EXPECT_EQ(loop.stack_kinds(), (Kinds{row.root}));
  // The harness cleared the constructor's requests and set_stack doesn't use the factory, so the
  // one request left is for the new root.
  ASSERT_EQ(loop.factory.requests().size(), 1u);
  EXPECT_EQ(loop.state.access_token, std::optional<std::string>("kept"));

  if (row.mode == Mode::Direct) {
    const auto gates = loop.factory.requests_of<screen_request::LoadingGate>();
    ASSERT_EQ(gates.size(), 1u);
    // Gives null if the gate was asked for another kind of connection, and the assert then stops
    // the test before the pointer is used.
    const auto* direct = std::get_if<ui::gate_request::Direct>(&gates[0]->request);
    ASSERT_NE(direct, nullptr);
    EXPECT_EQ(direct->address, kDirectAddr);
    EXPECT_EQ(direct->token, "");
  } else {
    const auto logins = loop.factory.requests_of<screen_request::Login>();
    ASSERT_EQ(logins.size(), 1u);
    EXPECT_EQ(logins[0]->auth_url, kAuthUrl);
    EXPECT_EQ(logins[0]->router_url, kRouterUrl);
  }
}

// The four rows cross the mode with the connection. The mode alone decides the final screen; the
// connection decides whether there is anything to send and close.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsForceClose,
    testing::Values(CloseRow{"LoginConnected", Mode::Login, true, ScreenKind::Login},
                    CloseRow{"LoginNotConnected", Mode::Login, false, ScreenKind::Login},
                    CloseRow{"DirectConnected", Mode::Direct, true, ScreenKind::LoadingGate},
                    CloseRow{"DirectNotConnected", Mode::Direct, false, ScreenKind::LoadingGate}),
    [](const testing::TestParamInfo<CloseRow>& info) { return info.param.name; });

TEST(FsmEffects, WithoutARouterTheSignInScreenGetsAnEmptyRouterUrl) {
  LoopHarness loop;
  // Login mode gave the state a router when the harness was built, so it is taken away here to
  // reach the case without one.
  loop.state.router_url.reset();
  enter_sign_in_root(loop.state, loop.session, loop.factory);
  const auto logins = loop.factory.requests_of<screen_request::Login>();
  ASSERT_EQ(logins.size(), 1u);
  EXPECT_EQ(logins[0]->router_url, "");
}

// A social session over a connected fake link.
struct SocialHarness {
  LoopHarness loop;
  client::test::FakeWallClock clock;
  std::shared_ptr<client::test::FakeSocialLink> link;

  SocialHarness() {
    // The steps have to run in this order: connect starts the attempt, succeed completes it and
    // hands out the link, and poll lets the session take the link up. The poll passes 0 seconds,
    // so no session time goes by.
    loop.state.social.emplace(std::string(client::test::kSocialUrl), std::string(client::test::kToken),
                              clock.reader());
    loop.state.social->connect(loop.platform);
    link = loop.platform.succeed();
    loop.state.social->poll(loop.platform, 0.0f);
    // Drops what the session sent while connecting, so a test can compare the list with the
    // messages of its own effect.
    link->sent.clear();
  }
};

// The first four fields set up the case, in_match to refuse_sends being inputs and follow_after
// the expected state of the hideout flag; the last two are expected results as well.
struct SnapshotRow {
  std::string name;
  bool in_match;
  bool social;
  bool refuse_sends;
  bool follow_after;
  // Empty when no status may reach the link, either because there is no social session or because
  // the link refuses to send.
  std::optional<proto::OnlineStatus> status_sent;
  std::size_t warnings;
};

class FsmEffectsApplySnapshot : public testing::TestWithParam<SnapshotRow> {};

// The follow flag starts as true in each row, so a false at the end means the effect cleared it. A
// match snapshot clears it, with or without a social session, while a hideout snapshot leaves it
// pending.
TEST_P(FsmEffectsApplySnapshot, SetsPresenceAndAppliesTheSnapshot) {
  const SnapshotRow& row = GetParam();
  SocialHarness harness;
  LoopHarness& loop = harness.loop;
  // The harness keeps its own share of the link, so the list of sent messages can still be checked
  // after the session is gone.
  if (!row.social) loop.state.social.reset();
  // Set after the harness has connected, so the connection itself succeeds and just the status
  // update is refused.
  harness.link->refuse_sends = row.refuse_sends;
  loop.state.hideout_follow_pending = true;
  loop.connect();
  log::ScopedCapture capture;

  proto::WorldSnapshot snapshot = client::test::snapshot(client::test::kInstanceA, 40);
  snapshot.in_match = row.in_match;
  loop.run(fsm_effect::ApplySnapshot{snapshot, client::test::kInstanceA});

  EXPECT_EQ(loop.state.hideout_follow_pending, row.follow_after);
  std::vector<proto::SocialClientMessage> expected_sent;
  if (row.status_sent)
    expected_sent.emplace_back(proto::social_client::StatusUpdate{*row.status_sent, std::nullopt});
  EXPECT_EQ(harness.link->sent, expected_sent);
  // Checked in every row, including the one where the status can't be sent: a failed presence
  // update must not keep the snapshot from being applied.
  ASSERT_NE(loop.slot.current_snapshot(), nullptr);
  EXPECT_EQ(loop.slot.current_snapshot()->tick, 40u);

  // The first text is also the start of the second, so finding exactly one line for it relies on
  // find comparing whole messages.
  const auto started = capture.sink().find(kGameLoopTarget, "FSM effect: ApplySnapshot");
  const auto completed = capture.sink().find(kGameLoopTarget, "FSM effect: ApplySnapshot completed");
  ASSERT_EQ(started.size(), 1u);
  ASSERT_EQ(completed.size(), 1u);
  EXPECT_EQ(started[0].field("instance_id"), std::optional<std::string>("5"));
  EXPECT_EQ(completed[0].field("instance_id"), std::optional<std::string>("5"));
  // These are the two lines found above. As the count covers all targets, another Info line from
  // anywhere in this step would fail the test.
  EXPECT_EQ(count_level(capture, log::Level::Info), 2u);
  EXPECT_EQ(count_level(capture, log::Level::Warn), row.warnings);
}

// The last row is the failure case: the link refuses the InMatch update, so nothing is recorded as
// sent and one warning is logged, yet the flag is cleared as in the first row.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsApplySnapshot,
    testing::Values(SnapshotRow{"MatchWithSocial", true, true, false, false, proto::OnlineStatus::InMatch, 0},
                    SnapshotRow{"HideoutWithSocial", false, true, false, true, proto::OnlineStatus::InHideout,
                                0},
                    SnapshotRow{"MatchWithoutSocial", true, false, false, false, std::nullopt, 0},
                    SnapshotRow{"SocialSendFails", true, true, true, false, std::nullopt, 1}),
    [](const testing::TestParamInfo<SnapshotRow>& info) { return info.param.name; });

// The effects that only log, clear or send: what each leaves behind.
struct PlainRow {
  std::string name;
  // A function, so the effect is built when the test runs; the executor then takes it by value.
  std::function<FsmEffect()> effect;
  // Without a value, the executor must log nothing at all under its own target.
  std::optional<std::string> info_line;
  std::vector<std::string> calls;
  std::vector<proto::ClientMessage> commands;
};

class FsmEffectsPlain : public testing::TestWithParam<PlainRow> {};

TEST_P(FsmEffectsPlain, DoOnlyTheirPart) {
  const PlainRow& row = GetParam();
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::Inventory});
  const auto transport = loop.connect();
  // Anything noted during setup is dropped, so the list compared below belongs to the effect.
  loop.session.calls.clear();
  log::ScopedCapture capture;

  loop.run(row.effect());

  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Inventory}));
  EXPECT_EQ(loop.session.calls, row.calls);
  EXPECT_EQ(transport->commands(), row.commands);
  // Messages from an effect belong on the command path, so the ordinary send path has to stay
  // empty even for SendMessage.
  EXPECT_TRUE(transport->sent().empty());
  // The session logs its own lines; these are the executor's.
  std::vector<log::Event> events;
  for (auto& event : capture.sink().events()) {
    if (event.target == kGameLoopTarget) events.push_back(std::move(event));
  }
  if (row.info_line) {
    // Exactly one line is allowed, and the assert guards the reads of the first element below.
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].level, log::Level::Info);
    EXPECT_EQ(events[0].message, *row.info_line);
  } else {
    EXPECT_TRUE(events.empty());
  }
}

// ClearTransitionData is the one row that reaches the session's map data, and SendMessage the one
// that puts a message on the transport. The other four must leave both lists empty.
INSTANTIATE_TEST_SUITE_P(
    FsmEffects, FsmEffectsPlain,
    testing::Values(
        PlainRow{"FreezeMap",
                 [] { return FsmEffect(fsm_effect::FreezeMap{fsm_test::map_with_seed(3)}); },
                 std::nullopt,
                 {},
                 {}},
        PlainRow{
            "ClearFrozenMap", [] { return FsmEffect(fsm_effect::ClearFrozenMap{}); }, std::nullopt, {}, {}},
        PlainRow{"ResetPrediction",
                 [] { return FsmEffect(fsm_effect::ResetPrediction{}); },
                 "FSM effect: ResetPrediction",
                 {},
                 {}},
        PlainRow{"StoreTransitionData",
                 [] { return FsmEffect(fsm_effect::StoreTransitionData{}); },
                 "FSM effect: StoreTransitionData",
                 {},
                 {}},
        PlainRow{"ClearTransitionData",
                 [] { return FsmEffect(fsm_effect::ClearTransitionData{}); },
                 "FSM effect: ClearTransitionData - clearing map data for new instance",
                 {"clear_map_data"},
                 {}},
        PlainRow{"SendMessage",
                 [] { return FsmEffect(fsm_effect::SendMessage{msg::DismissRecap{}}); },
                 std::nullopt,
                 {"send_command"},
                 {msg::DismissRecap{}}}),
    [](const testing::TestParamInfo<PlainRow>& info) { return info.param.name; });

TEST(FsmEffects, ExploredTilesAreClearedOnTheGameScreenWhenThereIsOne) {
  LoopHarness loop;
  loop.run(fsm_effect::ClearExploredTiles{});  // a sign-in screen only: nothing to clear
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Login}));

  loop.set_stack({kGame, ScreenKind::PauseMenu});
  // The game screen has to be found even though the pause menu lies on top of it. The cast reaches
  // the placeholder's own counters, which the checks below need.
  auto* game = dynamic_cast<ui::PlaceholderGameScreen*>(loop.state.screen_stack.game_screen());
  ASSERT_NE(game, nullptr);
  // The grid gets its size before a cell is marked. One explored cell at (1, 2) makes sure that
  // the zero count at the end comes from the clearing and not from a grid that was empty from the
  // start.
  game->explored().reset(4, 4);
  ASSERT_TRUE(game->explored().insert(1, 2));
  loop.run(fsm_effect::ClearExploredTiles{});
  // One clear, not two: the earlier run of the effect had no game screen to act on.
  EXPECT_EQ(game->instance_clears(), 1u);
  EXPECT_EQ(game->explored_cells().count(), 0u);
}

TEST(FsmEffects, AnExtractionRecapTellsItsScreenWhetherThePlayerIsAGuest) {
  LoopHarness loop;
  loop.set_stack({kGame});
  // The effect carries just the recap, so the executor has to take the guest flag from the client
  // state and add it to the screen request.
  loop.state.is_guest = true;
  loop.run(fsm_effect::PushScreen{recap_screen::Extraction{fsm_test::extraction_recap()}});

  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::ExtractionSuccess}));
  const auto recaps = loop.factory.requests_of<screen_request::ExtractionSuccess>();
  ASSERT_EQ(recaps.size(), 1u);
  EXPECT_EQ(recaps[0]->recap, fsm_test::extraction_recap());
  EXPECT_TRUE(recaps[0]->is_guest);
}

// Starting from a joined instance, begin_transition has to move the state machine and replace the
// stack in one call. The game screen and the launch overlay both go, and the gate becomes the only
// screen.
TEST(FsmEffects, BeginTransitionRunsTheEffectsAndLeavesOnlyTheGate) {
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::ExpeditionLaunch});
  loop.connect();
  loop.run(loop.state.instance_fsm.handle_event(fsm_test::joined(fsm_test::kCurrentInstance)));
  loop.session.calls.clear();

  begin_transition(loop.state, ui::gate_request::Direct{"10.0.0.3:7000", "t"}, loop.session, loop.factory);

  const auto* moving = std::get_if<instance_state::Transitioning>(&loop.state.instance_fsm.state());
  ASSERT_NE(moving, nullptr);
  // The direct request holds an address and a token but no instance id, so the machine can't say
  // which instance it expects and the target stays Unknown.
  EXPECT_EQ(moving->expected_destination_id, std::nullopt);
  EXPECT_EQ(moving->to, InstanceTarget(instance_target::Unknown{}));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  const auto gates = loop.factory.requests_of<screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<ui::gate_request::Direct>(gates[0]->request));
}

// The machine is put into Transitioning by hand before the call. Its second start must yield no
// effects, but the gate still has to replace the stack, or the user would be left on the old
// screens.
TEST(FsmEffects, BeginTransitionWhileAlreadyMovingRunsNothingAndStillEntersTheGate) {
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::PauseMenu});
  loop.connect();
  (void)loop.state.instance_fsm.handle_event(
      fsm_event::TransitionStarted{std::nullopt, instance_target::Unknown{}});
  ASSERT_TRUE(std::holds_alternative<instance_state::Transitioning>(loop.state.instance_fsm.state()));
  loop.session.calls.clear();
  // Opened after the first transition, whose effects were thrown away and never run. A
  // ClearTransitionData line found below could therefore come only from begin_transition.
  log::ScopedCapture capture;

  begin_transition(loop.state,
                   ui::gate_request::Match{"https://router.test", "tok", "abandoned_settlement", 0},
                   loop.session, loop.factory);

  // No clear_map_data here means the map data isn't cleared a second time for the same move.
  EXPECT_TRUE(loop.session.calls.empty());
  EXPECT_TRUE(capture.sink()
                  .find(kGameLoopTarget,
                        "FSM effect: ClearTransitionData - clearing map data for new "
                        "instance")
                  .empty());
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
}

}  // namespace
}  // namespace ferrow::client::game_loop
