/*
 * Checks the byte layout and the validation of a full player record, and of the quick slots and
 * grid items inside it. PlayerImage writes a minimal valid record with replaceable pieces, so a
 * test can alter one region and leave the rest well formed. The decode helper then reads the
 * result and checks that nothing is left over. Further tests use the sample helpers to encode and
 * decode single types and a filled player. Nothing carries over between tests.
 */
#include "ferrow/shared/proto/player_snapshot.hpp"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
using wire::WireError;

// The bytes of a player with every optional absent and every list empty, cut
// into the pieces around the fields the tests vary.
struct PlayerImage {
  // Held as a raw byte instead of a bool, so a test can send a value such as 2 that no bool could
  // produce.
  std::uint8_t aiming = 0;
  // Unsigned so that a raw bit pattern can be written, although the decoder reads the field as
  // signed.
  std::uint32_t health = 100;
  Bytes equipment = Bytes().u8(0);
  Bytes weapon_option = Bytes().u8(0);
  std::uint8_t suppression_stacks = 0;
  Bytes channeled_action = Bytes().u8(0);
  // Six absent tags with no length in front. A replacement has to describe exactly six slots, or
  // every later field shifts.
  Bytes quick_slots = Bytes().raw(std::string(6, '\0'));
  bool complete = true;

  // The calls follow the order of the fields on the wire, so moving one breaks every decode.
  // Optionals and lists are written as absent or empty, which takes one zero byte for an optional
  // and eight for the noise list length.
  [[nodiscard]] std::vector<std::uint8_t> bytes() const {
    Bytes b;
    b.u64(1).u64(2).str("Ana").f32(0).f32(0).f32(0).f32(0).f32(0);  // ids, name, position, velocity, rotation
    b.u32(health).i32(100).u32(0).u32(0);                           // health, max_health, versions
    b.u8(0).raw(equipment.data());                                  // inventory, equipment
    b.f32(0).f32(0).f32(0).f32(0);                                  // bloom, sway, recoil
    b.u8(0).u8(0).raw(weapon_option.data());                        // clip, clip size, option index
    b.u8(0).u8(0).u8(0).u8(0);                                      // ammo type, available, weapon, spread
    b.u8(aiming).f32(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);        // aiming .. mission_progress
    b.f32(1).f32(0).f32(0).f32(0).f32(0).f32(100).u8(0);            // render_scale .. is_sprinting
    b.u8(suppression_stacks).u8(0).f32(0).u8(0);                    // stacks .. suppression_active
    b.f32(1).f32(10).f32(1).u8(0);                                  // vision, slow multiplier
    b.raw(quick_slots.data()).u64(0).u8(0).u8(0);                   // quick slots, noises, pulse, outro
    b.u8(0).u8(0).u8(0).u8(0).raw(channeled_action.data());         // weapon condition .. action
    b.u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0).u8(0);              // downed .. reticle_timer
    // Leaving out this last byte gives a record that is valid up to its final field.
    if (complete) b.u8(0);                                          // movement_locked
    return b.data();
  }
};

// The byte vector is a local variable so that it outlives the reader. The check for leftovers
// catches a decoder that skips a field, which would otherwise go unnoticed among so many zero
// bytes.
Result<PlayerSnapshot, WireError> decode_player(const PlayerImage& image) {
  const auto body = image.bytes();
  wire::Reader reader(body);
  auto result = decode_player_snapshot(reader);
  if (result.ok()) {
    EXPECT_EQ(reader.remaining(), 0u) << "the record ends after movement_locked";
  }
  return result;
}

std::string error_of(const PlayerImage& image) {
  const auto result = decode_player(image);
  return result.ok() ? std::string("decoded") : result.error().text();
}

// Writes one table entry: the key, variant index 1 for a weapon, the item kind, 12 rounds in the
// clip, further empty fields and option index 3. The key is not checked here, so bad keys can be
// built too.
Bytes weapon_slot(std::string_view key) {
  return Bytes().str(key).u32(1).u32(71).u32(12).u8(0).u8(0).u64(0).u8(3);
}

