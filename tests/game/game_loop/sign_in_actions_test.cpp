/*
 * Drives the game loop with sign-in, account and social UI actions and checks what they leave
 * behind. An action goes in through the loop harness; the screen stack, the loop state and the
 * messages recorded by the fake platform, transport and social link come back out. Many tests run
 * a table of cases and build a fresh harness per row, so that rows cannot affect one another. The
 * social tests depend on a fixed order: configure the social URL, sign in, let the fake link
 * succeed, then poll so the session takes the link up.
 */
#include <utility>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/game/game_loop/account_actions.hpp"
#include "ferrow/game/game_loop/social_actions.hpp"
#include "ferrow/session/account/router_api.hpp"
#include "ferrow/session/account/service_request.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "../game_loop_fixtures.hpp"

namespace ferrow::game::sign_in_actions_test {
namespace {

using game::test::LoopHarness;
using ui::ScreenKind;
using Kinds = std::vector<ScreenKind>;
using MakeAction = std::function<ui::UiAction()>;
namespace act = ui::ui_action;
namespace gate = ui::gate_request;
namespace out = proto::social_client;

// The loop creates a social session on sign-in when this URL is in its state; a harness that
// leaves it unset signs in without one.
constexpr std::string_view kSocialUrl = "wss://social.test/ws";
// Must differ from the test player's own id, because the join tests tell "someone else leads" from
// "the player leads" by comparing the two.
constexpr std::uint64_t kLeader = 900;

// Adds one shortcut to the shared loop harness: a complete sign-in that ends with an open social
// link and clean recordings. Tests that need the session to exist while still connecting must send
// SignedIn themselves and skip this helper.
struct Harness : LoopHarness {
  using LoopHarness::LoopHarness;
  // Signs in with a social session whose fake link is connected.
  void sign_in() {
    // Has to be set before the action below, since the sign-in reads it to decide whether to start
    // a social session.
    state.social_url = std::string(kSocialUrl);
    (void)act(act::SignedIn{"tok-1", "me", std::string(game::test::kRouterUrl)});
    // Completes the connection attempt the sign-in has just made and hands back its link. The
    // session uses the link after the next poll, so the order of these two lines matters.
    link = platform.succeed();
    state.social->poll(platform, 0.0f);
    // Drops what the sign-in itself sent and which screens it built, so a test sees just its own
    // effects. The platform's list of connects is kept, which is why tests count the helper's
    // connect as the first entry.
    link->sent.clear();
    factory.clear_requests();
  }
  // Empty until sign_in has run. Shared ownership keeps the link readable after the session that
  // used it has been replaced or ended, so a test can still ask whether it is open.
  std::shared_ptr<session::test::FakeSocialLink> link;
};

// Derives the sender's id from the request's id by adding 100, so request 3 comes from player 103
// and a mix-up of the two ids shows.
proto::social_server::FriendRequestReceived friend_request(std::uint64_t id, std::string from) {
  proto::social_server::FriendRequestReceived request;
  request.request_id = id;
  request.from_id = id + 100;
  request.from_name = std::move(from);
  return request;
}

// Signs in three times on one loop: without a social server, then with one, then with another
// token. The first shows the account and the loading gate, the last two show that a new session
// takes the place of the old.
TEST(SignInActions, SignInStoresTheAccountAndStartsOneSocialSession) {
  Harness loop;
  (void)loop.act(act::SignedIn{"tok-1", "me", std::string(game::test::kRouterUrl)});
  EXPECT_EQ(loop.state.access_token, "tok-1");
  EXPECT_EQ(loop.state.display_name, "me");
  EXPECT_FALSE(loop.state.social.has_value());  // no social server configured
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::LoadingGate}));
  // One sign-in must build exactly one gate, and that gate carries the token and router address on
  // to the login step.
  const auto gates = loop.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  const auto& after = std::get<gate::AfterLogin>(gates[0]->request);
  EXPECT_EQ(after.access_token, "tok-1");
  EXPECT_EQ(after.router_url, game::test::kRouterUrl);

  loop.sign_in();
  const auto first_link = loop.link;
  (void)loop.act(act::SignedIn{"tok-2", "me", std::string(game::test::kRouterUrl)});
  EXPECT_TRUE(!first_link->is_open());  // the old session's link closed
  // The very first sign-in had no social URL and connected nowhere, so the two entries are tok-1
  // from the helper and tok-2 from the sign-in just above.
  ASSERT_EQ(loop.platform.connects.size(), 2u);
  EXPECT_EQ(loop.platform.connects[1],
            (std::pair<std::string, std::string>{std::string(kSocialUrl), "tok-2"}));
}

