#include "ferrow/session/server_id_map.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow::session::server_id_map_test {
namespace {

Entity entity_of(std::uint64_t id) { return Entity{static_cast<std::uint32_t>(id % 100'000), 1}; }

// The map holds exactly what `model` holds: every id finds its entity, the
// dense entries list each pair once, and the other ids below `id_limit` are
// unknown.
void expect_same(const ServerIdMap& map, const std::map<std::uint64_t, Entity>& model,
                 std::uint64_t id_limit) {
  ASSERT_EQ(map.size(), model.size());
  std::map<std::uint64_t, Entity> listed;
  for (const ServerIdMap::Entry& entry : map.entries()) {
    EXPECT_TRUE(listed.emplace(entry.id, entry.entity).second) << "id " << entry.id << " listed twice";
  }
  EXPECT_EQ(listed, model);
  for (const auto& [id, entity] : model) EXPECT_EQ(map.find(id), entity) << "id " << id;
  for (std::uint64_t id = 0; id < id_limit; ++id) {
    if (!model.contains(id)) {
      EXPECT_EQ(map.find(id), std::nullopt) << "id " << id;
    }
  }
}

// Inserts and erases in a random order, through growth and through long runs
// of neighbouring slots (a small id range with a fixed key crowds them),
// checking against an ordered map after every round.
TEST(ServerIdMapTest, AgreesWithAnOrderedMapThroughInsertsErasesAndGrowth) {
  struct Case {
    const char* name;
    std::uint64_t key;
    std::uint64_t id_limit;
  };
  const Case cases[] = {{"dense ids", 0, 3000}, {"keyed, sparse ids", 0x5EED'0000'ABCDull, 1u << 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ServerIdMap map(c.key);
    std::map<std::uint64_t, Entity> model;
    std::mt19937_64 random(7);
    std::uniform_int_distribution<std::uint64_t> pick(0, c.id_limit - 1);
    for (int round = 0; round < 6; ++round) {
      // Grow in the early rounds, shrink in the later ones.
      const int inserts = round < 3 ? 900 : 200;
      const int erases = round < 3 ? 300 : 700;
      for (int i = 0; i < inserts; ++i) {
        const std::uint64_t id = pick(random);
        map.insert_or_assign(id, entity_of(id));
        model[id] = entity_of(id);
      }
      for (int i = 0; i < erases; ++i) {
        const std::uint64_t id = pick(random);
        EXPECT_EQ(map.erase(id), model.erase(id) == 1) << "id " << id;
      }
      expect_same(map, model, std::min<std::uint64_t>(c.id_limit, 3000));
    }
  }
}

TEST(ServerIdMapTest, AKnownIdIsReassignedAndResetForgetsEverything) {
  ServerIdMap map(3);
  map.insert_or_assign(10, Entity{1, 0});
  map.insert_or_assign(10, Entity{2, 5});
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.find(10), (Entity{2, 5}));
  map.reset(4);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(map.find(10), std::nullopt);
  EXPECT_FALSE(map.erase(10));
}

TEST(ServerIdMapTest, ASteadyPopulationDoesNotAllocate) {
  ServerIdMap map(9);
  const auto populate = [&](std::uint64_t first) {
    for (std::uint64_t id = first; id < first + 200; ++id) map.insert_or_assign(id, entity_of(id));
  };
  populate(0);
  for (std::uint64_t id = 0; id < 200; ++id) map.erase(id);
  ferrow::test::AllocationCounter counter;
  populate(1000);
  for (std::uint64_t id = 1000; id < 1100; ++id) map.erase(id);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(map.size(), 100u);
}

}  // namespace
}  // namespace ferrow::session::server_id_map_test
