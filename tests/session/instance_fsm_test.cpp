/*
 * Drives the instance state machine, which takes events and frame times and answers with an
 * ordered list of effects for its caller to carry out. Two tables pair start states with events:
 * one for pairs that change the machine, one for pairs that must leave it alone. Other tests cover
 * effect payloads, log lines, timers and the text form of states. A Tick passed to handle_event
 * only advances the clocks, while tick also fires a timer that has come due. Start states are
 * reached by replaying events through fsm_in, so a broken early transition can fail many tests at
 * once.
 */
#include "ferrow/session/instance_fsm.hpp"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"

#include "fsm_fixtures.hpp"
#include "ferrow/shared/proto/client_message.hpp"

namespace ferrow::session::instance_fsm_test {
namespace {

using namespace fsm_test;
using namespace instance_state;
using Names = std::vector<std::string_view>;

// A power of two, so the elapsed times that the tables compare are exact.
constexpr float kSmallTick = 0.25f;

// Names the events, so that table rows can repeat them and make can build a fresh one for each
// run. Failure messages print the position, counted from 0: event #5 is JoinedCurrent.
enum class Ev : std::uint8_t {
  Died,
  Extracted,
  OutroFinished,
  RecapDismissed,
  RecapTimedOut,
  JoinedCurrent,   // instance 7
  JoinedOther,     // instance 8
  JoinedExpected,  // instance 9
  Disconnected,
  // Unlike a join, this event carries no snapshot, and the row for it expects just
  // ResetPrediction.
  Reconnected,  // to instance 5
  TransitionStarted,
  // With a destination expected, joining any other instance is an error; without one, any join
  // completes the move.
  TransitionStartedTo,  // expecting 9, to a match
  TransitionTimedOut,
  Fatal,
  Tick,         // 0.25 s
  TickPastDue,  // 10 s: past every outro
};

// Builds a new event on each call, since handle_event takes over the one it is given.
FsmEvent make(Ev ev) {
  switch (ev) {
    case Ev::Died: return session::fsm_event::PlayerDied{death_recap()};
    case Ev::Extracted: return session::fsm_event::PlayerExtracted{extraction_recap()};
    case Ev::OutroFinished: return session::fsm_event::OutroFinished{};
    case Ev::RecapDismissed: return session::fsm_event::RecapDismissed{};
    case Ev::RecapTimedOut: return session::fsm_event::RecapTimedOut{};
    case Ev::JoinedCurrent: return joined(kCurrentInstance);
    case Ev::JoinedOther: return joined(kOtherInstance);
    case Ev::JoinedExpected: return joined(kExpectedInstance);
    case Ev::Disconnected: return session::fsm_event::Disconnected{};
    case Ev::Reconnected: return session::fsm_event::Reconnected{5};
    case Ev::TransitionStarted:
      return session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}};
    case Ev::TransitionStartedTo:
      return session::fsm_event::TransitionStarted{kExpectedInstance, session::instance_target::Match{3}};
    case Ev::TransitionTimedOut: return session::fsm_event::TransitionTimedOut{};
    case Ev::Fatal: return session::fsm_event::Fatal{"lost the plot", "fatal_test"};
    case Ev::Tick: return session::fsm_event::Tick{kSmallTick};
    case Ev::TickPastDue: return session::fsm_event::Tick{10.0f};
  }
  // Reached only by a value outside the enum. The switch has no default, so compilers can still
  // warn when a new event lacks a case.
  return session::fsm_event::Tick{};
}

// What a machine keeps besides its state.
struct Stored {
  // The constants below fill these three fields by position, so a new field or a changed order
  // changes their meaning.
  bool death_recap = false;
  bool extraction_recap = false;
  bool frozen_map = false;
  friend bool operator==(const Stored&, const Stored&) = default;
};
constexpr Stored kNothing{};
// Held from the start of an outro until its recap closes.
constexpr Stored kDeathAndMap{true, false, true};
// Closing the recap screen lets go of the map but keeps the recap.
constexpr Stored kDeathOnly{true, false, false};
constexpr Stored kExtractionAndMap{false, true, true};

