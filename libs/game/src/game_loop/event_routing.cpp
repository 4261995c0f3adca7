#include "ferrow/game/game_loop/event_routing.hpp"
#include <utility>

#include <cstddef>
#include <string>

#include <fmt/format.h>

#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/session/display_text.hpp"
#include "ferrow/session/orchestrator.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/session/social_session.hpp"

namespace ferrow::game {
namespace {

constexpr std::string_view kDroppedIntentMessage =
    "dropping ConnectToInstance intent: pending_transitions queue at capacity. This indicates a bug in the "
    "server-side transition flow — clients should only observe at most two overlapping transitions (current "
    "+ "
    "next). Investigate server-side initiate_transition call sites.";

std::string_view mission_name(proto::MissionId id) {
  const auto index = static_cast<std::size_t>(id);
  return index < proto::kMissionIdNames.size() ? proto::kMissionIdNames[index] : std::string_view("Unknown");
}

// From the top down, until a screen consumes the event or is not transparent.
void offer_down_stack(ui::ScreenStack& stack, const session::ClientEvent& event) {
  for (std::size_t i = stack.size(); i-- > 0;) {
    ui::Screen& screen = stack.at(i);
    if (screen.on_client_event(event) || !screen.is_transparent()) return;
  }
}

// Every screen, top first; the answers do not matter.
void offer_to_every_screen(ui::ScreenStack& stack, const session::ClientEvent& event) {
  for (std::size_t i = stack.size(); i-- > 0;) (void)stack.at(i).on_client_event(event);
}

void run_effects(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                 session::ClientEvent event, std::string_view message) {
  std::vector<session::FsmEffect> effects =
      session::Orchestrator::handle_client_event(state.instance_fsm, std::move(event));
  FERROW_LOG(Info, kGameLoopTarget, std::string(message), {"effect_count", effects.size()});
  for (session::FsmEffect& effect : effects) {
    FERROW_LOG(Debug, kGameLoopTarget, "Executing FSM effect", {"effect", session::effect_name(effect)});
    execute_fsm_effect(state, std::move(effect), session, factory);
  }
}

session::toast_event::Show display_notice(std::uint32_t kind, std::string_view title,
                                          const session::DisplayText& body) {
  session::toast_event::Show toast;
  toast.notification.kind = proto::BoundedIndex<36>(kind);
  toast.notification.title = std::string(title);
  toast.notification.body = body.str();
  return toast;
}

void queue_instance_move(ClientState& state, session::client_event::ConnectToInstance intent) {
  if (state.pending_transitions.size() < kMaxPendingTransitions) {
    state.pending_transitions.push_back(std::move(intent));
    return;
  }
  FERROW_LOG(Error, kConnectionMetricsTarget, std::string(kDroppedIntentMessage),
             {"dropped_server_addr", session::DisplayText(intent.target).str()},
             {"queued_depth", state.pending_transitions.size()});
}

void close_station_menu(ui::ScreenStack& stack) {
  for (std::size_t i = stack.size(); i-- > 0;) {
    const ui::ScreenKind kind = stack.at(i).type_id();
    for (const ui::ScreenKind station : kStationScreenKinds) {
      if (kind == station) {
        (void)stack.remove_topmost(kind);
        return;
      }
    }
  }
}

// One notice for the latest completed step: an open one is replaced by a
// fresh notice, so a burst leaves one notice with the last text and a full 5 s.
void show_mission_step(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                       const session::info_event::MissionStepCompleted& step) {
  // In a raid the notice screen would hold movement and firing for seconds;
  // there the game screen shows the step as a toast.
  if (const auto snapshot = session.current_snapshot(); snapshot && snapshot->in_match) {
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

void show_online_players(ui::ScreenStack& stack, const std::vector<proto::OnlinePlayerInfo>& players) {
  ui::GameScreenApi* game = stack.game_screen();
  if (game == nullptr) return;
  if (players.empty()) {
    game->push_system_chat_line("No online players found.");
    return;
  }
  game->push_system_chat_line("--- All Online Players ---");
  for (const proto::OnlinePlayerInfo& player : players)
    game->push_system_chat_line(online_player_line(player));
}

void route_ping(ClientState& state, session::info_event::PingPlaced ping) {
  // The social lists of this frame, copied from the social session by the social step.
  if (state.social.has_value() && state.social_snapshot.has_value() &&
      state.social_snapshot->party.has_value()) {
    if (const auto index = ui::party_member_index(*state.social_snapshot->party, ping.ping.player_id)) {
      ping.ping.slot = static_cast<std::uint8_t>(ui::party_colour_slot(*index));
    }
  }
  offer_to_every_screen(state.screen_stack, session::ClientEvent{session::InfoEvent{std::move(ping)}});
}

void route_info(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                session::InfoEvent info) {
  ui::ScreenStack& stack = state.screen_stack;
  if (auto* roster = std::get_if<session::info_event::RosterUpdated>(&info)) {
    state.roster = roster->roster;
    offer_to_every_screen(stack, session::ClientEvent{std::move(info)});
  } else if (auto* ping = std::get_if<session::info_event::PingPlaced>(&info)) {
    route_ping(state, std::move(*ping));
  } else if (const auto* online = std::get_if<session::info_event::OnlinePlayerListReceived>(&info)) {
    show_online_players(stack, online->players);
  } else if (auto* update = std::get_if<session::info_event::MissionUpdated>(&info)) {
    proto::server_msg::MissionUpdate& m = update->mission;
    FERROW_LOG(Info, kGameLoopTarget, "Mission updated", {"mission_id", mission_name(m.mission_id)},
               {"step_index", m.step_index});
    session.track_mission(m.mission_id, std::move(m.title), std::move(m.description), m.step_index,
                          std::move(m.objectives), std::move(m.rewards));
  } else if (auto* step = std::get_if<session::info_event::MissionStepCompleted>(&info)) {
    FERROW_LOG(Info, kGameLoopTarget, "Mission step completed",
               {"mission_id", mission_name(step->mission_id)}, {"step_index", step->step_index});
    session.update_mission_step(step->mission_id, step->step_index, step->text);
    show_mission_step(state, session, factory, *step);
  } else if (const auto* done = std::get_if<session::info_event::MissionCompleted>(&info)) {
    FERROW_LOG(Info, kGameLoopTarget, "Mission completed", {"mission_id", mission_name(done->mission_id)});
    session.untrack_mission(done->mission_id);
  } else if (const auto* abandoned = std::get_if<session::info_event::MissionAbandoned>(&info)) {
    FERROW_LOG(Info, kGameLoopTarget, "Mission abandoned",
               {"mission_id", mission_name(abandoned->mission_id)});
    session.untrack_mission(abandoned->mission_id);
  } else if (const auto* kicked = std::get_if<session::info_event::KickedFromHideout>(&info)) {
    stack.route_to_game_screen(
        display_notice(kNotificationKickedFromHideout, "Kicked from Hideout", kicked->reason));
  } else if (std::holds_alternative<session::info_event::ChatReceived>(info) ||
             std::holds_alternative<session::info_event::SocialChatReceived>(info)) {
    offer_to_every_screen(stack, session::ClientEvent{std::move(info)});
  } else {
    offer_down_stack(stack, session::ClientEvent{std::move(info)});
  }
}

void route_menu(ClientState& state, ui::ScreenFactory& factory, session::MenuEvent menu) {
  ui::ScreenStack& stack = state.screen_stack;
  if (std::holds_alternative<session::menu_event::CloseMenu>(menu)) {
    close_station_menu(stack);
  } else if (const auto* loot = std::get_if<session::menu_event::PushLootScreen>(&menu)) {
    if (!stack.contains(ui::ScreenKind::Inventory)) {
      (void)stack.push_overlay(factory.make(ui::screen_request::LootInventory{loot->entity_id, false}));
    }
  } else if (const auto* pad = std::get_if<session::menu_event::PushPadChoiceScreen>(&menu)) {
    if (!stack.contains(ui::ScreenKind::PadChoice)) {
      (void)stack.push_overlay(factory.make(ui::screen_request::PadChoice{pad->entity_id}));
    }
  } else if (const auto* cargo = std::get_if<session::menu_event::PushCargoPadScreen>(&menu)) {
    if (!stack.contains(ui::ScreenKind::CargoPad)) {
      (void)stack.remove_all(ui::ScreenKind::PadChoice);
      (void)stack.push_overlay(factory.make(ui::screen_request::CargoPad{cargo->entity_id}));
    }
  } else {
    offer_down_stack(stack, session::ClientEvent{std::move(menu)});
  }
}

void route_party_drop(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                      session::client_event::PartyDropInitiated drop) {
  const auto snapshot = session.current_snapshot();
  const std::uint64_t local_player_id = snapshot ? snapshot->local_player.player_id : 0;
  (void)state.screen_stack.remove_all(ui::ScreenKind::ExpeditionLaunch);
  // A new drop replaces the ready check of an earlier one.
  (void)state.screen_stack.remove_all(ui::ScreenKind::PartyReady);
  (void)state.screen_stack.push_overlay(
      factory.make(ui::screen_request::PartyReady{std::move(drop.drop), local_player_id}));
}

}  // namespace

std::string online_player_line(const proto::OnlinePlayerInfo& player) {
  const auto code = static_cast<std::size_t>(player.status);
  const std::string_view label = code < kOnlineStatusLabels.size() ? kOnlineStatusLabels[code] : "Unknown";
  if (player.activity.has_value() && !player.activity->empty()) {
    return fmt::format("  {}  {} ({})", player.display_name, label, *player.activity);
  }
  return fmt::format("  {}  {}", player.display_name, label);
}

void route_client_event(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                        session::ClientEvent event) {
  ui::ScreenStack& stack = state.screen_stack;
  if (std::holds_alternative<session::client_event::InstanceJoined>(event)) {
    run_effects(state, session, factory, std::move(event), "FSM returned effects for InstanceJoined");
  } else if (std::holds_alternative<session::client_event::StartDeathTransition>(event) ||
             std::holds_alternative<session::client_event::StartExtractionTransition>(event)) {
    const bool death = std::holds_alternative<session::client_event::StartDeathTransition>(event);
    send_presence(state, death ? proto::OnlineStatus::Dead : proto::OnlineStatus::InTransition);
    FERROW_LOG(Info, kGameLoopTarget, "Routing transition event to FSM orchestrator");
    state.current_map = session.map_data();
    run_effects(state, session, factory, std::move(event), "Orchestrator returned effects");
  } else if (auto* connect = std::get_if<session::client_event::ConnectToInstance>(&event)) {
    queue_instance_move(state, std::move(*connect));
  } else if (auto* drop = std::get_if<session::client_event::PartyDropInitiated>(&event)) {
    route_party_drop(state, session, factory, std::move(*drop));
  } else if (const auto* cancelled = std::get_if<session::client_event::PartyDropCancelled>(&event)) {
    const session::toast_event::Show toast =
        display_notice(kNotificationDropCancelled, "Drop Cancelled", cancelled->reason);
    offer_down_stack(stack, event);
    stack.route_to_game_screen(toast);
  } else if (auto* menu = std::get_if<session::MenuEvent>(&event)) {
    route_menu(state, factory, std::move(*menu));
  } else if (auto* toast = std::get_if<session::ToastEvent>(&event)) {
    stack.route_to_game_screen(std::get<session::toast_event::Show>(std::move(*toast)));
  } else if (auto* info = std::get_if<session::InfoEvent>(&event)) {
    route_info(state, session, factory, std::move(*info));
  } else if (std::holds_alternative<session::client_event::PartyStateUpdated>(event)) {
    offer_to_every_screen(stack, event);
  } else {
    offer_down_stack(stack, event);
  }
}

void route_client_events(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                         std::vector<session::ClientEvent> events) {
  for (session::ClientEvent& event : events) route_client_event(state, session, factory, std::move(event));
}

}  // namespace ferrow::game
