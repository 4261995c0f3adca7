/*
 * Drives BackgroundMessageProcessor by calling step() directly, so no test starts a thread or
 * waits on real time. The Fixture supplies a stop flag, an in-memory queue as the link, a
 * hand-moved clock and two vectors that record processed kinds and log lines. Messages are pushed
 * before the first step; a step takes at most one, and the fixture's handler moves the clock by
 * the chosen cost. The tests check order and idling, what a stop leaves and releases, the limit
 * for reporting a slow message, and how repeated slow reports are merged into counts.
 */
#include "ferrow/session/background_processor.hpp"

#include <chrono>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/server_message.hpp"

namespace ferrow::session {
namespace {

using std::chrono::milliseconds;
using Step = BackgroundMessageProcessor::Step;

// A link whose inbound queue the test fills.
class QueueTransport final : public TransportHandle {
 public:
  void push(proto::ServerMessage message) {
    const std::lock_guard lock(mutex_);
    queue_.push_back(std::move(message));
  }
  // Shows a test how many messages the processor has left untouched. It locks although it is
  // const, which is why the mutex is mutable.
  [[nodiscard]] std::size_t waiting() const {
    const std::lock_guard lock(mutex_);
    return queue_.size();
  }
  // Returns at once: an empty queue gives nullopt, which step() turns into Idle. The message is
  // moved out before pop_front because popping destroys the front element.
  std::optional<proto::ServerMessage> try_recv() override {
    const std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    proto::ServerMessage message = std::move(queue_.front());
    queue_.pop_front();
    return message;
  }
  Result<void, TransportError> send(proto::ClientMessage) override { return {}; }
  void post(proto::ClientMessage) override {}
  Result<void, TransportError> send_command(proto::ClientMessage) override { return {}; }
  bool is_closed() const override { return false; }
  std::optional<TransportError> close_info() const override { return std::nullopt; }
  void disconnect() override {}
  std::uint64_t player_id() const override { return 1; }

 private:
  mutable std::mutex mutex_;
  std::deque<proto::ServerMessage> queue_;
};

// A clock the processing moves by hand.
struct ManualClock {
  MonotonicTime now{};
  // The returned function keeps a pointer to this object, so the clock must stay in place and
  // outlive its use by the processor.
  MonotonicClock clock() {
    return [this] { return now; };
  }
};

struct Fixture {
  std::shared_ptr<BackgroundProcessorStop> stop = std::make_shared<BackgroundProcessorStop>();
  std::shared_ptr<QueueTransport> transport = std::make_shared<QueueTransport>();
  ManualClock clock;
  std::vector<std::string> processed;  // kind texts, in order
  std::vector<std::string> lines;
  milliseconds cost{0};  // how long each message takes on the clock

