/*
 * Declares the typed messages exchanged with the social server, in both directions, along with the
 * records and enums they are built from. Each struct written out here names itself through `kName`
 * and lists its members through a static `fields` template, so generic code can walk any of them
 * without knowing the type. The messages are gathered into two variants, `SocialServerMessage` for
 * what the server sends and `SocialClientMessage` for what it receives, and the functions near the
 * end turn a whole variant into frame bytes, back again, or into text. Field order, enumerator
 * order and alternative order are all part of the format, so both peers must agree on any change
 * to them.
 */
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/chat_target.hpp"
#include "ferrow/shared/proto/wire_forms.hpp"
#include "ferrow/shared/result.hpp"
#include "ferrow/shared/wire/error.hpp"
#include "ferrow/shared/wire/types.hpp"

// The social server's messages (friends, party, invites, chat, presence): one
// message per WebSocket binary frame, in the game server's encoding. The
// alternative order of each message variant is its wire index.
namespace ferrow::proto {

using wire::FixedName;
using wire::Newtype;
using wire::Unit;

// The enumerators take the values 0 to 3 in order, and those values index the name table below. A
// new status belongs at the end: inserted earlier, it would renumber those after it, so `Blocked`
// would no longer be 3.
enum class FriendshipStatus : std::uint8_t { Accepted, PendingOutgoing, PendingIncoming, Blocked };
// Must stay in enumerator order, since position is the only link to the enum: `PendingIncoming` is
// 2 and entry 2 is its name. The explicit size rejects a surplus name at compile time, but a
// missing one would compile and leave an empty string at the end.
inline constexpr std::array<std::string_view, 4> kFriendshipStatusNames = {"Accepted", "PendingOutgoing",
                                                                           "PendingIncoming", "Blocked"};
// The parameter is unnamed because only its type matters: it picks the overload for this enum.
// Standing in the enum's own namespace lets argument-dependent lookup find it from generic code
// elsewhere. The span views an array of static storage, so it may be kept for the life of the
// program.
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(FriendshipStatus) {
  return kFriendshipStatusNames;
}

// Not interchangeable with `PresenceStatus`, although several names recur: `InHideout` is 1 here
// and 2 there, `InMatch` is 2 here and 3 there, `Dead` is 5 here and 4 there. Convert between the
// two by name, not by casting the number.
enum class OnlineStatus : std::uint8_t { Online, InHideout, InMatch, InTransition, Away, Dead };
inline constexpr std::array<std::string_view, 6> kOnlineStatusNames = {"Online",       "InHideout", "InMatch",
                                                                       "InTransition", "Away",      "Dead"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(OnlineStatus) {
  return kOnlineStatusNames;
}

// A party member's state.
enum class PresenceStatus : std::uint8_t { Ready, InTransit, InHideout, InMatch, Dead };
// Five entries for the values 0 to 4, in an order of its own; the table of `OnlineStatus` cannot
// stand in for it.
inline constexpr std::array<std::string_view, 5> kPresenceStatusNames = {"Ready", "InTransit", "InHideout",
                                                                         "InMatch", "Dead"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(PresenceStatus) {
  return kPresenceStatusNames;
}

// Tells a party invite from a hideout invite in the records that carry it. `Party` is 0 and is
// also the default in those records, so a hideout invite has to be marked explicitly.
enum class InviteType : std::uint8_t { Party, Hideout };
inline constexpr std::array<std::string_view, 2> kInviteTypeNames = {"Party", "Hideout"};
[[nodiscard]] constexpr std::span<const std::string_view> wire_enum_names(InviteType) {
  return kInviteTypeNames;
}

namespace party_leave_reason {
// The first alternative of `PartyLeaveReason`, and therefore what a default-made reason holds: a
// `PartyDisbanded` built without a value says `Kicked` with an empty `by_name`. Assign the reason
// explicitly, and keep this type first unless that default is meant to change.
struct Kicked {
  static constexpr std::string_view kName = "Kicked";
  std::string by_name;
  // `S` is deduced from the argument, so it may be const or not: one listing serves visitors that
  // only read the record and visitors that fill it in. The visitor gets each name with a reference
  // to the member itself, not a copy.
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("by_name", s.by_name);
  }
  friend bool operator==(const Kicked&, const Kicked&) = default;
};
using Disbanded = Unit<"Disbanded">;
using LeaderLeft = Unit<"LeaderLeft">;
using Left = Unit<"Left">;
}  // namespace party_leave_reason
using PartyLeaveReason = std::variant<party_leave_reason::Kicked, party_leave_reason::Disbanded,
                                      party_leave_reason::LeaderLeft, party_leave_reason::Left>;

// The payload of `Authenticated`, where it appears under the field name `profile`.
struct SocialProfile {
  static constexpr std::string_view kName = "SocialProfile";
  std::uint64_t user_id = 0;
  std::string display_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    // The calls run in the order written, which is the order a visitor meets the fields. A member
    // added to the struct but not listed here stays unseen by visitors, while the defaulted
    // comparison below still takes it into account.
    v("user_id", s.user_id);
    v("display_name", s.display_name);
  }
  friend bool operator==(const SocialProfile&, const SocialProfile&) = default;
};

// One entry of the friend list, used both by `FriendListUpdate` and by `FullStateSync`. The
// friendship's state and the other player's online state are separate fields, so a pending or
// blocked entry has the same shape as an accepted one.
struct FriendEntry {
  static constexpr std::string_view kName = "FriendEntry";
  std::uint64_t user_id = 0;
  std::string display_name;
  // A default-made entry already reads as an accepted friend; there is no "unset" value, so code
  // that builds entries must set this itself.
  FriendshipStatus status = FriendshipStatus::Accepted;
  // Empty means that no online status was given, which differs from every value of the enum.
  // `OnlineStatus` has no offline enumerator, so check for a value before reading it.
  std::optional<OnlineStatus> online_status;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("display_name", s.display_name);
    v("status", s.status);
    v("online_status", s.online_status);
  }
  friend bool operator==(const FriendEntry&, const FriendEntry&) = default;
};

