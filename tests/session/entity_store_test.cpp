/*
 * Exercises a store that keeps components by type and reaches them through entity handles made of
 * a slot index and a generation. The tests set and remove components, query by combinations of
 * types, and despawn entities to see that old handles go dead while their slots are reused. One
 * test measures that a store which has already grown needs no further allocations. The last one
 * covers EntityWorld, which ties server ids to entities in such a store and drops those that a
 * marking pass did not reach.
 */
#include "ferrow/session/entity_store.hpp"
#include <utility>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/entity_world.hpp"
#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow::session {
namespace {

struct Position {
  int x = 0;
};
struct Speed {
  int v = 0;
};
// Carries no data, so a query can ask for it only by its presence on an entity.
struct Tag {};

using Store = EntityStore<Position, Speed, Tag>;

// Which entities (by index) a query over the given types visits, with their Position.
template <class... Q>
std::map<std::uint32_t, int> visited(Store& store) {
  // The map sorts by index, so the order in which the query visits entities does not affect the
  // comparisons.
  std::map<std::uint32_t, int> seen;
  store.each<Position, Q...>([&](Entity e, Position& p, Q&...) { seen[e.index] = p.x; });
  return seen;
}

TEST(EntityStoreTest, ComponentsFollowTheirEntityThroughRemovalsInAnyOrder) {
  // Removing from the middle of a pool moves its last component into the gap;
  // every remaining entity must still find its own value.
  const std::vector<std::vector<int>> removal_orders = {{0, 1, 2, 3, 4}, {4, 3, 2, 1, 0}, {2, 0, 4}, {1, 3}};
  // A fresh store for each order. With the move described above, {2, 0, 4} turns the pool 0 1 2 3
  // 4 into 0 1 4 3, then 3 1 4, then 3 1, so entities 1 and 3 must still read 10 and 30.
  for (const auto& order : removal_orders) {
    Store store;
    std::vector<Entity> entities;
    for (int i = 0; i < 5; ++i) {
      entities.push_back(store.spawn());
      store.set(entities.back(), Position{i * 10});
    }
    for (const int i : order) EXPECT_TRUE(store.remove<Position>(entities[i]));
    for (int i = 0; i < 5; ++i) {
      const bool removed = std::find(order.begin(), order.end(), i) != order.end();
      const Position* p = store.get<Position>(entities[i]);
      ASSERT_EQ(p == nullptr, removed) << "entity " << i;
      if (p != nullptr) {
        EXPECT_EQ(p->x, i * 10) << "entity " << i;
      }
      // Losing its last component does not despawn an entity.
      EXPECT_TRUE(store.alive(entities[i]));
    }
    EXPECT_EQ(store.count<Position>(), 5 - order.size());
  }
}

TEST(EntityStoreTest, QueriesVisitExactlyTheEntitiesWithEveryAskedType) {
  Store store;
  const Entity a = store.spawn();
  const Entity b = store.spawn();
  const Entity c = store.spawn();
  const Entity d = store.spawn();
  store.set(a, Position{1});
  store.set(b, Position{2});
  store.set(c, Position{3});
  store.set(d, Speed{4});  // no Position: never visited
  store.set(b, Speed{20});
  store.set(c, Speed{30});
  store.set(c, Tag{});

  EXPECT_EQ(visited<>(store), (std::map<std::uint32_t, int>{{a.index, 1}, {b.index, 2}, {c.index, 3}}));
  EXPECT_EQ(visited<Speed>(store), (std::map<std::uint32_t, int>{{b.index, 2}, {c.index, 3}}));
  // The extra parentheses keep the comma between the template arguments from splitting the macro's
  // arguments.
  EXPECT_EQ((visited<Speed, Tag>(store)), (std::map<std::uint32_t, int>{{c.index, 3}}));

  // A query hands out the stored components themselves.
  store.each<Position, Speed>([](Entity, Position& p, Speed& s) { p.x += s.v; });
  // Entity a has no Speed and keeps 1, while b becomes 2 + 20 and c becomes 3 + 30.
  EXPECT_EQ(store.get<Position>(a)->x, 1);
  EXPECT_EQ(store.get<Position>(b)->x, 22);
  EXPECT_EQ(store.get<Position>(c)->x, 33);
}

TEST(EntityStoreTest, SetReplacesAndDespawnInvalidatesTheHandleButNotItsSlotsNewcomer) {
  Store store;
  const Entity first = store.spawn();
  store.set(first, Position{1});
  store.set(first, Position{2});
  EXPECT_EQ(store.count<Position>(), 1u);
  EXPECT_EQ(store.get<Position>(first)->x, 2);

  EXPECT_TRUE(store.despawn(first));
  // A handle can be despawned once; a repeat reports false.
  EXPECT_FALSE(store.despawn(first));
  EXPECT_FALSE(store.alive(first));
  EXPECT_EQ(store.count<Position>(), 0u);

  // The slot is reused under a new generation: the old handle reaches nothing.
  const Entity second = store.spawn();
  EXPECT_EQ(second.index, first.index);
  EXPECT_NE(second.generation, first.generation);
  EXPECT_EQ(store.get<Position>(second), nullptr);
  // Writing through a stale handle returns null. The next check makes sure that the value did not
  // land on the entity now living in the same slot.
  EXPECT_EQ(store.set(first, Position{9}), nullptr);
  EXPECT_EQ(store.get<Position>(second), nullptr);
  EXPECT_FALSE(store.remove<Position>(first));
  EXPECT_EQ(store.size(), 1u);

  // Clearing ends the life of handles still held outside, just as despawning does.
  store.clear();
  EXPECT_FALSE(store.alive(second));
  EXPECT_EQ(store.size(), 0u);
}

// The first round grows the storage to its full size. The counter starts only after that round has
// been despawned, so it sees just the second round, which must fit in what is already there.
TEST(EntityStoreTest, ChurnAtASteadyPopulationDoesNotAllocate) {
  Store store;
  std::vector<Entity> entities;
  entities.reserve(3000);
  const auto populate = [&] {
    for (int i = 0; i < 3000; ++i) {
      entities.push_back(store.spawn());
      store.set(entities.back(), Position{i});
      if (i % 2 == 0) store.set(entities.back(), Speed{i});
    }
  };
  populate();
  for (const Entity e : entities) store.despawn(e);
  // Clearing a vector keeps its capacity, so the test's own push_back calls do not allocate in the
  // counted part.
  entities.clear();

  test::AllocationCounter counter;
  populate();
  store.each<Position, Speed>([](Entity, Position& p, Speed& s) { p.x += s.v; });
  // Indices 0, 3, ... 2997 are 1000 entities, which leaves 2000 of the 3000.
  for (std::size_t i = 0; i < entities.size(); i += 3) store.despawn(entities[i]);
  EXPECT_EQ(counter.count(), 0u);
  EXPECT_EQ(store.size(), 2000u);
}

TEST(EntityWorldTest, ServerIdsMapToOneEntityEachUntilASnapshotLeavesThemOut) {
  EntityWorld world(42);
  const Entity a = world.get_or_spawn(1001);
  const Entity b = world.get_or_spawn(7);
  EXPECT_EQ(world.get_or_spawn(1001), a);
  EXPECT_EQ(world.store().get<ServerId>(b)->id, 7u);
  EXPECT_EQ(world.size(), 2u);

  // A pass runs in three steps: begin, mark what is present, then despawn the rest. Id 1001 is not
  // marked here and has to go.
  world.begin_seen_pass();
  world.mark_seen(world.get_or_spawn(7));
  const Entity c = world.get_or_spawn(55);
  world.mark_seen(c);
  world.despawn_unseen();

  EXPECT_FALSE(world.find(1001).has_value());
  EXPECT_FALSE(world.store().alive(a));
  // Id 7 keeps the handle it had before the pass, so it was found again and not respawned.
  EXPECT_EQ(world.find(7), b);
  EXPECT_EQ(world.find(55), c);
  EXPECT_EQ(world.size(), 2u);
  // The world's count and the store's count must agree, or an id would be left without its entity
  // or the reverse.
  EXPECT_EQ(world.store().size(), 2u);

  world.reset(43);
  EXPECT_TRUE(world.empty());
  EXPECT_FALSE(world.store().alive(b));
  EXPECT_FALSE(world.find(7).has_value());
}

}  // namespace
}  // namespace ferrow::session
