/*
 * Pins the byte layout of world snapshots and of the records inside them. Some tests encode sample
 * records and decode them back; others write the expected bytes by hand with Bytes, so that a
 * field order wrong in both encoder and decoder still shows. Error cases pass a broken body
 * through decode_error and compare texts, which checks the reported bound along with the failure.
 * Later tests look at which decoded values share storage, at a list count far beyond the input,
 * and at the order of the JSON keys. The tests share helper functions but no state, so they can
 * run in any order.
 */
#include "ferrow/shared/proto/world_snapshot.hpp"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/debug_text.hpp"
#include "ferrow/shared/wire/json.hpp"
#include "ferrow/test_support/bytes.hpp"

#include "snapshot_samples.hpp"

namespace ferrow::proto {
namespace {

using test::Bytes;
using wire::WireError;

// The cases in this file pass an index equal to the count, the first value out of range: with 7
// archetypes, 0 to 6 are valid and variant_error(7, 7) is the text expected for a 7.
std::string variant_error(std::uint64_t index, std::uint64_t count) {
  return WireError::invalid_variant_index(index, count).text();
}

// Callers must name T, since it cannot be deduced from the bytes. A body that decodes gives the
// text "decoded", so a case that should have failed shows up as a plain text mismatch and a good
// result is never asked for its error.
template <class T>
std::string decode_error(const std::vector<std::uint8_t>& body) {
  const auto result = samples::decode<T>(body);
  return result.ok() ? std::string("decoded") : result.error().text();
}

TEST(EntitySnapshotTest, RecordsHaveTheirWireSizesAndRoundTrip) {
  // An absent optional still costs its tag byte. Clearing the optionals therefore gives the fixed
  // size of a record, and the distance to the filled record is exactly the size of the payloads.
  EnemySnapshot bare_enemy = samples::enemy(1);
  bare_enemy.shield_current.reset();
  bare_enemy.shield_max.reset();
  bare_enemy.armor_condition.reset();
  bare_enemy.armor_class_rating.reset();
  bare_enemy.weapon_visual.reset();
  bare_enemy.armor_visual.reset();
  bare_enemy.subtype.reset();
  TurretSnapshot bare_turret = samples::turret(2);
  bare_turret.shield_current.reset();
  bare_turret.shield_max.reset();
  bare_turret.setup_progress.reset();
  ProjectileSnapshot bare_projectile = samples::projectile(3);
  bare_projectile.ammo_type.reset();
  ParticleEmitterSnapshot bare_emitter = samples::emitter(4);
  bare_emitter.config.reset();
  bare_emitter.lifetime_remaining.reset();
  bare_emitter.attached_to.reset();
  // Copied before the two optionals are set, so the records differ only in them: 4 bytes of
  // lifetime and 8 bytes of entity id take the size from 60 to 72.
  ParticleEmitterSnapshot tied_emitter = bare_emitter;
  tied_emitter.lifetime_remaining = 1.0f;
  tied_emitter.attached_to = 9;

  struct Case {
    const char* name;
    // Type-erased callables let records of unrelated types stand in one table and go through one
    // loop.
    std::function<std::vector<std::uint8_t>()> encode;
    std::function<bool(const std::vector<std::uint8_t>&)> round_trips;
    std::size_t size;
  };
  const auto make = [](const char* name, const auto& record, std::size_t size) {
    using T = std::decay_t<decltype(record)>;
    // The lambdas keep their own copy of the record. Several arguments of make are temporaries
    // that are gone once the table is built, so a reference capture would dangle when the loop
    // calls encode.
    return Case{name, [record] { return samples::encode(record); },
                [record](const std::vector<std::uint8_t>& body) {
                  return samples::decode<T>(body).value() == record;
                },
                size};
  };
  // Sizes are written as numbers so that any layout change fails here. The bare enemy is 8 (id) +
  // 2 * 4 (enumerations) + 8 * 4 (floats) + 6 tags + 4 (faction) + 1 (subtype tag) = 59. The
  // filled one adds 25: six 4-byte payloads and the single byte of armor_class_rating. A corpse is
  // 8 + 8 + 4 + 1 + 4 = 25.
  const Case cases[] = {
      make("enemy, optionals absent", bare_enemy, 59),
      make("enemy, optionals present", samples::enemy(1), 84),
      make("turret, optionals absent", bare_turret, 39),
      make("projectile, no ammunition", bare_projectile, 25),
      make("throwable", samples::throwable(5), 32),
      make("corpse", samples::corpse(6), 25),
      make("emitter, no config, lifetime or attachment", bare_emitter, 60),
      make("emitter, lifetime and attachment", tied_emitter, 72),
  };
  for (const auto& c : cases) {
    const auto body = c.encode();
    EXPECT_EQ(body.size(), c.size) << c.name;
    EXPECT_TRUE(c.round_trips(body)) << c.name;
  }
  // The tag is the record's last field, so the final byte shows it directly: 8 (id) + 4 * 4
  // (floats) + 1 = 25.
  EXPECT_EQ(samples::encode(bare_projectile).back(), 0) << "an absent ammunition kind is one 0 tag byte";
}

TEST(EntitySnapshotTest, CorpseReadsTheEnemyFlagBetweenItsTwoEnumerations) {
  // Written by hand because a round trip would also pass with the flag in another place. The
  // distinct values 2, 1 and 9 make a swap visible: they must come out as Empty, true and
  // CitadelExo.
  const auto body = Bytes().u64(77).f32(1.5f).f32(2.5f).u32(2).u8(1).u32(9).data();
  const CorpseSnapshot corpse = samples::decode<CorpseSnapshot>(body).value();
  EXPECT_EQ(corpse,
            (CorpseSnapshot{77, {1.5f, 2.5f}, CorpseVisualState::Empty, true, CorpseVisual::CitadelExo}));
  EXPECT_EQ(wire::debug_text(corpse),
            "CorpseSnapshot { entity_id: 77, position: Vec2 { x: 1.5, y: 2.5 }, visual_state: Empty, "
            "is_enemy: true, corpse_visual: CitadelExo }");
}

TEST(EntitySnapshotTest, OutOfRangeValuesFailWithTheirBound) {
  // Builds the 48 bytes before the enemy's first optional tag: the id, the two enumerations and
  // eight floats. Cases append to it, so what they add starts exactly at that tag.
  const auto enemy_head = [](std::uint32_t enemy_type, std::uint32_t archetype) {
    return Bytes()
        .u64(1)
        .u32(enemy_type)
        .u32(archetype)
        .f32(0)
        .f32(0)
        .f32(0)
        .f32(0)
        .f32(0)
        .f32(1)
        .f32(1)
        .f32(1);
  };
  // Ends after the emitter type, 28 bytes in, so the next byte a case adds is the tag of the
  // optional config.
  const auto emitter_head = [](std::uint32_t emitter_type) {
    return Bytes().u64(1).f32(0).f32(0).f32(0).f32(0).u32(emitter_type);
  };
  // A spawn configuration up to its visuals' sprite list.
  const auto config_head = [] {
    // The next field is the u64 count of sprite kinds: the "particle kind" case gives 1 and a bad
    // kind, while the "direction_frame" case gives 0 and goes on to the later fields.
    return Bytes().f32(1).u32(1).f32(0).f32(1).f32(0).f32(1).f32(0).f32(0).f32(0).f32(0);
  };
  struct Case {
    const char* name;
    std::string error;
    std::string expected;
  };
  // Apart from the enemy cut short, each body is valid up to the value under test, so the error
  // must come from that value. Many bodies stop right after it, and a decoder that let it pass
  // would then report the end of input. Six zero bytes after enemy_head are six absent optionals
  // and lead to faction; a valid faction 6 and a tag of 1 lead on to subtype. Tags and booleans
  // take only 0 and 1, so 2 is the smallest bad value, and the two have different errors.
  const Case cases[] = {
      {"enemy_type 2", decode_error<EnemySnapshot>(enemy_head(2, 0)), variant_error(2, 2)},
      {"archetype 7", decode_error<EnemySnapshot>(enemy_head(1, 7)), variant_error(7, 7)},
      {"weapon_visual 14",
       decode_error<EnemySnapshot>(Bytes(enemy_head(0, 0)).u8(0).u8(0).u8(0).u8(0).u8(1).u32(14)),
       variant_error(14, 14)},
      {"armor_visual 7",
       decode_error<EnemySnapshot>(Bytes(enemy_head(0, 0)).u8(0).u8(0).u8(0).u8(0).u8(0).u8(1).u32(7)),
       variant_error(7, 7)},
      {"faction 7", decode_error<EnemySnapshot>(Bytes(enemy_head(0, 0)).raw(std::string(6, '\0')).u32(7)),
       variant_error(7, 7)},
      {"subtype 5",
       decode_error<EnemySnapshot>(Bytes(enemy_head(0, 0)).raw(std::string(6, '\0')).u32(6).u8(1).u32(5)),
       variant_error(5, 5)},
      {"armor_class_rating tag 2",
       decode_error<EnemySnapshot>(Bytes(enemy_head(0, 0)).u8(0).u8(0).u8(0).u8(2)),
       WireError::invalid_tag(2).text()},
      {"turret faction 7",
       decode_error<TurretSnapshot>(
           Bytes().u64(1).f32(0).f32(0).f32(0).f32(0).f32(1).f32(1).u8(0).u8(0).u32(7)),
       variant_error(7, 7)},
      {"projectile ammo tag 2",
       decode_error<ProjectileSnapshot>(Bytes().u64(1).f32(0).f32(0).f32(0).f32(0).u8(2)),
       WireError::invalid_tag(2).text()},
      {"throwable_type 6",
       decode_error<ThrowableSnapshot>(Bytes().u64(1).f32(0).f32(0).f32(0).f32(0).u32(6).f32(0)),
       variant_error(6, 6)},
      {"corpse visual_state 3",
       decode_error<CorpseSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(3).u8(0).u32(0)), variant_error(3, 3)},
      {"corpse is_enemy 2", decode_error<CorpseSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(0).u8(2).u32(0)),
       WireError::invalid_bool(2).text()},
      {"corpse_visual 10", decode_error<CorpseSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(0).u8(0).u32(10)),
       variant_error(10, 10)},
      {"emitter_type 5", decode_error<ParticleEmitterSnapshot>(emitter_head(5)), variant_error(5, 5)},
      {"particle kind 12",
       decode_error<ParticleEmitterSnapshot>(Bytes(emitter_head(2)).u8(1).raw(config_head()).u64(1).u32(12)),
       variant_error(12, 12)},
      {"direction_frame 2",
       decode_error<ParticleEmitterSnapshot>(Bytes(emitter_head(2))
                                                 .u8(1)
                                                 .raw(config_head())
                                                 .u64(0)
                                                 .raw(std::string(6, '\x01'))
                                                 .f32(1)
                                                 .f32(0)
                                                 .f32(1)
                                                 .f32(0)
                                                 .u32(2)),
       variant_error(2, 2)},
      {"emitter layer 4",
       decode_error<ParticleEmitterSnapshot>(Bytes(emitter_head(0)).u8(0).f32(0).u64(1).u8(1).u32(4)),
       variant_error(4, 4)},
      {"emitter active 2",
       decode_error<ParticleEmitterSnapshot>(Bytes(emitter_head(0)).u8(0).f32(0).u64(1).u8(2)),
       WireError::invalid_bool(2).text()},
      {"enemy cut short", decode_error<EnemySnapshot>(Bytes().u64(1).u32(0)),
       WireError::end_of_input().text()},
  };
  // Both texts were computed while the table was built. EXPECT_EQ does not stop the loop, so one
  // run lists every failing case by name.
  for (const auto& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
}

