#include "ferrow/game/game_screen/draw_list_sort.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow::game {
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
  const test::AllocationCounter counter;
  sort_draw_list(again, scratch);
  EXPECT_EQ(counter.count(), 0u);
}

}  // namespace
}  // namespace ferrow::game
