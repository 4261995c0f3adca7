#include "ferrow/game/game_loop/tick.hpp"
#include <utility>

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/event_routing.hpp"
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/inventory_fixtures.hpp"
#include "ferrow/ui/input_actions.hpp"

#include "../game_loop_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::game::tick_test {
namespace {

using game::test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;

constexpr float kFrame = 0.016f;

// Queues its actions on its first update and notes the input actions it gets.
class ScriptScreen final : public ui::Screen {
 public:
  ScriptScreen(std::vector<ui::UiAction> actions, std::shared_ptr<std::vector<ui::InputAction>> seen,
               bool captures)
      : actions_(std::move(actions)), seen_(std::move(seen)), captures_(captures) {}

  [[nodiscard]] ScreenKind type_id() const override { return ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& ctx, float /*dt*/) override {
    ++updates;
    had_session = ctx.session != nullptr;
    had_snapshot = ctx.snapshot != nullptr;
    for (ui::UiAction& action : actions_) ctx.actions.push_back(std::move(action));
    actions_.clear();
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& action) override {
    seen_->push_back(action);
  }
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return captures_; }
  [[nodiscard]] bool is_transparent() const override { return true; }
  bool on_client_event(const session::ClientEvent& event) override {
    events.emplace_back(session::client_event_name(event));
    return false;
  }

  std::vector<std::string> events;
  int updates = 0;
  bool had_session = false;
  bool had_snapshot = false;

 private:
  std::vector<ui::UiAction> actions_;
  std::shared_ptr<std::vector<ui::InputAction>> seen_;
  bool captures_;
};

struct Harness : LoopHarness {
  bool frame(const gfx::InputSnapshot& input = {}) {
    return tick(state, platform, session, input, text, kFrame, factory);
  }
  void route(session::ClientEvent event) { route_client_event(state, session, factory, std::move(event)); }
  void push_script(std::vector<ui::UiAction> actions, bool captures = false) {
    (void)state.screen_stack.push_overlay(std::make_unique<ScriptScreen>(std::move(actions), seen, captures));
  }
  gfx::TextInput text;
  std::shared_ptr<std::vector<ui::InputAction>> seen = std::make_shared<std::vector<ui::InputAction>>();
};

TEST(GameLoopTick, ExitGameEndsTheFrameBeforeTheRestOfTheActions) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  loop.state.pending_transitions.push_back({"a:1|ws://a", "t"});
  std::vector<ui::UiAction> actions;
  actions.emplace_back(ui::ui_action::OpenPauseMenu{});
  actions.emplace_back(ui::ui_action::ExitGame{});
  actions.emplace_back(ui::ui_action::OpenPauseMenu{});
  loop.push_script(std::move(actions));
  EXPECT_TRUE(loop.frame());
  const Kinds kinds = loop.stack_kinds();
  EXPECT_EQ(std::count(kinds.begin(), kinds.end(), ScreenKind::PauseMenu), 1);
  EXPECT_EQ(loop.state.pending_transitions.size(), 1u);  // no move started
}

// Joins instance A over a scripted transport; two frames later the loop is in play.
std::shared_ptr<session::test::ScriptedTransport> join_instance(Harness& loop) {
  namespace msg = proto::server_msg;
  const auto transport = loop.connect();
  const MapData map = ferrow::test::patterned_map(32, 32);
  std::vector<proto::ServerMessage> join;
  join.emplace_back(
      msg::InstanceJoined{session::test::kInstanceA,
                          proto::make_shared_value(session::test::snapshot(session::test::kInstanceA, 1))});
  join.emplace_back(ferrow::test::map_metadata(session::test::kInstanceA, 32, 32, 7, 1));
  for (auto& chunk : ferrow::test::map_chunks(session::test::kInstanceA, map))
    join.emplace_back(std::move(chunk));
  join.emplace_back(msg::StreamingComplete{session::test::kInstanceA});
  join.emplace_back(session::test::keyframe(session::test::snapshot(session::test::kInstanceA, 2)));
  transport->script(std::move(join));
  (void)loop.frame();
  (void)loop.frame();
  return transport;
}