// Each row sends one action to a new loop and compares the whole stack, which shows that the
// action replaces the screens instead of pushing on top of them.
TEST(SignInActions, TrainingTutorialAndMatchStartsBuildTheirRoots) {
  struct Case {
    std::string name;
    MakeAction action;
    bool signed_in;
    Kinds stack;
    // Left empty where the row makes no claim about the guest flag; the check is then skipped.
    std::optional<bool> guest;
    // Number of HTTP requests the action may make. Rows that leave it out expect none, and a guest
    // skipping the tutorial expects one.
    std::size_t requests = 0;
  };
  // The two match rows send the same action and differ in the token alone: with it the loading
  // gate opens, without it the stack is the sign-in screen.
  const std::vector<Case> cases = {
      {"guest training",
       [] {
         return ui::UiAction(act::StartTrainingGuest{"t", "guest", "https://r.test"});
       },
       false,
       {ScreenKind::IntroConnect},
       true},
      {"training",
       [] {
         return ui::UiAction(act::StartTraining{"t", "me", "https://r.test"});
       },
       false,
       {ScreenKind::IntroConnect},
       false},
      {"tutorial choice",
       [] {
         return ui::UiAction(act::ShowTutorialChoice{"t", "me", "https://r.test", true});
       },
       false,
       {ScreenKind::TutorialChoice},
       std::nullopt},
      {"skip tutorial",
       [] {
         return ui::UiAction(act::SkipTutorial{"t", "me", "https://r.test//", true});
       },
       false,
       {ScreenKind::LoadingGate},
       true,
       1},
      {"match",
       [] {
         return ui::UiAction(act::StartMatch{"ruins", 2});
       },
       true,
       {ScreenKind::LoadingGate},
       std::nullopt},
      {"match signed out",
       [] {
         return ui::UiAction(act::StartMatch{"ruins", 2});
       },
       false,
       {ScreenKind::Login},
       std::nullopt},
  };
  for (const Case& c : cases) {
    Harness loop;
    // Puts the token in place directly, because a real sign-in would open a loading gate of its
    // own and hide what the match action does.
    if (c.signed_in) loop.state.access_token = "t";
    (void)loop.act(c.action());
    EXPECT_EQ(loop.stack_kinds(), c.stack) << c.name;
    if (c.guest) {
      EXPECT_EQ(loop.state.is_guest, *c.guest) << c.name;
    }
    EXPECT_EQ(loop.platform.requests.size(), c.requests) << c.name;
  }

  // The same skip for a named account, to look at the request and the gate in detail.
  Harness skip;
  (void)skip.act(act::SkipTutorial{"t", "me", "https://r.test//", false});
  ASSERT_EQ(skip.platform.requests.size(), 1u);
  EXPECT_EQ(skip.platform.requests[0].url, "https://r.test/skip-tutorial");
  // The body is an empty JSON object, not an absent body.
  EXPECT_EQ(skip.platform.requests[0].body, session::JsonValue::object());
  // Skipping leads to a match gate on the skip map with loadout 0, not to the gate that follows a
  // login.
  const auto match =
      std::get<gate::Match>(skip.factory.requests_of<ui::screen_request::LoadingGate>()[0]->request);
  EXPECT_EQ(match.map_type, kSkipTutorialMap);
  EXPECT_EQ(match.loadout, 0);
  EXPECT_FALSE(skip.state.social.has_value());
}

