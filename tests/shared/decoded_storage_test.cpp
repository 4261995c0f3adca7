// Decoded shared values live in storage the decoder shares between them: the
// records of delta entries in arrays of one type, the values that outlive a
// message in slabs. Whatever is kept of a decoded message stays valid and
// unchanged however the rest of it goes, and the storage is freed with the
// last value in it (the sanitizer build checks both).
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

// More entries than one array of records holds, with removals and full
// records between them.
DeltaWorldSnapshot delta_of_many_enemies() {
  constexpr std::uint64_t kEnemies = 1'500;
  static_assert(kEnemies * sizeof(EnemyDelta) > 2 * wire::kMaxRecordChunkBytes);
  DeltaWorldSnapshot delta;
  for (std::uint64_t id = 1; id <= kEnemies; ++id) {
    if (id % 97 == 0) {
      delta.enemies.emplace_back(delta_entry::Removed{id});
    } else if (id % 89 == 0) {
      delta.enemies.emplace_back(delta_entry::Full<EnemySnapshot>{make_shared_value(samples::enemy(id))});
    } else {
      delta.enemies.emplace_back(delta_entry::Delta<EnemyDelta>{make_shared_value(moved_enemy(id))});
    }
  }
  return delta;
}

TEST(DecodedStorageTest, KeptDeltaEntriesOutliveTheirMessageAndStayApart) {
  const DeltaWorldSnapshot sent = delta_of_many_enemies();
  std::vector<EnemyEntry> kept;
  {
    WorldUpdate update = decoded(world_update::Delta{sent});
    auto& entries = std::get<world_update::Delta>(update).value.enemies;
    ASSERT_EQ(entries, sent.enemies);
    // One entry replaced: its neighbours, from the same array, keep their values.
    entries[1] = delta_entry::Delta<EnemyDelta>{make_shared_value(moved_enemy(9'999))};
    EXPECT_EQ(entries[0], sent.enemies[0]);
    EXPECT_EQ(entries[2], sent.enemies[2]);
    for (const std::size_t at : {std::size_t{0}, std::size_t{455}, std::size_t{456}, entries.size() - 1}) {
      kept.push_back(entries[at]);
    }
  }
  const std::vector<EnemyEntry> expected = {sent.enemies[0], sent.enemies[455], sent.enemies[456],
                                            sent.enemies.back()};
  EXPECT_EQ(kept, expected);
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
