#include "ferrow/game/game_loop/ui_action_handler.hpp"
#include <utility>

#include <optional>
#include <string>

#include "ferrow/game/game_loop/account_actions.hpp"
#include "ferrow/game/game_loop/instance_steps.hpp"
#include "ferrow/game/game_loop/social_actions.hpp"
#include "ferrow/session/platform_services.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/transport_handle.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/common.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "game_loop/menu_requests.hpp"
#include "game_loop/screen_requests.hpp"
#include "game_loop/ui_outcomes.hpp"

namespace ferrow::game {
namespace {

namespace act = ui::ui_action;
namespace msg = proto::client_msg;
using ui::ScreenKind;
using ui::UiOutcome;
using ui_outcomes::kContinue;

struct Handler {
  ClientState& state;
  session::SessionControl& session;
  session::PlatformServices& platform;
  ui::ScreenFactory& factory;
  // The screen that queued the action.
  ui::ScreenOrigin origin;

  [[nodiscard]] ui::ScreenStack& stack() const { return state.screen_stack; }

  void push(ui::ScreenRequest request) const { stack().push_overlay(factory.make(std::move(request))); }
  void enter_root(ui::ScreenRequest request) const { stack().enter_root(factory.make(std::move(request))); }

  // The closing branch removes the topmost screen of the toggled kind, not
  // the top screen: an overlay this frame's events pushed above it stays.
  void toggle(ScreenKind kind, ui::ScreenRequest open) const {
    if (!stack().remove_topmost(kind)) push(std::move(open));
  }

  // The settings pair becomes `player`'s when a link plays another player
  // than the last one: what that player chose before, or the default.
  void take_up_settings_of(std::uint64_t player) const {
    if (state.settings_player == player) return;
    state.settings_player = player;
    const auto kept = state.player_settings.find(player);
    state.client_settings = kept != state.player_settings.end() ? kept->second : session::ClientSettings{};
  }

  // ---- screens ----

  UiOutcome operator()(act::OpenControlsHelp&) const {
    push(ui::screen_request::ControlsHelp{});
    return kContinue;
  }
  UiOutcome operator()(act::OpenExpeditionLaunch&) const {
    push(ui::screen_request::ExpeditionLaunch{});
    return kContinue;
  }
  UiOutcome operator()(act::OpenOperationsTerminal&) const {
    push(ui::screen_request::MissionsTerminal{0});
    return kContinue;
  }
  UiOutcome operator()(act::OpenMissionTracker&) const {
    push(ui::screen_request::MissionsTerminal{1});
    return kContinue;
  }
  UiOutcome operator()(act::OpenHackTerminal& action) const {
    push(ui::screen_request::HackTerminal{action.entity});
    return kContinue;
  }
  UiOutcome operator()(act::OpenCraftingBench& action) const {
    push(ui::screen_request::CraftingBench{action.entity});
    return kContinue;
  }
  UiOutcome operator()(act::ToggleInventory&) const {
    toggle(ScreenKind::Inventory, ui::screen_request::Inventory{});
    return kContinue;
  }
  // One menu request for the container: sent here, so the loot screen starts
  // with its own request marked as made. A container in a raid is loot; at
  // home it is the storage, with its pages.
  UiOutcome operator()(act::OpenContainer& action) const {
    const auto snapshot = session.current_snapshot();
    const bool in_raid = snapshot != nullptr && snapshot->in_match;
    push(ui::screen_request::LootInventory{action.entity, true, !in_raid});
    session.send(msg::OpenMenu{proto::menu_target::Container{action.entity, action.entity}});
    return kContinue;
  }
  UiOutcome operator()(act::OpenRecycler& action) const {
    push(ui::screen_request::Recycler{action.entity});
    return kContinue;
  }
  UiOutcome operator()(act::CloseTop&) const {
    screen_requests::close_asking_screen(stack(), origin);
    return kContinue;
  }
  UiOutcome operator()(act::Escape&) const {
    if (stack().escape_closes_top()) {
      stack().pop();
    } else {
      open_pause_menu();
    }
    return kContinue;
  }
  UiOutcome operator()(act::OpenPauseMenu&) const {
    open_pause_menu();
    return kContinue;
  }
  UiOutcome operator()(act::ToggleMinimap&) const {
    toggle(ScreenKind::Minimap, ui::screen_request::Minimap{});
    return kContinue;
  }
  UiOutcome operator()(act::ShowToast& action) const {
    const auto kind = decltype(proto::Notification::kind)::from(action.kind);
    if (!kind) {
      FERROW_WARN(kGameLoopTarget, "ShowToast: notice kind out of range, dropped", {"kind", action.kind});
      return kContinue;
    }
    stack().route_to_game_screen(session::toast_event::Show{
        proto::Notification{*kind, std::move(action.text), std::move(action.body)}, std::nullopt});
    return kContinue;
  }
  UiOutcome operator()(act::ToggleSocial&) const {
    toggle(ScreenKind::Social, ui::screen_request::Social{});
    return kContinue;
  }
  UiOutcome operator()(act::CloseSocial&) const {
    stack().remove_topmost(ScreenKind::Social);
    return kContinue;
  }
  UiOutcome operator()(act::OpenSettings&) const {
    if (!stack().contains(ScreenKind::Settings)) {
      const session::ClientSettings& settings = state.client_settings;
      push(ui::screen_request::Settings{(settings.chat_visible & 1U) != 0, settings.settings_byte});
    }
    return kContinue;
  }