TEST(EntitySnapshotTest, PlainBytesAndEmptySpriteListsAreTakenAsSent) {
  // Numbers are carried without a range check: the highest byte value and a negative health must
  // come back unchanged. Adding validation to the decoder would break this.
  EnemySnapshot enemy = samples::enemy(1);
  enemy.armor_class_rating = 255;
  enemy.health = -5.0f;
  EXPECT_EQ(samples::decode<EnemySnapshot>(samples::encode(enemy)).value(), enemy);

  ParticleEmitterSnapshot emitter = samples::emitter(2);
  ParticleSpawnConfig config = samples::spawn_config();
  // An empty list is still written, as a count of 0, and must not turn the surrounding config into
  // an absent one.
  config.visuals.kinds.clear();
  emitter.config = Shared<ParticleSpawnConfig>(config);
  const auto decoded = samples::decode<ParticleEmitterSnapshot>(samples::encode(emitter)).value();
  // ASSERT rather than EXPECT, because the next line dereferences the optional.
  ASSERT_TRUE(decoded.config.has_value());
  EXPECT_TRUE((*decoded.config)->visuals.kinds.empty());
  EXPECT_EQ(decoded, emitter);
}

// The bytes of a snapshot whose lists are all empty and whose optional
// records are absent.
Bytes empty_world_bytes(const std::vector<std::uint8_t>& local_player, std::uint32_t highlight_style) {
  // Fields are numbered from 0 in wire order: 0 to 4 are the header, 5 is the local player, 6 to
  // 19 and 22 to 28 are lists, 20 and 21 are optional records, and 29 is the highlight style. Each
  // empty list is just its u64 count. A new field in the snapshot means changing these ranges here
  // and in ListsSitInTheirWireOrder.
  Bytes bytes;
  bytes.u64(7).u32(1200).u32(88).f32(20.5f).u8(1).raw(local_player);
  for (int list = 6; list <= 19; ++list) bytes.u64(0);
  bytes.u8(0).u8(0);  // interaction_focus, debug_data
  for (int list = 22; list <= 28; ++list) bytes.u64(0);
  return bytes.u32(highlight_style);
}