// A player's presence; FriendStatus and OnlinePlayerInfo share this shape but
// are distinct records.
template <FixedName Name>
struct PresenceRecord {
  // The name is a template argument, so each name makes a type of its own. `FriendStatus` and
  // `OnlinePlayerInfo` therefore cannot be assigned to or compared with each other, despite having
  // equal members.
  static constexpr std::string_view kName = Name.view();
  std::uint64_t user_id = 0;
  std::string display_name;
  OnlineStatus status = OnlineStatus::Online;
  // An absent activity and an empty string are two different values, and the defaulted comparison
  // treats them as unequal.
  std::optional<std::string> activity;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("display_name", s.display_name);
    v("status", s.status);
    v("activity", s.activity);
  }
  friend bool operator==(const PresenceRecord&, const PresenceRecord&) = default;
};
using FriendStatus = PresenceRecord<"FriendStatus">;
using OnlinePlayerInfo = PresenceRecord<"OnlinePlayerInfo">;

// Search hits report presence as a plain flag, unlike `OnlinePlayerInfo`, which carries a full
// `OnlineStatus`.
struct PlayerSearchResult {
  static constexpr std::string_view kName = "PlayerSearchResult";
  std::uint64_t user_id = 0;
  std::string display_name;
  bool is_online = false;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("display_name", s.display_name);
    v("is_online", s.is_online);
  }
  friend bool operator==(const PlayerSearchResult&, const PlayerSearchResult&) = default;
};

// Its status is a `PresenceStatus`, not the `OnlineStatus` used for friends. Nothing in the record
// marks the leader; that is known only from `PartyState::leader_id`.
struct PartyMember {
  static constexpr std::string_view kName = "PartyMember";
  std::uint64_t user_id = 0;
  std::string display_name;
  PresenceStatus status = PresenceStatus::Ready;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("display_name", s.display_name);
    v("status", s.status);
  }
  friend bool operator==(const PartyMember&, const PartyMember&) = default;
};

// The complete state of a party, sent by itself as `PartyUpdate` and as the optional `party` of
// `FullStateSync`. The two ids at the front have the same type, so a positional initializer that
// swaps them compiles without complaint.
struct PartyState {
  static constexpr std::string_view kName = "PartyState";
  std::uint64_t party_id = 0;
  std::uint64_t leader_id = 0;
  std::vector<PartyMember> members;
  std::uint8_t max_size = 0;  // the party's size limit as the server states it
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("party_id", s.party_id);
    v("leader_id", s.leader_id);
    v("members", s.members);
    v("max_size", s.max_size);
  }
  friend bool operator==(const PartyState&, const PartyState&) = default;
};

