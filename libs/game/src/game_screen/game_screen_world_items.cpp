/*
 * Gathers what the world frame will draw from the current snapshot: launch timers, vehicle and
 * prop positions, timed lights, tracers, particle items and character lists. The steps feed each
 * other, so order matters: update_vehicle_timers sets the elapsed times update_entity_positions
 * turns into rise, and those positions anchor the attached emitters in build_effect_items. New
 * timed lights have to be spawned by spawn_timed_effects before build_effect_items if they are to
 * show in the same frame. Working lists live in world_scratch and are cleared and refilled on each
 * call, while timers, emitter configs and last-seen ticks carry over between calls.
 */
#include <algorithm>
#include <cmath>
#include <optional>
#include <span>

#include "ferrow/game/game_screen/game_screen.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/game/game_screen/world_frame.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/session/session_view.hpp"
#include "ferrow/session/world_entity_store.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/ui/game_screen_api.hpp"

#include "game_screen/cell_rounding.hpp"
#include "game_screen/launch_marks.hpp"
#include "world_units.hpp"

// The world frame's moving parts, gathered before drawing: launch vehicles,
// entity positions, timed effects, particles and the characters to draw.
namespace ferrow::game {
namespace {

using cell_rounding::tile_index;
using launch_marks::kLaunching;
using world_units::kTicksPerSecond;

// Launch vehicles: where a vehicle stands over its pad.
constexpr float kPadCentre = 1.5f;

// Tracers: a shot never takes longer than this to arrive, and lingers this long.
constexpr float kMaxTracerTravel = 2.0f;
constexpr float kTracerLinger = 0.1f;
// Floor for the divisor in the travel time. A shot with zero speed then gets a huge quotient,
// which the travel cap cuts to 2 seconds, instead of a division by zero.
constexpr float kMinTracerSpeed = 1.1920929e-7f;

// The ids must be in ascending order, because the binary search gives wrong answers otherwise.
// Both callers sort their list just before using it.
bool sorted_contains(std::span<const std::uint64_t> sorted, std::uint64_t id) {
  return std::binary_search(sorted.begin(), sorted.end(), id);
}

}  // namespace

// Keeps one elapsed time per launching key. A timer is dropped as soon as its key is no longer
// launching, so a later launch under the same key starts afresh instead of carrying on from the
// old time.
void GameScreen::update_vehicle_timers(const proto::WorldSnapshot& snapshot, float dt) {
  std::vector<std::uint64_t>& launching = world_scratch.launching;
  launching.clear();
  for (const proto::EntityMarkSnapshot& record : snapshot.tail.entity_marks) {
    if (record.state == kLaunching) launching.push_back(record.key);
  }
  std::ranges::sort(launching);
  auto timers = effect_elapsed.borrow_mut();
  // Stale timers go before the loop below adds new ones, so what is left matches the launching
  // keys of this snapshot.
  std::erase_if(*timers, [&](const auto& entry) { return !sorted_contains(launching, entry.first); });
  for (const proto::EntityMarkSnapshot& record : snapshot.tail.entity_marks) {
    if (record.state != kLaunching) continue;
    // The insert tells a launch seen before from a new one. A known launch moves on by the frame
    // time, which keeps the motion smooth between snapshots.
    const auto [it, added] = timers->try_emplace(record.key, 0.0f);
    if (!added) {
      it->second += dt;
    } else if (snapshot.tick > record.value) {
      // A launch first seen late starts part of the way in: at tick 130 with a recorded value of
      // 100 it begins at 30 / kTicksPerSecond seconds. When the tick is not past the recorded
      // value the timer stays at 0.
      it->second = static_cast<float>(snapshot.tick - record.value) / kTicksPerSecond;
    }
  }
}

// Refills the vehicle list and points positions at the prop map. Without a store it returns early,
// with no vehicles and a null prop pointer, so nothing from the previous frame is left behind.
void GameScreen::update_entity_positions(const proto::WorldSnapshot& snapshot,
                                         const session::WorldEntityStore* store) {
  EntityPositions& positions = world_scratch.positions;
  positions.vehicles.clear();
  positions.props = nullptr;
  if (store == nullptr) return;
  // The prop positions are rebuilt only when the store's prop list is a new list.
  if (!world_scratch.props_seen.shares_with(store->props)) {
    // Keeping hold of the list just read lets the next call see that it is unchanged and skip the
    // rebuild.
    world_scratch.props_seen = store->props;
    world_scratch.prop_positions.clear();
    for (const proto::PropSnapshot& prop : store->props) {
      // If two props share an id, the first one in the list keeps its place.
      world_scratch.prop_positions.try_emplace(prop.entity_id, prop.position);
    }
  }
  positions.props = &world_scratch.prop_positions;
  const auto timers = effect_elapsed.borrow();
  for (const proto::EntityMarkSnapshot& record : snapshot.tail.entity_marks) {
    // The record names two things: entity_id finds the pad among the props, while key identifies
    // the vehicle in the timers and in the result. A record whose pad is not in the map gets no
    // position.
    const auto pad = world_scratch.prop_positions.find(record.entity_id);
    if (pad == world_scratch.prop_positions.end()) continue;
    // A prop at (10, 20) puts the vehicle at (11.5, 21.5).
    Vec2 p{pad->second.x + kPadCentre, pad->second.y + kPadCentre};
    if (record.state == kLaunching) {
      const auto timer = timers->find(record.key);
      const float elapsed = timer == timers->end() ? 0.0f : timer->second;
      // Only a launching vehicle with time on its timer is moved, so one that has no timer yet
      // stands on its pad.
      if (elapsed > 0.0f) p.y -= vehicle_rise(elapsed);
    }
    positions.vehicles.emplace_back(record.key, p);
  }
}

// Turns the snapshot's one-off events into lasting lights and tracers. Several frames may draw the
// same snapshot, so each half remembers the last tick it handled: frames at ticks 50, 50 and 51
// spawn on the first and third only.
void GameScreen::spawn_timed_effects(const proto::WorldSnapshot& snapshot) {
  {
    auto timed = timed_lights.borrow_mut();
    if (timed->vfx_tick != snapshot.tick) {
      timed->vfx_tick = snapshot.tick;
      for (const proto::VfxEvent& event : snapshot.tail.vfx_events) {
        timed->lights.spawn(event.kind, event.attached_to, event.seed, event.position.x, event.position.y,
                            event.direction);
      }
    }
  }
  auto state = tracers.borrow_mut();
  if (state->tracers_tick == snapshot.tick) return;
  state->tracers_tick = snapshot.tick;
  for (const proto::TracerEvent& event : snapshot.tail.tracers) {
    const float length = std::hypot(event.end.x - event.start.x, event.end.y - event.start.y);
    float travel = length / std::max(event.speed, kMinTracerSpeed);
    // A path of 12 at speed 40 takes 0.3 seconds, while at speed 4 it would take 3 and is cut to
    // 2. The negated test also catches NaN, which a plain greater-than test would let through.
    if (!(travel <= kMaxTracerTravel)) travel = kMaxTracerTravel;
    // Tracers are appended at the back, so the front one is the oldest and makes room when the
    // list is full.
    if (state->tracers.size() >= kMaxTracers) state->tracers.erase(state->tracers.begin());
    state->tracers.push_back(Tracer{.tag = event.ammo_type ? event.ammo_type->index() : kNoTracerAmmo,
                                    .start = event.start,
                                    .end = event.end,
                                    .travel = travel,
                                    .linger = kTracerLinger,
                                    .age = 0.0f});
  }
}

// Returns the next emitter that can be drawn and moves next past it and past those skipped, so the
// caller repeats the call until it gets nullopt. A record may leave out its config, in which case
// the last one received for that entity is used.
std::optional<EffectItem> GameScreen::next_effect_item(
    std::span<const proto::ParticleEmitterSnapshot> emitters, std::size_t& next) const {
  auto visuals = emitter_visuals.borrow_mut();
  while (next < emitters.size()) {
    const proto::ParticleEmitterSnapshot& record = emitters[next++];
    proto::Shared<ParticleSpawnConfig> config;
    if (record.config) {
      config = *record.config;
      visuals->insert_or_assign(record.entity_id, config);
    } else {
      const auto it = visuals->find(record.entity_id);
      // No config has been received for this emitter yet, so there is nothing to draw it with.
      if (it == visuals->end()) continue;
      config = it->second;
    }
    // The record's own position stands when the emitter is not attached, or when its anchor is not
    // among the known positions.
    Vec2 p = record.position;
    if (record.attached_to) {
      if (const std::optional<Vec2> anchor = world_scratch.positions.find(*record.attached_to)) {
        p = {anchor->x + record.local_offset.x, anchor->y + record.local_offset.y};
      }
    }
    EffectItem item;
    item.emitter_id = record.entity_id;
    // Has to be set before the view, which takes a raw pointer to the config held here. The item
    // must therefore keep its visuals for as long as the view is used.
    item.visuals = std::move(config);
    item.view = render::ParticleEmitterView{.seed = record.seed,
                                            .x = p.x,
                                            .y = p.y,
                                            .config = &item.visuals.get(),
                                            .elapsed = record.elapsed,
                                            .angle = record.parent_rotation,
                                            .mode = render::server_emitter_mode(record.emitter_type),
                                            .layer = record.layer,
                                            .active = record.active};
    return item;
  }
  return std::nullopt;
}

// Splits the drawable effects into a base and an upper list, emitters first and timed lights after
// them. In visibility mode emitters are filtered by tile, but timed lights are added without that
// test.
void GameScreen::build_effect_items(const proto::WorldSnapshot& snapshot, bool visibility_mode) {
  const std::span<const proto::ParticleEmitterSnapshot> emitters = snapshot.particle_emitters.get();
  {
    std::vector<std::uint64_t>& ids = world_scratch.emitter_ids;
    ids.clear();
    for (const proto::ParticleEmitterSnapshot& e : emitters) ids.push_back(e.entity_id);
    std::ranges::sort(ids);
    // Forgets the configs of emitters missing from this snapshot. It runs before next_effect_item,
    // so an id that comes back without a config cannot pick up an old one.
    std::erase_if(*emitter_visuals.borrow_mut(),
                  [&](const auto& entry) { return !sorted_contains(ids, entry.first); });
  }
  auto base = effect_items_base.borrow_mut();
  auto upper = effect_items_upper.borrow_mut();
  base->clear();
  upper->clear();
  std::size_t next = 0;
  while (std::optional<EffectItem> item = next_effect_item(emitters, next)) {
    const bool is_base = item->view.layer == ParticleLayer{};
    if (visibility_mode) {
      const std::optional<std::uint64_t> tx = tile_index(item->view.x);
      const std::optional<std::uint64_t> ty = tile_index(item->view.y);
      // A position that gives no tile index can't be looked up, so its effect is left out.
      if (!tx || !ty) continue;
      // Base effects stay on any explored tile, while effects of other layers need their tile to
      // be among the cells visible now.
      const bool stays = is_base ? explored_tiles.contains(*tx, *ty)
                                 : world_scratch.light.visible_cells.contains(TileCoord{*tx, *ty});
      if (!stays) continue;
    }
    (is_base ? base : upper)->push_back(std::move(*item));
  }
  const auto timed = timed_lights.borrow();
  for (const TimedLight& light : timed->lights.lights()) {
    if (!light.preset) continue;
    EffectItem item;
    item.preset = light.preset;
    item.timed_light = true;
    item.view = render::ParticleEmitterView{.seed = light.seed,
                                            .x = light.x,
                                            .y = light.y,
                                            .config = &light.preset->config,
                                            .elapsed = light.age,
                                            .angle = 0.0f,
                                            .mode = render::timed_light_mode(light.preset->config),
                                            .layer = light.preset->layer,
                                            .active = true};
    (item.view.layer == ParticleLayer{} ? base : upper)->push_back(std::move(item));
  }
}

// Pairs each enemy and player with the position the session gives for it. The refs point into the
// snapshot, so it must outlive their use. Without a session the positions and scales are nullopt.
void GameScreen::build_character_refs(const ui::DrawContext& ctx, const proto::WorldSnapshot& snapshot,
                                      WorldFrame& frame) {
  const session::SessionView* session = ctx.session_view;
  auto& enemies = world_scratch.enemies;
  enemies.clear();
  for (const proto::EnemySnapshot& enemy : snapshot.enemies) {
    EnemyRef ref{.enemy = &enemy, .position = std::nullopt, .render_scale = std::nullopt};
    if (session != nullptr) {
      ref.position = session->entity_position(enemy.entity_id);
      ref.render_scale = session->entity_render_scale(enemy.entity_id);
    }
    enemies.push_back(ref);
  }
  auto& players = world_scratch.players;
  players.clear();
  for (const proto::PlayerSnapshot& player : snapshot.players) {
    players.push_back(PlayerRef{
        .player = &player,
        .position = session != nullptr ? session->entity_position(player.entity_id) : std::nullopt});
  }
  auto& party = world_scratch.party_ids;
  // Cleared even when there is no party, so the members of a party that has ended don't linger.
  party.clear();
  if (ctx.social_snapshot != nullptr && ctx.social_snapshot->party) {
    for (const proto::PartyMember& member : ctx.social_snapshot->party->members)
      party.push_back(member.user_id);
  }
  frame.enemies = enemies;
  frame.players = players;
  frame.party_ids = party;
  // Without a session the frame's local fields keep what the caller put there. The scale also
  // needs a known local player id.
  if (session != nullptr) {
    frame.local_position = session->local_render_position();
    if (const std::optional<std::uint64_t> id = session->local_player_id()) {
      frame.local_render_scale = session->entity_render_scale(*id);
    }
  }
}

}  // namespace ferrow::game