TEST(PlayerSnapshotTest, PlainRecordDecodesFieldByField) {
  // Most of the image is zero, so the few other values, such as stamina 100 and fov_range 10, show
  // that the fields before them were read at their right widths.
  const PlayerSnapshot player = decode_player(PlayerImage{}).value();
  EXPECT_EQ(player.entity_id, 1u);
  EXPECT_EQ(player.player_id, 2u);
  EXPECT_EQ(player.display_name, "Ana");
  EXPECT_EQ(player.render_scale, 1.0f);
  EXPECT_EQ(player.stamina, 100.0f);
  EXPECT_EQ(player.fov_range, 10.0f);
  EXPECT_FALSE(player.equipment.has_value());
  EXPECT_FALSE(player.movement_locked);
  for (const auto& slot : player.quick_slots) EXPECT_FALSE(slot.has_value());
}

TEST(PlayerSnapshotTest, AbsentAndEmptyEquipmentDiffer) {
  PlayerImage empty_table;
  // Tag 1 with a length of 0 is a table without entries, while tag 0 is no table at all. Equality
  // has to keep the two apart.
  empty_table.equipment = Bytes().u8(1).u64(0);
  const PlayerSnapshot absent = decode_player(PlayerImage{}).value();
  const PlayerSnapshot empty = decode_player(empty_table).value();
  EXPECT_FALSE(absent.equipment.has_value());
  ASSERT_TRUE(empty.equipment.has_value());
  EXPECT_TRUE((*empty.equipment)->empty());
  EXPECT_NE(absent, empty);
}

TEST(PlayerSnapshotTest, EquipmentKeysAndSlotRecords) {
  struct Case {
    const char* name;
    Bytes table;
    std::string error;  // empty: decodes
  };
  // Rows 0 and 4 are used again by index after the loop, so adding or moving rows means adjusting
  // those indices. Slot data has three variants, 0 to 2, hence index 3 fails. A quick slot index
  // of 256 does not fit in a byte.
  const Case cases[] = {
      {"quick slot 3 twice keeps the second",
       Bytes()
           .u8(1)
           .u64(2)
           .str("Quick:3")
           .u32(2)
           .u32(20)
           .u32(1)
           .u8(0)
           .str("Quick:3")
           .u32(2)
           .u32(20)
           .u32(5)
           .u8(0),
       ""},
      {"Quick:256", Bytes().u8(1).u64(1).raw(weapon_slot("Quick:256").data()),
       "invalid Quick slot index `256`: "},
      {"unknown slot", Bytes().u8(1).u64(1).raw(weapon_slot("Belt").data()), "unknown EquipmentSlot `Belt`"},
      {"SlotData index 3", Bytes().u8(1).u64(1).str("Armor").u32(3),
       WireError::invalid_variant_index(3, 3).text()},
      {"weapon option byte taken as sent", Bytes().u8(1).u64(1).raw(weapon_slot("WeaponPrimary").data()), ""},
  };
  for (const auto& c : cases) {
    PlayerImage image;
    image.equipment = c.table;
    const auto result = decode_player(image);
    if (c.error.empty()) {
      // The error is read only when there is one; on success an empty text stands in for it.
      EXPECT_TRUE(result.ok()) << c.name << ": " << (result.ok() ? "" : result.error().text());
    } else {
      ASSERT_FALSE(result.ok()) << c.name;
      // Searching backwards from position 0 can match only at the start, so this is a prefix test.
      // The Quick:256 row needs it, as its expected text stops after the colon.
      EXPECT_EQ(result.error().text().rfind(c.error, 0), 0u) << c.name << ": " << result.error().text();
    }
  }
  // Decoding without an error does not show which duplicate won. The single entry left has count
  // 5, from the second record, not 1 from the first.
  PlayerImage twice;
  twice.equipment = cases[0].table;
  const PlayerSnapshot player = decode_player(twice).value();
  ASSERT_EQ((*player.equipment)->size(), 1u);
  const auto& kept = std::get<ConsumableSlotData>((*player.equipment)->at(EquipmentSlot::quick(3)));
  EXPECT_EQ(kept.count, 5u);

  PlayerImage weapon;
  weapon.equipment = cases[4].table;
  const PlayerSnapshot armed = decode_player(weapon).value();
  const auto& data = std::get<WeaponData>((*armed.equipment)->at(EquipmentSlot::weapon_primary()));
  EXPECT_EQ(data.ammo_in_clip, 12u);
  EXPECT_EQ(data.option_index, 3);
}

