/*
 * Sends client events through route_client_event() and checks their effect on the screen stack,
 * the factory's requests, the game screen's chat and toasts, the queued instance moves, the social
 * link and the instance state machine. Most tests build a stack, perhaps act as the player, route
 * an event and compare the stack. Menu replies depend most on call order: a reply opens its screen
 * only when ask_for_menu() came first and the player has not changed the stack since.
 */
#include "ferrow/game/game_loop/event_routing.hpp"
#include <utility>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/server_texts.hpp"

#include "../game_loop_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game {
namespace {

using game::test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;

constexpr ScreenKind kGame = ScreenKind::Game;

// Notes the names of the events offered to it; consumes them when told.
class EventScreen final : public ui::Screen {
 public:
  EventScreen(std::shared_ptr<std::vector<std::string>> journal, std::string name, bool transparent,
              bool consumes)
      : journal_(std::move(journal)),
        name_(std::move(name)),
        transparent_(transparent),
        consumes_(consumes) {}

  [[nodiscard]] ScreenKind type_id() const override { return ScreenKind::Test; }
  [[nodiscard]] bool is_overlay() const override { return true; }
  ui::ScreenTransition update(ui::ScreenContext& /*ctx*/, float /*dt*/) override {
    return ui::screen_transition::None{};
  }
  void handle_input(ui::ScreenContext& /*ctx*/, const ui::InputAction& /*action*/) override {}
  void draw(ui::DrawContext& /*ctx*/) override {}
  [[nodiscard]] bool captures_input() const override { return false; }
  [[nodiscard]] bool is_transparent() const override { return transparent_; }
  // The journal is shared by the event screens of one harness, so its order is the order in which
  // they were offered the event. The entry is written before the answer is returned, so a screen
  // that consumes an event is listed too.
  bool on_client_event(const session::ClientEvent& event) override {
    journal_->push_back(name_ + ":" + std::string(session::client_event_name(event)));
    return consumes_;
  }