// A rich local player whose equipment table has one entry, so that its bytes
// do not depend on the table's iteration order.
PlayerSnapshot one_slot_player() {
  // With several entries, two equal tables could be written in different orders, and the byte
  // comparison with a re-encoded snapshot would then depend on the hash table.
  PlayerSnapshot player = samples::player(1);
  player.equipment = SharedEquipment(EquipmentTable{{EquipmentSlot::armor(), ArmorSlotData{}}});
  return player;
}

TEST(WorldSnapshotTest, EmptySnapshotIsHeaderPlayerCountsTagsAndStyle) {
  const auto local_player = samples::encode(one_slot_player());
  const auto body = empty_world_bytes(local_player, 2).data();
  // 195 is everything but the player: 21 bytes of header, 21 list counts of 8 bytes (168), 2 tags
  // and the 4-byte style.
  EXPECT_EQ(body.size(), 195 + local_player.size());

  wire::Reader reader(body);
  const WorldSnapshot snapshot = decode_world_snapshot(reader).value();
  // Decoding succeeds without looking at what follows the style, so leftover bytes have to be
  // checked separately.
  EXPECT_EQ(reader.remaining(), 0u);
  EXPECT_EQ(snapshot.instance_id, 7u);
  EXPECT_EQ(snapshot.tick, 1200u);
  EXPECT_EQ(snapshot.acked_input_sequence, 88u);
  EXPECT_EQ(snapshot.world_time, 20.5f);
  EXPECT_TRUE(snapshot.in_match);
  EXPECT_EQ(snapshot.local_player, one_slot_player());
  EXPECT_TRUE(snapshot.enemies.empty());
  EXPECT_FALSE(snapshot.tail.interaction_focus.has_value());
  EXPECT_EQ(snapshot.tail.highlight_style, HighlightStyle::MarkerB);
  // Encoding the decoded value must give the same bytes, which holds the encoder to the
  // handwritten layout as well.
  EXPECT_EQ(encode_world_snapshot(snapshot), body);

  // There are three styles, 0 to 2. The style is the last field, so reaching this error also means
  // that all the fields before it were accepted.
  EXPECT_EQ(decode_error<WorldSnapshot>(empty_world_bytes(local_player, 3)), variant_error(3, 3));
}

