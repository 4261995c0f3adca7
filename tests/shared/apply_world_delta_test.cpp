/*
 * Tests how a delta and a baseline snapshot are combined into the next snapshot. A delta's entity
 * list is the full sequence of the next list: changed entries are merged onto the baseline record
 * with their id, full records are taken as they are, and what is removed or not mentioned is gone.
 * The local player is merged in the same way as a changed entry, while the tail is replaced
 * outright. Lists and inventories that did not change must stay shared with the baseline. Small
 * helpers build the entries, and the last test chains a keyframe and two deltas through encoded
 * bytes, each result serving as the next baseline.
 */
#include "ferrow/shared/proto/apply_world_delta.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/wire/codec.hpp"
#include "ferrow/shared/wire/json.hpp"

#include "snapshot_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/world_update.hpp"

namespace ferrow::proto {
namespace {

// Full appears only in the return type and cannot be deduced, so callers name it and leave Delta
// to the argument.
template <class Full, class Delta>
DeltaEntry<Full, Delta> changed(Delta delta) {
  return delta_entry::Delta<Delta>{EntryRecord<Delta>(std::move(delta))};
}

// Callers name both types here, as a full record does not tell which delta type its list uses.
template <class Full, class Delta>
DeltaEntry<Full, Delta> whole(Full record) {
  return delta_entry::Full<Full>{EntryRecord<Full>(std::move(record))};
}

// The entry holds nothing but an id, so neither type can be deduced.
template <class Full, class Delta>
DeltaEntry<Full, Delta> removed(std::uint64_t id) {
  return delta_entry::Removed{id};
}

// Sets no field besides the id. Merged, it keeps the baseline record's values, which is how a
// delta says that an entity is still there.
template <class Delta>
Delta unchanged(std::uint64_t id) {
  Delta delta;
  delta.entity_id = id;
  return delta;
}

// Keeps the order of the records, so comparing the result checks the sequence as well as the
// members.
template <class Records>
std::vector<std::uint64_t> ids(const Records& records) {
  std::vector<std::uint64_t> out;
  for (const auto& record : records) out.push_back(record.entity_id);
  return out;
}

WorldSnapshot base_with_players(std::vector<PlayerSnapshot> players) {
  WorldSnapshot base = samples::world();
  base.players = SharedList<PlayerSnapshot>(std::move(players));
  return base;
}

// Leaves the entity lists empty, and an empty list empties that kind in the result, so a test must
// name each entity it wants to keep. The local player's id is copied because the merge takes the
// id from the delta.
DeltaWorldSnapshot delta_on(const WorldSnapshot& base) {
  DeltaWorldSnapshot delta;
  delta.instance_id = base.instance_id;
  delta.tick = base.tick + 1;
  delta.local_player.entity_id = base.local_player.entity_id;
  return delta;
}

// From players 7 and 9, the sequence "9 changed, 12 in full, 7 removed" gives 9 and 12, in the
// order of the sequence and not of the baseline.
TEST(ApplyWorldDeltaTest, PlayersSequenceMergesAddsAndDrops) {
  const WorldSnapshot base = base_with_players({samples::player(7), samples::player(9)});
  DeltaWorldSnapshot delta = delta_on(base);
  PlayerDelta hurt = unchanged<PlayerDelta>(9);
  hurt.health = 5;
  // Just an id and a name are set, so any baseline value leaking into a full record would show in
  // the comparison below.
  PlayerSnapshot newcomer;
  newcomer.entity_id = 12;
  newcomer.display_name = "New";
  delta.players = {changed<PlayerSnapshot>(hurt), whole<PlayerSnapshot, PlayerDelta>(newcomer),
                   removed<PlayerSnapshot, PlayerDelta>(7)};

  const WorldSnapshot next = apply_world_delta(base, delta).value();
  ASSERT_EQ(ids(next.players), (std::vector<std::uint64_t>{9, 12}));
  PlayerSnapshot expected = samples::player(9);
  expected.health = 5;
  EXPECT_EQ(next.players[0], expected);
  EXPECT_EQ(next.players[1], newcomer);
  // Player 9 has moved from index 1 in the baseline to index 0 in the result.
  EXPECT_TRUE(next.players[0].inventory->shares_with(*base.players[1].inventory))
      << "an unchanged inventory is shared, not copied";
}

TEST(ApplyWorldDeltaTest, EntityListsFollowTheirSequences) {
  // Two records with id 3 that differ in render_scale, so the result shows which of them a delta
  // was merged onto.
  EnemySnapshot early = samples::enemy(3);
  early.render_scale = 0.5f;
  const EnemySnapshot late = samples::enemy(3);
  struct Case {
    const char* name;
    std::vector<EnemySnapshot> base;
    EnemyDeltaList sequence;
    std::vector<EnemySnapshot> expected;
  };
  EnemyDelta move3 = unchanged<EnemyDelta>(3);
  move3.position = Vec2{9.0f, 9.0f};
  EnemySnapshot moved_late = late;
  moved_late.position = {9.0f, 9.0f};
  // Baselines around the size where the id index leaves its inline table.
  const auto enemies_up_to = [](std::uint64_t last) {
    // Ids run from 1 up to and including last, so last is also the number of records.
    std::vector<EnemySnapshot> records;
    for (std::uint64_t id = 1; id <= last; ++id) records.push_back(samples::enemy(id));
    return records;
  };
  // The delta for a move; the lambda after it builds the record that merging this delta onto the
  // sample enemy must give.
  const auto move_of = [](std::uint64_t id) {
    EnemyDelta delta = unchanged<EnemyDelta>(id);
    delta.position = Vec2{9.0f, 9.0f};
    return delta;
  };
  const auto moved = [](std::uint64_t id) {
    EnemySnapshot record = samples::enemy(id);
    record.position = {9.0f, 9.0f};
    return record;
  };
  // The two size cases each name the last id, an earlier one and the id just past the end. With 64
  // enemies, 64 is moved, 1 is kept and 65 is unknown and drops out, leaving two records. If the
  // last id were missed when the index is filled, the moved record would be absent.
  const Case cases[] = {
      {"an empty sequence empties the list", {samples::enemy(1), samples::enemy(2)}, {}, {}},
      {"a delta for an unknown id is dropped",
       {samples::enemy(1)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(5))},
       {}},
      {"a full record for an unknown id is kept",
       {samples::enemy(1)},
       {whole<EnemySnapshot, EnemyDelta>(samples::enemy(5))},
       {samples::enemy(5)}},
      {"a delta against an empty list is dropped",
       {},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(1))},
       {}},
      {"a repeated baseline id merges its later record",
       {early, late},
       {changed<EnemySnapshot>(move3)},
       {moved_late}},
      {"two full records with one id stay two",
       {},
       {whole<EnemySnapshot, EnemyDelta>(samples::enemy(4)),
        whole<EnemySnapshot, EnemyDelta>(samples::enemy(4))},
       {samples::enemy(4), samples::enemy(4)}},
      {"the sequence order wins",
       {samples::enemy(1), samples::enemy(2)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(2)), changed<EnemySnapshot>(unchanged<EnemyDelta>(1))},
       {samples::enemy(2), samples::enemy(1)}},
      {"an unmentioned entity is gone",
       {samples::enemy(1), samples::enemy(2)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(2))},
       {samples::enemy(2)}},
      {"a removal yields nothing", {samples::enemy(1)}, {removed<EnemySnapshot, EnemyDelta>(1)}, {}},
      {"every id of a 64-entity baseline is found",
       enemies_up_to(64),
       {changed<EnemySnapshot>(move_of(64)), changed<EnemySnapshot>(unchanged<EnemyDelta>(1)),
        changed<EnemySnapshot>(unchanged<EnemyDelta>(65))},
       {moved(64), samples::enemy(1)}},
      {"every id of a 65-entity baseline is found",
       enemies_up_to(65),
       {changed<EnemySnapshot>(move_of(65)), changed<EnemySnapshot>(unchanged<EnemyDelta>(33)),
        changed<EnemySnapshot>(unchanged<EnemyDelta>(66))},
       {moved(65), samples::enemy(33)}},
  };
  for (const auto& c : cases) {
    // A new baseline for each case, so nothing carries over from the case before.
    WorldSnapshot base = samples::world();
    base.enemies = SharedList<EnemySnapshot>(c.base);
    DeltaWorldSnapshot delta = delta_on(base);
    delta.enemies = c.sequence;
    const WorldSnapshot next = apply_world_delta(base, delta).value();
    EXPECT_EQ(*next.enemies, c.expected) << c.name;
  }
}