 private:
  std::shared_ptr<std::vector<std::string>> journal_;
  std::string name_;
  bool transparent_;
  bool consumes_;
};

struct Harness : LoopHarness {
  void set_kinds(const Kinds& kinds) {
    // The first kind becomes the root and the others are stacked on it, so the last one listed is
    // on top. The placeholders are built directly, without asking the factory.
    for (std::size_t i = 0; i < kinds.size(); ++i) {
      auto screen = ui::make_placeholder_screen(kinds[i], std::string(ui::screen_kind_name(kinds[i])));
      if (i == 0) {
        state.screen_stack.enter_root(std::move(screen));
      } else {
        (void)state.screen_stack.push_overlay(std::move(screen));
      }
    }
  }
  // Takes the event by value, so a loop over a const table hands in a copy and the table stays
  // intact.
  void route(session::ClientEvent event) { route_client_event(state, session, factory, std::move(event)); }
  // What the game screen queues for E at a container or a pad, and a pad
  // choice for L: the request a menu's screen answers.
  void ask_for_menu() { (void)act(ui::ui_action::SendGameMessage{proto::client_msg::Interact{9, 0}}); }
  void push_event_screen(std::string name, bool transparent, bool consumes) {
    (void)state.screen_stack.push_overlay(
        std::make_unique<EventScreen>(journal, std::move(name), transparent, consumes));
  }
  // Created with the harness, so it can be read even when no event screen was pushed or none was
  // offered anything.
  std::shared_ptr<std::vector<std::string>> journal = std::make_shared<std::vector<std::string>>();
};

session::ClientEvent menu(session::MenuEvent event) {
  return session::ClientEvent{std::move(event)};
}

TEST(EventRouting, MenuEventsOpenAndCloseStationScreens) {
  struct Case {
    std::string name;
    Kinds before;
    session::ClientEvent event;
    Kinds after;
  };
  // CloseMenu looks for the topmost station, not the topmost screen: the first row takes Recycler
  // from under PauseMenu, and the third leaves PauseMenu alone because it is not a station.
  const std::vector<Case> cases = {
      {"close removes the station under the pause menu",
       {kGame, ScreenKind::Recycler, ScreenKind::PauseMenu},
       menu(session::menu_event::CloseMenu{}),
       {kGame, ScreenKind::PauseMenu}},
      {"close removes the topmost station only",
       {kGame, ScreenKind::Inventory, ScreenKind::CargoPad},
       menu(session::menu_event::CloseMenu{}),
       {kGame, ScreenKind::Inventory}},
      {"close without a station does nothing",
       {kGame, ScreenKind::PauseMenu},
       menu(session::menu_event::CloseMenu{}),
       {kGame, ScreenKind::PauseMenu}},
      {"close over the root alone does nothing", {kGame}, menu(session::menu_event::CloseMenu{}), {kGame}},
      {"cargo pad replaces the pad choice",
       {kGame, ScreenKind::PadChoice},
       menu(session::menu_event::PushCargoPadScreen{7}),
       {kGame, ScreenKind::CargoPad}},
      {"cargo pad while one is open does nothing",
       {kGame, ScreenKind::CargoPad},
       menu(session::menu_event::PushCargoPadScreen{7}),
       {kGame, ScreenKind::CargoPad}},
      {"second pad choice does nothing",
       {kGame, ScreenKind::PadChoice},
       menu(session::menu_event::PushPadChoiceScreen{7}),
       {kGame, ScreenKind::PadChoice}},
      {"loot screen opens",
       {kGame},
       menu(session::menu_event::PushLootScreen{9}),
       {kGame, ScreenKind::Inventory}},
      {"loot screen over an inventory does nothing",
       {kGame, ScreenKind::Inventory},
       menu(session::menu_event::PushLootScreen{9}),
       {kGame, ScreenKind::Inventory}},
  };
  for (const Case& c : cases) {
    Harness loop;
    loop.set_kinds(c.before);
    // A request is outstanding in each row, so where a push changes nothing the cause is the
    // screen already open and not a missing request.
    loop.ask_for_menu();
    loop.route(c.event);
    EXPECT_EQ(loop.stack_kinds(), c.after) << c.name;
  }
}

// A menu's screen answers the player's request, over the stack it was asked
// from: a reply that arrives after the player opened something else, backed
// out of the screen asked from, or asked nothing opens nothing.
TEST(EventRouting, AMenuReplyOpensOnlyOverTheStackItWasAskedFrom) {
  const auto loot = menu(session::menu_event::PushLootScreen{9});
  const auto pad = menu(session::menu_event::PushPadChoiceScreen{7});
  const auto cargo = menu(session::menu_event::PushCargoPadScreen{7});
  // Escape opens the pause menu over the bare game screen, and closes the pause menu or the
  // inventory when that is on top.
  const auto escape = [](Harness& loop) { (void)loop.act(ui::ui_action::Escape{}); };
  struct Case {
    std::string name;
    Kinds before;
    // Left empty when the reply follows the request at once.
    std::function<void(Harness&)> after_asking;  // what the player does before the reply
    session::ClientEvent reply;
    Kinds after;
  };
  const std::vector<Case> cases = {
      {"E, then the reply: the loot pane", {kGame}, {}, loot, {kGame, ScreenKind::Inventory}},
      {"E, then the reply: the pad choice", {kGame}, {}, pad, {kGame, ScreenKind::PadChoice}},
      {"L on the pad choice, then the reply: the cargo pad",
       {kGame, ScreenKind::PadChoice},
       {},
       cargo,
       {kGame, ScreenKind::CargoPad}},
      {"E, Escape (the pause menu), then the reply", {kGame}, escape, loot, {kGame, ScreenKind::PauseMenu}},
      {"E at a pad, Escape, then the reply", {kGame}, escape, pad, {kGame, ScreenKind::PauseMenu}},
      {"E, the pause menu opened and resumed, then the reply",
       {kGame},
       [&](Harness& loop) {
         // The first Escape opens the pause menu and the second closes it. The stack then looks
         // the same as when the player asked, yet the reply must open nothing, so comparing the
         // kinds on the stack would not be enough to decide this.
         escape(loop);
         escape(loop);
       },
       loot,
       {kGame}},
      {"E, the inventory opened, then the pad's reply",
       {kGame},
       [](Harness& loop) { (void)loop.act(ui::ui_action::ToggleInventory{}); },
       pad,
       {kGame, ScreenKind::Inventory}},
      {"L on the pad choice, Escape closed it, then the reply",
       {kGame, ScreenKind::PadChoice},
       [](Harness& loop) { (void)loop.act(ui::ui_action::CloseTop{}); },
       cargo,
       {kGame}},
      // The loot pane asks for its own menu when it opens; closed before that
      // reply, it stays closed.
      {"the pane's own request, Escape closed the pane, then the reply",
       {kGame, ScreenKind::Inventory},
       escape,
       loot,
       {kGame}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Harness loop;
    loop.set_kinds(c.before);
    // Asked over the starting stack, before the player does anything else; that is the stack the
    // reply is held to.
    loop.ask_for_menu();
    // The check is needed because calling an empty std::function throws std::bad_function_call.
    if (c.after_asking) c.after_asking(loop);
    loop.route(c.reply);
    EXPECT_EQ(loop.stack_kinds(), c.after);
  }
}

TEST(EventRouting, AMenuReplyAnswersOneRequestOnce) {
  Harness loop;
  loop.set_kinds({kGame});
  // Nothing asked: a container's menu sent on its own opens nothing.
  loop.route(menu(session::menu_event::PushLootScreen{9}));
  // Stops the test if the unasked reply opened something, since the steps below count on the bare
  // game screen.
  ASSERT_EQ(loop.stack_kinds(), (Kinds{kGame}));
  loop.ask_for_menu();
  loop.route(menu(session::menu_event::PushPadChoiceScreen{7}));
  // The first reply opens its screen and uses up the request.
  ASSERT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::PadChoice}));
  (void)loop.act(ui::ui_action::CloseTop{});
  // A second reply to the same request, after the player closed its screen.
  loop.route(menu(session::menu_event::PushPadChoiceScreen{7}));
  // The stack is again the one asked from, but the request is spent, so the repeated reply has
  // nothing to answer.
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame}));
}

