#pragma once

#include <cstddef>
#include <mutex>
#include <string_view>
#include <vector>

namespace ferrow::session {

class ClientEvent;  // session/client_event.hpp

inline constexpr std::string_view kEventBusTarget = "ferrow_client_lib::event_bus";

// The one queue of client events between their producers (the session's
// dispatch, possibly on the background processor's thread, and the game
// loop) and the game loop, which drains it once per frame. It holds at most
// `kCapacity` events; when full, the newest event is dropped with a warning
// and nothing is reported to the producer. Holders share it through a
// std::shared_ptr.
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

 private:
  // A std::mutex is not poisoned when a thread fails while holding it, so
  // neither operation has a "mutex poisoned" failure.
  std::mutex mutex_;
  std::vector<ClientEvent> events_;
};

}  // namespace ferrow::session
