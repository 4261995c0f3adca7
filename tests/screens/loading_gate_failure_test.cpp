// The loading gate's failure panel: what Enter, H and Escape do on it, the
// retry that asks the router again, the way home while signed in, and the
// question a guest is asked before going back to sign-in.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/screens/loading_gate_screen.hpp"
#include "ferrow/session/connect_error.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "loading_gate_fixture.hpp"
#include "match_flow_fixtures.hpp"

namespace ferrow::test {
namespace {

using namespace loading_gate;  // NOLINT(google-build-using-namespace)

TEST(LoadingGate, EscapeAndEnterByPhase) {
  struct Row {
    const char* name;
    bool fail_first;  // a non-retryable failure (an expired token)
    gfx::Key key;
    std::vector<int> tags;
  };
  const std::vector<Row> rows = {
      {"escape while loading opens the menu", false, gfx::Key::Escape, {14}},
      {"escape on the panel returns to sign-in", true, gfx::Key::Escape, {21}},
      {"enter on a final failure does nothing", true, gfx::Key::Return, {}},
      {"space on a final failure does nothing", true, gfx::Key::Space, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    if (row.fail_first)
      g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: expired")));
    g.run_for(0.2f);
    g.actions.clear();
    g.frame(FrameInput::press({row.key}));
    EXPECT_EQ(tags_of(g.actions), row.tags);
    EXPECT_EQ(g.phase(), row.fail_first ? LoadingPhaseKind::Failed : LoadingPhaseKind::Connecting);
  }
}

// Enter, which the panel names, retries; Space, which it does not, does nothing.
TEST(LoadingGate, EnterOnARetryableDirectFailureConnectsAgainFromScratch) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
  for (int i = 0; i < 5; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));
  const std::uint64_t id = g.gate->transition_id();
  g.frame(FrameInput::press({gfx::Key::Space}));
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  g.frame(FrameInput::press({gfx::Key::Return}), 1.0f);
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Connecting);
  EXPECT_EQ(g.gate->transition_id(), id);
  g.frame();
  ASSERT_EQ(g.platform.instance_connects.size(), 6U);
  EXPECT_EQ(g.platform.instance_connects.back().token, "t0");
  EXPECT_EQ(g.field_values("connection attempt", "reason").back(), "initial");
}

// A link lost in play reopens the gate on its failure panel: the player reads
// what happened, and Enter connects to the same server with the same token;
// without a known server Enter goes back to sign-in.
TEST(LoadingGate, ALostLinkOpensOnARetryablePanelThatConnectsAgain) {
  Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0", lost_link()});
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_TRUE(g.gate->phase().failure.retryable);
  EXPECT_EQ(g.gate->phase().failure.label, "connection_lost");
  EXPECT_TRUE(has_text(g.harness.draw(), "The connection to the game server was lost."));
  EXPECT_TRUE(has_text(g.harness.draw(), "Press ENTER to retry"));
  g.run_for(60.0f);  // the panel waits for the player
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_TRUE(g.platform.instance_connects.empty());

  const auto transport = std::make_shared<NullTransport>();
  g.platform.instance_results.emplace_back(session::TransportPtr(transport));
  g.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Connecting);
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects.back().address, "127.0.0.1:7000");
  EXPECT_EQ(g.platform.instance_connects.back().token, "t0");
  ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
  const auto* adopt = g.actions.back().get_if<act::AdoptConnection>();
  EXPECT_EQ(adopt->transport, transport);
  EXPECT_EQ(adopt->address, "127.0.0.1:7000");  // kept for the next loss
  EXPECT_EQ(adopt->token, "t0");
}

TEST(LoadingGate, ALostLinkWithoutAKnownServerRetriesBySigningInAgain) {
  Gate g(ui::gate_request::Direct{"", "", lost_link()});
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  g.frame(FrameInput::press({gfx::Key::Return}));
  EXPECT_EQ(g.count<act::CancelLoadingGate>(), 1);
  EXPECT_TRUE(g.platform.instance_connects.empty());
}

