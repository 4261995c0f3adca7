/*
 * Turns social events, and the death of a party member, into toasts. social_notice visits the
 * event with NoticeOf, whose overloads choose a notification kind and wording and build the toast
 * through notice; the reason for leaving a party is worded by left_party_notice. An empty result
 * means that the event shows nothing. No state is kept and nothing is pushed here, so the caller
 * decides when a toast goes out relative to other events.
 */
#include "ferrow/game/game_loop/social_notices.hpp"
#include <utility>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "ferrow/session/display_text.hpp"
#include "ferrow/session/social_event.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/name_list.hpp"

// The notices the player sees for social events and for party members killed
// in a raid.
namespace ferrow::game {
namespace {

namespace ev = session::social_event;
namespace leave = proto::party_leave_reason;

// A party left for another is named by its other members, this many at most.
constexpr std::size_t kNamedMembers = 3;

// Leaving out the body gives a toast with a title alone. Both strings are taken by value and moved
// on, so callers can hand over temporaries from fmt::format.
session::toast_event::Show notice(std::uint32_t kind, std::string title,
                                  std::optional<std::string> body = std::nullopt) {
  session::toast_event::Show toast;
  // The kind is held as an index bounded by 36, so a new kind constant has to fit that bound.
  toast.notification.kind = wire::BoundedIndex<36>(kind);
  toast.notification.title = std::move(title);
  toast.notification.body = std::move(body);
  return toast;
}

// Searches the members for the party's leader_id. If no member matches, as with an empty list, the
// result is the word "unknown", so callers have something to print either way.
std::string leader_name(const proto::PartyState& party) {
  for (const proto::PartyMember& member : party.members) {
    if (member.user_id == party.leader_id) return member.display_name;
  }
  return "unknown";
}

// Tests the known reasons in turn. LeaderLeft shares its kind with Disbanded and differs in the
// wording.
session::toast_event::Show left_party_notice(const proto::PartyLeaveReason& reason) {
  if (const auto* kicked = std::get_if<leave::Kicked>(&reason)) {
    return notice(kNotificationPartyKicked, "You were removed from the party",
                  fmt::format("Kicked by {}", kicked->by_name));
  }
  if (std::holds_alternative<leave::Disbanded>(reason))
    return notice(kNotificationPartyDisbanded, "Party disbanded");
  if (std::holds_alternative<leave::LeaderLeft>(reason)) {
    return notice(kNotificationPartyDisbanded, "Party dissolved", "The leader left the party");
  }
  // Whatever the tests above did not match ends here, so a reason newly added to the variant
  // compiles without a word and reads as a plain leave.
  return notice(kNotificationPartyLeft, "You left the party");
}

// Visitor with one overload per event type. std::visit needs a match for each alternative and one
// common return type, which is why overloads that always have a notice return an optional too.
struct NoticeOf {
  // A reference, so the visitor must not outlive the caller's optional. It is empty while the
  // player's name is not known.
  const std::optional<std::string>& own_name;

  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteReceived& e) const {
    return notice(kNotificationPartyInvite, fmt::format("Party invite from {}", e.from_name),
                  "Press [O] to accept/decline");
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendRequestReceived& e) const {
    return notice(kNotificationFriendRequest, fmt::format("Friend request from {}", e.from_name),
                  "Press [O] to view");
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyUpdated& e) const {
    if (!e.joined) return std::nullopt;
    // The party the player moved out of, when others were in it.
    std::vector<std::string> others;
    // The player is filtered out by display name. With no own name known, the whole list is kept.
    for (const std::string& name : e.left_with)
      if (!own_name || name != *own_name) others.push_back(name);
    std::optional<std::string> left;
    // With own name Ann, left_with of Ann and Bo leaves only Bo to be named. If only Ann was
    // listed, left stays empty and the branches below say nothing of an old party.
    if (!others.empty())
      left = fmt::format("You left the party with {}", ui::name_list(others, kNamedMembers));
    // A party the player leads is one the player made: the invitee's answer
    // ("... accepted your invite") has said so already.
    const std::string leader = leader_name(e.party);
    if (own_name && *own_name == leader) {
      if (!left) return std::nullopt;
      // The old party is the only news here, so it becomes the title instead of the body.
      return notice(kNotificationPartyLeft, std::move(*left));
    }
    // Moving from Bo's party to Cy's gives the title "Joined Cy's party" with the leaving text as
    // body; with no old party the body is empty.
    return notice(kNotificationPartyInfo, fmt::format("Joined {}'s party", leader), std::move(left));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyDisbanded& e) const {
    return left_party_notice(e.reason);
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyLeaderChanged& e) const {
    // Names are compared, not ids. Without a known own name, the player's own promotion gets the
    // third-person wording.
    if (own_name && *own_name == e.new_leader_name) {
      return notice(kNotificationPartyInfo, "You are now the party leader");
    }
    return notice(kNotificationPartyInfo, fmt::format("{} is now the leader", e.new_leader_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyLeaderDisconnected& e) const {
    // A grace_secs of 30 reads "30s grace period".
    return notice(kNotificationPartyLeft, "Leader disconnected",
                  fmt::format("{}s grace period", e.grace_secs));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyLeaderReconnected& /*e*/) const {
    return notice(kNotificationPartyInfo, "Leader reconnected");
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendRequestSent& e) const {
    return notice(kNotificationFriendRequestSent, fmt::format("Friend request sent to {}", e.target_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendRequestAccepted& e) const {
    return notice(kNotificationFriendAccepted,
                  fmt::format("{} accepted your friend request", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendRequestDeclined& e) const {
    return notice(kNotificationDeclined, fmt::format("{} declined your friend request", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendRemoved& e) const {
    return notice(kNotificationFriendRemoved, fmt::format("{} removed you as a friend", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendOnline& e) const {
    return notice(kNotificationFriendOnline, fmt::format("{} is now online", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::FriendOffline& e) const {
    return notice(kNotificationFriendOffline, fmt::format("{} went offline", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyMemberJoined& e) const {
    return notice(kNotificationMemberJoined, fmt::format("{} joined the party", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyMemberLeft& e) const {
    return notice(kNotificationMemberLeft, fmt::format("{} left the party", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteSent& e) const {
    // Sent and received invites share one kind; the wording tells them apart.
    return notice(kNotificationPartyInvite, fmt::format("Invite sent to {}", e.target_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteAccepted& e) const {
    return notice(kNotificationMemberJoined, fmt::format("{} accepted your invite", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteDeclined& e) const {
    return notice(kNotificationDeclined, fmt::format("{} declined your invite", e.display_name));
  }
  // Shows nothing, but the overload has to exist for std::visit to compile.
  std::optional<session::toast_event::Show> operator()(const ev::OutgoingInviteRemoved& /*e*/) const {
    return std::nullopt;
  }
  std::optional<session::toast_event::Show> operator()(const ev::ServerError& e) const {
    return notice(kNotificationSocialError, "Social Error", e.message);
  }
};

}  // namespace

// The visitor lives only for this call, which keeps its reference to own_name valid. An empty
// own_name is allowed.
std::optional<session::toast_event::Show> social_notice(const session::SocialEvent& event,
                                                        const std::optional<std::string>& own_name) {
  return std::visit(NoticeOf{own_name}, event);
}

// Makes a toast on every call; party_health_notices decides whether a death is new.
session::toast_event::Show member_killed_notice(std::string_view name) {
  return notice(kNotificationMemberKilled, fmt::format("{} has been killed", name));
}

}  // namespace ferrow::game