// Sums up what is kept as three flags. It also checks that a frozen map is the very handle given
// to the machine and not a copy, which the flag alone would not show.
Stored stored_in(const InstanceFsm& fsm, const MapHandle& map) {
  EXPECT_TRUE(fsm.frozen_map() == nullptr || fsm.frozen_map() == map) << "a frozen map is the session's map";
  return Stored{fsm.death_recap().has_value(), fsm.extraction_recap().has_value(),
                fsm.frozen_map() != nullptr};
}

// Builds the expected state of a move. The clock defaults to 0, because a move starts its own, and
// the timeout is the shared constant.
Transitioning moving(std::optional<InstanceTarget> from,
                     InstanceTarget to = session::instance_target::Unknown{},
                     std::optional<std::uint64_t> expected = std::nullopt, float elapsed = 0.0f) {
  return Transitioning{std::move(from), std::move(to), elapsed, kTransitionTimeout, expected};
}

// What a join yields when no map is frozen. Effects are compared as ordered lists, so the order
// here is part of the check: prediction is reset before the snapshot is applied.
const Names kJoining = {"ResetPrediction", "ApplySnapshot", "ClearExploredTiles"};
// A join that interrupts an outro. The frozen map goes first, and the data kept for the transition
// goes last, after the usual joining effects.
const Names kCutShort = {"ClearFrozenMap", "ResetPrediction", "ApplySnapshot", "ClearExploredTiles",
                         "ClearTransitionData"};
// The screen is closed before the server is told, and the frozen map is released after that.
const Names kRecapEnd = {"PopScreen", "SendMessage", "ClearFrozenMap", "ClearTransitionData"};
// Expected even when nothing is stored: a Disconnected event in the Disconnected state yields
// both.
const Names kDropAll = {"ClearFrozenMap", "ClearTransitionData"};

