#pragma once

#include <cstdint>
#include <type_traits>

#include "ferrow/session/instance_machine.hpp"
#include "ferrow/shared/proto/client_message.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"

// The instance state machine with the records of every event and effect:
// what a file that raises a join, runs the machine's effects or reads them
// includes. Files that only hold the machine include instance_machine.hpp.
namespace ferrow::session {

namespace fsm_event {
struct InstanceJoined {
  proto::WorldSnapshot snapshot;
  std::uint64_t instance_id = 0;
};
}  // namespace fsm_event

namespace fsm_effect {
// Send a message to the game server on the session-command path.
struct SendMessage {
  proto::ClientMessage message;
  friend bool operator==(const SendMessage&, const SendMessage&) = default;
};
// Apply the first full snapshot of the instance just joined.
struct ApplySnapshot {
  proto::WorldSnapshot snapshot;
  std::uint64_t instance_id = 0;
  friend bool operator==(const ApplySnapshot&, const ApplySnapshot&) = default;
};
}  // namespace fsm_effect

// Effects travel in vectors: growing one must move them, never copy.
static_assert(std::is_nothrow_move_constructible_v<FsmEffect>);

}  // namespace ferrow::session
