/*
 * Tests a bounded queue between threads that receive and a consumer that polls. It can be filled
 * in two ways: push makes room by dropping the oldest item, while try_push refuses when full and
 * leaves the item with its producer. In the second way a callback tells the producer when there is
 * room again. The final test checks the texts of transport errors.
 */
#include "ferrow/session/inbound_queue.hpp"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/transport_error.hpp"

namespace ferrow::session {
namespace {

// Takes items oldest first until pop returns nothing, and so leaves the queue empty.
std::vector<int> drain(InboundQueue<int>& queue) {
  std::vector<int> out;
  while (auto item = queue.pop()) out.push_back(*item);
  return out;
}

std::vector<int> range(int first, int last) {
  std::vector<int> out;
  for (int i = first; i <= last; ++i) out.push_back(i);
  return out;
}

// With room for 64 items, 200 pushes drop 200 - 64 = 136 of them and leave 137 to 200.
TEST(InboundQueueTest, KeepsTheNewestWhenTheConsumerFallsBehind) {
  const struct {
    const char* name;
    int pushed;
    std::vector<int> expected;
    int dropped;
  } cases[] = {
      {"nothing queued", 0, {}, 0},
      {"below the capacity", 3, range(1, 3), 0},
      {"exactly full", 64, range(1, 64), 0},
      {"the 65th arrival drops message 1", 65, range(2, 65), 1},
      {"far behind", 200, range(137, 200), 136},
  };
  for (const auto& c : cases) {
    InboundQueue<int> queue;
    int dropped = 0;
    // push returns true when it had to drop an item to make room.
    for (int i = 1; i <= c.pushed; ++i) dropped += queue.push(i) ? 1 : 0;
    EXPECT_EQ(dropped, c.dropped) << c.name;
    EXPECT_EQ(queue.size(), c.expected.size()) << c.name;
    EXPECT_EQ(drain(queue), c.expected) << c.name;
    EXPECT_EQ(queue.pop(), std::nullopt) << c.name;
  }
}

// The game link's way: a full queue refuses (the producer keeps its item and
// waits), and only the pop that makes room in a full queue wakes it.
TEST(InboundQueueTest, AFullQueueRefusesAndThePopThatMakesRoomWakesTheProducer) {
  int wakes = 0;
  // A capacity of 2 and a callback that counts how often the producer would be woken.
  InboundQueue<std::string> queue(2, [&wakes] { ++wakes; });
  std::string first = "first";
  std::string second = "second";
  std::string third = "third";
  EXPECT_TRUE(queue.try_push(first));
  EXPECT_TRUE(queue.try_push(second));
  EXPECT_FALSE(queue.try_push(third));
  EXPECT_EQ(third, "third");  // refused, not taken
  EXPECT_EQ(queue.size(), 2U);
  EXPECT_EQ(wakes, 0);

  EXPECT_EQ(queue.pop(), "first");  // room in a full queue
  EXPECT_EQ(wakes, 1);
  EXPECT_TRUE(queue.try_push(third));
  EXPECT_EQ(queue.pop(), "second");
  EXPECT_EQ(wakes, 2);
  EXPECT_EQ(queue.pop(), "third");  // the queue was not full: nobody waits
  EXPECT_EQ(queue.pop(), std::nullopt);
  EXPECT_EQ(wakes, 2);
}

TEST(InboundQueueTest, EachProducersItemsComeOutInOrderUnderConcurrency) {
  InboundQueue<int> queue;
  constexpr int kPerProducer = 5000;
  std::atomic<int> running{2};
  std::vector<std::thread> producers;
  for (int p = 0; p < 2; ++p) {
    producers.emplace_back([&queue, &running, p] {
      // Producer 0 sends 0 to 4999 and producer 1 sends 5000 to 9999, so dividing an item by
      // kPerProducer tells who sent it.
      for (int i = 0; i < kPerProducer; ++i) queue.push(p * kPerProducer + i);
      running.fetch_sub(1);
    });
  }
  int last_seen[2] = {-1, -1};
  std::size_t taken = 0;
  bool ordered = true;
  for (;;) {
    // Read before draining. If the producers were checked afterwards, items pushed between the
    // last pop and the check would be left behind.
    const bool finished = running.load() == 0;
    while (auto item = queue.pop()) {
      const int producer = *item / kPerProducer;
      // Numbers may be skipped, since a slow consumer loses items, but they must still rise for
      // each producer.
      ordered = ordered && *item > last_seen[producer];
      last_seen[producer] = *item;
      ++taken;
    }
    if (finished) break;
  }
  for (std::thread& producer : producers) producer.join();
  EXPECT_TRUE(ordered);
  // However many were dropped, the last 64 pushes were still there to take.
  EXPECT_GE(taken, kInboundQueueCapacity);
}

TEST(TransportErrorTest, DisplayTexts) {
  EXPECT_EQ(TransportError::not_connected().text(), "Not connected");
  EXPECT_EQ(TransportError::send_failed("stream reset").text(), "Send failed: stream reset");
  EXPECT_EQ(TransportError::connection_closed().text(), "Connection closed");
}

}  // namespace
}  // namespace ferrow::session
