#pragma once

#include <string_view>
#include <vector>

#include "ferrow/session/client_event.hpp"
#include "ferrow/session/instance_fsm.hpp"

namespace ferrow::session {

inline constexpr std::string_view kOrchestratorTarget = "ferrow_client_lib::state::fsm::orchestrator";

// The bridge from client events to the instance state machine. Three events
// move the player in the instance life cycle: a join (InstanceJoined), a
// death (StartDeathTransition) and an extraction (StartExtractionTransition).
// Each becomes the matching state-machine event; every other event passes
// by without effect. The orchestrator keeps no state.
class Orchestrator {
 public:
  // Feeds a transition event to `fsm` and returns the effects it yields, in
  // order; any other event yields nothing and leaves `fsm` alone. The payload
  // (snapshot or recap) of a transition event moves into the state machine,
  // so the caller is left with an emptied event; any other event is left as
  // it was.
  static std::vector<FsmEffect> handle_client_event(InstanceFsm& fsm, ClientEvent&& event);
};

}  // namespace ferrow::session
