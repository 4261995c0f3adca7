#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

namespace ferrow::session {

class ClientEvent;  // session/client_event.hpp

inline constexpr std::string_view kEventBusTarget = "ferrow_client_lib::event_bus";

// The one queue of client events between their producers (the session's
// dispatch, possibly on the background processor's thread, and the game
// loop) and the game loop, which drains it once per frame. It is bounded by
// kind, so that a server flooding one kind of event cannot push out another:
// - chat lines (kChatCapacity), the world's passing feedback (pings, hits;
//   kFeedbackCapacity) and notice cards (kNoticeCapacity) carry no state: a
//   full lane of them drops its oldest;
// - the replies to station and menu requests (kReplyCapacity) and every other
//   event (kCapacity) carry state: a full lane drops the oldest event that a
//   newer one of the same kind supersedes (an older menu state, party or
//   roster), else refuses the new one. Replies always supersede one another
//   by kind, so a reply the player waits for is never refused.
// Nothing is reported to the producer; each kind dropped is logged as a
// repeated line of its own (log.hpp): the first drop names the event, the
// next line of the kind how many followed.
// Holders share it through a std::shared_ptr.
//
// Events of one producer come out in the order they were pushed; events of
// two threads interleave in the order they took the lock.
class ClientEventBus {
 public:
  static constexpr std::size_t kCapacity = 512;
  static constexpr std::size_t kReplyCapacity = 64;
  static constexpr std::size_t kChatCapacity = 128;
  static constexpr std::size_t kFeedbackCapacity = 64;
  static constexpr std::size_t kNoticeCapacity = 64;

  // Defined where ClientEvent is complete, so holders of a bus need not see it.
  ClientEventBus();
  ~ClientEventBus();
  ClientEventBus(const ClientEventBus&) = delete;
  ClientEventBus& operator=(const ClientEventBus&) = delete;

  // Queues `event`; when its lane is full, an event of that lane gives way
  // (or `event` itself is dropped) as above.
  void push(ClientEvent event);
  // Every queued event, oldest first; the bus is left empty. An event pushed
  // while a drain runs waits for the next drain.
  [[nodiscard]] std::vector<ClientEvent> drain();
  // Events dropped since the bus was made.
  [[nodiscard]] std::uint64_t dropped() const;

 private:
  struct Lanes;  // client_event_bus.cpp

  // A std::mutex is not poisoned when a thread fails while holding it, so
  // neither operation has a "mutex poisoned" failure.
  mutable std::mutex mutex_;
  std::unique_ptr<Lanes> lanes_;
  std::uint64_t dropped_ = 0;
};

}  // namespace ferrow::session