// Each Delta entry copies the whole baseline record it merges: a list whose
// entries merge one record twice is refused, so what a delta makes never
// exceeds the baseline's records and the delta's own full records.
TEST(ApplyWorldDeltaTest, AnEntityMergedTwiceIsRefused) {
  // Equal to the second record in its case; what matters there is that the baseline holds id 3
  // twice. A delta merges just the later one, so two deltas still copy one record twice and are
  // refused.
  const EnemySnapshot early = samples::enemy(3);
  struct Case {
    const char* name;
    std::vector<EnemySnapshot> base;
    EnemyDeltaList sequence;
    std::optional<std::string> refusal;  // none: applied
  };
  // What counts is merges and not mentions of an id. Two deltas for unknown id 5 copy nothing, and
  // a delta beside a full record copies the baseline record once, so both of those sequences are
  // applied.
  const Case cases[] = {
      {"two deltas for one entity",
       {samples::enemy(1), samples::enemy(3)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(3)), changed<EnemySnapshot>(unchanged<EnemyDelta>(1)),
        changed<EnemySnapshot>(unchanged<EnemyDelta>(3))},
       "enemies list names entity 3 twice"},
      {"two deltas for an id the baseline holds twice",
       {early, samples::enemy(3)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(3)), changed<EnemySnapshot>(unchanged<EnemyDelta>(3))},
       "enemies list names entity 3 twice"},
      {"two deltas for an id the baseline lacks merge nothing",
       {samples::enemy(1)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(5)), changed<EnemySnapshot>(unchanged<EnemyDelta>(5))},
       std::nullopt},
      {"a delta and a full record of one id",
       {samples::enemy(3)},
       {changed<EnemySnapshot>(unchanged<EnemyDelta>(3)), whole<EnemySnapshot, EnemyDelta>(samples::enemy(3))},
       std::nullopt},
  };
  for (const auto& c : cases) {
    WorldSnapshot base = samples::world();
    base.enemies = SharedList<EnemySnapshot>(c.base);
    DeltaWorldSnapshot delta = delta_on(base);
    delta.enemies = c.sequence;
    const Result<WorldSnapshot> next = apply_world_delta(base, delta);
    if (c.refusal) {
      // Stops here if the delta was applied, since there would be no error to read on the next
      // line.
      ASSERT_FALSE(next.ok()) << c.name;
      EXPECT_EQ(next.error().message(), *c.refusal) << c.name;
    } else {
      EXPECT_TRUE(next.ok()) << c.name;
    }
  }

  // The players list is checked as every other.
  const WorldSnapshot base = base_with_players({samples::player(7)});
  DeltaWorldSnapshot delta = delta_on(base);
  delta.players = {changed<PlayerSnapshot>(unchanged<PlayerDelta>(7)),
                   changed<PlayerSnapshot>(unchanged<PlayerDelta>(7))};
  const Result<WorldSnapshot> next = apply_world_delta(base, delta);
  ASSERT_FALSE(next.ok());
  // The message starts with the name of the list, so it tells which kind of entity was refused.
  EXPECT_EQ(next.error().message(), "players list names entity 7 twice");
}