TEST(WorldSnapshotTest, ListsSitInTheirWireOrder) {
  // One record in each list that the order question concerns: particle
  // emitters between placed mines and damage numbers, corpses between damage
  // numbers and the interaction focus.
  WorldSnapshot snapshot;
  // Each of the four lists gets exactly one record, so its count is 1 and a list written in the
  // wrong place changes the bytes. The emitters and corpses are direct members while the other two
  // lists sit in tail, so the wire order does not follow the grouping in the struct.
  snapshot.tail.placed_mines = {PlacedMineSnapshot{1, {1.0f, 1.0f}, true, 0.5f}};
  snapshot.particle_emitters = SharedList<ParticleEmitterSnapshot>({samples::emitter(2)});
  snapshot.tail.damage_numbers = {DamageNumberSnapshot{
      {0.0f, 0.0f}, 3, std::nullopt, DamageStyle::Plus, DamageTone::Grey, 4, std::nullopt}};
  snapshot.corpses = SharedList<CorpseSnapshot>({samples::corpse(5)});
  const auto player = samples::encode(snapshot.local_player);
  Bytes expected;
  // The header of a default snapshot is all zeros, with in_match false.
  expected.u64(0).u32(0).u32(0).f32(0).u8(0).raw(player);
  // Lists 6 to 15 are the ten before placed mines, which is number 16.
  for (int list = 6; list <= 15; ++list) expected.u64(0);
  expected.u64(1).raw(samples::encode(snapshot.tail.placed_mines[0]));
  expected.u64(1).raw(samples::encode(samples::emitter(2)));
  expected.u64(1).raw(samples::encode(snapshot.tail.damage_numbers[0]));
  expected.u64(1).raw(samples::encode(samples::corpse(5)));
  expected.u8(0).u8(0);
  for (int list = 22; list <= 28; ++list) expected.u64(0);
  expected.u32(0);
  EXPECT_EQ(encode_world_snapshot(snapshot), expected.data());
  EXPECT_EQ(samples::decode<WorldSnapshot>(expected).value(), snapshot);
}