// The pad's choice is told when the player began to wait for it, so that
// the keys pressed meanwhile do not act on it: E pressed again over the same
// stack is the same wait; one asked after the player opened and closed
// something is a new one.
TEST(EventRouting, APadChoiceIsToldWhenThePlayerBeganToWait) {
  constexpr double kFirstAsk = 2.0;
  constexpr double kAskAgain = 2.9;
  // Both rows ask at 2.0 and again at 2.9. With nothing in between it is one wait and the choice
  // is told 2.0; with the inventory opened and closed in between it is a new wait and the choice
  // is told 2.9.
  const struct {
    const char* name;
    std::function<void(Harness&)> between;  // between the two requests
    double asked_at;
  } cases[] = {
      {"E again while nothing answered", {}, kFirstAsk},
      {"E again after the inventory was opened and closed",
       [](Harness& loop) {
         (void)loop.act(ui::ui_action::ToggleInventory{});
         (void)loop.act(ui::ui_action::CloseTop{});
       },
       kAskAgain},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Harness loop;
    loop.set_kinds({kGame});
    // The clock is set by hand before each request, because asked_at is expected to carry its
    // value at that moment.
    loop.state.frame_clock = kFirstAsk;
    loop.ask_for_menu();
    if (c.between) c.between(loop);
    // Both rows must be back on the bare game screen before the second request. Otherwise a
    // different stack, and not the change in between, could explain the new time.
    ASSERT_EQ(loop.stack_kinds(), (Kinds{kGame}));
    loop.state.frame_clock = kAskAgain;
    loop.ask_for_menu();
    loop.route(menu(session::menu_event::PushPadChoiceScreen{7}));
    const std::vector<const ui::screen_request::PadChoice*> made =
        loop.factory.requests_of<ui::screen_request::PadChoice>();
    // One reply makes one screen however often the player asked. The assertion also protects
    // front(), which must not be called on an empty vector.
    ASSERT_EQ(made.size(), 1U);
    // An exact comparison of doubles works because the clock value is expected to be passed on
    // unchanged.
    EXPECT_EQ(made.front()->asked_at, c.asked_at);
  }
}

