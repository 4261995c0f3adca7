/*
 * Checks the per-frame social work of the game loop: turning social events into notices, following
 * a party leader into their hideout, reporting party deaths and telling the server where the
 * player is. A test queues messages on a fake social link and runs a step, which updates the
 * shared loop state and puts events on its bus. The tests then drain the bus and look at the game
 * commands and router requests that resulted. The follow logic is a separate call that reads the
 * state the social step has left, so the step has to run first.
 */
#include "ferrow/game/game_loop/social_step.hpp"
#include <utility>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/display_text.hpp"

#include "../game_loop_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game::social_step_test {
namespace {

using game::test::LoopHarness;
using ui::ScreenKind;
namespace ev = session::social_event;
namespace server = proto::social_server;
namespace leave = proto::party_leave_reason;

// The local player's id as the game session knows it. Parties built with this id as a member are
// the ones the player belongs to.
constexpr std::uint64_t kLocal = session::test::kPlayerId;
constexpr std::uint64_t kLeader = 900;
constexpr std::uint64_t kOther = 901;
// One frame in seconds. A run of 120 such frames is 1.92 seconds of game time.
constexpr float kFrame = 0.016f;

// The default status is Ready, which does not start a follow, so a test that wants the leader to
// be waiting has to pass InHideout itself.
proto::PartyMember member(std::uint64_t id, std::string name,
                          proto::PresenceStatus status = proto::PresenceStatus::Ready) {
  return proto::PartyMember{id, std::move(name), status};
}

// The party id is 1 each time. A test that moves the player to another party has to overwrite it,
// as the move from Rook's to Vex's does with 2 and 3.
proto::PartyState party(std::uint64_t leader, std::vector<proto::PartyMember> members) {
  proto::PartyState p;
  p.party_id = 1;
  p.leader_id = leader;
  p.members = std::move(members);
  p.max_size = 4;
  return p;
}

// A connected social session on the fake link, the party the social server
// says the player is in, and a hideout snapshot of the local player.
struct SocialHarness : LoopHarness {
  // Starts the social session directly instead of signing in, so no access token is set. Tests
  // that expect a join request must add one, because the follow refuses to start without it.
  SocialHarness() {
    state.display_name = "me";
    state.social.emplace("wss://social.test/ws", "tok");
    state.social->connect(platform);
    link = platform.succeed();
    // Lets the session take up the link; the drain after it throws away events from connecting, so
    // a test begins with an empty bus.
    step();
    (void)state.event_bus->drain();
  }

  void step() { social_step(state, platform, session, kFrame); }
  // Queues a message and runs a frame at once. To have several messages handled in the same frame,
  // push them on the link and step once.
  void deliver(proto::SocialServerMessage message) {
    link->inbound.push_back(std::move(message));
    step();
  }
  // Connects the game session and gives it a world snapshot. The flag in that snapshot is what
  // separates being in a match from being in the hideout.
  void in_hideout(bool in_match = false) {
    (void)connect();
    proto::WorldSnapshot s = session::test::snapshot(session::test::kInstanceA, 1);
    s.in_match = in_match;
    slot.apply_snapshot(session::test::kInstanceA, std::move(s));
  }
  // Empties the bus, so each call returns what has happened since the last one. Toasts become
  // "title | body | kind" with "-" for no body; other events give their name. The order is kept,
  // since several tests are about order.
  std::vector<std::string> drained() {
    std::vector<std::string> seen;
    for (const session::ClientEvent& event : state.event_bus->drain()) {
      if (const auto* toast = std::get_if<session::ToastEvent>(&event)) {
        // A toast event that is not a Show makes this throw, which fails the test instead of
        // hiding the event.
        const proto::Notification& n = std::get<session::toast_event::Show>(*toast).notification;
        seen.push_back(n.title + " | " + n.body.value_or("-") + " | " + std::to_string(n.kind.value()));
      } else {
        seen.emplace_back(session::client_event_name(event));
      }
    }
    return seen;
  }

