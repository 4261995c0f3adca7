#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <variant>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/guest_badge.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/join_controller.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/social_session.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/equipment.hpp"
#include "ferrow/shared/item_stats.hpp"
#include "ferrow/shared/map_data.hpp"
#include "ferrow/shared/proto/server_records.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/ui/key_query.hpp"
#include "ferrow/ui/ui_action.hpp"

#include "angles.hpp"
#include "game_screen/cell_rounding.hpp"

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

// The space backdrop shown around the hideout.
constexpr render::planet::PlanetConfig kBackdropConfig{1000, 400, 60, -0.5f, 0.25f};

// The focus panel fades in and out at these rates per second.
constexpr float kFocusFadeIn = 5.0f;
constexpr float kFocusFadeOut = 6.67f;

// Flash decay rates per second.
constexpr float kHealthFlashDecay = 2.0f;
constexpr float kShieldFlashDecay = 2.5f;
constexpr float kArmorFlashDecay = 2.5f;
constexpr float kRechargeFlashDecay = 3.33f;
constexpr float kJamFlashDecay = 1.25f;

// Levels below this are not light.
constexpr float kLightFloor = 0.001f;
// Vision-overlay strengths are halved and held to 0..1.
constexpr float kOverlayMaxStrength = 2.0f;
constexpr float kOverlayStrengthScale = 0.5f;

// Glows: smoothing rate, the share of the radius at full light, the fade width.
constexpr float kGlowRate = 8.0f;
constexpr float kGlowMinRadius = 0.5f;
constexpr float kGlowFullShare = 0.7f;
constexpr float kGlowFadeWidth = 0.3f;

// Region reveals visit at most this many cells a frame; the rest wait.
constexpr std::uint64_t kRevealCellsPerFrame = std::uint64_t{1} << 20;

const std::unordered_map<std::uint64_t, Vec2>& no_positions() {
  static const std::unordered_map<std::uint64_t, Vec2> empty;
  return empty;
}

bool typed(const gfx::TextInput& input, char32_t lower) {
  const char32_t upper = lower - U'a' + U'A';
  return std::ranges::any_of(input.chars, [&](char32_t c) { return c == lower || c == upper; });
}