// An invite to the player, as a full resync lists it (invite id first, unlike
// PartyInviteReceived).
struct PendingInvite {
  // As an example of the order, `PendingInvite{42, 7, "Ana"}` is invite 42 from user 7, while the
  // same facts in `PartyInviteReceived` are written `{7, "Ana", 42}`. Copy between the two by
  // field name.
  static constexpr std::string_view kName = "PendingInvite";
  std::uint64_t invite_id = 0;
  std::uint64_t from_id = 0;
  std::string from_name;
  InviteType invite_type = InviteType::Party;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("invite_id", s.invite_id);
    v("from_id", s.from_id);
    v("from_name", s.from_name);
    v("invite_type", s.invite_type);
  }
  friend bool operator==(const PendingInvite&, const PendingInvite&) = default;
};

// An invite the player sent; PartyInviteSent carries the same five fields.
template <FixedName Name>
struct SentInvite {
  // `OutgoingPartyInvite` and `PartyInviteSent` are separate types made from this template, so
  // storing a sent notice in the list of `FullStateSync` takes a field-by-field copy.
  static constexpr std::string_view kName = Name.view();
  std::uint64_t invite_id = 0;
  std::uint64_t target_user_id = 0;
  std::string target_name;
  std::uint64_t expires_at_unix_secs = 0;
  InviteType invite_type = InviteType::Party;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("invite_id", s.invite_id);
    v("target_user_id", s.target_user_id);
    v("target_name", s.target_name);
    v("expires_at_unix_secs", s.expires_at_unix_secs);
    v("invite_type", s.invite_type);
  }
  friend bool operator==(const SentInvite&, const SentInvite&) = default;
};
using OutgoingPartyInvite = SentInvite<"OutgoingPartyInvite">;

// ---- from the social server ----

namespace social_server {

// Shapes several messages share.

template <FixedName Name>
struct UserNotice {  // user_id, display_name
  // The name is what separates the accepted, declined and removed friend notices: they have equal
  // members but sit at the indices 6, 7 and 8 of `SocialServerMessage`.
  static constexpr std::string_view kName = Name.view();
  std::uint64_t user_id = 0;
  std::string display_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("display_name", s.display_name);
  }
  friend bool operator==(const UserNotice&, const UserNotice&) = default;
};

// The reply to an invite, shared by `PartyInviteAccepted` and `PartyInviteDeclined`. The invite id
// comes before the user id, and both are 64-bit integers, so the compiler will not notice if they
// are exchanged.
template <FixedName Name>
struct InviteAnswer {  // invite_id, user_id, display_name
  static constexpr std::string_view kName = Name.view();
  std::uint64_t invite_id = 0;
  std::uint64_t user_id = 0;
  std::string display_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("invite_id", s.invite_id);
    v("user_id", s.user_id);
    v("display_name", s.display_name);
  }
  friend bool operator==(const InviteAnswer&, const InviteAnswer&) = default;
};

// One named field.
template <FixedName Name, FixedName Field, class T>
struct Single {
  static constexpr std::string_view kName = Name.view();
  // The braces value-initialize whatever `T` is: an integer starts at 0 and a string starts empty,
  // so no instantiation begins with an indeterminate value.
  T value{};
  template <class S, class V>
  static void fields(S& s, V& v) {
    // Code reads the member as `value`, but visitors see the name from the template argument. A
    // `PartyInviteCancelled` holding 42 is visited as `invite_id` with 42.
    v(Field.view(), s.value);
  }
  friend bool operator==(const Single&, const Single&) = default;
};

