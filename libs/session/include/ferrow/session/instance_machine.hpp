#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ferrow/session/duration.hpp"
#include "ferrow/session/recaps.hpp"
#include "ferrow/shared/compiled_variant.hpp"
#include "ferrow/shared/map_data.hpp"

// Where the player stands in the life of a game instance: playing, watching
// the short outro after a death or an extraction, reading the recap, waiting
// for the next instance, moving to another instance, stopped by an error, or
// disconnected. `InstanceFsm` is a pure transition function with a little
// stored data: every event changes its state and returns the effects the game
// loop carries out, one by one in list order. It never touches screens, the
// network or the session itself.
//
// This header holds the machine, its states and the events and effects that
// carry no wire records; the three that carry a snapshot or a client message
// are declared here and defined in instance_fsm.hpp, which the files that
// build, run or read those include.
namespace ferrow::session {

// The log target of the state machine.
inline constexpr std::string_view kInstanceFsmTarget = "ferrow_client_lib::state::fsm::instance_fsm";

// An instance's assembled map, shared with the session.
using MapHandle = std::shared_ptr<const MapData>;

enum class OutroKind : std::uint8_t { Death = 0, Extraction = 1 };

// How long each outro plays before the recap screen comes up.
inline constexpr float kDeathOutroSecs = 2.5f;
inline constexpr float kExtractionOutroSecs = 3.5f;
// A recap nobody dismisses closes itself after this long.
inline constexpr float kRecapTimeoutSecs = 60.0f;
// A move to another instance that has not completed by then fails.
inline constexpr Duration kTransitionTimeout = Duration::from_secs(20);

// ---- destinations ----

namespace instance_target {
struct Hideout {
  std::optional<std::uint64_t> owner_id;
  friend bool operator==(const Hideout&, const Hideout&) = default;
};
struct Match {
  std::optional<std::uint64_t> match_id;
  friend bool operator==(const Match&, const Match&) = default;
};
struct HideoutGuest {
  std::uint64_t owner_id = 0;
  friend bool operator==(const HideoutGuest&, const HideoutGuest&) = default;
};
struct Unknown {
  friend bool operator==(const Unknown&, const Unknown&) = default;
};
}  // namespace instance_target

// Where an instance move leads. Every move the client starts today names no
// destination (`Unknown`).
using InstanceTarget =
    std::variant<session::instance_target::Hideout, session::instance_target::Match,
                 session::instance_target::HideoutGuest, session::instance_target::Unknown>;

// ---- states ----

namespace instance_state {
struct InInstance {
  std::uint64_t instance_id = 0;
  std::optional<std::uint64_t> map_seed;  // never set by a transition
  friend bool operator==(const InInstance&, const InInstance&) = default;
};
struct InOutro {
  OutroKind kind = OutroKind::Death;
  std::uint64_t from_instance_id = 0;  // 0 when forced while disconnected
  float elapsed = 0.0f;                // seconds
  friend bool operator==(const InOutro&, const InOutro&) = default;
};
struct ShowingRecap {
  OutroKind kind = OutroKind::Death;
  float elapsed = 0.0f;  // seconds
  friend bool operator==(const ShowingRecap&, const ShowingRecap&) = default;
};
struct AwaitingInstance {
  friend bool operator==(const AwaitingInstance&, const AwaitingInstance&) = default;
};
struct Transitioning {
  std::optional<InstanceTarget> from;  // absent when the move began in Error or Disconnected
  InstanceTarget to = session::instance_target::Unknown{};
  float elapsed = 0.0f;  // seconds
  Duration timeout = kTransitionTimeout;
  std::optional<std::uint64_t> expected_destination_id;
  friend bool operator==(const Transitioning&, const Transitioning&) = default;
};
struct Error {
  std::string_view label;  // static text naming the cause ("transition_timeout")
  std::string reason;      // for the user
  friend bool operator==(const Error&, const Error&) = default;
};
struct Disconnected {
  friend bool operator==(const Disconnected&, const Disconnected&) = default;
};
}  // namespace instance_state

using InstanceState =
    std::variant<session::instance_state::InInstance, session::instance_state::InOutro,
                 session::instance_state::ShowingRecap, session::instance_state::AwaitingInstance,
                 session::instance_state::Transitioning, session::instance_state::Error,
                 session::instance_state::Disconnected>;

// The variant name of a state ("InOutro").
[[nodiscard]] std::string_view state_name(const InstanceState& state);
// The state with its fields, for logs:
// `InOutro { kind: Death, from_instance_id: 7, elapsed: 0.0 }`.
[[nodiscard]] std::string debug_text(const InstanceState& state);

// ---- events ----

namespace fsm_event {
struct PlayerDied {
  DeathRecap recap;
};
struct PlayerExtracted {
  ExtractionRecap recap;
};
struct OutroFinished {};
struct RecapDismissed {};
struct RecapTimedOut {};
// The first full snapshot of an instance just joined (instance_fsm.hpp).
struct InstanceJoined;
struct Disconnected {};
struct Reconnected {
  std::uint64_t instance_id = 0;
};
struct TransitionStarted {
  std::optional<std::uint64_t> expected_destination_id;
  InstanceTarget to = session::instance_target::Unknown{};
};
struct TransitionTimedOut {};
struct Fatal {
  std::string reason;      // for the user
  std::string_view label;  // a static text (a literal): the Error state keeps it
};
struct Tick {
  float dt = 0.0f;  // seconds
};
}  // namespace fsm_event

using FsmEvent = std::variant<
    session::fsm_event::PlayerDied, session::fsm_event::PlayerExtracted, session::fsm_event::OutroFinished,
    session::fsm_event::RecapDismissed, session::fsm_event::RecapTimedOut, session::fsm_event::InstanceJoined,
    session::fsm_event::Disconnected, session::fsm_event::Reconnected, session::fsm_event::TransitionStarted,
    session::fsm_event::TransitionTimedOut, session::fsm_event::Fatal, session::fsm_event::Tick>;

// ---- effects ----

namespace recap_screen {
struct Death {
  DeathRecap recap;
  friend bool operator==(const Death&, const Death&) = default;
};
struct Extraction {
  ExtractionRecap recap;
  friend bool operator==(const Extraction&, const Extraction&) = default;
};
}  // namespace recap_screen

// The recap screen to build: after a death or after an extraction.
using RecapScreen = std::variant<session::recap_screen::Death, session::recap_screen::Extraction>;

namespace fsm_effect {
// Push the recap screen as an overlay.
struct PushScreen {
  RecapScreen screen;
  friend bool operator==(const PushScreen&, const PushScreen&) = default;
};
// Pop the top screen (the recap screen).
struct PopScreen {
  friend bool operator==(const PopScreen&, const PopScreen&) = default;
};
// Send a message to the game server on the session-command path (instance_fsm.hpp).
struct SendMessage;
// The map of the instance being left; the state machine keeps its own reference.
struct FreezeMap {
  MapHandle map;
  friend bool operator==(const FreezeMap&, const FreezeMap&) = default;
};
struct ClearFrozenMap {
  friend bool operator==(const ClearFrozenMap&, const ClearFrozenMap&) = default;
};
// Clear the game screen's per-instance state.
struct ClearExploredTiles {
  friend bool operator==(const ClearExploredTiles&, const ClearExploredTiles&) = default;
};
struct ResetPrediction {
  friend bool operator==(const ResetPrediction&, const ResetPrediction&) = default;
};
// Apply the first full snapshot of the instance just joined (instance_fsm.hpp).
struct ApplySnapshot;
// Never produced by the state machine; the executor only logs it.
struct StoreTransitionData {
  friend bool operator==(const StoreTransitionData&, const StoreTransitionData&) = default;
};
// Drop the session's map data of the previous instance.
struct ClearTransitionData {
  friend bool operator==(const ClearTransitionData&, const ClearTransitionData&) = default;
};
// Tear down the game-server connection.
struct ForceCloseConnection {
  std::string_view label;
  friend bool operator==(const ForceCloseConnection&, const ForceCloseConnection&) = default;
};
}  // namespace fsm_effect

// Made, moved and destroyed in one place (fsm_effect.cpp): a queue of effects
// is dropped in every step that runs them, and one of them holds a whole
// snapshot. Nothing copies or compares effects; a first use of either needs
// FERROW_COMPILED_VARIANT_COPY or _COMPARE_AND_PRINT there too.
using FsmEffect =
    CompiledVariant<session::fsm_effect::PushScreen, session::fsm_effect::PopScreen,
                    session::fsm_effect::SendMessage, session::fsm_effect::FreezeMap,
                    session::fsm_effect::ClearFrozenMap, session::fsm_effect::ClearExploredTiles,
                    session::fsm_effect::ResetPrediction, session::fsm_effect::ApplySnapshot,
                    session::fsm_effect::StoreTransitionData, session::fsm_effect::ClearTransitionData,
                    session::fsm_effect::ForceCloseConnection>;

// The effect names by declaration index; the game loop logs effects by them.
inline constexpr std::array<std::string_view, 11> kFsmEffectNames = {
    "PushScreen",          "PopScreen",           "SendMessage",          "FreezeMap",
    "ClearFrozenMap",      "ClearExploredTiles",  "ResetPrediction",      "ApplySnapshot",
    "StoreTransitionData", "ClearTransitionData", "ForceCloseConnection",
};
static_assert(kFsmEffectNames.size() == std::variant_size_v<FsmEffect>);

[[nodiscard]] std::string_view effect_name(const FsmEffect& effect);

// Labels of the errors the state machine raises itself.
inline constexpr std::string_view kTransitionTimeoutLabel = "transition_timeout";
inline constexpr std::string_view kInstanceMismatchLabel = "protocol_violation_instance_mismatch";
inline constexpr std::string_view kTransitionTimeoutReason =
    "Instance transition exceeded its timeout budget. Returning to main menu.";

// ---- the machine ----

class InstanceFsm {
 public:
  // A new machine is Disconnected, with no recaps and no maps.
  InstanceFsm() = default;