TEST(ApplyWorldDeltaTest, HeaderAndLocalPlayer) {
  const WorldSnapshot base = samples::world();
  // Built by hand and not with delta_on, so that each header value is chosen here and the
  // expectations below can tell it from a default.
  DeltaWorldSnapshot delta;
  delta.instance_id = 8;
  delta.tick = 1300;
  delta.acked_input_sequence = 90;
  delta.world_time = 21.0f;
  delta.base_tick = 0xdeadbeef;
  // The sample world's local player has id 1. The merge takes id 40 without comparing the two,
  // unlike entries in the entity lists, which are looked up by id.
  delta.local_player.entity_id = 40;
  delta.local_player.stamina = 10.0f;

  const WorldSnapshot kept = apply_world_delta(base, delta).value();
  EXPECT_EQ(kept.instance_id, 8u);
  EXPECT_EQ(kept.tick, 1300u);
  EXPECT_EQ(kept.acked_input_sequence, 90u);
  EXPECT_EQ(kept.world_time, 21.0f);
  EXPECT_TRUE(kept.in_match) << "absent in_match keeps the baseline's";
  PlayerSnapshot expected = base.local_player;
  expected.entity_id = 40;
  expected.stamina = 10.0f;
  EXPECT_EQ(kept.local_player, expected) << "no id check; absent fields keep the baseline's";

  // A present false must override the baseline's true, which is different from leaving in_match
  // absent as above. The baseline is const, so the second call starts from the same state.
  delta.in_match = false;
  EXPECT_FALSE(apply_world_delta(base, delta).value().in_match);
}

