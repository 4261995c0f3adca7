/*
 * Checks what each server message does to the session's lists and which events it raises. Messages
 * go in through deliver, which applies a batch in one poll; the results come out of snapshot,
 * which leaves the state in place, and of the take functions, which empty what they return. Tests
 * therefore often call take_events after setting up, so that the later comparison sees the events
 * of the message under test alone. The fake wall clock decides when outgoing invites expire, and
 * the captured log shows which entries were dropped.
 */
#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/test_support/log_clock.hpp"

#include "social_session_fakes.hpp"

namespace ferrow::session::social_session_rules_test {
namespace {

using session::test::ConnectedSession;
namespace server = proto::social_server;
namespace ev = session::social_event;
using proto::FriendshipStatus;
using proto::InviteType;
using proto::OnlineStatus;
using Events = std::vector<SocialEvent>;

// Log lines are looked up by this target together with their full text, so a change to either in
// the session has to be made here as well.
constexpr std::string_view kTarget = "ferrow_client_lib::social_session";

proto::FriendStatus online(std::uint64_t id, std::string name, OnlineStatus status = OnlineStatus::Online,
                           std::optional<std::string> activity = std::nullopt) {
  return {id, std::move(name), status, std::move(activity)};
}

proto::FriendEntry friend_entry(std::uint64_t id, std::string name, FriendshipStatus status,
                                std::optional<OnlineStatus> online_status = std::nullopt) {
  return {id, std::move(name), status, online_status};
}

// Parties built here share the id 77, so two of them count as the same party with changed members.
// A test that needs another party sets party_id itself.
proto::PartyState party(std::uint64_t leader, std::vector<std::pair<std::uint64_t, std::string>> members) {
  proto::PartyState state{77, leader, {}, 4};
  for (auto& [id, name] : members)
    state.members.push_back({id, std::move(name), proto::PresenceStatus::Ready});
  return state;
}

TEST(SocialSessionRulesTest, PresenceSyncRaisesOnlineThenOfflineAndReplacesPresence) {
  ConnectedSession s;
  s.deliver(server::PresenceSync{{online(1, "Ada"), online(2, "Bo")}});
  EXPECT_EQ(s.session.take_events(), (Events{ev::FriendOnline{"Ada"}, ev::FriendOnline{"Bo"}}));

  // Bo is in both lists, so the change to InMatch raises no event. Cy is new and Ada is missing,
  // and the online event comes before the offline one.
  s.deliver(server::PresenceSync{{online(2, "Bo", OnlineStatus::InMatch), online(3, "Cy")}});
  EXPECT_EQ(s.session.take_events(), (Events{ev::FriendOnline{"Cy"}, ev::FriendOffline{"Ada"}}));
  EXPECT_EQ(s.session.snapshot().presence,
            (std::vector<proto::FriendStatus>{online(2, "Bo", OnlineStatus::InMatch), online(3, "Cy")}));

  // An empty list is a full answer too: it takes everyone still present offline, in list order.
  s.deliver(server::PresenceSync{{}});
  EXPECT_EQ(s.session.take_events(), (Events{ev::FriendOffline{"Bo"}, ev::FriendOffline{"Cy"}}));
  EXPECT_TRUE(s.session.snapshot().presence.empty());
}

TEST(SocialSessionRulesTest, NoticesRaiseTheirEventAndLeaveTheListsAlone) {
  // Each message is paired with the events it should raise. The first two raise none.
  // SessionUpdated leaves the snapshot as it was because this session has neither a profile nor a
  // party to rename, and FriendRequestSent and Error leave no answer behind because no request is
  // waiting.
  const std::vector<std::pair<proto::SocialServerMessage, Events>> cases = {
      {server::AuthFailed{"no"}, {}},
      {server::SessionUpdated{"Me2"}, {}},
      {server::FriendRequestSent{9, "Ada"}, {ev::FriendRequestSent{"Ada"}}},
      {server::FriendRequestAccepted{9, "Ada"}, {ev::FriendRequestAccepted{9, "Ada"}}},
      {server::FriendRequestDeclined{9, "Ada"}, {ev::FriendRequestDeclined{9, "Ada"}}},
      {server::FriendRemoved{9, "Ada"}, {ev::FriendRemoved{9, "Ada"}}},
      {server::PartyLeaderDisconnected{9, 60}, {ev::PartyLeaderDisconnected{9, 60}}},
      {server::PartyLeaderReconnected{9}, {ev::PartyLeaderReconnected{9}}},
      {server::Error{"E42", "slow down"}, {ev::ServerError{"E42", "slow down"}}},
  };
  for (const auto& [message, events] : cases) {
    ConnectedSession s;
    // Gives the snapshot an entry, so a message that wrongly cleared or replaced presence would
    // show up in the comparison.
    s.deliver(server::PresenceSync{{online(1, "Ada")}});
    (void)s.session.take_events();
    const SocialSnapshot before = s.session.snapshot();
    s.deliver(message);
    EXPECT_EQ(s.session.take_events(), events) << proto::debug_text(message);
    EXPECT_EQ(s.session.snapshot(), before) << proto::debug_text(message);
  }
}

// The server answers each friend request in turn, with FriendRequestSent or
// an Error, and the snapshot keeps its latest answer: sent only on the
// server's acceptance, refused with the server's words; an error while no
// request waits is no answer, and a new link answers none sent on the old one.
TEST(SocialSessionRulesTest, TheSnapshotKeepsTheServersAnswerToAFriendRequest) {
  using Step = std::function<void(ConnectedSession&)>;
  // Builds a step that sends a request and expects the send to succeed. The name is captured by
  // copy, as the step runs long after this call has returned.
  const auto request = [](std::string name) -> Step {
    return [name](ConnectedSession& s) { EXPECT_TRUE(s.session.send_friend_request(name).ok()); };
  };
  const auto answer = [](proto::SocialServerMessage message) -> Step {
    return [message](ConnectedSession& s) { s.deliver(message); };
  };
  const Step sent_nyx = answer(server::FriendRequestSent{20, "Nyx"});
  const Step no_zed = answer(server::Error{"player_not_found", "No player named Zed"});
  const Step invite_gone = answer(server::Error{"invite_not_found", "That invite is gone"});
  // Replaces the link the way a real loss would: the first poll notices the end, the second waits
  // out the back-off and starts an attempt, the third takes up the new link. The fixture's link
  // has to be replaced as well, since deliver puts its messages on that one.
  const Step new_link = [](ConnectedSession& s) {
    s.link->end(std::nullopt);
    s.session.poll(s.platform, 0.0F);
    s.session.poll(s.platform, 2.0F);  // the reconnect's first wait is a second
    s.link = s.platform.succeed();
    s.session.poll(s.platform, 0.0F);
    // A failed ASSERT_TRUE returns from this lambda alone, and the macro needs the function around
    // it to return void.
    ASSERT_TRUE(s.session.has_link());
  };
  const Step sends_fail = [](ConnectedSession& s) { s.link->refuse_sends = true; };
  // The leading number counts the answers, so a second answer can be told from the first even when
  // the rest is equal. An acceptance carries the name the server sent, a refusal the text of the
  // error and not its code.
  const FriendRequestAnswer sent{1, true, "Nyx", ""};
  const FriendRequestAnswer refused{1, false, "", "No player named Zed"};
  struct Case {
    const char* name;
    std::vector<Step> steps;
    std::optional<FriendRequestAnswer> kept;
  };
  // The number shows how a message was taken. In the two cases that expect 2, both messages
  // counted: an error that arrives while a request waits is taken as its answer whatever its code,
  // so with one request the unrelated invite error is answer 1 and the acceptance then replaces it
  // as answer 2. Where an error follows the acceptance, nothing waits any more and the number
  // stays 1.
  const std::vector<Case> cases = {
      {"taken", {request("nyx"), sent_nyx}, sent},
      {"refused", {request("Zed"), no_zed}, refused},
      {"no request yet", {no_zed, sent_nyx}, std::nullopt},
      {"an error after the answer", {request("nyx"), sent_nyx, invite_gone}, sent},
      {"two answered in turn", {request("nyx"), request("Zed"), sent_nyx, no_zed},
       FriendRequestAnswer{2, false, "", "No player named Zed"}},
      {"an error for another request, then the acceptance", {request("nyx"), invite_gone, sent_nyx},
       FriendRequestAnswer{2, true, "Nyx", ""}},
      {"sent on a link that is gone", {request("Zed"), new_link, no_zed}, std::nullopt},
      {"a request that never left", {sends_fail, [](ConnectedSession& s) {
                                       // The failed send leaves no request waiting, so the error
                                       // delivered next is not taken as an answer.
                                       EXPECT_FALSE(s.session.send_friend_request("Zed").ok());
                                     }, no_zed},
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectedSession s;
    for (const Step& step : c.steps) step(s);
    EXPECT_EQ(s.session.snapshot().friend_request_answer, c.kept);
  }
}

TEST(SocialSessionRulesTest, AuthenticatedKeepsTheProfileForTheSnapshotAndLeavesTheListsAlone) {
  ConnectedSession s;
  EXPECT_FALSE(s.session.snapshot().profile.has_value());
  s.deliver(server::PresenceSync{{online(1, "Ada")}});
  (void)s.session.take_events();
  // The expected snapshot is a copy with just the profile changed, so the comparison also fails if
  // signing in touches a list.
  SocialSnapshot expected = s.session.snapshot();

  s.deliver(server::Authenticated{{5, "Me"}});
  expected.profile = proto::SocialProfile{5, "Me"};
  EXPECT_TRUE(s.session.take_events().empty());
  EXPECT_EQ(s.session.snapshot(), expected);

  // A later sign-in on the same session (a reconnect) replaces it.
  s.deliver(server::Authenticated{{6, "Me too"}});
  // The whole profile is replaced, the user id along with the name.
  EXPECT_EQ(s.session.snapshot().profile, (proto::SocialProfile{6, "Me too"}));
}

// The server's word on the player's own new name (after a rename or an
// account upgrade) reaches the profile and the player's own party entry.
TEST(SocialSessionRulesTest, SessionUpdatedRenamesTheOwnProfileAndPartyEntry) {
  ConnectedSession s;
  // SessionUpdated carries a name and no id. The sign-in delivered first tells the session which
  // player it is, here 5, and so which party entry is its own.
  s.deliver({server::Authenticated{{5, "guest_5"}}, server::PartyUpdate{party(1, {{1, "Vex"}, {5, "guest_5"}})}});
  s.deliver(server::SessionUpdated{"Rook"});
  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_EQ(snapshot.profile, (proto::SocialProfile{5, "Rook"}));
  // Stops the test here if the party is missing, as the lines below read through the optional.
  ASSERT_TRUE(snapshot.party.has_value());
  EXPECT_EQ(snapshot.party->members[0].display_name, "Vex");
  EXPECT_EQ(snapshot.party->members[1].display_name, "Rook");
}

TEST(SocialSessionRulesTest, FriendRequestsStopAtTheCapButAResyncTakesThemAll) {
  log::ScopedCapture capture;
  ConnectedSession s;
  // Fills the list exactly to the cap. User ids start at 100 and request ids at 1000, so the
  // checks below can tell the two apart.
  for (std::uint64_t i = 0; i < kSocialListCap; ++i) {
    s.deliver(server::FriendRequestReceived{100 + i, fmt::format("P{}", i), 1000 + i});
  }
  ASSERT_EQ(s.session.take_events().size(), kSocialListCap);
  // At the cap a further request is dropped whole: no event, no entry, one log line.
  s.deliver(server::FriendRequestReceived{999, "Late", 5000});
  EXPECT_TRUE(s.session.take_events().empty());
  EXPECT_EQ(s.session.snapshot().friend_requests.size(), kSocialListCap);
  EXPECT_EQ(capture.sink()
                .find(kTarget, R"(Dropping friend request from "Late": pending requests at cap (50))")
                .size(),
            1U);
  // The stored request has its fields in another order than the message: name, request id, user
  // id.
  EXPECT_EQ(s.session.snapshot().friend_requests.front(), (FriendRequest{"P0", 1000, 100}));

  // Takes the request id, not the user id: 1000 removes P0, whose user id is 100.
  s.session.remove_friend_request(1000);
  EXPECT_EQ(s.session.snapshot().friend_requests.front(), (FriendRequest{"P1", 1001, 101}));

  server::FullStateSync sync;
  // Sixty is more than the cap of 50, and all of them are kept: the cap applies to requests that
  // arrive one by one, not to the list of a resync.
  for (std::uint64_t i = 0; i < 60; ++i) {
    sync.friends.push_back(friend_entry(200 + i, "Q", FriendshipStatus::PendingIncoming));
  }
  s.deliver(sync);
  EXPECT_EQ(s.session.snapshot().friend_requests.size(), 60U);
}

TEST(SocialSessionRulesTest, FriendListMergesPresenceAndPrunesRequests) {
  ConnectedSession s;
  // Request ids 200 and 300 differ from the user ids 2 and 3, which shows below whether a kept
  // request still has the id it came with.
  s.deliver({server::PresenceSync{{online(1, "Ada", OnlineStatus::InHideout, "crafting"), online(5, "Eve")}},
             server::FriendRequestReceived{2, "Bo", 200}, server::FriendRequestReceived{3, "Cy", 300}});
  // Each entry covers one rule. Ada is present already and gets the new name and status, Bo's
  // request is confirmed, Di comes online and is added, and Eve has no online status and so leaves
  // presence. Cy isn't listed, which withdraws the request.
  const std::vector<proto::FriendEntry> list = {
      friend_entry(1, "Ada2", FriendshipStatus::Accepted, OnlineStatus::InMatch),
      friend_entry(2, "Bo", FriendshipStatus::PendingIncoming),
      friend_entry(4, "Di", FriendshipStatus::Accepted, OnlineStatus::Away),
      friend_entry(5, "Eve", FriendshipStatus::Accepted),
  };
  s.deliver(server::FriendListUpdate{list});

  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_EQ(snapshot.friends, list);
  // Ada's activity survives the merge because a friend entry carries none of its own.
  EXPECT_EQ(snapshot.presence,
            (std::vector<proto::FriendStatus>{online(1, "Ada2", OnlineStatus::InMatch, "crafting"),
                                              online(4, "Di", OnlineStatus::Away)}));
  // Bo's request keeps id 200 although the friend list names just the user.
  EXPECT_EQ(snapshot.friend_requests, (std::vector<FriendRequest>{{"Bo", 200, 2}}));

  // A request lasts only as long as the friend list still shows it as pending, so an empty list
  // clears Bo's as well.
  s.deliver(server::FriendListUpdate{{}});
  EXPECT_TRUE(s.session.snapshot().friend_requests.empty());
}

TEST(SocialSessionRulesTest, IncomingInvitesAreCappedAndAnsweredLocally) {
  log::ScopedCapture capture;
  ConnectedSession s;
  // Sender ids start at 100 and invite ids at 500; the message and its event name the sender
  // first, the stored invite its own id.
  for (std::uint64_t i = 0; i < kSocialListCap; ++i) {
    s.deliver(server::PartyInviteReceived{100 + i, "Host", 500 + i, InviteType::Party});
  }
  // Reading the events also empties them, so the check after the late invite sees that message
  // alone.
  EXPECT_EQ(s.session.take_events().front(), SocialEvent(ev::PartyInviteReceived{100, 500, "Host"}));
  // A Hideout invite counts against the same cap as the Party invites that filled the list.
  s.deliver(server::PartyInviteReceived{7, "Late", 9000, InviteType::Hideout});
  EXPECT_TRUE(s.session.take_events().empty());
  EXPECT_EQ(capture.sink()
                .find(kTarget, R"(Dropping party invite from "Late": pending invites at cap (50))")
                .size(),
            1U);
  EXPECT_EQ(s.session.snapshot().pending_invites.front(),
            (proto::PendingInvite{500, 100, "Host", InviteType::Party}));

  // A cancelled incoming invite goes without an event.
  s.deliver(server::PartyInviteCancelled{500});
  // The id 500 names the invite, so the first entry goes and the list is one below the cap again.
  EXPECT_EQ(s.session.snapshot().pending_invites.size(), kSocialListCap - 1);
  EXPECT_TRUE(s.session.take_events().empty());
}

// The server sends an invite or a friend request again (a retry, a resync
// that lists it twice): the player has one entry to answer and one notice.
TEST(SocialSessionRulesTest, AnInviteOrAFriendRequestSentAgainIsOneEntry) {
  // The same invite and request appear twice, as the session stores them and further down as the
  // server sends them. The numbers change places between the two: invite 52 comes from player 51,
  // request 42 from player 41.
  const proto::PendingInvite vex{52, 51, "Vex", InviteType::Party};
  const FriendRequest nyx{"Nyx", 42, 41};
  const server::PartyInviteReceived vex_invites{51, "Vex", 52, InviteType::Party};
  const server::FriendRequestReceived nyx_asks{41, "Nyx", 42};
  // Lists Vex's invite and Nyx's request twice, with Cy's invite between the two of Vex, so a
  // check of neighbouring entries alone would miss the repeat.
  server::FullStateSync resync;
  resync.pending_invites = {vex, {53, 54, "Cy", InviteType::Hideout}, vex};
  resync.friends = {friend_entry(41, "Nyx", FriendshipStatus::PendingIncoming),
                    friend_entry(41, "Nyx", FriendshipStatus::PendingIncoming)};
  struct Case {
    const char* name;
    std::vector<proto::SocialServerMessage> messages;
    std::vector<proto::PendingInvite> invites;
    std::vector<FriendRequest> requests;
    Events events;
  };
  // What came first decides the id of Nyx's request. If the request itself came first it keeps 42
  // through the resync; a resync gives no request id, so the last case falls back to the user id
  // 41. Entries from a resync raise no event, and neither does an invite sent again after it, as
  // it is known by then.
  const std::vector<Case> cases = {
      {"an invite three times", {vex_invites, vex_invites, vex_invites}, {vex}, {},
       {ev::PartyInviteReceived{51, 52, "Vex"}}},
      {"a friend request three times", {nyx_asks, nyx_asks, nyx_asks}, {}, {nyx},
       {ev::FriendRequestReceived{41, 42, "Nyx"}}},
      {"both, then each again", {vex_invites, nyx_asks, vex_invites, nyx_asks}, {vex}, {nyx},
       {ev::PartyInviteReceived{51, 52, "Vex"}, ev::FriendRequestReceived{41, 42, "Nyx"}}},
      {"a resync listing each twice, after the request came", {nyx_asks, resync},
       {vex, {53, 54, "Cy", InviteType::Hideout}}, {nyx}, {ev::FriendRequestReceived{41, 42, "Nyx"}}},
      {"a resync listing each twice, then each again", {resync, vex_invites},
       {vex, {53, 54, "Cy", InviteType::Hideout}}, {{"Nyx", 41, 41}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectedSession s;
    // The whole list goes into one poll, so a repeat has to be caught among messages of the same
    // frame, not just against earlier ones.
    s.deliver(c.messages);
    const SocialSnapshot snapshot = s.session.snapshot();
    EXPECT_EQ(snapshot.pending_invites, c.invites);
    EXPECT_EQ(snapshot.friend_requests, c.requests);
    EXPECT_EQ(s.session.take_events(), c.events);
  }
}

TEST(SocialSessionRulesTest, OutgoingInvitesFollowTheirAnswers) {
  // The log holds back lines of the same kind that follow each other too closely. Capturing with a
  // clock the test moves lets it step past that spacing without waiting.
  ferrow::test::LogClock time;
  log::ScopedCapture capture(time.clock());
  ConnectedSession s;
  // Ten minutes ahead of a clock that doesn't move in this test, so no invite expires and changes
  // the counts.
  const std::uint64_t later = s.clock.unix_secs() + 600;
  for (std::uint64_t i = 0; i < kSocialListCap; ++i) {
    // The first number is the invite id, from 10 up, and the second the invited player, from 100
    // up.
    s.deliver(server::PartyInviteSent{10 + i, 100 + i, fmt::format("T{}", i), later, InviteType::Party});
  }
  s.deliver(server::PartyInviteSent{10, 100, "T0", later, InviteType::Party});  // known id: ignored
  Events events = s.session.take_events();
  ASSERT_EQ(events.size(), kSocialListCap);
  EXPECT_EQ(events.front(), SocialEvent(ev::PartyInviteSent{10, "T0"}));
  time.advance(log::kRepeatSpacing);  // the known id's drop was the last line of its kind
  s.deliver(server::PartyInviteSent{999, 1, "Late", later, InviteType::Party});
  EXPECT_EQ(capture.sink()
                .find(kTarget, R"(Dropping outgoing invite to "Late": outgoing invites at cap (50))")
                .size(),
            1U);

  // Removes the first three invites in three ways. The last cancellation names an id the session
  // doesn't have, and no event is expected for it.
  s.deliver({server::PartyInviteAccepted{10, 100, "T0"}, server::PartyInviteDeclined{11, 101, "T1"},
             server::PartyInviteCancelled{12}, server::PartyInviteCancelled{4242}});
  // A cancelled invite ends in OutgoingInviteRemoved, while an accepted or declined one raises
  // just the event for its answer.
  EXPECT_EQ(s.session.take_events(),
            (Events{ev::PartyInviteAccepted{10, "T0"}, ev::PartyInviteDeclined{11, "T1"},
                    ev::OutgoingInviteRemoved{12}}));
  const auto outgoing = s.session.snapshot().outgoing_invites;
  // 47 of the 50 are left, and with 10, 11 and 12 gone the first is 13.
  ASSERT_EQ(outgoing.size(), kSocialListCap - 3);
  EXPECT_EQ(outgoing.front().invite_id, 13U);
}

TEST(SocialSessionRulesTest, PartyUpdatesRaiseMemberChanges) {
  ConnectedSession s;
  // The first party counts as joined, hence the true, and its members are not announced one by
  // one.
  s.deliver(server::PartyUpdate{party(1, {{1, "Ada"}, {2, "Bo"}})});
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyUpdated{party(1, {{1, "Ada"}, {2, "Bo"}}), true, {}}}));

  // Same party id, so the member lists are compared: joins come first, then departures, then the
  // update itself with false. The new leader in this update raises no event of its own; that takes
  // the message below.
  s.deliver(server::PartyUpdate{party(2, {{2, "Bo"}, {3, "Cy"}})});
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyMemberJoined{"Cy"}, ev::PartyMemberLeft{"Ada"},
                                             ev::PartyUpdated{party(2, {{2, "Bo"}, {3, "Cy"}}), false, {}}}));

  s.deliver(server::PartyLeaderChanged{3, "Cy"});
  EXPECT_EQ(s.session.snapshot().party->leader_id, 3U);
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyLeaderChanged{3, "Cy"}}));

  // Accepting Vex's invite while in a party with Bo and Cy: another party,
  // joined; nobody joined or left the party the player was in, which the
  // update names by its members (all of them, as no profile says which one
  // the player is).
  proto::PartyState vex = party(9, {{9, "Vex"}, {2, "Bo"}});
  // A different id is what makes this another party. Bo is in both, yet counts among those left
  // behind, because the names come from the old party's list without a comparison with the new
  // one.
  vex.party_id = 78;
  s.deliver(server::PartyUpdate{vex});
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyUpdated{vex, true, {"Bo", "Cy"}}}));
}