// Every (state, event) pair that changes the machine.
TEST(InstanceFsmTest, TransitionTable) {
  // The target of a move whose destination was not named. It is also what `from` holds when a move
  // leaves an instance, an outro, a recap or the wait for the next instance.
  const session::instance_target::Unknown unknown;
  // One step per row. A death while Disconnected records instance 0, because there is no current
  // one. A join from AwaitingInstance needs no ClearFrozenMap, since closing the recap has already
  // yielded it, but the join still drops the stored recap. A join that ends a move has no
  // ClearTransitionData, because starting the move has already yielded that.
  const struct {
    Start start;
    Ev event;
    InstanceState next;
    // In the order the machine must return them; empty where only a clock moves.
    Names effects;
    // What remains after the event, including anything left over from reaching the start state.
    Stored stored;
  } rows[] = {
      // A death or an extraction starts the outro and freezes the map.
      {Start::InInstance, Ev::Died, InOutro{OutroKind::Death, 7, 0.0f}, {"FreezeMap"}, kDeathAndMap},
      {Start::Disconnected, Ev::Died, InOutro{OutroKind::Death, 0, 0.0f}, {"FreezeMap"}, kDeathAndMap},
      {Start::InInstance,
       Ev::Extracted,
       InOutro{OutroKind::Extraction, 7, 0.0f},
       {"FreezeMap"},
       kExtractionAndMap},
      {Start::Disconnected,
       Ev::Extracted,
       InOutro{OutroKind::Extraction, 0, 0.0f},
       {"FreezeMap"},
       kExtractionAndMap},
      // The outro ends with the recap screen of its kind.
      {Start::InDeathOutro,
       Ev::OutroFinished,
       ShowingRecap{OutroKind::Death, 0.0f},
       {"PushScreen"},
       kDeathAndMap},
      {Start::InExtractionOutro,
       Ev::OutroFinished,
       ShowingRecap{OutroKind::Extraction, 0.0f},
       {"PushScreen"},
       kExtractionAndMap},
      // Dismissed or timed out, the recap closes and the server is told.
      {Start::ShowingDeathRecap, Ev::RecapDismissed, AwaitingInstance{}, kRecapEnd, kDeathOnly},
      {Start::ShowingDeathRecap, Ev::RecapTimedOut, AwaitingInstance{}, kRecapEnd, kDeathOnly},
      {Start::ShowingExtractionRecap, Ev::RecapDismissed, AwaitingInstance{}, kRecapEnd,
       Stored{false, true, false}},
      // Joining an instance.
      {Start::InInstance, Ev::JoinedOther, InInstance{8, std::nullopt}, kJoining, kNothing},
      {Start::Disconnected, Ev::JoinedOther, InInstance{8, std::nullopt}, kJoining, kNothing},
      {Start::InDeathOutro, Ev::JoinedOther, InInstance{8, std::nullopt}, kCutShort, kNothing},
      {Start::InExtractionOutro, Ev::JoinedOther, InInstance{8, std::nullopt}, kCutShort, kNothing},
      {Start::ShowingDeathRecap,
       Ev::JoinedOther,
       InInstance{8, std::nullopt},
       {"PopScreen", "ClearFrozenMap", "ResetPrediction", "ApplySnapshot", "ClearExploredTiles",
        "ClearTransitionData"},
       kNothing},
      {Start::AwaitingInstance, Ev::JoinedOther, InInstance{8, std::nullopt}, kJoining, kNothing},
      {Start::Transitioning,
       Ev::JoinedOther,
       InInstance{8, std::nullopt},
       {"ClearFrozenMap", "ResetPrediction", "ApplySnapshot", "ClearExploredTiles"},
       kNothing},
      {Start::TransitioningExpecting,
       Ev::JoinedExpected,
       InInstance{9, std::nullopt},
       {"ClearFrozenMap", "ResetPrediction", "ApplySnapshot", "ClearExploredTiles"},
       kNothing},
      {Start::TransitioningExpecting,
       Ev::JoinedOther,
       Error{kInstanceMismatchLabel, "Server replied with instance 8 but client expected 9"},
       {"ForceCloseConnection"},
       kNothing},
      // A lost connection drops everything, except in the middle of a move.
      {Start::Disconnected, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::InInstance, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::InDeathOutro, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::ShowingDeathRecap, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::AwaitingInstance, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::Error, Ev::Disconnected, Disconnected{}, kDropAll, kNothing},
      {Start::Disconnected, Ev::Reconnected, InInstance{5, std::nullopt}, {"ResetPrediction"}, kNothing},
      // A move starts from anywhere but another move; `from` is absent after Error or Disconnected.
      {Start::InInstance, Ev::TransitionStarted, moving(unknown), {"ClearTransitionData"}, kNothing},
      {Start::InDeathOutro, Ev::TransitionStarted, moving(unknown), {"ClearTransitionData"}, kNothing},
      {Start::ShowingDeathRecap, Ev::TransitionStarted, moving(unknown), {"ClearTransitionData"}, kNothing},
      {Start::AwaitingInstance, Ev::TransitionStarted, moving(unknown), {"ClearTransitionData"}, kNothing},
      {Start::Error, Ev::TransitionStarted, moving(std::nullopt), {"ClearTransitionData"}, kNothing},
      {Start::Disconnected, Ev::TransitionStarted, moving(std::nullopt), {"ClearTransitionData"}, kNothing},
      {Start::InInstance,
       Ev::TransitionStartedTo,
       moving(unknown, session::instance_target::Match{3}, 9),
       {"ClearTransitionData"},
       kNothing},
      {Start::Transitioning,
       Ev::TransitionTimedOut,
       Error{kTransitionTimeoutLabel, std::string(kTransitionTimeoutReason)},
       {"ForceCloseConnection"},
       kNothing},
      // Fatal stops every state; what is stored stays.
      {Start::Disconnected,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kNothing},
      {Start::InInstance,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kNothing},
      {Start::InDeathOutro,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kDeathAndMap},
      {Start::ShowingDeathRecap,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kDeathAndMap},
      {Start::AwaitingInstance,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kDeathOnly},
      {Start::Transitioning,
       Ev::Fatal,
       Error{"fatal_test", "lost the plot"},
       {"ForceCloseConnection"},
       kNothing},
      {Start::Error, Ev::Fatal, Error{"fatal_test", "lost the plot"}, {"ForceCloseConnection"}, kDeathAndMap},
      // A Tick only runs the clocks, and never fires a timer even when one is due.
      {Start::InDeathOutro, Ev::Tick, InOutro{OutroKind::Death, 7, kSmallTick}, {}, kDeathAndMap},
      {Start::InDeathOutro, Ev::TickPastDue, InOutro{OutroKind::Death, 7, 10.0f}, {}, kDeathAndMap},
      {Start::ShowingDeathRecap, Ev::Tick, ShowingRecap{OutroKind::Death, kSmallTick}, {}, kDeathAndMap},
      {Start::Transitioning, Ev::Tick, moving(unknown, unknown, std::nullopt, kSmallTick), {}, kNothing},
  };
  // One handle serves as the session's map in each row, so stored_in can compare a frozen map with
  // it.
  const MapHandle map = map_with_seed(11);
  for (const auto& row : rows) {
    // A new machine for each row, so no row depends on those before it.
    InstanceFsm fsm = fsm_in(row.start, map);
    const auto effects = fsm.handle_event(make(row.event));
    // The rows have no names, so the start state and the event's number identify a failing one.
    const std::string where =
        std::string(start_name(row.start)) + " + event #" + std::to_string(static_cast<int>(row.event));
    // The text makes a mismatch readable, and the equality check below it compares the values
    // themselves.
    EXPECT_EQ(debug_text(fsm.state()), debug_text(row.next)) << where;
    EXPECT_TRUE(fsm.state() == row.next) << where;
    EXPECT_EQ(names_of(effects), row.effects) << where;
    EXPECT_EQ(stored_in(fsm, map), row.stored) << where;
  }
}

