#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/ui/ui_action.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {
namespace {

using K = ui::InputActionKind;

// What a downed player can still do.
constexpr std::array kDownedKinds{K::Move, K::Pointer, K::SlotKey,    K::KeyE,      K::KeySpace,
                                  K::KeyH, K::KeyM,    K::Wheel,      K::KeyEscape, K::KeyEnter,
                                  K::KeyO, K::KeyL,    K::MiddleClick};

// Thrown quick-slot items (frag to incendiary grenades) are aimed at the pointer.
constexpr std::uint8_t kFirstThrownKind = 119;
constexpr std::uint8_t kLastThrownKind = 124;
// The debug-data request's channel for the function keys.
constexpr std::uint32_t kFunctionKeyChannel = 1;

constexpr std::array<std::string_view, 13> kHelpLines{
    "--- Commands ---",
    "  /, /who        Show current instance players",
    "  /all, /who all Show all online players",
    "  /invite <name> Invite player to party",
    "  /kick <name>   Kick player from party",
    "  /quit, /q      Quit the game",
    "  /admin <cmd>   Admin commands (/admin help)",
    "  /help          Show this help",
    "--- Chat Channels ---",
    "  /p, /g, /group Switch to party chat",
    "  /gl, /global   Switch to global chat",
    "  /say           Switch to proximity chat",
    "  /t <name>      Switch to DM",
};

// Equal names: same length, ASCII letters compared without case.
bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::optional<std::uint64_t> roster_id(std::span<const RosterEntry> roster, std::string_view name) {
  for (const RosterEntry& entry : roster) {
    if (same_name(entry.display_name, name)) return entry.player_id;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> friend_id(const session::SocialSnapshot* social, std::string_view name) {
  if (social == nullptr) return std::nullopt;
  for (const proto::FriendEntry& entry : social->friends) {
    if (same_name(entry.display_name, name)) return entry.user_id;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> listed_player_id(const session::SocialSnapshot* social, std::string_view name) {
  if (social == nullptr) return std::nullopt;
  for (const proto::PlayerSearchResult& entry : social->search_results) {
    if (same_name(entry.display_name, name)) return entry.user_id;
  }
  return std::nullopt;
}

void send(ui::ScreenContext& ctx, proto::ClientMessage message) {
  ctx.actions.push_back(ui::ui_action::SendGameMessage{std::move(message)});
}

}  // namespace

void GameScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // 1. The chat line takes only cancel and confirm.
  if (chat.open) {
    if (action.kind == K::KeyEscape) {
      chat.clear_input();
      chat.open = false;
    } else if (action.kind == K::KeyEnter) {
      submit_chat(ctx);
    }
    return;
  }
  // 2. The players panel takes only its close keys.
  if (players_panel.open) {
    if (action.kind == K::KeyEscape || action.kind == K::KeyL) players_panel.open = false;
    return;
  }
  const proto::WorldSnapshot* snapshot = ctx.snapshot;
  // 3. Downed: only what does not act in the world.
  if (snapshot != nullptr && snapshot->local_player.downed &&
      std::ranges::find(kDownedKinds, action.kind) == kDownedKinds.end()) {
    return;
  }
  const gfx::TextInput& input = ctx.input();
  const auto pointer_world = [&]() -> std::optional<Vec2> {
    if (ctx.camera == nullptr) return std::nullopt;
    return screen_to_world(*ctx.camera, input.pointer_x, input.pointer_y);
  };

  // 4. By kind.
  switch (action.kind) {
    case K::Move:
    case K::KeySpace:
    case K::Wheel: break;
    case K::Pointer: {
      if (snapshot == nullptr || ctx.camera == nullptr || ctx.session == nullptr) break;
      const Vec2 w = screen_to_world(*ctx.camera, action.value.x, action.value.y);
      const Vec2 me = snapshot->local_player.position;
      proto::client_msg::AimUpdate aim;
      aim.input_sequence = ctx.session->next_input_sequence();
      aim.angle = std::atan2(w.y - me.y, w.x - me.x);
      aim.target = w;
      send(ctx, aim);
      break;
    }
    case K::LeftPress:
      if (snapshot == nullptr) break;
      if (const auto w = pointer_world()) send(ctx, proto::client_msg::FirePressed{*w});
      break;
    case K::LeftRelease: send(ctx, proto::client_msg::FireReleased{}); break;
    case K::KeyR: send(ctx, proto::client_msg::Reload{}); break;
    case K::KeyB: send(ctx, proto::client_msg::CycleWeaponOption{}); break;
    case K::KeyT: send(ctx, proto::client_msg::SwitchAmmoType{}); break;
    case K::KeyTab: send(ctx, proto::client_msg::TabPressed{}); break;
    case K::RightPress: send(ctx, proto::client_msg::SetAiming{true}); break;
    case K::RightRelease: send(ctx, proto::client_msg::SetAiming{false}); break;
    case K::SlotKey: {
      if (snapshot == nullptr || action.code >= proto::kQuickSlotCount) break;
      const auto& slot = snapshot->local_player.quick_slots[action.code];
      if (!slot || !slot->item_kind || slot->count == 0) break;
      proto::client_msg::UseQuickSlot use;
      use.slot_index = action.code;
      const std::uint8_t kind = slot->item_kind->index();
      if (kind >= kFirstThrownKind && kind <= kLastThrownKind) use.target = pointer_world();
      send(ctx, use);
      break;
    }
    case K::WeaponKey: {
      proto::client_msg::SelectEquipmentSlot select;
      select.slot = action.code == 0 ? EquipmentSlot::weapon_primary() : EquipmentSlot::weapon_secondary();
      send(ctx, select);
      break;
    }
    case K::KeyE: interact(ctx); break;
    case K::KeyI: ctx.actions.push_back(ui::ui_action::ToggleInventory{}); break;
    case K::KeyH: ctx.actions.push_back(ui::ui_action::OpenControlsHelp{}); break;
    case K::KeyP: ctx.actions.push_back(ui::ui_action::OpenMissionTracker{}); break;
    case K::FunctionKey: {
      proto::client_msg::ToggleDebugData toggle;
      toggle.channel = proto::BoundedIndex<10>(kFunctionKeyChannel);
      toggle.value = action.code;
      send(ctx, toggle);
      break;
    }
    case K::KeyM: ctx.actions.push_back(ui::ui_action::ToggleMinimap{}); break;
    case K::KeyEscape: ctx.actions.push_back(ui::ui_action::Escape{}); break;
    case K::KeyEnter: chat.open = true; break;
    case K::KeyO: ctx.actions.push_back(ui::ui_action::ToggleSocial{}); break;
    case K::KeyL:
      players_panel.open = true;
      players_panel.idle_time = 0.0f;
      players_panel.selected = 0;
      break;
    case K::MiddleClick:
      if (snapshot == nullptr) break;
      if (const auto w = pointer_world()) ctx.actions.push_back(ui::ui_action::PlacePing{action.code, *w});
      break;
  }
}

void GameScreen::interact(ui::ScreenContext& ctx) {
  if (ctx.snapshot == nullptr || !ctx.snapshot->tail.interaction_focus) return;
  const proto::InteractionFocusSnapshot& focus = *ctx.snapshot->tail.interaction_focus;
  using IK = proto::InteractionKind;
  switch (focus.kind) {
    case IK::DropPod: ctx.actions.push_back(ui::ui_action::OpenExpeditionLaunch{}); return;
    case IK::Missions: ctx.actions.push_back(ui::ui_action::OpenOperationsTerminal{}); return;
    case IK::CraftingBench: ctx.actions.push_back(ui::ui_action::OpenCraftingBench{focus.entity_id}); return;
    case IK::Recycler: ctx.actions.push_back(ui::ui_action::OpenRecycler{focus.entity_id}); return;
    case IK::Container: ctx.actions.push_back(ui::ui_action::OpenContainer{focus.entity_id}); return;
    case IK::HackTerminal: ctx.actions.push_back(ui::ui_action::OpenHackTerminal{focus.entity_id}); return;
    default: break;
  }
  send(ctx, proto::client_msg::Interact{focus.entity_id, focus.secondary_id});
}

void GameScreen::submit_chat(ui::ScreenContext& ctx) {
  ui::ChatSubmit result = chat.submit();
  if (auto* command = std::get_if<ui::SlashCommand>(&result)) {
    run_slash_command(ctx, *command);
    return;
  }
  auto* message = std::get_if<ui::ChatMessage>(&result);
  if (message == nullptr) return;
  switch (message->channel) {
    case ui::ChatSendChannel::Say:
      ctx.actions.push_back(ui::ui_action::SendGameChat{std::move(message->text), 0});
      break;
    case ui::ChatSendChannel::Global:
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Global{}});
      break;
    case ui::ChatSendChannel::Party:
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Party{}});
      break;
    case ui::ChatSendChannel::Direct: {
      std::optional<std::uint64_t> id = roster_id(roster, message->direct_name);
      if (!id) id = friend_id(ctx.social, message->direct_name);
      if (!id) {
        feedback(fmt::format("Player '{}' not found", message->direct_name));
        break;
      }
      ctx.actions.push_back(
          ui::ui_action::SocialSendChat{std::move(message->text), proto::chat_target::Direct{*id}});
      break;
    }
  }
}