TEST(EventRouting, APartyDropReplacesTheExpeditionAndTheEarlierReadyCheck) {
  // The first drop takes the place of ExpeditionLaunch and the second takes the place of the first
  // ready check, so two requests are made but one PartyReady is left on the stack.
  Harness loop;
  loop.set_stack({kGame, ScreenKind::ExpeditionLaunch});
  proto::server_msg::PartyDropInitiated drop;
  loop.route(session::ClientEvent{session::client_event::PartyDropInitiated{drop}});
  loop.route(session::ClientEvent{session::client_event::PartyDropInitiated{drop}});
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::PartyReady}));
  const auto requests = loop.factory.requests_of<ui::screen_request::PartyReady>();
  // Two requests show that the second drop built a new screen instead of being ignored because one
  // was open.
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(requests[1]->local_player_id, 0u);  // no snapshot yet
}

TEST(EventRouting, MissionStepsShareOneTimedNoticeShowingTheLatestText) {
  Harness loop;
  loop.set_stack({kGame});
  // Twenty steps in a row must not pile up twenty overlays.
  for (std::uint32_t step = 1; step <= 20; ++step) {
    loop.route(session::ClientEvent{session::InfoEvent{session::info_event::MissionStepCompleted{
        "step " + std::to_string(step), step, proto::MissionId::IntroAliveWithoutValue}}});
  }
  EXPECT_EQ(loop.stack_kinds(), (Kinds{kGame, ScreenKind::TimedNotice}));
  const auto notices = loop.factory.requests_of<ui::screen_request::TimedNotice>();
  // The number of requests is left open; what counts is that the last one carries the latest step.
  ASSERT_FALSE(notices.empty());
  EXPECT_EQ(notices.back()->text, "step 20");
  EXPECT_EQ(notices.back()->step_index, 20u);
}