// Cells [lo, hi) along an axis of `size` cells, clamped to it.
std::pair<std::uint64_t, std::uint64_t> clamp_span(std::int64_t lo, std::int64_t hi, std::uint64_t size) {
  const auto limit = static_cast<std::int64_t>(std::min<std::uint64_t>(size, INT32_MAX));
  const std::int64_t a = std::clamp<std::int64_t>(lo, 0, limit);
  const std::int64_t b = std::clamp<std::int64_t>(hi, a, limit);
  return {static_cast<std::uint64_t>(a), static_cast<std::uint64_t>(b)};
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

// The cell rectangle (inclusive) the camera shows, clamped to the map; the
// whole map without a usable camera.
struct CellRange {
  std::uint64_t x0 = 0;
  std::uint64_t y0 = 0;
  std::uint64_t x1 = 0;
  std::uint64_t y1 = 0;
};

// The inclusive cells [lo, hi] around c within half of the view, held to [0, last].
std::pair<std::uint64_t, std::uint64_t> view_span(float c, float half, std::uint64_t last) {
  const auto top = static_cast<std::int64_t>(std::min<std::uint64_t>(last, INT32_MAX));
  const std::int64_t lo = std::clamp<std::int64_t>(cell_rounding::floor_cell(c - half), 0, top);
  const std::int64_t hi = std::clamp<std::int64_t>(cell_rounding::ceil_cell(c + half), lo, top);
  return {static_cast<std::uint64_t>(lo), static_cast<std::uint64_t>(hi)};
}

CellRange camera_cells(const render::WorldCamera* camera, std::uint64_t w, std::uint64_t h) {
  const std::uint64_t last_x = w == 0 ? 0 : w - 1;
  const std::uint64_t last_y = h == 0 ? 0 : h - 1;
  if (camera == nullptr || !camera->valid()) return {0, 0, last_x, last_y};
  const gfx::Point centre = camera->origin();
  const float half_w = camera->viewport_w / camera->scale_x * camera->zoom * camera->tile_factor * 0.5f;
  const float half_h = camera->viewport_h / camera->scale_y * camera->zoom * camera->tile_factor * 0.5f;
  const auto [x0, x1] = view_span(centre.x, half_w, last_x);
  const auto [y0, y1] = view_span(centre.y, half_h, last_y);
  return {x0, y0, x1, y1};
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
  toast_cards.update(dt);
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
  update_chat_typing(input);

  // 12-13. Clock and the guest badge.
  elapsed += dt;
  pointer = {input.pointer_x, input.pointer_y};
  if (ctx.is_guest && view_unlimited && input.left_pressed && guest_badge_drawn &&
      rect_contains(*guest_badge_drawn, input.pointer_x, input.pointer_y)) {
    ctx.actions.push_back(ui::ui_action::OpenAccountUpgrade{});
  }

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
  if (!in_party && chat.channel() == ui::ChatChannel::Party) chat.set_channel(ui::ChatChannel::Say);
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
  ui::PlayersPanelInput panel_input;
  panel_input.players = panel_players;
  if (ctx.social != nullptr) {
    if (ctx.social->party) panel_input.party = &*ctx.social->party;
    panel_input.invites = ctx.social->pending_invites;
  }
  panel_input.local_id = ctx.snapshot->local_player.player_id;
  panel_rows = ui::PlayersPanel::rows(panel_input);
  const gfx::TextInput& input = ctx.input();
  const std::uint64_t rows = panel_rows.size();
  if (typed(input, U'w')) {
    players_panel.idle_time = 0.0f;
    if (players_panel.selected > 0) --players_panel.selected;
  }
  if (typed(input, U's')) {
    players_panel.idle_time = 0.0f;
    if (rows > 0 && players_panel.selected < rows - 1) ++players_panel.selected;
  }
  if (typed(input, U'i') && players_panel.selected < rows &&
      panel_rows[players_panel.selected].kind == ui::PanelRow::Kind::Player) {
    ctx.actions.push_back(ui::ui_action::SocialInvitePlayer{panel_rows[players_panel.selected].id});
  }
  if (input.left_pressed) {
    if (const auto hit =
            players_panel.hit_test(panel_input, {input.pointer_x, input.pointer_y}, ui::kPlayersPanelTop)) {
      ctx.actions.push_back(ui::ui_action::SocialInvitePlayer{*hit});
    }
  }
}

void GameScreen::update_chat_typing(const gfx::TextInput& input) {
  if (chat.open) {
    for (const char32_t c : input.chars) chat.type_char(c);
    if (input.backspace) {
      if (chat.input().empty()) {
        chat.open = false;
      } else {
        chat.erase_last_char();
      }
    }
  } else if (std::ranges::find(input.chars, U'/') != input.chars.end()) {
    chat.open = true;
    chat.type_char(U'/');
  }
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

void GameScreen::world_pass(ui::ScreenContext& ctx, const proto::WorldSnapshot& snapshot, const MapData& map,
                            float dt) {
  const std::uint64_t w = map.width;
  const std::uint64_t h = map.height;
  const session::WorldEntityStore* store = ctx.world_entities;
  const bool limited = snapshot.in_match;
  if (explored_tiles.width() != w || explored_tiles.height() != h) {
    explored_tiles.reset(w, h);
    visibility_pass.reset();
  }

  // 1-2. The eye and the timed lights' cones.
  std::optional<Vec2> eye = ctx.session != nullptr ? ctx.session->local_predicted_position() : std::nullopt;
  if (!eye) eye = snapshot.local_player.position;
  {
    const auto timed = timed_lights.borrow();
    collect_cone_lights(timed->lights, cone_lights);
  }

  // 3-6. The dynamic light over the camera's cells.
  const CellRange cells = camera_cells(ctx.camera, w, h);
  DynamicLightInputs light_inputs;
  light_inputs.cull = CullRect{true, saturating_cast<std::int32_t>(static_cast<double>(cells.x0)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.y0)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.x1)),
                               saturating_cast<std::int32_t>(static_cast<double>(cells.y1))};
  if (store != nullptr) {
    light_inputs.points = store->all_lights.get();
    light_inputs.point_visibility = store->all_light_visibility.get();
  }
  light_inputs.time = snapshot.world_time;
  light_inputs.cones = cone_lights;
  light_inputs.static_light = map.light;
  light_inputs.map_width = w;
  light_inputs.map_height = h;
  build_dynamic_lights(light_inputs, dynamic_lights);
  const TileOverrides doors = store != nullptr ? store->door_states_by_tile() : TileOverrides{};
  dynamic_light_levels.clear();
  for (const auto& [cell, light] : dynamic_lights) {
    if (light.level > kLightFloor) dynamic_light_levels.emplace(cell, light.level);
  }

  // 7-8. Sight.
  visible_tiles.clear();
  if (limited) {
    stamp_vision_overlay(snapshot, map);
    VisionInputs vision;
    vision.tiles = TileView{TileGrid(map), &doors, overlay_stamps.empty() ? nullptr : &vision_overlay};
    vision.light = VisibilityLight{map.light, w, &dynamic_lights};
    vision.eye = *eye;
    vision.facing_angle = facing_angle;
    vision.fov_range = snapshot.local_player.fov_range;
    vision.fov_angle = snapshot.local_player.fov_angle;
    vision.budget = snapshot.local_player.vision_budget_mult;
    const std::span<const VisibleTile> seen = visibility_pass.run(vision);
    visible_tiles.assign(seen.begin(), seen.end());
  } else {
    // The whole map is in view: only the cells the camera can show (and a rim) are listed.
    const std::uint64_t x0 = cells.x0 > 0 ? cells.x0 - 1 : 0;
    const std::uint64_t y0 = cells.y0 > 0 ? cells.y0 - 1 : 0;
    const std::uint64_t x1 = w == 0 ? 0 : std::min(cells.x1 + 1, w - 1);
    const std::uint64_t y1 = h == 0 ? 0 : std::min(cells.y1 + 1, h - 1);
    for (std::uint64_t y = y0; w > 0 && y <= y1 && y < h; ++y) {
      for (std::uint64_t x = x0; x <= x1; ++x) {
        const std::uint64_t index = x + y * w;
        const float base = index < map.light.size() ? map.light[index] : 1.0f;
        const auto dyn = dynamic_light_levels.find(TileCoord{x, y});
        const float extra = dyn == dynamic_light_levels.end() ? 0.0f : dyn->second;
        visible_tiles.push_back(VisibleTile{x, y, std::min(1.0f, base + extra)});
      }
    }
  }

  // 9-11. Glows, the explored memory and region reveals.
  add_glow_tiles(snapshot, map, dt);
  if (limited) {
    for (const VisibleTile& tile : visible_tiles) (void)explored_tiles.insert(tile.x, tile.y);
  } else if (!explored_tiles.all_marked()) {
    explored_tiles.mark_all();
  }
  reveal_regions(snapshot, store, map);

  // 12. The seen cells apply their waiting tile changes and damage.
  if (ctx.session == nullptr) return;
  if (limited) {
    tile_marks.clear();
    for (const VisibleTile& tile : visible_tiles) {
      tile_marks.push_back(
          session::TileMark{static_cast<std::int64_t>(tile.x), static_cast<std::int64_t>(tile.y)});
    }
    ctx.session->mark_tiles(tile_marks);
  } else {
    ctx.session->mark_all_tiles();
  }
}

