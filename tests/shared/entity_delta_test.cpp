/*
 * Builds delta records byte by byte, decodes them and checks which field each mask bit selects,
 * how the element count limits what is read and which error a bad record gives. Small templates
 * turn a decode into a plain string, so that one table can hold cases for unrelated delta types.
 * The bodies follow one layout: count, mask, entity id, then the present rows in bit order. The
 * later tests go on to the entry variant that wraps a record, to lists of entries, and to optional
 * rows.
 */
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/entity_deltas.hpp"
#include "ferrow/shared/proto/index_enum.hpp"
#include "ferrow/shared/proto/inventory_records.hpp"
#include "ferrow/shared/proto/player_delta.hpp"
#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
using wire::WireError;

// Writes the mask at the width the delta type declares, so one 64-bit argument serves the two-,
// four- and eight-byte masks. The casts drop the high bits: ~0 becomes 0xFFFF for a two-byte mask.
// The result is the buffer passed in, which lets a caller go on chaining.
template <class Delta>
Bytes& put_mask(Bytes& bytes, std::uint64_t mask) {
  // The branches have no else: for a two-byte mask the later returns are still compiled but never
  // reached, which works because they all return the same reference type.
  if constexpr (sizeof(typename Delta::Mask) == 2) return bytes.u16(static_cast<std::uint16_t>(mask));
  if constexpr (sizeof(typename Delta::Mask) == 4) return bytes.u32(static_cast<std::uint32_t>(mask));
  return bytes.u64(mask);
}

// A delta record's header: element count, mask, and (from a count of 2) the id 7.
template <class Delta>
Bytes header(std::uint64_t count, std::uint64_t mask) {
  Bytes bytes;
  bytes.u64(count);
  put_mask<Delta>(bytes, mask);
  // The mask counts as the first element and the id as the second. A count of 1 therefore leaves
  // the id out, which is how the "missing entity_id" cases are made.
  if (count >= 2) bytes.u64(7);
  return bytes;
}

// Reduces a decode to text: "decoded" on success, otherwise the error's message. Comparing
// messages pins the exact wording as well as the kind of error.
template <class Delta>
std::string outcome(const std::vector<std::uint8_t>& body) {
  const auto result = samples::decode<Delta>(body);
  return result.ok() ? std::string("decoded") : result.error().text();
}

// What a record with only `bit` set and no element for it fails with.
template <class Delta>
std::string missing_for(unsigned bit) {
  // The count of 2 is used up by the mask and the id, so the row fails for want of an element.
  // Turret bit 4, for example, gives mask 0x10 and "missing health". The shift is done in 64 bits
  // because player rows go up to bit 60.
  return outcome<Delta>(header<Delta>(2, std::uint64_t{1} << bit));
}

// One expected pairing of bit and field name. The std::function hides the delta type, so rows for
// all kinds fit in one vector.
struct BitRow {
  const char* kind;
  std::function<std::string(unsigned)> missing;
  unsigned bit;
  std::string field;
};

