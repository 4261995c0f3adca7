/*
 * Runs a background message processor on a real runtime against a link whose messages the test
 * supplies. Messages go from push() through try_recv() to a handler that counts them and adds up
 * the ping values. The tests see progress through the counter and the processor's end through the
 * use counts of the shared objects it holds.
 */
#include "ferrow/platform/background_processor_task.hpp"

#include <atomic>
#include <deque>
#include <mutex>

#include <gtest/gtest.h>

#include "ferrow/test_support/wait.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::platform {
namespace {

// A link whose inbound queue the test fills.
class QueueTransport final : public session::TransportHandle {
 public:
  // The lock is needed because the test pushes while the runtime's task may be receiving.
  void push(proto::ServerMessage message) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
  }
  // An empty queue gives nullopt at once instead of waiting; otherwise the oldest message comes
  // out first.
  std::optional<proto::ServerMessage> try_recv() override {
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    proto::ServerMessage message = std::move(queue_.front());
    queue_.pop_front();
    return message;
  }
  Result<void, session::TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  Result<void, session::TransportError> send_command(proto::ClientMessage) override { return {}; }
  // The link never reports itself closed, so it gives the processor no reason to end: that is left
  // to the stop flag or the runtime.
  bool is_closed() const override { return false; }
  std::optional<session::TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  std::uint64_t player_id() const override { return 1; }

 private:
  std::mutex mutex_;
  std::deque<proto::ServerMessage> queue_;
};

// Written by the handler on the runtime's side and read by the test, hence atomic.
struct Counter {
  std::atomic<std::uint64_t> sum{0};
  std::atomic<int> calls{0};
};

// The handler holds its own reference to the counter, so the counter's use count falls back only
// when the processor is gone.
session::BackgroundMessageProcessor make_processor(std::shared_ptr<session::BackgroundProcessorStop> stop,
                                                   std::shared_ptr<QueueTransport> transport,
                                                   std::shared_ptr<Counter> counter) {
  return session::BackgroundMessageProcessor(
      std::move(stop), std::move(transport),
      [counter](proto::ServerMessage message) {
        // The sum is raised before the call count. A test that has seen three calls therefore also
        // sees all three values: 2 + 3 + 5 = 10.
        if (const auto* ping = std::get_if<proto::server_msg::Ping>(&message)) counter->sum += ping->value;
        ++counter->calls;
      },
      session::steady_monotonic_clock(), [](std::string_view) {});
}

TEST(BackgroundProcessorTaskTest, ProcessesWhatArrivesWhileRunningAndEndsOnTheStopFlag) {
  auto runtime = Runtime::create();
  auto stop = std::make_shared<session::BackgroundProcessorStop>();
  auto transport = std::make_shared<QueueTransport>();
  auto counter = std::make_shared<Counter>();
  spawn_background_processor(*runtime, make_processor(stop, transport, counter));

  transport->push(proto::server_msg::Ping{2});
  transport->push(proto::server_msg::Ping{3});
  ASSERT_TRUE(test::wait_until([&] { return counter->calls.load() == 2; }));
  // Idle polling picks up a message that comes later.
  transport->push(proto::server_msg::Ping{5});
  ASSERT_TRUE(test::wait_until([&] { return counter->calls.load() == 3; }));
  EXPECT_EQ(counter->sum.load(), 10u);

  // This only asks for the end, so the test then waits until its own references are the last ones.
  stop->request();
  // Ended: it has let go of the link and of the shared half.
  EXPECT_TRUE(test::wait_until([&] { return transport.use_count() == 1 && counter.use_count() == 1; }));
  // A message sent after the end must stay in the queue. Taking the runtime down before the last
  // check leaves no task that could still count it.
  transport->push(proto::server_msg::Ping{7});
  runtime.reset();
  EXPECT_EQ(counter->calls.load(), 3);
}

// The test keeps no hold on the stop flag it hands over, so nothing here can request the end.
TEST(BackgroundProcessorTaskTest, TheRuntimesShutdownEndsAProcessorNobodyStopped) {
  auto runtime = Runtime::create();
  auto transport = std::make_shared<QueueTransport>();
  auto counter = std::make_shared<Counter>();
  spawn_background_processor(
      *runtime, make_processor(std::make_shared<session::BackgroundProcessorStop>(), transport, counter));
  runtime.reset();  // returns: the task did not hold the runtime open
  // No waiting here: by the time the runtime is gone, the task must already have dropped its link.
  EXPECT_EQ(transport.use_count(), 1);
}

}  // namespace
}  // namespace ferrow::platform
