/*
 * Runs the character pass over small hand-made snapshots and checks the draw items it appends. A
 * test fills a CharacterRig, calls run, and picks items out of the list by command type with
 * items_of. The list is cleared on each run but the character states are kept, so results that
 * depend on change, such as weapon kick, depend on the runs before. Impacts and pulse rings come
 * out of the same pass, and the last tests check glyph sizes and the sort that orders the list.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "ferrow/game/game_screen/draw_list_sort.hpp"
#include "ferrow/game/game_screen/world_draw_passes.hpp"
#include "ferrow/game/game_screen/world_draw_tables.hpp"
#include "ferrow/test_support/allocation_counter.hpp"

#include "world_draw_fixtures.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/renderer/world/world_camera.hpp"

namespace ferrow::game::game_screen_draw_characters_test {
namespace {

using game::testing::items_of;

constexpr float kDt = 1.0f / 60.0f;
// The first weapon of the catalogue.
const ItemKind kRifle{static_cast<ItemKindTag>(85)};

// Holds the inputs of the pass together with what it carries from frame to frame. The enemy and
// player references contain pointers to snapshots, so those must stay alive and in place until run
// returns.
struct CharacterRig {
  render::WorldCamera camera = game::testing::camera_on(10.0f, 10.0f);
  LightField light;
  AnimationTable animations = AnimationTable::default_table();
  proto::WorldSnapshot snapshot;
  std::vector<EnemyRef> enemies;
  std::vector<PlayerRef> players;
  std::vector<std::uint64_t> party;
  CharacterStates states;
  std::vector<DrawItem> list;
  double time = 0.0;
  // Hidden by default, so that the local player adds nothing to the counts in tests about others.
  bool hide_local = true;

  CharacterRig() {
    game::testing::light_cells(light, 0, 30, 0, 30, 0.8f);
    // Kept clear of the ids the tests give to enemies, players and turrets.
    snapshot.local_player.entity_id = 1000;
    list.reserve(64);
  }

  // Draws one frame. The returned list is the rig's own and the next run clears it, so pointers
  // taken from it by items_of are good until then.
  const std::vector<DrawItem>& run() {
    list.clear();
    CharacterPassInput in;
    in.snapshot = &snapshot;
    in.camera = &camera;
    in.light = &light;
    in.animations = &animations;
    in.enemies = enemies;
    in.players = players;
    in.party_ids = party;
    in.local_position = snapshot.local_player.position;
    in.local_render_scale = 1.0f;
    in.hide_local_player = hide_local;
    in.frame = character_frame(time, kDt);
    push_characters(list, in, states);
    return list;
  }
};

proto::EnemySnapshot enemy(std::uint64_t id, Vec2 at) {
  proto::EnemySnapshot e;
  e.entity_id = id;
  e.position = at;
  e.render_scale = 1.0f;
  return e;
}

TEST(GameScreenDrawCharactersTest, HoveringEnemyWithoutArmourIsAKitBodyOfKindFourThatBobs) {
  CharacterRig rig;
  // At time 0 the sine is 0 and a missing bob would go unnoticed. Here the offset is sin(0.95) *
  // 19.2, about 15.6.
  rig.time = 0.1;
  proto::EnemySnapshot hover = enemy(7, {10.5f, 10.5f});
  hover.archetype = proto::EnemyArchetype(5);
  hover.faction = proto::Faction(2);
  hover.weapon_visual = proto::WeaponVisual(3);
  rig.enemies = {{&hover, std::nullopt, std::nullopt}};

  const auto& list = rig.run();
  const auto bodies = items_of<KitBody>(list);
  ASSERT_EQ(bodies.size(), 1u);
  EXPECT_TRUE(items_of<CharacterCell>(list).empty());
  const auto& [item, body] = bodies[0];
  // Each kind takes three rows of 64 pixels, so kind 4 starts at row 12, which is y = 768.
  EXPECT_EQ(body->source, (gfx::Rect{0.0f, 12.0f * 64.0f, 64.0f, 64.0f}));  // kind 4, idle, frame 0
  EXPECT_NEAR(body->y_offset, std::sin(9.5 * 0.1) * 19.2, 1e-4);
  EXPECT_EQ(body->fabric, (gfx::Vec3{0.165f, 0.31f, 0.659f}));
  // The face follows the entity id, here 7, and not the faction that picks the fabric.
  EXPECT_EQ(body->face, skin_tone(7));
  EXPECT_FLOAT_EQ(body->light, 0.8f);
  // The camera puts tile (10, 10) at (640, 360) with 64 pixels a tile, so half a tile more gives
  // 640 + 32 and 360 + 32.
  EXPECT_EQ((gfx::Point{body->x, body->y}), (gfx::Point{672.0f, 392.0f}));
  EXPECT_EQ(item->depth, 10.5f);
  EXPECT_EQ(item->layer, 3);

  const auto weapons = items_of<Quad>(list);
  ASSERT_EQ(weapons.size(), 1u);
  EXPECT_EQ(weapons[0].second->source, kWeaponVisualRects[3]);
  EXPECT_EQ(weapons[0].second->slot, render::SheetSlot::Characters);
  // The weapon lies 0.001 deeper than its body at 10.5, so the sort puts it straight after the
  // body and in front of it.
  EXPECT_FLOAT_EQ(weapons[0].first->depth, 10.501f);
}

TEST(GameScreenDrawCharactersTest, ArmouredEnemyMovesByItsArmourAndWearsByCondition) {
  CharacterRig rig;
  proto::EnemySnapshot armoured = enemy(8, {10.5f, 10.5f});
  armoured.armor_visual = proto::ArmorVisual::Vanguard;
  armoured.faction = proto::Faction(4);
  armoured.armor_condition = 30.0f;
  armoured.velocity = {5.0f, 0.0f};
  armoured.rotation = 3.1f;  // facing left
  // The reference carries its own position and a scale of 2. The position wins over the
  // snapshot's: 640 + 1.5 * 64 = 736. The scale doubles both the size, 64 to 128, and the light,
  // 0.8 to 1.6, which shows that light is not held to 1.
  rig.enemies = {{&armoured, Vec2{11.5f, 10.5f}, 2.0f}};

  const auto bodies = items_of<KitBody>(rig.run());
  ASSERT_EQ(bodies.size(), 1u);
  const KitBody& body = *bodies[0].second;
  // Kind 2 starts at row 6, and the running row is the third of its three, chosen because the
  // enemy has a velocity.
  EXPECT_EQ(body.source, (gfx::Rect{0.0f, (6.0f + 2.0f) * 64.0f, 64.0f, 64.0f}));  // kind 2, running
  EXPECT_TRUE(body.flip_x);
  EXPECT_EQ(body.size, 128.0f);
  EXPECT_FLOAT_EQ(body.light, 1.6f);
  EXPECT_EQ(body.wear, 0.6f);
  EXPECT_EQ(body.fabric, game::kits::kSteel.fabric);
  EXPECT_EQ(body.x, 736.0f);  // the interpolated position
}

TEST(GameScreenDrawCharactersTest, PartyMembersInTheDarkAreDimStrangersHidden) {
  CharacterRig rig;
  proto::PlayerSnapshot friend_player;
  friend_player.entity_id = 20;
  // Differs from the entity id on purpose: the party list is matched by player id, while the skin
  // tone comes from entity id 20.
  friend_player.player_id = 200;
  friend_player.position = {12.5f, 10.5f};
  friend_player.render_scale = 1.5f;
  // The copy stands on the same unseen cell, so party membership is what decides that one is drawn
  // and the other is not.
  proto::PlayerSnapshot stranger = friend_player;
  stranger.entity_id = 21;
  stranger.player_id = 201;
  rig.light.visible_cells.erase(TileCoord{12, 10});
  rig.party = {200};
  rig.players = {{&friend_player, std::nullopt}, {&stranger, std::nullopt}};

  const auto bodies = items_of<KitBody>(rig.run());
  ASSERT_EQ(bodies.size(), 1u);
  // A fixed dim level of 0.25 replaces the cell's 0.8, and the render scale still multiplies it:
  // 0.375.
  EXPECT_FLOAT_EQ(bodies[0].second->light, 0.25f * 1.5f);
  EXPECT_EQ(bodies[0].second->fabric, kPlayerFabric);
  EXPECT_EQ(bodies[0].second->face, skin_tone(20));
}

TEST(GameScreenDrawCharactersTest, TurretBarrelTurnsWithTheHead) {
  CharacterRig rig;
  proto::TurretSnapshot turret;
  turret.entity_id = 30;
  turret.position = {10.5f, 10.5f};
  // Base and head angles differ, so the barrel's 1.25 can come from the head alone.
  turret.base_rotation = 0.3f;
  turret.head_rotation = 1.25f;
  game::testing::set_list(rig.snapshot.turrets, {turret});

  const auto& list = rig.run();
  const auto bases = items_of<TintedSprite>(list);
  const auto barrels = items_of<Quad>(list);
  ASSERT_EQ(bases.size(), 1u);
  ASSERT_EQ(barrels.size(), 1u);
  EXPECT_EQ(bases[0].second->sprite, 355u);
  EXPECT_EQ(barrels[0].second->rotation, 1.25f);
  EXPECT_EQ(barrels[0].second->source, (gfx::Rect{128.0f, 1280.0f, 64.0f, 64.0f}));
  EXPECT_FLOAT_EQ(barrels[0].first->depth, 10.501f);
}

TEST(GameScreenDrawCharactersTest, LocalWeaponKicksWhenTheBloomRises) {
  CharacterRig rig;
  rig.hide_local = false;
  proto::PlayerSnapshot& me = rig.snapshot.local_player;
  me.position = {10.5f, 10.5f};
  me.render_scale = 1.0f;
  me.weapon_type = kRifle;
  me.visual_weapon = proto::WeaponVisual(0);

  // Each call draws a whole frame and so moves the kick on by kDt. The quad is returned by value
  // because the next run clears the list it lives in.
  const auto weapon = [&rig]() {
    const auto quads = items_of<Quad>(rig.run());
    // EXPECT and not ASSERT, since ASSERT returns without a value and this lambda has to return
    // one; hence also the empty fallback.
    EXPECT_EQ(quads.size(), 1u);
    return quads.empty() ? Quad{} : *quads[0].second;
  };
  // This first frame also gives the later ones a bloom of 0 to be compared with.
  EXPECT_EQ(weapon().rotation, 0.0f);
  me.per_shot_bloom = 0.005f;  // below the threshold
  EXPECT_EQ(weapon().rotation, 0.0f);
  me.per_shot_bloom = 0.5f;
  // The kick starts at -0.15 and already decays in the frame that sets it: 1 - 10 / 60 leaves
  // 0.833, so the angle is -0.125.
  EXPECT_FLOAT_EQ(weapon().rotation, -0.15f * (1.0f - 10.0f * kDt));

  rig.hide_local = true;
  EXPECT_TRUE(rig.run().empty());
}

TEST(GameScreenDrawCharactersTest, StatesFollowTheSnapshotAndSteadyFramesDoNotAllocate) {
  CharacterRig rig;
  std::vector<proto::EnemySnapshot> crowd;
  for (std::uint64_t id = 1; id <= 40; ++id) {
    proto::EnemySnapshot e = enemy(id, {2.5f + static_cast<float>(id % 16), 5.5f + static_cast<float>(id / 16)});
    // Ids 1 to 40 run through the values 0 to 12 several times.
    e.weapon_visual = proto::WeaponVisual(static_cast<std::uint32_t>(id % 13));
    crowd.push_back(e);
  }
  game::testing::set_list(rig.snapshot.enemies, crowd);
  // The references point into the snapshot's list and not into crowd, so they must be rebuilt
  // whenever that list is replaced, as happens below.
  for (const auto& e : *rig.snapshot.enemies) rig.enemies.push_back({&e, std::nullopt, std::nullopt});
  // Forty bodies with a weapon each make up to 80 items, more than the 64 the rig reserves. Growth
  // of the list would otherwise count as an allocation.
  rig.list.reserve(256);
  (void)rig.run();
  // The first run creates the forty states, which allocates; that is why counting starts after it.
  EXPECT_EQ(rig.states.size(), 40u);
  {
    const ferrow::test::AllocationCounter counter;
    (void)rig.run();
    (void)rig.run();
    EXPECT_EQ(counter.count(), 0u);
  }
  // Enemies that left the snapshot lose their animation and sway.
  crowd.resize(10);
  game::testing::set_list(rig.snapshot.enemies, crowd);
  // The old references point into the list just replaced and must go before the next run.
  rig.enemies.clear();
  for (const auto& e : *rig.snapshot.enemies) rig.enemies.push_back({&e, std::nullopt, std::nullopt});
  (void)rig.run();
  EXPECT_EQ(rig.states.size(), 10u);
  EXPECT_EQ(rig.states.sway_size(), 10u);
}

TEST(GameScreenDrawEffectsTest, ImpactsAndDottedRings) {
  CharacterRig rig;
  proto::AreaEffectSnapshot impact;
  impact.position = {10.5f, 10.5f};
  impact.size = 2.0f;
  impact.kind = proto::AreaEffectKind::Danger;
  rig.snapshot.tail.area_effects = {impact};
  const auto glows = items_of<TintedSprite>(rig.run());
  ASSERT_EQ(glows.size(), 1u);
  // A size of 2 tiles is 128 pixels. The red channel below is dimmed by the light of its cell: 0.9
  // * 0.8 = 0.72.
  EXPECT_EQ(glows[0].second->size, 128.0f);
  EXPECT_NEAR(glows[0].second->color.r, 0.9f * 0.8f, 1e-6);
  EXPECT_EQ(glows[0].first->layer, 5);
  EXPECT_EQ(glows[0].first->order, 4);

  rig.snapshot.tail.area_effects.clear();
  struct Case {
    float radius, scale;
    std::size_t dots;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // There are 8 dots per tile of radius times scale: 4 * 1 gives 32. The count stays between 8 and
  // 256, so radius 0 still gets 8. NaN draws none, and neither does 1e30 * 1e30, which overflows a
  // float to infinity.
  for (const Case c : {Case{2.0f, 0.5f, 8}, Case{4.0f, 1.0f, 32}, Case{1e9f, 1.0f, 256}, Case{nan, 1.0f, 0},
                       Case{0.0f, 1.0f, 8}, Case{1e30f, 1e30f, 0}}) {
    SCOPED_TRACE(c.radius);
    proto::PulseSnapshot ring;
    ring.position = {10.5f, 10.5f};
    ring.radius = c.radius;
    ring.scale = c.scale;
    ring.alpha = 0.5f;
    rig.snapshot.tail.pulses = {ring};
    const auto dots = items_of<TintedSprite>(rig.run());
    EXPECT_EQ(dots.size(), c.dots);
    if (!dots.empty()) {
      EXPECT_EQ(dots[0].second->color.a, 0.5f);
    }
  }
}

TEST(GameScreenDrawEffectsTest, GlyphSizeByZoom) {
  struct Case {
    float inverse;
    std::uint16_t size;
  };
  for (const Case c : {Case{1.25f, 85}, Case{0.9f, 64}, Case{0.6f, 48}, Case{0.59f, 32}}) {
    // The function takes the zoom and the table lists its inverse. The pair 0.6 and 0.59 fixes the
    // boundary between sizes 48 and 32.
    EXPECT_EQ(world_glyph_size(1.0f / c.inverse), c.size) << c.inverse;
  }
}

TEST(GameScreenDrawSortTest, EqualDepthItemsOfTheWorldListDrawByLayerThenOrder) {
  // The NaN depth is there because it compares false with any number, so a plain less-than would
  // give the sort no consistent order.
  std::vector<DrawItem> list = {
      {5.0f, Sprite{}, 7, 2}, {5.0f, KitBody{}, 3, 3}, {5.0f, Glyph{}, 5, 0},
      {std::numeric_limits<float>::quiet_NaN(), Quad{}, 0, 0}, {5.0f, PaintedQuad{}, 6, 2},
  };
  std::vector<DrawItem> scratch;
  sort_draw_list(list, scratch);
  std::vector<std::size_t> kinds;
  // The numbers are positions of the types within the command variant. They identify the items
  // here, but reordering the variant's alternatives changes the expected list.
  for (const DrawItem& item : list) kinds.push_back(item.command.index());
  EXPECT_EQ(kinds, (std::vector<std::size_t>{3, 7, 1, 5, 4}));
}

}  // namespace
}  // namespace ferrow::game::game_screen_draw_characters_test
