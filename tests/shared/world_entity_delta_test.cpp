/*
 * Fixes the byte image and the diagnostic text of each kind of WorldEntityDelta, and checks that
 * the kinds survive a trip through JSON. A table holds one value for each alternative, in the
 * variant's order, with bytes built by hand, and a single loop runs both directions of the codec
 * on it. The remaining tests give bodies with one bad index, a bad flag or a missing part, compare
 * the error text, and check a spawned prop whose optional last field is empty.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/world_entities.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
namespace d = world_entity_delta;

TEST(WorldEntityDeltaTest, EveryKindDecodesFromItsByteImage) {
  const CorpseSnapshot corpse{77, {1.5f, 2.5f}, CorpseVisualState::Empty, true, CorpseVisual::Drone};
  struct Case {
    WorldEntityDelta delta;
    std::vector<std::uint8_t> bytes;
    std::string text;
  };
  // Bodies start with the variant index in four bytes. Enums inside are four-byte indexes too,
  // while bools, tags and the tier take one byte. The last row shows them together: 3 is the prop
  // kind Crate, 2 the tier, 1 the tag of the set optional and 20 the container type, a different
  // enum that also has a Crate.
  const std::vector<Case> cases = {
      {d::DoorStateChanged{4, true}, Bytes().u32(0).u64(4).u8(1),
       "DoorStateChanged { entity_id: 4, open: true }"},
      {d::ContainerLooted{5}, Bytes().u32(1).u64(5), "ContainerLooted { entity_id: 5 }"},
      {d::ExtractionPointStateChanged{6, false}, Bytes().u32(2).u64(6).u8(0),
       "ExtractionPointStateChanged { entity_id: 6, active: false }"},
      {d::CorpseSpawned{corpse}, Bytes().u32(3).u64(77).f32(1.5f).f32(2.5f).u32(2).u8(1).u32(4),
       "CorpseSpawned { snapshot: CorpseSnapshot { entity_id: 77, position: Vec2 { x: 1.5, y: 2.5 }, "
       "visual_state: "
       "Empty, is_enemy: true, corpse_visual: Drone } }"},
      {d::CorpseStateChanged{8, true}, Bytes().u32(4).u64(8).u8(1),
       "CorpseStateChanged { entity_id: 8, searched: true }"},
      {d::DoorDestroyed{9}, Bytes().u32(5).u64(9), "DoorDestroyed { entity_id: 9 }"},
      {d::ContainerDestroyed{10, {3.0f, 4.0f}}, Bytes().u32(6).u64(10).f32(3.0f).f32(4.0f),
       "ContainerDestroyed { entity_id: 10, position: Vec2 { x: 3.0, y: 4.0 } }"},
      {d::WallDestroyed{11, 12}, Bytes().u32(7).u64(11).u64(12), "WallDestroyed { x: 11, y: 12 }"},
      {d::WindowDestroyed{13, 14}, Bytes().u32(8).u64(13).u64(14), "WindowDestroyed { x: 13, y: 14 }"},
      {d::DoorUnlocked{15}, Bytes().u32(9).u64(15), "DoorUnlocked { entity_id: 15 }"},
      {d::PropDestroyed{16}, Bytes().u32(10).u64(16), "PropDestroyed { entity_id: 16 }"},
      {d::ContainerPropSpawned{17, {5.0f, 6.0f}, PropKind::Crate, 2, ContainerType::Crate},
       Bytes().u32(11).u64(17).f32(5.0f).f32(6.0f).u32(3).u8(2).u8(1).u32(20),
       "ContainerPropSpawned { entity_id: 17, position: Vec2 { x: 5.0, y: 6.0 }, prop_type: Crate, tier: 2, "
       "container_type: Some(Crate) }"},
  };
  // A new alternative without a row stops the test here. Together with the index check in the
  // loop, this makes the table cover each alternative once and in order.
  ASSERT_EQ(cases.size(), std::variant_size_v<WorldEntityDelta>);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.text);
    // The position in the variant is the number sent on the wire, so reordering the alternatives
    // would change the format.
    EXPECT_EQ(c.delta.index(), i);
    auto decoded = wire::decode<WorldEntityDelta>(c.bytes);
    ASSERT_TRUE(decoded.ok()) << decoded.error().text();
    EXPECT_EQ(decoded.value(), c.delta);
    EXPECT_EQ(wire::encode(c.delta), c.bytes);
    EXPECT_EQ(debug_text(c.delta), c.text);
    // This trip passes the JSON document in memory, with no text in between.
    EXPECT_EQ(wire::from_json<WorldEntityDelta>(wire::to_json(c.delta)).value(), c.delta);
  }
}

TEST(WorldEntityDeltaTest, BadIndicesAndShortBodiesFail) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> bytes;
    std::string error;
  };
  const std::string base = "invalid value: integer ";
  // Each body is valid up to the value its case is named after. For the container type, prop kind
  // 1, tier 0 and tag 1 must pass first, so that index 35 is reached. The bad index equals the
  // number of alternatives, the smallest value that must fail. The last body has x but ends before
  // y.
  const std::vector<Case> cases = {
      {"delta index", Bytes().u32(12), base + "`12`, expected variant index 0 <= i < 12"},
      {"prop kind", Bytes().u32(11).u64(1).f32(0).f32(0).u32(101),
       base + "`101`, expected variant index 0 <= i < 101"},
      {"container type", Bytes().u32(11).u64(1).f32(0).f32(0).u32(1).u8(0).u8(1).u32(35),
       base + "`35`, expected variant index 0 <= i < 35"},
      {"corpse state", Bytes().u32(3).u64(1).f32(0).f32(0).u32(3),
       base + "`3`, expected variant index 0 <= i < 3"},
      {"open flag", Bytes().u32(0).u64(1).u8(2), "invalid u8 while decoding bool, expected 0 or 1, found 2"},
      {"no cell y", Bytes().u32(7).u64(1), "io error: unexpected end of file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = wire::decode<WorldEntityDelta>(c.bytes);
    ASSERT_FALSE(decoded.ok());
    EXPECT_EQ(decoded.error().text(), c.error);
  }
}

TEST(WorldEntityDeltaTest, ASpawnedPropWithoutContainerTypeEndsAtItsTag) {
  // The final 0 is the tag of the missing container type, and nothing follows it: 4 + 8 + 4 + 4 +
  // 4 + 1 + 1 = 26 bytes. A set one would add four more for its index.
  const auto bytes = Bytes().u32(11).u64(17).f32(5.0f).f32(6.0f).u32(1).u8(0).u8(0).data();
  const auto decoded = wire::decode<WorldEntityDelta>(bytes).value();
  EXPECT_EQ(decoded, WorldEntityDelta(
                         d::ContainerPropSpawned{17, {5.0f, 6.0f}, PropKind::FireBarrel, 0, std::nullopt}));
  // decode accepts leftover bytes, so the size is compared as well to show that the value accounts
  // for the whole body.
  EXPECT_EQ(wire::encoded_size(decoded), bytes.size());
}

}  // namespace
}  // namespace ferrow::proto