// Every other pair leaves the whole machine as it was and yields nothing.
TEST(InstanceFsmTest, EventsThatDoNotFitTheStateAreIgnored) {
  // Groups the start states by the event they ignore. Joining the current instance again is one
  // such case: in InInstance 7 a second join of 7 yields nothing, while a join of 8 in the table
  // above is carried out.
  const struct {
    Ev event;
    std::vector<Start> starts;
  } ignored[] = {
      {Ev::Died,
       {Start::InDeathOutro, Start::ShowingDeathRecap, Start::AwaitingInstance, Start::Transitioning,
        Start::Error}},
      {Ev::Extracted,
       {Start::InDeathOutro, Start::ShowingDeathRecap, Start::AwaitingInstance, Start::Transitioning,
        Start::Error}},
      {Ev::OutroFinished,
       {Start::Disconnected, Start::InInstance, Start::ShowingDeathRecap, Start::AwaitingInstance,
        Start::Transitioning, Start::Error}},
      {Ev::RecapDismissed,
       {Start::Disconnected, Start::InInstance, Start::InDeathOutro, Start::AwaitingInstance,
        Start::Transitioning, Start::Error}},
      {Ev::RecapTimedOut,
       {Start::Disconnected, Start::InInstance, Start::InDeathOutro, Start::AwaitingInstance,
        Start::Transitioning, Start::Error}},
      {Ev::JoinedCurrent, {Start::InInstance, Start::Error}},
      {Ev::JoinedOther, {Start::Error}},
      {Ev::Disconnected, {Start::Transitioning, Start::TransitioningExpecting}},
      {Ev::Reconnected,
       {Start::InInstance, Start::InDeathOutro, Start::ShowingDeathRecap, Start::AwaitingInstance,
        Start::Transitioning, Start::Error}},
      {Ev::TransitionStarted, {Start::Transitioning, Start::TransitioningExpecting}},
      {Ev::TransitionStartedTo, {Start::Transitioning}},
      {Ev::TransitionTimedOut,
       {Start::Disconnected, Start::InInstance, Start::InDeathOutro, Start::ShowingDeathRecap,
        Start::AwaitingInstance, Start::Error}},
      {Ev::Tick, {Start::Disconnected, Start::InInstance, Start::AwaitingInstance, Start::Error}},
  };
  const MapHandle map = map_with_seed(11);
  for (const auto& row : ignored) {
    for (const Start start : row.starts) {
      InstanceFsm fsm = fsm_in(start, map);
      // Both the state and the stored data are noted before the event, because an ignored event
      // could leave the state alone and still drop a recap or the frozen map.
      const std::string before = debug_text(fsm.state());
      const Stored stored_before = stored_in(fsm, map);
      const auto effects = fsm.handle_event(make(row.event));
      const std::string where =
          std::string(start_name(start)) + " + event #" + std::to_string(static_cast<int>(row.event));
      EXPECT_EQ(debug_text(fsm.state()), before) << where;
      EXPECT_EQ(stored_in(fsm, map), stored_before) << where;
      // No effects either, so the caller has nothing to carry out.
      EXPECT_TRUE(effects.empty()) << where;
    }
  }
  // Error answers only Disconnected, TransitionStarted and Fatal.
  for (const Ev ev : {Ev::Died, Ev::OutroFinished, Ev::RecapDismissed, Ev::JoinedOther, Ev::Reconnected,
                      Ev::TransitionTimedOut, Ev::Tick}) {
    // A new machine per event, so that one wrong exit from Error does not hide the next.
    InstanceFsm fsm = fsm_in(Start::Error, map);
    EXPECT_TRUE(fsm.handle_event(make(ev)).empty());
    EXPECT_TRUE(std::holds_alternative<Error>(fsm.state()));
  }
}

