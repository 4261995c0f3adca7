/*
 * Drives PingProbe with made-up times, so no test waits on a real clock. poll hands out a numbered
 * ping when one is due, and on_pong turns the matching answer into a round trip in milliseconds;
 * the last test passes such samples on to LocalPrediction.
 */
#include "ferrow/session/ping_probe.hpp"

#include <cstdint>
#include <optional>

#include <gtest/gtest.h>

#include "prediction_fixtures.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::session {
namespace {

using session::test::at_ms;

TEST(PingProbeTest, TimesAnsweredPingsAndIgnoresOtherPongs) {
  // The interval is 1000 ms and the timeout 5000 ms. The interval runs from the sending, not from
  // the answer: the pong comes at 84, yet the next ping is due at 1000.
  PingProbe probe(std::chrono::milliseconds(1000), std::chrono::milliseconds(5000));
  const std::optional<proto::client_msg::Ping> first = probe.poll(at_ms(0));
  ASSERT_TRUE(first.has_value());
  EXPECT_EQ(first->value, 1u);
  EXPECT_FALSE(probe.poll(at_ms(10)).has_value());  // one in flight

  EXPECT_FALSE(probe.on_pong(0, at_ms(20)).has_value());  // the link's own first ping
  EXPECT_FALSE(probe.on_pong(2, at_ms(20)).has_value());  // never asked
  EXPECT_EQ(probe.on_pong(1, at_ms(84)), 84.0f);
  EXPECT_FALSE(probe.on_pong(1, at_ms(90)).has_value());  // answered already

  EXPECT_FALSE(probe.poll(at_ms(999)).has_value());  // not yet due
  const std::optional<proto::client_msg::Ping> second = probe.poll(at_ms(1000));
  ASSERT_TRUE(second.has_value());
  EXPECT_EQ(second->value, 2u);
  EXPECT_EQ(probe.on_pong(2, at_ms(1100)), 100.0f);
}

TEST(PingProbeTest, AnUnansweredPingIsGivenUpAfterTheTimeout) {
  PingProbe probe(std::chrono::milliseconds(1000), std::chrono::milliseconds(5000));
  ASSERT_TRUE(probe.poll(at_ms(0)).has_value());
  // While a ping is unanswered the 1000 ms interval does not count; only the timeout frees the
  // probe.
  EXPECT_FALSE(probe.poll(at_ms(4999)).has_value());
  const std::optional<proto::client_msg::Ping> retry = probe.poll(at_ms(5000));
  ASSERT_TRUE(retry.has_value());
  EXPECT_EQ(retry->value, 2u);
  EXPECT_FALSE(probe.on_pong(1, at_ms(5010)).has_value());  // too late: not counted
  // Timed from the retry at 5000, not from the first ping.
  EXPECT_EQ(probe.on_pong(2, at_ms(5040)), 40.0f);
}

TEST(PingProbeTest, SamplesFeedTheLatencyEstimate) {
  PingProbe probe;
  LocalPrediction prediction(at_ms(0));
  std::int64_t now = 0;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(probe.poll(at_ms(now)).has_value());
    // Pings are numbered from 1, one for each pass of the loop.
    const auto value = static_cast<std::uint64_t>(i + 1);
    if (const std::optional<float> rtt = probe.on_pong(value, at_ms(now + 60)))
      prediction.record_rtt_sample(*rtt);
    now += 1000;
  }
  prediction.update_tick_estimate(at_ms(now));
  EXPECT_EQ(prediction.average_rtt_ms(), 60.0f);
  // Half of the 60 ms round trip, in seconds.
  EXPECT_DOUBLE_EQ(prediction.one_way_latency(), 0.03);
}

}  // namespace
}  // namespace ferrow::session