// A guest's sign-in starts no social session of its own: the guest who
// skips the tutorial gets one for the guest's token, replacing one an
// earlier account left running; a named account keeps the one its sign-in
// started.
TEST(SignInActions, SkippingTheTutorialLeavesEverySignInWithItsOwnSocialSession) {
  // Three loops, one for each situation: a guest with no session before, a guest after a named
  // account, and a named account that skips.
  Harness guest;
  // Set by hand instead of through sign_in, so the single connect found below can come from the
  // skip alone.
  guest.state.social_url = std::string(kSocialUrl);
  (void)guest.act(act::SkipTutorial{"guest-tok", "guest", std::string(game::test::kRouterUrl), true});
  ASSERT_TRUE(guest.state.social.has_value());
  EXPECT_EQ(guest.platform.connects,
            (std::vector<std::pair<std::string, std::string>>{{std::string(kSocialUrl), "guest-tok"}}));

  Harness after_account;
  after_account.sign_in();  // tok-1, then back to the sign-in screen and a guest
  const auto account_link = after_account.link;
  (void)after_account.act(act::BackToSignIn{});
  (void)after_account.act(act::SkipTutorial{"guest-tok", "guest", std::string(game::test::kRouterUrl), true});
  // Checked after both actions have run, so the test does not pin down whether going back or the
  // guest's skip closes the account's link, just that it is closed by then.
  EXPECT_TRUE(!account_link->is_open());
  ASSERT_EQ(after_account.platform.connects.size(), 2u);
  EXPECT_EQ(after_account.platform.connects[1],
            (std::pair<std::string, std::string>{std::string(kSocialUrl), "guest-tok"}));

  Harness named;
  named.sign_in();
  (void)named.act(act::SkipTutorial{"tok-1", "me", std::string(game::test::kRouterUrl), false});
  EXPECT_TRUE(named.link->is_open());
  // Still the one connect of the sign-in: a second one would mean the skip had restarted a session
  // that was already running for this account.
  EXPECT_EQ(named.platform.connects.size(), 1u);
}

// Logging out and going back share one rule: the mode picks the root, the sign-in screen in Login
// mode and a loading gate in Direct mode. Both also take the player out of the running game.
TEST(SignInActions, LeavingForTheSignInRoot) {
  struct Case {
    std::string name;
    LoopHarness::Mode mode;
    MakeAction action;
    ScreenKind root;
  };
  const std::vector<Case> cases = {
      {"log out", LoopHarness::Mode::Login, [] { return ui::UiAction(act::LogOut{}); }, ScreenKind::Login},
      {"log out, direct", LoopHarness::Mode::Direct, [] { return ui::UiAction(act::LogOut{}); },
       ScreenKind::LoadingGate},
      {"back to sign-in", LoopHarness::Mode::Login, [] { return ui::UiAction(act::BackToSignIn{}); },
       ScreenKind::Login},
      {"back to sign-in, direct", LoopHarness::Mode::Direct, [] { return ui::UiAction(act::BackToSignIn{}); },
       ScreenKind::LoadingGate},
  };
  for (const Case& c : cases) {
    Harness loop(c.mode);
    // Starts inside a game, so a stack holding just the root proves that the game screen was
    // removed.
    loop.set_stack({ScreenKind::Game});
    // Held here because the slot lets go of its connection during the action, and the commands
    // must be read afterwards.
    const auto transport = loop.connect();
    loop.state.access_token = "t";
    (void)loop.act(c.action());
    EXPECT_EQ(loop.stack_kinds(), (Kinds{c.root})) << c.name;
    EXPECT_FALSE(loop.slot.is_connected()) << c.name;
    ASSERT_EQ(transport->commands().size(), 1u) << c.name;
    EXPECT_TRUE(std::holds_alternative<proto::client_msg::Disconnecting>(transport->commands()[0]));
    // The order is the point: the Disconnecting message needs a live connection, so it has to be
    // sent before the session disconnects.
    EXPECT_EQ(loop.session.calls, (std::vector<std::string>{"send_command", "disconnect"})) << c.name;
  }
}