TEST(WorldSnapshotTest, InteractionFocusAndDebugDataLayout) {
  // The leading 1 is the presence tag of the optional. The kind comes last, so one builder serves
  // both the valid and the out-of-range case.
  const auto focus = [](std::uint32_t kind) {
    return Bytes().u8(1).u64(11).u64(12).f32(3).f32(4).str("Open").f32(1).u8(1).u32(kind);
  };
  const auto body = focus(4).data();
  // In wire order: tag, two ids, position, length of the label, its 4 characters, one float, one
  // flag and the kind, 46 bytes in all.
  EXPECT_EQ(body.size(), 1 + 8 + 8 + 8 + 8 + 4 + 4 + 1 + 4);
  const auto decoded = samples::decode<std::optional<InteractionFocusSnapshot>>(body).value();
  EXPECT_EQ(decoded,
            (InteractionFocusSnapshot{11, 12, {3.0f, 4.0f}, "Open", 1.0f, true, InteractionKind::Recycler}));
  // 17 interaction kinds exist, so 16 is the last valid index.
  EXPECT_EQ(decode_error<std::optional<InteractionFocusSnapshot>>(focus(17)), variant_error(17, 17));

  // With `focus` absent, `points` follows its tag byte directly.
  const auto debug = Bytes().u8(1).u64(0).u64(0).u8(0).u64(1).f32(6).f32(7).u64(0).u8(1).data();
  // After the absent focus come a count of 1, the point (6, 7), another zero u64 and the flag. If
  // the decoder expected bytes for the absent focus, the point would be read from the wrong
  // offset.
  const auto data = samples::decode<std::optional<DebugData>>(debug).value();
  ASSERT_TRUE(data.has_value());
  EXPECT_FALSE(data->focus.has_value());
  EXPECT_EQ(data->points, (std::vector<Vec2>{{6.0f, 7.0f}}));
  EXPECT_TRUE(data->show_rings);
}

