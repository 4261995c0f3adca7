#include "ferrow/game/game_screen/draw_list_sort.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow::game::draw_list_sort_test {
namespace {

// The sort only reads depth, layer and order; `id` tells the items apart.
struct Item {
  float depth = 0.0f;
  int id = 0;
  std::uint8_t order = 0;
  std::uint8_t layer = 0;
};

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

std::vector<int> ids(const std::vector<Item>& items) {
  std::vector<int> out;
  for (const Item& item : items) out.push_back(item.id);
  return out;
}

std::vector<Item> random_items(std::uint32_t seed, std::size_t count) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> depth(0, 9);  // few values: many ties
  std::uniform_int_distribution<int> small(0, 2);
  std::vector<Item> items;
  for (std::size_t i = 0; i < count; ++i) {
    items.push_back({static_cast<float>(depth(rng)) * 0.5f, static_cast<int>(i),
                     static_cast<std::uint8_t>(small(rng)), static_cast<std::uint8_t>(small(rng))});
  }
  return items;
}

TEST(GameScreenDrawSortTest, NotANumberDepthsSortLastAndBothSortsAgree) {
  for (const std::uint32_t seed : {1u, 7u, 42u, 2024u}) {
    SCOPED_TRACE(seed);
    std::vector<Item> items = random_items(seed, 30);
    items[3].depth = kNaN;
    items[17].depth = kNaN;
    items[11].depth = -kInf;

    std::vector<Item> by_insertion = items;
    normalise_draw_depths(std::span<Item>(by_insertion));
    insertion_sort_draw_items(std::span<Item>(by_insertion));

    std::vector<Item> by_merge = items;
    std::vector<Item> scratch;
    normalise_draw_depths(std::span<Item>(by_merge));
    merge_sort_draw_items(std::span<Item>(by_merge), scratch);

    EXPECT_EQ(ids(by_insertion), ids(by_merge));
    // The three non-finite items come last, in their list order (their layer
    // and order still break the tie among themselves).
    const std::vector<int> order = ids(by_merge);
    std::vector<int> tail(order.end() - 3, order.end());
    std::sort(tail.begin(), tail.end());
    EXPECT_EQ(tail, (std::vector<int>{3, 11, 17}));
    for (std::size_t i = 1; i + 3 < by_merge.size(); ++i) {
      EXPECT_FALSE(draws_before(by_merge[i], by_merge[i - 1])) << i;
    }
  }
}

TEST(GameScreenDrawSortTest, EqualDepthsGoByLayerThenOrderThenListPlace) {
  std::vector<Item> items = {
      {1.0f, 0, /*order*/ 6, /*layer*/ 2}, {1.0f, 1, 3, 3}, {1.0f, 2, 3, 2},
      {1.0f, 3, 6, 2},                     {0.5f, 4, 9, 9}, {1.0f, 5, 0, 0},
  };
  std::vector<Item> scratch;
  std::vector<Item> short_list = items;
  sort_draw_list(short_list, scratch);
  EXPECT_EQ(ids(short_list), (std::vector<int>{4, 5, 2, 0, 3, 1}));

  // A long list of the same items (repeated) goes through the merge sort and
  // keeps the same relative order for each copy.
  std::vector<Item> long_list;
  for (int copy = 0; copy < 5; ++copy) {
    for (Item item : items) {
      item.id += copy * 10;
      long_list.push_back(item);
    }
  }
  sort_draw_list(long_list, scratch);
  ASSERT_EQ(long_list.size(), 30u);
  EXPECT_EQ(long_list[0].id % 10, 4);
  EXPECT_EQ(long_list[4].id, 44);
  for (std::size_t i = 5; i < 10; ++i) EXPECT_EQ(long_list[i].id % 10, 5) << i;
  // Equal keys keep list order: copies 0..4 of item 2 in order.
  for (std::size_t i = 10; i < 15; ++i) EXPECT_EQ(long_list[i].id, 2 + static_cast<int>(i - 10) * 10) << i;
}

