#include <utility>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "ferrow/game/game_screen/hud_composition.hpp"
#include "ferrow/game/hud/hud.hpp"
#include "ferrow/renderer/icons/icon_sheet.hpp"
#include "ferrow/renderer/world/map_renderer.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/followed_mission.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/chat_display.hpp"
#include "ferrow/ui/players_panel.hpp"
#include "ferrow/ui/ui_renderer.hpp"

namespace ferrow::game {

namespace {

// Bleeding tint over the whole screen.
constexpr gfx::Color kBleedingTint{0.8f, 0.0f, 0.0f, 0.1f};
constexpr float kBleedingPulse = 0.1f;
constexpr double kBleedingRate = 2.0;
// Suppression darkens the edges up to 0.4 at a build-up of 1.5.
constexpr float kSuppressionFull = 1.5f;
constexpr float kSuppressionDarkness = 0.4f;
// Low health pulses the red vignette.
constexpr float kLowHealthBase = 0.025f;
constexpr float kLowHealthDepth = 0.05f;

// Pad status above the chat input and the chat log.
constexpr float kPadBottomMargin = 10.0f;
constexpr float kChatInputHeight = 36.0f;
constexpr float kChatLogHeight = 160.0f;
constexpr float kChatLogGap = 8.0f;
// The pad status and the medical prompt above it stand within this much of their
// base: a chat taller than the screen leaves them this room at the top.
constexpr float kPromptsRoomAbove = 120.0f;
// Between the channelled-action panel and the chat under it, and the room it
// keeps at the top when the chat stands taller than the screen.
constexpr float kActionChatGap = 8.0f;
constexpr float kActionRoomAbove = 128.0f;
// Between two prompts stacked above the bottom centre.
constexpr float kPromptGap = 8.0f;
// Between the blocks of the left column: the tracker, the players panel below it.
constexpr float kLeftColumnGap = 8.0f;

// Lower panels.
constexpr float kGuestBarHeight = 36.0f;
constexpr gfx::Color kGuestBar{0.059f, 0.059f, 0.098f, 0.9f};
constexpr gfx::Color kGuestText{0.902f, 0.784f, 0.196f, 1.0f};
constexpr gfx::Color kGuestButtonBorder{0.314f, 0.863f, 0.392f, 1.0f};
constexpr gfx::Color kGuestEscColor{0.471f, 0.471f, 0.565f, 1.0f};

void draw_guest_badge(gfx::Canvas& canvas, const ui::UiRenderer& ui, const GameHudFlags& flags,
                      float elapsed) {
  canvas.draw_rect({0.0f, 0.0f, ui.screen_width, kGuestBarHeight}, kGuestBar);
  canvas.draw_text(fmt::format("[!] GUEST: {}", flags.display_name.value_or("Guest")), {15.0f, 24.0f},
                   ui.font, 16, kGuestText);
  const gfx::Rect& button = flags.guest_button;
  {
    const gfx::RegionScope control(canvas, {gfx::RegionKind::Button, button});
    canvas.draw_rect(button, {0.078f, 0.216f, 0.098f, 0.9f + 0.1f * std::sin(elapsed / 2.0f)});
    canvas.draw_rect_outline(button, 1.0f, kGuestButtonBorder);
    canvas.draw_text("[ Create Account ]", {button.x + 10.0f, 23.0f}, ui.font, 14, gfx::kWhite);
  }
  canvas.draw_text("[ESC]", {ui.screen_width - 15.0f - 35.0f, 24.0f}, ui.font, 12, kGuestEscColor);
}

// Health of the local player and every other player of the snapshot, by player id.
ui::PartyHealthMap party_health(const proto::WorldSnapshot& snapshot) {
  ui::PartyHealthMap health;
  const auto add = [&health](const proto::PlayerSnapshot& p) {
    health[p.player_id] = {static_cast<float>(p.health), static_cast<float>(p.max_health)};
  };
  add(snapshot.local_player);
  for (const proto::PlayerSnapshot& other : snapshot.players) add(other);
  return health;
}

// Where the prompts above the bottom centre stand this frame: the action panel's
// top, the "[R] Unjam" box's top and the base the pad status and the medical
// prompt stand on. They rise above the chat where it stands taller than their
// usual places, and stack: the action panel lowest, the Unjam box above it,
// the pad status and the medical prompt above both.
struct PromptPlaces {
  float action_top = 0.0f;
  std::optional<float> unjam_top;  // none while the Unjam box is not shown
  float pad_base = 0.0f;
};

// Whether the action panel shows: the session reports a channelled action
// with a label, not suppressed.
bool action_shown(const ui::DrawContext& ctx) {
  if (ctx.session_view == nullptr) return false;
  const session::ActionProgress& action = ctx.session_view->action_progress();
  return action_label(action.kind).has_value() && !action.flag;
}

// Whether the "[R] Unjam" box shows: the weapon is jammed and the player is
// not clearing it already.
bool unjam_shown(const ui::DrawContext& ctx, const proto::PlayerSnapshot& player) {
  constexpr std::uint8_t kClearingJam = 10;
  const std::uint8_t action_kind =
      ctx.session_view != nullptr ? ctx.session_view->action_progress().kind : session::kNoChanneledAction;
  return action_kind != kClearingJam && player.weapon_jammed.value_or(false);
}

PromptPlaces prompt_places(const ui::DrawContext& ctx, const ui::UiRenderer& ui, const GameHudState& state,
                           const proto::PlayerSnapshot& player, bool chat_shown) {
  const bool chat_input_open = state.chat != nullptr && state.chat->open;
  PromptPlaces places;
  places.action_top = ui.screen_height - kActionPanelRise;
  places.pad_base = ui.screen_height - kPadBottomMargin - (chat_input_open ? kChatInputHeight : 0.0f) -
                    kChatLogHeight - kChatLogGap;
  // Wrapped lines and a growing input line can stand the chat taller than that:
  // the prompts keep above what it covers, as far as the screen leaves them room.
  std::optional<float> chat_top;
  if (chat_shown && state.chat_visible && state.chat != nullptr) {
    if (const auto chat = state.chat->area(ui::FontMeasure(ui.font), ui.screen_width, ui.screen_height)) {
      chat_top = chat->y;
      places.action_top = std::max(std::min(places.action_top, chat->y - kActionChatGap - kActionPanelHeight),
                                   kActionRoomAbove);
      places.pad_base = std::max(std::min(places.pad_base, chat->y - kChatLogGap), kPromptsRoomAbove);
    }
  }
  // The pad prompts stand above a raised action panel as they do above it at
  // its usual place.
  if (chat_shown && action_shown(ctx)) {
    places.pad_base = std::max(std::min(places.pad_base, places.action_top - kChatLogGap), kPromptsRoomAbove);
  }
  // The Unjam box stands above the action panel (or the chat), and the pad
  // prompts above the box: a jammed weapon at a pad shows both.
  if (chat_shown && unjam_shown(ctx, player)) {
    float top = ui.screen_height - kUnjamRise;
    const std::optional<float> under = action_shown(ctx) ? std::optional<float>(places.action_top) : chat_top;
    if (under) top = std::min(top, *under - kPromptGap - kUnjamHeight);
    places.unjam_top = std::max(top, kPromptsRoomAbove);
    places.pad_base = std::max(std::min(places.pad_base, *places.unjam_top - kPromptGap), kPromptsRoomAbove);
  }
  return places;
}

void draw_hud_block(const ui::DrawContext& ctx, ui::UiRenderer& ui, const GameHudState& state,
                    const proto::WorldSnapshot& snapshot, const ui::HudInput& input, const PromptPlaces& places) {
  gfx::Canvas& canvas = ctx.canvas;
  const proto::PlayerSnapshot& player = snapshot.local_player;
  if (player.suppression_active) {
    const float build_up = std::clamp(player.suppression_buildup, 0.0f, kSuppressionFull);
    draw_edge_vignette(canvas, ui, {0.0f, 0.0f, 0.0f, build_up / kSuppressionFull * kSuppressionDarkness});
  }
  if (player.hemorrhage_active) {
    gfx::Color tint = kBleedingTint;
    tint.a += kBleedingPulse * static_cast<float>(std::abs(std::sin(kBleedingRate * input.now)));
    canvas.draw_rect({0.0f, 0.0f, ui.screen_width, ui.screen_height}, tint);
  }
  const float pulse =
      state.low_health_time > 0.0f
          ? kLowHealthBase +
                kLowHealthDepth * std::abs(std::sin(2.0f * std::numbers::pi_v<float> * state.low_health_time))
          : 0.0f;
  draw_status_vignettes(canvas, ui,
                        {state.health_hit_flash, state.shield_hit_flash, state.armor_hit_flash, pulse,
                         state.shield_recharge_flash, state.jam_flash});
  if (shows_focus_band(player)) draw_focus_band(canvas, ui, input.pointer);
  if (ctx.icon_sheet != nullptr) {
    const render::MapRenderer* map = ctx.map_renderer;
    draw_hud(canvas, ui, snapshot, *ctx.icon_sheet, map, map != nullptr ? &map->registry : nullptr, input);
  }
  if (ctx.session_view != nullptr) {
    const session::ActionProgress& action = ctx.session_view->action_progress();
    const std::optional<ActionLabel> label = action_label(action.kind);
    if (label && !action.flag) {
      const float fraction =
          action.duration > 0.0f ? std::clamp(action.elapsed / action.duration, 0.0f, 1.0f) : 0.0f;
      draw_action_progress(canvas, ui, label->label, label->color, fraction, places.action_top);
    }
  }
  if (places.unjam_top) draw_unjam_prompt(canvas, ui, places.unjam_top);
}

// The prompt of the station in focus stands down while a screen stands above
// the game: the station's own panel, or a menu its E does not reach.
void draw_pad_and_medical(const ui::DrawContext& ctx, const ui::UiRenderer& ui, const GameHudState& state,
                          const GameHudFlags& flags, const proto::WorldSnapshot& snapshot,
                          const PromptPlaces& places) {
  const float base = places.pad_base;
  if (!flags.covered && snapshot.tail.interaction_focus && state.focus_alpha > 0.0f) {
    draw_pad_status(ctx.canvas, ui, snapshot.tail.interaction_focus->prompt, state.focus_alpha, base);
  }
  draw_medical_prompt(ctx.canvas, ui, snapshot.local_player, base);
}

// The mission the tracker shows: the one the player's tracker follows (the
// missions screens call the same one tracked); none without a session or a
// mission.
std::optional<session::TrackedMission> tracked_mission(const ui::DrawContext& ctx, const GameHudState& state) {
  if (ctx.session_view == nullptr) return std::nullopt;
  std::vector<session::TrackedMission> missions = ctx.session_view->mission_lists().first;
  const session::TrackedMission* followed = session::followed_mission(missions, state.tracked_mission_kind);
  if (followed == nullptr) return std::nullopt;
  // The list is this frame's own copy: the mission is moved out of it.
  return std::move(missions[static_cast<std::size_t>(followed - missions.data())]);
}

// Where the blocks at the top left stand this frame. The mission tracker holds
// the corner; the players panel stands below it, and the debug overlays right
// of both, so that no block's lines run over another's.
struct LeftColumn {
  std::optional<session::TrackedMission> tracker;
  float panel_top = ui::kPlayersPanelTop;
  float debug_left = kDebugOverlayLeft;
};

LeftColumn left_column(const ui::DrawContext& ctx, const ui::UiRenderer& ui, const GameHudState& state,
                       bool hud_hidden) {
  LeftColumn column;
  float right = 0.0f;
  if (!hud_hidden) column.tracker = tracked_mission(ctx, state);
  if (column.tracker) {
    const gfx::Rect tracker = mission_tracker_rect(ui, column.tracker->objectives);
    column.panel_top = std::max(column.panel_top, tracker.y + tracker.h + kLeftColumnGap);
    right = tracker.x + tracker.w;
  }
  const bool panel_open = !hud_hidden && state.players_panel != nullptr && state.players_panel->open;
  if (panel_open) right = std::max(right, ui::kPlayersPanelX + ui::kPlayersPanelWidth);
  if (right > 0.0f) column.debug_left = right + kDebugOverlayLeft;
  return column;
}

void draw_lower_panels(const ui::DrawContext& ctx, const ui::UiRenderer& ui, const GameHudState& state,
                       const GameHudFlags& flags, const proto::WorldSnapshot& snapshot, const LeftColumn& column) {
  gfx::Canvas& canvas = ctx.canvas;
  if (const std::optional<session::TrackedMission>& tracked = column.tracker) {
    draw_mission_tracker(canvas, ui, tracked->title, tracked->step_index, tracked->objectives);
  }
  if (!snapshot.in_match && flags.is_guest) draw_guest_badge(canvas, ui, flags, state.elapsed);
  if (state.chat_visible && state.chat != nullptr)
    state.chat->draw(canvas, ui.font, ui.screen_width, ui.screen_height);

  const ui::PartyHealthMap health = party_health(snapshot);
  const std::uint64_t local_id = snapshot.local_player.player_id;
  const proto::PartyState* party =
      ctx.social_snapshot != nullptr && ctx.social_snapshot->party ? &*ctx.social_snapshot->party : nullptr;
  if (party != nullptr) {
    ui::draw_party_status(canvas, ui.font, ui.screen_width, ui::kPlayersPanelTop, *party, local_id, &health,
                          ctx.social_snapshot->status);
  }
  if (state.players_panel != nullptr && state.players_panel->open) {
    std::span<const proto::PendingInvite> invites;
    if (ctx.social_snapshot != nullptr) invites = ctx.social_snapshot->pending_invites;
    state.players_panel->draw(canvas, ui.font, column.panel_top, {state.roster, party, invites, local_id, &health});
  }
}

}  // namespace

HudLayout draw_game_hud(const ui::DrawContext& ctx, const GameHudState& state, const GameHudFlags& flags,
                        const proto::WorldSnapshot& snapshot, const render::WorldCamera& camera,
                        const ui::HudInput& input) {
  if (ctx.ui == nullptr) return {};
  ui::UiRenderer& ui = *ctx.ui;
  gfx::Canvas& canvas = ctx.canvas;
  const proto::PlayerSnapshot& player = snapshot.local_player;
  const bool hud_hidden = flags.map_overview || flags.hide_local_player;
  const PromptPlaces places = prompt_places(ctx, ui, state, player, !hud_hidden);
  const LeftColumn column = left_column(ctx, ui, state, hud_hidden);

  draw_outro_fade(canvas, ui, player);
  if (!hud_hidden) draw_hud_block(ctx, ui, state, snapshot, input, places);
  if (!flags.hide_local_player) draw_pad_and_medical(ctx, ui, state, flags, snapshot, places);

  if (!flags.hide_local_player && !flags.show_cursor) {
    CrosshairInput aim;
    aim.weapon_cycle = player.reticle_timer;
    aim.player = {player.position.x, player.position.y};
    aim.pointer = input.pointer;
    aim.spread = crosshair_spread(player);
    aim.sway = {player.recoil_vector.x, player.recoil_vector.y};
    aim.now = input.now;
    draw_crosshair(canvas, ui, camera, aim);
  }
  if (state.damage_indicators != nullptr) draw_damage_indicators(canvas, ui, *state.damage_indicators);
  if (state.noise_indicators != nullptr)
    draw_pulse_rings(canvas, noise_pulse_rings(*state.noise_indicators, camera));

  // The tracker and the players panel take the left edge; the debug texts move
  // right of them. Both overlays stand on one plate.
  std::vector<OverlayLine> debug_lines;
  if (state.show_network_debug) {
    debug_lines = network_debug_lines(network_debug_view(snapshot, ctx.session_view, state.average_rtt_ms));
  }
  if (ctx.session_view != nullptr && state.show_entity_debug) {
    std::vector<OverlayLine> entity = entity_debug_lines(ctx.session_view->entity_debug_labels());
    debug_lines.insert(debug_lines.end(), std::make_move_iterator(entity.begin()),
                       std::make_move_iterator(entity.end()));
  }
  if (!debug_lines.empty()) draw_debug_lines(canvas, ui.font, debug_lines, column.debug_left);
  if (!hud_hidden) draw_lower_panels(ctx, ui, state, flags, snapshot, column);
  return {column.panel_top};
}

}  // namespace ferrow::game