TEST(PlayerSnapshotTest, ChecksAndPlainBytes) {
  struct Case {
    const char* name;
    PlayerImage image;
    std::string error;  // "decoded" when it decodes
  };
  std::vector<Case> cases;
  {
    PlayerImage image;
    // Action indices run from 0 to 16, so 17 is the first one refused and 16 the last one
    // accepted. The case stores a copy of the image, so changing it afterwards leaves the earlier
    // case intact.
    image.channeled_action = Bytes().u8(1).u32(17).f32(1).u8(0);
    cases.push_back({"action 17", image, WireError::invalid_variant_index(17, 17).text()});
    image.channeled_action = Bytes().u8(1).u32(16).f32(1).u8(1);
    cases.push_back({"action 16", image, "decoded"});
  }
  {
    PlayerImage image;
    // These two bytes have no range check, so large values must decode, unlike the bool and the
    // tag below.
    image.weapon_option = Bytes().u8(1).u8(255);
    image.suppression_stacks = 200;
    cases.push_back({"plain bytes 255 and 200", image, "decoded"});
  }
  {
    PlayerImage image;
    image.aiming = 2;
    cases.push_back({"aiming 2", image, WireError::invalid_bool(2).text()});
  }
  {
    PlayerImage image;
    // Five empty slots come first, so the bad tag is met only in the sixth; an optional's tag may
    // be 0 or 1.
    image.quick_slots = Bytes().raw(std::string(5, '\0')).u8(2);
    cases.push_back({"quick slot tag 2", image, WireError::invalid_tag(2).text()});
  }
  {
    PlayerImage image;
    image.complete = false;
    cases.push_back({"cut inside movement_locked", image, WireError::end_of_input().text()});
  }
  for (const auto& c : cases) EXPECT_EQ(error_of(c.image), c.error) << c.name;

  PlayerImage plain;
  plain.weapon_option = Bytes().u8(1).u8(255);
  plain.suppression_stacks = 200;
  const PlayerSnapshot player = decode_player(plain).value();
  // Confirms that the large values arrive unchanged, neither clamped nor dropped.
  EXPECT_EQ(player.weapon_option_index, std::uint8_t{255});
  EXPECT_EQ(player.suppression_stacks, 200);
}

TEST(PlayerSnapshotTest, HealthIsSigned) {
  PlayerImage image;
  // Only the top bit is set. Read as signed this is -2147483648; read as unsigned it would be
  // 2147483648.
  image.health = 0x80000000u;
  EXPECT_EQ(decode_player(image).value().health, INT32_MIN);
}

TEST(PlayerSnapshotTest, QuickSlotsAreSixOptionalsWithoutCount) {
  QuickSlots slots;
  EXPECT_EQ(samples::encode(slots), std::vector<std::uint8_t>(6, 0));
  slots[5] = QuickSlotSummary{ItemKind(ItemKindTag::Bandage), 2, std::nullopt, 0};
  const auto body = samples::encode(slots);
  // The total is 20 bytes: five empty slots at 1 each, then the sixth slot's tag, 1 + 4 for its
  // kind, 4 for the count, 1 for the absent optional and 4 for the last number.
  EXPECT_EQ(body.size(), 5 + 1 + 4 + 1 + 4 + 1 + 4u);
  EXPECT_EQ(samples::decode<QuickSlots>(body).value(), slots);
}