// The bit numbers are written out by hand instead of being taken from the code under test, so a
// field that moves to another bit shows up as a wrong name.
std::vector<BitRow> bit_table() {
  std::vector<BitRow> rows;
  // The auto parameter receives a pointer to one instance of missing_for, and every row of that
  // kind stores its own std::function made from it.
  const auto add = [&rows](const char* kind, auto missing,
                           std::initializer_list<std::pair<unsigned, const char*>> bits) {
    for (const auto& [bit, field] : bits) rows.push_back({kind, missing, bit, field});
  };
  // Numbering starts at 1 for every kind; bit 0 has no field and is covered by
  // BitsWithoutAFieldReadNothing.
  add("enemy", missing_for<EnemyDelta>,
      {{1, "enemy_type"},
       {2, "archetype"},
       {3, "position"},
       {4, "velocity"},
       {5, "rotation"},
       {6, "health"},
       {7, "max_health"},
       {8, "render_scale"},
       {9, "shield_current"},
       {10, "shield_max"},
       {11, "armor_condition"},
       {12, "armor_class_rating"},
       {13, "weapon_visual"},
       {14, "armor_visual"}});
  add("turret", missing_for<TurretDelta>,
      {{1, "position"},
       {2, "base_rotation"},
       {3, "head_rotation"},
       {4, "health"},
       {5, "max_health"},
       {6, "shield_current"},
       {7, "shield_max"},
       {8, "faction"},
       {9, "setup_progress"}});
  add("projectile", missing_for<ProjectileDelta>,
      {{1, "position"}, {2, "rotation"}, {3, "distance_traveled"}, {4, "ammo_type"}});
  add("throwable", missing_for<ThrowableDelta>,
      {{1, "position"}, {2, "rotation"}, {3, "fuse_remaining"}, {4, "throwable_type"}, {5, "progress"}});
  add("corpse", missing_for<CorpseDelta>,
      {{1, "position"}, {2, "visual_state"}, {3, "is_enemy"}, {4, "corpse_visual"}});
  add("emitter", missing_for<ParticleEmitterDelta>,
      {{1, "position"},
       {2, "velocity"},
       {3, "emitter_type"},
       {4, "config"},
       {5, "elapsed"},
       {6, "seed"},
       {7, "active"},
       {8, "layer"},
       {9, "lifetime_remaining"},
       {10, "attached_to"},
       {11, "parent_rotation"},
       {12, "local_offset"}});
  // The gaps at 23 and 40 to 45 are deliberate. These 53 rows and the 11 player bits listed as
  // unassigned below add up to the 64 bits of the mask.
  add("player", missing_for<PlayerDelta>,
      {{1, "player_id"},
       {2, "display_name"},
       {3, "position"},
       {4, "velocity"},
       {5, "rotation"},
       {6, "health"},
       {7, "max_health"},
       {8, "inventory_version"},
       {9, "equipment_version"},
       {10, "inventory"},
       {11, "equipment"},
       {12, "per_shot_bloom"},
       {13, "movement_sway"},
       {14, "weapon_ammo_clip"},
       {15, "loaded_ammo_type"},
       {16, "loaded_ammo_available"},
       {17, "weapon_type"},
       {18, "aiming"},
       {19, "shield_current"},
       {20, "armor_condition"},
       {21, "recoil_vector"},
       {22, "armor_base_max"},
       {24, "medical_cooldowns"},
       {25, "mission_progress"},
       {26, "render_scale"},
       {27, "carry_weight"},
       {28, "max_carry_weight"},
       {29, "stamina"},
       {30, "is_sprinting"},
       {31, "suppression_stacks"},
       {32, "hemorrhage_active"},
       {33, "quick_slots"},
       {34, "suppression_buildup"},
       {35, "suppression_active"},
       {36, "fov_angle"},
       {37, "fov_range"},
       {38, "vision_budget_mult"},
       {39, "movement_slow_multiplier"},
       {46, "visible_noise_events"},
       {47, "local_noise_pulse"},
       {48, "outro_state"},
       {49, "weapon_condition"},
       {50, "weapon_durability"},
       {51, "weapon_jammed"},
       {52, "channeled_action"},
       {53, "downed"},
       {54, "revive_cooldown"},
       {55, "armor_visual"},
       {56, "visual_weapon"},
       {57, "in_drop_pod"},
       {58, "weapon_clip_size"},
       {59, "ads_ramp"},
       {60, "movement_locked"}});
  return rows;
}

TEST(EntityDeltaTest, EachMaskBitNamesItsField) {
  for (const auto& row : bit_table()) {
    EXPECT_EQ(row.missing(row.bit), "missing " + row.field) << row.kind << " bit " << row.bit;
  }
}

// Decodes a record whose mask has only bits without a field and names the first expectation that
// fails, or returns "empty" when all hold.
template <class Delta>
std::string unassigned_outcome(std::uint64_t mask) {
  const auto body = header<Delta>(2, mask).data();
  const auto result = samples::decode<Delta>(body);
  if (!result.ok()) return result.error().text();
  const Delta& delta = result.value();
  if (delta.entity_id != 7 || delta.mask != mask) return "wrong id or mask";
  // A delta with just the same mask and id serves as the reference: if decoding had set a field,
  // the comparison would come out unequal.
  Delta bare;
  bare.mask = delta.mask;
  bare.entity_id = 7;
  if (!(delta == bare)) return "a field is present";
  // Encoding has to give back the same bytes, so unknown mask bits are kept and are not added to
  // the element count, which stays at 2.
  return samples::encode(delta) == body ? "empty" : "re-encodes differently";
}