void GameScreen::stamp_vision_overlay(const proto::WorldSnapshot& snapshot, const MapData& map) {
  const std::uint64_t w = map.width;
  const std::uint64_t h = map.height;
  const auto& splats = snapshot.tail.light_splats;
  const bool resized = vision_overlay.width != w || vision_overlay.height != h;
  if (resized && !splats.empty()) {
    vision_overlay.width = w;
    vision_overlay.height = h;
    vision_overlay.values.assign(static_cast<std::size_t>(w * h), 0.0f);
    overlay_stamps.clear();
  } else {
    // Only the boxes stamped last frame hold values.
    for (const gfx::Rect& box : overlay_stamps) {
      const auto x0 = static_cast<std::uint64_t>(box.x);
      const auto y0 = static_cast<std::uint64_t>(box.y);
      const auto x1 = static_cast<std::uint64_t>(box.w);
      const auto y1 = static_cast<std::uint64_t>(box.h);
      for (std::uint64_t y = y0; y < y1 && y < vision_overlay.height; ++y) {
        const auto row =
            vision_overlay.values.begin() + static_cast<std::ptrdiff_t>(y * vision_overlay.width);
        std::fill(row + static_cast<std::ptrdiff_t>(x0),
                  row + static_cast<std::ptrdiff_t>(std::min(x1, vision_overlay.width)), 0.0f);
      }
    }
    overlay_stamps.clear();
  }
  if (splats.empty()) return;
  for (const proto::LightSplatSnapshot& splat : splats) {
    const float strength =
        std::clamp(std::min(splat.strength, kOverlayMaxStrength) * kOverlayStrengthScale, 0.0f, 1.0f);
    const auto [x0, x1] = clamp_span(cell_rounding::floor_cell(splat.position.x - splat.radius),
                                     cell_rounding::ceil_cell(splat.position.x + splat.radius), w);
    const auto [y0, y1] = clamp_span(cell_rounding::floor_cell(splat.position.y - splat.radius),
                                     cell_rounding::ceil_cell(splat.position.y + splat.radius), h);
    if (x1 <= x0 || y1 <= y0) continue;
    splat_radial(vision_overlay, static_cast<std::uint8_t>(splat.mode), splat.position.x, splat.position.y,
                 splat.radius, strength);
    // The box in cells, held in a Rect as (x0, y0, x1, y1).
    overlay_stamps.push_back(gfx::Rect{static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(x1),
                                       static_cast<float>(y1)});
  }
}