TEST(ApplyWorldDeltaTest, TailIsTheDeltas) {
  const WorldSnapshot base = samples::world();
  DeltaWorldSnapshot delta = delta_on(base);
  // Sets one kind of event and leaves the rest empty. The checks below then show that the tail is
  // replaced as a whole, with no events kept from the baseline's.
  delta.tail.tracers = {TracerEvent{{1.0f, 1.0f}, {1.0f, 1.0f}, 0.0f, std::nullopt, 0.0f}};
  const WorldSnapshot next = apply_world_delta(base, delta).value();
  EXPECT_EQ(next.tail, delta.tail);
  EXPECT_TRUE(next.tail.damage_numbers.empty());
  EXPECT_FALSE(next.tail.interaction_focus.has_value());
}

// The names of a record's fields, in list order.
struct FieldNames {
  std::vector<std::string> names;
  // Two overloads, because a record's fields function passes some fields with a presence bit and
  // some without. Both record the name, so full records and deltas can be listed alike.
  template <class F>
  void operator()(std::string_view name, const F&) {
    names.emplace_back(name);
  }
  template <class F>
  void operator()(std::string_view name, const F&, wire::Bit) {
    names.emplace_back(name);
  }
};

template <class Record>
std::vector<std::string> field_names() {
  FieldNames collector;
  // fields needs an instance to walk; the values in it are not looked at.
  const Record record{};
  Record::fields(record, collector);
  return collector.names;
}

// Marks every row of a delta present, holding the value a default-made
// record has in that field.
struct PresentEverywhere {
  // Fields passed without a presence bit, such as the id, are left as the caller set them.
  template <class F>
  void operator()(std::string_view, F&) {}
  template <class F>
  void operator()(std::string_view, wire::Masked<F>& field, wire::Bit) {
    // Makes the row present with a default-made value. Where that value is itself an optional, the
    // row is present but empty, which tells the merge to clear the field. The comparison with a
    // blank record relies on the full record's fields having these same defaults.
    field.emplace();
  }
};

// Merging a delta that carries every row, each with the value of a
// default-made record: the result is that record, except the fields the
// delta has no row for, which keep the rich baseline's values.
template <class Full, class Delta>
void expect_every_row_replaces(const Full& rich, std::vector<std::string> kept,
                               Full (*merge)(const Full&, const Delta&)) {
  Full blank;
  // The blank record gets the delta's id, as a merge takes its id from the delta and not from the
  // baseline.
  blank.entity_id = 99;
  Delta delta;
  delta.entity_id = 99;
  PresentEverywhere present;
  Delta::fields(delta, present);

  // Comparing as JSON allows fields to be swapped by name whatever their types: the expected
  // result starts as the blank record and gets the baseline's values for the fields in kept.
  wire::Json expected = wire::to_json(blank);
  const wire::Json rich_json = wire::to_json(rich);
  for (const auto& name : kept) expected[name] = rich_json.at(name);
  EXPECT_EQ(wire::to_json(merge(rich, delta)), expected) << Full::kName;

  // The opposite case: with no row present, the baseline's values must come through untouched.
  Delta empty;
  empty.entity_id = 99;
  Full same = rich;
  same.entity_id = 99;
  EXPECT_EQ(merge(rich, empty), same) << Full::kName << ": an empty delta keeps everything but the id";

  // The delta's fields and the kept names must add up to the full record's fields. A field added
  // to the full record therefore needs either a row in the delta or a name in kept, or this count
  // no longer matches. It compares numbers and not names; the JSON comparison above covers the
  // names.
  std::vector<std::string> carried = field_names<Delta>();
  carried.insert(carried.end(), kept.begin(), kept.end());
  EXPECT_EQ(carried.size(), field_names<Full>().size()) << Full::kName << ": every field is carried or kept";
}