// A move from one party to another names the others of the party left, the
// player not among them; a first party and a change within one name none.
TEST(SocialSessionRulesTest, AMoveToAnotherPartyNamesTheOthersOfTheOneLeft) {
  ConnectedSession s;
  // The sign-in tells the session that player 5 is its own, which is what lets it leave Me out of
  // the names below.
  s.deliver(server::Authenticated{{5, "Me"}});
  (void)s.session.take_events();
  const proto::PartyState own = party(5, {{5, "Me"}, {2, "Rook"}, {3, "Cy"}});
  s.deliver(server::PartyUpdate{own});
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyUpdated{own, true, {}}}));

  proto::PartyState vex = party(9, {{9, "Vex"}, {5, "Me"}});
  vex.party_id = 78;
  s.deliver(server::PartyUpdate{vex});
  // Me was in the party left but isn't named; the other two are, in the order the old party listed
  // them.
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyUpdated{vex, true, {"Rook", "Cy"}}}));
}

TEST(SocialSessionRulesTest, DisbandingClearsThePartyAndEveryInvite) {
  ConnectedSession s;
  // Sets up one of each thing that disbanding should clear. Eve's invite expires a minute from
  // now, so it is still there when the party ends.
  s.deliver({server::PartyUpdate{party(1, {{1, "Ada"}})},
             server::PartyInviteReceived{4, "Di", 40, InviteType::Party},
             server::PartyInviteSent{50, 5, "Eve", s.clock.unix_secs() + 60, InviteType::Party}});
  (void)s.session.take_events();
  const proto::PartyLeaveReason kicked = proto::party_leave_reason::Kicked{"Ada"};
  // The reason is handed on unchanged in the event.
  s.deliver(server::PartyDisbanded{kicked});

  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_FALSE(snapshot.party.has_value());
  EXPECT_TRUE(snapshot.pending_invites.empty());
  EXPECT_TRUE(snapshot.outgoing_invites.empty());
  // One event covers it all: the invite to Eve goes without an OutgoingInviteRemoved.
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyDisbanded{kicked}}));

  // A leader change without a party is only an event.
  s.deliver(server::PartyLeaderChanged{3, "Cy"});
  EXPECT_FALSE(s.session.snapshot().party.has_value());
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyLeaderChanged{3, "Cy"}}));
}

