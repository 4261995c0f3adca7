/*
 * Brings the social session's results into the client state and looks after following the party
 * leader into the hideout. social_step polls the session, turns its events into toasts and party
 * changes on the event bus, then copies the session's lists into social_snapshot. The hideout
 * functions and party_health_notices read that copy, so social_step has to run before them in a
 * frame. A running follow is marked by hideout_follow_pending, while hideout_left_leader holds the
 * leader who is not to be followed again.
 */
#include "ferrow/game/game_loop/social_step.hpp"
#include <utility>

#include <string_view>
#include <unordered_map>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game {
namespace {

namespace ev = session::social_event;

// One social event: its notice, with the party change and the end of a
// follow in the order the notices need them.
void handle_social_event(ClientState& state, session::SessionControl& session,
                         const session::SocialEvent& event) {
  // The bus is dereferenced unchecked, so it must be set before events are handled.
  session::ClientEventBus& bus = *state.event_bus;
  std::optional<session::toast_event::Show> toast = social_notice(event, state.display_name);
  // The toast goes on the bus ahead of the party change. The early return matters: a moved-from
  // optional still holds a value, so reaching the push at the end would send the emptied toast a
  // second time.
  if (const auto* joined = std::get_if<ev::PartyUpdated>(&event)) {
    if (toast) bus.push(session::ClientEvent{session::ToastEvent{std::move(*toast)}});
    bus.push(session::ClientEvent{session::client_event::PartyStateUpdated{joined->party}});
    return;
  }
  if (std::holds_alternative<ev::PartyDisbanded>(event)) {
    end_hideout_follow(state, session);
    // Lets a later party under the same leader be followed again.
    state.hideout_left_leader.reset();
    bus.push(session::ClientEvent{session::client_event::PartyStateUpdated{std::nullopt}});
  } else if (std::holds_alternative<ev::PartyLeaderChanged>(event)) {
    // The pending follow was for the former leader. hideout_left_leader can stay, as it is
    // compared by id and does not match a different leader.
    end_hideout_follow(state, session);
  }
  if (toast) bus.push(session::ClientEvent{session::ToastEvent{std::move(*toast)}});
}

}  // namespace

// The status is stored before the session check, so one set without a session is kept and
// social_step sends it on connecting. A failed send is only logged, and the stored status goes out
// again at the next connect.
void send_presence(ClientState& state, proto::OnlineStatus status) {
  state.presence = status;
  if (!state.social.has_value()) return;
  const session::SendResult sent =
      state.social->send(proto::social_client::StatusUpdate{status, std::nullopt});
  if (!sent.ok()) {
    FERROW_LOG_REPEATS(Warn, kGameLoopTarget,
                       fmt::format("Failed to send social status update: {}", sent.error().text()));
  }
}

void social_step(ClientState& state, session::PlatformServices& platform, session::SessionControl& session,
                 float dt) {
  if (!state.social.has_value()) return;
  // Read before the poll so that the change to Connected can be seen: not connected before and
  // Connected after sends the presence once, Connected both times sends nothing.
  const bool was_connected = state.social->status() == session::SocialStatus::Connected;
  state.social->poll(platform, dt);
  if (!was_connected && state.social->status() == session::SocialStatus::Connected && state.presence) {
    send_presence(state, *state.presence);
  }
  for (const session::SocialEvent& event : state.social->take_events()) {
    handle_social_event(state, session, event);
  }
  // Copied after the events, so their handlers still see the lists of the previous step.
  state.social_snapshot = state.social->snapshot();
  state.party_present = state.social_snapshot->party.has_value();
  for (session::IncomingChat& chat : state.social->take_chat_messages()) {
    state.event_bus->push(
        session::ClientEvent{session::InfoEvent{session::info_event::SocialChatReceived{std::move(chat)}}});
  }
  // An empty list that did arrive is still pushed; only the absence of an answer is skipped.
  if (std::optional<std::vector<proto::OnlinePlayerInfo>> online = state.social->take_online_players()) {
    state.event_bus->push(session::ClientEvent{
        session::InfoEvent{session::info_event::OnlinePlayerListReceived{std::move(*online)}}});
  }
}