  // Applies one event and returns the effects in the order they must run.
  // An event that does not fit the current state changes nothing and yields
  // nothing. A Tick only lets the clocks run: its timer events are dropped.
  [[nodiscard]] std::vector<FsmEffect> handle_event(FsmEvent event);
  // Once per frame: runs the clocks by `dt` seconds and applies the timer
  // event that fell due, if any. Each timer therefore fires once.
  [[nodiscard]] std::vector<FsmEffect> tick(float dt);
  // The recap screen's "continue".
  [[nodiscard]] std::vector<FsmEffect> dismiss_recap();
  // Runs the clocks of the current state by `dt` seconds and returns the
  // timer event that is due, again on every call until the state changes.
  // A frame time that is negative or not a number counts as 0.
  [[nodiscard]] std::optional<FsmEvent> advance_timers(float dt);

  [[nodiscard]] const InstanceState& state() const { return state_; }
  [[nodiscard]] const std::optional<DeathRecap>& death_recap() const { return death_recap_; }
  [[nodiscard]] const std::optional<ExtractionRecap>& extraction_recap() const { return extraction_recap_; }
  // The map of the instance left by a death or an extraction, kept through
  // the outro and the recap.
  [[nodiscard]] const MapHandle& frozen_map() const { return frozen_map_; }
  // The current instance's map, as the session reported it this frame.
  [[nodiscard]] const MapHandle& map() const { return map_; }
  // The game loop hands over the session's current map every frame, before tick.
  void set_map(MapHandle map) { map_ = std::move(map); }