// Down and Left held, as the window layer samples them: by the arrow keys
// (which move the player as W A S D do) or by S and A alone.
gfx::InputSnapshot held_down_left(bool arrows) {
  gfx::InputSnapshot input;
  input.move_down = true;
  input.move_left = true;
  input.arrow_down_held = arrows;
  input.arrow_left_held = arrows;
  return input;
}

// The down arrow held (S too would set move_down).
gfx::InputSnapshot down_arrow_held() {
  gfx::InputSnapshot input;
  input.move_down = true;
  input.arrow_down_held = true;
  return input;
}

// A menu that captures input steers its selection with the held arrows,
// while the movement the player sends stays zero; S and A, letters that a
// sentence typed as if into the chat holds, steer nothing there. Without a
// capturing menu both walk the player.
TEST(GameLoopTick, HeldArrowsSteerACapturingMenuAndNeverWalkThePlayer) {
  struct Case {
    const char* name;
    bool arrows;
    bool captures;
    bool steers;
    bool walks;
  };
  const std::vector<Case> cases = {{"the arrows, a capturing menu", true, true, true, false},
                                    {"S and A, a capturing menu", false, true, false, false},
                                    {"the arrows, an overlay that does not capture", true, false, true, true},
                                    {"S and A, an overlay that does not capture", false, false, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness loop;
    loop.set_stack({ScreenKind::Game});
    const auto transport = join_instance(loop);
    ASSERT_TRUE(std::holds_alternative<session::instance_state::InInstance>(loop.state.instance_fsm.state()));
    loop.push_script({}, c.captures);
    const std::size_t sent_before = transport->sent_of<proto::client_msg::Input>().size();
    const gfx::InputSnapshot input = held_down_left(c.arrows);
    for (int frame = 0; frame < 6; ++frame) EXPECT_FALSE(loop.frame(input));

    std::vector<Vec2> axes;
    for (const ui::InputAction& action : *loop.seen)
      if (action.kind == ui::InputActionKind::Move) axes.push_back(action.value);
    const Vec2 held = c.steers ? Vec2{-0.70710677f, 0.70710677f} : Vec2{};
    ASSERT_EQ(axes.size(), 6u);
    for (const Vec2 axis : axes) {
      EXPECT_NEAR(axis.x, held.x, 1e-6f);
      EXPECT_NEAR(axis.y, held.y, 1e-6f);
    }

    const std::vector<proto::client_msg::Input> sent = transport->sent_of<proto::client_msg::Input>();
    ASSERT_GT(sent.size(), sent_before);
    const auto moves = [](const proto::client_msg::Input& step) { return step.movement != Vec2{}; };
    const auto first_held = sent.begin() + static_cast<std::ptrdiff_t>(sent_before);
    EXPECT_EQ(std::any_of(first_held, sent.end(), moves), c.walks);
  }
}

// The down arrow held from walking when a menu opens does not steer it: the
// menu gets a direction again once the key has been released and pressed anew.
TEST(GameLoopTick, KeysHeldFromWalkingDoNotSteerAMenuOpenedMeanwhile) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  const gfx::InputSnapshot down_held = down_arrow_held();
  (void)loop.frame(down_held);
  loop.push_script({}, true);
  loop.seen->clear();
  (void)loop.frame(down_held);
  (void)loop.frame(down_held);
  (void)loop.frame();
  (void)loop.frame(down_held);
  std::vector<Vec2> axes;
  for (const ui::InputAction& action : *loop.seen)
    if (action.kind == ui::InputActionKind::Move) axes.push_back(action.value);
  EXPECT_EQ(axes, (std::vector<Vec2>{Vec2{}, Vec2{}, Vec2{}, Vec2{0.0f, 1.0f}}));
}

