/*
 * Tracks where a client stands between game instances: playing, leaving with an outro and a recap,
 * waiting, moving on, failed or disconnected. handle_event passes an event to its on() overload,
 * which reads the single variant state_, may replace it, and returns a list of effects for the
 * caller to carry out. tick() moves the clock of the current state and feeds an event that falls
 * due through the same path. Stored recaps and the frozen map live beside state_, so transitions
 * have to clear them separately.
 */
#include "ferrow/session/instance_fsm.hpp"
#include <utility>

#include <cmath>

#include <fmt/format.h>

#include "ferrow/shared/log.hpp"
#include "ferrow/shared/saturating.hpp"
#include "ferrow/shared/wire/debug_text.hpp"

namespace ferrow::session {
namespace {

using namespace instance_state;

float outro_length(OutroKind kind) {
  return kind == OutroKind::Death ? kDeathOutroSecs : kExtractionOutroSecs;
}

// A frame time the clocks can take: negative or non-numeric times count as 0,
// so that one bad frame cannot stop every clock for good.
float usable_frame_time(float dt) {
  // Infinity counts as 0 too, so it cannot end an outro at once. A NaN added to elapsed would make
  // every later >= test false.
  return std::isfinite(dt) && dt > 0.0f ? dt : 0.0f;
}

// Seconds (finite, not negative) as a Duration, nanoseconds rounded to nearest;
// beyond the largest Duration it saturates.
Duration duration_from_secs(float secs) {
  // Worked in double, where the whole and fractional parts of a float are both exact: 1.5 gives 1
  // second and 500000000 nanoseconds.
  const double whole = std::floor(static_cast<double>(secs));
  const double fraction = static_cast<double>(secs) - whole;
  const auto nanos = saturating_cast<std::uint32_t>(std::round(fraction * Duration::kNanosPerSecond));
  return Duration::from_parts(saturating_cast<std::uint64_t>(whole), nanos);
}

std::string_view outro_kind_name(OutroKind kind) {
  return kind == OutroKind::Death ? "Death" : "Extraction";
}

void append_optional_u64(std::string& out, const std::optional<std::uint64_t>& value) {
  if (value) {
    fmt::format_to(std::back_inserter(out), "Some({})", *value);
  } else {
    out += "None";
  }
}

// "20s", "1.5s": seconds with the nanoseconds as a trimmed fraction.
void append_duration(std::string& out, Duration value) {
  fmt::format_to(std::back_inserter(out), "{}", value.secs());
  if (value.subsec_nanos() != 0) {
    // Padded to nine digits so that leading zeros survive: 50000000 ns becomes "050000000", then
    // "05", and 1.05 s is not written as 1.5. The value is not 0, so the search finds a digit to
    // stop at.
    std::string fraction = fmt::format("{:09}", value.subsec_nanos());
    fraction.erase(fraction.find_last_not_of('0') + 1);
    out += '.';
    out += fraction;
  }
  out += 's';
}

void append_target(std::string& out, const InstanceTarget& target) {
  struct Writer {
    std::string& out;
    void operator()(const session::instance_target::Hideout& t) const {
      out += "Hideout { owner_id: ";
      append_optional_u64(out, t.owner_id);
      out += " }";
    }
    void operator()(const session::instance_target::Match& t) const {
      out += "Match { match_id: ";
      append_optional_u64(out, t.match_id);
      out += " }";
    }
    void operator()(const session::instance_target::HideoutGuest& t) const {
      fmt::format_to(std::back_inserter(out), "HideoutGuest {{ owner_id: {} }}", t.owner_id);
    }
    void operator()(const session::instance_target::Unknown&) const { out += "Unknown"; }
  };
  std::visit(Writer{out}, target);
}

// Has one overload for each alternative of InstanceState, so a state added without one here does
// not compile.
struct StateWriter {
  std::string& out;
  void operator()(const InInstance& s) const {
    fmt::format_to(std::back_inserter(out), "InInstance {{ instance_id: {}, map_seed: ", s.instance_id);
    append_optional_u64(out, s.map_seed);
    out += " }";
  }
  void operator()(const InOutro& s) const {
    fmt::format_to(std::back_inserter(out),
                   "InOutro {{ kind: {}, from_instance_id: {}, elapsed: ", outro_kind_name(s.kind),
                   s.from_instance_id);
    wire::append_float(out, s.elapsed);
    out += " }";
  }
  void operator()(const ShowingRecap& s) const {
    fmt::format_to(std::back_inserter(out), "ShowingRecap {{ kind: {}, elapsed: ", outro_kind_name(s.kind));
    wire::append_float(out, s.elapsed);
    out += " }";
  }
  void operator()(const AwaitingInstance&) const { out += "AwaitingInstance"; }
  void operator()(const Transitioning& s) const {
    out += "Transitioning { from: ";
    if (s.from) {
      out += "Some(";
      append_target(out, *s.from);
      out += ')';
    } else {
      out += "None";
    }
    out += ", to: ";
    append_target(out, s.to);
    out += ", elapsed: ";
    wire::append_float(out, s.elapsed);
    out += ", timeout: ";
    append_duration(out, s.timeout);
    out += ", expected_destination_id: ";
    append_optional_u64(out, s.expected_destination_id);
    out += " }";
  }
  void operator()(const Error& s) const {
    out += "Error { label: ";
    wire::append_quoted(out, s.label);
    out += ", reason: ";
    wire::append_quoted(out, s.reason);
    out += " }";
  }
  void operator()(const Disconnected&) const { out += "Disconnected"; }
};

// Indexed by the variant's index(), so the order must follow the alternatives of InstanceState.
// The assertion checks only the count: two swapped names would still compile.
constexpr std::array<std::string_view, 7> kStateNames = {
    "InInstance", "InOutro", "ShowingRecap", "AwaitingInstance", "Transitioning", "Error", "Disconnected",
};
static_assert(kStateNames.size() == std::variant_size_v<InstanceState>);

}  // namespace

std::string_view state_name(const InstanceState& state) {
  return kStateNames[state.index()];
}

std::string debug_text(const InstanceState& state) {
  std::string out;
  std::visit(StateWriter{out}, state);
  return out;
}

std::string_view effect_name(const FsmEffect& effect) {
  return kFsmEffectNames[effect.index()];
}

// ---- the machine ----

std::vector<FsmEffect> InstanceFsm::handle_event(FsmEvent event) {
  // The event is this call's own object, visited as a non-const reference, so that handlers can
  // move recaps, snapshots and texts out of it.
  return std::visit([this](auto& e) { return on(e); }, event);
}

// Handles a due event in the same call, so a state whose time is up is left within that tick. At
// most one event falls due per call, since only one state is held.
std::vector<FsmEffect> InstanceFsm::tick(float dt) {
  std::optional<FsmEvent> due = advance_timers(dt);
  if (!due) return {};
  return handle_event(std::move(*due));
}

std::vector<FsmEffect> InstanceFsm::dismiss_recap() {
  return handle_event(session::fsm_event::RecapDismissed{});
}

// Adds the step to the elapsed time kept inside the current state, so a new state starts again
// from 0 and states without a timer are left alone. Once the limit is reached, the event is
// returned on every call until a handler replaces the state.
std::optional<FsmEvent> InstanceFsm::advance_timers(float dt) {
  const float step = usable_frame_time(dt);
  if (auto* outro = std::get_if<InOutro>(&state_)) {
    outro->elapsed += step;
    if (outro->elapsed >= outro_length(outro->kind)) return session::fsm_event::OutroFinished{};
  } else if (auto* recap = std::get_if<ShowingRecap>(&state_)) {
    recap->elapsed += step;
    if (recap->elapsed >= kRecapTimeoutSecs) return session::fsm_event::RecapTimedOut{};
  } else if (auto* move = std::get_if<Transitioning>(&state_)) {
    move->elapsed += step;
    if (!(duration_from_secs(move->elapsed) < move->timeout)) return session::fsm_event::TransitionTimedOut{};
  }
  return std::nullopt;
}

// Accepted while playing, and also when disconnected, where no instance is known and
// from_instance_id stays 0. In other states the event is dropped before its recap is stored, so a
// second death during the outro cannot replace the first recap.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::PlayerDied& event) {
  std::uint64_t from_instance_id = 0;
  if (const auto* playing = std::get_if<InInstance>(&state_)) {
    from_instance_id = playing->instance_id;
  } else if (std::holds_alternative<Disconnected>(state_)) {
    FERROW_LOG_REPEATS(Warn, kInstanceFsmTarget,
                       "PlayerDied received in Disconnected state - forcing death transition");
  } else {
    return {};
  }
  death_recap_ = std::move(event.recap);
  return begin_outro(OutroKind::Death, from_instance_id);
}