// Follows one machine from a join through death, outro and recap to the dismissal, and looks
// inside the effects that the tables compare only by name.
TEST(InstanceFsmTest, EffectsCarryTheirPayloads) {
  const MapHandle map = map_with_seed(11);
  InstanceFsm fsm;
  fsm.set_map(map);

  auto effects = fsm.handle_event(joined(kCurrentInstance));
  // The size is asserted before the effects are indexed, here and below.
  ASSERT_EQ(effects.size(), 3u);
  // Refers into the list held by `effects`, which is assigned again for the next event, so it must
  // be read before that.
  const auto& apply = std::get<session::fsm_effect::ApplySnapshot>(effects[1]);
  EXPECT_EQ(apply.instance_id, kCurrentInstance);
  EXPECT_EQ(apply.snapshot, snapshot_of(kCurrentInstance));

  effects = fsm.handle_event(session::fsm_event::PlayerDied{death_recap()});
  ASSERT_EQ(effects.size(), 1u);
  // The effect and the machine share the session's handle; the map is not copied.
  EXPECT_EQ(std::get<session::fsm_effect::FreezeMap>(effects[0]).map, map);
  EXPECT_EQ(fsm.frozen_map(), map);

  // The map the session reports next frame does not touch the frozen one.
  fsm.set_map(map_with_seed(12));
  // A frame exactly as long as the outro is enough to end it, so the limit itself counts as due.
  effects = fsm.tick(kDeathOutroSecs);
  ASSERT_EQ(effects.size(), 1u);
  const auto& push = std::get<session::fsm_effect::PushScreen>(effects[0]);
  // Getting the wrong alternative from a variant throws, so the kind of screen is asserted before
  // its recap is read.
  ASSERT_TRUE(std::holds_alternative<session::recap_screen::Death>(push.screen));
  EXPECT_EQ(std::get<session::recap_screen::Death>(push.screen).recap, death_recap());
  EXPECT_EQ(fsm.death_recap(), death_recap()) << "the stored recap stays";
  EXPECT_EQ(fsm.frozen_map(), map);

  // Yields the same effects as the RecapDismissed event in the table.
  effects = fsm.dismiss_recap();
  ASSERT_EQ(names_of(effects), kRecapEnd);
  const auto& send = std::get<session::fsm_effect::SendMessage>(effects[1]);
  EXPECT_TRUE(std::holds_alternative<proto::client_msg::DismissRecap>(send.message));
  // Pins the position of DismissRecap among the client messages, so adding or moving an
  // alternative before it fails here.
  EXPECT_EQ(send.message.index(), 16u);
  // The machine releases its own handle at the same step that tells the caller to clear the frozen
  // map.
  EXPECT_EQ(fsm.frozen_map(), nullptr);
}

// The counterpart to the death case above: the recap stored at the extraction must arrive in the
// screen for extractions, not in the one for deaths.
TEST(InstanceFsmTest, ExtractionRecapReachesItsScreen) {
  InstanceFsm fsm = fsm_in(Start::InExtractionOutro, map_with_seed(3));
  const auto effects = fsm.tick(kExtractionOutroSecs);
  ASSERT_EQ(effects.size(), 1u);
  const auto& push = std::get<session::fsm_effect::PushScreen>(effects[0]);
  ASSERT_TRUE(std::holds_alternative<session::recap_screen::Extraction>(push.screen));
  EXPECT_EQ(std::get<session::recap_screen::Extraction>(push.screen).recap, extraction_recap());
}

