#include "ferrow/session/client_event_bus.hpp"
#include <utility>

#include "ferrow/shared/log.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::session {

ClientEventBus::ClientEventBus() = default;
ClientEventBus::~ClientEventBus() = default;

void ClientEventBus::push(ClientEvent event) {
  const std::lock_guard lock(mutex_);
  if (events_.size() >= kCapacity) {
    if (flood_dropped_ + dropped_since_drain_ == 0) {
      FERROW_WARN(kEventBusTarget, fmt::format("ClientEventBus at capacity ({}), dropping event: {}", kCapacity,
                                               client_event_name(event)));
    }
    ++dropped_;
    ++dropped_since_drain_;
    return;  // the event is released here
  }
  events_.push_back(std::move(event));
}

std::vector<ClientEvent> ClientEventBus::drain() {
  std::vector<ClientEvent> taken;
  const std::lock_guard lock(mutex_);
  taken.swap(events_);
  if (dropped_since_drain_ > 0) {
    flood_dropped_ += dropped_since_drain_;
    dropped_since_drain_ = 0;
  } else if (flood_dropped_ > 0) {
    FERROW_WARN(kEventBusTarget,
                fmt::format("ClientEventBus has room again; {} events were dropped at capacity", flood_dropped_));
    flood_dropped_ = 0;
  }
  return taken;
}

std::uint64_t ClientEventBus::dropped() const {
  const std::lock_guard lock(mutex_);
  return dropped_;
}

}  // namespace ferrow::session