// The inventory's keyboard cursor under the real loop: the down arrow held
// for half a second moves it one row, a second press one more, and the
// player sends no movement all the while.
TEST(GameLoopTick, AHeldDownArrowMovesTheInventoryCursorOneRowPerPressAndThePlayerStaysPut) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  const auto transport = join_instance(loop);
  auto owned = std::make_unique<screens::InventoryScreen>(ferrow::test::kFixtureStorage,
                                                          screens::InventoryPane::Storage);
  screens::InventoryScreen* inventory = owned.get();
  (void)loop.state.screen_stack.push_overlay(std::move(owned));
  ASSERT_TRUE(inventory->on_client_event(ferrow::test::menu_update(ferrow::test::container_state(3, 0, 2))));
  (void)loop.frame();
  const std::size_t sent_before = transport->sent_of<proto::client_msg::Input>().size();

  const gfx::InputSnapshot down_held = down_arrow_held();
  for (int frame = 0; frame < 30; ++frame) (void)loop.frame(down_held);
  EXPECT_EQ(inventory->backpack_cursor(), (GridCell{0, 1}));
  (void)loop.frame();
  (void)loop.frame(down_held);
  EXPECT_EQ(inventory->backpack_cursor(), (GridCell{0, 2}));

  const std::vector<proto::client_msg::Input> sent = transport->sent_of<proto::client_msg::Input>();
  ASSERT_GT(sent.size(), sent_before);
  for (auto step = sent.begin() + static_cast<std::ptrdiff_t>(sent_before); step != sent.end(); ++step)
    EXPECT_EQ(step->movement, Vec2{});
}

TEST(GameLoopTick, AFrameWithoutASessionStillRunsTheScreens) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  loop.push_script({});
  const auto& script = dynamic_cast<const ScriptScreen&>(loop.state.screen_stack.at(1));
  gfx::InputSnapshot input;
  input.move_up = true;
  EXPECT_FALSE(loop.frame(input));
  EXPECT_EQ(script.updates, 1);
  EXPECT_FALSE(script.had_session);
  EXPECT_FALSE(script.had_snapshot);
  ASSERT_FALSE(loop.seen->empty());
  EXPECT_EQ(loop.seen->front().kind, ui::InputActionKind::Move);
  EXPECT_TRUE(loop.session.calls.empty());  // nothing sent, nothing connected
}

TEST(GameLoopTick, OnlyTheLastTransitionOfAFrameStartsAndTheQueueWaits) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  (void)loop.connect();
  loop.state.pending_transitions.push_back({"queued:1|ws://q", "t"});
  std::vector<ui::UiAction> actions;
  actions.emplace_back(ui::ui_action::ConnectDirect{"first:1", "t1"});
  actions.emplace_back(ui::ui_action::ConnectDirect{"second:2", "t2"});
  loop.push_script(std::move(actions));
  EXPECT_FALSE(loop.frame());
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(std::get<ui::gate_request::Direct>(gates[0]->request).address, "second:2");
  ASSERT_EQ(loop.state.pending_transitions.size(), 1u);
  EXPECT_EQ(loop.state.pending_transitions.front().target, "queued:1|ws://q");
}

TEST(GameLoopTick, QueuedInstanceMovesStartOnePerFrame) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  for (const char* addr : {"a:1|ws://a", "b:2|ws://b", "c:3|ws://c"}) {
    loop.state.event_bus->push(session::ClientEvent{session::client_event::ConnectToInstance{addr, "token"}});
  }
  EXPECT_FALSE(loop.frame());
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  ASSERT_EQ(loop.state.pending_transitions.size(), 1u);
  EXPECT_EQ(loop.state.pending_transitions.front().target, "b:2|ws://b");
  EXPECT_FALSE(loop.frame());
  EXPECT_TRUE(loop.state.pending_transitions.empty());
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 2u);
  EXPECT_EQ(std::get<ui::gate_request::Direct>(gates[1]->request).address, "b:2|ws://b");
}

// Instance 5 at health 100, then the first snapshot of instance 6 at 80.
TEST(GameLoopTick, AnInstanceChangeClearsTheGameScreenAndRaisesNoDamage) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  (void)loop.connect();
  loop.push_script({});
  const auto& script = dynamic_cast<const ScriptScreen&>(loop.state.screen_stack.at(1));
  proto::WorldSnapshot first = session::test::snapshot(session::test::kInstanceA, 1);
  first.local_player.health = 100;
  loop.slot.apply_snapshot(session::test::kInstanceA, first);
  (void)loop.frame();
  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(&loop.state.screen_stack.at(0));
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(loop.state.instance_id, session::test::kInstanceA);
  EXPECT_EQ(game->instance_clears(), 1u);

  proto::WorldSnapshot second = session::test::snapshot(session::test::kInstanceB, 1);
  second.local_player.health = 80;
  loop.slot.apply_snapshot(session::test::kInstanceB, second);
  (void)loop.frame();
  EXPECT_EQ(loop.state.instance_id, session::test::kInstanceB);
  EXPECT_EQ(game->instance_clears(), 2u);
  EXPECT_EQ(loop.state.combat_feedback.last_health, 80);
  EXPECT_EQ(std::count(script.events.begin(), script.events.end(), "PlayerDamaged"), 0);
}