TEST(GameScreenDrawSortTest, SortingAgainWithTheSameScratchAllocatesNothing) {
  std::vector<Item> scratch;
  std::vector<Item> items = random_items(5, 1000);
  sort_draw_list(items, scratch);
  std::vector<Item> again = random_items(6, 1000);
  const ferrow::test::AllocationCounter counter;
  sort_draw_list(again, scratch);
  EXPECT_EQ(counter.count(), 0u);
}

// Keys as the game screen sorts them: each carries its list place.
struct Key {
  float depth = 0.0f;
  std::uint32_t index = 0;
  std::uint8_t order = 0;
  std::uint8_t layer = 0;
};

std::vector<std::uint32_t> places(const std::vector<Key>& keys) {
  std::vector<std::uint32_t> out;
  for (const Key& key : keys) out.push_back(key.index);
  return out;
}

std::vector<Key> random_keys(std::uint32_t seed, std::size_t count) {
  std::vector<Key> keys;
  for (const Item& item : random_items(seed, count)) {
    keys.push_back({item.depth, static_cast<std::uint32_t>(keys.size()), item.order, item.layer});
  }
  return keys;
}

// What a full stable sort of the keys gives, as list places.
std::vector<std::uint32_t> sorted_places(std::vector<Key> keys) {
  std::vector<Key> scratch;
  sort_draw_list(keys, scratch);
  return places(keys);
}

TEST(GameScreenDrawSortTest, MendingLastFramesOrderGivesTheStableSortsOrder) {
  constexpr std::size_t kCount = 60;
  struct Case {
    const char* name;
    // Changes the frame after the one whose order is kept.
    void (*change)(std::vector<Key>&);
    std::optional<bool> mends;  // none: either way, as long as the order is right
  };
  const Case cases[] = {
      {"the same frame", [](std::vector<Key>&) {}, true},
      {"a few keys moved", [](std::vector<Key>& k) {
         k[5].depth += 0.5f;
         k[40].depth -= 0.5f;
         k[41].layer = 0;
       },
       true},
      {"every key a little deeper", [](std::vector<Key>& k) {
         for (Key& key : k) key.depth += 0.25f;
       },
       true},
      {"ties broken differently", [](std::vector<Key>& k) {
         for (Key& key : k) key.order = 0;
       },
       std::nullopt},
      {"depths no longer numbers", [](std::vector<Key>& k) {
         k[3].depth = kNaN;
         k[30].depth = kInf;
         k[31].depth = -kInf;
       },
       std::nullopt},
      {"every key far from where it was", [](std::vector<Key>& k) {
         for (Key& key : k) key.depth = -key.depth;
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::uint32_t seed : {3u, 11u, 99u}) {
      std::vector<Key> before = random_keys(seed, kCount);
      const std::vector<std::uint32_t> previous = sorted_places(before);
      c.change(before);
      std::vector<Key> keys = before;
      normalise_draw_depths(std::span<Key>(keys));
      std::vector<Key> scratch;
      std::vector<std::uint8_t> seen;
      const bool mended = mend_draw_order(keys, previous, scratch, seen);
      if (c.mends) {
        EXPECT_EQ(mended, *c.mends) << seed;
      }
      // Mended, the order is the sort's; refused, the keys are as they came.
      EXPECT_EQ(places(keys), mended ? sorted_places(before) : places(before)) << seed;
    }
  }
}

TEST(GameScreenDrawSortTest, MendingRefusesAnOrderThatIsNotOneOfTheList) {
  const std::vector<Key> keys = random_keys(5, 6);
  const std::vector<std::vector<std::uint32_t>> bad = {
      {0, 1, 2, 3, 4},        // a place short
      {0, 1, 2, 3, 4, 5, 5},  // a place too many
      {0, 1, 2, 3, 4, 6},     // past the list
      {0, 1, 2, 3, 3, 5},     // a place twice
  };
  for (const std::vector<std::uint32_t>& previous : bad) {
    std::vector<Key> mended = keys;
    std::vector<Key> scratch;
    std::vector<std::uint8_t> seen;
    EXPECT_FALSE(mend_draw_order(mended, previous, scratch, seen));
    EXPECT_EQ(places(mended), places(keys));
  }
}

}  // namespace
}  // namespace ferrow::game::draw_list_sort_test
