/*
 * Turns the snapshot's characters and glowing effects into items of the world draw list.
 * push_characters runs the frame: enemies, turrets, other players and the local player are placed,
 * lit and pushed, then stale animation states are pruned and the glows follow. World positions go
 * through the camera for the screen, while the world y is kept as the item's depth. Light decides
 * both brightness and presence, since a sample that yields nothing usually means the thing is
 * skipped. Enemies and players share the animation and weapon helpers, which keep their progress
 * in CharacterStates under the entity id.
 */
#include <algorithm>
#include <cmath>
#include <numbers>

#include "ferrow/game/game_screen/visibility.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/item_def.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

#include "vec2_checks.hpp"
#include "world_units.hpp"

namespace ferrow::game {
namespace {

using vec2_checks::finite;
using world_units::kTile;

constexpr std::uint8_t kCharacterOrder = 3;
constexpr std::uint8_t kGlowOrder = 4;
constexpr float kAttachedDepthStep = 0.001f;  // weapons and turret heads follow their owner
constexpr render::SpriteId kTurretBaseSprite = 355;
constexpr gfx::Rect kTurretBarrel{128.0f, 1280.0f, 64.0f, 64.0f};
constexpr render::SpriteId kGlowSprite = 278;
constexpr float kPartyShadowBrightness = 0.25f;
constexpr gfx::Vec3 kDownedWeapon{0.9f, 0.6f, 0.1f};
constexpr gfx::Vec3 kHostileImpact{0.9f, 0.1f, 0.1f};
constexpr gfx::Vec3 kNeutralImpact{0.6f, 0.6f, 0.6f};
constexpr float kRingGrey = 0.7f;
constexpr float kMinRingDots = 8.0f;
constexpr float kDotsPerTile = 8.0f;
constexpr float kDefaultArmourMax = 100.0f;

float speed_of(Vec2 velocity) { return std::sqrt(velocity.x * velocity.x + velocity.y * velocity.y); }

gfx::Color scaled_white(float k) { return {k, k, k, 1.0f}; }

// One character's animation this frame: its state moved on and its sheet cell.
struct Pose {
  // Points into the store of character states, so a pose must not be kept past prune().
  const CharacterAnimState* state = nullptr;
  gfx::Rect cell;
};

// Moves the character's state on by the frame's dt and then picks the sheet cell for the new
// state. Call it once per character and frame: a second call would advance the animation twice.
// Without an animation table the first frame of the current motion is shown.
Pose animate(const CharacterPassInput& in, CharacterStates& states, std::uint64_t id, std::uint8_t kind,
             Vec2 velocity, float rotation) {
  CharacterAnimState& state = states.touch(id);
  advance_character(state, speed_of(velocity), rotation, in.frame.dt);
  const std::uint32_t frame = in.animations != nullptr ? in.animations->frame_index(kind, state) : 0;
  return {&state, character_cell(kind, static_cast<std::uint8_t>(state.motion), frame)};
}

KitBody kit_body(gfx::Point at, float size, const Pose& pose, float y_offset, float light, const KitColours& kit,
                 float wear) {
  KitBody body;
  // The sheet is taken to face right, so a character facing left is mirrored.
  body.flip_x = !pose.state->facing_right;
  body.x = at.x;
  body.y = at.y;
  body.size = size;
  body.source = pose.cell;
  body.y_offset = y_offset;
  body.light = light;
  body.fabric = kit.fabric;
  body.plate = kit.plate;
  body.accent = kit.accent;
  body.face = kit.face;
  body.wear = wear;
  return body;
}

// A weapon held by a character drawn at `at`; `scale` is render scale / zf.
struct Holder {
  std::uint64_t id = 0;
  gfx::Point at;
  float depth = 0.0f;
  float rotation = 0.0f;
  float scale = 1.0f;
  const CharacterAnimState* state = nullptr;
};

// Adds the weapon after its holder has been animated, because speed and facing are read from the
// holder's state. The sway is stored separately under the same id. Recoil is 0 for enemies and
// other players; the local player passes the snapshot's bloom.
void push_weapon(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states,
                 const Holder& holder, float recoil, gfx::Rect rect, gfx::Color colour) {
  const WeaponPose pose = advance_weapon(states.sway(holder.id), recoil, holder.state->speed,
                                         holder.state->facing_right, holder.rotation, in.frame);
  Quad quad;
  quad.slot = render::SheetSlot::Characters;
  // Mirrored top to bottom, not left to right like the body: the quad is also rotated, and a
  // weapon turned to the left would otherwise hang upside down.
  quad.flip_y = !holder.state->facing_right;
  // The pose offset is unscaled, so it shrinks with the holder and the zoom. At scale 0.5 an
  // offset of 10 moves the weapon by 5.
  quad.x = holder.at.x + pose.offset.x * holder.scale;
  quad.y = holder.at.y + pose.offset.y * holder.scale;
  quad.width = rect.w * holder.scale;
  quad.height = rect.h * holder.scale;
  quad.source = rect;
  quad.color = colour;
  quad.rotation = pose.rotation;
  // The small step puts the weapon just past its holder's depth, with the same order and layer.
  list.push_back({holder.depth + kAttachedDepthStep, quad, kCharacterOrder, game::draw_layer::kCharacter});
}

float enemy_wear(const proto::EnemySnapshot& enemy) {
  // No reported condition means no wear, not full wear.
  if (!enemy.armor_condition) return 0.0f;
  return wear_from_condition(std::clamp(*enemy.armor_condition / kConditionPercent, 0.0f, 1.0f));
}

float player_wear(const proto::PlayerSnapshot& player) {
  if (!player.armor_condition) return 0.0f;
  const float max = player.armor_base_max.value_or(kDefaultArmourMax);
  // Written as a negation so that NaN is caught along with zero and negative maximums. Otherwise a
  // condition of 50 with a maximum of 200 passes 0.25 on.
  if (!(max > 0.0f)) return 0.0f;
  return wear_from_condition(std::clamp(*player.armor_condition / max, 0.0f, 1.0f));
}

// The picture of a player's held weapon: a weapon the catalogue knows, drawn by the
// visual the snapshot names.
std::optional<gfx::Rect> player_weapon_rect(const proto::PlayerSnapshot& player) {
  // Both fields are needed: the type must be a weapon in the catalogue, but the picture comes from
  // the visual alone.
  if (!player.weapon_type || !player.visual_weapon) return std::nullopt;
  const ItemDef* def = item_def(*player.weapon_type);
  if (def == nullptr || def->weapon == nullptr) return std::nullopt;
  return weapon_visual_rect(player.visual_weapon->value());
}

std::uint8_t enemy_animation_kind(const proto::EnemySnapshot& enemy) {
  if (enemy.armor_visual) return static_cast<std::uint8_t>(*enemy.armor_visual);
  // The modulo keeps an archetype beyond the table inside it by wrapping around to an earlier
  // entry.
  return kArchetypeAnimationKinds[enemy.archetype.value() % kArchetypeAnimationKinds.size()];
}

std::uint8_t player_animation_kind(const proto::PlayerSnapshot& player) {
  return static_cast<std::uint8_t>(player.armor_visual.value_or(proto::ArmorVisual::Unarmored));
}

std::optional<float> lit_on_screen(const render::WorldCamera& camera, const LightField& light, Vec2 p) {
  // Off screen and not visible give the same empty result, and callers skip both. A light of 0 is
  // a value, so such a thing is still drawn, only black. The screen test comes first and spares
  // the light sample.
  if (!camera.on_screen(camera.project({p.x, p.y}))) return std::nullopt;
  return sample_light(light, kSampleVisibleOnly, p.x, p.y);
}

std::optional<float> lit_on_screen(const CharacterPassInput& in, Vec2 p) {
  return lit_on_screen(*in.camera, *in.light, p);
}

// Every body goes through the kit material: one without an armour look wears its
// faction's kit and moves by its archetype.
void push_enemies(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states) {
  const float zf = in.camera->divisor();
  for (const EnemyRef& ref : in.enemies) {
    if (ref.enemy == nullptr) continue;
    const proto::EnemySnapshot& enemy = *ref.enemy;
    // The position and scale in the reference take precedence; the snapshot's are the fallback.
    const Vec2 p = ref.position.value_or(enemy.position);
    const float scale = ref.render_scale.value_or(enemy.render_scale);
    // Tested before animate, so that a bad rotation does not get into the stored state, where it
    // would outlast this frame.
    if (!finite(p) || !std::isfinite(enemy.rotation) || !std::isfinite(scale)) continue;
    const std::optional<float> light = lit_on_screen(in, p);
    // An enemy skipped here is not animated either. Its state stays where it was until it is seen
    // again, because the snapshot still keeps it from being pruned.
    if (!light) continue;
    const std::uint8_t kind = enemy_animation_kind(enemy);
    const Pose pose = animate(in, states, enemy.entity_id, kind, enemy.velocity, enemy.rotation);
    // The render scale dims as well as shrinks: light 0.8 at scale 0.5 gives brightness 0.4 and
    // half the size.
    const float bright = *light * scale;
    // Only the hovering archetype bobs, and the offset is divided by the zoom like the body's
    // size.
    const float y_offset = enemy.archetype.value() == kHoveringArchetype ? in.frame.bob / zf : 0.0f;
    const gfx::Point at = in.camera->project({p.x, p.y});
    const KitColours kit = enemy_kit(static_cast<std::uint8_t>(enemy.faction.value()), enemy.entity_id,
                                     enemy.armor_visual);
    list.push_back({p.y, kit_body(at, kTile / zf * scale, pose, y_offset, bright, kit, enemy_wear(enemy)),
                    kCharacterOrder, game::draw_layer::kCharacter});
    if (!enemy.weapon_visual) continue;
    if (const std::optional<gfx::Rect> rect = weapon_visual_rect(enemy.weapon_visual->value())) {
      push_weapon(list, in, states, {enemy.entity_id, at, p.y, enemy.rotation, scale / zf, pose.state}, 0.0f,
                  *rect, scaled_white(bright));
    }
  }
}

void push_turrets(std::vector<DrawItem>& list, const CharacterPassInput& in) {
  const float size = kTile / in.camera->divisor();
  for (const proto::TurretSnapshot& turret : *in.snapshot->turrets) {
    // The snapshot position is replaced when the map holds one for this turret.
    Vec2 p = turret.position;
    if (in.turret_positions != nullptr) {
      if (const auto it = in.turret_positions->find(turret.entity_id); it != in.turret_positions->end()) {
        p = it->second;
      }
    }
    if (!finite(p)) continue;
    const std::optional<float> light = lit_on_screen(in, p);
    if (!light) continue;
    const gfx::Point at = in.camera->project({p.x, p.y});
    const gfx::Color colour = scaled_white(*light);
    TintedSprite base;
    base.x = at.x;
    base.y = at.y;
    base.size = size;
    base.sprite = kTurretBaseSprite;
    base.color = colour;
    list.push_back({p.y, base, kCharacterOrder, game::draw_layer::kCharacter});
    Quad barrel;
    barrel.slot = render::SheetSlot::Characters;
    barrel.x = at.x;
    barrel.y = at.y;
    barrel.width = size;
    barrel.height = size;
    barrel.source = kTurretBarrel;
    barrel.color = colour;
    // A rotation that is not finite turns the head to 0 instead of dropping the turret, whose base
    // can still be drawn.
    barrel.rotation = std::isfinite(turret.head_rotation) ? turret.head_rotation : 0.0f;
    list.push_back({p.y + kAttachedDepthStep, barrel, kCharacterOrder, game::draw_layer::kCharacter});
  }
}

// A player's body and weapon at `p` with brightness `bright`.
void push_player(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states,
                 const proto::PlayerSnapshot& player, Vec2 p, float scale, float bright, float recoil,
                 gfx::Vec3 weapon_tint) {
  // The body and the weapon share this divisor, so both change size together with the zoom.
  const float zf = in.camera->divisor();
  const Pose pose = animate(in, states, player.entity_id, player_animation_kind(player), player.velocity,
                            player.rotation);
  const gfx::Point at = in.camera->project({p.x, p.y});
  list.push_back({p.y,
                  kit_body(at, kTile / zf * scale, pose, 0.0f, bright,
                           player_kit(player.entity_id, player.armor_visual), player_wear(player)),
                  kCharacterOrder, game::draw_layer::kCharacter});
  // The body is already in the list, so a player without a known weapon is still drawn, with empty
  // hands.
  if (const std::optional<gfx::Rect> rect = player_weapon_rect(player)) {
    push_weapon(list, in, states, {player.entity_id, at, p.y, player.rotation, scale / zf, pose.state}, recoil,
                *rect, {weapon_tint.x * bright, weapon_tint.y * bright, weapon_tint.z * bright, 1.0f});
  }
}

bool in_party(const CharacterPassInput& in, std::uint64_t player_id) {
  return std::find(in.party_ids.begin(), in.party_ids.end(), player_id) != in.party_ids.end();
}

void push_other_players(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states) {
  for (const PlayerRef& ref : in.players) {
    if (ref.player == nullptr) continue;
    const proto::PlayerSnapshot& player = *ref.player;
    const Vec2 p = ref.position.value_or(player.position);
    if (!finite(p) || !std::isfinite(player.rotation) || !std::isfinite(player.render_scale)) continue;
    float bright = 0.0f;
    // Samples the light directly, without the screen test used for enemies. Where the sample gives
    // nothing, a party member is still drawn at a fixed 0.25 times the render scale, and anyone
    // else is left out.
    if (const std::optional<float> light = sample_light(*in.light, kSampleVisibleOnly, p.x, p.y)) {
      bright = *light * player.render_scale;
    } else if (in_party(in, player.player_id)) {
      bright = kPartyShadowBrightness * player.render_scale;
    } else {
      continue;
    }
    const gfx::Vec3 tint = player.downed ? kDownedWeapon : gfx::Vec3{1.0f, 1.0f, 1.0f};
    push_player(list, in, states, player, p, player.render_scale, bright, 0.0f, tint);
  }
}

void push_local_player(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states) {
  if (in.hide_local_player) return;
  const proto::PlayerSnapshot& player = in.snapshot->local_player;
  const Vec2 p = in.local_position;
  if (!finite(p) || !std::isfinite(player.rotation) || !std::isfinite(in.local_render_scale)) return;
  // Uses light_at, which gives a plain number, so the local player is not skipped for lack of
  // visibility. Negative coordinates are not looked up and count as light 0, which draws the body
  // black.
  const float light = p.x >= 0.0f && p.y >= 0.0f ? light_at(*in.light, p.x, p.y) : 0.0f;
  const float bright = light * in.local_render_scale;
  push_player(list, in, states, player, p, in.local_render_scale, bright, player.per_shot_bloom,
              {1.0f, 1.0f, 1.0f});
}

// Marks the characters in the snapshot whether or not they were drawn. Without it, prune() could
// drop those in the dark or off screen, and their animation would start over when they come back
// into view.
void keep_snapshot_characters(const CharacterPassInput& in, CharacterStates& states) {
  states.keep(in.snapshot->local_player.entity_id);
  for (const auto& enemy : *in.snapshot->enemies) states.keep(enemy.entity_id);
  for (const auto& turret : *in.snapshot->turrets) states.keep(turret.entity_id);
  for (const auto& player : *in.snapshot->players) states.keep(player.entity_id);
}

TintedSprite glow(gfx::Point at, float size, gfx::Color colour) {
  TintedSprite sprite;
  sprite.x = at.x;
  sprite.y = at.y;
  sprite.size = size;
  sprite.sprite = kGlowSprite;
  sprite.color = colour;
  return sprite;
}

void push_glows(std::vector<DrawItem>& list, const CharacterPassInput& in) {
  const float size = kTile / in.camera->divisor();
  const std::span<const proto::ProjectileSnapshot> projectiles = in.snapshot->projectiles.get();
  // Samples made beforehand are matched to projectiles by index, so they are used only when the
  // counts agree. Otherwise each projectile is sampled here.
  const bool sampled = in.projectile_light.size() == projectiles.size();
  for (std::size_t i = 0; i < projectiles.size(); ++i) {
    const proto::ProjectileSnapshot& projectile = projectiles[i];
    const std::optional<float> light = sampled ? in.projectile_light[i] : lit_on_screen(in, projectile.position);
    if (!light) continue;
    const gfx::Vec3 c = ammo_glow_colour(projectile.ammo_type);
    list.push_back({projectile.position.y,
                    glow(in.camera->project({projectile.position.x, projectile.position.y}), size,
                         {c.x * *light, c.y * *light, c.z * *light, 1.0f}),
                    kGlowOrder, game::draw_layer::kAbove});
  }
  for (const proto::AreaEffectSnapshot& impact : in.snapshot->tail.area_effects) {
    const std::optional<float> light =
        sample_light(*in.light, kSampleVisibleOnly, impact.position.x, impact.position.y);
    // The size scales the glow, so one that is not finite is rejected here.
    if (!light || !std::isfinite(impact.size)) continue;
    const gfx::Vec3 c = impact.kind == proto::AreaEffectKind::Danger ? kHostileImpact : kNeutralImpact;
    list.push_back({impact.position.y,
                    glow(in.camera->project({impact.position.x, impact.position.y}), size * impact.size,
                         {c.x * *light, c.y * *light, c.z * *light, 1.0f}),
                    kGlowOrder, game::draw_layer::kAbove});
  }
  for (const proto::PulseSnapshot& ring : in.snapshot->tail.pulses) {
    // One sample at the centre lights the whole ring, so a ring centred out of sight is not drawn
    // even if its edge would be visible.
    const std::optional<float> light = sample_light(*in.light, kSampleVisibleOnly, ring.position.x, ring.position.y);
    if (!light) continue;
    const float r = ring.radius * ring.scale;
    const std::size_t n = ring_dot_count(r);
    const float grey = kRingGrey * *light;
    for (std::size_t i = 0; i < n; ++i) {
      // Spreads the dots evenly over the circle: dot 2 of 8 sits at a quarter turn. When n is 0
      // the loop does not run, so there is no division by zero.
      const float angle = static_cast<float>(i) / static_cast<float>(n) * 2.0f * std::numbers::pi_v<float>;
      const Vec2 dot{ring.position.x + std::cos(angle) * r, ring.position.y + std::sin(angle) * r};
      // A dot sorts by its own y, not the centre's, so the near and far sides of a ring get
      // different depths.
      list.push_back({dot.y, glow(in.camera->project({dot.x, dot.y}), size, {grey, grey, grey, ring.alpha}),
                      kGlowOrder, game::draw_layer::kAbove});
    }
  }
}

}  // namespace

// Eight dots per unit of radius, held between 8 and kMaxRingDots. A radius of 0.5 would give 4 and
// is raised to 8, and 1.3 gives 10.4, cut to 10. A radius that is not finite gives no dots, since
// NaN has no defined conversion to an integer.
std::size_t ring_dot_count(float r) {
  if (!std::isfinite(r)) return 0;
  const float n = std::min(std::max(kDotsPerTile * r, kMinRingDots), static_cast<float>(kMaxRingDots));
  return static_cast<std::size_t>(n);
}

// Picks one of four fixed glyph sizes by zoom, with the larger ones for a closer view. A divisor
// of 1 gives 64, 0.8 gives a scale of 1.25 and so 85, and 2 gives 0.5 and so 32.
std::uint16_t world_glyph_size(float divisor) {
  const float s = 1.0f / divisor;
  if (s >= 1.2f) return 85;
  if (s >= 0.9f) return 64;
  if (s >= 0.6f) return 48;
  return 32;
}

// Writes one entry per projectile in the same order, empty for those off screen or unseen.
// push_glows relies on that match by index, so entries must not be skipped.
void projectile_lights(std::span<const proto::ProjectileSnapshot> projectiles, const render::WorldCamera& camera,
                       const LightField& light, std::vector<std::optional<float>>& out) {
  out.clear();
  for (const proto::ProjectileSnapshot& projectile : projectiles) {
    out.push_back(lit_on_screen(camera, light, projectile.position));
  }
}

void push_characters(std::vector<DrawItem>& list, const CharacterPassInput& in, CharacterStates& states) {
  // The helpers use the snapshot, camera and light without testing them, so they depend on this
  // check. Returning here leaves the states as they were.
  if (in.snapshot == nullptr || in.camera == nullptr || !in.camera->valid() || in.light == nullptr) return;
  // The order matters: begin_frame() opens the round, the pushes touch the states of drawn
  // characters, keep marks the rest of the snapshot, and only then may prune() remove what is
  // left. The glows use no states and can come after it.
  states.begin_frame();
  push_enemies(list, in, states);
  push_turrets(list, in);
  push_other_players(list, in, states);
  push_local_player(list, in, states);
  keep_snapshot_characters(in, states);
  states.prune();
  push_glows(list, in);
}

}  // namespace ferrow::game
