/*
 * Tests what each kind of user interface action does when the loop handles it: which screens it
 * opens or closes, what it sends to the game server, and whether the loop goes on, quits or starts
 * a transition. Tables cover the stack changes, the actions tied to the screen that queued them,
 * the messages and the exit; single tests cover connections, sign-in and toasts. Actions are
 * handed one by one to the harness's act(), which returns the outcome, and each one meets the
 * stack and session that the one before it left. The checks then read the stack, the recorded
 * screen requests, the session's calls and the transport.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/ui/placeholder_screen.hpp"

#include "game_loop_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::game::game_loop_ui_action_handler_test {
namespace {

namespace act = ui::ui_action;
namespace msg = proto::client_msg;
using game::test::LoopHarness;
using ui::ScreenKind;
using ui::UiAction;
using Kinds = std::vector<ScreenKind>;

constexpr ScreenKind kGame = ScreenKind::Game;
constexpr ScreenKind kLogin = ScreenKind::Login;

// Actions are move-only: each row builds its list afresh.
using ActionList = std::function<std::vector<UiAction>()>;

// Wraps copyable actions in a function that builds a new list on each call. The arguments are held
// by value inside the lambda, so the returned function can outlive the call that made it, as it
// must when it sits in a table of test rows.
template <class... Actions>
ActionList actions(Actions... list) {
  // The captured actions are constant inside the lambda, so each is copied before it is moved into
  // a UiAction. The fold over the comma operator runs left to right, which keeps the actions in
  // the order they were written.
  return [=] {
    std::vector<UiAction> built;
    (built.emplace_back(Actions(list)), ...);
    return built;
  };
}

// The same for one move-only action, made by `make` each time.
template <class Make>
ActionList made(Make make) {
  // Only the maker is captured, never an action, because a std::function has to be copyable and so
  // must everything it holds.
  return [make] {
    std::vector<UiAction> built;
    built.emplace_back(make());
    return built;
  };
}

// One case for the screen stack, with both stacks listed bottom first. The actions in run have no
// origin set, unlike those of OriginRow further down.
struct StackRow {
  std::string name;
  Kinds start;
  ActionList run;
  Kinds expected;
};

class UiActionHandlerStack : public testing::TestWithParam<StackRow> {};

// Runs a row's actions in order on one stack and compares what is left. None of these actions may
// end the loop or ask for a transition, so each must return Continue.
TEST_P(UiActionHandlerStack, LeavesTheExpectedScreens) {
  const StackRow& row = GetParam();
  LoopHarness loop;
  // Drops the sign-in screen that a new harness starts with, so that CloseTopOnAnEmptyStack really
  // has no screen to close.
  loop.state.screen_stack = ui::ScreenStack();
  loop.set_stack(row.start);
  // The loop keeps the returned vector alive until it ends, and each action is moved out of it
  // because it cannot be copied.
  for (UiAction& action : row.run()) {
    EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(loop.act(std::move(action))));
  }
  EXPECT_EQ(loop.stack_kinds(), row.expected);
  // None of the actions in the table opens a connection, not even EnterGame, which only swaps the
  // gate for the game screen.
  EXPECT_TRUE(loop.transport == nullptr);
}

// The toggles look for their screen anywhere on the stack: ToggleMinimap on Game, Minimap,
// TimedNotice removes the Minimap from the middle and leaves the notice on top.
// EscapeTwiceOnACapturingRoot shows two steps: the first Escape puts PauseMenu over Login, the
// second removes it, and Login is left. Opening the pause menu or the settings when they are
// already on the stack adds no second copy, even with another screen above.
INSTANTIATE_TEST_SUITE_P(
    UiActionHandler, UiActionHandlerStack,
    testing::Values(
        StackRow{"InventoryToggledTwiceInOneFrame",
                 {kGame},
                 actions(act::ToggleInventory{}, act::ToggleInventory{}),
                 {kGame}},
        StackRow{"InventoryOpens", {kGame}, actions(act::ToggleInventory{}), {kGame, ScreenKind::Inventory}},
        // The notice this frame's events pushed stays; the minimap goes.
        StackRow{"MinimapClosesUnderANotice",
                 {kGame, ScreenKind::Minimap, ScreenKind::TimedNotice},
                 actions(act::ToggleMinimap{}),
                 {kGame, ScreenKind::TimedNotice}},
        StackRow{"MinimapOpens", {kGame}, actions(act::ToggleMinimap{}), {kGame, ScreenKind::Minimap}},
        StackRow{"InventoryClosesUnderAReadyCheck",
                 {kGame, ScreenKind::Inventory, ScreenKind::PartyReady},
                 actions(act::ToggleInventory{}),
                 {kGame, ScreenKind::PartyReady}},
        // A dialog above the social overlay stays; the social overlay goes.
        StackRow{"SocialTogglesClosedUnderADialog",
                 {kGame, ScreenKind::Social, ScreenKind::PauseMenu},
                 actions(act::ToggleSocial{}),
                 {kGame, ScreenKind::PauseMenu}},
        StackRow{"SocialOpens", {kGame}, actions(act::ToggleSocial{}), {kGame, ScreenKind::Social}},
        StackRow{"CloseSocialUnderANotice",
                 {kGame, ScreenKind::Social, ScreenKind::TimedNotice},
                 actions(act::CloseSocial{}),
                 {kGame, ScreenKind::TimedNotice}},
        StackRow{"CloseSocialWithoutOne",
                 {kGame, ScreenKind::Inventory},
                 actions(act::CloseSocial{}),
                 {kGame, ScreenKind::Inventory}},
        // A capturing root alone is never popped; with the pause menu above it, it is.
        StackRow{"EscapeOnACapturingRoot", {kLogin}, actions(act::Escape{}), {kLogin, ScreenKind::PauseMenu}},
        StackRow{"EscapeTwiceOnACapturingRoot", {kLogin}, actions(act::Escape{}, act::Escape{}), {kLogin}},
        StackRow{"EscapeInGame", {kGame}, actions(act::Escape{}), {kGame, ScreenKind::PauseMenu}},
        StackRow{
            "EscapeClosesACapturingOverlay", {kGame, ScreenKind::Inventory}, actions(act::Escape{}), {kGame}},
        StackRow{"EscapeClosesSettingsOverThePauseMenu",
                 {kGame, ScreenKind::PauseMenu, ScreenKind::Settings},
                 actions(act::Escape{}),
                 {kGame, ScreenKind::PauseMenu}},
        StackRow{"PauseMenuAlreadyOpenBelow",
                 {kGame, ScreenKind::PauseMenu, ScreenKind::Settings},
                 actions(act::OpenPauseMenu{}),
                 {kGame, ScreenKind::PauseMenu, ScreenKind::Settings}},
        StackRow{"PauseMenuOpens", {kGame}, actions(act::OpenPauseMenu{}), {kGame, ScreenKind::PauseMenu}},
        StackRow{"SettingsAlreadyOpen",
                 {kGame, ScreenKind::Settings},
                 actions(act::OpenSettings{}),
                 {kGame, ScreenKind::Settings}},
        StackRow{"SettingsOpen", {kGame}, actions(act::OpenSettings{}), {kGame, ScreenKind::Settings}},
        StackRow{"CloseTopOnAnEmptyStack", {}, actions(act::CloseTop{}), {}},
        StackRow{"CloseTopPopsTheTop",
                 {kGame, ScreenKind::Social, ScreenKind::Inventory},
                 actions(act::CloseTop{}),
                 {kGame, ScreenKind::Social}},
        StackRow{
            "ControlsHelp", {kGame}, actions(act::OpenControlsHelp{}), {kGame, ScreenKind::ControlsHelp}},
        StackRow{"ExpeditionLaunch",
                 {kGame},
                 actions(act::OpenExpeditionLaunch{}),
                 {kGame, ScreenKind::ExpeditionLaunch}},
        StackRow{"OperationsTerminal",
                 {kGame},
                 actions(act::OpenOperationsTerminal{}),
                 {kGame, ScreenKind::MissionsTerminal}},
        StackRow{"MissionTracker",
                 {kGame},
                 actions(act::OpenMissionTracker{}),
                 {kGame, ScreenKind::MissionsTerminal}},
        StackRow{
            "HackTerminal", {kGame}, actions(act::OpenHackTerminal{9}), {kGame, ScreenKind::HackTerminal}},
        StackRow{
            "CraftingBench", {kGame}, actions(act::OpenCraftingBench{9}), {kGame, ScreenKind::CraftingBench}},
        StackRow{"Recycler", {kGame}, actions(act::OpenRecycler{9}), {kGame, ScreenKind::Recycler}},
        StackRow{"EnterGameReplacesTheGate", {ScreenKind::LoadingGate}, actions(act::EnterGame{}), {kGame}},
        StackRow{"TheFourEmptyTagsDoNothing",
                 {kGame, ScreenKind::Inventory},
                 actions(act::Unused28{}, act::Unused29{}, act::Unused30{}, act::Unused56{}),
                 {kGame, ScreenKind::Inventory}}),
    [](const testing::TestParamInfo<StackRow>& info) { return info.param.name; });

// An action as the screen at `index` of the starting stack queued it (on top
// when it is the top screen there), as the stack's walk notes it.
struct Queued {
  // A maker and not a finished action, because the rows are copied into the test's parameters and
  // a UiAction cannot be copied.
  std::function<UiAction()> make;
  // Counted from the bottom of the starting stack, so 0 is the root.
  std::size_t index = 0;
};

// Builds a Queued for an action without a payload, or with one given as the second argument. The
// action's type has to be named at the call, as in from<act::CloseTop>(1), when the default is
// used, since there is nothing to deduce it from.
template <class Action>
Queued from(std::size_t index, Action action = {}) {
  // The captured action is constant, so it is copied first and the copy becomes the UiAction; the
  // maker can therefore be called again.
  return Queued{[action] { return UiAction(Action(action)); }, index};
}

// One case for a frame in which several actions were queued before any of them was handled.
struct OriginRow {
  std::string name;
  Kinds start;
  std::vector<Queued> run;
  Kinds expected;
};

class UiActionHandlerOrigins : public testing::TestWithParam<OriginRow> {};

// The frame's actions as a frame with several presses queues them: each one
// acts on the screen it was meant for.
TEST_P(UiActionHandlerOrigins, ActOnTheScreenThatQueuedThem) {
  // Works in two passes, as a frame does. First every action is built and marked with the screen
  // that queued it, while the stack is still as it started; only then are they handled, one after
  // another, on a stack that may change under them.
  const OriginRow& row = GetParam();
  LoopHarness loop;
  loop.state.screen_stack = ui::ScreenStack();
  loop.set_stack(row.start);
  std::vector<UiAction> queued;
  for (const Queued& q : row.run) {
    queued.push_back(q.make());
    // Has to happen before the first act(): the index refers to the starting stack, and after a
    // close or an open the same index could mean another screen or none.
    queued.back().set_origin(loop.state.screen_stack.origin_at(q.index));
  }
  for (UiAction& action : queued) {
    EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(loop.act(std::move(action))));
  }
  EXPECT_EQ(loop.stack_kinds(), row.expected);
}

// In TwoClosesOfAStationCloseItAlone both closes belong to the terminal at index 1: the first
// removes it, and the second finds its screen gone and does nothing. A screen that was on top when
// it queued two opens gets only the first, because it is covered by then. The last row differs:
// Game was already under the notice when it asked, so its ControlsHelp does open, on top of
// everything.
INSTANTIATE_TEST_SUITE_P(
    UiActionHandler, UiActionHandlerOrigins,
    testing::Values(
        // E E or Escape Escape over a station: its close comes twice.
        OriginRow{"TwoClosesOfAStationCloseItAlone",
                  {kGame, ScreenKind::MissionsTerminal},
                  {from<act::CloseTop>(1), from<act::CloseTop>(1)},
                  {kGame}},
        OriginRow{"TheGameScreenIsNeverClosed", {kGame}, {from<act::CloseTop>(0)}, {kGame}},
        OriginRow{"TheSignInScreenIsNeverClosed", {kLogin}, {from<act::CloseTop>(0)}, {kLogin}},
        // A close the game loop queued itself still never takes the last screen.
        OriginRow{"ACloseOfNoScreenLeavesALoneRoot",
                  {kGame},
                  {Queued{[] { return UiAction(act::CloseTop{}); }, 0}},
                  {kGame}},
        // A notice came over the recycler in the frame the recycler asked to close.
        OriginRow{"ACloseTakesItsScreenFromUnderANotice",
                  {kGame, ScreenKind::Recycler, ScreenKind::TimedNotice},
                  {from<act::CloseTop>(1)},
                  {kGame, ScreenKind::TimedNotice}},
        OriginRow{"TwoOpensFromTheGameScreenOpenOne",
                  {kGame},
                  {from<act::OpenOperationsTerminal>(0), from<act::OpenOperationsTerminal>(0)},
                  {kGame, ScreenKind::MissionsTerminal}},
        OriginRow{"AnEscapeMeantForTheGameScreenOpensNothingOverWhatItsFrameOpened",
                  {kGame},
                  {from<act::ToggleInventory>(0), from<act::Escape>(0)},
                  {kGame, ScreenKind::Inventory}},
        // The minimap closes itself by its toggle: a second one does not open it again.
        OriginRow{"TheMinimapsTwoClosesDoNotOpenItAgain",
                  {kGame, ScreenKind::Minimap},
                  {from<act::ToggleMinimap>(1), from<act::ToggleMinimap>(1)},
                  {kGame}},
        // A screen beneath the top one, updated with no keys, opens what it asks for.
        OriginRow{"AScreenBeneathTheTopOpensWhatItAsks",
                  {kGame, ScreenKind::TimedNotice},
                  {from<act::OpenControlsHelp>(0)},
                  {kGame, ScreenKind::TimedNotice, ScreenKind::ControlsHelp}}),
    [](const testing::TestParamInfo<OriginRow>& info) { return info.param.name; });

// Opens several screens in a row and checks the request each one was built from: part of it comes
// from the action's payload, part from the client's state and the session.
TEST(UiActionHandler, ScreensAreBuiltWithThePayloadAndTheClientState) {
  LoopHarness loop;
  loop.state.hide_exit = true;
  // The settings are applied before any screen opens, since the Settings request is later expected
  // to hold the pair 0 and 5.
  loop.connect();
  (void)loop.act(act::ApplySettings{0, 5});
  for (UiAction& action : actions(act::OpenOperationsTerminal{}, act::OpenMissionTracker{},
                                  act::OpenHackTerminal{11}, act::OpenCraftingBench{12},
                                  act::OpenRecycler{13}, act::OpenPauseMenu{}, act::OpenSettings{})()) {
    (void)loop.act(std::move(action));
  }

  const auto terminals = loop.factory.requests_of<ui::screen_request::MissionsTerminal>();
  ASSERT_EQ(terminals.size(), 2u);
  // Both actions open the same kind of screen and differ only in the mode: 0 for the operations
  // terminal and 1 for the mission tracker. The requests are kept in the order the actions ran.
  EXPECT_EQ(terminals[0]->mode, 0);
  EXPECT_EQ(terminals[1]->mode, 1);
  // at(0) throws when no such request was made, so a screen that was not built fails the test
  // instead of reading past the end.
  EXPECT_EQ(loop.factory.requests_of<ui::screen_request::HackTerminal>().at(0)->entity, 11u);
  EXPECT_EQ(loop.factory.requests_of<ui::screen_request::CraftingBench>().at(0)->entity, 12u);
  EXPECT_EQ(loop.factory.requests_of<ui::screen_request::Recycler>().at(0)->entity, 13u);
  EXPECT_TRUE(loop.factory.requests_of<ui::screen_request::PauseMenu>().at(0)->hide_exit);
  // The settings screen opens with the pair the session holds: the lowest bit as the flag.
  const auto* settings = loop.factory.requests_of<ui::screen_request::Settings>().at(0);
  // The first setting was 0, so its lowest bit is clear and the chat is hidden; the second, 5,
  // arrives unchanged.
  EXPECT_FALSE(settings->chat_visible);
  EXPECT_EQ(settings->settings_byte, 5);
}

// What reaches the game server for each message action, and on which path.
struct MessageRow {
  std::string name;
  ActionList run;
  std::vector<proto::ClientMessage> control;
  std::vector<proto::ClientMessage> commands;
};

class UiActionHandlerMessages : public testing::TestWithParam<MessageRow> {};

// The connection is made before the actions run, because without one there is no transport to
// receive anything.
TEST_P(UiActionHandlerMessages, GoOutOnTheirPath) {
  const MessageRow& row = GetParam();
  LoopHarness loop;
  const auto transport = loop.connect();
  for (UiAction& action : row.run()) (void)loop.act(std::move(action));
  EXPECT_EQ(transport->sent(), row.control);
  EXPECT_EQ(transport->commands(), row.commands);
}

// Each row fills one list and leaves the other empty, except PingKindOutOfRange, where both are
// empty: a ping of kind 3 is sent and one of kind 7 is dropped. The container's id 42 goes into
// both fields of the menu target. ExitGame says its farewell on the command path.
INSTANTIATE_TEST_SUITE_P(
    UiActionHandler, UiActionHandlerMessages,
    testing::Values(
        MessageRow{
            "GameMessage", made([] { return act::SendGameMessage{msg::Reload{}}; }), {msg::Reload{}}, {}},
        MessageRow{
            "SessionCommand", made([] { return act::SendSessionCommand{msg::Pong{3}}; }), {}, {msg::Pong{3}}},
        MessageRow{"Message45", actions(act::SendMessage45{7}), {msg::CraftRecipe{7}}, {}},
        MessageRow{"Message46", actions(act::SendMessage46{8}), {msg::CraftRecipeWith{8}}, {}},
        MessageRow{"Command2", actions(act::SendCommand2{}), {}, {msg::SignalB{}}},
        MessageRow{"GameChat", actions(act::SendGameChat{"hello", 2}), {msg::ProximityChat{2, "hello"}}, {}},
        MessageRow{"Ping",
                   actions(act::PlacePing{3, Vec2{1.5f, -2.0f}}),
                   {msg::PlacePing{Vec2{1.5f, -2.0f}, proto::BoundedIndex<4>(3)}},
                   {}},
        MessageRow{"Settings",
                   actions(act::ApplySettings{0, 5}),
                   {msg::UpdateSettings{0, proto::BoundedIndex<13>(5)}},
                   {}},
        MessageRow{"Container",
                   actions(act::OpenContainer{42}),
                   {msg::OpenMenu{proto::menu_target::Container{42, 42}}},
                   {}},
        MessageRow{"ExitGame", actions(act::ExitGame{}), {}, {msg::Disconnecting{}}},
        MessageRow{"PingKindOutOfRange", actions(act::PlacePing{7, Vec2{1.0f, 1.0f}}), {}, {}}),
    [](const testing::TestParamInfo<MessageRow>& info) { return info.param.name; });

TEST(UiActionHandler, AimingIsMirroredEvenWithoutASession) {
  LoopHarness loop;
  (void)loop.act(act::SendGameMessage{msg::SetAiming{true}});
  // The mode follows the aiming flag on the client's side, 1 for aiming and 0 for not, and does
  // not wait for a link or for an answer from the server.
  EXPECT_EQ(loop.state.movement_mode, 1);
  // The message is still handed to the session although there is no connection; the handler does
  // not check for one first.
  EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"send"}));

  const auto transport = loop.connect();
  (void)loop.act(act::SendGameMessage{msg::SetAiming{false}});
  EXPECT_EQ(loop.state.movement_mode, 0);
  // Only the second message arrives. The first was given to the session before there was a link,
  // and it is not held back and sent later.
  EXPECT_EQ(transport->sent(), (std::vector<proto::ClientMessage>{msg::SetAiming{false}}));
}

TEST(UiActionHandler, TheWeaponOptionCyclesBeforeTheMessageIsSent) {
  LoopHarness loop;
  const auto transport = loop.connect();
  (void)loop.act(act::SendGameMessage{msg::CycleWeaponOption{}});
  // The order is the point: the local option must change first and the message follow, and each
  // happens once for one action.
  EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"cycle_weapon_option", "send"}));
  EXPECT_EQ(transport->sent(), (std::vector<proto::ClientMessage>{msg::CycleWeaponOption{}}));
}

// A container opened at home is the storage, with its pages; in a raid it
// is a loot container.
TEST(UiActionHandler, AContainerOpensWithItsMenuRequestedOnceWithOrWithoutASession) {
  // Three places, because the storage flag depends on the snapshot: the hideout and the raid
  // differ only in in_match, and without a session there is no snapshot to ask.
  enum class Where { NoSession, Hideout, Raid };
  for (const Where where : {Where::NoSession, Where::Hideout, Where::Raid}) {
    SCOPED_TRACE(where == Where::NoSession ? "no session" : where == Where::Hideout ? "hideout" : "raid");
    LoopHarness loop;
    loop.set_stack({kGame});
    if (where != Where::NoSession) {
      loop.connect();
      proto::WorldSnapshot snapshot;
      snapshot.in_match = where == Where::Raid;
      loop.slot.apply_snapshot(1, std::move(snapshot));
      // If the snapshot had not been taken up, the hideout case would look just like the one
      // without a session, and both expect a storage, so the mistake would go unseen.
      ASSERT_NE(loop.session.current_snapshot(), nullptr);
    }
    (void)loop.act(act::OpenContainer{42});

    // The screen is requested as a LootInventory but stands on the stack as an Inventory, so the
    // inventory toggle and Escape treat it like the player's own.
    EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::Inventory}));
    const auto loot = loop.factory.requests_of<ui::screen_request::LootInventory>();
    ASSERT_EQ(loot.size(), 1u);
    EXPECT_EQ(loot[0]->entity, 42u);
    // Tells the overlay that the menu has already been asked for, as the handler sends the request
    // itself.
    EXPECT_TRUE(loot[0]->menu_requested);
    // Only a raid makes it a loot container; with no snapshot at all it counts as storage.
    EXPECT_EQ(loot[0]->storage, where != Where::Raid);
    // The overlay is pushed before the request goes out.
    EXPECT_EQ(loop.session.calls.back(), "send");
  }
}

TEST(UiActionHandler, OutOfRangeKindsAreDroppedWithAWarning) {
  LoopHarness loop;
  loop.set_stack({kGame});
  // With a live link, an empty list of sent messages means that the ping was dropped and not
  // merely that it had nowhere to go.
  const auto transport = loop.connect();
  log::ScopedCapture capture;

  // An action with a bad value is skipped and the loop goes on, so both calls return Continue.
  EXPECT_TRUE(
      std::holds_alternative<ui::ui_outcome::Continue>(loop.act(act::PlacePing{7, Vec2{2.0f, 2.0f}})));
  EXPECT_TRUE(
      std::holds_alternative<ui::ui_outcome::Continue>(loop.act(act::ShowToast{"detail", "title", 40})));

  // Counts only warnings with the game loop's own target, so that lines from other parts cannot
  // make up for a missing one. The ping of kind 7 and the toast of kind 40 must give one each.
  std::size_t warnings = 0;
  for (const auto& event : capture.sink().events()) {
    if (event.level == log::Level::Warn && event.target == kGameLoopTarget) ++warnings;
  }
  EXPECT_EQ(warnings, 2u);
  EXPECT_TRUE(transport->sent().empty());
  // A game screen is on the stack, so an empty list means the toast was refused and not left
  // waiting for a screen.
  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(loop.state.screen_stack.game_screen());
  ASSERT_NE(game, nullptr);
  EXPECT_TRUE(game->toasts().empty());
}

TEST(UiActionHandler, AToastGoesToTheGameScreenWithoutAPosition) {
  LoopHarness loop;
  // The inventory is on top to show that the toast goes to the game screen beneath it and not to
  // the top of the stack.
  loop.set_stack({kGame, ScreenKind::Inventory});
  (void)loop.act(act::ShowToast{"detail", "title", 35});

  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(loop.state.screen_stack.game_screen());
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->toasts().size(), 1u);
  const session::toast_event::Show& toast = game->toasts()[0];
  // Kind 35 is accepted here, while kind 40 was dropped in the test before.
  EXPECT_EQ(toast.notification.kind.value(), 35u);
  EXPECT_EQ(toast.notification.title, "title");
  // The action gives the body first and the title second, the reverse of the order in which they
  // are checked here; swapping them would compile, as both are strings.
  EXPECT_EQ(toast.notification.body, std::optional<std::string>("detail"));
  EXPECT_EQ(toast.position, std::nullopt);
}

// One case for leaving the game. commands lists the farewell expected on the command path, and is
// only compared when the row has a connection.
struct ExitRow {
  std::string name;
  bool hide_exit;
  bool connected;
  bool quits;
  std::vector<proto::ClientMessage> commands;
};

class UiActionHandlerExit : public testing::TestWithParam<ExitRow> {};

// With the exit hidden the action does nothing at all: the loop goes on and no farewell is sent.
// Otherwise the outcome is Quit, with a Disconnecting sent first if there is a link.
TEST_P(UiActionHandlerExit, QuitsUnlessExitIsHidden) {
  const ExitRow& row = GetParam();
  LoopHarness loop;
  loop.state.hide_exit = row.hide_exit;
  const auto transport = row.connected ? loop.connect() : nullptr;

  const ui::UiOutcome outcome = loop.act(act::ExitGame{});
  EXPECT_EQ(std::holds_alternative<ui::ui_outcome::Quit>(outcome), row.quits);
  EXPECT_EQ(std::holds_alternative<ui::ui_outcome::Continue>(outcome), !row.quits);
  if (transport) {
    EXPECT_EQ(transport->commands(), row.commands);
    // The program ends with the session still held.
    EXPECT_TRUE(loop.slot.is_connected());
  }
}

INSTANTIATE_TEST_SUITE_P(UiActionHandler, UiActionHandlerExit,
                         testing::Values(ExitRow{"Hidden", true, true, false, {}},
                                         ExitRow{"Connected", false, true, true, {msg::Disconnecting{}}},
                                         ExitRow{"NotConnected", false, false, true, {}}),
                         [](const testing::TestParamInfo<ExitRow>& info) { return info.param.name; });

TEST(UiActionHandler, ConnectDirectWhileConnectedAsksForATransitionAndLeavesTheScreens) {
  LoopHarness loop;
  loop.set_stack({kGame, ScreenKind::PauseMenu});
  loop.connect();
  const ui::UiOutcome outcome = loop.act(act::ConnectDirect{"10.0.0.2:7000", "tok"});

  // With a live session the handler only returns where to go. Whoever receives the outcome carries
  // out the move, so the stack is unchanged and no gate has been requested yet.
  const auto* transition = std::get_if<ui::ui_outcome::Transition>(&outcome);
  ASSERT_NE(transition, nullptr);
  EXPECT_EQ(transition->intent.target, "10.0.0.2:7000");
  EXPECT_EQ(transition->intent.token, "tok");
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::PauseMenu}));
  EXPECT_TRUE(loop.factory.requests().empty());
}

TEST(UiActionHandler, ConnectDirectWithoutAConnectionMakesADirectGateTheRoot) {
  // Nothing is connected here, so there is no session to leave: the handler builds the gate
  // itself, in place of the sign-in screen the harness starts with, and the loop simply continues.
  LoopHarness loop;
  const ui::UiOutcome outcome = loop.act(act::ConnectDirect{"10.0.0.2:7000", "tok"});

  EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(outcome));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  const auto* direct = std::get_if<ui::gate_request::Direct>(&gates[0]->request);
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->address, "10.0.0.2:7000");
  EXPECT_EQ(direct->token, "tok");
}

TEST(UiActionHandler, AdoptingAConnectionReplacesTheSessionAndSendsNothing) {
  LoopHarness loop;
  const auto first = loop.connect();
  // Kept in a shared pointer of the test's own, so that it can still be examined after the action
  // has passed it to the session.
  auto second = std::make_shared<session::test::ScriptedTransport>(12);

  (void)loop.act(act::AdoptConnection{second});

  EXPECT_TRUE(first->is_closed());
  EXPECT_FALSE(second->is_closed());
  // The harness made the first connection and the handler the second, so the slot counts two; the
  // session's list of calls holds only the handler's part. The old link is dropped before the new
  // one is taken.
  EXPECT_EQ(loop.slot.connect_count(), 2u);
  EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"disconnect", "connect"}));
  // The old server gets no Disconnecting here, unlike on an exit or a forced close.
  EXPECT_TRUE(first->commands().empty());
  EXPECT_TRUE(second->sent().empty());
  EXPECT_TRUE(second->commands().empty());
}

TEST(UiActionHandler, StartInShipMakesAHideoutGateWithoutAnIntroCheckAndKeepsTheGuestFlag) {
  LoopHarness loop;
  // The last argument marks a guest. It goes into the client's state, along with the token, the
  // name and the router URL, and the gate is then made from the same values.
  const ui::UiOutcome outcome = loop.act(act::StartInShip{"token", "Guest", "https://router.test", true});

  EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(outcome));
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  EXPECT_TRUE(loop.state.is_guest);
  EXPECT_EQ(loop.state.access_token, std::optional<std::string>("token"));
  EXPECT_EQ(loop.state.display_name, std::optional<std::string>("Guest"));
  EXPECT_EQ(loop.state.router_url, std::optional<std::string>("https://router.test"));
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  // The gate is of the same type as after a sign-in; skip_intro_check is what sets this start
  // apart.
  const auto* after_login = std::get_if<ui::gate_request::AfterLogin>(&gates[0]->request);
  ASSERT_NE(after_login, nullptr);
  EXPECT_TRUE(after_login->skip_intro_check);
  EXPECT_EQ(after_login->access_token, "token");
  EXPECT_EQ(after_login->router_url, "https://router.test");
}


// A sign-out, a sign-in, a new link and a gate's failure each start the
// instance state machine again: an error or an unfinished move left by an
// earlier join never swallows the next one.
TEST(UiActionHandler, SignOutSignInNewLinksAndFailedGatesRestartTheStateMachine) {
  struct Row {
    std::string name;
    ActionList run;
  };
  // Each row builds its actions when it is run and not here, so every pass through the loops below
  // gets new ones. For the new link this also means a new transport each time, never one that an
  // earlier pass has used.
  const std::vector<Row> rows = {
      {"sign-out", actions(act::LogOut{})},
      {"back to sign-in", actions(act::BackToSignIn{})},
      {"sign-in", [] {
         std::vector<UiAction> built;
         built.emplace_back(act::SignedIn{"token", "Rook", "https://router.test"});
         return built;
       }},
      {"back to the own hideout", [] {
         std::vector<UiAction> built;
         built.emplace_back(act::StartInShip{"token", "Rook", "https://router.test", false});
         return built;
       }},
      {"a new link", [] {
         std::vector<UiAction> built;
         built.emplace_back(act::AdoptConnection{std::make_shared<session::test::ScriptedTransport>()});
         return built;
       }},
      {"a failed gate", actions(act::JoinFailed{})},
  };
  // Two ways for the machine to be left unable to take a join: a fatal error, and a move that was
  // started and not finished.
  const std::vector<session::FsmEvent> stuck = {
      session::fsm_event::Fatal{"broken", "transition_timeout"},
      session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}},
  };
  // Six actions against two stuck states gives twelve passes, each with its own harness, so
  // nothing carries over from one to the next.
  for (const Row& row : rows) {
    for (const session::FsmEvent& event : stuck) {
      SCOPED_TRACE(row.name);
      LoopHarness loop;
      loop.state.access_token = "token";
      (void)loop.state.instance_fsm.handle_event(event);
      // Makes sure that the event really moved the machine. Had it stayed Disconnected, the check
      // after the action would pass without any restart.
      ASSERT_FALSE(std::holds_alternative<session::instance_state::Disconnected>(loop.state.instance_fsm.state()));
      for (UiAction& action : row.run()) (void)loop.act(std::move(action));
      EXPECT_TRUE(std::holds_alternative<session::instance_state::Disconnected>(loop.state.instance_fsm.state()));
      // The next join is a join: it applies the new instance's snapshot.
      const auto effects = loop.state.instance_fsm.handle_event(
          session::fsm_event::InstanceJoined{session::test::snapshot(session::test::kInstanceA, 1),
                                             session::test::kInstanceA});
      // Being Disconnected is not enough: the machine must also take a join again. Other effects
      // may come with the snapshot, so the list is searched instead of compared as a whole.
      EXPECT_TRUE(std::ranges::any_of(effects, [](const session::FsmEffect& effect) {
        return std::holds_alternative<session::fsm_effect::ApplySnapshot>(effect);
      }));
    }
  }
}

}  // namespace
}  // namespace ferrow::game::game_loop_ui_action_handler_test

namespace ferrow::game::game_loop_ui_action_handler_test {
namespace {

// A sign-in forgets what the sign-in before it left to show: a notice that
// waited for a game screen ("Joined Vex's party") and the party it copied.
TEST(UiActionHandler, ASignInDropsTheNoticesAndThePartyOfTheSignInBefore) {
  LoopHarness loop;
  loop.set_stack({kLogin});
  session::toast_event::Show joined;
  joined.notification.title = "Joined Vex's party";
  // With only the sign-in screen on the stack there is no game screen to take the notice, so it
  // waits; the assertion below makes sure of that before the sign-in is tried.
  loop.state.screen_stack.route_to_game_screen(joined);
  ASSERT_EQ(loop.state.screen_stack.pending_toasts().size(), 1u);
  loop.state.social_snapshot = session::SocialSnapshot{};
  // A party inside the snapshot and the separate party_present flag are both set, since the
  // sign-in has to clear the two together; one left behind would still speak of a party from the
  // earlier sign-in.
  loop.state.social_snapshot->party = proto::PartyState{};
  loop.state.party_present = true;

  (void)loop.act(act::SignedIn{"token", "Rook", "https://router.test"});

  EXPECT_TRUE(loop.state.screen_stack.pending_toasts().empty());
  EXPECT_FALSE(loop.state.social_snapshot.has_value());
  EXPECT_FALSE(loop.state.party_present);
}

}  // namespace
}  // namespace ferrow::game::game_loop_ui_action_handler_test