TEST(SocialSessionRulesTest, SearchOnlineListAndChatAreHandedOn) {
  ConnectedSession s;
  const std::vector<proto::PlayerSearchResult> results = {{1, "Ada", true}, {2, "Bob", false}};
  const std::vector<proto::OnlinePlayerInfo> players = {{3, "Cy", OnlineStatus::InMatch, "raid"}};
  // The four messages are applied in one poll, and the two chat messages keep their order.
  s.deliver({server::SearchResults{results}, server::OnlinePlayerList{players},
             server::MessageReceived{4, "Di", proto::chat_target::Direct{5}, "hi", 1234},
             server::MessageReceived{6, "Eve", proto::chat_target::Party{}, "yo", 1235}});

  // Search results stay in the snapshot until they are cleared or replaced, while online players
  // and chat messages are handed out once.
  EXPECT_EQ(s.session.snapshot().search_results, results);
  EXPECT_EQ(s.session.take_online_players(), players);
  // Nothing rather than an empty list, so a caller can tell that no new answer has come from an
  // answer without players.
  EXPECT_EQ(s.session.take_online_players(), std::nullopt);
  // The stored chat message puts its target first and the sender's id after the text, unlike the
  // server's message.
  EXPECT_EQ(s.session.take_chat_messages(),
            (std::vector<IncomingChat>{{proto::chat_target::Direct{5}, "Di", "hi", 4, 1234},
                                       {proto::chat_target::Party{}, "Eve", "yo", 6, 1235}}));
  EXPECT_TRUE(s.session.take_chat_messages().empty());
  s.session.clear_search_results();
  EXPECT_TRUE(s.session.snapshot().search_results.empty());
}

