// A game link's send queues in the log: a server that stops reading fills a
// queue; the log says so each time it fills and, once it takes messages again
// (or the link ends while it is full), how many were dropped.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/platform/quic/quic_transport.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/test_support/log_clock.hpp"

namespace ferrow::platform::send_queue_test {
namespace {

constexpr std::string_view kTarget = "client::transport";
constexpr std::string_view kFilled =
    "QuicTransport: The control queue is full; messages are dropped until the server reads again";
constexpr std::string_view kTakesAgain = "QuicTransport: The control queue takes messages again";
constexpr std::string_view kFullAtEnd = "QuicTransport: The control queue was still full when the link ended";
// A queue this small fills at the third message.
constexpr std::size_t kCapacity = 2;

// A link whose control queue the test empties itself, standing in for a
// server that reads again: no connection, no tasks.
class SendQueueTest : public ::testing::Test {
 protected:
  SendQueueTest() {
    auto [control_tx, control_rx] = quic::make_channel<proto::ClientMessage>(signal_, kCapacity);
    auto [command_tx, command_rx] = quic::make_channel<proto::ClientMessage>(signal_, kCapacity);
    control_rx_.emplace(std::move(control_rx));
    command_rx_.emplace(std::move(command_rx));
    link_.emplace(nullptr, std::move(control_tx), std::move(command_tx), nullptr,
                  std::make_shared<ClosedFlag>(false), 1);
  }

  // Sends until `count` messages were refused; the ones the queue took are counted apart.
  void fill(std::size_t refusals) {
    for (std::size_t refused = 0; refused < refusals;) {
      if (!link_->send(proto::client_msg::Pong{0}).ok()) ++refused;
    }
  }

  // Takes every queued message, as the link's send task does while the server reads.
  void drain() {
    asio::co_spawn(
        strand_,
        [this]() -> asio::awaitable<void> {
          for (std::size_t i = 0; i < kCapacity; ++i) (void)co_await control_rx_->receive();
        },
        asio::detached);
    io_.restart();
    io_.run();
  }

  [[nodiscard]] std::vector<log::Event> lines(std::string_view message) const {
    return capture_.sink().find(kTarget, message);
  }

  test::LogClock time_;
  log::ScopedCapture capture_{log::build_client_filter(std::nullopt), time_.clock()};
  asio::io_context io_;
  quic::Strand strand_ = asio::make_strand(io_.get_executor());
  std::shared_ptr<quic::AsyncSignal> signal_ = std::make_shared<quic::AsyncSignal>(strand_);
  std::optional<ClientMessageReceiver> control_rx_;
  std::optional<ClientMessageReceiver> command_rx_;
  std::optional<QuicTransport> link_;
};

TEST_F(SendQueueTest, AQueueThatFillsAgainIsSaidAgainWithWhatItDropped) {
  fill(3);
  ASSERT_EQ(lines(kFilled).size(), 1u);
  EXPECT_EQ(lines(kFilled)[0].level, log::Level::Warn) << "shown at the default filter";
  drain();
  ASSERT_TRUE(link_->send(proto::client_msg::Pong{1}).ok());
  ASSERT_EQ(lines(kTakesAgain).size(), 1u);
  EXPECT_EQ(lines(kTakesAgain)[0].field("dropped"), "3");

  // Filled again once the spacing of repeated lines has passed: said again at once.
  time_.advance(log::kRepeatSpacing);
  fill(5);
  ASSERT_EQ(lines(kFilled).size(), 2u);
  drain();
  ASSERT_TRUE(link_->send(proto::client_msg::Pong{2}).ok());
  ASSERT_EQ(lines(kTakesAgain).size(), 2u);
  EXPECT_EQ(lines(kTakesAgain)[1].field("dropped"), "5");
  EXPECT_EQ(lines(kTakesAgain)[1].field("dropped_on_link"), "8");
}

TEST_F(SendQueueTest, FillsWithinTheSpacingAreCountedNotWritten) {
  for (int round = 0; round < 10; ++round) {
    fill(1);
    drain();
  }
  EXPECT_EQ(lines(kFilled).size(), 1u);
  time_.advance(log::kRepeatSpacing);
  log::write_due_repeats();
  const std::vector<log::Event> filled = lines(kFilled);
  ASSERT_EQ(filled.size(), 2u);
  EXPECT_EQ(filled[1].field("repeated"), "9");
}

TEST_F(SendQueueTest, ALinkThatEndsWhileItsQueueIsFullSaysWhatItDropped) {
  fill(4);
  link_.reset();
  const std::vector<log::Event> ended = lines(kFullAtEnd);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].field("dropped"), "4");
  EXPECT_TRUE(lines(kTakesAgain).empty());
}

TEST_F(SendQueueTest, TheCommandQueueIsWatchedApart) {
  for (std::size_t refused = 0; refused < 2;) {
    if (!link_->send_command(proto::client_msg::Pong{0}).ok()) ++refused;
  }
  EXPECT_EQ(capture_.sink()
                .find(kTarget,
                      "QuicTransport: The session command queue is full; messages are dropped until "
                      "the server reads again")
                .size(),
            1u);
  EXPECT_TRUE(lines(kFilled).empty()) << "the control queue has room";
  fill(1);
  EXPECT_EQ(lines(kFilled).size(), 1u) << "the control queue's own fill is said too";
}

}  // namespace
}  // namespace ferrow::platform::send_queue_test
