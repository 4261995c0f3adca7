#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>
#include <variant>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/guest_badge.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "angles.hpp"

namespace ferrow::game {
namespace {

using angles::kPi;
using angles::kTwoPi;

// Activity that keeps the chat awake.
constexpr float kMovingSpeed = 0.1f;
// The players panel closes after this long without a key (longer in the hideout).
constexpr float kPanelIdleSeconds = 5.0f;
constexpr float kPanelIdleSecondsUnlimited = 10.0f;

// The facing spring.
constexpr float kFacingStiffness = 15.0f;
constexpr float kFacingMaxSpeed = 20.0f;
constexpr float kFacingGain = 60.0f;
constexpr float kFacingMaxAccel = 60.0f;
constexpr float kFacingDamping = 12.0f;
constexpr float kFacingSnap = 0.001f;

// A social session whose link is down: what would go to the social server is
// refused with the reason. Without a session the game loop drops it.
bool social_offline(const ui::ScreenContext& ctx) {
  return ctx.social != nullptr && ctx.social->status != session::SocialStatus::Connected;
}

// The space backdrop shown around the hideout.
constexpr render::planet::PlanetConfig kBackdropConfig{1000, 400, 60, -0.5f, 0.25f};

// The focus panel fades in and out at these rates per second.
constexpr float kFocusFadeIn = 5.0f;
constexpr float kFocusFadeOut = 6.67f;

// The most of a notice card's time one frame takes.
constexpr float kCardFrameMost = 0.1f;

// Flash decay rates per second.
constexpr float kHealthFlashDecay = 2.0f;
constexpr float kShieldFlashDecay = 2.5f;
constexpr float kArmorFlashDecay = 2.5f;
constexpr float kRechargeFlashDecay = 3.33f;
constexpr float kJamFlashDecay = 1.25f;

const std::unordered_map<std::uint64_t, Vec2>& no_positions() {
  static const std::unordered_map<std::uint64_t, Vec2> empty;
  return empty;
}

// The hearing scale of the worn armour: its noise modifier, else 1.
float hearing_scale(const proto::PlayerSnapshot& player) {
  if (!player.equipment) return 1.0f;
  const SlotData* slot = equipment_get(player.equipment->get(), EquipmentSlot::armor());
  if (slot == nullptr) return 1.0f;
  const auto* armor = std::get_if<ArmorSlotData>(slot);
  if (armor == nullptr) return 1.0f;
  const ArmorStats* stats = armor_stats_of(armor->item_kind.tag());
  if (stats == nullptr || !stats->modifiers.noise) return 1.0f;
  return *stats->modifiers.noise;
}

}  // namespace

ui::ScreenTransition GameScreen::update(ui::ScreenContext& ctx, float dt) {
  const proto::WorldSnapshot* snapshot = ctx.snapshot;
  const gfx::TextInput& input = ctx.input();
  const bool view_unlimited = snapshot != nullptr && !snapshot->in_match;

  // 1. A new instance forgets the last one's state.
  if (snapshot != nullptr) {
    const float rotation =
        std::isfinite(snapshot->local_player.rotation) ? snapshot->local_player.rotation : facing_angle;
    if (!seen_instance_id) {
      facing_angle = rotation;
      facing_velocity = 0.0f;
    } else if (*seen_instance_id != snapshot->instance_id) {
      clear_instance_state();
      facing_angle = rotation;
      facing_velocity = 0.0f;
      if (ctx.session != nullptr) ctx.session->clear_region_banner();
    }
    seen_instance_id = snapshot->instance_id;
  }

  // 2-4. Texts, cards, timed lights and tracers age.
  world_texts.update(dt);
  // A card's time runs from the frame that shows it: the cards that came
  // since the last draw wait, and all of them when that draw did not show
  // this screen. A long frame (a new hideout set up, its first draw) is
  // mostly work before its picture shows: it takes at most kCardFrameMost of
  // a card's time.
  if (toast_cards_drawn) {
    toast_cards.hold_unseen();
  } else {
    toast_cards.hold();
  }
  toast_cards_drawn = false;
  toast_cards.update(std::min(dt, kCardFrameMost));
  timed_lights.borrow_mut()->lights.update(no_positions(), dt);
  {
    auto state = tracers.borrow_mut();
    for (Tracer& t : state->tracers) t.age += dt;
    std::erase_if(state->tracers, [](const Tracer& t) { return t.age >= t.travel + t.linger; });
  }

  // 5. Activity.
  bool combat = health_hit_flash > 0.0f;
  bool active = combat;
  if (snapshot != nullptr) {
    const proto::PlayerSnapshot& me = snapshot->local_player;
    combat = me.per_shot_bloom > 0.0f || health_hit_flash > 0.0f;
    active = combat || std::fabs(me.velocity.x) > kMovingSpeed || std::fabs(me.velocity.y) > kMovingSpeed ||
             me.aiming;
  }
  update_chat(ctx, dt, active);
  update_players_panel(ctx, dt, combat, view_unlimited);
  update_chat_typing(ctx, input);
  update_chat_scroll(input);

  // 12-13. Clock and the guest badge.
  elapsed += dt;
  pointer = {input.pointer_x, input.pointer_y};
  guest_badge_clickable = view_unlimited;

  // 15-22.
  if (snapshot != nullptr) {
    update_snapshot_state(*snapshot, dt, view_unlimited);
    const std::shared_ptr<const MapData> map = ctx.session != nullptr ? ctx.session->map_data() : nullptr;
    if (map) {
      world_pass(ctx, *snapshot, *map, dt);
    } else {
      clear_world_outputs();
    }
  } else {
    clear_world_outputs();
  }

  // 23-27.
  average_rtt_ms = ctx.session != nullptr ? ctx.session->average_rtt_ms() : std::nullopt;
  if (ui::key_pressed(input, gfx::Key::F3)) show_network_debug = !show_network_debug;
  if (ui::key_pressed(input, gfx::Key::F4)) show_entity_debug = !show_entity_debug;
  if (snapshot != nullptr) update_focus_and_health(*snapshot, dt);
  health_hit_flash = std::max(0.0f, health_hit_flash - kHealthFlashDecay * dt);
  shield_hit_flash = std::max(0.0f, shield_hit_flash - kShieldFlashDecay * dt);
  armor_hit_flash = std::max(0.0f, armor_hit_flash - kArmorFlashDecay * dt);
  shield_recharge_flash = std::max(0.0f, shield_recharge_flash - kRechargeFlashDecay * dt);
  jam_flash = std::max(0.0f, jam_flash - kJamFlashDecay * dt);
  return ui::screen_transition::None{};
}

void GameScreen::update_chat(const ui::ScreenContext& ctx, float dt, bool active) {
  if (active) chat.reset_idle();
  chat.advance(dt);
  chat_visible = ctx.settings_flag;
  const bool in_party = ctx.social != nullptr && ctx.social->party.has_value();
  chat.in_party = in_party;
  chat.social_offline = social_offline(ctx);
  // A line being typed for the party keeps its channel: sent, it is refused
  // with the reason rather than said aloud.
  if (!in_party && !chat.open && chat.channel() == ui::ChatChannel::Party) chat.set_channel(ui::ChatChannel::Say);
  for (ui::Ping& ping : ping_list) ping.remaining -= dt;
  std::erase_if(ping_list, [](const ui::Ping& p) { return p.remaining <= 0.0f; });
}

void GameScreen::update_players_panel(ui::ScreenContext& ctx, float dt, bool combat, bool view_unlimited) {
  if (!players_panel.open) return;
  players_panel.idle_time += dt;
  const float limit = view_unlimited ? kPanelIdleSecondsUnlimited : kPanelIdleSeconds;
  if (players_panel.idle_time >= limit || combat) {
    players_panel.open = false;
    return;
  }
  if (ctx.snapshot == nullptr) return;
  panel_players.clear();
  for (const RosterEntry& entry : roster)
    panel_players.push_back({entry.display_name, entry.player_id, entry.alive});
  panel_rows = ui::PlayersPanel::rows(players_panel_input(ctx));
}

ui::PlayersPanelInput GameScreen::players_panel_input(const ui::ScreenContext& ctx) const {
  ui::PlayersPanelInput panel_input;
  panel_input.players = panel_players;
  if (ctx.social != nullptr) {
    if (ctx.social->party) panel_input.party = &*ctx.social->party;
    panel_input.invites = ctx.social->pending_invites;
  }
  if (ctx.snapshot != nullptr) panel_input.local_id = ctx.snapshot->local_player.player_id;
  return panel_input;
}

void GameScreen::handle_clicks(ui::ScreenContext& ctx) {
  const gfx::TextInput& input = ctx.input();
  if (!input.left_pressed) return;
  if (players_panel.open && ctx.snapshot != nullptr) {
    if (const auto hit = players_panel.hit_test(players_panel_input(ctx), {input.pointer_x, input.pointer_y},
                                                players_panel_top)) {
      invite_from_panel(ctx, *hit);
    }
  }
  if (ctx.is_guest && guest_badge_clickable && guest_badge_drawn &&
      rect_contains(*guest_badge_drawn, input.pointer_x, input.pointer_y)) {
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  }
}

void GameScreen::invite_from_panel(ui::ScreenContext& ctx, std::uint64_t player_id) {
  if (chat.social_offline) {
    system_line(ui::kSocialOffline);
    return;
  }
  ctx.actions.push_back(ui::ui_action::SocialInvitePlayer{player_id});
}

// The players panel's letters, typed while it is open and the chat is not:
// W and S move its selection, I invites the selected player.
void GameScreen::players_panel_char(ui::ScreenContext& ctx, char32_t c) {
  const char32_t lower = c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c;
  const std::uint64_t rows = panel_rows.size();
  if (lower == U'w') {
    players_panel.idle_time = 0.0f;
    if (players_panel.selected > 0) --players_panel.selected;
  } else if (lower == U's') {
    players_panel.idle_time = 0.0f;
    if (rows > 0 && players_panel.selected < rows - 1) ++players_panel.selected;
  } else if (lower == U'i' && players_panel.selected < rows &&
             panel_rows[players_panel.selected].kind == ui::PanelRow::Kind::Player) {
    invite_from_panel(ctx, panel_rows[players_panel.selected].id);
  }
}

void GameScreen::open_chat() {
  chat.open = true;
  // The chat takes the keys from here on: an open players panel closes.
  players_panel.open = false;
}

void GameScreen::update_chat_typing(ui::ScreenContext& ctx, const gfx::TextInput& input) {
  chat_keys.reset();
  play_keys.reset();
  typing_walked = 0;
  typing_waits_at.reset();
  walk_chat_typing(ctx, input.typed);
}

void GameScreen::walk_chat_typing(ui::ScreenContext& ctx, std::span<const gfx::TypedEvent> typed) {
  while (typing_walked < typed.size()) {
    const gfx::TypedEvent& step = typed[typing_walked++];
    switch (step.kind) {
      case gfx::TypedEvent::Kind::Character:
        if (!chat.open && step.character == U'/') open_chat();
        if (chat.open) {
          chat.type_char(step.character);
        } else if (players_panel.open && ctx.snapshot != nullptr) {
          players_panel_char(ctx, step.character);
        }
        break;
      case gfx::TypedEvent::Kind::Backspace:
        if (!chat.open) break;
        if (chat.input().empty()) {
          chat.open = false;
        } else {
          chat.erase_last_char();
        }
        break;
      case gfx::TypedEvent::Kind::KeyPress:
        if (chat_key(ctx, step)) return;
        break;
    }
  }
}

bool GameScreen::chat_key(ui::ScreenContext& ctx, const gfx::TypedEvent& press) {
  // Return opens the chat whatever panel is open, so a typed line never turns
  // into commands.
  const bool opens = !chat.open && press.key == gfx::Key::Return;
  const bool listed = press.press < chat_keys.size();
  if (!chat.open && !opens) {
    if (!listed) return false;
    play_keys.set(press.press);
    // The game acts on it with its action, in the frame's order: what it
    // opens takes the rest of the frame's typing from the line.
    if (!ui::key_makes_action(press.key)) return false;
    typing_waits_at = press.press;
    return true;
  }
  if (listed) chat_keys.set(press.press);
  if (opens) {
    open_chat();
  } else if (press.key == gfx::Key::Return) {
    submit_chat(ctx);
  } else if (press.key == gfx::Key::Escape) {
    chat.clear_input();
    chat.open = false;
  }
  return false;
}

void GameScreen::update_chat_scroll(const gfx::TextInput& input) {
  if (!chat.open) return;
  constexpr auto kPage = static_cast<std::ptrdiff_t>(ui::kChatDrawnLines);
  if (ui::key_pressed(input, gfx::Key::PageUp)) chat.scroll_back(kPage);
  if (ui::key_pressed(input, gfx::Key::PageDown)) chat.scroll_back(-kPage);
  if (chat_drawn && rect_contains(*chat_drawn, input.pointer_x, input.pointer_y)) chat.scroll_by_wheel(input.wheel);
}

void GameScreen::update_facing(float target, float dt) {
  if (!std::isfinite(target)) return;
  const float c = facing_angle;
  const float v = facing_velocity;
  const float d = std::fmod(std::fmod(target - c + kPi, kTwoPi) + kTwoPi, kTwoPi) - kPi;
  const float desired = std::clamp(kFacingStiffness * d, -kFacingMaxSpeed, kFacingMaxSpeed);
  const float accel = std::clamp(kFacingGain * (desired - v), -kFacingMaxAccel, kFacingMaxAccel);
  const float next = std::clamp(v + (accel - kFacingDamping * v) * dt, -kFacingMaxSpeed, kFacingMaxSpeed);
  if (std::fabs(d) < kFacingSnap && std::fabs(next) < kFacingSnap) {
    facing_angle = target;
    facing_velocity = 0.0f;
  } else {
    facing_angle = std::fmod(std::fmod(c + next * dt, kTwoPi) + kTwoPi, kTwoPi);
    facing_velocity = next;
  }
}

void GameScreen::update_backdrop(bool view_unlimited, float dt) {
  auto backdrop = planet.borrow_mut();
  if (!view_unlimited) {
    backdrop->reset();
    return;
  }
  if (!backdrop->has_value()) backdrop->emplace(render::planet::PlanetRenderer::create(kBackdropConfig));
  (*backdrop)->update(dt);
}

void GameScreen::update_snapshot_state(const proto::WorldSnapshot& snapshot, float dt, bool view_unlimited) {
  const proto::PlayerSnapshot& me = snapshot.local_player;
  update_facing(me.rotation, dt);
  update_backdrop(view_unlimited, dt);
  noise_indicators.update(me.visible_noise_events, hearing_scale(me), dt);
  local_player_pos = me.position;
  world_texts.add_hit_numbers(snapshot.tail.damage_numbers, me.entity_id, snapshot.tick);
  damage_indicators.update(snapshot.tail.damage_numbers, me.entity_id, dt);
}

void GameScreen::clear_world_outputs() {
  visible_tiles.clear();
  dynamic_lights.clear();
  dynamic_light_levels.clear();
}

void GameScreen::update_focus_and_health(const proto::WorldSnapshot& snapshot, float dt) {
  const auto& focus = snapshot.tail.interaction_focus;
  if (focus) {
    if (focus_id != focus->entity_id) {
      focus_alpha = 0.0f;
      focus_id = focus->entity_id;
    }
    focus_alpha = std::min(1.0f, focus_alpha + kFocusFadeIn * dt);
  } else {
    focus_alpha = std::max(0.0f, focus_alpha - kFocusFadeOut * dt);
    if (focus_alpha == 0.0f) focus_id.reset();
  }
  const proto::PlayerSnapshot& me = snapshot.local_player;
  if (me.health > 0 && me.health < me.max_health / 4) {
    low_health_time += dt;
  } else {
    low_health_time = 0.0f;
  }
}

}  // namespace ferrow::game