TEST(EventRouting, AThirdInstanceMoveIsDroppedWithTheErrorLine) {
  // Must exist before the events are routed, so that the error line is captured.
  log::ScopedCapture capture;
  Harness loop;
  // The dropped move's WebSocket address is any text the server sent: the
  // line quotes it.
  for (const char* addr : {"a:1|ws://a", "b:2|ws://b", "c:3|ws://c\n\x1b[2J\xe2\x80\xae"}) {
    loop.route(session::ClientEvent{session::client_event::ConnectToInstance{addr, "token"}});
  }
  // The queue takes two moves. The ones already waiting keep their places in order of arrival, and
  // the newcomer is the one dropped.
  ASSERT_EQ(loop.state.pending_transitions.size(), 2u);
  EXPECT_EQ(loop.state.pending_transitions[0].target, "a:1|ws://a");
  EXPECT_EQ(loop.state.pending_transitions[1].target, "b:2|ws://b");
  std::size_t errors = 0;
  for (const auto& event : capture.sink().events()) {
    // Lines of other levels may be logged too and are not counted.
    if (event.level != log::Level::Error) continue;
    ++errors;
    EXPECT_EQ(event.target, kConnectionMetricsTarget);
    EXPECT_EQ(event.field("dropped_server_addr"), R"("c:3|ws://c\n\u{1b}[2J\u{202e}")");
    // Counts the moves that were kept, without the dropped one.
    EXPECT_EQ(event.field("queued_depth"), "2");
  }
  // Without this count the test would pass even if no error had been logged, since the checks in
  // the loop would never run.
  EXPECT_EQ(errors, 1u);
}

TEST(EventRouting, OnlinePlayersBecomeChatLines) {
  Harness loop;
  loop.set_stack({kGame});
  // The first player's status is not set and is expected to read Online. An empty activity adds no
  // brackets to the line, while "Ashfields" appears in them.
  std::vector<proto::OnlinePlayerInfo> players(3);
  players[0].display_name = "ana";
  players[0].activity = "";
  players[1].display_name = "bo\nb";
  players[1].status = proto::OnlineStatus::InMatch;
  players[1].activity = "Ashfields";
  players[2].display_name = std::string(5000, 'x');
  players[2].status = proto::OnlineStatus::Dead;
  // The list as the social session's intake hands it over.
  proto::SocialServerMessage list = proto::social_server::OnlinePlayerList{players};
  // Changes the list in place, so the players are read back from it before they are routed. The
  // 5000-character name ends up as 199 characters and an ellipsis, 200 in all.
  session::bound_server_texts(list);
  players = std::get<proto::social_server::OnlinePlayerList>(list).value;
  loop.route(
      session::ClientEvent{session::InfoEvent{session::info_event::OnlinePlayerListReceived{players}}});
  // A list with no players gives one line saying so, without the heading.
  loop.route(session::ClientEvent{session::InfoEvent{session::info_event::OnlinePlayerListReceived{}}});

  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(&loop.state.screen_stack.at(0));
  ASSERT_NE(game, nullptr);
  // Lines from both lists, in the order routed. The line break inside "bo\nb" has become a space,
  // so a name cannot start a chat line of its own.
  const std::vector<std::string> expected = {
      "--- All Online Players ---",
      "  ana  Online",
      "  bo b  In Match (Ashfields)",
      "  " + std::string(199, 'x') + "\u2026  Dead",
      "No online players found.",
  };
  EXPECT_EQ(game->chat_lines(), expected);
}

TEST(EventRouting, ScreensAreOfferedEventsDownTheStackOrAll) {
  struct Case {
    std::string name;
    session::ClientEvent event;
    std::vector<std::string> seen;
  };
  // Bottom to top: "low" opaque, "mid" transparent and consuming, "top" transparent.
  const std::vector<Case> cases = {
      {"down the stack stops at the consumer",
       session::ClientEvent{session::CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}}},
       {"top:WeaponJammed", "mid:WeaponJammed"}},
      {"to every screen",
       session::ClientEvent{session::client_event::PartyStateUpdated{}},
       {"top:PartyStateUpdated", "mid:PartyStateUpdated", "low:PartyStateUpdated"}},
      {"toasts reach no screen", session::ClientEvent{session::ToastEvent{session::toast_event::Show{}}}, {}},
  };
  for (const Case& c : cases) {
    Harness loop;
    // The root is a placeholder that writes no journal, so this test does not show whether it is
    // offered the event.
    loop.set_stack({kGame});
    loop.push_event_screen("low", false, false);
    loop.push_event_screen("mid", true, true);
    loop.push_event_screen("top", true, false);
    loop.route(c.event);
    // The order matters: the entries must run from the top of the stack down.
    EXPECT_EQ(*loop.journal, c.seen) << c.name;
  }
}