// Gives each piece of party and social state a value that differs from its default, then checks
// that one log out resets them. A field left over here would show the next account someone else's
// party.
TEST(SignInActions, LogOutEndsTheSocialSessionAndThePartyState) {
  Harness loop;
  loop.sign_in();
  loop.state.party_present = true;
  loop.state.party_health[kLeader] = 40;
  loop.state.hideout_follow_pending = true;
  // Copied by hand, since nothing in this test runs the per-frame social step.
  loop.state.social_snapshot = loop.state.social->snapshot();
  (void)loop.act(act::LogOut{});
  EXPECT_TRUE(!loop.link->is_open());
  EXPECT_FALSE(loop.state.social.has_value());
  EXPECT_FALSE(loop.state.social_snapshot.has_value());
  EXPECT_FALSE(loop.state.party_present);
  EXPECT_TRUE(loop.state.party_health.empty());
  EXPECT_FALSE(loop.state.hideout_follow_pending);
  EXPECT_FALSE(loop.state.access_token.has_value());
  // The name outlives the log out, unlike the token.
  EXPECT_EQ(loop.state.display_name, "me");

  // Signed out: nothing that needs the token happens.
  (void)loop.act(act::StartMatch{"ruins", 0});
  (void)loop.act(act::OpenAccountSettings{});
  // Neither the match gate nor the settings form was added, because both actions found no token.
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Login}));
}

// The settings pair (chat shown, tracked mission) stays while the account
// plays; signing out or in puts it away until a link names the player.
TEST(SignInActions, TheSettingsPairLastsUntilSignOutOrTheNextSignIn) {
  // The three ways an account stops being the current one; a guest's skip counts, as it signs
  // another player in.
  const std::vector<std::pair<std::string, MakeAction>> endings = {
      {"log out", [] { return ui::UiAction(act::LogOut{}); }},
      {"another sign-in",
       [] { return ui::UiAction(act::SignedIn{"tok-2", "you", std::string(game::test::kRouterUrl)}); }},
      {"a guest",
       [] {
         return ui::UiAction(act::SkipTutorial{"tok-3", "guest", std::string(game::test::kRouterUrl), true});
       }},
  };
  for (const auto& [name, ending] : endings) {
    Harness loop;
    loop.state.access_token = "tok-1";
    (void)loop.act(act::ApplySettings{0, 4});
    // Checked before the ending too: a pair that was never stored would also equal the default
    // afterwards, and the test would pass for the wrong reason.
    EXPECT_EQ(loop.state.client_settings, (session::ClientSettings{0, 4})) << name;
    (void)loop.act(ending());
    EXPECT_EQ(loop.state.client_settings, session::ClientSettings{}) << name;
  }
}

// The pair is the player's: signed out and in again, the player's first link
// finds it as it was and is told it, as the game server kept the tracked
// mission; another player starts from the default.
TEST(SignInActions, APlayerSigningInAgainFindsTheirSettingsPair) {
  constexpr std::uint64_t kAnn = 21;
  constexpr std::uint64_t kBob = 22;
  const session::ClientSettings anns{1, 8};
  const session::ClientSettings bobs{0, 4};
  // One sign-in and what the player finds. The choice is applied after the checks, so it shows up
  // in that player's later steps and not in its own.
  struct Step {
    const char* name;
    std::string signs_in;
    std::uint64_t player;
    session::ClientSettings found;
    std::optional<session::ClientSettings> chooses;
  };
  // Ann starts from the default and picks {1, 8}, which the second step finds again. Bob then
  // starts from the default and picks {0, 4}. The last two steps swap back and forth to show that
  // neither choice overwrote the other.
  const std::vector<Step> steps = {
      {"Ann's first sign-in", "Ann", kAnn, {}, anns},
      {"Ann again", "Ann", kAnn, anns, std::nullopt},
      {"Bob", "Bob", kBob, {}, bobs},
      {"Ann after Bob", "Ann", kAnn, anns, std::nullopt},
      {"Bob after Ann", "Bob", kBob, bobs, std::nullopt},
  };
  // One loop serves all the steps, since the remembered pairs live in its state; a new loop per
  // step would forget them.
  Harness loop;
  for (const Step& step : steps) {
    (void)loop.act(act::LogOut{});
    (void)loop.act(act::SignedIn{"tok", step.signs_in, std::string(game::test::kRouterUrl)});
    // The transport is scripted with the player's id, so adopting it is the moment the loop learns
    // who has signed in. Until then the pair stays at its default.
    auto link = std::make_shared<session::test::ScriptedTransport>(step.player);
    (void)loop.act(act::AdoptConnection{link});
    EXPECT_EQ(loop.state.client_settings, step.found) << step.name;
    const auto told = link->sent_of<proto::client_msg::UpdateSettings>();
    // The server is told a pair that differs from the default, once. For a player who has chosen
    // nothing there is no message.
    EXPECT_EQ(told.size(), step.found == session::ClientSettings{} ? 0U : 1U) << step.name;
    if (step.chooses)
      (void)loop.act(act::ApplySettings{step.chooses->chat_visible, step.chooses->settings_byte});
  }
}