// Follows the rules of PlayerDied but keeps its recap in a member of its own; the outro's kind
// later decides which one is shown.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::PlayerExtracted& event) {
  std::uint64_t from_instance_id = 0;
  if (const auto* playing = std::get_if<InInstance>(&state_)) {
    from_instance_id = playing->instance_id;
  } else if (std::holds_alternative<Disconnected>(state_)) {
    FERROW_LOG_REPEATS(Warn, kInstanceFsmTarget,
                       "PlayerExtracted received in Disconnected state - forcing extraction transition");
  } else {
    return {};
  }
  extraction_recap_ = std::move(event.recap);
  return begin_outro(OutroKind::Extraction, from_instance_id);
}

InstanceFsm::Effects InstanceFsm::begin_outro(OutroKind kind, std::uint64_t from_instance_id) {
  frozen_map_ = map_;
  state_ = InOutro{kind, from_instance_id, 0.0f};
  Effects effects;
  effects.emplace_back(session::fsm_effect::FreezeMap{map_});
  return effects;
}

InstanceFsm::Effects InstanceFsm::on(session::fsm_event::OutroFinished&) {
  const auto* outro = std::get_if<InOutro>(&state_);
  if (outro == nullptr) return {};
  // Copied before state_ is assigned, because outro points into the state that the assignment
  // destroys.
  const OutroKind kind = outro->kind;
  state_ = ShowingRecap{kind, 0.0f};
  Effects effects;
  // The recap stays stored; the screen gets its own copy.
  if (kind == OutroKind::Death && death_recap_) {
    effects.emplace_back(session::fsm_effect::PushScreen{session::recap_screen::Death{*death_recap_}});
  } else if (kind == OutroKind::Extraction && extraction_recap_) {
    effects.emplace_back(
        session::fsm_effect::PushScreen{session::recap_screen::Extraction{*extraction_recap_}});
  }
  return effects;
}