// A failed join of the party leader's hideout tells the game loop once, and
// Enter takes the player back into their own hideout with their sign-in;
// without a sign-in the gate is cancelled, and a router that refused the
// sign-in itself leaves only Escape.
TEST(LoadingGate, AFailedPartyJoinReportsOnceAndEnterLeadsBackToTheOwnHideout) {
  enum class Then : std::uint8_t { Home, Cancel, Nothing };
  struct Row {
    const char* name;
    const char* error;  // the join-hideout request's failure
    bool signed_in;
    Then then;
  };
  const std::vector<Row> rows = {
      {"a router error", "HTTP 404: no such path", true, Then::Home},
      {"a lost request", "connection reset by peer", true, Then::Home},
      // The leader's party is not the player's (or no longer is): that join
      // is refused, not the sign-in.
      {"the join refused", "HTTP 403: not in that player's party", true, Then::Home},
      {"no sign-in", "HTTP 404: no such path", false, Then::Cancel},
      {"the sign-in refused", "HTTP 401: unauthorized", true, Then::Nothing},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::PendingHideout{session::PendingJson::finished(fail(std::string(row.error)))});
    if (row.signed_in) {
      g.harness.access_token = "tok";
      g.harness.router_url = std::string(kRouter);
      g.harness.display_name = "Ada";
      g.harness.is_guest = true;
    }
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    EXPECT_EQ(g.gate->phase().failure.message, row.error);  // the router's reason
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
    g.run_for(1.0f);
    EXPECT_EQ(g.count<act::JoinFailed>(), 1);
    const auto drawn = g.harness.draw();
    EXPECT_EQ(has_text(drawn, "Press ENTER to return to your hideout"), row.then != Then::Nothing);
    EXPECT_FALSE(has_text(drawn, "Press ENTER to retry"));
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    if (row.then == Then::Nothing) {
      EXPECT_TRUE(g.actions.empty());
      continue;
    }
    if (row.then == Then::Cancel) {
      EXPECT_EQ(tags_of(g.actions), (std::vector<int>{20}));
      continue;
    }
    ASSERT_EQ(g.actions.size(), 1U);
    const auto* home = g.actions[0].get_if<act::StartInShip>();
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->access_token, "tok");
    EXPECT_EQ(home->router_url, kRouter);
    EXPECT_EQ(home->display_name, "Ada");
    EXPECT_TRUE(home->is_guest);
  }
}

// A gate's failure for a signed-in player offers the way home to their own
// hideout, with the key the panel names: Enter where it retries nothing, H
// beside Enter's retry. Without a sign-in, or when the router refused it,
// there is no way home to offer.
TEST(LoadingGate, AFailedGateOffersTheWayHomeWhileSignedIn) {
  enum class Failure : std::uint8_t { Retryable, Final, SignInRefused };
  enum class Enter : std::uint8_t { Retries, GoesHome, Nothing };
  struct Row {
    const char* name;
    Failure failure;
    bool signed_in;
    std::vector<std::string> key_lines;  // top to bottom
    Enter enter;
    bool h_goes_home;
  };
  const std::string retry = "Press ENTER to retry";
  const std::string home = "Press ENTER to return to your hideout";
  const std::string h_home = "Press H to return to your hideout";
  const std::string escape = "Press ESC to return to main menu";
  const std::vector<Row> rows = {
      {"a retryable failure", Failure::Retryable, true, {retry, h_home, escape}, Enter::Retries, true},
      {"a final failure", Failure::Final, true, {home, escape}, Enter::GoesHome, true},
      {"a retryable failure, signed out", Failure::Retryable, false, {retry, escape}, Enter::Retries, false},
      {"a final failure, signed out", Failure::Final, false, {escape}, Enter::Nothing, false},
      {"the sign-in refused", Failure::SignInRefused, true, {escape}, Enter::Nothing, false},
  };
  const std::vector<std::string> all_lines = {retry, home, h_home, escape};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Gate g = row.failure == Failure::SignInRefused ? Gate(after_login(true))
                                                   : Gate(ui::gate_request::Direct{"127.0.0.1:7000", "t0"});
    if (row.signed_in) {
      g.harness.access_token = "tok";
      g.harness.router_url = std::string(kRouter);
      g.harness.display_name = "Ada";
    }
    switch (row.failure) {
      case Failure::Retryable:
        for (int i = 0; i < 5; ++i) g.platform.instance_results.emplace_back(fail(std::string(kTimedOut)));
        break;
      case Failure::Final:
        g.platform.instance_results.emplace_back(fail(std::string("Connection rejected: ticket already used")));
        break;
      case Failure::SignInRefused:
        g.frame();
        g.platform.fail(0, "HTTP 401: Unauthorized");
        break;
    }
    ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 25.0f));

    // The panel names the keys, one line each, in order under the message.
    const gfx::RecordingCanvas& drawn = g.harness.draw();
    std::vector<std::string> shown;
    float above = find_text(drawn, "Connection Error")->baseline.y;
    for (const std::string& line : all_lines) {
      const auto found = find_text(drawn, line);
      if (!found) continue;
      shown.push_back(line);
      EXPECT_GT(found->baseline.y, above) << line;
      EXPECT_LT(found->baseline.y, ScreenHarness::kDefaultSize.y) << line;
      above = found->baseline.y;
    }
    EXPECT_EQ(shown, row.key_lines);

    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::H}));
    EXPECT_EQ(g.count<act::StartInShip>(), row.h_goes_home ? 1 : 0);
    ASSERT_EQ(g.actions.size(), row.h_goes_home ? 1U : 0U);
    if (row.h_goes_home) {
      const auto* going = g.actions[0].get_if<act::StartInShip>();
      ASSERT_NE(going, nullptr);
      EXPECT_EQ(going->access_token, "tok");
      EXPECT_EQ(going->router_url, kRouter);
      EXPECT_EQ(going->display_name, "Ada");
    }

    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(g.count<act::StartInShip>(), row.enter == Enter::GoesHome ? 1 : 0);
    EXPECT_EQ(g.phase(), row.enter == Enter::Retries ? LoadingPhaseKind::Connecting : LoadingPhaseKind::Failed);
    if (row.enter == Enter::Nothing) {
      EXPECT_TRUE(g.actions.empty());
    }
  }
}

