/*
 * Lets coroutines sleep until a deadline or a notification, using one timer per waiter. Each
 * waiter lists its timer while it waits, and notifying cancels the listed timers. A notification
 * is not remembered: with no waiter listed it has no effect.
 */
#include "ferrow/platform/quic/async_signal.hpp"

namespace ferrow::platform::quic {
namespace {

// Removes a waiter's entry however its coroutine ends.
class WaiterEntry {
 public:
  WaiterEntry(std::list<asio::steady_timer*>& list, asio::steady_timer* timer)
      : list_(list), it_(list.insert(list.end(), timer)) {}
  ~WaiterEntry() { list_.erase(it_); }
  WaiterEntry(const WaiterEntry&) = delete;
  WaiterEntry& operator=(const WaiterEntry&) = delete;

 private:
  std::list<asio::steady_timer*>& list_;
  std::list<asio::steady_timer*>::iterator it_;
};

}  // namespace

asio::awaitable<bool> AsyncSignal::wait_until(Clock::time_point deadline) {
  asio::steady_timer timer(strand_, deadline);
  const WaiterEntry entry(waiters_, &timer);
  boost::system::error_code ec;
  co_await timer.async_wait(asio::redirect_error(asio::use_awaitable, ec));
  // Cancelled means notified, so true; a timer that ran out gives false.
  co_return ec == asio::error::operation_aborted;
}

void AsyncSignal::notify_all() {
  // Cancelling only queues the waiters' resumption, so no entry leaves the list during this loop.
  for (asio::steady_timer* timer : waiters_) timer->cancel();
}

}  // namespace ferrow::platform::quic
