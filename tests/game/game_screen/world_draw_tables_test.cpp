/*
 * Checks the lookups that turn small state values into sprites, footprints, colours and wear for
 * the world draw passes. The tests pass plain values straight to each lookup, with no canvas or
 * camera, and share no state, so their order does not matter. Results are compared with EXPECT_EQ
 * and no tolerance.
 */
#include "ferrow/game/game_screen/world_draw_tables.hpp"

#include <gtest/gtest.h>

namespace ferrow::game {
namespace {

// State 0 leaves the 597 of type 2 as it is, so orientation 3 gives 597 + 4 = 601; state 1 flips
// the lowest bit and lands one sprite lower, on 600.
TEST(GameScreenDrawDoorsTest, DoorSpriteByStateTypeAndOrientation) {
  struct Case {
    std::uint8_t state, type, orientation;
    render::SpriteId sprite;
  };
  const Case cases[] = {
      {1, 2, 3, 600},  // (1 xor 597) + 4
      {0, 2, 3, 601}, {1, 0, 0, 584}, {0, 0, 1, 587}, {0, 3, 2, 607}, {1, 1, 1, 592},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int{c.state} << int{c.type} << int{c.orientation});
    EXPECT_EQ(door_sprite(c.state, c.type, c.orientation), c.sprite);
  }
}

// Kind 4 has its sides swapped at rotations 2 and 3, not at odd rotations: 2 by 1 becomes 1 by 2
// at both.
TEST(GameScreenDrawPropsTest, RotatedFootprintsAndRaisedKinds) {
  EXPECT_EQ(prop_footprint(PropKind{4}, 0), (PropFootprint{2, 1}));
  EXPECT_EQ(prop_footprint(PropKind{4}, 2), (PropFootprint{1, 2}));
  EXPECT_EQ(prop_footprint(PropKind{4}, 3), (PropFootprint{1, 2}));
  EXPECT_EQ(prop_footprint(PropKind{11}, 1), (PropFootprint{3, 2}));
  EXPECT_EQ(prop_footprint(PropKind{56}, 2), (PropFootprint{5, 5}));
  EXPECT_EQ(prop_footprint(PropKind{1}, 2), (PropFootprint{1, 1}));

  for (const std::uint8_t kind : {0, 75, 85, 86}) EXPECT_EQ(raised_prop_depth_extra(PropKind{kind}), 1.0f);
  EXPECT_EQ(raised_prop_depth_extra(PropKind{12}), 2.0f);
  // Kind 4 gives no value rather than an extra depth of 0.
  EXPECT_EQ(raised_prop_depth_extra(PropKind{4}), std::nullopt);

  EXPECT_EQ(prop_tint(PropKind{66}), std::nullopt);
  EXPECT_EQ(prop_tint(PropKind{68}), (gfx::Vec3{80 / 255.0f, 160 / 255.0f, 1.0f}));
  EXPECT_EQ(prop_tint(PropKind{72}), std::nullopt);
}

TEST(GameScreenDrawCorpsesTest, DronesAndTurretBaseArePlainSpritesTheRestKits) {
  for (std::uint8_t visual = 0; visual < 10; ++visual) {
    const CorpseLook& look = corpse_look(proto::CorpseVisual{visual});
    // Visuals 4 to 6 carry a sprite without a kit, so a caller has to test the optional before
    // reading it.
    const bool plain = visual >= 4 && visual <= 6;
    EXPECT_EQ(look.kit.has_value(), !plain) << int{visual};
  }
  EXPECT_EQ(corpse_look(proto::CorpseVisual::TurretBase).sprite, 354u);
  EXPECT_EQ(corpse_look(proto::CorpseVisual::WraithShroud).kit->face, kShroudFace);
  EXPECT_EQ(corpse_light_factor(proto::CorpseVisualState::Empty), 0.4f);
}

TEST(GameScreenDrawCharactersTest, KitColoursByFactionArmourAndId) {
  // Faction 2 keeps its fabric; the face is the skin tone of the id unless the
  // armour covers the head.
  const KitColours blue = enemy_kit(2, 10, std::nullopt);
  EXPECT_EQ(blue.fabric, (gfx::Vec3{0.165f, 0.31f, 0.659f}));
  // Id 10 gives tone 3 and id 13 below gives tone 6, the remainders of the two ids by 7.
  EXPECT_EQ(blue.face, kSkinTones[3]);
  EXPECT_EQ(enemy_kit(2, 10, proto::ArmorVisual::Bulwark).face, kBulwarkFace);
  // Factions 4 and 6 dress by armour look, including its face.
  EXPECT_EQ(enemy_kit(4, 10, proto::ArmorVisual::Vanguard).face, (gfx::Vec3{0.471f, 0.784f, 0.863f}));
  EXPECT_EQ(enemy_kit(6, 10, std::nullopt).face, (gfx::Vec3{0.824f, 0.667f, 0.49f}));
  EXPECT_EQ(enemy_kit(6, 10, proto::ArmorVisual::Vapor).fabric, (gfx::Vec3{0.608f, 0.373f, 0.216f}));
  EXPECT_EQ(player_kit(13, proto::ArmorVisual::WraithShroud).face, kShroudFace);
  EXPECT_EQ(player_kit(13, std::nullopt).face, kSkinTones[6]);
}

TEST(GameScreenDrawCharactersTest, WearByConditionRatio) {
  struct Case {
    float ratio, wear;
  };
  // The ratio is limited at both ends: -1 wears like 0, and 2 like 0.8. The 0.8 itself belongs to
  // the unworn side, while 0.79 still gives 0.18.
  const Case cases[] = {{-1.0f, 1.0f}, {0.0f, 1.0f},  {0.1f, 0.82f}, {0.2f, 0.6f},
                        {0.5f, 0.38f}, {0.79f, 0.18f}, {0.8f, 0.0f},  {2.0f, 0.0f}};
  for (const Case& c : cases) EXPECT_EQ(wear_from_condition(c.ratio), c.wear) << c.ratio;
}

TEST(GameScreenDrawEffectsTest, AmmoGlowAndPartyColours) {
  EXPECT_EQ(ammo_glow_colour(std::nullopt), (gfx::Vec3{1.0f, 230 / 255.0f, 150 / 255.0f}));
  // Heavy kinetic shares its colour with no ammunition at all, but Scrap, which is no ammunition,
  // gives white.
  EXPECT_EQ(ammo_glow_colour(ItemKind(ItemKindTag::AmmoHeavyKinetic)), ammo_glow_colour(std::nullopt));
  EXPECT_EQ(ammo_glow_colour(ItemKind(ItemKindTag::AmmoLightSabot)), (gfx::Vec3{150 / 255.0f, 200 / 255.0f, 1.0f}));
  EXPECT_EQ(ammo_glow_colour(ItemKind(ItemKindTag::Scrap)), (gfx::Vec3{1.0f, 1.0f, 1.0f}));
  EXPECT_EQ(party_name_colour(5, 0.4f), (gfx::Color{0.0f, 200 / 255.0f, 80 / 255.0f, 0.4f}));
}

}  // namespace
}  // namespace ferrow::game
