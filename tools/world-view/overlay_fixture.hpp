/*
 * Builds one unchanging set of world overlays and draws it in a fixed order of layers. The builder
 * fills plain snapshot lists with constant values, so repeated calls give the same scene. Some
 * lists depend on others: bars, shadow casters and alerts are derived from the enemies, which
 * therefore have to be filled first. The drawing function reads the finished fixture together with
 * the caller's map, light, camera and textures.
 */
#pragma once

// A fixed set of overlays for pictures: enemies with bars and shadows (one hovering
// with a shield), a turret, mines armed and not, one telegraph of each drawn kind,
// a thrown item of each kind, tracers and alerts, laid out over the 32 x 14 outpost
// map's area around (16, 7).

#include <cmath>
#include <string>
#include <vector>

#include "ferrow/gfx/canvas.hpp"
#include "ferrow/renderer/world/entity_renderer.hpp"
#include "ferrow/renderer/world/projectiles.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/renderer/world/world_overlays.hpp"
#include "ferrow/renderer/world/world_camera.hpp"
#include "ferrow/shared/map_data.hpp"

namespace ferrow::render::scenes {

// The bars are built from the addresses of elements in enemies. Adding to or reordering enemies
// afterwards can leave a bar with a dangling pointer or the wrong enemy, and a copied fixture
// needs its bars rebuilt from its own enemies. Moving the whole fixture keeps the elements where
// they are.
struct OverlayFixture {
  std::vector<proto::EnemySnapshot> enemies;
  std::vector<EnemyBarRef> bars;
  std::vector<ShadowCaster> casters;
  std::vector<proto::TurretSnapshot> turrets;
  std::vector<proto::PlacedMineSnapshot> mines;
  std::vector<proto::AbilityTelegraphSnapshot> telegraphs;
  std::vector<proto::ThrowableSnapshot> throwables;
  std::vector<proto::ProjectileSnapshot> projectiles;
  std::vector<proto::AlertMarkerSnapshot> alerts;
  std::vector<WorldLabel> tags;
  std::vector<proto::LightSourceRecord> lights;
  float time = 0.25f;
};

// The view the fixture is laid out around.
inline constexpr gfx::Point kOverlayFocus{16.0f, 7.0f};
// The first enemy: full shield, health 60 of 100, at this point.
inline constexpr Vec2 kFixtureEnemy{12.5f, 5.5f};
// The armed mine, its timer where the pulse is 1.
inline constexpr Vec2 kFixtureMine{14.5f, 8.5f};
inline constexpr float kFixtureMineTimer = 3.0f * 3.14159265f / 4.0f;

inline OverlayFixture overlay_fixture() {
  OverlayFixture f;
  // One snapshot is changed and pushed three times, so whatever is not reassigned carries over.
  // The second enemy keeps health 60 of 100 and shield maximum 40, which with its current 10 makes
  // a quarter shield.
  proto::EnemySnapshot e;
  e.position = kFixtureEnemy;
  e.health = 60.0f;
  e.max_health = 100.0f;
  e.render_scale = 1.0f;
  e.shield_current = 40.0f;
  e.shield_max = 40.0f;
  f.enemies.push_back(e);
  e.position = {17.5f, 5.5f};
  e.archetype = proto::EnemyArchetype(5);
  e.shield_current = 10.0f;
  f.enemies.push_back(e);
  e.position = {20.5f, 6.0f};
  e.archetype = proto::EnemyArchetype(0);
  e.health = 90.0f;
  // Both shield values are cleared, or the third enemy would inherit 10 of 40 from the second.
  e.shield_current.reset();
  e.shield_max.reset();
  f.enemies.push_back(e);
  // Looping by reference is essential: the address of a by-value loop copy would dangle once its
  // pass ended.
  for (const auto& enemy : f.enemies) {
    f.bars.push_back({&enemy, std::nullopt, std::nullopt});
    f.casters.push_back({enemy.position.x, enemy.position.y});
  }
  // This fourth caster stands at the turret's position, so the two have to be moved together.
  f.casters.push_back({22.5f, 8.5f, 1.5f, 1.5f, 0.0f});

  proto::TurretSnapshot turret;
  turret.position = {22.5f, 8.5f};
  turret.health = 30.0f;
  turret.max_health = 120.0f;
  f.turrets.push_back(turret);

  proto::PlacedMineSnapshot mine;
  mine.position = kFixtureMine;
  mine.armed = true;
  mine.timer = kFixtureMineTimer;
  f.mines.push_back(mine);
  // The timer is left as it was, so the two mines differ only in position and in being armed.
  mine.position = {15.5f, 8.5f};
  mine.armed = false;
  f.mines.push_back(mine);

  // Returns a reference to the element just added, so a caller can set the target or label that
  // only some kinds use. The next push may reallocate the list, so the reference must be used
  // within the same statement.
  auto telegraph = [&f](proto::TelegraphKind kind, Vec2 at,
                        float progress) -> proto::AbilityTelegraphSnapshot& {
    proto::AbilityTelegraphSnapshot t;
    t.kind = kind;
    t.position = at;
    t.progress = progress;
    f.telegraphs.push_back(t);
    return f.telegraphs.back();
  };
  telegraph(proto::TelegraphKind::Line, {9.5f, 9.5f}, 0.6f).target = Vec2{12.0f, 10.5f};
  telegraph(proto::TelegraphKind::Chevron, {10.5f, 7.5f}, 0.9f).target = Vec2{11.5f, 8.0f};
  telegraph(proto::TelegraphKind::Ring, {18.5f, 10.5f}, 0.4f);
  telegraph(proto::TelegraphKind::Trail, {19.5f, 12.0f}, 0.7f).target = Vec2{23.5f, 11.0f};
  telegraph(proto::TelegraphKind::Circles, {12.5f, 12.0f}, 0.6f);
  telegraph(proto::TelegraphKind::Flash, {15.5f, 11.5f}, 1.0f);
  telegraph(proto::TelegraphKind::Label, {20.5f, 9.5f}, 0.5f).label = "SLAM";

  // The index doubles as the type value, 0 to 5. Even items are halfway through their progress and
  // odd ones have finished it; item 3, for example, sits at x 12.5 with progress 1 and rotation
  // 0.9.
  for (int i = 0; i < 6; ++i) {
    proto::ThrowableSnapshot item;
    item.position = {9.5f + static_cast<float>(i), 3.5f};
    item.throwable_type = static_cast<proto::ThrowableType>(i);
    item.progress = i % 2 == 0 ? 0.5f : 1.0f;
    item.fuse_remaining = 2.0f;
    item.rotation = 0.3f * static_cast<float>(i);
    f.throwables.push_back(item);
  }

  // The shots fan out evenly: rotation runs from -0.4 to 0.4 and distance travelled from 0 to 24.
  // The first three keep the default ammo type, and the last two each set their own.
  for (int i = 0; i < 5; ++i) {
    proto::ProjectileSnapshot p;
    p.position = {16.0f + 1.2f * static_cast<float>(i), 2.5f + 0.3f * static_cast<float>(i)};
    p.rotation = -0.4f + 0.2f * static_cast<float>(i);
    p.distance_traveled = 6.0f * static_cast<float>(i);
    if (i == 3) p.ammo_type = ItemKind(ItemKindTag::AmmoMediumSabot);
    if (i == 4) p.ammo_type = ItemKind(ItemKindTag::Scrap);
    f.projectiles.push_back(p);
  }

  const proto::AlertGlyph glyphs[] = {proto::AlertGlyph::Question, proto::AlertGlyph::Exclamation,
                                      proto::AlertGlyph::Ellipsis};
  // Pairs each glyph with the enemy of the same index, so there must be at least three enemies.
  // Each marker sits 1.5 above its enemy: the first lands at (12.5, 4.0).
  for (int i = 0; i < 3; ++i) {
    proto::AlertMarkerSnapshot a;
    a.position = {f.enemies[static_cast<std::size_t>(i)].position.x,
                  f.enemies[static_cast<std::size_t>(i)].position.y - 1.5f};
    a.glyph = glyphs[i];
    a.alpha = 1.0f;
    f.alerts.push_back(a);
  }
  f.tags.push_back({"Scout", 23.5f, 5.0f, gfx::kWhite});

  proto::LightSourceRecord l;
  l.position = {11.0f, 6.5f};
  l.intensity = 1.0f;
  f.lights.push_back(l);
  l.position = {21.5f, 4.5f};
  f.lights.push_back(l);
  return f;
}

// Draws the fixture in the game screen's order: shadows, bars, mines, projectiles,
// telegraphs, rings, thrown items, alerts and tags.
inline void draw_overlay_fixture(gfx::Canvas& canvas, EntityRenderer& renderer, const OverlayFixture& f,
                                 const MapData& map, const LightField& light, const WorldCamera& camera,
                                 const SheetTextures& sheets, const SpriteRegistry& registry) {
  ShadowContext shadows{&map, {}, 0};
  // Has to run before the shadows are drawn, since the context starts out with no lights of its
  // own.
  shadows.keep_lights_near_view(f.lights, camera);
  const gfx::Texture& characters = sheets[SheetSlot::Characters];
  draw_shadows(canvas, shadows, f.casters, light, camera, characters, registry);
  renderer.draw_enemy_bars(canvas, f.bars, light, camera, f.time);
  renderer.draw_turret_bars(canvas, f.turrets, light, camera);
  renderer.draw_placed_mines(canvas, f.mines, light, camera, characters);
  renderer.draw_projectiles(canvas, f.projectiles, light, camera);
  renderer.draw_telegraphs(canvas, f.telegraphs, light, camera, f.time);
  const Vec2 focus{kOverlayFocus.x, kOverlayFocus.y};
  // The focus point is passed for both positions, so the two coincide in this scene.
  renderer.draw_position_rings(canvas, focus, focus, {}, camera);
  renderer.draw_throwables(canvas, f.throwables, light, camera, characters);
  renderer.draw_alert_glyphs(canvas, f.alerts, light, camera);
  renderer.draw_name_tags(canvas, f.tags, camera);
}

}  // namespace ferrow::render::scenes