  void open_pause_menu() const {
    if (!stack().contains(ScreenKind::PauseMenu)) push(ui::screen_request::PauseMenu{state.hide_exit});
  }

  // ---- messages ----

  UiOutcome operator()(act::SendGameMessage& action) const {
    const proto::ClientMessage& message = proto::boxed(action.message);
    if (const auto* aiming = std::get_if<msg::SetAiming>(&message)) {
      state.movement_mode = aiming->aiming ? 1 : 0;
    } else if (std::holds_alternative<msg::CycleWeaponOption>(message)) {
      session.cycle_weapon_option();
    } else if (menu_requests::asks_for_menu(message)) {
      menu_requests::note_request(state);
    }
    session.send(proto::take_boxed(std::move(action.message)));
    return kContinue;
  }
  UiOutcome operator()(act::SendSessionCommand& action) const {
    session.send_command(proto::take_boxed(std::move(action.message)));
    return kContinue;
  }
  UiOutcome operator()(act::SendMessage45& action) const {
    session.send(msg::CraftRecipe{action.value});
    return kContinue;
  }
  UiOutcome operator()(act::SendMessage46& action) const {
    session.send(msg::CraftRecipeWith{action.value});
    return kContinue;
  }
  UiOutcome operator()(act::SendCommand2&) const {
    session.send_command(msg::SignalB{});
    return kContinue;
  }
  UiOutcome operator()(act::SendGameChat& action) const {
    session.send(msg::ProximityChat{action.flag, std::move(action.text)});
    return kContinue;
  }
  UiOutcome operator()(act::PlacePing& action) const {
    const auto kind = decltype(msg::PlacePing::kind)::from(action.kind);
    if (!kind) {
      FERROW_WARN(kGameLoopTarget, "PlacePing: ping kind out of range, dropped", {"kind", action.kind});
      return kContinue;
    }
    session.send(msg::PlacePing{action.position, *kind});
    return kContinue;
  }
  UiOutcome operator()(act::ApplySettings& action) const {
    state.client_settings = session::ClientSettings{action.first, action.second};
    if (state.settings_player) state.player_settings[*state.settings_player] = state.client_settings;
    session.set_client_settings(action.first, action.second);
    return kContinue;
  }

  // ---- connections ----

