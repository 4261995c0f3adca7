#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/proto/social.hpp"

// What the social session raises for the game loop, which turns each event
// into a notice or a client event. Payloads are copies; the texts were bounded
// when their message arrived.
namespace ferrow::session {

namespace social_event {

struct PartyInviteReceived {
  std::uint64_t from_id = 0;
  std::uint64_t invite_id = 0;
  DisplayText from_name;
  friend bool operator==(const PartyInviteReceived&, const PartyInviteReceived&) = default;
};
struct FriendRequestReceived {
  std::uint64_t from_id = 0;
  std::uint64_t request_id = 0;
  DisplayText from_name;
  friend bool operator==(const FriendRequestReceived&, const FriendRequestReceived&) = default;
};
struct PartyUpdated {
  proto::PartyState party;
  // The party is not the one the player was in: the player was in none, or
  // has moved to another (it has another party id).
  bool joined = false;
  // On a move from another party: the others who were in it with the
  // player, by name, in its order.
  std::vector<std::string> left_with;
  friend bool operator==(const PartyUpdated&, const PartyUpdated&) = default;
};
struct PartyDisbanded {
  proto::PartyLeaveReason reason;
  friend bool operator==(const PartyDisbanded&, const PartyDisbanded&) = default;
};
struct PartyLeaderChanged {
  std::uint64_t new_leader_id = 0;
  DisplayText new_leader_name;
  friend bool operator==(const PartyLeaderChanged&, const PartyLeaderChanged&) = default;
};
struct PartyLeaderDisconnected {
  std::uint64_t leader_id = 0;
  std::uint32_t grace_secs = 0;
  friend bool operator==(const PartyLeaderDisconnected&, const PartyLeaderDisconnected&) = default;
};
struct PartyLeaderReconnected {
  std::uint64_t leader_id = 0;
  friend bool operator==(const PartyLeaderReconnected&, const PartyLeaderReconnected&) = default;
};
struct FriendRequestSent {
  DisplayText target_name;
  friend bool operator==(const FriendRequestSent&, const FriendRequestSent&) = default;
};
// A player with a user id and a display name: the shape of several events.
// `Tag` (the event's index) keeps the event types apart.
template <int Tag>
struct PlayerNotice {
  std::uint64_t user_id = 0;
  DisplayText display_name;
  friend bool operator==(const PlayerNotice&, const PlayerNotice&) = default;
};
using FriendRequestAccepted = PlayerNotice<8>;
using FriendRequestDeclined = PlayerNotice<9>;
using FriendRemoved = PlayerNotice<10>;
// A player named only by display name.
template <int Tag>
struct NameNotice {
  DisplayText display_name;
  friend bool operator==(const NameNotice&, const NameNotice&) = default;
};
using FriendOnline = NameNotice<11>;
using FriendOffline = NameNotice<12>;
using PartyMemberJoined = NameNotice<13>;
using PartyMemberLeft = NameNotice<14>;
struct PartyInviteSent {
  std::uint64_t invite_id = 0;
  DisplayText target_name;
  friend bool operator==(const PartyInviteSent&, const PartyInviteSent&) = default;
};
// An answer to one of the player's invites.
template <int Tag>
struct InviteAnswer {
  std::uint64_t invite_id = 0;
  DisplayText display_name;
  friend bool operator==(const InviteAnswer&, const InviteAnswer&) = default;
};
using PartyInviteAccepted = InviteAnswer<16>;
using PartyInviteDeclined = InviteAnswer<17>;
struct OutgoingInviteRemoved {
  std::uint64_t invite_id = 0;
  friend bool operator==(const OutgoingInviteRemoved&, const OutgoingInviteRemoved&) = default;
};
struct ServerError {
  DisplayText code;
  DisplayText message;
  friend bool operator==(const ServerError&, const ServerError&) = default;
};

}  // namespace social_event

using SocialEvent =
    CompiledVariant<session::social_event::PartyInviteReceived, session::social_event::FriendRequestReceived,
                    session::social_event::PartyUpdated, session::social_event::PartyDisbanded,
                    session::social_event::PartyLeaderChanged, session::social_event::PartyLeaderDisconnected,
                    session::social_event::PartyLeaderReconnected, session::social_event::FriendRequestSent,
                    session::social_event::FriendRequestAccepted,
                    session::social_event::FriendRequestDeclined, session::social_event::FriendRemoved,
                    session::social_event::FriendOnline, session::social_event::FriendOffline,
                    session::social_event::PartyMemberJoined, session::social_event::PartyMemberLeft,
                    session::social_event::PartyInviteSent, session::social_event::PartyInviteAccepted,
                    session::social_event::PartyInviteDeclined, session::social_event::OutgoingInviteRemoved,
                    session::social_event::ServerError>;
static_assert(std::variant_size_v<SocialEvent> == 20);

}  // namespace ferrow::session