TEST(SocialSessionRulesTest, DisplayNameChangeRenamesThePlayerEverywhere) {
  log::ScopedCapture capture;
  ConnectedSession s;
  // One friend list fills two places: Ada is online and so gets a presence entry, Bo is not and
  // appears just among the friends.
  s.deliver(
      {server::FriendListUpdate{{friend_entry(1, "Ada", FriendshipStatus::Accepted, OnlineStatus::Online),
                                 friend_entry(2, "Bo", FriendshipStatus::Accepted)}},
       server::PartyUpdate{party(1, {{1, "Ada"}, {2, "Bo"}})}});
  s.deliver(server::DisplayNameChanged{1, "Ada", "Ava"});

  // Presence, friends and party hold their own copies of the name, so each has to be renamed; Bo's
  // entry shows that other players are left alone.
  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_EQ(snapshot.presence.front().display_name, "Ava");
  EXPECT_EQ(snapshot.friends[0].display_name, "Ava");
  EXPECT_EQ(snapshot.friends[1].display_name, "Bo");
  EXPECT_EQ(snapshot.party->members[0].display_name, "Ava");
  EXPECT_EQ(capture.sink().find(kTarget, "Player 1 changed display name from 'Ada' to 'Ava'").size(), 1U);
}

TEST(SocialSessionRulesTest, FullResyncRebuildsTheListsAndKeepsKnownRequestIds) {
  ConnectedSession s;
  // Gives the session state from before the resync: a request with the server's own id, a presence
  // entry the resync doesn't mention, and search results.
  s.deliver({server::FriendRequestReceived{2, "Bo", 9002}, server::PresenceSync{{online(8, "Gone")}},
             server::SearchResults{{{1, "Ada", true}}}});
  // Cy's entry is a pending request with an online status, which shows that presence goes by that
  // status and not by an accepted friendship. Di's outgoing request should appear neither in
  // presence nor among the requests.
  server::FullStateSync sync{party(1, {{1, "Ada"}}),
                             {friend_entry(1, "Ada", FriendshipStatus::Accepted, OnlineStatus::InHideout),
                              friend_entry(2, "Bo", FriendshipStatus::PendingIncoming),
                              friend_entry(3, "Cy", FriendshipStatus::PendingIncoming, OnlineStatus::Online),
                              friend_entry(4, "Di", FriendshipStatus::PendingOutgoing)},
                             {{40, 4, "Di", InviteType::Hideout}},
                             {{50, 5, "Eve", s.clock.unix_secs() + 60, InviteType::Party}}};
  (void)s.session.take_events();
  s.deliver(sync);

  const SocialSnapshot snapshot = s.session.snapshot();
  EXPECT_EQ(snapshot.party, sync.party);
  EXPECT_EQ(snapshot.friends, sync.friends);
  // Presence is rebuilt from the friend entries, so the earlier entry for player 8 is gone.
  EXPECT_EQ(snapshot.presence, (std::vector<proto::FriendStatus>{online(1, "Ada", OnlineStatus::InHideout),
                                                                 online(3, "Cy", OnlineStatus::Online)}));
  EXPECT_EQ(snapshot.pending_invites, sync.pending_invites);
  EXPECT_EQ(snapshot.outgoing_invites, sync.outgoing_invites);
  // Bo's request keeps the id the server gave it; Cy's, unknown so far, is named by Cy's user id.
  EXPECT_EQ(snapshot.friend_requests, (std::vector<FriendRequest>{{"Bo", 9002, 2}, {"Cy", 3, 3}}));
  EXPECT_EQ(snapshot.search_results.size(), 1U);  // not part of the resync
  // Ada appeared and player 8 vanished from presence, yet a resync raises no online or offline
  // event for them.
  EXPECT_TRUE(s.session.take_events().empty());
}