// Where a cancelled gate leads depends on the mode and, in Login mode, on whether a router address
// is known. The game connection is left alone in each row.
TEST(SignInActions, CancellingALoadingGate) {
  struct Case {
    std::string name;
    LoopHarness::Mode mode;
    bool router;
    Kinds stack;
  };
  const std::vector<Case> cases = {
      {"direct", LoopHarness::Mode::Direct, false, {ScreenKind::LoadingGate}},
      {"signed in", LoopHarness::Mode::Login, true, {ScreenKind::Login}},
      {"no router", LoopHarness::Mode::Login, false, {ScreenKind::Game}},
  };
  for (const Case& c : cases) {
    Harness loop(c.mode);
    loop.set_stack({ScreenKind::Game});
    // The harness comes with a router address. Without one, Login mode leaves the stack as it was,
    // which the third row shows by still finding the game screen.
    if (!c.router) loop.state.router_url.reset();
    (void)loop.connect();
    (void)loop.act(act::CancelLoadingGate{});
    EXPECT_EQ(loop.stack_kinds(), c.stack) << c.name;
    EXPECT_TRUE(loop.slot.is_connected()) << c.name;  // the connection stays
  }
  // A second look at Direct mode, now with no game screen set up first: cancelling builds a new
  // gate, and that gate aims at the harness's direct address again.
  Harness direct(LoopHarness::Mode::Direct);
  (void)direct.act(act::CancelLoadingGate{});
  const auto gates = direct.factory.requests_of<ui::screen_request::LoadingGate>();
  ASSERT_EQ(gates.size(), 1u);
  const auto& request = std::get<gate::Direct>(gates[0]->request);
  EXPECT_EQ(request.address, game::test::kDirectAddr);
  EXPECT_EQ(request.token, "");
}

// The upgrade form needs a token and a guest; the settings form needs just a token. A form that
// opens is pushed on top of the game, and one that is refused leaves the stack untouched.
TEST(SignInActions, AccountForms) {
  struct Case {
    std::string name;
    bool guest;
    bool token;
    Kinds after_upgrade;
    Kinds after_settings;
  };
  // The signed-out row keeps the guest flag on, so the missing token is the one thing that can
  // stop the upgrade form.
  const std::vector<Case> cases = {
      {"guest",
       true,
       true,
       {ScreenKind::Game, ScreenKind::AccountUpgrade},
       {ScreenKind::Game, ScreenKind::AccountSettings}},
      {"account", false, true, {ScreenKind::Game}, {ScreenKind::Game, ScreenKind::AccountSettings}},
      {"signed out", true, false, {ScreenKind::Game}, {ScreenKind::Game}},
  };
  for (const Case& c : cases) {
    // Runs each row twice on separate loops, because a form opened by the first action would still
    // be on the stack for the second.
    for (const bool upgrade : {true, false}) {
      Harness loop;
      loop.set_stack({ScreenKind::Game});
      loop.state.is_guest = c.guest;
      loop.state.display_name = "me";
      if (c.token) loop.state.access_token = "t";
      (void)loop.act(upgrade ? ui::UiAction(act::OpenAccountUpgrade{})
                             : ui::UiAction(act::OpenAccountSettings{}));
      EXPECT_EQ(loop.stack_kinds(), upgrade ? c.after_upgrade : c.after_settings) << c.name;
    }
  }
}

