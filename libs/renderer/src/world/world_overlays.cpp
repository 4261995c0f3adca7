/*
 * Draws what lies over the world: shadows, health and shield bars, mines, swatches, rings and
 * alert glyphs. Each drawing method gives up early on an invalid camera, because positions and
 * sizes depend on its divisor. For shadows, set_lights or keep_lights_near_view first fills the
 * context; draw_shadows then asks for a direction per body, either directly or through
 * ShadowLightMemo, which keeps answers between frames. Enemy and turret bars, mines and alerts are
 * skipped where sample_light gives no level, while swatches and rings ignore the light.
 */
#include "ferrow/renderer/world/world_overlays.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/shared/saturating.hpp"

#include "world/draw_basics.hpp"

namespace ferrow::render {

namespace {

// ---- shadows ----
constexpr float kMinLightDistance = 0.01f;
// Squared distances above this are past a light's reach whatever sqrt rounds to
// (the square root of it is more than a float step above the reach).
constexpr float kPastReachSquared = 64.001f;
// Raising the reach without raising the cut-off would make the early test in strongest_light drop
// lights that still count; this stops the build instead.
static_assert(kPastReachSquared > ShadowContext::kLightReach * ShadowContext::kLightReach);
// The strengths are multiplied by the light sampled at the shadow: a lit spot at level 0.5 gives
// an alpha of 0.7 * 0.5 = 0.35.
constexpr float kLitStrength = 0.7f;
constexpr float kCoveredStrength = 0.4f;
constexpr float kShadowPush = 0.4f;  // tiles away from the light
// Fainter shadows are not drawn at all.
constexpr float kMinShadowAlpha = 0.02f;
// A body larger than this in either direction gets a shadow sized from its own extent; a body of
// size 1 keeps the fixed blob.
constexpr float kScaledBodyFrom = 1.01f;
constexpr float kScaledShadowW = 1.1f;
constexpr float kScaledShadowH = 0.7f;
constexpr float kShadowW = 128.0f;  // design pixels
constexpr float kShadowH = 80.0f;
// Makes the diagonal directions unit vectors, so the push is 0.4 tiles long whether it comes from
// a light or from the default direction.
constexpr float kInvSqrt2 = 0.70710678f;
constexpr std::array<Vec2, 4> kSunDirections = {{
    {-kInvSqrt2, kInvSqrt2},
    {-kInvSqrt2, -kInvSqrt2},
    {kInvSqrt2, -kInvSqrt2},
    {kInvSqrt2, kInvSqrt2},
}};

// ---- bars ----
constexpr float kBarLift = 0.6f;  // tiles above the body
// Design pixels are multiplied by the camera's pixel_scale before drawing.
constexpr float kBarW = 32.0f;    // design pixels
constexpr float kBarH = 2.5f;
// With a scale of 1 the shield bar spans sy - 6 to sy - 3.5 and the health bar sy - 2.5 to sy,
// which leaves the gap of 1.
constexpr float kShieldTop = 6.0f;  // the bar's height plus a gap of 1 over the health bar, above sy
constexpr gfx::Color kShieldBack{0.1f, 0.15f, 0.35f, 1.0f};
constexpr gfx::Color kShieldFill{0.3f, 0.5f, 1.0f, 1.0f};
constexpr gfx::Color kHealthBack{0.35f, 0.1f, 0.1f, 1.0f};
constexpr gfx::Color kHealthFill{1.0f, 0.25f, 0.25f, 1.0f};
// Bars of this archetype move up and down with the bob; other bars stay still.
constexpr std::uint32_t kHoveringArchetype = 5;
// Radians per second, so one full bob takes about 0.66 seconds.
constexpr double kBobRate = 9.5;
constexpr float kBobHeight = 0.3f;

// ---- mines ----
constexpr gfx::Rect kMineCell{128.0f, 1344.0f, 64.0f, 64.0f};
constexpr float kMineSize = 64.0f;
constexpr float kUnarmedMineSize = 2.0f;

// ---- swatches and rings ----
constexpr std::array<SpriteId, 14> kSwatchSprites = {8,   12,  0,   69,  0,   0,   0,
                                                     254, 258, 262, 288, 534, 496, 611};
constexpr float kSwatchSize = 64.0f;
// Handed to draw_ring as it is, without the camera's scale, unlike the radii, which are in tiles.
constexpr float kRingWidth = 2.0f;
constexpr float kOwnRingRadius = 0.3f;  // tiles
constexpr float kEnemyRingRadius = 0.5f;

bool finite_position(Vec2 v) {
  return std::isfinite(v.x) && std::isfinite(v.y);
}

// clamp(part / whole, 0, 1), with a non-finite ratio (a NaN from the wire) as 0.
float fill_ratio(float part, float whole) {
  // A whole of zero gives infinity or NaN here, which the next test turns into 0. An ordinary
  // case: 30 of 120 gives 0.25.
  const float ratio = part / whole;
  if (!std::isfinite(ratio)) return 0.0f;
  return std::clamp(ratio, 0.0f, 1.0f);
}

}  // namespace

// ---------------------------------------------------------------------------------
// Shadows

void ShadowContext::set_lights(std::span<const proto::LightSourceRecord> all) {
  // Replaces the old list and keeps lights in their given order, which same_lights compares and
  // which settles ties in strongest_light.
  lights.clear();
  for (const auto& l : all) lights.push_back({l.position, l.intensity});
}

// Keeps the lights that can matter for the view: the visible rectangle is widened by the reach on
// each side, since a light just outside it can still throw shadows inside. A shorter list makes
// each search in strongest_light cheaper.
void ShadowContext::keep_lights_near_view(std::span<const proto::LightSourceRecord> all,
                                          const WorldCamera& camera) {
  lights.clear();
  // The old lights are already gone at this point, so an invalid camera leaves an empty list and
  // not a stale one.
  if (!camera.valid()) return;
  // Two opposite corners are enough. The min and max below put them in order even if an axis is
  // flipped by a negative scale.
  const gfx::Point a = camera.unproject({0.0f, 0.0f});
  const gfx::Point b = camera.unproject({camera.viewport_w, camera.viewport_h});
  const float min_x = std::min(a.x, b.x) - kLightReach;
  const float max_x = std::max(a.x, b.x) + kLightReach;
  const float min_y = std::min(a.y, b.y) - kLightReach;
  const float max_y = std::max(a.y, b.y) + kLightReach;
  for (const auto& l : all) {
    // A NaN position fails every comparison and is left out.
    if (l.position.x >= min_x && l.position.x <= max_x && l.position.y >= min_y && l.position.y <= max_y) {
      lights.push_back({l.position, l.intensity});
    }
  }
}

namespace {

// The tile under a world point, when it lies on a whole map.
std::optional<std::uint64_t> shadow_tile(const MapData& map, float x, float y) {
  // Rounding down before the cast matters for small negative values: -0.5 becomes -1 and is
  // refused, where a plain cast would give tile 0. Saturating keeps huge coordinates from
  // overflowing the integer.
  const auto tx = saturating_cast<std::int64_t>(std::floor(x));
  const auto ty = saturating_cast<std::int64_t>(std::floor(y));
  if (tx < 0 || ty < 0) return std::nullopt;
  const auto ux = static_cast<std::uint64_t>(tx);
  const auto uy = static_cast<std::uint64_t>(ty);
  // The order counts: with a width of 0 the first test already returns, so the division is never
  // by zero. Dividing the tile count, instead of multiplying width by height, avoids an overflow.
  if (ux >= map.width || uy >= map.height || map.tiles.size() / map.width < map.height) return std::nullopt;
  // Tiles are stored row by row. On a map 100 wide, the point (3.7, 2.2) is tile 3 + 2 * 100 =
  // 203.
  return ux + uy * map.width;
}

// The unit vector from the strongest light within reach to (x, y); none when no
// light reaches it.
std::optional<Vec2> strongest_light(std::span<const PointLight> lights, float x, float y) {
  // Starting from zero means a light with zero or negative intensity can never be chosen.
  float best_weight = 0.0f;
  Vec2 best_dir{};
  for (const PointLight& light : lights) {
    const float dx = x - light.position.x;
    const float dy = y - light.position.y;
    // Most lights are out of reach: they are left before the root and the division.
    if (dx * dx + dy * dy > kPastReachSquared) continue;
    const float dist = std::sqrt(dx * dx + dy * dy);
    // Written as a negated range so that a NaN distance is skipped too. The lower bound keeps the
    // divisions below away from zero when a light sits on the body.
    if (!(dist >= kMinLightDistance && dist <= ShadowContext::kLightReach)) continue;
    // Weight falls with the square of the distance: intensity 4 at 2 tiles weighs 1, intensity 9
    // at 4 tiles about 0.56, so the weaker but nearer light wins.
    const float weight = light.intensity / (dist * dist);
    // A later light must weigh strictly more; NaN weights never win.
    if (weight > best_weight) {
      best_weight = weight;
      // Dividing by the distance gives length 1; the vector points from the light to the body, the
      // way the shadow falls.
      best_dir = {dx / dist, dy / dist};
    }
  }
  if (best_weight > 0.0f) return best_dir;
  return std::nullopt;
}

// Where a shadow falls with no light reaching its body: straight down under a roof,
// else the map's default direction.
LightDirection unlit_direction(const ShadowContext& context, std::uint64_t tile) {
  // With a zero direction the shadow stays right under the body, and it is fainter. The tile index
  // must come from shadow_tile, as it is not checked again here.
  if (is_roofed(context.map->tiles[tile])) return LightDirection{0.0f, 0.0f, kCoveredStrength};
  // The remainder keeps any unsigned value in range: 5 picks entry 1.
  const Vec2 sun = kSunDirections[context.sun_direction % kSunDirections.size()];
  return LightDirection{sun.x, sun.y, kLitStrength};
}

std::uint64_t spot_key(float x, float y) {
  // x fills the upper 32 bits and y the lower, so two spots share a key only if both floats match
  // bit for bit. The widening has to come before the shift, or the bits of x would be lost.
  return std::uint64_t{std::bit_cast<std::uint32_t>(x)} << 32U | std::bit_cast<std::uint32_t>(y);
}

// The same lights bit for bit, in the same order (a NaN is the same as itself).
bool same_lights(std::span<const PointLight> a, std::span<const PointLight> b) {
  // Comparing floats directly would make a NaN light differ from itself, and begin_frame would
  // then empty the memo on each frame.
  const auto bits = [](const PointLight& l) {
    return std::array<std::uint32_t, 3>{std::bit_cast<std::uint32_t>(l.position.x),
                                        std::bit_cast<std::uint32_t>(l.position.y),
                                        std::bit_cast<std::uint32_t>(l.intensity)};
  };
  // Given both ends of both ranges, std::equal also returns false when the lengths differ.
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [&](const PointLight& p, const PointLight& q) { return bits(p) == bits(q); });
}

}  // namespace

