#include "ferrow/session/client_event_bus.hpp"
#include <utility>

#include "ferrow/shared/log.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::session {

ClientEventBus::ClientEventBus() = default;
ClientEventBus::~ClientEventBus() = default;

void ClientEventBus::push(ClientEvent event) {
  {
    const std::lock_guard lock(mutex_);
    if (events_.size() < kCapacity) {
      events_.push_back(std::move(event));
      return;
    }
    ++dropped_;
  }
  // Said outside the lock, so that the frame's drain never waits on the log.
  FERROW_LOG_REPEATS(Warn, kEventBusTarget,
                     fmt::format("ClientEventBus at capacity ({}), dropping event: {}", kCapacity,
                                 client_event_name(event)));
}  // a dropped event is released here

std::vector<ClientEvent> ClientEventBus::drain() {
  std::vector<ClientEvent> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(events_);
  return taken;
}

std::uint64_t ClientEventBus::dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace ferrow::session