TEST(InstanceFsmTest, MismatchedJoinIsAProtocolViolation) {
  log::ScopedCapture capture;
  // The machine expects instance 9, and the join below carries 8.
  InstanceFsm fsm = fsm_in(Start::TransitioningExpecting, map_with_seed(1));
  const auto effects = fsm.handle_event(joined(kOtherInstance));
  ASSERT_EQ(effects.size(), 1u);
  // The label is spelled out, while the table uses the constant, so changing the constant's text
  // fails here.
  EXPECT_EQ(std::get<session::fsm_effect::ForceCloseConnection>(effects[0]).label,
            "protocol_violation_instance_mismatch");
  // Picks the line by target and exact text, so other lines in the capture do not disturb the
  // count.
  const auto lines = capture.sink().find(kInstanceFsmTarget,
                                         "InstanceJoined carried mismatched instance_id during Transitioning "
                                         "— force-closing connection (protocol "
                                         "violation)");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].level, log::Level::Error);
  // The two ids travel as separate fields of the log line, not in its message.
  EXPECT_EQ(lines[0].field("expected"), "9");
  EXPECT_EQ(lines[0].field("received"), "8");
}

// Covers events that are unusual enough to be logged. A death or extraction while Disconnected is
// a warning and still starts an outro; a disconnect or a second start during a move is expected
// and logged at debug level.
TEST(InstanceFsmTest, LogLinesOfTheStateMachine) {
  const struct {
    Start start;
    Ev event;
    log::Level level;
    std::string_view message;
  } cases[] = {
      {Start::Disconnected, Ev::Died, log::Level::Warn,
       "PlayerDied received in Disconnected state - forcing death transition"},
      {Start::Disconnected, Ev::Extracted, log::Level::Warn,
       "PlayerExtracted received in Disconnected state - forcing extraction transition"},
      {Start::Transitioning, Ev::Disconnected, log::Level::Debug,
       "Disconnected observed during Transitioning — staying in Transitioning (old session tear-down is part "
       "of "
       "the handoff)"},
      {Start::Transitioning, Ev::TransitionStarted, log::Level::Debug,
       "TransitionStarted while already Transitioning — ignoring (duplicate ConnectToInstance intent)"},
  };
  for (const auto& c : cases) {
    // No map is needed here, since the checks look only at the log.
    InstanceFsm fsm = fsm_in(c.start, nullptr);
    // Starts after fsm_in, so lines logged while reaching the start state are not counted.
    log::ScopedCapture capture;
    (void)fsm.handle_event(make(c.event));
    const auto events = capture.sink().events();
    ASSERT_EQ(events.size(), 1u) << c.message;
    EXPECT_EQ(events[0].target, kInstanceFsmTarget);
    EXPECT_EQ(events[0].level, c.level);
    EXPECT_EQ(events[0].message, c.message);
  }
  // Ignored events are silent otherwise.
  InstanceFsm fsm = fsm_in(Start::ShowingDeathRecap, nullptr);
  // Here too the capture begins once the state has been reached.
  log::ScopedCapture capture;
  (void)fsm.handle_event(make(Ev::Died));
  (void)fsm.handle_event(make(Ev::Reconnected));
  EXPECT_TRUE(capture.sink().events().empty());
}

// ---- timers ----

// The tick (1-based) on which a timer fires with `dt` per frame (every timer
// of these states yields effects), or 0 when none has fired after `limit` ticks.
int ticks_until_effects(InstanceFsm& fsm, float dt, int limit, std::vector<FsmEffect>* fired = nullptr) {
  for (int i = 1; i <= limit; ++i) {
    auto effects = fsm.tick(dt);
    if (!effects.empty()) {
      // Written only when a timer fires, so after a return of 0 the caller's list is as it was.
      if (fired != nullptr) *fired = std::move(effects);
      return i;
    }
  }
  // Cannot be mistaken for a tick, because those are counted from 1.
  return 0;
}