// Gives the leader's id only while the leader is in the hideout and the player belongs to a party
// of two or more. If the player leads, this is the player's own id, which hideout_follow_step
// rules out.
std::optional<std::uint64_t> hideout_leader_id(const ClientState& state,
                                               std::optional<std::uint64_t> player_id) {
  if (!state.social.has_value()) return std::nullopt;
  // The lists this frame's social step copied from the session.
  if (!state.social_snapshot || !state.social_snapshot->party) return std::nullopt;
  // The profile's id stands in when the caller has none; if that is missing too, the check below
  // returns empty.
  if (!player_id && state.social_snapshot->profile) player_id = state.social_snapshot->profile->user_id;
  const proto::PartyState& party = *state.social_snapshot->party;
  if (party.members.size() < 2 || !player_id || !ui::party_member_index(party, *player_id)) return std::nullopt;
  for (const proto::PartyMember& member : party.members) {
    if (member.user_id == party.leader_id && member.status == proto::PresenceStatus::InHideout) {
      return party.leader_id;
    }
  }
  return std::nullopt;
}

// PartyChanged is sent only while a follow is pending, and clearing the flag makes a second call
// do nothing.
void end_hideout_follow(ClientState& state, session::SessionControl& session) {
  if (!state.hideout_follow_pending) return;
  session.send_command(proto::client_msg::PartyChanged{});
  state.hideout_follow_pending = false;
}

// Unlike end_hideout_follow, this sends nothing, and it also drops the remembered refusal and
// leader.
void forget_hideout_follow(ClientState& state) {
  state.hideout_follow_pending = false;
  state.follow_refusal.reset();
  state.hideout_left_leader.reset();
}

// Remembers the leader so that hideout_follow_step does not start the same follow again on the
// next frame.
void abandon_hideout_follow(ClientState& state) {
  if (!state.hideout_follow_pending) return;
  state.hideout_follow_pending = false;
  if (state.social_snapshot && state.social_snapshot->party) {
    state.hideout_left_leader = state.social_snapshot->party->leader_id;
  }
}

void hideout_follow_step(ClientState& state, session::SessionControl& session,
                         session::PlatformServices& platform, ui::ScreenFactory& factory) {
  // The pending flag keeps a follow from being requested anew each frame.
  if (state.hideout_follow_pending || !state.social.has_value()) return;
  const std::shared_ptr<const proto::WorldSnapshot> snapshot = session.current_snapshot();
  if (!snapshot || snapshot->in_match) return;
  const std::optional<std::uint64_t> leader = hideout_leader_id(state, snapshot->local_player.player_id);
  // leader holds a value by the second test, so an empty hideout_left_leader cannot match it.
  if (!leader || leader == state.hideout_left_leader || snapshot->local_player.player_id == *leader) return;
  (void)handle_ui_action(state, ui::ui_action::JoinLeaderHideout{}, session, platform, factory);
}

// Compares each member's health with the previous call's. Going from 40 to 0 gives a toast; 0
// followed by 0 does not.
void party_health_notices(ClientState& state, const proto::WorldSnapshot& snapshot) {
  if (!state.social_snapshot || !state.social_snapshot->party) {
    // Old readings must not be compared with those of a later party.
    state.party_health.clear();
    return;
  }
  const proto::PartyState& party = *state.social_snapshot->party;
  std::unordered_map<std::uint64_t, std::int32_t> health;
  for (const proto::PlayerSnapshot& player : *snapshot.players) {
    if (!ui::party_member_index(party, player.player_id)) continue;
    // A player id listed twice keeps its first entry, and the repeat is skipped.
    const auto [entry, added] = health.try_emplace(player.player_id, player.health);
    if (!added || player.health > 0) continue;
    const auto before = state.party_health.find(player.player_id);
    // A member first seen dead has no earlier reading and gives no toast.
    if (before == state.party_health.end() || before->second <= 0) continue;
    state.event_bus->push(
        session::ClientEvent{session::ToastEvent{member_killed_notice(player.display_name)}});
  }
  // Replaced, not merged, so a member absent from this snapshot is forgotten.
  state.party_health = std::move(health);
}

}  // namespace ferrow::game