TEST(SocialSessionRulesTest, OutgoingInvitesExpireAtTheirSecond) {
  ConnectedSession s;
  const std::uint64_t now = s.clock.unix_secs();
  // The four expiry times lie around the current second: two one second ahead, one exactly now and
  // one already past.
  s.deliver({server::PartyInviteSent{1, 11, "A", now + 1, InviteType::Party},
             server::PartyInviteSent{2, 12, "B", now, InviteType::Party},
             server::PartyInviteSent{3, 13, "C", now + 1, InviteType::Hideout},
             server::PartyInviteSent{4, 14, "D", now - 5, InviteType::Party}});
  // The invites are taken in first, each with its event, and expiry runs later in the same poll. B
  // goes as well as D, so an invite expires once the clock reaches its second, not after it.
  EXPECT_EQ(s.session.take_events(), (Events{ev::PartyInviteSent{1, "A"}, ev::PartyInviteSent{2, "B"},
                                             ev::PartyInviteSent{3, "C"}, ev::PartyInviteSent{4, "D"},
                                             ev::OutgoingInviteRemoved{2}, ev::OutgoingInviteRemoved{4}}));

  // The clock starts on a whole second, and 999 ms later it still reads the same second, so the
  // invites for now + 1 stay.
  s.clock.now += std::chrono::milliseconds(999);
  s.session.poll(s.platform, 0.0F);
  EXPECT_TRUE(s.session.take_events().empty());
  // The last millisecond completes the second, and A and C expire together, in list order.
  s.clock.now += std::chrono::milliseconds(1);
  s.session.poll(s.platform, 0.0F);
  EXPECT_EQ(s.session.take_events(), (Events{ev::OutgoingInviteRemoved{1}, ev::OutgoingInviteRemoved{3}}));
  EXPECT_TRUE(s.session.snapshot().outgoing_invites.empty());
}

TEST(SocialSessionRulesTest, ClockBeforeTheEpochExpiresOnlyInvitesOfSecondZero) {
  ConnectedSession s;
  // Set after the session has connected at the usual time. The seconds since the epoch are
  // negative here, and casting them straight to an unsigned number would give a huge value that
  // expires both invites. The expected result is that of a clock at second 0: the invite for 0
  // goes, the one for 1 stays.
  s.clock.now = std::chrono::system_clock::time_point(std::chrono::seconds(-100));
  s.deliver({server::PartyInviteSent{1, 11, "A", 0, InviteType::Party},
             server::PartyInviteSent{2, 12, "B", 1, InviteType::Party}});
  EXPECT_EQ(s.session.take_events(),
            (Events{ev::PartyInviteSent{1, "A"}, ev::PartyInviteSent{2, "B"}, ev::OutgoingInviteRemoved{1}}));
  EXPECT_EQ(s.session.snapshot().outgoing_invites.size(), 1U);
}

}  // namespace
}  // namespace ferrow::session::social_session_rules_test
