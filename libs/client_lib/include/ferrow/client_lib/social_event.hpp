/*
 * Defines one small value type per social event and joins them in the SocialEvent variant. A
 * handler picks its case by type, so events with the same fields still need distinct types; the
 * templates get these from their Tag. The events own their strings and compare by value, so they
 * can be queued and outlive the session data they were made from.
 */
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/social.hpp"

// What the social session raises for the game loop, which turns each event
// into a notice or a client event. Payloads are copies.
namespace ferrow::client {

namespace social_event {

// Both ids are plain 64-bit integers, so the compiler does not notice a swap in a braced
// initialiser: the sender comes first, then the invite.
struct PartyInviteReceived {
  std::uint64_t from_id = 0;
  std::uint64_t invite_id = 0;
  std::string from_name;
  friend bool operator==(const PartyInviteReceived&, const PartyInviteReceived&) = default;
};
// Same shape as PartyInviteReceived but a type of its own, since a variant cannot be read by type
// when it holds that type twice.
struct FriendRequestReceived {
  std::uint64_t from_id = 0;
  std::uint64_t request_id = 0;
  std::string from_name;
  friend bool operator==(const FriendRequestReceived&, const FriendRequestReceived&) = default;
};
struct PartyUpdated {
  proto::PartyState party;
  friend bool operator==(const PartyUpdated&, const PartyUpdated&) = default;
};
struct PartyDisbanded {
  proto::PartyLeaveReason reason;
  friend bool operator==(const PartyDisbanded&, const PartyDisbanded&) = default;
};
struct PartyLeaderChanged {
  std::uint64_t new_leader_id = 0;
  std::string new_leader_name;
  friend bool operator==(const PartyLeaderChanged&, const PartyLeaderChanged&) = default;
};
// grace_secs is a plain number that does not count down in the event; a handler that shows the
// remaining time has to run its own timer.
struct PartyLeaderDisconnected {
  std::uint64_t leader_id = 0;
  std::uint32_t grace_secs = 0;
  friend bool operator==(const PartyLeaderDisconnected&, const PartyLeaderDisconnected&) = default;
};
// Carries no name, so a handler that wants to show one has to find it by leader_id.
struct PartyLeaderReconnected {
  std::uint64_t leader_id = 0;
  friend bool operator==(const PartyLeaderReconnected&, const PartyLeaderReconnected&) = default;
};
struct FriendRequestSent {
  std::string target_name;
  friend bool operator==(const FriendRequestSent&, const FriendRequestSent&) = default;
};
// A player with a user id and a display name: the shape of several events.
// `Tag` (the event's index) keeps the event types apart.
template <int Tag>
struct PlayerNotice {
  std::uint64_t user_id = 0;
  std::string display_name;
  friend bool operator==(const PlayerNotice&, const PlayerNotice&) = default;
};
using FriendRequestAccepted = PlayerNotice<8>;
using FriendRequestDeclined = PlayerNotice<9>;
using FriendRemoved = PlayerNotice<10>;
// A player named only by display name.
template <int Tag>
struct NameNotice {
  std::string display_name;
  friend bool operator==(const NameNotice&, const NameNotice&) = default;
};
using FriendOnline = NameNotice<11>;
using FriendOffline = NameNotice<12>;
using PartyMemberJoined = NameNotice<13>;
using PartyMemberLeft = NameNotice<14>;
struct PartyInviteSent {
  std::uint64_t invite_id = 0;
  std::string target_name;
  friend bool operator==(const PartyInviteSent&, const PartyInviteSent&) = default;
};
// An answer to one of the player's invites.
template <int Tag>
struct InviteAnswer {
  std::uint64_t invite_id = 0;
  std::string display_name;
  friend bool operator==(const InviteAnswer&, const InviteAnswer&) = default;
};
using PartyInviteAccepted = InviteAnswer<16>;
using PartyInviteDeclined = InviteAnswer<17>;
// Holds the id alone, so the target's name has to be remembered from the PartyInviteSent with the
// same invite_id.
struct OutgoingInviteRemoved {
  std::uint64_t invite_id = 0;
  friend bool operator==(const OutgoingInviteRemoved&, const OutgoingInviteRemoved&) = default;
};
// The code is separate from the text, so a handler can branch on it without parsing the message.
struct ServerError {
  std::string code;
  std::string message;
  friend bool operator==(const ServerError&, const ServerError&) = default;
};

}  // namespace social_event

using SocialEvent = CompiledVariant<
    social_event::PartyInviteReceived, social_event::FriendRequestReceived, social_event::PartyUpdated,
    social_event::PartyDisbanded, social_event::PartyLeaderChanged, social_event::PartyLeaderDisconnected,
    social_event::PartyLeaderReconnected, social_event::FriendRequestSent,
    social_event::FriendRequestAccepted, social_event::FriendRequestDeclined, social_event::FriendRemoved,
    social_event::FriendOnline, social_event::FriendOffline, social_event::PartyMemberJoined,
    social_event::PartyMemberLeft, social_event::PartyInviteSent, social_event::PartyInviteAccepted,
    social_event::PartyInviteDeclined, social_event::OutgoingInviteRemoved, social_event::ServerError>;
// Indices run from 0 to 19, with ServerError last. The assertion notices an added or dropped type
// but not a changed order: a type inserted before FriendRequestAccepted (index 8) also means
// raising each Tag by hand.
static_assert(std::variant_size_v<SocialEvent> == 20);

}  // namespace ferrow::client