TEST(ApplyWorldDeltaTest, EveryRowReplacesAndFieldsWithoutRowsKeep) {
  // The listed names are fields that PlayerDelta has no row for: a changed entry cannot alter
  // them, so a new value needs a full record. Passing the merge function fixes both template
  // types.
  expect_every_row_replaces(
      samples::player(1),
      {"weapon_option_index", "spread_profile", "shield_regen_blocked", "threshold_bonus", "load_sensitivity",
       "aux_pair", "slot_ref", "stowed_weapon", "reticle_timer"},
      &merge_player_delta);
  expect_every_row_replaces(samples::enemy(1), {"faction", "subtype"}, &merge_enemy_delta);
  // An empty list claims that the delta carries each field of the full record, so here a changed
  // entry can replace the whole record.
  expect_every_row_replaces(samples::turret(1), {}, &merge_turret_delta);
  expect_every_row_replaces(samples::projectile(1), {}, &merge_projectile_delta);
  expect_every_row_replaces(samples::throwable(1), {}, &merge_throwable_delta);
  expect_every_row_replaces(samples::corpse(1), {}, &merge_corpse_delta);
  expect_every_row_replaces(samples::emitter(1), {}, &merge_emitter_delta);
}

TEST(ApplyWorldDeltaTest, PresentEmptyOptionalsClear) {
  PlayerDelta player = unchanged<PlayerDelta>(1);
  // There are two levels: the outer one says that the row is present, the inner one is the new
  // value. Assigning an empty inner optional therefore means "clear this", while leaving the row
  // untouched means "keep the baseline's".
  player.weapon_ammo_clip = std::optional<std::uint32_t>();
  player.inventory = std::optional<SharedInventory>();
  const PlayerSnapshot merged = merge_player_delta(samples::player(1), player);
  EXPECT_FALSE(merged.weapon_ammo_clip.has_value());
  EXPECT_FALSE(merged.inventory.has_value());
  EXPECT_TRUE(merged.downed.has_value()) << "an absent row keeps the baseline";

  ParticleEmitterDelta emitter = unchanged<ParticleEmitterDelta>(1);
  emitter.config = std::optional<Shared<ParticleSpawnConfig>>();
  emitter.attached_to = std::optional<std::uint64_t>();
  const ParticleEmitterSnapshot merged_emitter = merge_emitter_delta(samples::emitter(1), emitter);
  EXPECT_FALSE(merged_emitter.config.has_value());
  EXPECT_FALSE(merged_emitter.attached_to.has_value());
  // Clearing two rows must not disturb a field whose row is absent.
  EXPECT_EQ(merged_emitter.lifetime_remaining, samples::emitter(1).lifetime_remaining);

  // The same emitter merged without a config row, to tell an absent row from the present but empty
  // one above.
  const ParticleEmitterSnapshot kept =
      merge_emitter_delta(samples::emitter(1), unchanged<ParticleEmitterDelta>(1));
  EXPECT_EQ(kept.config, samples::emitter(1).config) << "an absent config keeps the baseline's";
}