using Authenticated = Single<"Authenticated", "profile", SocialProfile>;
using AuthFailed = Single<"AuthFailed", "reason", std::string>;
using PresenceSync = Newtype<"PresenceSync", std::vector<FriendStatus>>;
// The delivered form of a chat line. It shares `target` and `content` with `SendChat` and adds the
// sender's id and name and a timestamp, which the client's message has no fields for.
struct MessageReceived {
  static constexpr std::string_view kName = "MessageReceived";
  std::uint64_t from_id = 0;
  std::string from_name;
  ChatTarget target;
  std::string content;
  std::uint64_t timestamp = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from_id", s.from_id);
    v("from_name", s.from_name);
    v("target", s.target);
    v("content", s.content);
    v("timestamp", s.timestamp);
  }
  friend bool operator==(const MessageReceived&, const MessageReceived&) = default;
};
// `request_id` comes last here, and it is the field that `AcceptFriendRequest` and
// `DeclineFriendRequest` carry; they have no field for `from_id`.
struct FriendRequestReceived {
  static constexpr std::string_view kName = "FriendRequestReceived";
  std::uint64_t from_id = 0;
  std::string from_name;
  std::uint64_t request_id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from_id", s.from_id);
    v("from_name", s.from_name);
    v("request_id", s.request_id);
  }
  friend bool operator==(const FriendRequestReceived&, const FriendRequestReceived&) = default;
};
// Names the target only. Unlike `FriendRequestReceived` it has no request id, so the sending side
// cannot learn one from this message.
struct FriendRequestSent {
  static constexpr std::string_view kName = "FriendRequestSent";
  std::uint64_t target_id = 0;
  std::string target_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target_id", s.target_id);
    v("target_name", s.target_name);
  }
  friend bool operator==(const FriendRequestSent&, const FriendRequestSent&) = default;
};
using FriendRequestAccepted = UserNotice<"FriendRequestAccepted">;
using FriendRequestDeclined = UserNotice<"FriendRequestDeclined">;
using FriendRemoved = UserNotice<"FriendRemoved">;
using FriendListUpdate = Newtype<"FriendListUpdate", std::vector<FriendEntry>>;
// The sender first, the invite id third (PendingInvite has another order).
struct PartyInviteReceived {
  static constexpr std::string_view kName = "PartyInviteReceived";
  std::uint64_t from_id = 0;
  std::string from_name;
  std::uint64_t invite_id = 0;
  InviteType invite_type = InviteType::Party;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("from_id", s.from_id);
    v("from_name", s.from_name);
    v("invite_id", s.invite_id);
    v("invite_type", s.invite_type);
  }
  friend bool operator==(const PartyInviteReceived&, const PartyInviteReceived&) = default;
};
using PartyInviteSent = SentInvite<"PartyInviteSent">;
using PartyInviteAccepted = InviteAnswer<"PartyInviteAccepted">;
using PartyInviteDeclined = InviteAnswer<"PartyInviteDeclined">;
using PartyInviteCancelled = Single<"PartyInviteCancelled", "invite_id", std::uint64_t>;
using PartyUpdate = Newtype<"PartyUpdate", PartyState>;
// Carries the new leader but neither a party id nor the member list, so a held `PartyState` is not
// replaced by this message alone.
struct PartyLeaderChanged {
  static constexpr std::string_view kName = "PartyLeaderChanged";
  std::uint64_t new_leader_id = 0;
  std::string new_leader_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("new_leader_id", s.new_leader_id);
    v("new_leader_name", s.new_leader_name);
  }
  friend bool operator==(const PartyLeaderChanged&, const PartyLeaderChanged&) = default;
};
using PartyDisbanded = Single<"PartyDisbanded", "reason", PartyLeaveReason>;
// `grace_secs` is a duration in seconds rather than a point in time, in contrast to
// `expires_at_unix_secs` of a sent invite. `PartyLeaderReconnected` carries the same `leader_id`.
struct PartyLeaderDisconnected {
  static constexpr std::string_view kName = "PartyLeaderDisconnected";
  std::uint64_t leader_id = 0;
  std::uint32_t grace_secs = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("leader_id", s.leader_id);
    v("grace_secs", s.grace_secs);
  }
  friend bool operator==(const PartyLeaderDisconnected&, const PartyLeaderDisconnected&) = default;
};
using PartyLeaderReconnected = Single<"PartyLeaderReconnected", "leader_id", std::uint64_t>;
using SearchResults = Newtype<"SearchResults", std::vector<PlayerSearchResult>>;
using OnlinePlayerList = Newtype<"OnlinePlayerList", std::vector<OnlinePlayerInfo>>;
// Both fields are strings, so their order matters when one is built by position: the code first,
// then the message text.
struct Error {
  static constexpr std::string_view kName = "Error";
  std::string code;
  std::string message;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("code", s.code);
    v("message", s.message);
  }
  friend bool operator==(const Error&, const Error&) = default;
};
struct ShutdownNotice {
  static constexpr std::string_view kName = "ShutdownNotice";
  std::string reason;
  std::uint32_t reconnect_delay_secs = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("reason", s.reason);
    v("reconnect_delay_secs", s.reconnect_delay_secs);
  }
  friend bool operator==(const ShutdownNotice&, const ShutdownNotice&) = default;
};
// Gives the user id along with both names, so a receiver can find the player by id and need not
// match on the old name. `SessionUpdated`, by contrast, carries a display name alone.
struct DisplayNameChanged {
  static constexpr std::string_view kName = "DisplayNameChanged";
  std::uint64_t user_id = 0;
  std::string old_name;
  std::string new_name;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("user_id", s.user_id);
    v("old_name", s.old_name);
    v("new_name", s.new_name);
  }
  friend bool operator==(const DisplayNameChanged&, const DisplayNameChanged&) = default;
};
using SessionUpdated = Single<"SessionUpdated", "display_name", std::string>;
// Bundles the party, the friends and the invites of both directions in one message. An empty
// `party` is distinct from a default-made `PartyState`, whose ids are 0 and whose member list is
// empty, so test the optional itself. The lists can be empty but not absent.
struct FullStateSync {
  static constexpr std::string_view kName = "FullStateSync";
  std::optional<PartyState> party;
  std::vector<FriendEntry> friends;
  std::vector<PendingInvite> pending_invites;
  std::vector<OutgoingPartyInvite> outgoing_invites;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("party", s.party);
    v("friends", s.friends);
    v("pending_invites", s.pending_invites);
    v("outgoing_invites", s.outgoing_invites);
  }
  friend bool operator==(const FullStateSync&, const FullStateSync&) = default;
};

}  // namespace social_server