// The server's messages of a short visit, through the real slot, bus,
// orchestrator and state machine: a join with its map, the loot menu the
// player asked for and mission steps, the menu closed, a death and a move to
// another instance.
TEST(GameLoopTick, AScriptedSessionDrivesTheStateMachineAndTheScreens) {
  namespace msg = proto::server_msg;
  constexpr std::uint64_t kSeed = 0xC0FFEE;
  constexpr std::uint64_t kChest = 31;
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  const auto transport = loop.connect();
  const MapData map = ferrow::test::patterned_map(32, 32);
  std::vector<proto::ServerMessage> join;
  join.emplace_back(
      msg::InstanceJoined{session::test::kInstanceA,
                          proto::make_shared_value(session::test::snapshot(session::test::kInstanceA, 1))});
  join.emplace_back(ferrow::test::map_metadata(session::test::kInstanceA, 32, 32, kSeed, 1));
  for (auto& chunk : ferrow::test::map_chunks(session::test::kInstanceA, map))
    join.emplace_back(std::move(chunk));
  join.emplace_back(msg::StreamingComplete{session::test::kInstanceA});
  join.emplace_back(session::test::keyframe(session::test::snapshot(session::test::kInstanceA, 2)));
  transport->script(std::move(join));
  (void)loop.frame();
  (void)loop.frame();
  EXPECT_TRUE(std::holds_alternative<session::instance_state::InInstance>(loop.state.instance_fsm.state()));
  EXPECT_EQ(loop.state.instance_id, session::test::kInstanceA);
  EXPECT_EQ(loop.state.map_seed, kSeed);

  // E at the chest, answered by its loot menu; then two steps of a mission.
  (void)loop.act(ui::ui_action::SendGameMessage{proto::client_msg::Interact{kChest, 0}});
  std::vector<proto::ServerMessage> visit;
  msg::MenuStateUpdated loot;
  loot.target = proto::menu_target::Container{kChest, kChest};
  visit.emplace_back(std::move(loot));
  for (std::uint32_t step = 1; step <= 2; ++step) {
    msg::MissionStepCompleted done;
    done.step_index = step;
    done.text = "step " + std::to_string(step);
    visit.emplace_back(std::move(done));
  }
  transport->script(std::move(visit));
  (void)loop.frame();
  (void)loop.frame();
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Game, ScreenKind::Inventory, ScreenKind::TimedNotice}));
  EXPECT_EQ(loop.factory.requests_of<ui::screen_request::TimedNotice>().back()->text, "step 2");

  transport->script({msg::CloseMenu{}});
  (void)loop.frame();
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Game, ScreenKind::TimedNotice}));
  // Prediction steps at 60 a second, with zero movement under the menus.
  EXPECT_FALSE(transport->sent_of<proto::client_msg::Input>().empty());

  std::vector<proto::ServerMessage> leave;
  leave.emplace_back(msg::PlayerDied{});
  leave.emplace_back(msg::ConnectToInstance{"next:7", "tok", "ws://next"});
  transport->script(std::move(leave));
  (void)loop.frame();
  EXPECT_TRUE(
      std::holds_alternative<session::instance_state::Transitioning>(loop.state.instance_fsm.state()));
  EXPECT_FALSE(loop.slot.is_connected());
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(std::get<ui::gate_request::Direct>(gates[0]->request).address, "next:7|ws://next");
}

