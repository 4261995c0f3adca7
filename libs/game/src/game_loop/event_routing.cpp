/*
 * Sends events from the session to whatever must react: the instance state machine, the queue of
 * pending transitions, or the screens. Events are taken one at a time in arrival order, and the
 * kind held by the variant picks the branch. Joins and the start of a death or extraction
 * transition go through the state machine, whose effects run before the next event is looked at. A
 * server's order to connect elsewhere is only queued here. Menu replies may open overlays, notices
 * go through route_info, and a kind with no branch of its own is offered down the screen stack.
 */
#include "ferrow/game/game_loop/event_routing.hpp"
#include <utility>

#include <cstddef>
#include <optional>
#include <string>

#include "ferrow/game/game_loop/fsm_effects.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/session/orchestrator.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/quoted_server_text.hpp"

#include "game_loop/event_offers.hpp"
#include "game_loop/menu_requests.hpp"

namespace ferrow::game {
namespace {

using event_offers::display_notice;
using event_offers::offer_down_stack;
using event_offers::offer_to_every_screen;
using event_offers::route_info;

constexpr std::string_view kDroppedIntentMessage =
    "dropping ConnectToInstance intent: pending_transitions queue at capacity. This indicates a bug in the "
    "server-side transition flow — clients should only observe at most two overlapping transitions (current "
    "+ "
    "next). Investigate server-side initiate_transition call sites.";

// Hands the event to the state machine first, which returns its effects as a list, then runs them
// in list order. The message is only the log line that tells which caller the effects came from;
// it is logged even when the list is empty, with effect_count 0.
void run_effects(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                 session::ClientEvent event, std::string_view message) {
  std::vector<session::FsmEffect> effects =
      session::Orchestrator::handle_client_event(state.instance_fsm, std::move(event));
  FERROW_LOG_REPEATS_OF(Info, kGameLoopTarget, log::repeat_key(message), std::string(message),
                        {"effect_count", effects.size()});
  for (session::FsmEffect& effect : effects) {
    FERROW_LOG_REPEATS_OF(Debug, kGameLoopTarget, log::repeat_key(session::effect_name(effect)),
                          "Executing FSM effect", {"effect", session::effect_name(effect)});
    // The effect is moved away here, so its name has to be logged before this call.
    execute_fsm_effect(state, std::move(effect), session, factory);
  }
}

// Keeps at most kMaxPendingTransitions moves, oldest first. At capacity the newest intent is the
// one dropped, and those already waiting keep their places.
void queue_instance_move(ClientState& state, session::client_event::ConnectToInstance intent) {
  if (state.pending_transitions.size() < kMaxPendingTransitions) {
    state.pending_transitions.push_back(std::move(intent));
    return;
  }
  // The intent is moved only on the branch that returns, so its target can still be read for this
  // log line.
  FERROW_LOG_REPEATS(Error, kConnectionMetricsTarget, std::string(kDroppedIntentMessage),
                     {"dropped_server_addr", quoted_server_text(intent.target)},
                     {"queued_depth", state.pending_transitions.size()});
}

// Closes one station menu at most: the one nearest the top, even if other screens lie above it.
// Nothing happens when none is open.
void close_station_menu(ui::ScreenStack& stack) {
  // The index is tested before it is lowered, so a stack of 3 is visited as 2, 1, 0 and an empty
  // stack not at all; the unsigned index is never used after it wraps.
  for (std::size_t i = stack.size(); i-- > 0;) {
    const ui::ScreenKind kind = stack.at(i).type_id();
    for (const ui::ScreenKind station : kStationScreenKinds) {
      if (kind == station) {
        (void)stack.remove_topmost(kind);
        // The search must end here: the stack has just changed, and a second station menu further
        // down stays open.
        return;
      }
    }
  }
}

// The screens a menu opens answer the player's request; a reply to a request
// the player has moved on from (a screen opened or closed since) opens
// nothing, and the menu state that follows it finds no screen to show it.
void route_menu(ClientState& state, ui::ScreenFactory& factory, session::MenuEvent menu) {
  ui::ScreenStack& stack = state.screen_stack;
  if (std::holds_alternative<session::menu_event::CloseMenu>(menu)) {
    close_station_menu(stack);
  } else if (const auto* loot = std::get_if<session::menu_event::PushLootScreen>(&menu)) {
    // take_reply stands first in the condition so that it runs for each loot reply, also when an
    // inventory is already open and no second one is pushed.
    if (menu_requests::take_reply(state).has_value() && !stack.contains(ui::ScreenKind::Inventory)) {
      (void)stack.push_overlay(factory.make(ui::screen_request::LootInventory{loot->entity_id, false}));
    }
  } else if (const auto* pad = std::get_if<session::menu_event::PushPadChoiceScreen>(&menu)) {
    const std::optional<double> asked_at = menu_requests::take_reply(state);
    // The time of the request is passed on to the new screen, which is why this reply is kept in a
    // variable and not just tested.
    if (asked_at && !stack.contains(ui::ScreenKind::PadChoice)) {
      (void)stack.push_overlay(factory.make(ui::screen_request::PadChoice{pad->entity_id, asked_at}));
    }
  } else if (const auto* cargo = std::get_if<session::menu_event::PushCargoPadScreen>(&menu)) {
    // The pad choice is removed only once the cargo pad is sure to open. A stale reply, or one
    // that finds a cargo pad already there, leaves the choice on screen.
    if (menu_requests::take_reply(state).has_value() && !stack.contains(ui::ScreenKind::CargoPad)) {
      (void)stack.remove_all(ui::ScreenKind::PadChoice);
      (void)stack.push_overlay(factory.make(ui::screen_request::CargoPad{cargo->entity_id}));
    }
  } else {
    // Other menu events open nothing here; they are wrapped again as a client event for the
    // screens already on the stack.
    offer_down_stack(stack, session::ClientEvent{std::move(menu)});
  }
}

void route_party_drop(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                      session::client_event::PartyDropInitiated drop) {
  const auto snapshot = session.current_snapshot();
  // Without a snapshot the ready check still opens, with 0 as the local player's id.
  const std::uint64_t local_player_id = snapshot ? snapshot->local_player.player_id : 0;
  (void)state.screen_stack.remove_all(ui::ScreenKind::ExpeditionLaunch);
  // A new drop replaces the ready check of an earlier one.
  (void)state.screen_stack.remove_all(ui::ScreenKind::PartyReady);
  (void)state.screen_stack.push_overlay(
      factory.make(ui::screen_request::PartyReady{std::move(drop.drop), local_player_id}));
}

}  // namespace

// Takes the event by value, so a branch may move its payload out. Once a branch has done so,
// nothing after it may read the event.
void route_client_event(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory,
                        session::ClientEvent event) {
  ui::ScreenStack& stack = state.screen_stack;
  if (std::holds_alternative<session::client_event::InstanceJoined>(event)) {
    run_effects(state, session, factory, std::move(event), "FSM returned effects for InstanceJoined");
  } else if (std::holds_alternative<session::client_event::StartDeathTransition>(event) ||
             std::holds_alternative<session::client_event::StartExtractionTransition>(event)) {
    // Both transitions share one path; the flag only chooses the status that friends see, Dead or
    // InTransition.
    const bool death = std::holds_alternative<session::client_event::StartDeathTransition>(event);
    send_presence(state, death ? proto::OnlineStatus::Dead : proto::OnlineStatus::InTransition);
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "Routing transition event to FSM orchestrator");
    // The map is stored before the effects run, so an effect that reads the state finds the
    // session's present map.
    state.current_map = session.map_data();
    run_effects(state, session, factory, std::move(event), "Orchestrator returned effects");
  } else if (auto* connect = std::get_if<session::client_event::ConnectToInstance>(&event)) {
    queue_instance_move(state, std::move(*connect));
  } else if (auto* drop = std::get_if<session::client_event::PartyDropInitiated>(&event)) {
    route_party_drop(state, session, factory, std::move(*drop));
  } else if (const auto* cancelled = std::get_if<session::client_event::PartyDropCancelled>(&event)) {
    const session::toast_event::Show toast =
        display_notice(kNotificationDropCancelled, "Drop Cancelled", cancelled->reason);
    // The screens get the event itself, and the toast follows whether or not one of them consumed
    // it.
    offer_down_stack(stack, event);
    stack.route_to_game_screen(toast);
  } else if (auto* menu = std::get_if<session::MenuEvent>(&event)) {
    route_menu(state, factory, std::move(*menu));
  } else if (auto* toast = std::get_if<session::ToastEvent>(&event)) {
    // std::get expects a Show and throws if the toast event holds anything else, so a further kind
    // of toast needs its own branch.
    stack.route_to_game_screen(std::get<session::toast_event::Show>(std::move(*toast)));
  } else if (auto* info = std::get_if<session::InfoEvent>(&event)) {
    route_info(state, session, factory, std::move(*info));
  } else if (std::holds_alternative<session::client_event::PartyStateUpdated>(event)) {
    // Party changes also reach screens under an opaque one, so a covered screen does not keep an
    // old party.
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