// A bit that gains a field has to leave these lists and join bit_table, since its record would
// then fail with "missing ..." instead of decoding as empty.
TEST(EntityDeltaTest, BitsWithoutAFieldReadNothing) {
  struct Case {
    const char* name;
    std::function<std::string(std::uint64_t)> decode;
    std::vector<unsigned> bits;
  };
  const Case cases[] = {
      {"enemy", unassigned_outcome<EnemyDelta>, {0, 15, 16, 24, 31}},
      {"turret", unassigned_outcome<TurretDelta>, {0, 10, 12, 15}},
      {"projectile", unassigned_outcome<ProjectileDelta>, {0, 5, 15}},
      {"throwable", unassigned_outcome<ThrowableDelta>, {0, 6, 15}},
      {"corpse", unassigned_outcome<CorpseDelta>, {0, 5, 15}},
      {"emitter", unassigned_outcome<ParticleEmitterDelta>, {0, 13, 14, 15}},
      {"player", unassigned_outcome<PlayerDelta>, {0, 23, 40, 41, 42, 43, 44, 45, 61, 62, 63}},
  };
  for (const auto& c : cases) {
    // Collects the bits so that the last check sets them all at once, still with a count of 2. For
    // the projectile, bits 0, 5 and 15 give 0x8021.
    std::uint64_t all = 0;
    for (const unsigned bit : c.bits) {
      EXPECT_EQ(c.decode(std::uint64_t{1} << bit), "empty") << c.name << " bit " << bit;
      all |= std::uint64_t{1} << bit;
    }
    EXPECT_EQ(c.decode(all), "empty") << c.name << " all unassigned bits";
  }
}

// The count is checked in steps: 0 cannot even cover the mask, and 1 covers the mask but not the
// id.
TEST(EntityDeltaTest, ElementCountsZeroAndOne) {
  struct Case {
    const char* name;
    std::string count_zero;
    std::string count_one;
    std::string count_one_short;
  };
  // The argument is used only for its type, which lets a lambda pick the delta without explicit
  // template arguments.
  const auto zero = [](auto delta_tag) {
    using Delta = decltype(delta_tag);
    // Every mask bit is set, yet the error must be about the length and not about a missing row.
    return outcome<Delta>(put_mask<Delta>(Bytes().u64(0), ~std::uint64_t{0}));
  };
  // The turret (0x10) and the player (0x6) also ask for rows, to show that the missing id is
  // reported before any missing row. The short bodies end inside the mask, or before it for the
  // corpse, and must fail as end of input although their count is 1.
  const Case cases[] = {
      {"enemy", zero(EnemyDelta{}), outcome<EnemyDelta>(header<EnemyDelta>(1, 0)),
       outcome<EnemyDelta>(Bytes().u64(1).u16(0))},
      {"turret", zero(TurretDelta{}), outcome<TurretDelta>(header<TurretDelta>(1, 0x10)),
       outcome<TurretDelta>(Bytes().u64(1).u8(0))},
      {"corpse", zero(CorpseDelta{}), outcome<CorpseDelta>(header<CorpseDelta>(1, 0)),
       outcome<CorpseDelta>(Bytes().u64(1))},
      {"player", zero(PlayerDelta{}), outcome<PlayerDelta>(header<PlayerDelta>(1, 0x6)),
       outcome<PlayerDelta>(Bytes().u64(1).u32(0))},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.count_zero, "invalid length 0, expected a bitmask-encoded delta sequence") << c.name;
    EXPECT_EQ(c.count_one, "missing entity_id") << c.name;
    EXPECT_EQ(c.count_one_short, WireError::end_of_input().text()) << c.name;
  }
}

TEST(EntityDeltaTest, TurretEntryOfTheWorkedExample) {
  const auto entry =
      test::from_hex("00 00 00 00 03 00 00 00 00 00 00 00 10 00 07 00 00 00 00 00 00 00 00 00 48 42");
  // The bytes are a four-byte variant index 0, an eight-byte count of 3, the two-byte mask 0x0010,
  // the id 7 and the float 0x42480000, which is 50: 4 + 8 + 2 + 8 + 4 = 26.
  ASSERT_EQ(entry.size(), 26u);
  const TurretEntry decoded = samples::decode<TurretEntry>(entry).value();
  const TurretDelta& delta = *std::get<delta_entry::Delta<TurretDelta>>(decoded).value;
  EXPECT_EQ(delta.entity_id, 7u);
  EXPECT_EQ(delta.health.value(), 50.0f);
  EXPECT_EQ(wire::to_json(delta).size(), 2u) << "the id and the health only";
  EXPECT_EQ(samples::encode(decoded), entry);

  // Variant index 2 is a removal: the id follows at once, with no count and no mask.
  const auto removed = test::from_hex("02 00 00 00 09 00 00 00 00 00 00 00");
  // A reader is used directly here so that the test can also see that no bytes are left over.
  wire::Reader reader(removed);
  const auto entry_removed = wire::read<TurretEntry>(reader).value();
  EXPECT_EQ(std::get<delta_entry::Removed>(entry_removed).value, 9u);
  EXPECT_EQ(reader.remaining(), 0u);

  // Index 3 is the first one past the three entry forms.
  EXPECT_EQ(outcome<TurretEntry>(Bytes().u32(3).u64(9)), WireError::invalid_variant_index(3, 3).text());
  EXPECT_EQ(outcome<PlayerEntry>(Bytes().u32(3).u64(9)), WireError::invalid_variant_index(3, 3).text());
  EXPECT_EQ(std::get<delta_entry::Removed>(samples::decode<PlayerEntry>(Bytes().u32(2).u64(9)).value()).value,
            9u);
}