// In a raid a completed mission step becomes a toast on the game screen: the
// notice screen would hold movement and firing while it shows.
TEST(GameLoopTick, AMissionStepInARaidIsAToastNotANoticeScreen) {
  namespace msg = proto::server_msg;
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  const auto transport = loop.connect();
  proto::WorldSnapshot raid = session::test::snapshot(session::test::kInstanceA, 1);
  raid.in_match = true;
  std::vector<proto::ServerMessage> messages;
  messages.emplace_back(msg::InstanceJoined{session::test::kInstanceA, proto::make_shared_value(raid)});
  raid.tick = 2;
  messages.emplace_back(session::test::keyframe(raid));
  msg::MissionStepCompleted done;
  done.step_index = 1;
  done.text = "Reach the beacon";
  messages.emplace_back(std::move(done));
  transport->script(std::move(messages));
  (void)loop.frame();
  (void)loop.frame();
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Game}));
  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(&loop.state.screen_stack.at(0));
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->toasts().size(), 1u);
  EXPECT_EQ(game->toasts()[0].notification.kind.value(), kNotificationMissionStep);
  EXPECT_EQ(game->toasts()[0].notification.title, "Reach the beacon");
}

// The game server goes away in play (closed, or silent past the link's idle
// time-out): the session is dropped and the gate shows the loss, with a retry
// to the server the link led to; without a known server its retry goes back
// to sign-in.
struct LostLinkCase {
  const char* name;
  std::string address;
  std::string token;
};

class GameLoopLostLink : public testing::TestWithParam<LostLinkCase> {};

TEST_P(GameLoopLostLink, TheGateShowsTheLossWithARetryToTheSameServer) {
  const LostLinkCase& c = GetParam();
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  auto transport = std::make_shared<session::test::ScriptedTransport>();
  (void)loop.act(ui::ui_action::AdoptConnection{transport, c.address, c.token});
  EXPECT_FALSE(loop.frame());
  ASSERT_TRUE(loop.slot.is_connected());  // a live link changes nothing
  loop.factory.clear_requests();

  transport->disconnect();
  EXPECT_FALSE(loop.frame());

  EXPECT_FALSE(loop.slot.is_connected());
  EXPECT_EQ(loop.stack_kinds(), Kinds{ScreenKind::LoadingGate});
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  const auto* direct = std::get_if<ui::gate_request::Direct>(&gates.front()->request);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->address, c.address);
  EXPECT_EQ(direct->token, c.token);
  ASSERT_TRUE(direct->opening_failure.has_value());
  EXPECT_EQ(direct->opening_failure->message, "The connection to the game server was lost.");
  EXPECT_EQ(direct->opening_failure->label, "connection_lost");
  EXPECT_TRUE(direct->opening_failure->retryable);

  EXPECT_FALSE(loop.frame());  // the next frame does not leave again
  EXPECT_EQ(loop.factory.requests_of<ui::screen_request::LoadingGate>().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Servers, GameLoopLostLink,
                         testing::Values(LostLinkCase{"Known", "127.0.0.1:7777", "ticket"},
                                         LostLinkCase{"Unknown", "", ""}),
                         [](const testing::TestParamInfo<LostLinkCase>& info) { return info.param.name; });

// The player gets back in through the gate's retry: the new link joins the
// same instance of a restarted server, whose world starts again.
TEST(GameLoopTick, TheJoinAfterALostLinkIsAJoinOfItsOwn) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  auto lost = std::make_shared<session::test::ScriptedTransport>();
  (void)loop.act(ui::ui_action::AdoptConnection{lost, "127.0.0.1:7777", "ticket"});
  loop.route(session::ClientEvent{session::client_event::InstanceJoined{
      session::test::snapshot(session::test::kInstanceA, 500), session::test::kInstanceA}});
  ASSERT_TRUE(std::holds_alternative<session::instance_state::InInstance>(loop.state.instance_fsm.state()));

  lost->disconnect();
  (void)loop.frame();
  EXPECT_TRUE(std::holds_alternative<session::instance_state::Disconnected>(loop.state.instance_fsm.state()));

  auto again = std::make_shared<session::test::ScriptedTransport>();
  (void)loop.act(ui::ui_action::AdoptConnection{again, "127.0.0.1:7777", "ticket"});
  loop.route(session::ClientEvent{session::client_event::InstanceJoined{
      session::test::snapshot(session::test::kInstanceA, 3), session::test::kInstanceA}});
  EXPECT_TRUE(std::holds_alternative<session::instance_state::InInstance>(loop.state.instance_fsm.state()));
  // The join's snapshot is the new session's world.
  const std::shared_ptr<const proto::WorldSnapshot> world = loop.slot.current_snapshot();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(world->tick, 3u);
}