InstanceFsm::Effects InstanceFsm::on(session::fsm_event::RecapDismissed&) {
  return end_recap();
}

InstanceFsm::Effects InstanceFsm::on(session::fsm_event::RecapTimedOut&) {
  return end_recap();
}

// A dismissal and a timeout both end here. Whichever comes second finds AwaitingInstance and
// returns nothing, so one recap sends one DismissRecap. AwaitingInstance has no timer: it lasts
// until another event arrives.
InstanceFsm::Effects InstanceFsm::end_recap() {
  if (!std::holds_alternative<ShowingRecap>(state_)) return {};
  state_ = AwaitingInstance{};
  frozen_map_.reset();
  Effects effects;
  effects.reserve(4);
  effects.emplace_back(session::fsm_effect::PopScreen{});
  effects.emplace_back(session::fsm_effect::SendMessage{proto::client_msg::DismissRecap{}});
  effects.emplace_back(session::fsm_effect::ClearFrozenMap{});
  effects.emplace_back(session::fsm_effect::ClearTransitionData{});
  return effects;
}

// Appends the effects common to all accepted joins, with ResetPrediction ahead of ApplySnapshot so
// that the old prediction is gone when the new snapshot lands. It moves the snapshot out of the
// event, so it must run only once per event.
void InstanceFsm::join(session::fsm_event::InstanceJoined& event, Effects& effects) {
  state_ = InInstance{event.instance_id, std::nullopt};
  effects.emplace_back(session::fsm_effect::ResetPrediction{});
  effects.emplace_back(session::fsm_effect::ApplySnapshot{std::move(event.snapshot), event.instance_id});
  effects.emplace_back(session::fsm_effect::ClearExploredTiles{});
}

