/*
 * Checks the step between incoming client events and the instance state machine.
 * Orchestrator::handle_client_event receives a machine and a ClientEvent; a join, a death or an
 * extraction goes into the machine, which may change its state, and the resulting effects come
 * back as an ordered list. The tests bring a machine into a start state, send one event and
 * compare the effects, the state's debug text, the stored recaps or the log lines. The event is
 * passed as an rvalue, so they also check where its payload ends up.
 */
#include "ferrow/session/orchestrator.hpp"

#include <gtest/gtest.h>

#include "ferrow/shared/log.hpp"

#include "fsm_fixtures.hpp"
#include "ferrow/session/client_event.hpp"
#include "ferrow/shared/proto/world_snapshot.hpp"
#include "ferrow/shared/proto/social.hpp"

namespace ferrow::session {
namespace {

using namespace fsm_test;
using Names = std::vector<std::string_view>;

// The same id goes into the snapshot and beside it. kCurrentInstance (7) repeats the instance that
// a machine in InInstance is already in, while kOtherInstance (8) is a new one.
ClientEvent joined_event(std::uint64_t instance_id) {
  return session::client_event::InstanceJoined{snapshot_of(instance_id), instance_id};
}

// Which client events reach the state machine, and as what.
TEST(OrchestratorTest, RoutingTable) {
  // A row without effects can mean two things: the event passed by, or the machine received it and
  // ignored it, as with a repeated join or a death while a recap is showing.
  const struct {
    const char* name;
    Start start;
    ClientEvent event;
    Names effects;
    std::string_view state_after;  // empty: unchanged
  } rows[] = {
      {"a join",
       Start::Disconnected,
       joined_event(kOtherInstance),
       {"ResetPrediction", "ApplySnapshot", "ClearExploredTiles"},
       "InInstance { instance_id: 8, map_seed: None }"},
      {"a repeated join", Start::InInstance, joined_event(kCurrentInstance), {}, ""},
      {"a death",
       Start::InInstance,
       session::client_event::StartDeathTransition{death_recap()},
       {"FreezeMap"},
       "InOutro { kind: Death, from_instance_id: 7, elapsed: 0.0 }"},
      {"an extraction",
       Start::InInstance,
       session::client_event::StartExtractionTransition{extraction_recap()},
       {"FreezeMap"},
       "InOutro { kind: Extraction, from_instance_id: 7, elapsed: 0.0 }"},
      {"a death during a recap",
       Start::ShowingDeathRecap,
       session::client_event::StartDeathTransition{death_recap()},
       {},
       ""},
      // Everything else passes by.
      {"a chat line",
       Start::InInstance,
       InfoEvent{session::info_event::ChatReceived{"Ann", "hi", 0, std::nullopt, 0, false}},
       {},
       ""},
      {"a party update",
       Start::InInstance,
       session::client_event::PartyStateUpdated{proto::PartyState{}},
       {},
       ""},
      {"a menu event", Start::InInstance, MenuEvent{session::menu_event::PushLootScreen{5}}, {}, ""},
      {"a toast", Start::InDeathOutro, ToastEvent{session::toast_event::Show{}}, {}, ""},
      {"a move to another instance",
       Start::InInstance,
       session::client_event::ConnectToInstance{"a|b", "t"},
       {},
       ""},
      {"combat feedback",
       Start::InInstance,
       CombatFeedbackEvent{session::combat_feedback::WeaponJammed{}},
       {},
       ""},
      {"a loadout", Start::Disconnected, session::client_event::StarterLoadoutReady{}, {}, ""},
  };
  for (const auto& row : rows) {
    // Every row gets its own machine, so a state change in one row cannot reach the next.
    InstanceFsm fsm = fsm_in(row.start, map_with_seed(1));
    // Taken as text before the call, because the handler changes the machine in place.
    const std::string before = debug_text(fsm.state());
    // The handler gets a copy, so row.event stays whole for the comparison at the end.
    ClientEvent event = row.event;
    const auto effects = Orchestrator::handle_client_event(fsm, std::move(event));
    // The names are compared in order, so for a join ResetPrediction has to come before
    // ApplySnapshot.
    EXPECT_EQ(names_of(effects), row.effects) << row.name;
    EXPECT_EQ(debug_text(fsm.state()), row.state_after.empty() ? before : std::string(row.state_after))
        << row.name;
    // The payload of a join, a death or an extraction moves into the machine
    // (even when the machine ignores it); every other event stays with the caller.
    const bool routed = std::holds_alternative<session::client_event::InstanceJoined>(row.event) ||
                        std::holds_alternative<session::client_event::StartDeathTransition>(row.event) ||
                        std::holds_alternative<session::client_event::StartExtractionTransition>(row.event);
    // std::move by itself takes nothing out, so an event changes only if the handler moves from
    // it. Routed events are left out because the content of a moved-from value cannot be relied
    // on.
    if (!routed) {
      EXPECT_EQ(event, row.event) << row.name << ": an event passing by is left as it was";
    }
  }
}

TEST(OrchestratorTest, TheSnapshotMovesIntoTheEffect) {
  InstanceFsm fsm;
  proto::WorldSnapshot snapshot = snapshot_of(kOtherInstance);
  // Filled before its address is taken below, since assign may put the elements into a new buffer.
  snapshot.tail.marked_entity_ids.assign(500, 3);
  const auto* storage = snapshot.tail.marked_entity_ids.data();
  // A full copy with a buffer of its own, made before the snapshot is moved away.
  const auto expected = snapshot;

  auto effects = Orchestrator::handle_client_event(
      fsm, session::client_event::InstanceJoined{std::move(snapshot), kOtherInstance});
  // The size has to be right before effects[1] is read. ApplySnapshot is the second of the three
  // effects of a join.
  ASSERT_EQ(effects.size(), 3u);
  const auto& apply = std::get<session::fsm_effect::ApplySnapshot>(effects[1]);
  EXPECT_EQ(apply.instance_id, kOtherInstance);
  EXPECT_EQ(apply.snapshot, expected);
  // Moving a vector hands over its buffer, while copying allocates another. The unchanged address
  // therefore shows that the list was not copied on its way from the event through the machine
  // into the effect.
  EXPECT_EQ(apply.snapshot.tail.marked_entity_ids.data(), storage);
}

TEST(OrchestratorTest, TheRecapReachesTheMachine) {
  InstanceFsm fsm = fsm_in(Start::InInstance, nullptr);
  (void)Orchestrator::handle_client_event(
      fsm, session::client_event::StartExtractionTransition{extraction_recap()});
  // The machine keeps the two recaps apart: an extraction fills its own and leaves the one for a
  // death empty.
  EXPECT_EQ(fsm.extraction_recap(), extraction_recap());
  EXPECT_FALSE(fsm.death_recap().has_value());
}

// One expected log line. Values are compared as text, numbers and states included, and the fields
// in the order they are written.
struct LogLine {
  std::string_view message;
  std::vector<std::pair<std::string_view, std::string>> fields;
};

TEST(OrchestratorTest, LogLines) {
  // fsm_in gets no map in this test, and these texts show map_seed as None.
  const std::string in7 = "InInstance { instance_id: 7, map_seed: None }";
  const std::string in8 = "InInstance { instance_id: 8, map_seed: None }";
  const std::string dying = "InOutro { kind: Death, from_instance_id: 7, elapsed: 0.0 }";
  // A join writes one line before the machine runs and one after, even when it is repeated; then
  // both states are equal and effect_count is 0. A death also writes two lines, but with other
  // field names. An extraction writes none, whether the machine acts on it or ignores it.
  const struct {
    const char* name;
    Start start;
    ClientEvent event;
    std::vector<LogLine> lines;
  } cases[] = {
      {"a join",
       Start::InInstance,
       joined_event(kOtherInstance),
       {{"Orchestrator processing InstanceJoined (ClientEvent)",
         {{"instance_id", "8"}, {"state_before", in7}}},
        {"FSM processed InstanceJoined (ClientEvent)",
         {{"instance_id", "8"}, {"state_before", in7}, {"state_after", in8}, {"effect_count", "3"}}}}},
      {"a repeated join",
       Start::InInstance,
       joined_event(kCurrentInstance),
       {{"Orchestrator processing InstanceJoined (ClientEvent)",
         {{"instance_id", "7"}, {"state_before", in7}}},
        {"FSM processed InstanceJoined (ClientEvent)",
         {{"instance_id", "7"}, {"state_before", in7}, {"state_after", in7}, {"effect_count", "0"}}}}},
      {"a death",
       Start::InInstance,
       session::client_event::StartDeathTransition{death_recap()},
       {{"Orchestrator received StartDeathTransition (ClientEvent)", {{"state", in7}}},
        {"FSM processed PlayerDied (ClientEvent)",
         {{"old_state", in7}, {"new_state", dying}, {"effect_count", "1"}}}}},
      {"an extraction",
       Start::InInstance,
       session::client_event::StartExtractionTransition{extraction_recap()},
       {}},
      {"an ignored extraction",
       Start::Transitioning,
       session::client_event::StartExtractionTransition{extraction_recap()},
       {}},
      {"a chat line", Start::InInstance, InfoEvent{session::info_event::ChatReceived{}}, {}},
  };
  for (const auto& c : cases) {
    InstanceFsm fsm = fsm_in(c.start, nullptr);
    // Opened after fsm_in, so lines written while the machine is set up stay out of the capture.
    // It ends with each pass of the loop, which keeps the cases apart.
    log::ScopedCapture capture;
    ClientEvent event = c.event;
    (void)Orchestrator::handle_client_event(fsm, std::move(event));
    std::vector<log::Event> written;
    for (const auto& e : capture.sink().events()) {
      // The capture can also hold lines from other targets, such as the machine's own, and these
      // must not count here.
      if (e.target == kOrchestratorTarget) written.push_back(e);
    }
    // Both lists are read with the same index below, so unequal sizes have to stop the test before
    // an access past the end. The field counts are asserted for the same reason.
    ASSERT_EQ(written.size(), c.lines.size()) << c.name;
    for (std::size_t i = 0; i < written.size(); ++i) {
      EXPECT_EQ(written[i].level, log::Level::Info) << c.name;
      EXPECT_EQ(written[i].message, c.lines[i].message) << c.name;
      ASSERT_EQ(written[i].fields.size(), c.lines[i].fields.size()) << c.name;
      for (std::size_t f = 0; f < written[i].fields.size(); ++f) {
        EXPECT_EQ(written[i].fields[f].name, c.lines[i].fields[f].first) << c.name;
        EXPECT_EQ(written[i].fields[f].value, c.lines[i].fields[f].second) << c.name;
      }
    }
  }
}

}  // namespace
}  // namespace ferrow::session