TEST(EntityDeltaTest, TurretRowsFollowInBitOrderAndCountTheElements) {
  // All nine rows: position, base_rotation, head_rotation, health, max_health,
  // shield_current, shield_max, faction, setup_progress.
  const auto rows = [](std::uint64_t count) {
    // 0x3FE sets bits 1 to 9. A position is one element although it takes two floats, so the full
    // count is 1 for the mask, 1 for the id and 9 for the rows, 11 in all. Optional rows start
    // with a byte that tells whether a value follows.
    return header<TurretDelta>(count, 0x3FE)
        .f32(1)
        .f32(2)
        .f32(3)
        .f32(4)
        .f32(5)
        .f32(6)
        .u8(1)
        .f32(7)
        .u8(0)
        .u32(6)
        .u8(1)
        .f32(0.5f);
  };
  const TurretDelta delta = samples::decode<TurretDelta>(rows(11)).value();
  EXPECT_EQ(delta.position.value(), (Vec2{1.0f, 2.0f}));
  EXPECT_EQ(delta.base_rotation.value(), 3.0f);
  EXPECT_EQ(delta.head_rotation.value(), 4.0f);
  EXPECT_EQ(delta.health.value(), 5.0f);
  EXPECT_EQ(delta.max_health.value(), 6.0f);
  EXPECT_EQ(delta.shield_current.value(), std::optional<float>(7.0f));
  EXPECT_EQ(delta.shield_max.value(), std::nullopt);
  EXPECT_EQ(delta.faction.value(), Faction(6));
  EXPECT_EQ(delta.setup_progress.value(), std::optional<float>(0.5f));
  // The bytes of every row are still there; only the count is lower. One element fewer loses the
  // last row and a count of 2 loses the first, so the count decides and not the bytes left.
  EXPECT_EQ(outcome<TurretDelta>(rows(10)), "missing setup_progress");
  EXPECT_EQ(outcome<TurretDelta>(rows(2)), "missing position");
}

TEST(EntityDeltaTest, SurplusElementCountIsNotSkipped) {
  // A projectile sequence whose first entry announces two elements more than
  // it carries; the next entry starts right after its last present field.
  const auto body =
      Bytes().u64(2).u32(0).raw(header<ProjectileDelta>(5, 0x8).f32(6.5f).data()).u32(2).u64(11).data();
  // Mask, id and the one row of mask 0x8 make three elements where the count says five. Skipping
  // two more would eat into the removal that follows.
  const auto entries = samples::decode<ProjectileDeltaList>(body).value();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(std::get<delta_entry::Delta<ProjectileDelta>>(entries[0]).value->distance_traveled.value(), 6.5f);
  EXPECT_EQ(std::get<delta_entry::Removed>(entries[1]).value, 11u);
}