// Going back to sign-in from a failed gate asks a guest first, as Log Out
// does (the account cannot be reached again), with SECURE ACCOUNT on Tab
// where the account service can secure it; Escape there keeps the panel. A
// named account goes at once.
TEST(LoadingGate, EscapeOnTheFailedPanelAsksAGuestFirstAsLogOutDoes) {
  struct Row {
    const char* name;
    bool guest;
    bool account_service;
  };
  for (const Row& row : {Row{"a guest", true, true}, Row{"a guest without the account service", true, false},
                         Row{"a named account", false, true}}) {
    SCOPED_TRACE(row.name);
    Gate g(ui::gate_request::Direct{"127.0.0.1:7000", "t0", lost_link()});
    g.harness.access_token = "tok";
    g.harness.router_url = std::string(kRouter);
    g.harness.display_name = "Guest-4821";
    g.harness.is_guest = row.guest;
    if (row.account_service) g.harness.auth_url = "https://auth.test";
    g.frame();
    ASSERT_EQ(g.phase(), LoadingPhaseKind::Failed);
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Escape}));
    if (!row.guest) {
      EXPECT_EQ(g.count<act::BackToSignIn>(), 1);
      continue;
    }
    EXPECT_TRUE(g.actions.empty());
    const gfx::RecordingCanvas& asked = g.harness.draw();
    EXPECT_TRUE(has_text(asked, "Log Out"));
    EXPECT_TRUE(has_text(asked, "LOG OUT"));
    EXPECT_TRUE(has_text(asked, "CANCEL"));
    EXPECT_EQ(has_text(asked, "SECURE ACCOUNT"), row.account_service);

    g.run_for(0.6f);  // not the rest of a burst of the key that asked
    g.frame(FrameInput::press({gfx::Key::Escape}));  // stays
    g.run_for(0.6f);
    EXPECT_TRUE(g.actions.empty());
    EXPECT_FALSE(has_text(g.harness.draw(), "LOG OUT"));
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);

    if (row.account_service) {
      g.frame(FrameInput::press({gfx::Key::Escape}));
      g.frame(FrameInput::press({gfx::Key::Tab}));
      EXPECT_EQ(g.count<act::OpenAccountUpgrade>(), 1);
      EXPECT_EQ(g.actions.size(), 1U);
      g.actions.clear();
    }
    // Enter answers the question alone: the panel's retry does not follow.
    g.frame(FrameInput::press({gfx::Key::Escape}));
    g.frame(FrameInput::press({gfx::Key::Return}));
    EXPECT_EQ(g.count<act::BackToSignIn>(), 1);
    EXPECT_EQ(g.actions.size(), 1U);
    EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  }
}