  UiOutcome operator()(act::EnterGame&) const {
    FERROW_INFO(kGameLoopTarget, "Game screen entered");
    enter_root(ui::screen_request::Game{});
    return kContinue;
  }
  // A new link: its join is one of its own, whatever the state machine was
  // left in by the link before it or by a move that failed.
  UiOutcome operator()(act::AdoptConnection& action) const {
    if (session.is_connected()) session.disconnect();
    restart_instance_fsm(state);
    if (action.address.empty()) {
      state.game_server.reset();
    } else {
      state.game_server = ui::gate_request::Direct{std::move(action.address), std::move(action.token)};
    }
    if (action.transport) take_up_settings_of(action.transport->player_id());
    session.connect(std::move(action.transport));
    // The player's settings pair goes on with the player: the new link
    // starts from the default, so it is told the pair when it differs.
    if (state.client_settings != session::ClientSettings{}) {
      session.set_client_settings(state.client_settings.chat_visible, state.client_settings.settings_byte);
    }
    return kContinue;
  }
  UiOutcome operator()(act::ConnectDirect& action) const {
    if (session.is_connected()) {
      return ui::ui_outcome::Transition{
          ui::ConnectToInstance{std::move(action.address), std::move(action.token)}};
    }
    enter_root(ui::screen_request::LoadingGate{
        ui::gate_request::Direct{std::move(action.address), std::move(action.token)}});
    return kContinue;
  }
  // The training zone is skipped for good: the hideout gate asks no second
  // intro check, and the guest flag and the social session stay as they are.
  UiOutcome operator()(act::StartInShip& action) const {
    restart_instance_fsm(state);
    state.access_token = action.access_token;
    state.display_name = action.display_name;
    state.router_url = action.router_url;
    state.is_guest = action.is_guest;
    enter_root(ui::screen_request::LoadingGate{ui::gate_request::AfterLogin{
        std::move(action.router_url), std::move(action.access_token), std::move(action.display_name), true}});
    return kContinue;
  }
  // The loading gate stopped on its failure panel: the move it was making is
  // over, so its clock must not end the player's session while they read
  // the reason. The next move or sign-in starts the machine again.
  UiOutcome operator()(act::JoinFailed&) const {
    restart_instance_fsm(state);
    return kContinue;
  }
  UiOutcome operator()(act::ExitGame&) const {
    if (state.hide_exit) return kContinue;
    if (session.is_connected()) session.send_command(msg::Disconnecting{});
    return ui::ui_outcome::Quit{};
  }

  // ---- account ----

  // The name the account settings saved: shown from now on and told to the
  // social service. The guest flag and the game session stay as they are.
  UiOutcome operator()(act::DisplayNameChanged& action) const {
    state.display_name = action.name;
    if (state.social) state.social->update_display_name(std::move(action.name));
    return kContinue;
  }

  // ---- nothing ----

  UiOutcome operator()(act::Unused28&) const { return kContinue; }
  UiOutcome operator()(act::Unused29&) const { return kContinue; }
  UiOutcome operator()(act::Unused30&) const { return kContinue; }
  UiOutcome operator()(act::Unused56&) const { return kContinue; }

  // Sign-in, account and social actions: carried out before the visit.
  template <class Action>
  UiOutcome operator()(Action&) const {
    return kContinue;
  }
};

}  // namespace

UiOutcome handle_ui_action(ClientState& state, ui::UiAction action, session::SessionControl& session,
                           session::PlatformServices& platform, ui::ScreenFactory& factory) {
  if (screen_requests::outdated(state.screen_stack, action)) return kContinue;
  if (run_social_action(state, action)) return kContinue;
  if (std::optional<UiOutcome> outcome = run_account_action(state, action, session, platform, factory)) {
    return std::move(*outcome);
  }
  const Handler handler{state, session, platform, factory, action.origin()};
  return std::visit(handler, action.value());
}

}  // namespace ferrow::game