 private:
  using Effects = std::vector<FsmEffect>;

  Effects on(session::fsm_event::PlayerDied& event);
  Effects on(session::fsm_event::PlayerExtracted& event);
  Effects on(session::fsm_event::OutroFinished& event);
  Effects on(session::fsm_event::RecapDismissed& event);
  Effects on(session::fsm_event::RecapTimedOut& event);
  Effects on(session::fsm_event::InstanceJoined& event);
  Effects on(session::fsm_event::Disconnected& event);
  Effects on(session::fsm_event::Reconnected& event);
  Effects on(session::fsm_event::TransitionStarted& event);
  Effects on(session::fsm_event::TransitionTimedOut& event);
  Effects on(session::fsm_event::Fatal& event);
  Effects on(session::fsm_event::Tick& event);

  // The start of an outro: the frozen map and the FreezeMap effect.
  Effects begin_outro(OutroKind kind, std::uint64_t from_instance_id);
  Effects end_recap();
  // Enters InInstance and appends ResetPrediction, ApplySnapshot, ClearExploredTiles.
  void join(session::fsm_event::InstanceJoined& event, Effects& effects);
  void clear_recaps();

  InstanceState state_ = session::instance_state::Disconnected{};
  std::optional<DeathRecap> death_recap_;
  std::optional<ExtractionRecap> extraction_recap_;
  MapHandle frozen_map_;
  MapHandle map_;
};

}  // namespace ferrow::session