  // The callbacks write into this fixture through `this`, so the tests declare the fixture before
  // the processor, and it must not be moved while the processor is in use. The stop flag and the
  // transport are shared, which lets a test go on stopping and counting afterwards.
  BackgroundMessageProcessor make() {
    return BackgroundMessageProcessor(
        stop, transport,
        [this](proto::ServerMessage message) {
          // The clock advances while the handler is still running, so the processor's readings
          // before and after the call differ by exactly `cost`.
          processed.push_back(message_kind_text(message));
          clock.now += cost;
        },
        clock.clock(), [this](std::string_view line) { lines.emplace_back(line); });
  }
};

TEST(BackgroundProcessorTest, KindTextIsTheVariantIndex) {
  // The numbers are positions in the ServerMessage variant: inserting an alternative ahead of one
  // of these changes the logged text and fails this test.
  EXPECT_EQ(message_kind_text(proto::server_msg::Ping{3}), "Discriminant(12)");
  EXPECT_EQ(message_kind_text(proto::server_msg::Authenticated{}), "Discriminant(0)");
  EXPECT_EQ(message_kind_text(proto::server_msg::UpdateRequired{}), "Discriminant(45)");
}

TEST(BackgroundProcessorTest, TakesMessagesOneAtATimeInOrderThenIdles) {
  Fixture f;
  f.transport->push(proto::server_msg::Ping{1});
  f.transport->push(proto::server_msg::StreamingComplete{9});
  BackgroundMessageProcessor processor = f.make();
  EXPECT_EQ(processor.step(), Step::Processed);
  // One message is still queued, so a step does not drain the queue.
  EXPECT_EQ(f.transport->waiting(), 1u);
  EXPECT_EQ(processor.step(), Step::Processed);
  EXPECT_EQ(processor.step(), Step::Idle);
  EXPECT_EQ(processor.step(), Step::Idle);
  EXPECT_EQ(f.processed, (std::vector<std::string>{"Discriminant(12)", "Discriminant(34)"}));
  EXPECT_EQ(processor.processed(), 2u);
  EXPECT_TRUE(f.lines.empty());  // idling says nothing
}

TEST(BackgroundProcessorTest, AStopWithMessagesQueuedEndsWithoutTakingAnother) {
  Fixture f;
  for (std::uint64_t i = 0; i < 3; ++i) f.transport->push(proto::server_msg::Ping{i});
  BackgroundMessageProcessor processor = f.make();
  ASSERT_EQ(processor.step(), Step::Processed);
  // The stop is looked at before the queue: one of the three messages is done, and the other two
  // stay in the transport.
  f.stop->request();
  EXPECT_EQ(processor.step(), Step::Stopped);
  EXPECT_EQ(processor.step(), Step::Stopped);
  EXPECT_EQ(f.transport->waiting(), 2u);
  EXPECT_EQ(f.processed.size(), 1u);
  EXPECT_TRUE(processor.stopped());
}

TEST(BackgroundProcessorTest, StoppingLetsGoOfTheLinkAndTheSharedHalf) {
  Fixture f;
  auto shared_half = std::make_shared<int>(0);
  // The handler's capture plays the part of the shared half. Both counts below are 2, one pointer
  // held by the test and one by the processor.
  BackgroundMessageProcessor processor(f.stop, f.transport, [keep = shared_half](proto::ServerMessage) {});
  EXPECT_EQ(f.transport.use_count(), 2);
  EXPECT_EQ(shared_half.use_count(), 2);
  f.stop->request();
  // The step that reports Stopped must itself drop both pointers, because the processor object is
  // still alive when the counts are back at 1.
  ASSERT_EQ(processor.step(), Step::Stopped);
  EXPECT_EQ(f.transport.use_count(), 1);
  EXPECT_EQ(shared_half.use_count(), 1);
}

// A processing time and whether it must produce a line. The values sit on both sides of the limit:
// 5 ms stays quiet, 6 ms is reported.
struct SlowCase {
  int cost_ms;
  bool reported;
};

class BackgroundProcessorSlowTest : public ::testing::TestWithParam<SlowCase> {};

TEST_P(BackgroundProcessorSlowTest, ReportsAMessageThatTookOverFiveMilliseconds) {
  Fixture f;
  f.cost = milliseconds(GetParam().cost_ms);
  f.transport->push(proto::server_msg::StreamingComplete{1});
  BackgroundMessageProcessor processor = f.make();
  ASSERT_EQ(processor.step(), Step::Processed);
  if (GetParam().reported) {
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_EQ(f.lines[0], "SLOW background process_message: " + std::to_string(GetParam().cost_ms) +
                              "ms type=Discriminant(34)");
  } else {
    EXPECT_TRUE(f.lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, BackgroundProcessorSlowTest,
                         ::testing::Values(SlowCase{0, false}, SlowCase{5, false}, SlowCase{6, true},
                                           SlowCase{250, true}),
                         [](const ::testing::TestParamInfo<SlowCase>& info) {
                           // GoogleTest allows only letters, digits and underscores in these names
                           // and needs them unique; the distinct costs give Took0ms, Took5ms and
                           // so on.
                           return "Took" + std::to_string(info.param.cost_ms) + "ms";
                         });

// A server whose every message is slow to process gets a line when it starts
// and one every spacing with the count of the slow ones held back; the last
// count follows once the queue runs dry and the spacing has passed.
TEST(BackgroundProcessorTest, ServerThatSendsOnlySlowMessagesGetsAFewLinesWithTheCount) {
  constexpr std::uint64_t kSlow = 1000;  // 6 ms each: 6 s in all
  Fixture f;
  f.cost = milliseconds(6);
  for (std::uint64_t i = 0; i < kSlow; ++i) f.transport->push(proto::server_msg::StreamingComplete{1});
  BackgroundMessageProcessor processor = f.make();
  // The loop ends at the first Idle step. The clock then stands at 6000 ms, 990 ms after the
  // second line, so the last count is still held back.
  while (processor.step() == Step::Processed) {
  }
  ASSERT_EQ(processor.processed(), kSlow);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[0], "SLOW background process_message: 6ms type=Discriminant(34)");
  // The first line is written at 6 ms. Message 835 ends at 5010 ms, 5004 ms later and the first
  // past the spacing, so its line counts messages 2 to 835, itself included: 834.
  EXPECT_EQ(f.lines[1], "SLOW background process_message: 6ms type=Discriminant(34) repeated=834 over_s=5.0");
  // Messages 836 to 1000 are the 165 still held. The jump takes the clock from 6000 to 11000 ms,
  // 5990 ms after the previous line, which prints as 6.0. An idle step has no message at hand, so
  // this line carries no duration or type.
  f.clock.now += log::kRepeatSpacing;
  EXPECT_EQ(processor.step(), Step::Idle);
  ASSERT_EQ(f.lines.size(), 3u);
  EXPECT_EQ(f.lines[2], "SLOW background process_message: repeated=165 over_s=6.0");
  // Writing the count also cleared it, so a further idle step has nothing to report.
  EXPECT_EQ(processor.step(), Step::Idle);
  EXPECT_EQ(f.lines.size(), 3u);
}

// A stop that comes while slow messages are held back writes their count:
// the log says how many there were even when the link ends within the spacing.
TEST(BackgroundProcessorTest, AStopWritesTheCountOfTheSlowMessagesHeldBack) {
  Fixture f;
  f.cost = milliseconds(6);
  for (int i = 0; i < 3; ++i) f.transport->push(proto::server_msg::StreamingComplete{1});
  BackgroundMessageProcessor processor = f.make();
  while (processor.step() == Step::Processed) {
  }
  ASSERT_EQ(f.lines.size(), 1u) << "the first slow message's line; the other two are held";
  // The clock stands at 18 ms, 12 ms after the first line, hence over_s=0.0: a stop writes the
  // count without waiting for the spacing.
  f.stop->request();
  ASSERT_EQ(processor.step(), Step::Stopped);
  ASSERT_EQ(f.lines.size(), 2u);
  EXPECT_EQ(f.lines[1], "SLOW background process_message: repeated=2 over_s=0.0");
  EXPECT_EQ(processor.step(), Step::Stopped);
  EXPECT_EQ(f.lines.size(), 2u) << "a stopped processor writes nothing more";
}

TEST(BackgroundProcessorTest, ElapsedTimeIsTruncatedAndNeverNegative) {
  const MonotonicTime start{};
  // 5999 microseconds count as 5 ms, which the slow check does not report. An end before the start
  // gives 0 instead of wrapping round in the unsigned result.
  EXPECT_EQ(elapsed_whole_ms(start, start + std::chrono::microseconds(5999)), 5u);
  EXPECT_EQ(elapsed_whole_ms(start, start + milliseconds(6)), 6u);
  EXPECT_EQ(elapsed_whole_ms(start + milliseconds(3), start), 0u);
}

TEST(BackgroundProcessorTest, ForSharedCallsProcessMessageAndKeepsTheHalf) {
  // A local type is enough here, since for_shared asks no base class of the half, just a
  // process_message that takes the message.
  struct Half {
    std::vector<std::size_t> kinds;
    void process_message(proto::ServerMessage message) { kinds.push_back(message.index()); }
  };
  Fixture f;
  auto half = std::make_shared<Half>();
  f.transport->push(proto::server_msg::Ping{4});
  auto processor = BackgroundMessageProcessor::for_shared(f.stop, f.transport, half);
  EXPECT_EQ(half.use_count(), 2);
  ASSERT_EQ(processor.step(), Step::Processed);
  EXPECT_EQ(half->kinds, (std::vector<std::size_t>{12}));
  f.stop->request();
  ASSERT_EQ(processor.step(), Step::Stopped);
  EXPECT_EQ(half.use_count(), 1);
}

}  // namespace
}  // namespace ferrow::session
