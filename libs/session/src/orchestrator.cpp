/*
 * Turns three kinds of client event into events for the instance state machine and returns the
 * effects that machine produces. Dispatch goes by the alternative the variant holds, and the
 * chosen handler passes the snapshot or recap on by move, so a caller should not read that part of
 * the event afterwards. Joining and death log the state on both sides of the transition, while
 * extraction forwards without logging.
 */
#include "ferrow/session/orchestrator.hpp"
#include <utility>

#include "ferrow/shared/log.hpp"
#include "ferrow/session/client_event.hpp"

namespace ferrow::session {
namespace {

std::vector<FsmEffect> on_joined(InstanceFsm& fsm, session::client_event::InstanceJoined& event) {
  const std::uint64_t instance_id = event.instance_id;
  // Captured as text before handle_event runs, because the second log entry still needs the
  // earlier state once the machine may have moved on.
  const std::string state_before = debug_text(fsm.state());
  FERROW_LOG_REPEATS(Info, kOrchestratorTarget, "Orchestrator processing InstanceJoined (ClientEvent)",
                     {"instance_id", instance_id}, {"state_before", state_before});
  // Only the snapshot is moved; the id was copied out above and is used again in the log below.
  auto effects = fsm.handle_event(session::fsm_event::InstanceJoined{std::move(event.snapshot), instance_id});
  FERROW_LOG_REPEATS(Info, kOrchestratorTarget, "FSM processed InstanceJoined (ClientEvent)",
                     {"instance_id", instance_id}, {"state_before", state_before},
                     {"state_after", debug_text(fsm.state())}, {"effect_count", effects.size()});
  return effects;
}

std::vector<FsmEffect> on_death(InstanceFsm& fsm, session::client_event::StartDeathTransition& event) {
  // Must be read before handle_event, or old_state and new_state in the last log entry would both
  // show the state after the transition.
  const std::string old_state = debug_text(fsm.state());
  FERROW_LOG_REPEATS(Info, kOrchestratorTarget, "Orchestrator received StartDeathTransition (ClientEvent)",
                     {"state", old_state});
  auto effects = fsm.handle_event(session::fsm_event::PlayerDied{std::move(event.recap)});
  FERROW_LOG_REPEATS(Info, kOrchestratorTarget, "FSM processed PlayerDied (ClientEvent)",
                     {"old_state", old_state}, {"new_state", debug_text(fsm.state())},
                     {"effect_count", effects.size()});
  return effects;
}

std::vector<FsmEffect> on_extraction(InstanceFsm& fsm,
                                     session::client_event::StartExtractionTransition& event) {
  return fsm.handle_event(session::fsm_event::PlayerExtracted{std::move(event.recap)});
}

}  // namespace

std::vector<FsmEffect> Orchestrator::handle_client_event(InstanceFsm& fsm, ClientEvent&& event) {
  // get_if gives null unless the variant holds that type, so at most one handler runs per event.
  if (auto* joined = std::get_if<session::client_event::InstanceJoined>(&event))
    return on_joined(fsm, *joined);
  if (auto* death = std::get_if<session::client_event::StartDeathTransition>(&event))
    return on_death(fsm, *death);
  if (auto* extraction = std::get_if<session::client_event::StartExtractionTransition>(&event)) {
    return on_extraction(fsm, *extraction);
  }
  // Other alternatives never reach the state machine and produce an empty effect list.
  return {};
}

}  // namespace ferrow::session