TEST(WorldSnapshotTest, SideRecordBoundsAndTags) {
  struct Case {
    const char* name;
    std::string error;
    std::string expected;
  };
  // As in the entity cases, fields before the bad value are valid. The damage tone case gives the
  // last valid style, 4, to get past the style check. The label case sends one byte, 0xff, which
  // cannot occur in UTF-8. In the event case each empty string is eight zero bytes of length.
  const Case cases[] = {
      {"area effect kind 2", decode_error<AreaEffectSnapshot>(Bytes().u64(1).f32(0).f32(0).f32(1).u32(2)),
       variant_error(2, 2)},
      {"alert glyph 3", decode_error<AlertMarkerSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(3).f32(1)),
       variant_error(3, 3)},
      {"splat mode 3", decode_error<LightSplatSnapshot>(Bytes().u64(1).f32(0).f32(0).u32(3)),
       variant_error(3, 3)},
      {"telegraph kind 8", decode_error<AbilityTelegraphSnapshot>(Bytes().u64(1).u32(8)),
       variant_error(8, 8)},
      {"damage style 5", decode_error<DamageNumberSnapshot>(Bytes().f32(0).f32(0).i32(1).u8(0).u32(5)),
       variant_error(5, 5)},
      {"damage tone 3", decode_error<DamageNumberSnapshot>(Bytes().f32(0).f32(0).i32(1).u8(0).u32(4).u32(3)),
       variant_error(3, 3)},
      {"vfx kind 35", decode_error<VfxEvent>(Bytes().u32(35)), variant_error(35, 35)},
      {"mine armed 2", decode_error<PlacedMineSnapshot>(Bytes().u64(1).f32(0).f32(0).u8(2)),
       WireError::invalid_bool(2).text()},
      {"telegraph label not UTF-8",
       decode_error<AbilityTelegraphSnapshot>(
           Bytes().u64(1).u32(6).f32(0).f32(0).u8(0).f32(0).u8(0).u8(1).u64(1).u8(0xff)),
       WireError::invalid_utf8({0, 1}).text()},
      {"event tag 2",
       decode_error<EventSnapshot>(
           Bytes().u32(1).u8(0).str("").str("").u8(0).u8(0).u32(0).u8(0).f32(0).f32(0).u8(2)),
       WireError::invalid_tag(2).text()},
  };
  for (const auto& c : cases) EXPECT_EQ(c.error, c.expected) << c.name;
}

TEST(WorldSnapshotTest, RepeatedEmitterConfigsDecodeToOneSharedValue) {
  // One changed field is enough to make the config unequal to the sample one and so to need its
  // own value.
  ParticleSpawnConfig other = samples::spawn_config();
  other.count += 1;
  std::vector<ParticleEmitterSnapshot> emitters;
  // The five configs then run: sample, sample, other, sample, absent. That covers a repeat, a
  // change, a return to an earlier value and no value at all.
  for (std::uint64_t id : {1, 2, 3, 4, 5}) emitters.push_back(samples::emitter(id));
  emitters[2].config = Shared<ParticleSpawnConfig>(other);
  emitters[4].config.reset();
  WorldSnapshot sent;
  sent.particle_emitters = SharedList<ParticleEmitterSnapshot>(emitters);

  const auto decoded = samples::decode<WorldSnapshot>(wire::encode(sent));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  // Sharing must not show in comparisons: the snapshot equals the sent one whichever records ended
  // up with common storage.
  EXPECT_EQ(decoded.value(), sent);
  const auto& got = decoded.value().particle_emitters.get();
  ASSERT_EQ(got.size(), 5u);
  // shares_with tells whether two handles hold the same object, which equality alone cannot show.
  EXPECT_TRUE(got[0].config->shares_with(*got[1].config));
  EXPECT_FALSE(got[1].config->shares_with(*got[2].config));
  EXPECT_EQ(**got[2].config, other);
  // Only the last value is remembered: the first config after the other one is decoded anew.
  EXPECT_FALSE(got[1].config->shares_with(*got[3].config));
  EXPECT_EQ(**got[3].config, samples::spawn_config());
  EXPECT_FALSE(got[4].config.has_value());
}

