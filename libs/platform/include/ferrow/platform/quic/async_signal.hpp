#pragma once

#include <list>

#include "ferrow/platform/quic/quic_asio.hpp"

namespace ferrow::platform::quic {

// A wake-up for coroutines of one strand: waiters suspend until the next
// notify_all() or their deadline, then re-check whatever they wait for. Used
// only on its strand; a notification posted to the strand cannot get lost,
// because a waiter registers before it yields the strand.
class AsyncSignal {
 public:
  explicit AsyncSignal(Strand strand) : strand_(std::move(strand)) {}
  AsyncSignal(const AsyncSignal&) = delete;
  AsyncSignal& operator=(const AsyncSignal&) = delete;

  // True when woken by notify_all(), false when the deadline passed.
  asio::awaitable<bool> wait_until(Clock::time_point deadline);
  asio::awaitable<bool> wait() { return wait_until(Clock::time_point::max()); }
  void notify_all();

  [[nodiscard]] const Strand& strand() const { return strand_; }

 private:
  Strand strand_;
  std::list<asio::steady_timer*> waiters_;
};

}  // namespace ferrow::platform::quic