// Gives no direction without a map or off its tiles. A light in reach takes precedence over the
// roof, so a lit body under a roof still throws a slanted shadow.
std::optional<LightDirection> nearest_light_direction(const ShadowContext& context, float x, float y) {
  if (context.map == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> tile = shadow_tile(*context.map, x, y);
  if (!tile) return std::nullopt;
  if (const std::optional<Vec2> lit = strongest_light(context.lights, x, y)) {
    return LightDirection{lit->x, lit->y, kLitStrength};
  }
  return unlit_direction(context, *tile);
}

// Call once per frame, before direction. If the lights changed in any way the whole memo is
// dropped, because a single light may alter the answer at many spots.
void ShadowLightMemo::begin_frame(const ShadowContext& context) {
  ++frame_;
  if (!same_lights(lights_, context.lights)) {
    lights_ = context.lights;
    spots_.clear();
    return;
  }
  // Spots used in the previous frame survive. In frame 10 a spot last used in frame 9 stays, since
  // 10 < 10 is false, and one from frame 8 goes. This clears out the trail of keys that moving
  // bodies leave behind.
  std::erase_if(spots_, [this](const auto& spot) { return spot.second.frame + 1 < frame_; });
}

// Gives the same answer as nearest_light_direction as long as begin_frame has seen the context's
// present lights; it does not compare them itself. It pays off for bodies that stand still,
// because a new position is a new key.
std::optional<LightDirection> ShadowLightMemo::direction(const ShadowContext& context, float x, float y) {
  if (context.map == nullptr) return std::nullopt;
  const std::optional<std::uint64_t> tile = shadow_tile(*context.map, x, y);
  if (!tile) return std::nullopt;
  const std::uint64_t key = spot_key(x, y);
  auto found = spots_.find(key);
  if (found == spots_.end()) {
    // Bounds the memory within a frame. Clearing invalidates iterators, which is fine here because
    // found is set again by the emplace below.
    if (spots_.size() >= kMaxSpots) spots_.clear();
    const std::optional<Vec2> lit = strongest_light(context.lights, x, y);
    // Spots without a light are stored as well, with lit set to false, so that their search is not
    // repeated either.
    found = spots_.emplace(key, LitSpot{lit.has_value(), lit.value_or(Vec2{}), frame_}).first;
  }
  // Marks the spot as used, on a hit as well, so that the next begin_frame keeps it.
  found->second.frame = frame_;
  if (found->second.lit) return LightDirection{found->second.dir.x, found->second.dir.y, kLitStrength};
  // The roof can change under a spot (the map may be replaced); it is read each time.
  return unlit_direction(context, *tile);
}

namespace {

// Whether the tile under a world point takes shadows: the walkable kinds and doors open
// exactly.
bool carries_shadow(const MapData& map, float x, float y) {
  const auto tx = saturating_cast<std::int64_t>(std::floor(x));
  const auto ty = saturating_cast<std::int64_t>(std::floor(y));
  if (tx < 0 || ty < 0) return false;
  const auto ux = static_cast<std::uint64_t>(tx);
  const auto uy = static_cast<std::uint64_t>(ty);
  if (ux >= map.width || uy >= map.height) return false;
  // Relies on the map holding width * height tiles. draw_shadows checks that before its loop; a
  // new caller has to do the same.
  return walkable(map.tiles[ux + uy * map.width]);
}

bool finite(const ShadowCaster& c) {
  return std::isfinite(c.x) && std::isfinite(c.y) && std::isfinite(c.size_x) && std::isfinite(c.size_y) &&
         std::isfinite(c.lift);
}

}  // namespace

// Draws one dark blob per body, moved away from the strongest light or along the default
// direction. A body is left out if it is not finite, off screen or off the map, or if its shadow
// would land on a tile that takes none or be too faint to see. The memo is optional and only saves
// light searches.
void draw_shadows(gfx::Canvas& canvas, const ShadowContext& context, std::span<const ShadowCaster> casters,
                  const LightField& light, const WorldCamera& camera, const gfx::Texture& characters,
                  const SpriteRegistry& registry, ShadowLightMemo* memo) {
  const SpriteEntry* blob = registry.get(kShadowSprite);
  if (blob == nullptr || casters.empty() || !camera.valid() || context.map == nullptr) return;
  const MapData& map = *context.map;
  // Covers the unchecked tile read in carries_shadow. Testing the width first also protects the
  // division.
  if (map.width == 0 || map.tiles.size() / map.width < map.height) return;
  const gfx::Rect source{static_cast<float>(blob->x), static_cast<float>(blob->y),
                         static_cast<float>(blob->w), static_cast<float>(blob->h)};
  const float k = camera.pixel_scale();
  // Screen pixels per tile, used for bodies sized in tiles, while k scales the fixed design pixel
  // sizes.
  const float world_px = camera.scale_x / camera.divisor();
  // Has to run before the loop, or direction could answer from an earlier frame's lights.
  if (memo != nullptr) memo->begin_frame(context);
  for (const ShadowCaster& caster : casters) {
    if (!finite(caster) || !camera.on_screen(camera.project({caster.x, caster.y}))) continue;
    const auto dir = memo != nullptr ? memo->direction(context, caster.x, caster.y)
                                     : nearest_light_direction(context, caster.x, caster.y);
    if (!dir) continue;
    // From here on the shadow's own centre counts, not the body's: tile, light and screen position
    // are taken at (cx, cy). With a light straight to the left the direction is (1, 0) and the
    // shadow lies 0.4 tiles to the right.
    const float cx = caster.x + kShadowPush * dir->dir_x;
    const float cy = caster.y + kShadowPush * dir->dir_y;
    if (!carries_shadow(map, cx, cy)) continue;
    const float alpha = dir->strength * sample_light_bilinear(light, cx, cy);
    // The negated test also drops a NaN alpha, which a plain less-than would let through.
    if (!(alpha >= kMinShadowAlpha)) continue;
    const bool scaled = caster.size_x > kScaledBodyFrom || caster.size_y > kScaledBodyFrom;
    // A lift of 0 keeps the full size; 0.25 leaves three quarters of it.
    const float shrink = 1.0f - caster.lift;
    // With 64 pixels per tile, a body 2 tiles wide gets 1.1 * 2 * 64 = 140.8 pixels; a body of
    // size 1 gets 128 design pixels times k.
    const float w = (scaled ? kScaledShadowW * caster.size_x * world_px : kShadowW * k) * shrink;
    const float h = (scaled ? kScaledShadowH * caster.size_y * world_px : kShadowH * k) * shrink;
    const gfx::Point c = camera.project({cx, cy});
    gfx::TextureDraw draw;
    draw.source = source;
    // A black tint leaves only the shape of the blob's picture, and alpha sets how dark it is.
    draw.tint = {0.0f, 0.0f, 0.0f, alpha};
    canvas.draw_texture(characters, {c.x - w / 2.0f, c.y - h / 2.0f, w, h}, draw);
  }
}

// Surfaces beyond the table fall back to sprite 0, which several surfaces inside it use as well.
SpriteId swatch_sprite(std::uint8_t surface) {
  return surface < kSwatchSprites.size() ? kSwatchSprites[surface] : 0;
}

// ---------------------------------------------------------------------------------
// Bars, mines, swatches, rings and alerts

void EntityRenderer::draw_world_bar(gfx::Canvas& canvas, float health, float max_health,
                                    std::optional<float> shield_current, std::optional<float> shield_max,
                                    const WorldCamera& camera, float x, float y, float alpha) const {
  if (!camera.valid()) return;
  // World y grows downwards here, so subtracting the lift places the bar above the body.
  const gfx::Point s = camera.project({x, y - kBarLift});
  if (!camera.on_screen(s)) return;
  const float k = camera.pixel_scale();
  const float left = s.x - kBarW / 2.0f * k;
  const float w = kBarW * k;
  const float h = kBarH * k;
  // Without a positive maximum no shield bar appears. A maximum without a current value counts as
  // an empty shield and shows the background alone.
  if (shield_max && *shield_max > 0.0f) {
    const float top = s.y - kShieldTop * k;
    canvas.draw_rect({left, top, w, h}, with_alpha(kShieldBack, alpha));
    const float fill = w * fill_ratio(shield_current.value_or(0.0f), *shield_max);
    if (fill > 0.0f) canvas.draw_rect({left, top, fill, h}, with_alpha(kShieldFill, alpha));
  }
  const float top = s.y - h;
  canvas.draw_rect({left, top, w, h}, with_alpha(kHealthBack, alpha));
  // A maximum of zero, a negative one or NaN leaves just the background. Otherwise 30 of 120
  // health fills 8 of the 32 design pixels.
  const float fill = max_health > 0.0f ? w * fill_ratio(health, max_health) : 0.0f;
  if (fill > 0.0f) canvas.draw_rect({left, top, fill, h}, with_alpha(kHealthFill, alpha));
}

void EntityRenderer::draw_enemy_bars(gfx::Canvas& canvas, std::span<const EnemyBarRef> refs,
                                     const LightField& light, const WorldCamera& camera,
                                     double time_seconds) const {
  if (!camera.valid()) return;
  // Computed once per call, so the hovering enemies bob in step.
  const auto bob = static_cast<float>(std::sin(kBobRate * time_seconds));
  for (const EnemyBarRef& ref : refs) {
    if (ref.enemy == nullptr) continue;
    const proto::EnemySnapshot& enemy = *ref.enemy;
    // A position in the ref takes the place of the snapshot's, and is then used for the screen
    // test, the light and the bar alike.
    const Vec2 at = ref.position.value_or(enemy.position);
    if (!camera.on_screen(camera.project({at.x, at.y}))) continue;
    const auto level = sample_light(light, kSampleVisibleOnly, at.x, at.y);
    if (!level) continue;
    // The bar fades with the light and with the enemy's render scale, so it vanishes together with
    // a body that shrinks to nothing.
    const float alpha = *level * ref.render_scale.value_or(enemy.render_scale);
    if (!std::isfinite(alpha)) continue;
    float y = at.y;
    // Applied after the screen and light tests, so an enemy at the edge of a lit tile does not
    // flicker as it bobs by up to 0.3 tiles.
    if (enemy.archetype.value() == kHoveringArchetype) y -= kBobHeight * bob;
    draw_world_bar(canvas, enemy.health, enemy.max_health, enemy.shield_current, enemy.shield_max, camera,
                   at.x, y, alpha);
  }
}

// Works like draw_enemy_bars, but takes position and light level straight from the snapshot,
// without bob or render scale.
void EntityRenderer::draw_turret_bars(gfx::Canvas& canvas, std::span<const proto::TurretSnapshot> turrets,
                                      const LightField& light, const WorldCamera& camera) const {
  if (!camera.valid()) return;
  for (const proto::TurretSnapshot& turret : turrets) {
    const Vec2 at = turret.position;
    if (!camera.on_screen(camera.project({at.x, at.y}))) continue;
    const auto level = sample_light(light, kSampleVisibleOnly, at.x, at.y);
    if (!level) continue;
    draw_world_bar(canvas, turret.health, turret.max_health, turret.shield_current, turret.shield_max, camera,
                   at.x, at.y, *level);
  }
}

void EntityRenderer::draw_placed_mines(gfx::Canvas& canvas, std::span<const proto::PlacedMineSnapshot> mines,
                                       const LightField& light, const WorldCamera& camera,
                                       const gfx::Texture& characters) const {
  if (!camera.valid()) return;
  const float k = camera.pixel_scale();
  for (const proto::PlacedMineSnapshot& mine : mines) {
    // The timer feeds the pulse below, so a non-finite one would end up in the tint's alpha.
    if (!std::isfinite(mine.timer)) continue;
    const gfx::Point s = camera.project({mine.position.x, mine.position.y});
    if (!camera.on_screen(s)) continue;
    const auto level = sample_light(light, kSampleVisibleOnly, mine.position.x, mine.position.y);
    if (!level) continue;
    const float l = *level;
    // An unarmed mine is a faint grey square of 2 design pixels whose alpha is at most a tenth of
    // the light level; it needs no texture.
    if (!mine.armed) {
      const float side = kUnarmedMineSize * k;
      canvas.draw_rect({s.x - side / 2.0f, s.y - side / 2.0f, side, side}, {0.4f, 0.4f, 0.4f, 0.1f * l});
      continue;
    }
    // Below 1 the alpha follows the timer: 0.5 gives 0.75, and 0 gives 0.5. From 1 upwards it
    // swings between 0.85 and 1, and at exactly 1 it is about 0.99, so there is hardly a jump
    // between the two cases.
    const float pulse =
        mine.timer < 1.0f ? 0.5f + 0.5f * mine.timer : std::fabs(std::sin(2.0f * mine.timer)) * 0.15f + 0.85f;
    const float side = kMineSize * k;
    gfx::TextureDraw draw;
    draw.source = kMineCell;
    // Light darkens the colour while the pulse alone sets the alpha, so a mine in dim light turns
    // darker and not more transparent.
    draw.tint = {0.4f * l, 0.4f * l, 0.5f * l, pulse};
    canvas.draw_texture(characters, {s.x - side / 2.0f, s.y - side / 2.0f, side, side}, draw);
  }
}

// Fills a square with the minimap colour of the surface's sprite, not with its picture. Surface
// 12, for example, leads to sprite 496 and its colour (65, 65, 70). Sprites without such a colour
// draw nothing.
void EntityRenderer::draw_kind_swatch(gfx::Canvas& canvas, std::uint8_t surface, const WorldCamera& camera,
                                      const SpriteRegistry& registry, float x, float y) const {
  if (!camera.valid() || !std::isfinite(x) || !std::isfinite(y)) return;
  const SpriteEntry* entry = registry.get(swatch_sprite(surface));
  if (entry == nullptr || !entry->minimap_color) return;
  const gfx::Point s = camera.project({x, y});
  const float side = kSwatchSize * camera.pixel_scale();
  canvas.draw_rect({s.x - side / 2.0f, s.y - side / 2.0f, side, side}, *entry->minimap_color);
}

// Marks the own position in cyan and enemies in magenta. No light level is asked for, so enemies
// on dark tiles get a ring too.
void EntityRenderer::draw_position_rings(gfx::Canvas& canvas, std::optional<Vec2> primary, Vec2 fallback,
                                         std::span<const EnemyBarRef> refs, const WorldCamera& camera) const {
  if (!camera.valid()) return;
  const float world_px = camera.scale_x / camera.divisor();
  // The fallback counts only when there is no primary position; a primary that is not finite draws
  // no ring at all.
  const Vec2 own = primary.value_or(fallback);
  if (finite_position(own)) {
    canvas.draw_ring(camera.project({own.x, own.y}), kOwnRingRadius * world_px, kRingSegments, kRingWidth,
                     kCyan);
  }
  for (const EnemyBarRef& ref : refs) {
    if (ref.enemy == nullptr) continue;
    const Vec2 at = ref.position.value_or(ref.enemy->position);
    if (!finite_position(at)) continue;
    canvas.draw_ring(camera.project({at.x, at.y}), kEnemyRingRadius * world_px, kRingSegments, kRingWidth,
                     kMagenta);
  }
}

void EntityRenderer::draw_alert_glyphs(gfx::Canvas& canvas,
                                       std::span<const proto::AlertMarkerSnapshot> alerts,
                                       const LightField& light, const WorldCamera& camera) {
  if (!camera.valid()) return;
  for (const proto::AlertMarkerSnapshot& alert : alerts) {
    // The level scales the glyph's colour, while its alpha comes from the marker unchanged.
    const auto level = sample_light(light, kSampleVisibleOnly, alert.position.x, alert.position.y);
    if (!level) continue;
    const float l = *level;
    const float x = alert.position.x;
    const float y = alert.position.y;
    switch (alert.glyph) {
      case proto::AlertGlyph::Question:
        draw_glyph(canvas, U'?', {l, l, 0.0f, alert.alpha}, camera, x, y);
        break;
      case proto::AlertGlyph::Exclamation:
        draw_glyph(canvas, U'!', {l, 0.3f * l, 0.3f * l, alert.alpha}, camera, x, y);
        break;
      case proto::AlertGlyph::Ellipsis:
      // Shares its branch with default, so a glyph value unknown to the enum is drawn as an
      // ellipsis.
      default: {
        const gfx::Point s = camera.project({x, y});
        // This break leaves the switch only; the loop goes on with the next alert.
        if (!camera.on_screen(s)) break;
        draw_ellipsis(canvas, s, text_size_tier(camera), {0.5f * l, 0.9f * l, l, alert.alpha});
        break;
      }
    }
  }
}

}  // namespace ferrow::render