// The current state decides what has to be cleared around the join. While playing instance 7, a
// join for 7 returns no effects and a join for 8 switches over directly.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::InstanceJoined& event) {
  Effects effects;
  if (const auto* playing = std::get_if<InInstance>(&state_)) {
    if (playing->instance_id == event.instance_id) return effects;  // a repeated join
    join(event, effects);
  } else if (std::holds_alternative<Disconnected>(state_)) {
    join(event, effects);
  } else if (std::holds_alternative<InOutro>(state_) || std::holds_alternative<ShowingRecap>(state_)) {
    // A new instance cuts the outro or the recap short.
    if (std::holds_alternative<ShowingRecap>(state_)) effects.emplace_back(session::fsm_effect::PopScreen{});
    clear_recaps();
    frozen_map_.reset();
    effects.emplace_back(session::fsm_effect::ClearFrozenMap{});
    join(event, effects);
    effects.emplace_back(session::fsm_effect::ClearTransitionData{});
  } else if (std::holds_alternative<AwaitingInstance>(state_)) {
    clear_recaps();
    join(event, effects);
  } else if (const auto* move = std::get_if<Transitioning>(&state_)) {
    // An empty expected id accepts whichever instance the server sends.
    if (move->expected_destination_id && *move->expected_destination_id != event.instance_id) {
      // Copied out because replacing state_ with Error destroys the Transitioning that move points
      // into.
      const std::uint64_t expected = *move->expected_destination_id;
      FERROW_LOG_REPEATS(
          Error, kInstanceFsmTarget,
          "InstanceJoined carried mismatched instance_id during Transitioning — force-closing connection "
          "(protocol violation)",
          {"expected", expected}, {"received", event.instance_id});
      state_ = Error{
          kInstanceMismatchLabel,
          fmt::format("Server replied with instance {} but client expected {}", event.instance_id, expected)};
      effects.emplace_back(session::fsm_effect::ForceCloseConnection{kInstanceMismatchLabel});
      return effects;  // nothing of the new world is applied
    }
    clear_recaps();
    frozen_map_.reset();
    effects.emplace_back(session::fsm_effect::ClearFrozenMap{});
    join(event, effects);
  }
  // In Error a join is ignored.
  return effects;
}

// Leads to the Disconnected state from anywhere but Transitioning, Error included. During a
// handoff the old connection is expected to close, and leaving the state would lose the
// destination id and the running timeout.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::Disconnected&) {
  if (std::holds_alternative<Transitioning>(state_)) {
    FERROW_LOG_REPEATS(
        Debug, kInstanceFsmTarget,
        "Disconnected observed during Transitioning — staying in Transitioning (old session tear-down is "
        "part of the handoff)");
    return {};
  }
  state_ = Disconnected{};
  clear_recaps();
  frozen_map_.reset();
  Effects effects;
  effects.emplace_back(session::fsm_effect::ClearFrozenMap{});
  effects.emplace_back(session::fsm_effect::ClearTransitionData{});
  return effects;
}

// Resumes play without a new world: only prediction is reset, without the ApplySnapshot and
// ClearExploredTiles that join adds. Outside Disconnected it is ignored.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::Reconnected& event) {
  if (!std::holds_alternative<Disconnected>(state_)) return {};
  state_ = InInstance{event.instance_id, std::nullopt};
  Effects effects;
  effects.emplace_back(session::fsm_effect::ResetPrediction{});
  return effects;
}

// A second start keeps the first target and its running clock. Any other state may begin a move,
// so this is also a way out of Error.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::TransitionStarted& event) {
  if (std::holds_alternative<Transitioning>(state_)) {
    FERROW_LOG_REPEATS(
        Debug, kInstanceFsmTarget,
        "TransitionStarted while already Transitioning — ignoring (duplicate ConnectToInstance intent)");
    return {};
  }
  std::optional<InstanceTarget> from;
  if (!std::holds_alternative<Error>(state_) && !std::holds_alternative<Disconnected>(state_)) {
    from = session::instance_target::Unknown{};
  }
  state_ = Transitioning{std::move(from), std::move(event.to), 0.0f, kTransitionTimeout,
                         event.expected_destination_id};
  frozen_map_.reset();
  clear_recaps();
  Effects effects;
  effects.emplace_back(session::fsm_effect::ClearTransitionData{});
  return effects;
}

// The state is tested because handle_event can be given this event in any state, for instance
// after a join has already ended the move.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::TransitionTimedOut&) {
  if (!std::holds_alternative<Transitioning>(state_)) return {};
  state_ = Error{kTransitionTimeoutLabel, std::string(kTransitionTimeoutReason)};
  Effects effects;
  effects.emplace_back(session::fsm_effect::ForceCloseConnection{kTransitionTimeoutLabel});
  return effects;
}

// Taken in every state, an existing Error included, whose label and reason are then replaced.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::Fatal& event) {
  // Recaps and the frozen map stay as they are.
  state_ = Error{event.label, std::move(event.reason)};
  Effects effects;
  effects.emplace_back(session::fsm_effect::ForceCloseConnection{event.label});
  return effects;
}

// A limit reached here is not lost: elapsed stays past it, so the next tick() raises the event
// even with a step of 0.
InstanceFsm::Effects InstanceFsm::on(session::fsm_event::Tick& event) {
  // Only the clocks move; timer events reach the machine through tick().
  (void)advance_timers(event.dt);
  return {};
}

void InstanceFsm::clear_recaps() {
  death_recap_.reset();
  extraction_recap_.reset();
}

}  // namespace ferrow::session
