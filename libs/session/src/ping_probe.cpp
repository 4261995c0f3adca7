/*
 * Measures round trips with one outstanding ping at a time: poll decides when to send, and on_pong
 * matches the reply by value.
 */
#include "ferrow/session/ping_probe.hpp"

namespace ferrow::session {

PingProbe::PingProbe(std::chrono::nanoseconds interval, std::chrono::nanoseconds timeout)
    : interval_(interval), timeout_(timeout) {}

std::optional<proto::client_msg::Ping> PingProbe::poll(Instant now) {
  if (last_sent_) {
    const auto since = now - *last_sent_;
    // An unanswered ping blocks the next until the timeout; after that a new value replaces it, so
    // a late reply no longer matches.
    if (in_flight_ && since < timeout_) return std::nullopt;
    if (since < interval_) return std::nullopt;
  }
  const std::uint64_t value = next_value_++;
  if (next_value_ == 0) next_value_ = 1;  // 0 is the link's own first ping
  in_flight_ = value;
  last_sent_ = now;
  return proto::client_msg::Ping{.value = value};
}

std::optional<float> PingProbe::on_pong(std::uint64_t value, Instant received) {
  if (!in_flight_ || *in_flight_ != value || received < *last_sent_) return std::nullopt;
  // Clearing this makes a duplicate pong yield nothing.
  in_flight_.reset();
  return std::chrono::duration<float, std::milli>(received - *last_sent_).count();
}

}  // namespace ferrow::session