// An account update goes two ways: the social server hears the new name, and the game server gets
// the new token. The exact comparison of what the social link sent is what proves the token did
// not go there.
TEST(SignInActions, AnUpdatedAccountKeepsItsTokenFromTheSocialServer) {
  Harness loop;
  loop.sign_in();
  const auto transport = loop.connect();
  // Turned on by hand so that its clearing below is visible.
  loop.state.is_guest = true;
  (void)loop.act(act::AccountUpdated{"secret-token-2", "newname"});
  EXPECT_EQ(loop.link->sent, (std::vector<proto::SocialClientMessage>{out::UpdateSession{"newname"}}));
  EXPECT_EQ(transport->sent_of<proto::client_msg::TextRequestB>(),
            (std::vector<proto::client_msg::TextRequestB>{{"secret-token-2"}}));
  EXPECT_EQ(loop.state.access_token, "secret-token-2");
  EXPECT_EQ(loop.state.display_name, "newname");
  EXPECT_FALSE(loop.state.is_guest);

  // The next sign-in to the social server uses the new token.
  loop.link->end(std::nullopt);
  // The session waits before it connects again, so the test polls in half-second steps until a
  // second connect appears. The limit of 200 steps is 100 seconds, enough to end the loop if no
  // connect comes.
  for (int frame = 0; frame < 200 && loop.platform.connects.size() < 2; ++frame) {
    loop.state.social->poll(loop.platform, 0.5f);
  }
  ASSERT_EQ(loop.platform.connects.size(), 2u);
  // The session must have taken over the new token although the open link was never told of it;
  // with the old one the reconnect would still carry tok-1.
  EXPECT_EQ(loop.platform.connects[1].second, "secret-token-2");
}

// A guest's account secured by the upgrade form is announced once; the form
// itself closes as it succeeds.
TEST(SignInActions, SecuringAGuestAccountSaysSo) {
  // Sends two updates with one guest flag set. The first clears the flag and shows the toast, so
  // the second finds an ordinary account and stays silent.
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  loop.state.is_guest = true;
  (void)loop.act(act::AccountUpdated{"secret-token-2", "Ace"});
  (void)loop.act(act::AccountUpdated{"secret-token-3", "Ace"});
  // The toasts are read from the game screen, so one has to be on the stack before the first
  // update; the null check stops the test if it is not there.
  const auto* game = dynamic_cast<const ui::PlaceholderGameScreen*>(loop.state.screen_stack.game_screen());
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(game->toasts().size(), 1u);
  const proto::Notification& notice = game->toasts()[0].notification;
  EXPECT_EQ(notice.title, "Account secured");
  EXPECT_EQ(notice.body, std::optional<std::string>("Signed in as Ace"));
  EXPECT_EQ(notice.kind.value(), 10u);
}

// Covers actions that must do little or nothing when the situation does not fit, and reads the log
// to tell which of the refusals took place.
TEST(SignInActions, RecapsAndTheLeadersHideout) {
  log::ScopedCapture capture;
  Harness loop;
  loop.set_stack({ScreenKind::Game});
  (void)loop.act(act::DismissRecap{});  // outside the recap: nothing
  EXPECT_EQ(loop.stack_kinds(), (Kinds{ScreenKind::Game}));

  const auto transport = loop.connect();
  // Leaving must drop a follow that is under way as well as tell the game server.
  loop.state.hideout_follow_pending = true;
  (void)loop.act(act::LeaveLeaderHideout{});
  EXPECT_FALSE(loop.state.hideout_follow_pending);
  ASSERT_EQ(transport->commands().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<proto::client_msg::PartyChanged>(transport->commands()[0]));

  // A party of one: no leader to follow.
  loop.sign_in();
  // The leader's id is set, yet the party has a single member, and the loop treats that as having
  // no leader to follow. The log line is therefore the same as for a missing id.
  proto::PartyState party;
  party.leader_id = kLeader;
  party.members = {proto::PartyMember{kLeader, "lea", proto::PresenceStatus::InHideout}};
  // Written straight into the state. No social step runs in this test, so nothing replaces it
  // before the action reads it.
  loop.state.social_snapshot = session::SocialSnapshot{};
  loop.state.social_snapshot->party = party;
  (void)loop.act(act::JoinLeaderHideout{});
  EXPECT_EQ(capture.sink().find(kGameLoopTarget, "JoinLeaderHideout: missing leader_id").size(), 1u);

  // The player leads: nothing to join.
  party.members.push_back(
      proto::PartyMember{session::test::kPlayerId, "me", proto::PresenceStatus::InHideout});
  party.leader_id = session::test::kPlayerId;
  loop.state.social_snapshot->party = party;
  loop.slot.apply_snapshot(session::test::kInstanceA, session::test::snapshot(session::test::kInstanceA, 1));
  (void)loop.act(act::JoinLeaderHideout{});
  EXPECT_EQ(capture.sink().find(kGameLoopTarget, "JoinLeaderHideout: cannot join own hideout").size(), 1u);
  // Covers both refusals at once: neither attempt reached the router or left a follow pending.
  EXPECT_TRUE(loop.platform.requests.empty());
  EXPECT_FALSE(loop.state.hideout_follow_pending);
}