using SocialServerMessage = CompiledVariant<
    social_server::Authenticated, social_server::AuthFailed, social_server::PresenceSync,
    social_server::MessageReceived, social_server::FriendRequestReceived, social_server::FriendRequestSent,
    social_server::FriendRequestAccepted, social_server::FriendRequestDeclined, social_server::FriendRemoved,
    social_server::FriendListUpdate, social_server::PartyInviteReceived, social_server::PartyInviteSent,
    social_server::PartyInviteAccepted, social_server::PartyInviteDeclined,
    social_server::PartyInviteCancelled, social_server::PartyUpdate, social_server::PartyLeaderChanged,
    social_server::PartyDisbanded, social_server::PartyLeaderDisconnected,
    social_server::PartyLeaderReconnected, social_server::SearchResults, social_server::OnlinePlayerList,
    social_server::Error, social_server::ShutdownNotice, social_server::DisplayNameChanged,
    social_server::SessionUpdated, social_server::FullStateSync>;
// Catches an alternative added or dropped by accident, but not a reordering. `Authenticated` is
// index 0 and `FullStateSync` is 26; swapping two entries keeps the count at 27 and still changes
// what both indices mean.
static_assert(std::variant_size_v<SocialServerMessage> == 27);

// ---- to the social server ----

namespace social_client {

// One u64 id of the target player, request or invite.
template <FixedName Name, FixedName Field>
struct IdRequest {
  // The member is called `id` in every instantiation, and only the template arguments say what it
  // identifies: `KickMember` sends it as `user_id`, `AcceptPartyInvite` as `invite_id`. Since all
  // of them hold a plain 64-bit integer, the type does not stop a user id from being put where an
  // invite id belongs.
  static constexpr std::string_view kName = Name.view();
  std::uint64_t id = 0;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v(Field.view(), s.id);
  }
  friend bool operator==(const IdRequest&, const IdRequest&) = default;
};

// The text counterpart of `IdRequest`: one string, visited under the name in `Field`. In
// `Authenticate` that string is the token, in `SearchPlayers` the query.
template <FixedName Name, FixedName Field>
struct TextRequest {
  static constexpr std::string_view kName = Name.view();
  std::string text;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v(Field.view(), s.text);
  }
  friend bool operator==(const TextRequest&, const TextRequest&) = default;
};

