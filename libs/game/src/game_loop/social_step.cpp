#include "ferrow/game/game_loop/social_step.hpp"
#include <utility>

#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game {
namespace {

namespace ev = session::social_event;
namespace leave = proto::party_leave_reason;

session::toast_event::Show notice(std::uint32_t kind, std::string title,
                                  std::optional<std::string> body = std::nullopt) {
  session::toast_event::Show toast;
  toast.notification.kind = proto::BoundedIndex<36>(kind);
  toast.notification.title = std::move(title);
  toast.notification.body = std::move(body);
  return toast;
}

std::string leader_name(const proto::PartyState& party) {
  for (const proto::PartyMember& member : party.members) {
    if (member.user_id == party.leader_id) return member.display_name;
  }
  return "unknown";
}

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
  return notice(kNotificationPartyLeft, "You left the party");
}

struct NoticeOf {
  bool was_in_party;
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
    if (was_in_party) return std::nullopt;
    return notice(kNotificationPartyInfo, fmt::format("Joined {}'s party", leader_name(e.party)));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyDisbanded& e) const {
    return left_party_notice(e.reason);
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyLeaderChanged& e) const {
    if (own_name && *own_name == e.new_leader_name) {
      return notice(kNotificationPartyInfo, "You are now the party leader");
    }
    return notice(kNotificationPartyInfo, fmt::format("{} is now the leader", e.new_leader_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyLeaderDisconnected& e) const {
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
    return notice(kNotificationPartyInvite, fmt::format("Invite sent to {}", e.target_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteAccepted& e) const {
    return notice(kNotificationMemberJoined, fmt::format("{} accepted your invite", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::PartyInviteDeclined& e) const {
    return notice(kNotificationDeclined, fmt::format("{} declined your invite", e.display_name));
  }
  std::optional<session::toast_event::Show> operator()(const ev::OutgoingInviteRemoved& /*e*/) const {
    return std::nullopt;
  }
  std::optional<session::toast_event::Show> operator()(const ev::ServerError& e) const {
    return notice(kNotificationSocialError, "Social Error", e.message);
  }
};

// One social event: its notice, with the party change and the end of a
// follow in the order the notices need them.
void handle_social_event(ClientState& state, session::SessionControl& session,
                         const session::SocialEvent& event, bool was_in_party) {
  session::ClientEventBus& bus = *state.event_bus;
  std::optional<session::toast_event::Show> toast = social_notice(event, was_in_party, state.display_name);
  if (const auto* joined = std::get_if<ev::PartyUpdated>(&event)) {
    if (toast) bus.push(session::ClientEvent{session::ToastEvent{std::move(*toast)}});
    bus.push(session::ClientEvent{session::client_event::PartyStateUpdated{joined->party}});
    return;
  }
  if (std::holds_alternative<ev::PartyDisbanded>(event)) {
    end_hideout_follow(state, session);
    bus.push(session::ClientEvent{session::client_event::PartyStateUpdated{std::nullopt}});
  } else if (std::holds_alternative<ev::PartyLeaderChanged>(event)) {
    end_hideout_follow(state, session);
  }
  if (toast) bus.push(session::ClientEvent{session::ToastEvent{std::move(*toast)}});
}

}  // namespace

std::optional<session::toast_event::Show> social_notice(const session::SocialEvent& event, bool was_in_party,
                                                        const std::optional<std::string>& own_name) {
  return std::visit(NoticeOf{was_in_party, own_name}, event);
}

void send_presence(ClientState& state, proto::OnlineStatus status) {
  state.presence = status;
  if (!state.social.has_value()) return;
  const session::SendResult sent = state.social->send(proto::social_client::StatusUpdate{status, std::nullopt});
  if (!sent.ok()) {
    FERROW_LOG(Warn, kGameLoopTarget,
               fmt::format("Failed to send social status update: {}", sent.error().text()));
  }
}

void social_step(ClientState& state, session::PlatformServices& platform, session::SessionControl& session,
                 float dt) {
  if (!state.social.has_value()) return;
  const bool was_in_party = state.party_present;
  const bool was_connected = state.social->status() == session::SocialStatus::Connected;
  state.social->poll(platform, dt);
  if (!was_connected && state.social->status() == session::SocialStatus::Connected && state.presence) {
    send_presence(state, *state.presence);
  }
  for (const session::SocialEvent& event : state.social->take_events()) {
    handle_social_event(state, session, event, was_in_party);
  }
  state.social_snapshot = state.social->snapshot();
  state.party_present = state.social_snapshot->party.has_value();
  for (session::IncomingChat& chat : state.social->take_chat_messages()) {
    state.event_bus->push(
        session::ClientEvent{session::InfoEvent{session::info_event::SocialChatReceived{std::move(chat)}}});
  }
  if (std::optional<std::vector<proto::OnlinePlayerInfo>> online = state.social->take_online_players()) {
    state.event_bus->push(session::ClientEvent{
        session::InfoEvent{session::info_event::OnlinePlayerListReceived{std::move(*online)}}});
  }
}

std::optional<std::uint64_t> hideout_leader_id(const ClientState& state) {
  if (!state.social.has_value()) return std::nullopt;
  // The lists this frame's social step copied from the session.
  if (!state.social_snapshot || !state.social_snapshot->party) return std::nullopt;
  const proto::PartyState& party = *state.social_snapshot->party;
  if (party.members.size() < 2) return std::nullopt;
  for (const proto::PartyMember& member : party.members) {
    if (member.user_id == party.leader_id && member.status == proto::PresenceStatus::InHideout) {
      return party.leader_id;
    }
  }
  return std::nullopt;
}

void end_hideout_follow(ClientState& state, session::SessionControl& session) {
  if (!state.hideout_follow_pending) return;
  session.send_command(proto::client_msg::PartyChanged{});
  state.hideout_follow_pending = false;
}

void hideout_follow_step(ClientState& state, session::SessionControl& session,
                         session::PlatformServices& platform, ui::ScreenFactory& factory) {
  if (state.hideout_follow_pending || !state.social.has_value()) return;
  const std::optional<std::uint64_t> leader = hideout_leader_id(state);
  if (!leader) return;
  const std::shared_ptr<const proto::WorldSnapshot> snapshot = session.current_snapshot();
  if (!snapshot || snapshot->in_match || snapshot->local_player.player_id == *leader) return;
  (void)handle_ui_action(state, ui::ui_action::JoinLeaderHideout{}, session, platform, factory);
}

void party_health_notices(ClientState& state, const proto::WorldSnapshot& snapshot) {
  if (!state.social_snapshot || !state.social_snapshot->party) {
    state.party_health.clear();
    return;
  }
  const proto::PartyState& party = *state.social_snapshot->party;
  std::unordered_map<std::uint64_t, std::int32_t> health;
  for (const proto::PlayerSnapshot& player : *snapshot.players) {
    if (!ui::party_member_index(party, player.player_id)) continue;
    const auto [entry, added] = health.try_emplace(player.player_id, player.health);
    if (!added || player.health > 0) continue;
    const auto before = state.party_health.find(player.player_id);
    if (before == state.party_health.end() || before->second <= 0) continue;
    state.event_bus->push(session::ClientEvent{session::ToastEvent{
        notice(kNotificationMemberKilled, fmt::format("{} has been killed", player.display_name))}});
  }
  state.party_health = std::move(health);
}

}  // namespace ferrow::game