// Checks the address, the body and the headers of the join request, and that an address without
// TLS gives an error instead of a request.
TEST(SignInActions, TheJoinHideoutRequestWritesTheLeaderAsTheRouterReadsIt) {
  // The largest unsigned 64-bit id, 18446744073709551615, has the same bits as -1 in a signed
  // 64-bit integer, which is the form the body must use. Ids above the signed maximum are the case
  // where the two spellings differ.
  const auto request = session::account::join_hideout_request("https://router.test//", "tok",
                                                              std::numeric_limits<std::uint64_t>::max());
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request.value().url, "https://router.test/join-hideout");
  EXPECT_EQ(request.value().body.dump(), R"({"leader_id":-1})");
  EXPECT_EQ(request.value().headers,
            (std::vector<session::JsonHeader>{{"Authorization", "Bearer tok"},
                                              {"Content-Type", "application/json"}}));
  EXPECT_FALSE(session::account::join_hideout_request("http://router.example", "tok", 1)
                   .ok());  // no token in the clear
}

// ---- social actions ----

TEST(SocialActions, EachActionSendsItsMessageAndLogsItsFailure) {
  using ui::UiAction;
  // A row is run in three link states: up, still connecting, and no session at all.
  struct Row {
    std::string name;
    MakeAction action;
    std::vector<proto::SocialClientMessage> sent;
    std::string failure;  // the WARN line while the link is not up
  };
  // The chat row keeps its outer spaces, so the action passes the text on unchanged. Clearing the
  // search is local: it sends nothing and has no failure to log.
  const std::vector<Row> rows = {
      {"chat",
       [] {
         return UiAction(act::SocialSendChat{"  hi  ", proto::chat_target::Party{}});
       },
       {out::SendChat{proto::chat_target::Party{}, "  hi  "}},
       "Social send chat failed: Not connected"},
      {"accept invite",
       [] { return UiAction(act::SocialAcceptInvite{7}); },
       {out::AcceptPartyInvite{7}},
       "Social accept invite failed: Not connected"},
      {"decline invite",
       [] { return UiAction(act::SocialDeclineInvite{7}); },
       {out::DeclinePartyInvite{7}},
       "Social decline invite failed: Not connected"},
      {"cancel invite",
       [] { return UiAction(act::SocialCancelInvite{7}); },
       {out::CancelOutgoingInvite{7}},
       "Social cancel outgoing invite failed: Not connected"},
      {"invite",
       [] { return UiAction(act::SocialInvitePlayer{8}); },
       {out::InvitePlayer{8}},
       "Social invite player failed: Not connected"},
      {"kick",
       [] { return UiAction(act::SocialKickMember{8}); },
       {out::KickMember{8}},
       "Social kick member failed: Not connected"},
      {"promote",
       [] { return UiAction(act::SocialPromoteMember{8}); },
       {out::PromoteMember{8}},
       "Social promote member failed: Not connected"},
      {"leave",
       [] { return UiAction(act::SocialLeaveParty{}); },
       {out::LeaveParty{}},
       "Social leave party failed: Not connected"},
      {"disband",
       [] { return UiAction(act::SocialDisbandParty{}); },
       {out::DisbandParty{}},
       "Social disband party failed: Not connected"},
      {"friend request",
       [] { return UiAction(act::SocialSendFriendRequest{"bo"}); },
       {out::SendFriendRequest{"bo"}},
       "Social send friend request failed: Not connected"},
      {"accept friend",
       [] { return UiAction(act::SocialAcceptFriendRequest{3}); },
       {out::AcceptFriendRequest{3}},
       "Social accept friend request failed: Not connected"},
      {"decline friend",
       [] { return UiAction(act::SocialDeclineFriendRequest{3}); },
       {out::DeclineFriendRequest{3}},
       "Social decline friend request failed: Not connected"},
      {"remove friend",
       [] { return UiAction(act::SocialRemoveFriend{4}); },
       {out::RemoveFriend{4}},
       "Social remove friend failed: Not connected"},
      {"search",
       [] { return UiAction(act::SocialSearchPlayers{"ca"}); },
       {out::SearchPlayers{"ca"}},
       "Social search players failed: Not connected"},
      {"clear search", [] { return UiAction(act::SocialClearSearch{}); }, {}, ""},
      {"hideout invite",
       [] { return UiAction(act::SocialInviteToHideout{8}); },
       {out::InviteToHideout{8}},
       "Social invite to hideout failed: Not connected"},
      {"online list",
       [] { return UiAction(act::SocialListOnlinePlayers{}); },
       {out::ListOnlinePlayers{}},
       "Social list online players failed: Not connected"},
  };
  for (const Row& row : rows) {
    Harness connected;
    connected.sign_in();
    EXPECT_TRUE(std::holds_alternative<ui::ui_outcome::Continue>(connected.act(row.action()))) << row.name;
    // Compares the full list, so an extra message fails as well as a missing one. This works
    // because sign_in emptied the list.
    EXPECT_EQ(connected.link->sent, row.sent) << row.name;

    // Still connecting: one WARN line with the operation's text.
    Harness connecting;
    // Nobody completes the connection here, so the session exists but its link is not up when the
    // action comes.
    connecting.state.social_url = std::string(kSocialUrl);
    (void)connecting.act(act::SignedIn{"tok-1", "me", std::string(game::test::kRouterUrl)});
    std::vector<std::string> warnings;
    {
      // Opened after the sign-in, which keeps log lines from the sign-in out of the count.
      log::ScopedCapture capture;
      (void)connecting.act(row.action());
      for (const auto& event : capture.sink().events()) {
        if (event.level == log::Level::Warn) warnings.push_back(event.message);
      }
    }
    EXPECT_EQ(warnings,
              row.failure.empty() ? std::vector<std::string>{} : std::vector<std::string>{row.failure})
        << row.name;

    // No social session: handled, and nothing at all happens.
    Harness none;
    log::ScopedCapture quiet;
    ui::UiAction action = row.action();
    // Called directly because its return value matters: the action counts as handled even with no
    // session to pass it to.
    EXPECT_TRUE(run_social_action(none.state, action)) << row.name;
    // Stricter than the check above, as a log line of whatever level would fail here.
    EXPECT_TRUE(quiet.sink().events().empty()) << row.name;
  }
}