TEST(EventRouting, TransitionsTellTheSocialServerAndReachTheStateMachine) {
  struct Case {
    std::string name;
    bool social;
    session::ClientEvent event;
    std::vector<proto::SocialClientMessage> sent;
  };
  const std::vector<Case> cases = {
      {"death with a social session",
       true,
       session::ClientEvent{session::client_event::StartDeathTransition{}},
       {proto::social_client::StatusUpdate{proto::OnlineStatus::Dead, std::nullopt}}},
      {"extraction with a social session",
       true,
       session::ClientEvent{session::client_event::StartExtractionTransition{}},
       {proto::social_client::StatusUpdate{proto::OnlineStatus::InTransition, std::nullopt}}},
      {"death without one", false, session::ClientEvent{session::client_event::StartDeathTransition{}}, {}},
  };
  for (const Case& c : cases) {
    Harness loop;
    loop.set_stack({kGame});
    (void)loop.connect();
    // Stays null in the row without a social session, so later uses check it first.
    std::shared_ptr<session::test::FakeSocialLink> link;
    if (c.social) {
      loop.state.social.emplace("wss://social.test/ws", "tok");
      // The order is needed: connect() starts the task, succeed() finishes it with a fake link,
      // and poll() lets the session pick the link up.
      loop.state.social->connect(loop.platform);
      link = loop.platform.succeed();
      loop.state.social->poll(loop.platform, 0.0f);
    }
    // The player joins an instance first, so that the death or extraction has an instance to
    // leave.
    loop.route(session::ClientEvent{session::client_event::InstanceJoined{
        session::test::snapshot(session::test::kInstanceA, 1), session::test::kInstanceA}});
    // Cleared so that the comparison below sees just what the transition itself sends.
    if (link) link->sent.clear();  // the join's own status update
    loop.route(c.event);
    // Checked with and without a social session: the state machine must reach the outro either
    // way.
    EXPECT_TRUE(std::holds_alternative<session::instance_state::InOutro>(loop.state.instance_fsm.state()))
        << c.name;
    if (link) {
      EXPECT_EQ(link->sent, c.sent) << c.name;
    }
  }
}

TEST(EventRouting, NoticesAndMissionsReachTheGameScreenAndTheSession) {
  Harness loop;
  loop.set_stack({kGame});
  (void)loop.connect();
  loop.route(session::ClientEvent{session::client_event::PartyDropCancelled{"leader left"}});
  loop.route(session::ClientEvent{session::InfoEvent{session::info_event::KickedFromHideout{""}}});
  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(&loop.state.screen_stack.at(0));
  ASSERT_NE(game, nullptr);
  // Both notices become toasts on the root game screen, in the order routed. The assertion guards
  // the two index reads below.
  ASSERT_EQ(game->toasts().size(), 2u);
  const proto::Notification& cancelled = game->toasts()[0].notification;
  EXPECT_EQ(cancelled.kind.value(), kNotificationDropCancelled);
  EXPECT_EQ(cancelled.title, "Drop Cancelled");
  EXPECT_EQ(cancelled.body, "leader left");
  const proto::Notification& kicked = game->toasts()[1].notification;
  EXPECT_EQ(kicked.kind.value(), kNotificationKickedFromHideout);
  EXPECT_EQ(kicked.title, "Kicked from Hideout");
  // The body is an optional, and an empty reason must arrive as a present empty string, not as no
  // body.
  EXPECT_EQ(kicked.body, std::optional<std::string>(""));  // present even when empty

  proto::server_msg::MissionUpdate update;
  update.mission_id = proto::MissionId::IntroAliveWithoutValue;
  update.title = "Intro";
  // Starts at step 1 so that the completed step, which carries index 2, has something to change.
  update.step_index = 1;
  loop.route(session::ClientEvent{session::InfoEvent{session::info_event::MissionUpdated{update}}});
  loop.route(session::ClientEvent{
      session::InfoEvent{session::info_event::MissionStepCompleted{"on to 2", 2, update.mission_id}}});
  // Held by value, so it keeps the state from before the mission is completed; the last check
  // reads the lists afresh.
  auto tracked = loop.slot.view()->mission_lists().first;
  ASSERT_EQ(tracked.size(), 1u);
  EXPECT_EQ(tracked[0].title, "Intro");
  // The step event moved the index from 1 to 2 and left the title from the update in place.
  EXPECT_EQ(tracked[0].step_index, 2u);
  loop.route(
      session::ClientEvent{session::InfoEvent{session::info_event::MissionCompleted{update.mission_id}}});
  // Completing the mission takes it off the tracked list, which held just this one.
  EXPECT_TRUE(loop.slot.view()->mission_lists().first.empty());
}

}  // namespace
}  // namespace ferrow::game
