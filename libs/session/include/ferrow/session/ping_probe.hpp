#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "ferrow/session/local_prediction.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::session {

// How often the session times a round trip, and how long it waits for an answer.
inline constexpr std::chrono::milliseconds kPingInterval{1000};
inline constexpr std::chrono::milliseconds kPingTimeout{5000};

// Measures round-trip times with the client's own pings: a Ping with a fresh
// value goes out at most once per interval, and the server's Pong carrying
// that value gives the time in between. One ping is in flight at a time; one
// unanswered within the timeout is given up, and its late answer is ignored,
// as is any Pong the probe did not ask for (the link's own first ping sends
// the value 0, which the probe never uses).
class PingProbe {
 public:
  explicit PingProbe(std::chrono::nanoseconds interval = kPingInterval,
                     std::chrono::nanoseconds timeout = kPingTimeout);

  // The Ping to send now, if one is due.
  [[nodiscard]] std::optional<proto::client_msg::Ping> poll(Instant now);
  // A Pong the server sent, received at `received`: the round trip in
  // milliseconds when it answers the ping in flight.
  [[nodiscard]] std::optional<float> on_pong(std::uint64_t value, Instant received);

 private:
  std::chrono::nanoseconds interval_;
  std::chrono::nanoseconds timeout_;
  std::uint64_t next_value_ = 1;
  std::optional<std::uint64_t> in_flight_;
  std::optional<Instant> last_sent_;
};

}  // namespace ferrow::session