// The frame times are sums of powers of two, so adding them up loses nothing and the tick is
// exact. The death outro fires after 5 * 0.5 = 2.5 s, and 20 * 0.125 s gives the same. The
// extraction outro fires at 7 * 0.5 = 3.5 s, so with 1 s frames it has to wait for the fourth. The
// recap takes 120 * 0.5 = 60 s and a move 40 * 0.5 = 20 s.
TEST(InstanceFsmTest, TimersFireOnTheTickThatReachesTheirLength) {
  const struct {
    const char* name;
    Start start;
    float dt;
    int tick;
    Names effects;
  } cases[] = {
      {"death outro, 0.5 s frames", Start::InDeathOutro, 0.5f, 5, {"PushScreen"}},
      {"extraction outro, 0.5 s frames", Start::InExtractionOutro, 0.5f, 7, {"PushScreen"}},
      {"death outro, 0.125 s frames", Start::InDeathOutro, 0.125f, 20, {"PushScreen"}},
      {"death outro, one long frame", Start::InDeathOutro, 3.0f, 1, {"PushScreen"}},
      {"extraction outro, 1 s frames", Start::InExtractionOutro, 1.0f, 4, {"PushScreen"}},
      {"recap, 0.5 s frames", Start::ShowingDeathRecap, 0.5f, 120, kRecapEnd},
      {"recap, 0.25 s frames", Start::ShowingDeathRecap, 0.25f, 240, kRecapEnd},
      {"transition, 0.5 s frames", Start::Transitioning, 0.5f, 40, {"ForceCloseConnection"}},
      {"transition, 0.25 s frames", Start::Transitioning, 0.25f, 80, {"ForceCloseConnection"}},
      {"transition, one 20 s frame", Start::Transitioning, 20.0f, 1, {"ForceCloseConnection"}},
  };
  for (const auto& c : cases) {
    InstanceFsm fsm = fsm_in(c.start, map_with_seed(1));
    std::vector<FsmEffect> fired;
    // The limit of 1000 ticks lies well above the largest expected count, 240, and ends the loop
    // if a timer never fires.
    EXPECT_EQ(ticks_until_effects(fsm, c.dt, 1000, &fired), c.tick) << c.name;
    EXPECT_EQ(names_of(fired), c.effects) << c.name;
    // Each timer fires once: the next state has no clock due.
    EXPECT_TRUE(fsm.tick(c.dt).empty()) << c.name;
  }
}

// Spells out the label and the reason that the table takes from constants, because these texts are
// what the caller receives.
TEST(InstanceFsmTest, TransitionTimeoutIsAnError) {
  InstanceFsm fsm = fsm_in(Start::Transitioning, nullptr);
  std::vector<FsmEffect> fired;
  // Asserted, because without a fired timer the list would be empty and could not be indexed.
  ASSERT_EQ(ticks_until_effects(fsm, 0.5f, 100, &fired), 40);
  ASSERT_EQ(fired.size(), 1u);
  EXPECT_EQ(std::get<session::fsm_effect::ForceCloseConnection>(fired[0]).label, "transition_timeout");
  const InstanceState expected =
      Error{"transition_timeout", "Instance transition exceeded its timeout budget. Returning to main menu."};
  EXPECT_EQ(debug_text(fsm.state()), debug_text(expected));
}

// The table of ignored events starts with clocks at 0, where a restarted clock would not show.
// Here most of the time has already run when the event arrives.
TEST(InstanceFsmTest, ATransitionKeepsItsClockThroughIgnoredEvents) {
  const struct {
    const char* name;
    FsmEvent interruption;
  } cases[] = {
      {"a second TransitionStarted",
       session::fsm_event::TransitionStarted{std::nullopt, session::instance_target::Unknown{}}},
      {"the old session going away", session::fsm_event::Disconnected{}},
  };
  for (const auto& c : cases) {
    InstanceFsm fsm = fsm_in(Start::Transitioning, nullptr);
    // 30 frames of 0.5 s, which is short of the 20 s timeout. Asserting in the loop ends the test
    // if the timer fires early.
    for (int i = 0; i < 30; ++i) ASSERT_TRUE(fsm.tick(0.5f).empty()) << c.name;  // 15 s
    // The row is const, so the event is copied first and the copy is moved into the machine.
    FsmEvent interruption = c.interruption;
    EXPECT_TRUE(fsm.handle_event(std::move(interruption)).empty()) << c.name;
    // 5 s remain of the first clock.
    EXPECT_EQ(ticks_until_effects(fsm, 0.5f, 100), 10) << c.name;
  }
}