// Signed in, the pair the link was opened with is the router's ticket,
// good for one connection: the gate shows the loss and asks the router for
// the player's hideout with the sign-in, whichever gate opened the link (the
// training deployment's connects as a direct gate). After a hideout's link
// that is a retry; a raid still under way is over for the player with its
// link, so the panel says so and nothing is retried: its Enter goes home. A
// raid already ended by death or extraction (its outro) is a loss as any.
TEST(GameLoopTick, SignedInALostLinkAsksTheRouterAndTellsWhatBecameOfARaid) {
  struct Case {
    const char* name;
    bool in_match;
    bool outro;
    bool retryable;
    std::string message;
  };
  const std::string lost = "The connection to the game server was lost.";
  const std::vector<Case> cases = {
      {"in the hideout", false, false, true, lost},
      {"in a raid", true, false, false,
       lost + " The raid went on without you: your kit and everything you carried there are lost."},
      {"in a raid's outro", true, true, true, lost},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness loop;
    loop.state.access_token = "tok";
    loop.state.display_name = "Ada";
    loop.state.is_guest = true;
    loop.set_stack({ScreenKind::Game});
    auto transport = std::make_shared<session::test::ScriptedTransport>();
    (void)loop.act(ui::ui_action::AdoptConnection{transport, "127.0.0.1:7777", "ticket"});
    proto::WorldSnapshot world = session::test::snapshot(session::test::kInstanceA, 500);
    world.in_match = c.in_match;
    if (c.outro) world.local_player.outro_state = proto::OutroState{};
    loop.route(session::ClientEvent{
        session::client_event::InstanceJoined{std::move(world), session::test::kInstanceA}});
    EXPECT_FALSE(loop.frame());
    ASSERT_NE(loop.slot.current_snapshot(), nullptr);
    ASSERT_EQ(loop.slot.current_snapshot()->in_match, c.in_match);
    loop.factory.clear_requests();

    transport->disconnect();
    EXPECT_FALSE(loop.frame());

    EXPECT_FALSE(loop.slot.is_connected());
    const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
    ASSERT_EQ(gates.size(), 1u);
    const auto* again = std::get_if<ui::gate_request::AfterLogin>(&gates.front()->request);
    ASSERT_NE(again, nullptr) << "not a gate that asks the router";
    EXPECT_EQ(again->router_url, *loop.state.router_url);
    EXPECT_EQ(again->access_token, "tok");
    EXPECT_EQ(again->display_name, "Ada");
    EXPECT_TRUE(again->skip_intro_check);
    ASSERT_TRUE(again->opening_failure.has_value());
    EXPECT_EQ(again->opening_failure->message, c.message);
    EXPECT_EQ(again->opening_failure->label, "connection_lost");
    EXPECT_EQ(again->opening_failure->retryable, c.retryable);
    EXPECT_TRUE(loop.state.is_guest);  // the sign-in stays as it was
  }
}

TEST(GameLoopTick, ALinkLostUnderTheLoadingGateIsLeftToTheGate) {
  Harness loop;
  loop.set_stack({ScreenKind::LoadingGate});
  auto transport = std::make_shared<session::test::ScriptedTransport>();
  (void)loop.act(ui::ui_action::AdoptConnection{transport, "127.0.0.1:7777", "ticket"});
  loop.factory.clear_requests();
  transport->disconnect();
  EXPECT_FALSE(loop.frame());
  EXPECT_TRUE(loop.slot.is_connected());  // its own time-outs and panel take it from here
  EXPECT_TRUE(loop.factory.requests().empty());
}

TEST(GameLoopTick, AQuietFrameAllocatesOnlyItsFrameLists) {
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  (void)loop.connect();
  (void)loop.frame();  // the first frame may size lasting buffers
  const ferrow::test::AllocationCounter counter;
  EXPECT_FALSE(loop.frame());
  EXPECT_LE(counter.count(), 4u);
}

}  // namespace
}  // namespace ferrow::game::tick_test