TEST(EntityDeltaTest, PresentValuesAreChecked) {
  struct Case {
    const char* name;
    std::string error;
    std::string expected;
  };
  // Each count of 3 leaves room for exactly one row, picked by a single mask bit. The enum cases
  // use the first index out of range, such as 6 where six variants exist (0 to 5), so an
  // off-by-one in the bound would show.
  const Case cases[] = {
      {"throwable_type 6", outcome<ThrowableDelta>(header<ThrowableDelta>(3, 0x10).u32(6)),
       WireError::invalid_variant_index(6, 6).text()},
      {"enemy archetype 7", outcome<EnemyDelta>(header<EnemyDelta>(3, 0x4).u32(7)),
       WireError::invalid_variant_index(7, 7).text()},
      {"enemy_type 2", outcome<EnemyDelta>(header<EnemyDelta>(3, 0x2).u32(2)),
       WireError::invalid_variant_index(2, 2).text()},
      {"turret faction 7", outcome<TurretDelta>(header<TurretDelta>(3, 0x100).u32(7)),
       WireError::invalid_variant_index(7, 7).text()},
      {"corpse is_enemy 2", outcome<CorpseDelta>(header<CorpseDelta>(3, 0x8).u8(2)),
       WireError::invalid_bool(2).text()},
      {"emitter layer 4", outcome<ParticleEmitterDelta>(header<ParticleEmitterDelta>(3, 0x100).u32(4)),
       WireError::invalid_variant_index(4, 4).text()},
      {"projectile ammo tag 2", outcome<ProjectileDelta>(header<ProjectileDelta>(3, 0x10).u8(2)),
       WireError::invalid_tag(2).text()},
      {"position cut short", outcome<ProjectileDelta>(header<ProjectileDelta>(3, 0x2).f32(1)),
       WireError::end_of_input().text()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
}

// A fixed form is read from a run checked once for its size: the size it
// claims must be what the encoder writes.
TEST(EntityDeltaTest, CustomFixedFormsAreWhatTheEncoderWrites) {
  // A claim below the written size would let reads run past the bytes that were checked, and one
  // above it would refuse a complete record.
  EXPECT_EQ(wire::fixed_wire_size<Vec2>(), wire::encoded_size(Vec2{1.0f, 2.0f}));
  EXPECT_EQ(wire::fixed_wire_size<ParticleLayer>(), wire::encoded_size(ParticleLayer{}));
  std::uint8_t turns = 3;
  EXPECT_EQ(wire::fixed_wire_size<QuarterTurns<std::uint8_t>>(),
            wire::encoded_size(QuarterTurns<std::uint8_t>{turns}));
  // Some item kinds carry a map template or a map id after their index.
  EXPECT_EQ(wire::fixed_wire_size<ItemKind>(), wire::kNotFixed);
}

// Two bad values in one record: the first in wire order is the error, whether
// the record's fields are all there or it is cut short after them.
TEST(EntityDeltaTest, TheFirstBadValueOfARecordIsItsError) {
  // enemy_type (bit 1) 5 of 2, archetype (bit 2) 9 of 7, then a position (bit 3).
  const auto whole = header<EnemyDelta>(5, 0xE).u32(5).u32(9).f32(1.0f).f32(2.0f).data();
  // Dropping two bytes cuts into the second float of the position. The record is then too short as
  // a whole, but the bad enemy_type comes earlier and must still be the error.
  const std::vector<std::uint8_t> cut(whole.begin(), whole.end() - 2);
  EXPECT_EQ(outcome<EnemyDelta>(whole), WireError::invalid_variant_index(5, 2).text());
  EXPECT_EQ(outcome<EnemyDelta>(cut), WireError::invalid_variant_index(5, 2).text());
}

TEST(EntityDeltaTest, OptionalRowsKeepThreeStates) {
  // Mask 0x40 is bit 6, shield_current, and its zero byte says "no value". The row is present and
  // empty, which differs from a row the mask leaves out.
  const TurretDelta cleared = samples::decode<TurretDelta>(header<TurretDelta>(3, 0x40).u8(0)).value();
  const TurretDelta absent = samples::decode<TurretDelta>(header<TurretDelta>(2, 0)).value();
  ASSERT_TRUE(cleared.shield_current.present());
  EXPECT_EQ(cleared.shield_current.value(), std::nullopt);
  EXPECT_FALSE(absent.shield_current.present());

  // 0x410 sets bits 4 and 10, config and attached_to, each sent as a single zero byte; the count
  // is 4 with the mask and the id.
  const auto emitter =
      samples::decode<ParticleEmitterDelta>(header<ParticleEmitterDelta>(4, 0x410).u8(0).u8(0));
  ASSERT_TRUE(emitter.ok());
  EXPECT_EQ(emitter.value().config.value(), std::nullopt);
  EXPECT_EQ(emitter.value().attached_to.value(), std::nullopt);

  const auto ammo = samples::decode<ProjectileDelta>(header<ProjectileDelta>(3, 0x10).u8(1).u32(6)).value();
  EXPECT_EQ(ammo.ammo_type.value(), std::optional<ItemKind>(ItemKindTag::Scrap));

  // JSON: an absent row has no key, a present empty one is null.
  EXPECT_EQ(wire::dump_json(wire::to_json(cleared)), R"({"entity_id":7,"shield_current":null})");
  // The way back from JSON must keep a null apart from a missing key, or a cleared shield would
  // turn into an unchanged one.
  EXPECT_EQ(wire::from_json<TurretDelta>(wire::to_json(cleared)).value(), cleared);
  EXPECT_EQ(wire::dump_json(wire::to_json(absent)), R"({"entity_id":7})");
}

}  // namespace
}  // namespace ferrow::proto
