#include "ferrow/game/game_loop/fsm_effects.hpp"
#include <utility>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "ferrow/game/game_loop/sign_in_root.hpp"
#include "ferrow/game/game_loop/social_step.hpp"
#include "ferrow/session/instance_fsm.hpp"
#include "ferrow/shared/log.hpp"
#include "ferrow/shared/proto/social.hpp"
#include "ferrow/ui/ui_action.hpp"

namespace ferrow::game {
namespace {

using ui::ScreenKind;

// Why the connection was closed, where the state machine kept no words of its own.
constexpr std::string_view kForcedCloseText = "The connection to the game server was closed.";

// The highest position of a recap screen on the stack, if any.
std::optional<ScreenKind> topmost_recap_kind(const ui::ScreenStack& stack) {
  for (std::size_t i = stack.size(); i-- > 0;) {
    const ScreenKind kind = stack.at(i).type_id();
    if (kind == ScreenKind::Death || kind == ScreenKind::ExtractionSuccess) return kind;
  }
  return std::nullopt;
}

// The state machine's words for the player on why it gave up, kept in its
// error state with the label of the close.
std::string forced_close_reason(const session::InstanceState& fsm_state, std::string_view label) {
  const auto* error = std::get_if<session::instance_state::Error>(&fsm_state);
  if (error != nullptr && error->label == label && !error->reason.empty()) return error->reason;
  if (label == session::kTransitionTimeoutLabel) return std::string(session::kTransitionTimeoutReason);
  return std::string(kForcedCloseText);
}

struct Executor {
  ClientState& state;
  session::SessionControl& session;
  ui::ScreenFactory& factory;

  void operator()(session::fsm_effect::PushScreen& effect) const {
    if (auto* death = std::get_if<session::recap_screen::Death>(&effect.screen)) {
      state.screen_stack.push_overlay(factory.make(ui::screen_request::Death{std::move(death->recap)}));
      return;
    }
    auto& extraction = std::get<session::recap_screen::Extraction>(effect.screen);
    state.screen_stack.push_overlay(
        factory.make(ui::screen_request::ExtractionSuccess{std::move(extraction.recap), state.is_guest}));
  }

  // The state machine only ever pops the recap: with another screen above it
  // (the pause menu), that screen stays and the recap goes.
  void operator()(session::fsm_effect::PopScreen& /*effect*/) const {
    if (const auto kind = topmost_recap_kind(state.screen_stack)) state.screen_stack.remove_topmost(*kind);
  }

  void operator()(session::fsm_effect::SendMessage& effect) const {
    session.send_command(std::move(effect.message));
  }

  void operator()(session::fsm_effect::FreezeMap& /*effect*/) const {}
  void operator()(session::fsm_effect::ClearFrozenMap& /*effect*/) const {}

  void operator()(session::fsm_effect::ClearExploredTiles& /*effect*/) const {
    if (auto* game = state.screen_stack.game_screen()) game->clear_instance_state();
  }

  void operator()(session::fsm_effect::ResetPrediction& /*effect*/) const {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "FSM effect: ResetPrediction");
  }

  void operator()(session::fsm_effect::ApplySnapshot& effect) const {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "FSM effect: ApplySnapshot",
                       {"instance_id", effect.instance_id});
    proto::OnlineStatus status = proto::OnlineStatus::InHideout;
    if (effect.snapshot.in_match) {
      state.hideout_follow_pending = false;
      status = proto::OnlineStatus::InMatch;
    }
    send_presence(state, status);
    const std::uint64_t instance_id = effect.instance_id;
    session.apply_snapshot(instance_id, std::move(effect.snapshot));
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "FSM effect: ApplySnapshot completed",
                       {"instance_id", instance_id});
  }

  void operator()(session::fsm_effect::StoreTransitionData& /*effect*/) const {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget, "FSM effect: StoreTransitionData");
  }

  void operator()(session::fsm_effect::ClearTransitionData& /*effect*/) const {
    FERROW_LOG_REPEATS(Info, kGameLoopTarget,
                       "FSM effect: ClearTransitionData - clearing map data for new instance");
    session.clear_map_data();
  }

  void operator()(session::fsm_effect::ForceCloseConnection& effect) const {
    FERROW_LOG_REPEATS(
        Error, kConnectionMetricsTarget,
        "FSM effect: ForceCloseConnection \xE2\x80\x94 tearing down transport due to protocol violation or "
        "transition timeout",
        {"label", effect.label});
    // The move itself cannot be made again from the panel: it leads home.
    ui::OpeningFailure failure{forced_close_reason(state.instance_fsm.state(), effect.label),
                               std::string(effect.label), false};
    enter_forced_close_root(state, session, factory, std::move(failure));
  }
};

}  // namespace

void execute_fsm_effect(ClientState& state, session::FsmEffect effect, session::SessionControl& session,
                        ui::ScreenFactory& factory) {
  std::visit(Executor{state, session, factory}, effect);
}

void execute_fsm_effects(ClientState& state, std::vector<session::FsmEffect> effects,
                         session::SessionControl& session, ui::ScreenFactory& factory) {
  for (auto& effect : effects) execute_fsm_effect(state, std::move(effect), session, factory);
}

void restart_instance_fsm(ClientState& state) {
  if (!std::holds_alternative<session::instance_state::Disconnected>(state.instance_fsm.state())) {
    FERROW_INFO(kGameLoopTarget, "Instance state machine restarted",
                {"state_before", session::debug_text(state.instance_fsm.state())});
  }
  state.instance_fsm = session::InstanceFsm{};
  state.instance_fsm.set_map(state.current_map);
}

void dismiss_recap(ClientState& state, session::SessionControl& session, ui::ScreenFactory& factory) {
  execute_fsm_effects(state, state.instance_fsm.dismiss_recap(), session, factory);
}

// A new move starts from the initial state: the clock of an earlier move
// that never ended does not run on into this one.
void begin_transition(ClientState& state, ui::LoadingGateRequest gate, session::SessionControl& session,
                      ui::ScreenFactory& factory) {
  restart_instance_fsm(state);
  std::vector<session::FsmEffect> effects = state.instance_fsm.handle_event(
      session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}});
  execute_fsm_effects(state, std::move(effects), session, factory);
  state.screen_stack.enter_root(factory.make(ui::screen_request::LoadingGate{std::move(gate)}));
}

}  // namespace ferrow::game
