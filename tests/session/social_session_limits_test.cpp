/*
 * Checks how many entries the session's lists keep and how a friend list is merged into presence.
 * A test builds a ConnectedSession, which comes up connected, and hands it messages through
 * deliver, which runs one poll, so the outcome can be read right away from the snapshot,
 * take_online_players or the captured log. Two of the tests pass a limit of 3 in place of the
 * default, so a handful of entries is enough to exceed it.
 */
#include <algorithm>
#include <cstdint>
#include <functional>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"

#include "social_session_fakes.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::session {
namespace {

using session::test::ConnectedSession;
namespace server = proto::social_server;
using proto::FriendshipStatus;
using proto::OnlineStatus;

constexpr std::string_view kTarget = "ferrow_client_lib::social_session";

// Without an online_status the entry stands for an offline friend, which the merge takes out of
// presence.
proto::FriendEntry friend_entry(std::uint64_t id, std::string name,
                                std::optional<OnlineStatus> online_status = std::nullopt) {
  return {id, std::move(name), FriendshipStatus::Accepted, online_status};
}

proto::FriendStatus online(std::uint64_t id, std::string name, OnlineStatus status = OnlineStatus::Online,
                           std::optional<std::string> activity = std::nullopt) {
  return {id, std::move(name), status, std::move(activity)};
}

// A friend list that names an id more than once, over a presence list that
// does too, merges as if each entry were applied in turn to the whole list.
TEST(SocialSessionLimitsTest, RepeatedIdsMergeEntryByEntry) {
  ConnectedSession s;
  s.deliver(server::PresenceSync{{online(1, "A"), online(2, "B", OnlineStatus::Away, "idle"), online(1, "A'")}});
  s.deliver(server::FriendListUpdate{{
      friend_entry(1, "X", OnlineStatus::InMatch),  // renames the first of the two
      friend_entry(3, "C", OnlineStatus::Online),   // appended
      friend_entry(1, "X"),                         // offline: both entries of 1 go
      friend_entry(1, "Y", OnlineStatus::Online),   // appended again
      friend_entry(2, "B2", OnlineStatus::Online),  // renamed, keeps its activity
      friend_entry(3, "C2", OnlineStatus::Away),    // the entry appended above
  }});
  // The order shows the entries being applied one after another: ids 1, 2, 1 become 1, 2, 1, 3,
  // then 2, 3 once the offline entry clears both 1s, and the next 1 is appended behind 3.
  EXPECT_EQ(s.session.snapshot().presence,
            (std::vector<proto::FriendStatus>{online(2, "B2", OnlineStatus::Online, "idle"),
                                              online(3, "C2", OnlineStatus::Away), online(1, "Y")}));
}

// Every list the session keeps takes at most its limit from one message; the
// rest is refused with one WARN.
TEST(SocialSessionLimitsTest, ListsPastTheLimitKeepTheirFirstEntries) {
  constexpr std::size_t kLimit = 3;
  std::vector<proto::FriendEntry> friends;
  std::vector<proto::FriendStatus> presence;
  std::vector<proto::PlayerSearchResult> results;
  std::vector<proto::OnlinePlayerInfo> players;
  proto::PartyState party{7, 1, {}, 4};
  std::vector<proto::PendingInvite> invites;
  // Friends and presence get the same ids and names, so presence merged from the friend list can
  // be compared with the presence list itself.
  for (std::uint64_t id = 1; id <= 5; ++id) {
    const std::string name = fmt::format("P{}", id);
    friends.push_back(friend_entry(id, name, OnlineStatus::Online));
    presence.push_back(online(id, name));
    results.push_back({id, name, true});
    players.push_back({id, name, OnlineStatus::Online, std::nullopt});
    party.members.push_back({id, name, proto::PresenceStatus::Ready});
    invites.push_back({id, id, name, proto::InviteType::Party});
  }
  // Takes its argument by value, so the lists of five stay whole for the cases that follow.
  const auto first = [](auto list) {
    list.resize(kLimit);
    return list;
  };
  struct Case {
    const char* name;
    proto::SocialServerMessage message;
    // Online players come as a separate argument because the session hands them out through
    // take_online_players, not in the snapshot.
    std::function<bool(const SocialSnapshot&, std::optional<std::vector<proto::OnlinePlayerInfo>>)> kept;
    std::size_t warnings;
  };
  // The friend list case expects a single warning although presence ends at three entries too. The
  // resync expects three: party members, friends and invites.
  const Case cases[] = {
      {"friend list", server::FriendListUpdate{friends},
       [&](const SocialSnapshot& snap, auto) {
         return snap.friends == first(friends) && snap.presence == first(presence);
       },
       1},
      {"presence", server::PresenceSync{presence},
       [&](const SocialSnapshot& snap, auto) { return snap.presence == first(presence); }, 1},
      {"search results", server::SearchResults{results},
       [&](const SocialSnapshot& snap, auto) { return snap.search_results == first(results); }, 1},
      {"online players", server::OnlinePlayerList{players},
       [&](const SocialSnapshot&, auto online_players) { return online_players == first(players); }, 1},
      {"party", server::PartyUpdate{party},
       [&](const SocialSnapshot& snap, auto) { return snap.party && snap.party->members == first(party.members); },
       1},
      {"resync", server::FullStateSync{party, friends, invites, {}},
       [&](const SocialSnapshot& snap, auto) {
         return snap.party->members == first(party.members) && snap.friends == first(friends) &&
                snap.presence == first(presence) && snap.pending_invites == first(invites);
       },
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    log::ScopedCapture capture;
    ConnectedSession s(kLimit);
    s.deliver(c.message);
    EXPECT_TRUE(c.kept(s.session.snapshot(), s.session.take_online_players()));
    std::size_t warnings = 0;
    // Compares the start of the text, which holds the counts: 3 is kLimit, 5 the number of entries
    // built for each list.
    for (const log::Event& event : capture.sink().events()) {
      if (event.level == log::Level::Warn && event.target == kTarget &&
          event.message.starts_with("Keeping the first 3 of 5 ")) {
        ++warnings;
      }
    }
    EXPECT_EQ(warnings, c.warnings);
  }
}

// Presence kept from before and the friend list's online entries together
// stay within the limit too.
TEST(SocialSessionLimitsTest, MergedPresenceStaysWithinTheLimit) {
  // Neither message exceeds the limit by itself, but two kept entries and two new ones make four.
  // The kept ones stay in front, A takes the third place and B is left out.
  ConnectedSession s(3);
  s.deliver(server::PresenceSync{{online(10, "Old1"), online(11, "Old2")}});
  s.deliver(server::FriendListUpdate{{friend_entry(1, "A", OnlineStatus::Online),
                                      friend_entry(2, "B", OnlineStatus::Online)}});
  EXPECT_EQ(s.session.snapshot().presence,
            (std::vector<proto::FriendStatus>{online(10, "Old1"), online(11, "Old2"), online(1, "A")}));
}

}  // namespace
}  // namespace ferrow::session