void GameScreen::add_glow_tiles(const proto::WorldSnapshot& snapshot, const MapData& map, float dt) {
  const auto& glows = snapshot.tail.lit_areas;
  if (glows.empty()) return;
  std::erase_if(glow_levels, [&](const auto& entry) {
    return std::ranges::none_of(glows,
                                [&](const proto::LitAreaSnapshot& g) { return g.entity_id == entry.first; });
  });
  const float rate = std::min(kGlowRate * dt, 1.0f);
  for (const proto::LitAreaSnapshot& glow : glows) {
    const auto [it, added] = glow_levels.try_emplace(glow.entity_id, glow.intensity);
    float& level = it->second;
    level += (glow.intensity - level) * rate;
    const float radius = std::min(level * glow.radius, kMaxGlowRadius);
    if (!(radius >= kGlowMinRadius) || !std::isfinite(glow.position.x) || !std::isfinite(glow.position.y))
      continue;
    const float gx = glow.position.x;
    const float gy = glow.position.y;
    const auto [x0, x1] =
        clamp_span(cell_rounding::floor_cell(gx - radius), cell_rounding::ceil_cell(gx + radius), map.width);
    const auto [y0, y1] =
        clamp_span(cell_rounding::floor_cell(gy - radius), cell_rounding::ceil_cell(gy + radius), map.height);
    for (std::uint64_t y = y0; y < y1; ++y) {
      for (std::uint64_t x = x0; x < x1; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - gx;
        const float dy = static_cast<float>(y) + 0.5f - gy;
        const float distance = std::sqrt(dx * dx + dy * dy);
        if (distance > radius) continue;
        const float e = distance / radius;
        const float inner = e < kGlowFullShare ? 1.0f : std::clamp((1.0f - e) / kGlowFadeWidth, 0.0f, 1.0f);
        if (inner == 0.0f) continue;
        visible_tiles.push_back(VisibleTile{x, y, std::max(kExploredLight, inner)});
      }
    }
  }
}

void GameScreen::reveal_regions(const proto::WorldSnapshot& snapshot, const session::WorldEntityStore* store,
                                const MapData& map) {
  for (const std::uint64_t id : snapshot.tail.marked_entity_ids) {
    if (revealed_regions.insert(id).second) pending_region_reveals.push_back(id);
  }
  if (store == nullptr || pending_region_reveals.empty()) return;
  const TileGrid grid(map);
  std::uint64_t budget = kRevealCellsPerFrame;
  std::size_t done = 0;
  for (; done < pending_region_reveals.size(); ++done) {
    const std::uint64_t id = pending_region_reveals[done];
    const auto area =
        std::ranges::find_if(store->entries, [&](const proto::AreaRecord& a) { return a.id == id; });
    if (area == store->entries.end()) continue;
    const std::uint64_t x1 = std::min<std::uint64_t>(std::uint64_t{area->x} + area->width, grid.width());
    const std::uint64_t y1 = std::min<std::uint64_t>(std::uint64_t{area->y} + area->height, grid.height());
    const std::uint64_t cells = (x1 > area->x ? x1 - area->x : 0) * (y1 > area->y ? y1 - area->y : 0);
    if (cells > budget && done > 0) break;
    budget -= std::min(cells, budget);
    for (std::uint64_t y = area->y; y < y1; ++y) {
      for (std::uint64_t x = area->x; x < x1; ++x) {
        if (grid.at(x, y).tag == 0) (void)explored_tiles.insert(x, y);
      }
    }
  }
  pending_region_reveals.erase(pending_region_reveals.begin(),
                               pending_region_reveals.begin() + static_cast<std::ptrdiff_t>(done));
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