// After sign-in a lost link's retry asks the router for the player's hideout
// with the sign-in: the ticket the link was opened with is good once.
TEST(LoadingGate, ALostLinkAfterSignInRetriesByAskingTheRouter) {
  ui::gate_request::AfterLogin lost = after_login(false);
  lost.opening_failure = lost_link();
  Gate g(std::move(lost));
  EXPECT_EQ(g.phase(), LoadingPhaseKind::Failed);
  EXPECT_EQ(g.gate->phase().failure.label, "connection_lost");
  EXPECT_TRUE(g.gate->phase().failure.retryable);
  g.run_for(60.0f);  // the panel waits for the player
  EXPECT_TRUE(g.platform.requests.empty());

  g.frame(FrameInput::press({gfx::Key::Return}));
  g.frame();
  ASSERT_EQ(g.platform.requests.size(), 1U);  // no second intro check
  EXPECT_EQ(g.platform.requests[0].url, "https://router.test/instance");
  EXPECT_EQ(g.platform.requests[0].body.at("instance_type"), "hideout");
  g.platform.complete(0, ticket("t2"));
  g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
  ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::LoadingWorld; }, 5.0f));
  ASSERT_EQ(g.platform.instance_connects.size(), 1U);
  EXPECT_EQ(g.platform.instance_connects[0].token, "t2");
}

// A router's token is good for one connection: a retry after the connection
// used it asks the router again.
TEST(LoadingGate, RetryAfterARouterTicketAsksTheRouterAgain) {
  struct Row {
    const char* name;
    int origin;  // 0 after sign-in, 1 match, 2 join-hideout
  };
  for (const Row& row : {Row{"after sign-in", 0}, Row{"match", 1}, Row{"join-hideout", 2}}) {
    SCOPED_TRACE(row.name);
    ui::LoadingGateRequest request = after_login(false);
    if (row.origin == 1) request = match_request();
    if (row.origin == 2)
      request = ui::gate_request::PendingHideout{session::PendingJson::finished(ticket("t1"))};
    Gate g(std::move(request));
    g.frame();
    if (row.origin == 0) {
      g.platform.complete(0, {{"has_completed_intro", true}});
      g.frame();
    }
    if (row.origin != 2) g.platform.complete(g.platform.requests.size() - 1, ticket("t1"));
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    ASSERT_TRUE(g.run_until([&] { return g.phase() == LoadingPhaseKind::Failed; }, 40.0f));
    EXPECT_EQ(g.gate->phase().failure.label, "loading_world_timeout");
    EXPECT_EQ(g.platform.instance_connects.at(0).token, "t1");
    ASSERT_EQ(g.count<act::AdoptConnection>(), 1);
    for (const ui::UiAction& action : g.actions) {
      if (const auto* adopt = action.get_if<act::AdoptConnection>()) {
        EXPECT_TRUE(adopt->address.empty());  // a lost link must not use the spent token again
        EXPECT_TRUE(adopt->token.empty());
      }
    }
    const std::size_t requests = g.platform.requests.size();
    g.actions.clear();
    g.frame(FrameInput::press({gfx::Key::Return}));
    if (row.origin == 2) {
      EXPECT_EQ(tags_of(g.actions), (std::vector<int>{20}));
      continue;
    }
    g.frame();
    ASSERT_EQ(g.platform.requests.size(), requests + 1);
    EXPECT_EQ(g.platform.requests.back().url, "https://router.test/instance");
    EXPECT_EQ(g.platform.requests.back().body.at("instance_type"), row.origin == 1 ? "match" : "hideout");
    g.platform.complete(requests, ticket("t2"));
    g.platform.instance_results.emplace_back(session::TransportPtr(std::make_shared<NullTransport>()));
    g.run_for(0.2f);
    ASSERT_EQ(g.platform.instance_connects.size(), 2U);
    EXPECT_EQ(g.platform.instance_connects[1].token, "t2");
  }
}

// The reported time is the frame time since the first attempt, not back-off
// time plus a phase time that already holds the waits.
}  // namespace
}  // namespace ferrow::test