// Each type remembers its own last value: an inventory read between two
// players' equal equipment tables does not stop the second from being shared.
TEST(WorldSnapshotTest, RepeatedEquipmentIsSharedAcrossPlayersWithOtherInventories) {
  // All three players start with equal equipment and equal inventories. Only the middle inventory
  // is changed below, so the equipment repeats three times while the inventories run first, other,
  // first.
  std::vector<PlayerSnapshot> players = {samples::player(2), samples::player(3), samples::player(4)};
  std::vector<GridItem> other = samples::inventory();
  // Needs at least three items in the sample inventory.
  other[2].count += 1;
  players[1].inventory = SharedInventory(other);
  WorldSnapshot sent;
  sent.players = SharedList<PlayerSnapshot>(players);

  const auto decoded = samples::decode<WorldSnapshot>(wire::encode(sent));
  ASSERT_TRUE(decoded.ok()) << decoded.error().text();
  EXPECT_EQ(decoded.value(), sent);
  const auto& got = decoded.value().players.get();
  ASSERT_EQ(got.size(), 3u);
  // An inventory is decoded between each pair of equipment tables. With one memory for both types
  // these two checks would fail.
  EXPECT_TRUE(got[0].equipment->shares_with(*got[1].equipment));
  EXPECT_TRUE(got[1].equipment->shares_with(*got[2].equipment));
  EXPECT_FALSE(got[0].inventory->shares_with(*got[1].inventory));
  EXPECT_EQ(**got[1].inventory, other);
  // The first inventory came back after the other one: decoded anew, equal.
  EXPECT_FALSE(got[0].inventory->shares_with(*got[2].inventory));
  EXPECT_EQ(*got[0].inventory, *got[2].inventory);
}

TEST(WorldSnapshotTest, HugeListCountEndsAtTheEndOfInput) {
  const auto local_player = samples::encode(samples::player(1));
  // Claims 2^40 elements, over a trillion, for the first list and then ends. The decoder has to
  // find this out by running out of input; memory reserved by the claimed count would be exhausted
  // first.
  const auto body =
      Bytes().u64(1).u32(1).u32(1).f32(1).u8(0).raw(local_player).u64(std::uint64_t{1} << 40).data();
  EXPECT_EQ(decode_error<WorldSnapshot>(body), WireError::end_of_input().text());
}

TEST(WorldSnapshotTest, RichSnapshotRoundTripsAndPrintsFlat) {
  const WorldSnapshot snapshot = samples::world();
  const auto body = encode_world_snapshot(snapshot);
  wire::Reader reader(body);
  // Compares values only. The layout is pinned by the handwritten bodies above, while this covers
  // a snapshot with its lists filled.
  EXPECT_EQ(decode_world_snapshot(reader).value(), snapshot);
  EXPECT_EQ(reader.remaining(), 0u);

  const auto json = wire::to_json(snapshot);
  // The tail's fields stand flat in the record, in wire order.
  std::vector<std::string> keys;
  // Collects the keys in the order in which the JSON object gives them, so the indices below are
  // the wire field numbers.
  for (const auto& [key, value] : json.items()) keys.push_back(key);
  EXPECT_EQ(keys[16], "placed_mines");
  EXPECT_EQ(keys[17], "particle_emitters");
  EXPECT_EQ(keys[18], "damage_numbers");
  EXPECT_EQ(keys[19], "corpses");
  EXPECT_EQ(keys.back(), "highlight_style");
  // 5 header fields, the local player, 14 lists, 2 optional records, 7 lists and the style. A
  // nested tail would show up as a single key and a smaller total.
  EXPECT_EQ(keys.size(), 30u);
}

}  // namespace
}  // namespace ferrow::proto