// A request leaves the local list when its answer has been sent, not when the player presses the
// button. Otherwise an answer given offline would be lost and the request gone from view.
TEST(SocialActions, AFriendRequestAnsweredWhileOfflineStaysListed) {
  Harness loop;
  loop.sign_in();
  loop.link->inbound.push_back(friend_request(3, "bo"));
  loop.link->inbound.push_back(friend_request(5, "cy"));
  // One poll takes both queued requests in.
  loop.state.social->poll(loop.platform, 0.0f);
  ASSERT_EQ(loop.state.social->snapshot().friend_requests.size(), 2u);

  (void)loop.act(act::SocialAcceptFriendRequest{3});
  EXPECT_EQ(loop.state.social->snapshot().friend_requests.size(), 1u);  // sent: gone from the list

  // Ending the link is not enough by itself; the poll that follows lets the session notice before
  // the player answers.
  loop.link->end(std::nullopt);
  loop.state.social->poll(loop.platform, 0.0f);
  (void)loop.act(act::SocialDeclineFriendRequest{5});
  ASSERT_EQ(loop.state.social->snapshot().friend_requests.size(), 1u);  // not sent: still listed
  // The one left must be request 5, since the answer to 3 went out while the link was still up.
  EXPECT_EQ(loop.state.social->snapshot().friend_requests[0].request_id, 5u);
}

}  // namespace
}  // namespace ferrow::game::sign_in_actions_test