  std::shared_ptr<session::test::FakeSocialLink> link;
};

// Calls the notice function on its own, without a session, so each row depends on nothing but the
// event and the player's name.
TEST(SocialNotices, EachEventGivesItsNotice) {
  struct Case {
    session::SocialEvent event;
    std::string expected;  // "text | second text | kind", or "" for none
  };
  // Longer than a display name may be. The expected text is built with the same bounding function,
  // so the limit itself is not repeated here.
  const std::string long_name(300, 'n');
  // In a party update, the flag says whether the player has just joined and the list names those
  // left behind. A leader who is not among the members reads as "unknown". A player who leads the
  // new party gets no "Joined" line, so with people left behind the leaving moves up to the title
  // and the kind is 15 instead of 14.
  const std::vector<Case> cases = {
      {ev::PartyInviteReceived{1, 2, "ana"}, "Party invite from ana | Press [O] to accept/decline | 24"},
      {ev::FriendRequestReceived{1, 2, "bo"}, "Friend request from bo | Press [O] to view | 23"},
      {ev::PartyUpdated{party(kLeader, {member(kLeader, "lea"), member(kLocal, "me")}), true, {}},
       "Joined lea's party | - | 14"},
      {ev::PartyUpdated{party(kLeader, {member(kLocal, "me")}), true, {}}, "Joined unknown's party | - | 14"},
      {ev::PartyUpdated{party(kLeader, {member(kLeader, "lea")}), false, {}}, ""},
      {ev::PartyUpdated{party(kLocal, {member(kLocal, "me"), member(kOther, "cy")}), true, {}}, ""},
      // A move from a party with others in it names both parties.
      {ev::PartyUpdated{party(kLeader, {member(kLeader, "lea"), member(kLocal, "me")}), true, {"cy", "dee"}},
       "Joined lea's party | You left the party with cy and dee | 14"},
      {ev::PartyUpdated{party(kLocal, {member(kLocal, "me"), member(kOther, "cy")}), true, {"lea"}},
       "You left the party with lea | - | 15"},
      {ev::PartyDisbanded{leave::Kicked{"lea"}}, "You were removed from the party | Kicked by lea | 16"},
      {ev::PartyDisbanded{leave::Disbanded{}}, "Party disbanded | - | 17"},
      {ev::PartyDisbanded{leave::LeaderLeft{}}, "Party dissolved | The leader left the party | 17"},
      {ev::PartyDisbanded{leave::Left{}}, "You left the party | - | 15"},
      {ev::PartyLeaderChanged{kLocal, "me"}, "You are now the party leader | - | 14"},
      {ev::PartyLeaderChanged{kOther, "cy"}, "cy is now the leader | - | 14"},
      {ev::PartyLeaderDisconnected{kLeader, 30}, "Leader disconnected | 30s grace period | 15"},
      {ev::PartyLeaderReconnected{kLeader}, "Leader reconnected | - | 14"},
      {ev::FriendRequestSent{"dee"}, "Friend request sent to dee | - | 18"},
      {ev::FriendRequestAccepted{1, "dee"}, "dee accepted your friend request | - | 19"},
      {ev::FriendRequestDeclined{1, "dee"}, "dee declined your friend request | - | 22"},
      {ev::FriendRemoved{1, "dee"}, "dee removed you as a friend | - | 21"},
      {ev::FriendOnline{"dee"}, "dee is now online | - | 12"},
      {ev::FriendOffline{"dee"}, "dee went offline | - | 13"},
      {ev::PartyMemberJoined{"eve"}, "eve joined the party | - | 29"},
      {ev::PartyMemberLeft{"eve"}, "eve left the party | - | 30"},
      {ev::PartyInviteSent{3, "fay"}, "Invite sent to fay | - | 24"},
      {ev::PartyInviteAccepted{3, "fay"}, "fay accepted your invite | - | 29"},
      {ev::PartyInviteDeclined{3, "fay"}, "fay declined your invite | - | 22"},
      {ev::OutgoingInviteRemoved{3}, ""},
      {ev::ServerError{"E1", "rate limited"}, "Social Error | rate limited | 9"},
      {ev::FriendOnline{"a\nb"}, "a b is now online | - | 12"},
      {ev::FriendOnline{long_name}, session::bounded_display_text(long_name) + " is now online | - | 12"},
  };
  // The function is given this name and no player id, so a leader change to "me" is worded as "You
  // are now the party leader" while one to "cy" names cy.
  const std::optional<std::string> own_name = "me";
  for (const Case& c : cases) {
    const std::optional<session::toast_event::Show> toast = social_notice(c.event, own_name);
    // Stays empty when there is no notice, which matches the empty expectation of the silent
    // events.
    std::string seen;
    if (toast) {
      const proto::Notification& n = toast->notification;
      // Social notices leave the position open.
      EXPECT_FALSE(toast->position.has_value());
      seen = n.title + " | " + n.body.value_or("-") + " | " + std::to_string(n.kind.value());
    }
    EXPECT_EQ(seen, c.expected);
  }
}

// Follows one player through joining, an unchanged update, a move to another party, becoming
// leader and being removed. Screens react to the events in sequence, so whole lists are compared.
TEST(SocialNotices, PartyChangesComeInTheOrderTheScreensNeed) {
  SocialHarness h;
  h.deliver(server::PartyUpdate{party(kLeader, {member(kLeader, "lea"), member(kLocal, "me")})});
  // On joining, the notice comes before the state change.
  EXPECT_EQ(h.drained(), (std::vector<std::string>{"Joined lea's party | - | 14", "PartyStateUpdated"}));
  EXPECT_TRUE(h.state.party_present);
  ASSERT_TRUE(h.state.social_snapshot.has_value());
  EXPECT_TRUE(h.state.social_snapshot->party.has_value());

  // Already in a party: the change only.
  h.deliver(server::PartyUpdate{party(kLeader, {member(kLeader, "lea"), member(kLocal, "me")})});
  EXPECT_EQ(h.drained(), (std::vector<std::string>{"PartyStateUpdated"}));

  // Leading a party with Rook, the player accepts Vex's invite: the notice
  // tells of the party joined and of the one left, not of members coming and
  // going.
  proto::PartyState own = party(kLocal, {member(kLocal, "me"), member(kOther, "Rook")});
  own.party_id = 2;
  // The player's own party with Rook is just the setting for the move that follows, so its events
  // are thrown away.
  h.deliver(server::PartyUpdate{own});
  (void)h.drained();
  proto::PartyState vex = party(kLeader, {member(kLeader, "Vex"), member(kLocal, "me")});
  vex.party_id = 3;
  h.deliver(server::PartyUpdate{vex});
  EXPECT_EQ(h.drained(), (std::vector<std::string>{"Joined Vex's party | You left the party with Rook | 14",
                                                   "PartyStateUpdated"}));

  // Following the leader, then made leader oneself: the follow ends first.
  (void)h.connect();
  h.state.hideout_follow_pending = true;
  h.deliver(server::PartyLeaderChanged{kLocal, "me"});
  EXPECT_FALSE(h.state.hideout_follow_pending);
  // Ending the follow also tells the game server, once. The count goes up to two below, when the
  // party ends during another follow.
  EXPECT_EQ(h.transport->commands().size(), 1u);
  EXPECT_TRUE(std::holds_alternative<proto::client_msg::PartyChanged>(h.transport->commands().front()));
  // A change of leader gives a notice and no PartyStateUpdated event.
  EXPECT_EQ(h.drained(), (std::vector<std::string>{"You are now the party leader | - | 14"}));

  // The follow was ended by the leader change, so it is set again to give the party's end
  // something to stop.
  h.state.hideout_follow_pending = true;
  h.deliver(server::PartyDisbanded{leave::Kicked{"lea"}});
  // The order is the reverse of joining: the state change comes first and the notice after it.
  EXPECT_EQ(h.drained(), (std::vector<std::string>{"PartyStateUpdated",
                                                   "You were removed from the party | Kicked by lea | 16"}));
  EXPECT_EQ(h.transport->commands().size(), 2u);
  EXPECT_FALSE(h.state.party_present);
}

// Chat and player lists reach the screens as info events and not as toasts.
TEST(SocialNotices, ChatAndTheOnlineListBecomeInfoEvents) {
  SocialHarness h;
  server::MessageReceived chat;
  chat.from_id = 5;
  chat.from_name = "gus";
  chat.target = proto::chat_target::Global{};
  chat.content = "hi";
  // Both messages are queued before a single step, which shows that one frame handles more than
  // one message and keeps their order.
  h.link->inbound.push_back(chat);
  h.link->inbound.push_back(server::OnlinePlayerList{{proto::OnlinePlayerInfo{}}});
  h.step();
  const std::vector<session::ClientEvent> events = h.state.event_bus->drain();
  ASSERT_EQ(events.size(), 2u);
  const auto* received = std::get_if<session::InfoEvent>(&events[0]);
  // Stops the test here, because the following lines read through the pointer.
  ASSERT_NE(received, nullptr);
  const auto* social_chat = std::get_if<session::info_event::SocialChatReceived>(received);
  ASSERT_NE(social_chat, nullptr);
  EXPECT_EQ(social_chat->chat.content, "hi");
  const auto* list = std::get_if<session::InfoEvent>(&events[1]);
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(std::holds_alternative<session::info_event::OnlinePlayerListReceived>(*list));
}

// The first row meets the conditions for a follow, and the others each take something away: a
// leader who waits, a second member, the player's membership, or a player who is free to go.
TEST(HideoutFollow, StartsOnlyWhenTheLeaderWaitsInAnotherHideout) {
  struct Case {
    std::string name;
    proto::PartyState party;
    bool in_match = false;
    bool pending = false;
    bool follows;
  };
  const auto leader_home = member(kLeader, "lea", proto::PresenceStatus::InHideout);
  const std::vector<Case> cases = {
      {"leader in the hideout", party(kLeader, {leader_home, member(kLocal, "me")}), false, false, true},
      {"a party of one", party(kLeader, {leader_home}), false, false, false},
      {"leader in a match",
       party(kLeader, {member(kLeader, "lea", proto::PresenceStatus::InMatch), member(kLocal, "me")}), false,
       false, false},
      {"the player is the leader",
       party(kLocal, {member(kLocal, "me", proto::PresenceStatus::InHideout), member(kOther, "cy")}), false,
       false, false},
      {"the player is in a match", party(kLeader, {leader_home, member(kLocal, "me")}), true, false, false},
      {"a follow is pending", party(kLeader, {leader_home, member(kLocal, "me")}), false, true, false},
      // A party the social server names that the player is not in (it may
      // have ended, or never have been theirs) is not followed.
      {"the player is not in the party", party(kLeader, {leader_home, member(kOther, "cy")}), false, false,
       false},
  };
  for (const Case& c : cases) {
    SocialHarness h;
    h.in_hideout(c.in_match);
    h.deliver(server::PartyUpdate{c.party});
    h.state.access_token = "tok";
    // Set after the party update, so nothing runs between this line and the follow step that could
    // change it.
    h.state.hideout_follow_pending = c.pending;
    hideout_follow_step(h.state, h.session, h.platform, h.factory);
    // The loading gate is the visible sign of a follow. In the row with a follow already pending
    // neither a second gate nor a second request may appear.
    EXPECT_EQ(h.factory.requests_of<ui::screen_request::LoadingGate>().size(), c.follows ? 1u : 0u) << c.name;
    if (!c.follows) {
      EXPECT_TRUE(h.platform.requests.empty()) << c.name;
      continue;
    }
    EXPECT_TRUE(h.state.hideout_follow_pending);
    ASSERT_EQ(h.platform.requests.size(), 1u);
    EXPECT_EQ(h.platform.requests[0].url, "https://router.test/join-hideout");
    // The request names the leader, here id 900, and not the party or the player.
    EXPECT_EQ(h.platform.requests[0].body, (session::JsonValue{{"leader_id", kLeader}}));
    EXPECT_EQ(h.stack_kinds(), (std::vector<ScreenKind>{ScreenKind::LoadingGate}));
  }
}

// "Leave Hideout" sends the player home and home they stay: the press is one
// request, and the tick does not follow the same leader straight back until
// the player asks to join again or the party ends.
TEST(HideoutFollow, LeavingTheLeadersHideoutIsOneRequestAndTheTickDoesNotFollowBack) {
  // What happens after the player has left, and whether it lifts the block on following the same
  // leader.
  struct Case {
    std::string name;
    std::optional<proto::SocialServerMessage> then;  // what the social server says next
    bool join_pressed;                               // the player presses "Join"
    bool follows;
  };
  const auto leader_home = member(kLeader, "lea", proto::PresenceStatus::InHideout);
  // The block belongs to the leader who was left. It falls when the player presses Join, when
  // someone else takes over the lead, or when the party ends, even if the same leader then forms
  // it again.
  const std::vector<Case> cases = {
      {"nothing changes", std::nullopt, false, false},
      {"the player presses Join", std::nullopt, true, true},
      {"a new leader waits in his hideout",
       server::PartyUpdate{party(kOther, {member(kOther, "cy", proto::PresenceStatus::InHideout), leader_home,
                                          member(kLocal, "me")})},
       false, true},
      {"the party ends, the leader invites again", server::PartyDisbanded{leave::Left{}}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocialHarness h;
    h.in_hideout();
    h.state.access_token = "tok";
    h.deliver(server::PartyUpdate{party(kLeader, {leader_home, member(kLocal, "me")})});
    // Stands in for a follow that brought the player here. Since it is set by hand, no join
    // request was made for it, and the request list is still empty when the player leaves.
    h.state.hideout_follow_pending = true;
    (void)h.act(ui::ui_action::LeaveLeaderHideout{});
    ASSERT_EQ(h.transport->commands().size(), 1u);
    EXPECT_TRUE(std::holds_alternative<proto::client_msg::PartyChanged>(h.transport->commands().front()));
    // Several frames with the leader still waiting in the hideout: a tick that forgot the leaving
    // would send a join request here.
    for (int frame = 0; frame < 3; ++frame) {
      h.step();
      hideout_follow_step(h.state, h.session, h.platform, h.factory);
    }
    EXPECT_TRUE(h.platform.requests.empty());
    if (c.then) {
      h.deliver(*c.then);
      // After the party's end it is formed again with the same leader and members, so the end in
      // between is the one difference from the first row.
      if (std::holds_alternative<server::PartyDisbanded>(*c.then)) {
        h.deliver(server::PartyUpdate{party(kLeader, {leader_home, member(kLocal, "me")})});
      }
    }
    if (c.join_pressed) (void)h.act(ui::ui_action::JoinLeaderHideout{});
    for (int frame = 0; frame < 3; ++frame) {
      h.step();
      hideout_follow_step(h.state, h.session, h.platform, h.factory);
    }
    // One request over three frames: the first frame or the press starts the follow, and the
    // pending flag keeps the later frames from repeating it.
    EXPECT_EQ(h.platform.requests.size(), c.follows ? 1u : 0u);
    EXPECT_EQ(h.state.hideout_follow_pending, c.follows);
    // Still just the command from leaving. A new leader or the party's end sends no more, because
    // no follow was pending at that point.
    EXPECT_EQ(h.transport->commands().size(), 1u);
  }
}

// The follow step runs on each frame, so without a memory of the failed try the same line would be
// written 120 times.
TEST(HideoutFollow, AFollowThatCannotStartLogsOnceForManyFrames) {
  log::ScopedCapture capture;
  SocialHarness h;
  h.in_hideout();
  // The harness sets no access token either, and the log line covers both missing values.
  h.state.router_url.reset();
  h.deliver(server::PartyUpdate{
      party(kLeader, {member(kLeader, "lea", proto::PresenceStatus::InHideout), member(kLocal, "me")})});
  for (int frame = 0; frame < 120; ++frame) {
    h.step();
    hideout_follow_step(h.state, h.session, h.platform, h.factory);
  }
  EXPECT_EQ(
      capture.sink().find(kGameLoopTarget, "JoinLeaderHideout: missing router_url or access_token").size(),
      1u);
  EXPECT_TRUE(h.platform.requests.empty());
  // A failed start must not leave the flag on, or the loop would believe that a join is under way.
  EXPECT_FALSE(h.state.hideout_follow_pending);
}

// Feeds health values to the notice function one snapshot at a time. It compares each with the
// last health it stored for that member.
TEST(PartyHealth, AMemberKilledIsNoticedOncePerDeath) {
  SocialHarness h;
  // Membership comes from this update; without it the leader would be a stranger too and no notice
  // would appear.
  h.deliver(server::PartyUpdate{party(kLeader, {member(kLeader, "lea"), member(kLocal, "me")})});
  (void)h.state.event_bus->drain();
  std::vector<std::string> notices;
  // A notice is due when the health drops to 0 from above. Going 35, 0 gives the first, 0 to 0
  // gives none, 50 makes the member alive again, and the last 0 gives the second.
  for (const std::int32_t health : {35, 0, 0, 50, 0}) {
    proto::WorldSnapshot s = session::test::snapshot(session::test::kInstanceA, 1);
    proto::PlayerSnapshot leader;
    leader.player_id = kLeader;
    leader.display_name = "lea";
    leader.health = health;
    proto::PlayerSnapshot stranger;  // not in the party
    stranger.player_id = 5;
    stranger.health = health;
    s.players = proto::make_shared_value(std::vector<proto::PlayerSnapshot>{leader, stranger});
    party_health_notices(h.state, s);
    for (std::string& notice : h.drained()) notices.push_back(std::move(notice));
    // The stranger dies in the same snapshots, yet just the party member's health is stored.
    EXPECT_EQ(h.state.party_health.size(), 1u);
  }
  // 35 -> 0 -> 0 -> 50 -> 0: two deaths.
  EXPECT_EQ(notices, (std::vector<std::string>(2, "lea has been killed | - | 4")));

  proto::WorldSnapshot s = session::test::snapshot(session::test::kInstanceA, 1);
  proto::PlayerSnapshot dead_on_arrival;
  dead_on_arrival.player_id = kLeader;
  dead_on_arrival.health = 0;
  s.players = proto::make_shared_value(std::vector<proto::PlayerSnapshot>{dead_on_arrival});
  // Forgets the leader's health, so the 0 in this snapshot is the first value seen. With nothing
  // above 0 before it, it is not a death the player witnessed.
  h.state.party_health.clear();
  party_health_notices(h.state, s);
  EXPECT_TRUE(h.drained().empty());  // first known health already 0

  h.deliver(server::PartyDisbanded{leave::Left{}});
  // The same snapshot again, still holding the former leader. With the party over, that health
  // must not be stored.
  party_health_notices(h.state, s);
  EXPECT_TRUE(h.state.party_health.empty());
}


// The presence a player's place gives: kept while the social link is still
// connecting or down, told once the link is up, and told again after every
// reconnect (a new link starts with no presence on the server's side).
TEST(SocialPresence, ReachesTheServerOnceTheLinkIsUp) {
  // Uses the plain harness, because the other one connects in its constructor and this test needs
  // the time before the link is up.
  LoopHarness h;
  // The session reads this clock for its reconnect timing, so the test can pass minutes without
  // waiting for them.
  session::test::FakeWallClock clock;
  h.state.social.emplace(std::string(session::test::kSocialUrl), std::string(session::test::kToken),
                         clock.reader());
  h.state.social->connect(h.platform);
  const auto step = [&](float dt) { social_step(h.state, h.platform, h.session, dt); };
  const auto status = [](proto::OnlineStatus s) {
    return proto::SocialClientMessage{proto::social_client::StatusUpdate{s, std::nullopt}};
  };
  using Sent = std::vector<proto::SocialClientMessage>;

  log::ScopedCapture capture;
  send_presence(h.state, proto::OnlineStatus::InHideout);  // the hideout is joined before the link is up
  // Telling the presence without a link logs one event. The frame after it adds no message, since
  // there is still nothing to send on.
  EXPECT_EQ(capture.sink().events().size(), 1u);
  step(kFrame);
  const std::shared_ptr<session::test::FakeSocialLink> first = h.platform.succeed();
  step(kFrame);
  step(kFrame);
  // Two frames have run since the link came up, and the presence was sent in one of them: it is
  // told once per link and not once per frame.
  EXPECT_EQ(first->sent, Sent{status(proto::OnlineStatus::InHideout)});

  send_presence(h.state, proto::OnlineStatus::InMatch);
  // With the link up the new presence goes out at once, with no step in between.
  EXPECT_EQ(first->sent.size(), 2u);
  first->end(std::nullopt);
  // The count of connection attempts so far; the loop below ends as soon as it grows.
  const std::size_t connects = h.platform.completers.size();
  // Moves the wall clock and the frame time on together, one second at a time, until the session
  // tries again. The limit of 120 seconds ends the loop if it does not.
  for (int second = 0; second < 120 && h.platform.completers.size() == connects; ++second) {
    clock.now += std::chrono::seconds(1);
    step(1.0f);
  }
  ASSERT_EQ(h.platform.completers.size(), connects + 1);
  const std::shared_ptr<session::test::FakeSocialLink> second = h.platform.succeed();
  step(kFrame);
  // The new link gets the latest presence alone. The earlier InHideout is out of date and must not
  // be replayed.
  EXPECT_EQ(second->sent, Sent{status(proto::OnlineStatus::InMatch)});
}

// The counterpart of the test above: a link is ready, but no presence has been given yet, so the
// server is sent no made-up default.
TEST(SocialPresence, ALinkThatComesUpBeforeThePlayerIsAnywhereTellsNothing) {
  SocialHarness h;  // connected in its constructor, no place yet
  h.step();
  EXPECT_TRUE(h.link->sent.empty());
  EXPECT_FALSE(h.state.presence.has_value());
}

}  // namespace
}  // namespace ferrow::game::social_step_test