TEST(ApplyWorldDeltaTest, UnchangedListsAreSharedNotCopied) {
  const WorldSnapshot base = samples::world();
  DeltaWorldSnapshot delta = delta_on(base);
  for (const auto& enemy : base.enemies)
    delta.enemies.push_back(changed<EnemySnapshot>(unchanged<EnemyDelta>(enemy.entity_id)));
  // One player out of the list moves, which is enough to need a new player list.
  PlayerDelta moved = unchanged<PlayerDelta>(base.players[1].entity_id);
  moved.position = Vec2{1.0f, 1.0f};
  for (std::size_t i = 0; i < base.players.size(); ++i) {
    delta.players.push_back(changed<PlayerSnapshot>(i == 1 ? moved : unchanged<PlayerDelta>(base.players[i].entity_id)));
  }

  const WorldSnapshot next = apply_world_delta(base, delta).value();
  // The delta names the baseline's enemies in the same order and changes none, so the result can
  // hold the baseline's list itself.
  EXPECT_TRUE(next.enemies.shares_with(base.enemies));
  EXPECT_FALSE(next.players.shares_with(base.players));
  // Even the record that moved is copied without copying its inventory and equipment, because the
  // delta has no row for them.
  EXPECT_TRUE(next.players[1].inventory->shares_with(*base.players[1].inventory));
  EXPECT_TRUE(next.players[1].equipment->shares_with(*base.players[1].equipment));
  EXPECT_TRUE(next.local_player.inventory->shares_with(*base.local_player.inventory));
  EXPECT_TRUE(next.turrets.empty()) << "an unmentioned kind is emptied";

  // The same ids in another order, or an entity listed twice, is a new list.
  DeltaWorldSnapshot reordered = delta_on(base);
  // The baseline holds enemy 100 before 101. Both entries are unchanged, so the order alone must
  // stop the list from being shared.
  reordered.enemies = {changed<EnemySnapshot>(unchanged<EnemyDelta>(101)),
                       changed<EnemySnapshot>(unchanged<EnemyDelta>(100))};
  EXPECT_FALSE(apply_world_delta(base, reordered).value().enemies.shares_with(base.enemies));
}

TEST(ApplyWorldDeltaTest, ResultOutlivesBothInputs) {
  // Both inputs are on the heap so that they can be destroyed while the result is still in use.
  auto base = std::make_unique<WorldSnapshot>(samples::world());
  auto delta = std::make_unique<DeltaWorldSnapshot>(delta_on(*base));
  // A full record and a tail make the result hold data that came from the delta, while its local
  // player comes from the baseline. The checks after the resets then read from both sources.
  delta->players.push_back(whole<PlayerSnapshot, PlayerDelta>(samples::player(20)));
  delta->tail = samples::tail();
  const WorldSnapshot next = apply_world_delta(*base, *delta).value();
  base.reset();
  delta.reset();
  EXPECT_EQ(next.players[0], samples::player(20));
  EXPECT_EQ(next.local_player, samples::player(1));
  EXPECT_EQ(next.tail, samples::tail());
}

// Made in a snapshot that held another world, the next snapshot keeps
// nothing of what was there: an empty delta list or tail leaves no stale
// entity or event behind.
TEST(ApplyWorldDeltaTest, MadeInPlaceOverAnotherWorldKeepsNothingOfIt) {
  const WorldSnapshot base = samples::world();
  DeltaWorldSnapshot delta = delta_on(base);
  // The one entity this delta names; the other lists and the tail stay empty, which is where old
  // content could survive.
  delta.players.push_back(changed<PlayerSnapshot>(unchanged<PlayerDelta>(2)));

  // The target is given values that differ from what the delta leads to: another instance, the
  // opposite in_match, another local player, a player 7 and a filled tail. Anything the in-place
  // version fails to overwrite shows up in the comparison with a freshly made snapshot.
  WorldSnapshot next = samples::world();
  next.instance_id = base.instance_id + 1;
  next.in_match = !base.in_match;
  next.local_player = samples::player(9);
  next.players = SharedList<PlayerSnapshot>({samples::player(7)});
  next.tail = samples::tail();
  ASSERT_TRUE(apply_world_delta_into(next, base, delta).ok());
  EXPECT_EQ(next, apply_world_delta(base, delta).value());
  EXPECT_EQ(ids(next.players), (std::vector<std::uint64_t>{2}));
  EXPECT_TRUE(next.enemies.empty());
  EXPECT_EQ(next.tail, WorldTail{});
}

