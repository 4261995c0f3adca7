/*
 * Checks a list that keeps up to three elements inside itself and moves to a heap buffer beyond
 * that. An allocation counter shows when the heap is used, and the same operations run with sizes
 * on both sides of the limit, so that copies, moves and assignments keep the elements whichever
 * storage holds them.
 */
#include "ferrow/shared/small_vector.hpp"

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/test_support/allocation_counter.hpp"

namespace ferrow {
namespace {

using Small = SmallVector<std::uint32_t, 3>;

std::vector<std::uint32_t> as_vector(const Small& items) { return {items.begin(), items.end()}; }

// Fills a list by single appends with 10, 11, 12 and so on, so that growth happens along the way
// and a lost or misplaced element shows.
Small filled(std::uint32_t count) {
  Small items;
  for (std::uint32_t i = 0; i < count; ++i) items.push_back(10 + i);
  return items;
}

TEST(SmallVectorTest, UpToTheInlineCapacityNothingIsAllocated) {
  const test::AllocationCounter counter;
  Small items = {1, 2};
  items.push_back(3);
  const Small copy = items;
  Small moved = std::move(items);
  // The count is read before as_vector is called, since the vectors that makes would allocate.
  EXPECT_EQ(counter.count(), 0U);
  EXPECT_TRUE(moved.is_inline());
  EXPECT_EQ(as_vector(copy), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_EQ(as_vector(moved), (std::vector<std::uint32_t>{1, 2, 3}));
  EXPECT_TRUE(items.empty()) << "a moved-from list is empty";
}

// Every way of making and changing a list keeps the elements in order, on
// either side of the inline capacity.
TEST(SmallVectorTest, ElementsSurviveGrowthCopiesMovesAndAssignments) {
  // Three just fills the inline storage and four is the first size to leave it.
  for (const std::uint32_t count : {0U, 1U, 3U, 4U, 9U}) {
    SCOPED_TRACE(count);
    std::vector<std::uint32_t> expected;
    for (std::uint32_t i = 0; i < count; ++i) expected.push_back(10 + i);

    Small grown = filled(count);
    EXPECT_EQ(as_vector(grown), expected);
    EXPECT_EQ(grown.is_inline(), count <= Small::kInlineCapacity);
    EXPECT_GE(grown.capacity(), count);

    const Small copy(grown);
    EXPECT_EQ(copy, grown);
    // Five old elements are already past the inline capacity, so assigning a shorter list must
    // drop the rest.
    Small assigned = {7, 7, 7, 7, 7};
    assigned = grown;
    EXPECT_EQ(as_vector(assigned), expected);
    Small from_span;
    from_span = std::span<const std::uint32_t>(expected);
    EXPECT_EQ(as_vector(from_span), expected);

    Small moved(std::move(grown));
    EXPECT_EQ(as_vector(moved), expected);
    Small move_assigned = {1};
    move_assigned = std::move(moved);
    EXPECT_EQ(as_vector(move_assigned), expected);
    EXPECT_TRUE(moved.empty());
    moved.push_back(5);  // a moved-from list is fit for use
    EXPECT_EQ(as_vector(moved), (std::vector<std::uint32_t>{5}));
  }
}

TEST(SmallVectorTest, ReserveMovesToOneBufferOfExactlyTheWantedSize) {
  Small items = {1, 2};
  items.reserve(Small::kInlineCapacity);
  EXPECT_TRUE(items.is_inline());
  const test::AllocationCounter counter;
  items.reserve(40);
  EXPECT_EQ(counter.count(), 1U);
  EXPECT_EQ(items.capacity(), 40U);
  // Two elements plus 38 fill the reserved 40 exactly, so no further allocation may occur.
  for (std::uint32_t i = 0; i < 38; ++i) items.push_back(i);
  EXPECT_EQ(counter.count(), 1U);
  EXPECT_EQ(items.size(), 40U);
  EXPECT_EQ(items[1], 2U);
  EXPECT_EQ(items.back(), 37U);
}

TEST(SmallVectorTest, ListsCompareByTheirElements) {
  EXPECT_EQ(filled(5), filled(5));
  EXPECT_NE(filled(5), filled(4));
  Small changed = filled(5);
  // Only the last element changes, with the size kept at five, so a comparison of sizes alone
  // would not pass.
  changed[4] = 0;
  EXPECT_NE(changed, filled(5));
  EXPECT_EQ(Small{}, filled(0));
}

}  // namespace
}  // namespace ferrow
