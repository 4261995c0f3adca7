// A hostile server's Ping flood through a real session: the loopback test
// server sends 100,000 Pings at once over QUIC, the session's background
// intake takes every one of them, and the next frame answers only the newest
// few, allocating and holding no more than for a few. The session's own round
// trip still measures afterwards.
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
#include "ferrow/test_support/allocation_counter.hpp"
#include "ferrow/test_support/log_clock.hpp"
#include "ferrow/test_support/wait.hpp"
#include "ferrow/tools/flood.hpp"

#include "intake_fixture.hpp"
#include "link_support.hpp"

namespace ferrow::platform::link_test::ping_flood_test {
namespace {

constexpr std::uint64_t kFlood = 100'000;
// What the frame that answers the flood may allocate and leave held (in the
// control queue, until the link writes it): a few messages' worth. A Pong
// for every Ping is some hundred thousand allocations and megabytes held.
constexpr std::size_t kFrameAllocations = 100;
constexpr std::ptrdiff_t kFrameHeldBytes = 64 * 1024;
constexpr auto kIntakeLimit = std::chrono::seconds(60);

class PingFloodTest : public IntakeFixture {
 protected:
  bool take_in(std::uint64_t count) { return IntakeFixture::take_in(count, kIntakeLimit); }

  // The client's control frames decoded, from the `first`-th on.
  std::vector<proto::ClientMessage> sent_since(std::size_t first) const {
    std::vector<proto::ClientMessage> sent;
    for (const Bytes& frame : session_->control_frames_since(first)) {
      auto message = proto::decode_client_message(frame);
      if (message.ok()) sent.push_back(std::move(message).value());
    }
    return sent;
  }
};

TEST_F(PingFloodTest, AHundredThousandPingsInOneIntakeGetTheNewestFewPongsAndTheRoundTripStillMeasures) {
  ASSERT_TRUE(session_->wait_control_frames(1, kWait));  // the link's own first Ping
  const std::size_t before = session_->control_frames().size();
  test::LogClock time;
  log::ScopedCapture capture(time.clock());
  // The server's send ends once the client has read it all, which it does
  // only as the intake below takes the messages.
  auto flood = std::make_shared<const tools::Bytes>(tools::flood_frames(tools::FloodKind::Pings, kFlood, {}));
  std::future<Status> sent = std::async(std::launch::async, [&] { return session_->send_shared_raw(flood); });
  ASSERT_TRUE(take_in(kFlood));
  ASSERT_TRUE(sent.get().ok());
  {
    const test::AllocationCounter frame;
    game->apply_background_results();  // answers the Pings
    EXPECT_LT(frame.count(), kFrameAllocations);
    EXPECT_LT(frame.live_bytes(), kFrameHeldBytes);
  }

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

  EXPECT_EQ(test::lines_starting(capture.sink().events(), "Ping flood cut").size(), 1u);
  // The count follows once the spacing of repeated lines has passed: every
  // Ping but the newest few was cut.
  time.advance(log::kRepeatSpacing);
  log::write_due_repeats();
  const std::vector<log::Event> cut = test::lines_starting(capture.sink().events(), "Ping flood cut");
  EXPECT_EQ(cut.size(), 2u);
  EXPECT_EQ(test::occurrences(cut), kFlood - session::kMaxPongsPerFrame);
}

}  // namespace
}  // namespace ferrow::platform::link_test::ping_flood_test
