// A hostile server's Ping flood through a real session: the loopback test
// server sends 100,000 Pings at once over QUIC, the session's background
// intake takes every one of them, and the next frame answers only the newest
// few. The intake holds no more memory for the flood than for a few Pings,
// and the session's own round trip still measures afterwards.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "ferrow/session/background_processor.hpp"
#include "ferrow/session/client_event_bus.hpp"
#include "ferrow/session/game_session.hpp"
#include "ferrow/session/session_shared.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/flood.hpp"

#include "link_support.hpp"

#if defined(__SANITIZE_ADDRESS__)
// AddressSanitizer's own allocator keeps the count (its header is not always installed).
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace ferrow::platform::link_test::ping_flood_test {
namespace {

constexpr std::uint64_t kFlood = 100'000;
// How much more the process may hold at any time while the flood is taken in
// and answered (the link's own buffers move a few hundred kilobytes): keeping
// every Ping, and a Pong queued for each, holds several megabytes more.
constexpr std::size_t kFlatBytes = 2 * 1024 * 1024;

// The heap in use by the whole process.
std::size_t heap_in_use() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 heap = mallinfo2();
  return heap.uordblks + heap.hblkhd;
#endif
}
constexpr auto kIntakeLimit = std::chrono::seconds(60);

class PingFloodTest : public LinkFixture {
 protected:
  void SetUp() override {
    start();
    game = std::make_unique<session::GameSession>(link_, link_->player_id(),
                                                     std::make_shared<session::ClientEventBus>());
    processor.emplace(session::BackgroundMessageProcessor::for_session(
        stop, link_, game->shared(), session::steady_monotonic_clock(), [](std::string_view) {}));
  }
  void TearDown() override {
    processor.reset();
    game.reset();
    LinkFixture::TearDown();
  }

  // Steps the intake on this thread until it has taken `count` messages in
  // all, noting the most heap in use now and then.
  bool take_in(std::uint64_t count) {
    const auto give_up = std::chrono::steady_clock::now() + kIntakeLimit;
    while (processor->processed() < count) {
      if (processor->processed() % 1024 == 0) most_heap = std::max(most_heap, heap_in_use());
      if (processor->step() == session::BackgroundMessageProcessor::Step::Idle) {
        if (std::chrono::steady_clock::now() > give_up) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
    return true;
  }

  // The client's control frames decoded, from the `first`-th on.
  std::vector<proto::ClientMessage> sent_since(std::size_t first) const {
    std::vector<proto::ClientMessage> sent;
    for (const Bytes& frame : session_->control_frames_since(first)) {
      auto message = proto::decode_client_message(frame);
      if (message.ok()) sent.push_back(std::move(message).value());
    }
    return sent;
  }

  std::shared_ptr<session::BackgroundProcessorStop> stop = std::make_shared<session::BackgroundProcessorStop>();
  std::unique_ptr<session::GameSession> game;
  std::optional<session::BackgroundMessageProcessor> processor;
  std::size_t most_heap = 0;
};

TEST_F(PingFloodTest, AHundredThousandPingsInOneIntakeGetTheNewestFewPongsAndTheRoundTripStillMeasures) {
  ASSERT_TRUE(session_->wait_control_frames(1, kWait));  // the link's own first Ping
  const std::size_t before = session_->control_frames().size();
  log::ScopedCapture capture;
  // The server's send ends once the client has read it all, which it does
  // only as the intake below takes the messages.
  auto flood = std::make_shared<const tools::Bytes>(tools::flood_frames(tools::FloodKind::Pings, kFlood, {}));
  const std::size_t before_flood = heap_in_use();
  std::future<Status> sent = std::async(std::launch::async, [&] { return session_->send_shared_raw(flood); });

  ASSERT_TRUE(take_in(kFlood));
  game->apply_background_results();  // the frame: answers the Pings
  most_heap = std::max(most_heap, heap_in_use());
  ASSERT_TRUE(sent.get().ok());
  EXPECT_LT(most_heap - std::min(most_heap, before_flood), kFlatBytes);

  // The session's own timing Ping follows the Pongs on the control stream:
  // once it arrived, every Pong the frame sent has.
  game->time_round_trip();
  std::optional<std::uint64_t> probe;
  std::vector<std::uint64_t> pongs;
  ASSERT_TRUE(test::wait_until([&] {
    pongs.clear();
    for (const proto::ClientMessage& message : sent_since(before)) {
      if (const auto* pong = std::get_if<proto::client_msg::Pong>(&message)) pongs.push_back(pong->value);
      // The link's own first Ping carries 0, which the session's timing never uses.
      const auto* ping = std::get_if<proto::client_msg::Ping>(&message);
      if (ping != nullptr && ping->value != 0) probe = ping->value;
    }
    return probe.has_value();
  })) << pongs.size() << " Pongs and no timing Ping";
  std::vector<std::uint64_t> newest;
  for (std::uint64_t value = kFlood - session::kMaxPongsPerFrame + 1; value <= kFlood; ++value) {
    newest.push_back(value);
  }
  EXPECT_EQ(pongs, newest);

  ASSERT_TRUE(session_->send_message(proto::encode_server_message(proto::server_msg::Pong{*probe})).ok());
  ASSERT_TRUE(take_in(kFlood + 1));
  game->apply_background_results();
  EXPECT_TRUE(game->average_rtt_ms().has_value());

  std::size_t cut_lines = 0;
  for (const log::Event& event : capture.sink().events()) {
    if (event.message.starts_with("Ping flood cut")) ++cut_lines;
  }
  EXPECT_EQ(cut_lines, 1u);
}

}  // namespace
}  // namespace ferrow::platform::link_test::ping_flood_test