using Authenticate = TextRequest<"Authenticate", "token">;
// Both fields travel together, so a change of status also restates the activity. Leaving
// `activity` empty sends it as absent, not as "keep the former one".
struct StatusUpdate {
  static constexpr std::string_view kName = "StatusUpdate";
  OnlineStatus status = OnlineStatus::Online;
  std::optional<std::string> activity;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("status", s.status);
    v("activity", s.activity);
  }
  friend bool operator==(const StatusUpdate&, const StatusUpdate&) = default;
};
struct SendChat {
  static constexpr std::string_view kName = "SendChat";
  ChatTarget target;
  std::string content;
  template <class S, class V>
  static void fields(S& s, V& v) {
    v("target", s.target);
    v("content", s.content);
  }
  friend bool operator==(const SendChat&, const SendChat&) = default;
};
using SendFriendRequest = TextRequest<"SendFriendRequest", "target_name">;
using AcceptFriendRequest = IdRequest<"AcceptFriendRequest", "request_id">;
using DeclineFriendRequest = IdRequest<"DeclineFriendRequest", "request_id">;
using RemoveFriend = IdRequest<"RemoveFriend", "user_id">;
using SpareIdRequestA = Newtype<"SpareIdRequestA", std::uint64_t>;
using SpareIdRequestB = Newtype<"SpareIdRequestB", std::uint64_t>;
using InvitePlayer = IdRequest<"InvitePlayer", "user_id">;
using CancelOutgoingInvite = IdRequest<"CancelOutgoingInvite", "invite_id">;
using AcceptPartyInvite = IdRequest<"AcceptPartyInvite", "invite_id">;
using DeclinePartyInvite = IdRequest<"DeclinePartyInvite", "invite_id">;
using LeaveParty = Unit<"LeaveParty">;
using KickMember = IdRequest<"KickMember", "user_id">;
using DisbandParty = Unit<"DisbandParty">;
using PromoteMember = IdRequest<"PromoteMember", "user_id">;
using InviteToHideout = IdRequest<"InviteToHideout", "user_id">;
using SearchPlayers = TextRequest<"SearchPlayers", "query">;
using ListOnlinePlayers = Unit<"ListOnlinePlayers">;
using UpdateSession = TextRequest<"UpdateSession", "display_name">;
using Heartbeat = Unit<"Heartbeat">;

}  // namespace social_client

using SocialClientMessage =
    CompiledVariant<social_client::Authenticate, social_client::StatusUpdate, social_client::SendChat,
                 social_client::SendFriendRequest, social_client::AcceptFriendRequest,
                 social_client::DeclineFriendRequest, social_client::RemoveFriend,
                 social_client::SpareIdRequestA, social_client::SpareIdRequestB, social_client::InvitePlayer,
                 social_client::CancelOutgoingInvite, social_client::AcceptPartyInvite,
                 social_client::DeclinePartyInvite, social_client::LeaveParty, social_client::KickMember,
                 social_client::DisbandParty, social_client::PromoteMember, social_client::InviteToHideout,
                 social_client::SearchPlayers, social_client::ListOnlinePlayers, social_client::UpdateSession,
                 social_client::Heartbeat>;
// The two spare requests hold the indices 7 and 8. Removing them would move `InvitePlayer` from 9
// to 7 and shift every later message by two, so they have to stay in the list even if nothing
// sends them. This check would fail on such a removal, but not on a swap.
static_assert(std::variant_size_v<SocialClientMessage> == 22);

// The social link's decoder: one frame's payload to a server message. Bytes
// after the message are ignored.
[[nodiscard]] Result<SocialServerMessage, wire::WireError> decode_social_message(
    std::span<const std::uint8_t> frame);
// One client message's frame payload, allocated once at its exact size.
[[nodiscard]] std::vector<std::uint8_t> encode_social_message(const SocialClientMessage& message);
[[nodiscard]] std::size_t social_message_size(const SocialClientMessage& message);

// The other direction, for test peers and tools.
[[nodiscard]] std::vector<std::uint8_t> encode_social_server_message(const SocialServerMessage& message);
// Failure comes back as a `wire::WireError` inside the `Result`, so check it before using the
// message. It accepts client messages only; the two variants number their alternatives separately,
// and index 2 is `SendChat` here but `PresenceSync` from the server.
[[nodiscard]] Result<SocialClientMessage, wire::WireError> decode_social_client_message(
    std::span<const std::uint8_t> frame);

// The diagnostic text of a message, e.g. `Error { code: "E1", message: "no" }`.
[[nodiscard]] std::string debug_text(const SocialServerMessage& message);
[[nodiscard]] std::string debug_text(const SocialClientMessage& message);

}  // namespace ferrow::proto

// Stands outside the namespace, hence the fully qualified names, and after both variants are
// defined. Each message variant has its own line.
FERROW_WIRE_FORMS(extern, ferrow::proto::SocialServerMessage)
FERROW_WIRE_FORMS(extern, ferrow::proto::SocialClientMessage)