void GameScreen::run_slash_command(ui::ScreenContext& ctx, const ui::SlashCommand& command) {
  using CK = ui::SlashCommand::Kind;
  switch (command.kind) {
    case CK::Who:
      if (roster.empty()) {
        system_line("No instance players found.");
        break;
      }
      system_line("--- Instance Players ---");
      for (const RosterEntry& entry : roster) {
        system_line(fmt::format("  {}  {}", entry.display_name, entry.alive ? "Alive" : "Dead"));
      }
      break;
    case CK::WhoAll:
      ctx.actions.push_back(ui::ui_action::SocialListOnlinePlayers{});
      system_line("Fetching online players...");
      break;
    case CK::Invite: {
      std::optional<std::uint64_t> id = roster_id(roster, command.text);
      if (!id) id = friend_id(ctx.social, command.text);
      if (!id) id = listed_player_id(ctx.social, command.text);
      if (!id) {
        feedback(fmt::format("Player '{}' not found.", command.text));
        break;
      }
      ctx.actions.push_back(ui::ui_action::SocialInvitePlayer{*id});
      system_line(fmt::format("Invited {} to party.", command.text));
      break;
    }
    case CK::Kick: {
      if (ctx.social == nullptr || !ctx.social->party) {
        feedback("Not in a party.");
        break;
      }
      const proto::PartyState& party = *ctx.social->party;
      if (ctx.snapshot == nullptr || ctx.snapshot->local_player.player_id != party.leader_id) {
        feedback("Only the party leader can kick members.");
        break;
      }
      const auto member = std::ranges::find_if(party.members, [&](const proto::PartyMember& m) {
        return same_name(m.display_name, command.text);
      });
      if (member == party.members.end()) {
        feedback(fmt::format("'{}' is not in your party.", command.text));
        break;
      }
      ctx.actions.push_back(ui::ui_action::SocialKickMember{member->user_id});
      system_line(fmt::format("Kicked {} from party.", command.text));
      break;
    }
    case CK::Help:
      for (const std::string_view line : kHelpLines) system_line(line);
      break;
    case CK::Quit: ctx.actions.push_back(ui::ui_action::Escape{}); break;
    case CK::Admin:
      ctx.actions.push_back(ui::ui_action::SendSessionCommand{proto::client_msg::AdminCommand{command.text}});
      break;
    case CK::Feedback:
    case CK::NotACommand: break;
  }
}

}  // namespace ferrow::game
