// Decoded values live in storage made for many of them: the records of delta
// entries in chunks their list owns and lends them from, the shared values
// that outlive a message in slabs. Whatever is kept of a decoded message is a
// copy or a shared value and stays valid and unchanged however the rest of
// it goes, and the storage is freed with its owner or its last value (the
// sanitizer build checks both).
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/proto/world_update.hpp"
#include "ferrow/shared/wire/reader.hpp"
#include "ferrow/shared/wire/shared_slab.hpp"

#include "snapshot_samples.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

namespace ferrow::proto {
namespace {

EnemyDelta moved_enemy(std::uint64_t id) {
  EnemyDelta delta;
  delta.entity_id = id;
  delta.position = Vec2{static_cast<float>(id), 2.0f};
  delta.health = static_cast<float>(id % 100);
  delta.mask = (1u << 3) | (1u << 6);  // as decoded: the bits of the fields present
  return delta;
}

WorldUpdate decoded(const WorldUpdate& update) {
  const auto body = encode_world_update(update);
  auto result = decode_world_update(std::span<const std::uint8_t>(body));
  EXPECT_TRUE(result.ok()) << result.error().text();
  return std::move(result).value();
}

// More entries than one chunk of records holds, with removals and full
// records between them.
DeltaWorldSnapshot delta_of_many_enemies() {
  constexpr std::uint64_t kEnemies = 1'500;
  static_assert(kEnemies * sizeof(EnemyDelta) > 2 * wire::kMaxRecordChunkBytes);
  DeltaWorldSnapshot delta;
  for (std::uint64_t id = 1; id <= kEnemies; ++id) {
    if (id % 97 == 0) {
      delta.enemies.push_removed(id);
    } else if (id % 89 == 0) {
      delta.enemies.push_full(samples::enemy(id));
    } else {
      delta.enemies.push_delta(moved_enemy(id));
    }
  }
  return delta;
}

// A record taken from a decoded message, whole or in a copied entry, and a
// copy of the message itself are copies: they hold nothing of the message,
// which is gone before they are used.
TEST(DecodedStorageTest, WhatIsTakenFromADeltaOutlivesItsMessage) {
  const DeltaWorldSnapshot sent = delta_of_many_enemies();
  const std::vector<std::size_t> taken_at = {0, 455, 456, sent.enemies.size() - 1};
  std::vector<EnemyEntry> kept_entries;
  std::optional<EnemyDelta> kept_record;
  std::optional<EnemySnapshot> kept_full;
  std::optional<DeltaWorldSnapshot> kept_message;
  {
    auto update = std::make_unique<WorldUpdate>(decoded(world_update::Delta{sent}));
    const DeltaWorldSnapshot& got = std::get<world_update::Delta>(*update).value;
    ASSERT_EQ(got.enemies, sent.enemies);
    for (const std::size_t at : taken_at) kept_entries.push_back(got.enemies[at]);
    kept_record = *std::get<delta_entry::Delta<EnemyDelta>>(got.enemies[1]).value;
    kept_full = *std::get<delta_entry::Full<EnemySnapshot>>(got.enemies[88]).value;
    kept_message = got;
  }
  std::vector<EnemyEntry> expected;
  for (const std::size_t at : taken_at) expected.push_back(sent.enemies[at]);
  EXPECT_EQ(kept_entries, expected);
  EXPECT_EQ(kept_record, moved_enemy(2));
  EXPECT_EQ(kept_full, samples::enemy(89));
  EXPECT_EQ(*kept_message, sent);

  // A list moved on keeps its records where they are; a copy has its own.
  EnemyDeltaList moved_list = std::move(kept_message->enemies);
  const EnemyDeltaList copied_list = moved_list;
  moved_list = EnemyDeltaList();
  EXPECT_EQ(copied_list, sent.enemies);
}

// An entry given over to a list hands it its record; an entry copied keeps its own.
TEST(DecodedStorageTest, AListTakesTheRecordsOfItsEntries) {
  EnemyEntry given = delta_entry::Delta<EnemyDelta>{EntryRecord<EnemyDelta>(moved_enemy(7))};
  const EnemyEntry copied = delta_entry::Full<EnemySnapshot>{EntryRecord<EnemySnapshot>(samples::enemy(8))};
  EnemyDeltaList list;
  list.push_back(std::move(given));
  list.push_back(copied);
  list.push_removed(9);
  EXPECT_EQ(*std::get<delta_entry::Delta<EnemyDelta>>(list[0]).value, moved_enemy(7));
  EXPECT_EQ(*std::get<delta_entry::Full<EnemySnapshot>>(list[1]).value, samples::enemy(8));
  EXPECT_EQ(*std::get<delta_entry::Full<EnemySnapshot>>(copied).value, samples::enemy(8));
  EXPECT_EQ(list.full_count(), 1u);
  EXPECT_EQ(list, (EnemyDeltaList{delta_entry::Delta<EnemyDelta>{EntryRecord<EnemyDelta>(moved_enemy(7))}, copied,
                                  delta_entry::Removed{9}}));
}

TEST(DecodedStorageTest, KeptValuesOfAKeyframeOutliveIt) {
  WorldSnapshot sent = samples::world();
  std::vector<PlayerSnapshot> players;
  for (std::uint64_t id = 2; id < 40; ++id) {
    PlayerSnapshot player = samples::player(id);
    std::vector<GridItem> items = samples::inventory();
    items[2].count = static_cast<std::uint32_t>(id);  // an inventory of its own
    player.inventory = SharedInventory(std::move(items));
    players.push_back(std::move(player));
  }
  sent.players = SharedList<PlayerSnapshot>(std::move(players));
  sent.turrets = SharedList<TurretSnapshot>();

  std::optional<SharedInventory> inventory;
  std::optional<SharedEquipment> equipment;
  SharedList<EnemySnapshot> enemies;
  {
    const WorldUpdate update = decoded(world_update::Keyframe{sent});
    const WorldSnapshot& got = std::get<world_update::Keyframe>(update).value;
    EXPECT_EQ(got, sent);
    EXPECT_TRUE(got.turrets.empty());
    inventory = got.players[20].inventory;
    equipment = got.players[37].equipment;
    enemies = got.enemies;
  }
  EXPECT_EQ(inventory, sent.players[20].inventory);
  EXPECT_EQ(equipment, sent.players[37].equipment);
  EXPECT_EQ(enemies, sent.enemies);
}

// The slab is freed with the last value placed in it, in whatever order the
// values and the slab's own reference go; a value that does not fit is
// allocated and freed apart.
TEST(DecodedStorageTest, ASlabLastsAsLongAsItsValues) {
  using Values = std::vector<int>;
  using Allocator = wire::SlabAllocator<Values>;
  std::shared_ptr<const Values> first;
  std::shared_ptr<const Values> second;
  std::shared_ptr<const Values> apart;
  {
    const wire::SlabRef slab(wire::SharedSlab::create(128));
    first = std::allocate_shared<Values>(Allocator(slab.get()), Values{1, 2, 3});
    second = std::allocate_shared<Values>(Allocator(slab.get()), Values(100, 7));
    EXPECT_FALSE(slab.get()->fits(128, alignof(Values)));
    apart = std::allocate_shared<Values>(Allocator(slab.get()), Values{4});
    EXPECT_TRUE(slab.get()->holds(first.get()));
    EXPECT_FALSE(slab.get()->holds(apart.get()));
  }
  first.reset();
  EXPECT_EQ(*second, Values(100, 7));
  EXPECT_EQ(*apart, Values{4});
}

}  // namespace
}  // namespace ferrow::proto
