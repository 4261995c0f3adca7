/*
 * Works through the session's notices and turns them into screen events, toasts, chat lines or
 * changes to the tracked missions. route_info picks the case; mission notices update the session,
 * and a completed step is then also shown to the player. The two walks over the screen stack
 * differ in reach: one stops at a screen that consumes the event or hides those below, the other
 * goes through the whole stack. The event router uses both walks and display_notice as well.
 */
#include <utility>

#include <cstddef>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_loop/event_routing.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/players_panel.hpp"

#include "game_loop/event_offers.hpp"

// The notices the session passes on: rosters, pings, chat, the online list,
// missions and hideout kicks.
namespace ferrow::game {
namespace {

using event_offers::offer_down_stack;
using event_offers::offer_to_every_screen;

// Gives a name for the log. The id is used as an index into the name table, and one past its end
// reads as "Unknown" instead of reading outside the table.
std::string_view mission_name(proto::MissionId id) {
  const auto index = static_cast<std::size_t>(id);
  return index < proto::kMissionIdNames.size() ? proto::kMissionIdNames[index] : std::string_view("Unknown");
}

// One notice for the latest completed step: an open one is replaced by a
// fresh notice, so a burst leaves one notice with the last text and a full 5 s.
void show_mission_step(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                       const session::info_event::MissionStepCompleted& step) {
  // In a raid the notice screen would hold movement and firing for seconds;
  // there the game screen shows the step as a toast.
  if (const auto snapshot = session.current_snapshot(); snapshot && snapshot->in_match) {
    // The step text goes in as the title, and no body is set.
    session::toast_event::Show toast;
    toast.notification.kind = proto::BoundedIndex<36>(kNotificationMissionStep);
    toast.notification.title = step.text.str();
    state.screen_stack.route_to_game_screen(std::move(toast));
    return;
  }
  (void)state.screen_stack.remove_all(ui::ScreenKind::TimedNotice);
  (void)state.screen_stack.push_overlay(
      factory.make(ui::screen_request::TimedNotice{step.text, step.step_index, step.mission_id}));
}

// Prints the list as system chat lines, one for each player under a heading. An empty list gets a
// line of its own in place of the heading.
void show_online_players(ui::ScreenStack& stack, const std::vector<proto::OnlinePlayerInfo>& players) {
  ui::GameScreenApi* game = stack.game_screen();
  // Without a game screen there is no chat to write to, and the list is dropped.
  if (game == nullptr) return;
  if (players.empty()) {
    game->push_system_chat_line("No online players found.");
    return;
  }
  game->push_system_chat_line("--- All Online Players ---");
  for (const proto::OnlinePlayerInfo& player : players)
    game->push_system_chat_line(online_player_line(player));
}

// Gives a ping the colour slot of the party member who placed it, then shows it to the screens. If
// there is no party, or the sender is not in it, the ping keeps the slot it came with.
void route_ping(ClientState& state, session::info_event::PingPlaced ping) {
  // The social lists of this frame, copied from the social session by the social step.
  if (state.social.has_value() && state.social_snapshot.has_value() &&
      state.social_snapshot->party.has_value()) {
    if (const auto index = ui::party_member_index(*state.social_snapshot->party, ping.ping.player_id)) {
      ping.ping.slot = static_cast<std::uint8_t>(ui::party_colour_slot(*index));
    }
  }
  // Moved only now, after the slot is set, so that the screens get the changed ping.
  offer_to_every_screen(state.screen_stack, session::ClientEvent{session::InfoEvent{std::move(ping)}});
}

}  // namespace

// Builds one indented chat line. For a player "Ada" with a status past the label table and the
// activity "Fishing" it gives "  Ada  Unknown (Fishing)"; with no activity, or an empty one, the
// brackets are left out.
std::string online_player_line(const proto::OnlinePlayerInfo& player) {
  const auto code = static_cast<std::size_t>(player.status);
  const std::string_view label = code < kOnlineStatusLabels.size() ? kOnlineStatusLabels[code] : "Unknown";
  if (player.activity.has_value() && !player.activity->empty()) {
    return fmt::format("  {}  {} ({})", player.display_name, label, *player.activity);
  }
  return fmt::format("  {}  {}", player.display_name, label);
}

namespace event_offers {

// Takes the notice by value. Each pointer taken in the chain points into it, so what a branch
// needs must be read before the notice is moved on.
void route_info(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                session::InfoEvent info) {
  ui::ScreenStack& stack = state.screen_stack;
  if (auto* roster = std::get_if<session::info_event::RosterUpdated>(&info)) {
    // The roster is copied, not moved: the same event goes on to the screens in the next step and
    // must still carry it.
    state.roster = roster->roster;
    offer_to_every_screen(stack, session::ClientEvent{std::move(info)});
  } else if (auto* ping = std::get_if<session::info_event::PingPlaced>(&info)) {
    route_ping(state, std::move(*ping));
  } else if (const auto* online = std::get_if<session::info_event::OnlinePlayerListReceived>(&info)) {
    show_online_players(stack, online->players);
  } else if (auto* update = std::get_if<session::info_event::MissionUpdated>(&info)) {
    // A reference into the notice, so the moves below empty the notice's own strings and lists;
    // nothing reads them afterwards.
    proto::server_msg::MissionUpdate& m = update->mission;
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "Mission updated", {"mission_id", mission_name(m.mission_id)},
                       {"step_index", m.step_index});
    session.track_mission(m.mission_id, std::move(m.title), std::move(m.description), m.step_index,
                          std::move(m.objectives), std::move(m.rewards));
  } else if (auto* step = std::get_if<session::info_event::MissionStepCompleted>(&info)) {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "Mission step completed",
                       {"mission_id", mission_name(step->mission_id)}, {"step_index", step->step_index});
    // The tracker is brought up to date first, then the player is told; the text is passed without
    // a move because the notice still needs it.
    session.update_mission_step(step->mission_id, step->step_index, step->text);
    show_mission_step(state, session, factory, *step);
  } else if (const auto* done = std::get_if<session::info_event::MissionCompleted>(&info)) {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "Mission completed",
                       {"mission_id", mission_name(done->mission_id)});
    session.untrack_mission(done->mission_id);
  } else if (const auto* abandoned = std::get_if<session::info_event::MissionAbandoned>(&info)) {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "Mission abandoned",
                       {"mission_id", mission_name(abandoned->mission_id)});
    session.untrack_mission(abandoned->mission_id);
  } else if (const auto* kicked = std::get_if<session::info_event::KickedFromHideout>(&info)) {
    stack.route_to_game_screen(
        display_notice(kNotificationKickedFromHideout, "Kicked from Hideout", kicked->reason));
  } else if (std::holds_alternative<session::info_event::ChatReceived>(info) ||
             std::holds_alternative<session::info_event::SocialChatReceived>(info)) {
    // Chat reaches covered screens too, so a line that arrives under an open menu is not lost to
    // them.
    offer_to_every_screen(stack, session::ClientEvent{std::move(info)});
  } else {
    offer_down_stack(stack, session::ClientEvent{std::move(info)});
  }
}

void offer_down_stack(ui::ScreenStack& stack, const session::ClientEvent& event) {
  for (std::size_t i = stack.size(); i-- > 0;) {
    ui::Screen& screen = stack.at(i);
    // The screen is asked before its transparency is tested, so an opaque screen still gets the
    // event and only those below it miss out. With an opaque screen in the middle of three, the
    // top one (if transparent and not consuming) and the middle one are asked, the bottom one is
    // not.
    if (screen.on_client_event(event) || !screen.is_transparent()) return;
  }
}

void offer_to_every_screen(ui::ScreenStack& stack, const session::ClientEvent& event) {
  for (std::size_t i = stack.size(); i-- > 0;) (void)stack.at(i).on_client_event(event);
}

// Only fills in the toast; the caller still has to route it to the game screen.
session::toast_event::Show display_notice(std::uint32_t kind, std::string_view title,
                                          const session::DisplayText& body) {
  session::toast_event::Show toast;
  toast.notification.kind = proto::BoundedIndex<36>(kind);
  toast.notification.title = std::string(title);
  toast.notification.body = body.str();
  return toast;
}

}  // namespace event_offers

}  // namespace ferrow::game
