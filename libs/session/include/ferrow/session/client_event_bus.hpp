#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>
#include <vector>

namespace ferrow::session {

class ClientEvent;  // session/client_event.hpp

inline constexpr std::string_view kEventBusTarget = "ferrow_client_lib::event_bus";

// The one queue of client events between their producers (the session's
// dispatch, possibly on the background processor's thread, and the game
// loop) and the game loop, which drains it once per frame. It holds at most
// `kCapacity` events; when full, the newest event is dropped and nothing is
// reported to the producer. A server that floods the client would fill it
// frame after frame: the drops are logged as repeated lines (log.hpp), the
// first one naming the event dropped and the next ones how many followed.
// Holders share it through a std::shared_ptr.
//
// Events of one producer come out in the order they were pushed; events of
// two threads interleave in the order they took the lock.
class ClientEventBus {
 public:
  static constexpr std::size_t kCapacity = 512;

  // Defined where ClientEvent is complete, so holders of a bus need not see it.
  ClientEventBus();
  ~ClientEventBus();
  ClientEventBus(const ClientEventBus&) = delete;
  ClientEventBus& operator=(const ClientEventBus&) = delete;

  // Queues `event`, or drops it when the bus is full.
  void push(ClientEvent event);
  // Every queued event, oldest first; the bus is left empty. An event pushed
  // while a drain runs waits for the next drain.
  [[nodiscard]] std::vector<ClientEvent> drain();
  // Events dropped since the bus was made.
  [[nodiscard]] std::uint64_t dropped() const;

 private:
  // A std::mutex is not poisoned when a thread fails while holding it, so
  // neither operation has a "mutex poisoned" failure.
  mutable std::mutex mutex_;
  std::vector<ClientEvent> events_;
  std::uint64_t dropped_ = 0;
};

}  // namespace ferrow::session