// Separates the two halves of a tick: running the clock, and acting on a timer that is due. An
// event-driven Tick does the first half, and the state changes only with the next call of tick.
TEST(InstanceFsmTest, ATickThroughHandleEventLeavesTheTimerDueForTheNextFrame) {
  InstanceFsm fsm = fsm_in(Start::InDeathOutro, nullptr);
  // The clock now stands at the full length of the outro, yet no effects come back.
  EXPECT_TRUE(fsm.handle_event(session::fsm_event::Tick{kDeathOutroSecs}).empty());
  EXPECT_TRUE(fsm.advance_timers(0.0f).has_value()) << "due on every call until the state changes";
  // The second call gives the same answer, so asking neither uses up the timer nor changes the
  // state.
  EXPECT_TRUE(fsm.advance_timers(0.0f).has_value());
  // No further time is needed, because the clock has already reached its limit.
  EXPECT_EQ(names_of(fsm.tick(0.0f)), Names{"PushScreen"});
  EXPECT_TRUE(std::holds_alternative<ShowingRecap>(fsm.state()));
}

// Such frame times count as 0. Adding a NaN to the clock would make its later comparisons false,
// and the outro would never end; adding positive infinity would end it at once.
TEST(InstanceFsmTest, FrameTimesThatAreNotUsableDoNotStopTheClocks) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f,
                       -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()};
  for (const float dt : bad) {
    InstanceFsm fsm = fsm_in(Start::InDeathOutro, nullptr);
    EXPECT_TRUE(fsm.tick(dt).empty()) << dt;
    // The clock must read exactly 0.0, so a negative frame time does not turn it back either.
    EXPECT_EQ(debug_text(fsm.state()), debug_text(InOutro{OutroKind::Death, 7, 0.0f})) << dt;
    // One full-length frame still ends the outro, which shows that the clock remained usable.
    EXPECT_EQ(names_of(fsm.tick(kDeathOutroSecs)), Names{"PushScreen"}) << dt;
  }
}

// Pins the text that the other tests use to compare states. Optional values show as Some(...) or
// None, whole floats keep their .0, the timeout is written in seconds with a unit, and quotes
// inside a string are escaped. Elapsed time is part of the text, so a comparison of two texts also
// compares the clocks.
TEST(InstanceFsmTest, StatesRenderWithTheirFields) {
  const struct {
    InstanceState state;
    std::string_view text;
  } cases[] = {
      {InInstance{7, std::nullopt}, "InInstance { instance_id: 7, map_seed: None }"},
      {InOutro{OutroKind::Extraction, 0, 1.5f},
       "InOutro { kind: Extraction, from_instance_id: 0, elapsed: 1.5 }"},
      {ShowingRecap{OutroKind::Death, 0.0f}, "ShowingRecap { kind: Death, elapsed: 0.0 }"},
      {AwaitingInstance{}, "AwaitingInstance"},
      {moving(session::instance_target::Unknown{}, session::instance_target::Hideout{4}, 9),
       "Transitioning { from: Some(Unknown), to: Hideout { owner_id: Some(4) }, elapsed: 0.0, timeout: 20s, "
       "expected_destination_id: Some(9) }"},
      {moving(std::nullopt, session::instance_target::HideoutGuest{2}),
       "Transitioning { from: None, to: HideoutGuest { owner_id: 2 }, elapsed: 0.0, timeout: 20s, "
       "expected_destination_id: None }"},
      {Error{"transition_timeout", "say \"no\""},
       "Error { label: \"transition_timeout\", reason: \"say \\\"no\\\"\" }"},
      {Disconnected{}, "Disconnected"},
  };
  // Compares text with text, so a failure shows both renderings side by side.
  for (const auto& c : cases) EXPECT_EQ(debug_text(c.state), c.text);
}

}  // namespace
}  // namespace ferrow::session::instance_fsm_test
