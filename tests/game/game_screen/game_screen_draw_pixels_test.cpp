/*
 * Draws one enemy with the embedded sheets on a real canvas and compares a single body pixel with
 * the fabric colour its faction should have. The test first searches the sheet for a torso texel
 * in the cell the enemy will use. It then pushes the enemy with push_characters, draws the list
 * with draw_world_list_and_effects, and reads the screen pixel where that texel must land. Cell,
 * enemy, camera and expected kit have to agree, or the wrong pixel or colour is compared.
 */
#include <gtest/gtest.h>

#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/gfx/image.hpp"
#include "ferrow/renderer/world/sheet_textures.hpp"
#include "ferrow/test_support/drawing_test.hpp"

#include "world_draw_fixtures.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game {
namespace {

// Adds nothing to the base fixture, which supplies canvas() and snapshot(); it gives these tests a
// suite name of their own.
class GameScreenDrawCharactersGlTest : public gfx::testing::DrawingTest {};

// The first torso texel (mask R 255, alpha 0) of a Characters cell, relative to the cell.
std::optional<gfx::Point> torso_texel(const gfx::Image& sheet, gfx::Rect cell) {
  for (std::uint32_t y = 0; y < 64; ++y) {
    for (std::uint32_t x = 0; x < 64; ++x) {
      const auto sx = static_cast<std::uint32_t>(cell.x) + x;
      const auto sy = static_cast<std::uint32_t>(cell.y) + y;
      // Red sits in the lowest byte and alpha in the highest. The exact match skips blended
      // texels, whose colour would not be pure fabric.
      if (sheet.pixel(sx, sy) == 0x000000FFu) return gfx::Point{static_cast<float>(x), static_cast<float>(y)};
    }
  }
  return std::nullopt;
}

// An enemy without an armour look, pushed by the character pass and drawn through the
// world list with the embedded sheets: its torso shows its faction's fabric.
TEST_F(GameScreenDrawCharactersGlTest, EnemyBodyShowsItsFactionsFabricAtATorsoPixel) {
  auto sheet = gfx::decode_png(render::embedded_sheet_bytes(render::SheetSlot::Characters));
  ASSERT_TRUE(sheet.ok());
  // Row 0, frame 0 of the kind for archetype 1. This must match the enemy below, which has that
  // archetype and no velocity and so stands idle.
  const gfx::Rect cell = character_cell(kArchetypeAnimationKinds[1], 0, 0);
  const std::optional<gfx::Point> texel = torso_texel(sheet.value(), cell);
  ASSERT_TRUE(texel.has_value());

  // The sheet loader wants a painted texture as well. Nothing in this scene uses it, so a tiny
  // blank one will do.
  const gfx::Image blank = gfx::Image::blank(4, 4);
  auto painted = canvas().create_texture(4, 4, blank.rgba);
  ASSERT_TRUE(painted.ok());
  auto sheets = render::load_sheet_textures(canvas(), painted.value());
  auto kit = render::KitMaterial::create(canvas());
  ASSERT_TRUE(sheets.ok());
  ASSERT_TRUE(kit.ok());
  render::MapRenderer map = render::MapRenderer::create(1, sheets.value(), kit.value());
  render::EntityRenderer entities = render::EntityRenderer::create(canvas(), gfx::Font::ui());
  const render::SpriteRegistry sprites = render::build_sprite_registry();
  const gfx::Font font = gfx::Font::ui();

  render::WorldCamera camera = game::testing::camera_on(10.0f, 10.0f);
  // A small view with its centre at (160, 120). The enemy is half a tile, 32 pixels, right of and
  // below it, hence the body centre at (192, 152).
  camera.viewport_w = 320.0f;
  camera.viewport_h = 240.0f;
  LightField light;
  // Full light, so the fabric reaches the screen undimmed and can be compared directly.
  game::testing::light_cells(light, 0, 30, 0, 30, 1.0f);
  proto::WorldSnapshot world;
  proto::EnemySnapshot enemy;
  enemy.entity_id = 5;
  enemy.position = {10.5f, 10.5f};
  enemy.render_scale = 1.0f;
  enemy.archetype = proto::EnemyArchetype(1);
  enemy.faction = proto::Faction(2);
  game::testing::set_list(world.enemies, {enemy});
  // Points at the snapshot's own copy of the enemy, so it has to come after set_list.
  const std::vector<EnemyRef> enemies = {{&world.enemies.get()[0], std::nullopt, std::nullopt}};
  const AnimationTable animations = AnimationTable::default_table();

  std::vector<DrawItem> list;
  CharacterStates states;
  CharacterPassInput chars;
  chars.snapshot = &world;
  chars.camera = &camera;
  chars.light = &light;
  chars.animations = &animations;
  chars.enemies = enemies;
  chars.hide_local_player = true;
  push_characters(list, chars, states);

  EffectPassInput effects;
  effects.snapshot = &world;
  effects.camera = &camera;
  effects.light = &light;
  effects.entities = &entities;
  effects.sprites = &sprites;
  effects.font = &font;
  // Here the map renderer is supplied, so the sorted list is really drawn.
  effects.tools = {&sheets.value(), &kit.value(), &map, nullptr};
  effects.hide_local_player = true;
  std::unordered_map<std::uint64_t, std::int32_t> bar_progress;
  std::unordered_map<std::uint64_t, double> bar_changed;
  EffectPassScratch scratch;
  canvas().clear(gfx::kBlack);
  draw_world_list_and_effects(canvas(), list, effects, {bar_progress, bar_changed}, scratch);

  // The body is centred on (192, 152), 64 pixels square, facing right.
  const auto x = static_cast<std::uint32_t>(192.0f - 32.0f + texel->x);
  const auto y = static_cast<std::uint32_t>(152.0f - 32.0f + texel->y);
  // The 2 and 5 repeat the faction and entity id set above, and there is no armour; change them
  // together.
  const gfx::Vec3 fabric = enemy_kit(2, 5, std::nullopt).fabric;
  // Adding 0.5 rounds to the nearest byte, as the cast alone would cut off the fraction: 0.659 *
  // 255 = 168.05 becomes 168.
  EXPECT_TRUE(gfx::testing::rgb_near(snapshot(), x, y, static_cast<int>(fabric.x * 255.0f + 0.5f),
                                     static_cast<int>(fabric.y * 255.0f + 0.5f),
                                     static_cast<int>(fabric.z * 255.0f + 0.5f)));
}

}  // namespace
}  // namespace ferrow::game
