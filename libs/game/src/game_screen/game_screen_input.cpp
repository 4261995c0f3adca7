#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <variant>

#include <fmt/format.h>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/equipment_slots.hpp"
#include "ferrow/ui/ui_action.hpp"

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
// A refusal's card looks like the world's own notices.
constexpr std::uint8_t kRefusalCardKind = 1;
// The debug-data request's channel for the function keys.
constexpr std::uint32_t kFunctionKeyChannel = 1;

void send(ui::ScreenContext& ctx, proto::ClientMessage message) {
  ctx.actions.push_back(ui::ui_action::SendGameMessage{std::move(message)});
}

}  // namespace

void GameScreen::handle_input(ui::ScreenContext& ctx, const ui::InputAction& action) {
  act_on(ctx, action);
  // The chat line's walk of the typing waited for this key: it goes on
  // unless the key ended the frame's presses.
  if (typing_waits_at && action.press == *typing_waits_at) {
    typing_waits_at.reset();
    if (!ctx.presses_ended) walk_chat_typing(ctx, ctx.input().typed);
  }
}

void GameScreen::open_over(ui::ScreenContext& ctx, ui::UiAction action) {
  ctx.actions.push_back(std::move(action));
  ctx.end_presses();
}

void GameScreen::act_on(ui::ScreenContext& ctx, const ui::InputAction& action) {
  // 1. A key the chat line took in this frame's typing is not a command, and a
  // key typed while the line was closed is play even when it opened later in
  // the frame. Anything else, while the line is open, is only cancel and
  // confirm.
  const bool listed = action.press < chat_keys.size();
  if (listed && chat_keys.test(action.press)) return;
  if (chat.open && !(listed && play_keys.test(action.press))) {
    if (action.kind == K::KeyEscape) {
      chat.clear_input();
      chat.open = false;
    } else if (action.kind == K::KeyEnter) {
      submit_chat(ctx);
    }
    return;
  }
  // 2. The players panel takes only its close keys. Open or closed, the
  // panel changes what the player sees: the frame's later presses were not
  // meant for what shows now.
  if (players_panel.open) {
    if (action.kind == K::KeyEscape || action.kind == K::KeyL) {
      players_panel.open = false;
      ctx.end_presses();
    }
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
    // The arrows move the player through the movement action, held.
    case K::Move:
    case K::KeySpace:
    case K::KeyUp:
    case K::KeyDown:
    case K::KeyLeft:
    case K::KeyRight:
    case K::Wheel:
    // Delete and 9 are the menus' keys only.
    case K::KeyDelete:
    case K::KeyNine: break;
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
      if (!slot || !slot->item_kind || slot->count == 0) {
        say_quick_slot_empty(action.code);
        break;
      }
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
    case K::KeyI: open_over(ctx, ui::ui_action::ToggleInventory{}); break;
    case K::KeyH: open_over(ctx, ui::ui_action::OpenControlsHelp{}); break;
    case K::KeyP: open_over(ctx, ui::ui_action::OpenMissionTracker{}); break;
    case K::FunctionKey: {
      proto::client_msg::ToggleDebugData toggle;
      toggle.channel = proto::BoundedIndex<10>(kFunctionKeyChannel);
      toggle.value = action.code;
      send(ctx, toggle);
      break;
    }
    case K::KeyM: open_over(ctx, ui::ui_action::ToggleMinimap{}); break;
    // Over the game alone, Escape opens the pause menu.
    case K::KeyEscape: open_over(ctx, ui::ui_action::Escape{}); break;
    case K::KeyEnter: chat.open = true; break;
    case K::KeyO: open_over(ctx, ui::ui_action::ToggleSocial{}); break;
    case K::KeyL:
      players_panel.open = true;
      players_panel.idle_time = 0.0f;
      players_panel.selected = 0;
      ctx.end_presses();
      break;
    case K::MiddleClick:
      if (snapshot == nullptr) break;
      if (const auto w = pointer_world()) ctx.actions.push_back(ui::ui_action::PlacePing{action.code, *w});
      break;
  }
}

void GameScreen::say_quick_slot_empty(std::uint8_t slot) {
  const std::string title =
      fmt::format("Quick slot {} is empty", ui::slot_key_label(EquipmentSlot::quick(slot)).value_or("?"));
  toast_cards.push_once(kRefusalCardKind, session::DisplayText(title));
}

void GameScreen::interact(ui::ScreenContext& ctx) {
  if (ctx.snapshot == nullptr || !ctx.snapshot->tail.interaction_focus) return;
  const proto::InteractionFocusSnapshot& focus = *ctx.snapshot->tail.interaction_focus;
  using IK = proto::InteractionKind;
  switch (focus.kind) {
    case IK::DropPod: open_over(ctx, ui::ui_action::OpenExpeditionLaunch{}); return;
    case IK::Missions: open_over(ctx, ui::ui_action::OpenOperationsTerminal{}); return;
    case IK::CraftingBench: open_over(ctx, ui::ui_action::OpenCraftingBench{focus.entity_id}); return;
    case IK::Recycler: open_over(ctx, ui::ui_action::OpenRecycler{focus.entity_id}); return;
    case IK::Container: open_over(ctx, ui::ui_action::OpenContainer{focus.entity_id}); return;
    case IK::HackTerminal: open_over(ctx, ui::ui_action::OpenHackTerminal{focus.entity_id}); return;
    default: break;
  }
  // What is used answers with its own screen (a pad's choice): the frame's
  // later presses were not meant for the game beneath it.
  send(ctx, proto::client_msg::Interact{focus.entity_id, focus.secondary_id});
  ctx.end_presses();
}

}  // namespace ferrow::game