TEST(PlayerSnapshotTest, GridItemsTravelWithTheirStateRotationAndGrade) {
  // kind, count, x, y, state, rotation (a u32), grade
  const auto plain = Bytes().u32(6).u32(12).u8(5).u8(2).u32(0).u32(3).u8(0).data();
  // 4 + 4 + 1 + 1 + 4 + 4 + 1: only the position and the absent grade tag take single bytes.
  EXPECT_EQ(plain.size(), 19u);
  const GridItem item = samples::decode<GridItem>(plain).value();
  EXPECT_EQ(item.kind, ItemKind(ItemKindTag::Scrap));
  EXPECT_EQ(item.count, 12u);
  EXPECT_EQ(item.x, 5);
  EXPECT_EQ(item.y, 2);
  EXPECT_EQ(item.rotation, 3);
  EXPECT_FALSE(item.grade.has_value());
  EXPECT_EQ(samples::encode(item), plain);

  // State index 1 brings weapon data along: 30, an absent optional, a present 100, an empty list
  // and a zero byte. Rotation and grade follow only after it, so a misread state would spoil both.
  const auto weapon = Bytes()
                          .u32(71)
                          .u32(1)
                          .u8(0)
                          .u8(0)
                          .u32(1)
                          .u32(30)
                          .u8(0)
                          .u8(1)
                          .f32(100)
                          .u64(0)
                          .u8(0)
                          .u32(0)
                          .u8(1)
                          .u32(2)
                          .data();
  const GridItem rifle = samples::decode<GridItem>(weapon).value();
  EXPECT_EQ(std::get<WeaponState>(rifle.state), (WeaponState{30, std::nullopt, 100.0f, {}, 0}));
  EXPECT_EQ(rifle.grade, ItemGrade::Pristine);

  struct Case {
    const char* name;
    Bytes bytes;
    std::string error;
  };
  // Each row ends right after its bad value. An index or tag error, not end of input, therefore
  // shows that the value is checked before anything further is read. Index 4 is out of range for
  // state, rotation and grade alike, since each has four values from 0 to 3.
  const Case cases[] = {
      {"state 4", Bytes().u32(6).u32(1).u8(0).u8(0).u32(4), WireError::invalid_variant_index(4, 4).text()},
      {"rotation 4", Bytes().u32(6).u32(1).u8(0).u8(0).u32(0).u32(4),
       WireError::invalid_variant_index(4, 4).text()},
      {"grade 4", Bytes().u32(6).u32(1).u8(0).u8(0).u32(0).u32(0).u8(1).u32(4),
       WireError::invalid_variant_index(4, 4).text()},
      {"grade tag 2", Bytes().u32(6).u32(1).u8(0).u8(0).u32(0).u32(0).u8(2),
       WireError::invalid_tag(2).text()},
  };
  for (const auto& c : cases) EXPECT_EQ(samples::decode<GridItem>(c.bytes).error().text(), c.error) << c.name;
}

TEST(PlayerSnapshotTest, RichPlayerRoundTripsAndCopiesShareItsInventory) {
  const PlayerSnapshot player = samples::player(5);
  const auto body = samples::encode(player);
  const PlayerSnapshot decoded = samples::decode<PlayerSnapshot>(body).value();
  EXPECT_EQ(decoded, player);

  // Copying a snapshot shares the inventory and equipment tables and does not duplicate them. The
  // dereferences need the sample player to have both, so the sample must keep them filled in.
  const PlayerSnapshot copy = decoded;
  EXPECT_TRUE(copy.inventory->shares_with(*decoded.inventory));
  EXPECT_TRUE(copy.equipment->shares_with(*decoded.equipment));
}

}  // namespace
}  // namespace ferrow::proto
