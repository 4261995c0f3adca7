#include "ferrow/session/lane_queue.hpp"

#include <optional>
#include <vector>

#include <gtest/gtest.h>

namespace ferrow::session {
namespace lane_queue_test {

// An item that says where it goes; `id` tells the items apart.
struct Item {
  std::size_t lane = 0;
  std::optional<std::uint32_t> key;
  int id = 0;
  friend bool operator==(const Item&, const Item&) = default;
};

Filing file_item(const Item& item) {
  return {item.lane, item.key};
}

constexpr std::size_t kChat = 0;
constexpr std::size_t kState = 1;
constexpr std::array<Lane, 2> kLanes{{{3, LaneFull::DropOldest}, {3, LaneFull::KeepState}}};

using Queue = LaneQueue<Item, 2>;

std::vector<int> ids(const std::vector<Item>& items) {
  std::vector<int> out;
  for (const Item& item : items) out.push_back(item.id);
  return out;
}

Item chat(int id) {
  return {kChat, std::nullopt, id};
}
Item state(int id, std::optional<std::uint32_t> key = std::nullopt) {
  return {kState, key, id};
}

TEST(LaneQueueTest, ItemsOfAllLanesComeOutInTheOrderTheyCameIn) {
  Queue queue(kLanes, file_item);
  for (const Item& item : {chat(1), state(2), chat(3), state(4, 9), chat(5)})
    EXPECT_EQ(queue.push(item), std::nullopt);
  EXPECT_EQ(queue.size(), 5u);
  EXPECT_EQ(ids(queue.drain()), (std::vector<int>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(queue.empty());

  for (const Item& item : {state(6), chat(7), state(8)}) (void)queue.push(item);
  std::vector<int> popped;
  while (const std::optional<Item> item = queue.pop()) popped.push_back(item->id);
  EXPECT_EQ(popped, (std::vector<int>{6, 7, 8}));
}

TEST(LaneQueueTest, AFullLaneMakesRoomByItsOwnRule) {
  const struct {
    const char* name;
    std::vector<Item> queued;
    Item arrival;
    std::optional<int> gone;  // the item that gave way
    std::vector<int> left;    // what the queue then holds, oldest first
  } cases[] = {
      {"full chat drops its oldest line, never a state item",
       {state(1), chat(2), chat(3), chat(4)},
       chat(5),
       2,
       {1, 3, 4, 5}},
      {"full state refuses a new item when none is superseded",
       {state(1, 7), state(2), state(3, 8), chat(4)},
       state(5),
       5,
       {1, 2, 3, 4}},
      {"a keyed arrival makes its own older copy give way",
       {state(1), state(2, 7), state(3), chat(4)},
       state(5, 7),
       2,
       {1, 3, 4, 5}},
      {"the oldest superseded item gives way, whatever the arrival's key",
       {state(1), state(2, 7), state(3, 7)},
       state(4),
       2,
       {1, 3, 4}},
      {"with two keys superseded the older one goes first",
       {state(1, 8), state(2, 7), state(3, 7)},
       state(4, 8),
       1,
       {2, 3, 4}},
      {"a lane with room takes the item whatever the other lane holds",
       {chat(1), chat(2), chat(3)},
       state(4),
       std::nullopt,
       {1, 2, 3, 4}},
  };
  for (const auto& c : cases) {
    Queue queue(kLanes, file_item);
    for (const Item& item : c.queued) ASSERT_EQ(queue.push(item), std::nullopt) << c.name;
    const std::optional<Item> gone = queue.push(c.arrival);
    EXPECT_EQ(gone ? std::optional<int>(gone->id) : std::nullopt, c.gone) << c.name;
    EXPECT_EQ(ids(queue.drain()), c.left) << c.name;
  }
}

// Whatever arrives, each lane holds at most its capacity; a flood of items
// that supersede one another keeps the newest of each key, and a flood of
// items that stand alone leaves the first ones queued.
TEST(LaneQueueTest, AFloodOfAnyKindStaysWithinEachLanesCapacity) {
  Queue queue(kLanes, file_item);
  int dropped = 0;
  for (int i = 0; i < 10'000; ++i) {
    if (queue.push(chat(i))) ++dropped;
    if (queue.push(state(100'000 + i, static_cast<std::uint32_t>(i % 2)))) ++dropped;
    ASSERT_LE(queue.lane_size(kChat), 3u);
    ASSERT_LE(queue.lane_size(kState), 3u);
  }
  EXPECT_EQ(dropped, 2 * 10'000 - 6);
  std::vector<int> left = ids(queue.drain());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<int>{9'997, 9'998, 9'999, 109'997, 109'998, 109'999}));

  for (int i = 0; i < 10; ++i) (void)queue.push(state(i));
  EXPECT_EQ(ids(queue.drain()), (std::vector<int>{0, 1, 2}));
}

// A drain forgets the keys it handed out: the next full lane of items that
// stand alone refuses, and one of a key queued before the drain is not
// taken for superseded.
TEST(LaneQueueTest, ADrainOrAPopForgetsTheKeysOfWhatItTook) {
  Queue queue(kLanes, file_item);
  for (const Item& item : {state(1, 7), state(2, 7), state(3, 7)}) (void)queue.push(item);
  (void)queue.drain();
  for (const Item& item : {state(4, 7), state(5), state(6)}) ASSERT_EQ(queue.push(item), std::nullopt);
  EXPECT_EQ(queue.push(state(7))->id, 7) << "nothing queued is superseded";

  EXPECT_EQ(queue.pop()->id, 4);
  ASSERT_EQ(queue.push(state(8, 7)), std::nullopt);
  EXPECT_EQ(queue.push(state(9))->id, 9) << "the popped copy of key 7 is not counted";
}

}  // namespace lane_queue_test
}  // namespace ferrow::session
