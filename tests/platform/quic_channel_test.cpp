/*
 * Exercises a bounded channel whose senders may sit on several threads while one coroutine
 * receives. The tests cover the order of items, the three results of a send, and the two ways a
 * receiver's wait ends without an item: the last sender goes, or a predicate says to give up.
 * Where a test receives, the coroutine runs on a strand served by a helper thread and hands its
 * outcome back through a promise, so the test body can block on the future.
 */
#include <future>
#include <optional>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/quic/channel.hpp"

namespace ferrow::platform::quic {
namespace {

// An io_context run by one thread, torn down after the test.
class StrandThread {
 public:
  // The thread starts in the body, once the members it uses exist. The work guard keeps run() from
  // returning while nothing is queued yet.
  StrandThread() : strand_(asio::make_strand(io_.get_executor())), work_(asio::make_work_guard(io_)) {
    thread_ = std::thread([this] { io_.run(); });
  }
  // The guard has to go first: with it held, run() would not return and the join would wait
  // forever.
  ~StrandThread() {
    work_.reset();
    thread_.join();
  }
  const Strand& strand() const { return strand_; }

 private:
  // Declared first because the strand and the guard are built from it; it is also destroyed after
  // them.
  asio::io_context io_;
  Strand strand_;
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
};

TEST(QuicChannelTest, DeliversInQueueingOrderAcrossThreadsAndEndsWithTheLastSender) {
  StrandThread runner;
  auto signal = std::make_shared<AsyncSignal>(runner.strand());
  // Room for both senders' 100 items, so no send can meet a full queue even if the receiver has
  // taken nothing yet.
  auto [sender, receiver] = make_channel<int>(signal, 200);
  std::promise<std::vector<int>> received;
  asio::co_spawn(
      runner.strand(),
      [&received, rx = std::move(receiver)]() mutable -> asio::awaitable<void> {
        std::vector<int> items;
        while (auto item = co_await rx.receive()) items.push_back(*item);
        received.set_value(items);
      },
      asio::detached);
  // The copy counts as a sender of its own and moves into the producer thread, so the channel
  // stays open until both are gone.
  ChannelSender<int> second = sender;
  std::thread producer([s = std::move(second)]() mutable {
    for (int i = 1000; i < 1100; ++i) ASSERT_EQ(s.send(i), Sent::Queued);
  });
  for (int i = 0; i < 100; ++i) ASSERT_EQ(sender.send(i), Sent::Queued);
  producer.join();
  sender.reset();  // the last sender: the receiver ends after the queue
  auto items = received.get_future().get();
  ASSERT_EQ(items.size(), 200U);
  std::vector<int> mine;
  std::vector<int> theirs;
  // How the two threads interleave is not fixed, only the order within each sender. Splitting at
  // 1000 checks each sequence by itself.
  for (int item : items) (item < 1000 ? mine : theirs).push_back(item);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(mine[static_cast<std::size_t>(i)], i);
    EXPECT_EQ(theirs[static_cast<std::size_t>(i)], 1000 + i);
  }
}

TEST(QuicChannelTest, SendsFailOnceTheReceiverIsGone) {
  StrandThread runner;
  auto signal = std::make_shared<AsyncSignal>(runner.strand());
  auto channel = make_channel<int>(signal, 4);
  ChannelSender<int> sender = std::move(channel.first);
  EXPECT_EQ(sender.send(1), Sent::Queued);
  { auto gone = std::move(channel.second); }
  // The receiver died with the block above. One item in a capacity of 4 leaves room, so fullness
  // cannot be the cause of the refusal.
  EXPECT_EQ(sender.send(2), Sent::ReceiverGone);
}

// A receiver that stops taking items (its peer stopped reading) holds the
// queue at its capacity: further items are refused, not kept.
TEST(QuicChannelTest, AFullChannelRefusesItemsUntilTheReceiverTakesOne) {
  StrandThread runner;
  auto signal = std::make_shared<AsyncSignal>(runner.strand());
  auto channel = make_channel<int>(signal, 2);
  ChannelSender<int>& sender = channel.first;
  ChannelReceiver<int>& receiver = channel.second;  // kept: a receiver gone refuses everything
  EXPECT_EQ(sender.send(1), Sent::Queued);
  EXPECT_EQ(sender.send(2), Sent::Queued);
  EXPECT_EQ(sender.send(3), Sent::Full);
  std::promise<std::optional<int>> taken;
  asio::co_spawn(
      runner.strand(),
      [&taken, &receiver]() -> asio::awaitable<void> { taken.set_value(co_await receiver.receive()); },
      asio::detached);
  // Waiting here makes sure item 1 has left before the next send. The queue goes from {1, 2} to
  // {2}, then 4 fills it again and 5 is refused.
  EXPECT_EQ(taken.get_future().get(), std::optional<int>(1));
  EXPECT_EQ(sender.send(4), Sent::Queued);
  EXPECT_EQ(sender.send(5), Sent::Full);
}

TEST(QuicChannelTest, GiveUpEndsAWaitingReceiver) {
  StrandThread runner;
  auto signal = std::make_shared<AsyncSignal>(runner.strand());
  auto [sender, receiver] = make_channel<int>(signal, 1);
  std::atomic<bool> stop{false};
  std::promise<bool> ended;
  asio::co_spawn(
      runner.strand(),
      [&, rx = std::move(receiver)]() mutable -> asio::awaitable<void> {
        auto item = co_await rx.receive([&] { return stop.load(); });
        ended.set_value(!item.has_value());
      },
      asio::detached);
  // The flag is set before the notification, so a receiver woken by it finds the predicate true.
  // The sender is still alive, so the end comes from the predicate and not from a closed channel.
  stop.store(true);
  asio::post(runner.strand(), [signal] { signal->notify_all(); });
  EXPECT_TRUE(ended.get_future().get());
}

}  // namespace
}  // namespace ferrow::platform::quic