TEST(ApplyWorldDeltaTest, KeyframeThenDeltasOverTheWire) {
  // Each update goes through bytes, as it arrives.
  const auto arrive = [](const WorldUpdate& update) {
    // The span views a temporary vector that lives until the end of this statement, so the decoded
    // update has to be returned by value and must not refer to those bytes.
    return decode_world_update(std::span<const std::uint8_t>(encode_world_update(update))).value();
  };
  const WorldUpdate keyframe = arrive(world_update::Keyframe{samples::world()});
  // Copied out of the const keyframe, because current is replaced by the result of each delta.
  WorldSnapshot current = std::get<world_update::Keyframe>(keyframe).value;

  // Tick 1: enemy 100 moves, enemy 101 leaves, enemy 102 arrives, a corpse appears.
  DeltaWorldSnapshot first = delta_on(current);
  EnemyDelta step = unchanged<EnemyDelta>(100);
  step.position = Vec2{4.0f, 4.0f};
  // Present but empty: it has to reach the other side as "clear the shield" and not be lost as an
  // absent row.
  step.shield_current = std::optional<float>();
  first.enemies = {changed<EnemySnapshot>(step), removed<EnemySnapshot, EnemyDelta>(101),
                   whole<EnemySnapshot, EnemyDelta>(samples::enemy(102))};
  // Neither player changes, but both must be named, or they would be gone from the result.
  first.players = {changed<PlayerSnapshot>(unchanged<PlayerDelta>(2)),
                   changed<PlayerSnapshot>(unchanged<PlayerDelta>(3))};
  first.corpses = {changed<CorpseSnapshot>(unchanged<CorpseDelta>(600)),
                   whole<CorpseSnapshot, CorpseDelta>(samples::corpse(601))};
  current =
      apply_world_delta(current, std::get<world_update::Delta>(arrive(world_update::Delta{first})).value).value();
  EXPECT_EQ(ids(current.enemies), (std::vector<std::uint64_t>{100, 102}));
  EXPECT_EQ(current.enemies[0].position, (Vec2{4.0f, 4.0f}));
  EXPECT_FALSE(current.enemies[0].shield_current.has_value());
  // EnemyDelta has no row for the faction, so this value can only have come from the baseline
  // record.
  EXPECT_EQ(current.enemies[0].faction, samples::enemy(100).faction);
  EXPECT_EQ(ids(current.corpses), (std::vector<std::uint64_t>{600, 601}));
  EXPECT_EQ(ids(current.players), (std::vector<std::uint64_t>{2, 3}));
  EXPECT_TRUE(current.projectiles.empty());

  // Tick 2: player 3 leaves and the local player loses their inventory.
  DeltaWorldSnapshot second = delta_on(current);
  // Merges onto the result of tick 1, not onto the keyframe, so errors made in the first step
  // would carry over into this one.
  second.players = {changed<PlayerSnapshot>(unchanged<PlayerDelta>(2)),
                    removed<PlayerSnapshot, PlayerDelta>(3)};
  second.local_player.inventory = std::optional<SharedInventory>();
  // Enemy 102 arrived as a full record a tick ago and can now be named by a delta. The order is
  // swapped on purpose: the result must read 102, 100.
  second.enemies = {changed<EnemySnapshot>(unchanged<EnemyDelta>(102)),
                    changed<EnemySnapshot>(unchanged<EnemyDelta>(100))};
  second.in_match = false;
  current =
      apply_world_delta(current, std::get<world_update::Delta>(arrive(world_update::Delta{second})).value).value();
  EXPECT_EQ(ids(current.players), (std::vector<std::uint64_t>{2}));
  EXPECT_EQ(ids(current.enemies), (std::vector<std::uint64_t>{102, 100}));
  EXPECT_FALSE(current.local_player.inventory.has_value());
  EXPECT_FALSE(current.in_match);
  // The second delta lists no corpses, so both are gone without a removal entry.
  EXPECT_TRUE(current.corpses.empty());
  // delta_on adds one to the tick of the snapshot it is given, and it was used twice in a row.
  EXPECT_EQ(current.tick, samples::world().tick + 2);
}

}  // namespace
}  // namespace ferrow::proto
